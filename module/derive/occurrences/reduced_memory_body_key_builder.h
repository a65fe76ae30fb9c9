// Shows the one body that the occurrences of a derived assembly share, in reduced-memory and in
// work-surface mode, as a node of its own. Its feature comes last and claims the body's faces.
#pragma once

#include "module/derive/occurrences/body_occ_key_builder.h"

class QoxDARMMFeatKeyBuilder : public QoxBodyOccFeatKeyBuilder {
  ZMO_CLASS(QoxDARMMFeatKeyBuilder, QoxBodyOccFeatKeyBuilder);

 public:
  explicit QoxDARMMFeatKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxBodyOccFeatKeyBuilder(ent) {}

  ZmoRef<QoxDerivedOccDataCollector> GetOccCollector() const override { return collector_; }
  // For an upgrade that finds the folder already made.
  void SetOccCollector(const ZmoRef<QoxDerivedOccDataCollector>& folder) { collector_ = folder; }
  DerivedState GetState() const override { return DerivedState::kMixed; }
  bool ShowsSharedBody() const override { return true; }

  DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const override;
  bool OnDestroy() override;
  bool CanMakeIndependent() const override { return false; }
  bool OnMakeIndependent(bool force) override;

 protected:
  WyxResult UpdtCachedBody() override { return {}; }
  void ApplyColor(const ObxBODY&) override {}

  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  bool OnGetNewBrowserParent(const ZmoRef<QoxNode>& node, ZmoRef<QoxNode>& parent,
                             QoxBrowserUtil::EInsertionLocationType& location) override;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
  bool OnUpdateBrowser(bool built) override;

 private:
  QoxDARMMFeatKeyBuilder() = default;
  void Fields(ZmoFields& f);
  std::wstring Label() const;

  ZmoRef<QoxDerivedOccDataCollector> collector_;
};
