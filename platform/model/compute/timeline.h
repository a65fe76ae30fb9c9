// The features that a fragment has computed, in order, each with the way back to the bodies as
// they were before it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/storage/ref.h"

class QoxBody;
class QoxFeature;
class ZmoFields;
struct QoxBodyHistory;

class QoxTimeline {
 public:
  size_t Size() const { return steps_.size(); }
  const ZmoRef<QoxFeature>& FeatureAt(size_t position) const { return steps_[position].feature; }

  // `bodies` are those that the feature wrote.
  void Append(const ZmoRef<QoxFeature>& feature, std::vector<ZmoRef<QoxBody>> bodies,
              std::shared_ptr<const QoxBodyHistory> history);
  // Undoes the steps from `position` on, and answers how many are left. Histories are not stored,
  // so reaching a step that was loaded from a file empties the bodies and leaves no step at all.
  size_t RollBackTo(size_t position);

  // What that would answer.
  size_t ReachOf(size_t position) const;
  // Goes on undoing until no body that it put back is in the middle of a batch of booleans.
  size_t RollBackToSettled(size_t position);

  // A recompute begins: the steps that follow are its own.
  void BeginRecompute() { ++recompute_; }
  // Drops the histories of the steps of this recompute whose feature is `of`, as if they had been
  // loaded, so that undoing one of them empties its bodies. Answers whether it did: not when a
  // later step of another feature wrote one of their bodies, nor when there is no such step.
  bool ForgetLatest(const std::function<bool(const ZmoRef<QoxFeature>&)>& of);

  void Fields(ZmoFields& f);

 private:
  struct Step {
    ZmoRef<QoxFeature> feature;
    std::vector<ZmoRef<QoxBody>> bodies;
    std::shared_ptr<const QoxBodyHistory> history;
    uint64_t recompute = 0;  // that made it; not stored

    void Fields(ZmoFields& f);
  };

  std::vector<Step> steps_;
  uint64_t recompute_ = 0;
};
