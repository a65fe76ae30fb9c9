// The stored link from a composite surface, a set of sheets held as one body, to its feature, and
// the source key that makes it.
#pragma once

#include <vector>

#include "module/derive/bodies/surfaces/surface_key_builder.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "platform/kernel/entity.h"

class QoxFeature;
class QoxMultiBody;

class QoxCompositeSurfaceKeyBuilder : public QoxDerivedObjKeyBuilder {
  ZMO_CLASS(QoxCompositeSurfaceKeyBuilder, QoxDerivedObjKeyBuilder);

 public:
  explicit QoxCompositeSurfaceKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedObjKeyBuilder(ent) {}

  ZmoRef<QoxFeature> GetFeature() const;
  // Fills the feature's input with transformed copies. After a failure that is as it was.
  bool CopySourceBodies(const ZmoRef<QoxMultiBody>& source);

  bool IsBrowserVisible() const override;
  bool UseDeterministicNodeId() const override { return false; }
  bool Set(const HlxDerivedSrcKey* key) override;
  void GetDependents(QoxDependencies& dependents) const override;
  bool OnSyncCheckDestroy(const HlxDerivedSrcKey* key, bool unwanted) const override;
  bool OnDestroy() override;

 protected:
  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  bool OnGetNewBrowserParent(const ZmoRef<QoxNode>& node, ZmoRef<QoxNode>& parent,
                             QoxBrowserUtil::EInsertionLocationType& location) override;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
  bool OnUpdateBrowser(bool built) override;
  DependentRole OnIsInUse(const ZmoRef<QoxNode>& node) const override;

 private:
  QoxCompositeSurfaceKeyBuilder() = default;

  // From the source key, for the next copy; not stored.
  std::vector<ObxBODY> pending_bodies_;
};

class TvxCompositeSurfaceSrcKey : public TvxDerivedObjSrcKey {
 public:
  using TvxDerivedObjSrcKey::TvxDerivedObjSrcKey;

  const TvxReadyBodies& GetReadyBodies() const { return ready_; }
  void SetReadyBodies(TvxReadyBodies ready) { ready_ = std::move(ready); }

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;

 private:
  TvxReadyBodies ready_;
};
