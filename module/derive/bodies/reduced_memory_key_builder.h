// Keeps the one feature that the browser shows for the bodies of a derived part in reduced-memory
// mode. It brings no geometry: it only claims the faces of the derive's first body.
#pragma once

#include "module/derive/tree/object/obj_key_builder.h"

class QoxBody;
class QoxFeature;

class QoxRMMFeatKeyBuilder : public QoxDerivedCoreOnlyObjKeyBuilder {
  ZMO_CLASS(QoxRMMFeatKeyBuilder, QoxDerivedCoreOnlyObjKeyBuilder);

 public:
  explicit QoxRMMFeatKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedCoreOnlyObjKeyBuilder(ent) {}

  ZmoRef<QoxFeature> GetFeature() const;
  // The first target body of the derive, or else the part's stored solid body.
  ZmoRef<QoxBody> GetRMMBody() const;

  // Before every body.
  bool CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const override;
  DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const override;

 protected:
  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
  bool OnUpdateBrowser(bool built) override;

 private:
  QoxRMMFeatKeyBuilder() = default;
};
