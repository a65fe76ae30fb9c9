/*
 * Brings a fragment up to date in passes, until one finds nothing left to compute. Edits become
 * pending constraints, and MarkPending spreads them to what depends on them. Settle computes
 * pending constraints after their dependencies, while Replay compares the features with the
 * timeline, rolls back to the first difference and computes from there. ComputeFeature appends a
 * step with the body history to the timeline, whether the feature succeeded or not. Failures
 * gather in first_failure_, which Update answers.
 */
#include "platform/model/compute/recompute.h"
#include "platform/model/browser/browser_collector.h"

#include <algorithm>

#include "platform/base/message.h"
#include "platform/kernel/boolean.h"
#include "platform/model/compute/body_history.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/compute/one_by_one.h"
#include "platform/model/compute/progress.h"
#include "platform/model/core/stop_node.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/documents/part.h"
#include "platform/model/documents/parts_list.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/flat_pattern/flat_pattern.h"
#include "platform/model/references/matched_entity.h"

namespace {

using MbKernel::EArgKind;

// Constraints that keep editing each other's input would otherwise loop without end.
constexpr int kMostPasses = 16;
constexpr uint32_t kDoesNotSettle = 0xE0010012;

// A state is out when it is suppressed, or when all that it is made of are.
bool IsOut(const ZmoRef<QoxNode>& node, QoxNodeSet& seen) {
  if (!node.Peek()->IsUnsuppressed()) return true;
  // A state met before counts as not out, which also ends the walk when states depend on each
  // other in a ring.
  if (!ZmoIs<QoxState>(node) || !seen.Add(node)) return false;
  QoxDependencies parts;
  node.Peek()->GetDependencies(parts);
  const bool is_out = !parts.empty() && std::ranges::all_of(parts, [&](const auto& part) {
    return IsOut(part, seen);
  });
  // Taken out again so that a second path to it gets the same answer. If P and Q are both made of
  // R, and R is out, asking for Q would otherwise find R in `seen` and call it in.
  if (is_out) seen.Remove(node);
  return is_out;
}

bool HasSuppressedInput(const QoxFeature& feature) {
  // One set serves all the inputs, so a state found not to be out is walked once.
  QoxNodeSet seen;
  const auto is_out = [&](const auto& state) { return IsOut(state, seen); };
  return std::ranges::any_of(feature.GetStatesOfKind(EArgKind::kInput), is_out) ||
         std::ranges::any_of(feature.GetStatesOfKind(EArgKind::kRewritten), is_out);
}

void TakeHealthFrom(const WyxResult& result, const ZmoRef<QoxFeature>& feature) {
  if (result.Succeeded()) return;
  if (!result.IsWarning())
    feature->SetComatose();
  else if (feature->IsHealthy())
    feature->SetSick();
  // A diagnosis that the feature was given while it computed is kept in preference to the general
  // one made from the result.
  if (!WyxHospital::IsPatient(feature)) WyxHospital::AdmitPatient(feature, WyxDiagnosis(result));
}

}  // namespace

uint64_t QoxRecompute::feature_computes = 0;

QoxRecompute::QoxRecompute(const ZmoRef<QoxFragment>& fragment, const QoxComputeContext& context)
    : fragment_(fragment), context_(context) {
  fragment_->is_computing_ = true;
  fragment_->timeline_.BeginRecompute();
  // edited_ itself is left as it is until Update succeeds in clearing it, so edits outlast a
  // compute that is held or does not settle.
  fragment_->edited_while_computing_.assign(fragment_->edited_.begin(), fragment_->edited_.end());
  if (const auto part = ZmoCast<QoxPart>(fragment_->GetContainer())) part->changes_ = {};
  TakeEdits();
}

QoxRecompute::~QoxRecompute() {
  // The fragment reference can have become null by now.
  if (fragment_) fragment_->is_computing_ = false;
}

WyxResult QoxRecompute::Update() {
  bool has_changed = fragment_->IsBehind();
  // A pass that computed something is followed by another, which takes up what was edited. The
  // usual end is a pass that finds the timeline matching and no constraint to compute.
  for (int pass = 1;; ++pass) {
    has_computed_ = false;
    ComputeConstraints(Phase::kBeforeFeatures);
    Replay(ActiveFeatures());
    QoxComputeProgress::Current().features_in_all = 0;
    ComputeConstraints(Phase::kWithFeatures);
    if (!has_computed_) break;
    has_changed = true;
    if (pass == kMostPasses) return WyxResult(kDoesNotSettle, "Model/Engine");
  }
  if (has_changed) {
    // When a replay was refused, the features are still behind, so the edits stay noted for the
    // next recompute.
    if (!is_held_) {
      fragment_->edited_.clear();
      fragment_->lost_nodes_ = false;
    }
    fragment_->is_computing_ = false;
    // A flat pattern follows the body that it is made from.
    if (const auto flat_pattern = QoxFlatPattern::Of(ZmoCast<QoxPart>(fragment_->GetContainer())))
      Note(flat_pattern->Update());
    if (const auto component = fragment_->GetContainer()) {
      // The parts list shows the values that the compute gave.
      QoxBOMSettingsAttribute::RefreshCaches(component);
      component->NoteChanged();
    }
  }
  return first_failure_;
}

WyxResult QoxRecompute::Preview(const ZmoRef<QoxFeature>& feature,
                                const QoxComputeContext& preview) {
  ComputeConstraints(Phase::kBeforeFeatures);
  Features earlier = fragment_->GetFeaturesInOrder();
  earlier.erase(std::ranges::find(earlier, feature), earlier.end());
  Replay(earlier);
  // The feature is tested again because the constraints and the replay before it may have deleted
  // it.
  return feature ? ComputeFeature(feature, preview) : Wyx::kInputMissing;
}

void QoxRecompute::TakeEdits() {
  QoxNodeSet edited;
  edited.AddAll(std::exchange(fragment_->edited_while_computing_, {}));
  MarkPending(std::move(edited));
}

void QoxRecompute::MarkPending(QoxNodeSet changed) {
  for (size_t next = 0; next < changed.size(); ++next) {  // grows by what follows
    // A copy, not a reference, because `changed` grows below and may move its elements.
    const ZmoRef<QoxNode> node = changed[next];
    if (!node) continue;
    node.Peek()->GetAssociativeNodes(changed);
    if (ZmoIs<QoxDirectedConstraint>(node)) pending_.insert(node);
    // What follows a pending constraint is pending already.
    for (const auto& dependent : fragment_->GetImmediateDependents(node))
      if (!pending_.contains(dependent)) changed.Add(dependent);
  }
}

void QoxRecompute::ComputeConstraints(Phase phase) {
  settled_.clear();
  // Goes over a copy, since computing a constraint erases it from pending_ and may insert others.
  // Those that are not reached as dependencies here wait for a later phase or pass.
  for (const auto& node : std::vector(pending_.begin(), pending_.end())) Settle(node, phase);
  settled_.clear();
}

// Computes the pending constraints that lead to the node, and then the node. Features are left to
// Replay: before that, false says that the node follows one and has to wait.
bool QoxRecompute::Settle(const ZmoRef<QoxNode>& node, Phase phase) {
  if (!node) return true;
  if (ZmoIs<QoxFeature>(node)) return phase == Phase::kWithFeatures;
  // Entered as true before its dependencies are asked, so that a ring of dependencies comes to an
  // end. The entry turns false if one of them has to wait.
  if (const auto [known, is_new] = settled_.try_emplace(node, true); !is_new) return known->second;

  // Computing one dependency can give the node others, as a copier gives its derive the features
  // that it makes: those are settled too before the node computes.
  std::set<ZmoRef<QoxNode>> asked;
  // The dependencies are read anew until a round brings none that was not asked before.
  for (bool found_new = true; std::exchange(found_new, false);) {
    for (const auto& dependency : fragment_->GetImmediateDependencies(node)) {
      if (!asked.insert(dependency).second) continue;
      found_new = true;
      if (!Settle(dependency, phase)) return settled_[node] = false;
    }
  }
  // A dependency's compute may have deleted the node, hence the null test.
  if (node && pending_.contains(node)) ComputeConstraint(ZmoCast<QoxDirectedConstraint>(node));
  return true;
}

void QoxRecompute::ComputeConstraint(const ZmoRef<QoxDirectedConstraint>& constraint) {
  has_computed_ = true;
  constraint->PropagateSuppressionToSelf();
  // A folder that is suppressed still has to notice when a child comes back.
  if (constraint->IsUnsuppressed() || ZmoIs<QoxBrowserCollector>(constraint)) {
    QoxComputeContext context(&context_);
    Note(constraint->Compute(&context));
  }
  TakeEdits();
  // Erased after TakeEdits, so that a constraint whose own edits lead back to it is not pending
  // again at once, which would keep the passes going.
  pending_.erase(constraint);
}

QoxRecompute::Features QoxRecompute::ActiveFeatures() const {
  Features features = fragment_.Peek()->GetFeaturesInOrder();
  if (const auto part = ZmoCast<QoxPart>(fragment_.Peek()->GetContainer()))
    std::erase_if(features, [&](const auto& feature) {
      // Features beyond the stop node are left out, so Replay sees a shorter list and rolls their
      // steps back.
      return part.Peek()->GetStopNode().Peek()->IsBeyond(feature);
    });
  return features;
}

// Asks the constraints that feed the features whose steps would be undone.
WyxResult QoxRecompute::CheckReplay(const Features& features, size_t first) const {
  const QoxFragment& fragment = *fragment_.Peek();
  const size_t reach = fragment.timeline_.ReachOf(first);
  // No step would be undone, so nobody is asked.
  if (reach == fragment.timeline_.Size()) return {};
  QoxNodeSet asked;
  for (size_t i = reach; i < features.size(); ++i) {
    if (features[i].Peek()->IsDirectlySuppressed()) continue;
    for (const auto& feeder :
         fragment.GetImmediateKindOfPredecessors<QoxDirectedConstraint>(features[i])) {
      if (!asked.Add(feeder)) continue;
      if (WyxResult refusal = feeder.Peek()->CheckReplay(); !refusal.IsOk()) return refusal;
    }
  }
  return {};
}

void QoxRecompute::Replay(const Features& features) {
  QoxTimeline& timeline = fragment_->timeline_;
  // Counts the leading features whose steps can stand. With A, B, C, D on the timeline and B
  // deleted, the list is A, C, D and first is 1, so C and D are replayed.
  size_t first = 0;
  while (first < std::min(features.size(), timeline.Size()) &&
         timeline.FeatureAt(first) == features[first] && !pending_.contains(features[first]))
    ++first;
  // Both lengths must match: with five steps and three features that agree, first is 3, and two
  // steps still have to be rolled back.
  if (is_held_ || (first == features.size() && first == timeline.Size())) return;
  if (const WyxResult refusal = CheckReplay(features, first); !refusal.IsOk()) {
    // Set before anything is rolled back, so the bodies keep their present state, and later passes
    // leave the features alone too.
    is_held_ = true;
    return Note(refusal);
  }

  has_computed_ = true;

  // Booleans on one body are far quicker together. Should that fail, doing them one by one finds
  // the feature that is to blame.
  const WyxResult earlier_failure = first_failure_;
  // The batch ends with this block, so the second attempt below runs without it. What the first
  // attempt reported is dropped, both its messages and its failures, or they would be told twice.
  if (!context_.GetAttribute<QoxComputeContextOneByOneAttribute>()) {
    WyxResultMessageParent attempt;
    ObxBooleanBatch batch;
    // The rollback answers where it really stopped, and the computing has to start from there.
    first = timeline.RollBackTo(first);
    ComputeFeatures(features, first);
    if (batch.Settle().Succeeded()) return;
    attempt.AbortMessages();
  }
  first_failure_ = earlier_failure;
  first = timeline.RollBackToSettled(first);
  ComputeFeatures(features, first);
}

void QoxRecompute::MarkReplayed(const Features& features, size_t first) {
  QoxNodeSet replayed;
  for (size_t i = first; i < features.size(); ++i)
    if (features[i]) replayed.Add(features[i]);
  MarkPending(std::move(replayed));
  // The features before `first` keep their steps, so a mark that spread to one of them is taken
  // back. With five features and first at 2, the marks stay on 2, 3 and 4.
  for (size_t i = 0; i < first; ++i) pending_.erase(features[i]);
}

void QoxRecompute::ComputeFeatures(const Features& features, size_t first) {
  MarkReplayed(features, first);
  QoxComputeProgress& progress = QoxComputeProgress::Current();
  for (size_t i = first; i < features.size(); ++i) {
    // Counts the replayed features alone: of ten features with first at 7, three are to do, and
    // features_done runs from 0 to 3.
    progress.features_in_all = features.size() - first;
    progress.features_done = i - first;
    if (features[i]) Note(ComputeFeature(features[i], context_));
    progress.features_done = i - first + 1;
  }
}

WyxResult QoxRecompute::ComputeFeature(const ZmoRef<QoxFeature>& feature,
                                       const QoxComputeContext& outer) {
  for (const auto& dependency : fragment_->GetImmediateDependencies(feature))
    Settle(dependency, Phase::kWithFeatures);
  // Settling a dependency may delete the feature.
  if (!feature) return {};
  pending_.erase(feature);

  feature->SetHealthy();
  WyxHospital::DischargePatient(feature);
  // Results are emptied so that none is left over from the last compute. Bodies are spared, since
  // they may hold what earlier features made.
  for (const auto& state : feature->GetStatesOfKind(EArgKind::kResult))
    if (!ZmoIs<QoxBody>(state)) state->Clear();
  feature->indirectly_suppressed_ = HasSuppressedInput(*feature);

  const auto history = std::make_shared<QoxBodyHistory>();
  for (const auto& body : feature->GetWrittenBodies()) history->holdings.emplace_back(body);
  // The recorder has to exist before the feature runs, as must the holdings above: together they
  // say what the bodies were before it.
  const ObxBodyRecorder recorder(obx::PartitionOfZmoSegmented(fragment_));
  const WyxResult result = feature->IsUnsuppressed() ? RunFeature(feature, outer) : WyxResult();
  history->kernel_bodies = recorder.EarlierStates();

  // Asked again, because the feature may have taken on bodies while it computed. NoteWritten adds
  // those that the history lacks.
  const QoxBodies written = feature->GetWrittenBodies();
  for (const auto& body : written) history->NoteWritten(body);
  TakeHealthFrom(result, feature);
  // Comes after TakeHealthFrom, which makes the feature comatose on an error. The bodies then go
  // back to what they were, and later features work on those.
  if (feature->IsComatose()) history->Restore();
  PassHealthToResults(feature);
  for (const auto& body : written)
    if (!body->IsNull() && body->GetBrowserLabel().empty()) body->MakeDefaultBrowserLabel();
  // Suppressed and failed features get a step as well, because Replay compares the timeline with
  // the features position by position.
  fragment_->timeline_.Append(feature, written, history);
  // All that follows a feature is pending already, so what it edits needs no further notice.
  fragment_->edited_while_computing_.clear();
  return result;
}

WyxResult QoxRecompute::RunFeature(const ZmoRef<QoxFeature>& feature,
                                   const QoxComputeContext& outer) {
  // Suppressed features do not come here and are not counted. One that is computed again after a
  // failed batch counts twice.
  ++feature_computes;
  for (const auto& state : feature->GetStatesOfKind(EArgKind::kInput))
    QoxReferenceUtil::UpdateHealth(state);
  // Attributes added here are found before those of the same class in `outer`, and go when the
  // compute ends.
  QoxComputeContext context(&outer);
  context.AddAttribute<QoxComputeContextThisPtrAttribute>(feature);
  context.AddAttribute<QoxComputeContextFeatureTagAttribute>(feature->GetIdentifier(),
                                                             fragment_->GetContainer());
  if (const auto part = ZmoCast<QoxPart>(fragment_->GetContainer())) {
    context.AddAttribute<QoxComputeContextFeatureTypeAttribute>(part);
    context.AddAttribute<QoxComputeStateRollbackAttribute>(&context, part->IsRolledBack());
  }
  if (const auto handed = feature->FindAttribute<QoxGeneratedNameAttribute>())
    context.AddAttribute<QoxComputeStateGeneratedNameAttribute>(handed.Peek()->GetGeneratedNames());
  return feature->Compute(&context);
}

// A body that is there stays usable whatever becomes of one feature that writes it.
void QoxRecompute::PassHealthToResults(const ZmoRef<QoxFeature>& feature) {
  for (const auto& body : feature->GetOutputBodies()) {
    const bool is_empty = body->IsNull();
    // A feature that failed on a body with earlier shape leaves it healthy; a body that is still
    // empty becomes comatose with the feature.
    if (is_empty && feature->IsComatose())
      body->SetComatose();
    else
      body->SetHealthy();
    body->indirectly_suppressed_ = is_empty && !feature->IsUnsuppressed();
  }
}

void QoxRecompute::Note(const WyxResult& result) {
  // An error replaces a warning, but not an earlier error. After warning A, error B, warning C and
  // error D, B is kept.
  const bool is_worse =
      result.IsError() ? !first_failure_.IsError() : !result.IsOk() && first_failure_.IsOk();
  if (is_worse) first_failure_ = result;
}
