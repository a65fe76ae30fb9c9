// One run of the engine over one fragment. See engine.h.
#pragma once

#include <set>
#include <unordered_map>

#include "platform/model/compute/compute_context.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature.h"

class QoxRecompute {
 public:
  QoxRecompute(const ZmoRef<QoxFragment>& fragment, const QoxComputeContext& context);
  QoxRecompute(const QoxRecompute&) = delete;
  ~QoxRecompute();

  WyxResult Update();
  // Brings the features before `feature` up to date, and computes that one in `preview`.
  WyxResult Preview(const ZmoRef<QoxFeature>& feature, const QoxComputeContext& preview);

  static uint64_t feature_computes;

 private:
  using Features = std::vector<ZmoRef<QoxFeature>>;
  enum class Phase { kBeforeFeatures, kWithFeatures };

  void TakeEdits();
  void MarkPending(QoxNodeSet changed);

  void ComputeConstraints(Phase phase);
  bool Settle(const ZmoRef<QoxNode>& node, Phase phase);
  void ComputeConstraint(const ZmoRef<QoxDirectedConstraint>& constraint);

  Features ActiveFeatures() const;
  WyxResult CheckReplay(const Features& features, size_t first) const;
  void Replay(const Features& features);
  void MarkReplayed(const Features& features, size_t first);
  void ComputeFeatures(const Features& features, size_t first);
  WyxResult ComputeFeature(const ZmoRef<QoxFeature>& feature, const QoxComputeContext& outer);
  WyxResult RunFeature(const ZmoRef<QoxFeature>& feature, const QoxComputeContext& outer);
  void PassHealthToResults(const ZmoRef<QoxFeature>& feature);

  void Note(const WyxResult& result);

  ZmoRef<QoxFragment> fragment_;
  const QoxComputeContext& context_;
  // The constraints that have to compute, oldest first.
  std::set<ZmoRef<QoxNode>> pending_;
  // The nodes that Settle has been at in this phase, and whether they are up to date.
  std::unordered_map<ZmoRef<QoxNode>, bool> settled_;
  bool has_computed_ = false;  // in this pass
  bool is_held_ = false;       // a constraint has refused the replay
  WyxResult first_failure_;
};
