/*
 * Keeps the computed features as a stack: Append pushes a step with the history that can undo it,
 * and the rollbacks pop from the end, newest first. Only the feature and its bodies are stored, so
 * a loaded step has no history, and undoing it empties the whole timeline. Each step carries the
 * number of its recompute, by which ForgetLatest tells this run's steps from older ones.
 */
#include "platform/model/compute/timeline.h"

#include <set>

#include "platform/kernel/boolean.h"
#include "platform/model/compute/body_history.h"
#include "platform/model/features/feature.h"
#include "platform/storage/fields.h"

void QoxTimeline::Append(const ZmoRef<QoxFeature>& feature, QoxBodies bodies,
                         std::shared_ptr<const QoxBodyHistory> history) {
  steps_.push_back({feature, std::move(bodies), std::move(history), recompute_});
}

size_t QoxTimeline::RollBackTo(size_t position) {
  for (; steps_.size() > position; steps_.pop_back()) {
    const Step& step = steps_.back();
    if (step.history) {
      step.history->Restore();
      continue;
    }
    for (const auto& body : step.bodies) QoxBodyHistory::Empty(body);
    // With no history the earlier state is out of reach, so the loop runs on to the start: of 5
    // steps with position 3, a bare step at index 4 leaves 0, not 3.
    position = 0;
  }
  return steps_.size();
}

size_t QoxTimeline::RollBackToSettled(size_t position) {
  std::set<ObxBODY> unsettled;
  while (steps_.size() > position || (!steps_.empty() && !unsettled.empty())) {
    if (const auto& history = steps_.back().history) {
      for (const ObxSnapshot& snapshot : history->kernel_bodies) unsettled.insert(snapshot.Body());
      for (const auto& holding : history->holdings)
        for (const auto& entry : holding.entries) unsettled.insert(entry.body);
    }
    // This pops the step and its history, so the bodies have to be gathered first.
    RollBackTo(steps_.size() - 1);
    std::erase_if(unsettled, obx::is_settled);
  }
  return steps_.size();
}

bool QoxTimeline::ForgetLatest(const std::function<bool(const ZmoRef<QoxFeature>&)>& of) {
  std::vector<Step*> forgotten;
  std::set<ZmoRef<QoxBody>> written;
  for (Step& step : steps_) {
    if (step.recompute != recompute_) continue;
    const bool is_forgotten = of(step.feature);
    for (const auto& body : step.bodies) {
      if (is_forgotten) {
        written.insert(body);
      } else if (written.contains(body)) {
        return false;
      }
    }
    if (is_forgotten) forgotten.push_back(&step);
  }
  // Histories go only once every step has passed the check, so an answer of false changes nothing.
  for (Step* step : forgotten) step->history.reset();
  return !forgotten.empty();
}

size_t QoxTimeline::ReachOf(size_t position) const {
  for (size_t i = position; i < steps_.size(); ++i)
    if (!steps_[i].history) return 0;
  return position;
}

void QoxTimeline::Step::Fields(ZmoFields& f) {
  f(feature);
  f(bodies);
}

void QoxTimeline::Fields(ZmoFields& f) { f(steps_); }
