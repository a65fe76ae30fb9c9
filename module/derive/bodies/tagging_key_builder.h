// Keeps the hidden feature that gives the names in a derive's solids the tag of the derive. It is
// the last of the derive's features, and lists the targets of all its bodies.
#pragma once

#include "module/derive/tree/object/obj_key_builder.h"

class QoxFeature;
class QoxStateCollector;

class QoxTaggingFeatKeyBuilder : public QoxDerivedCoreOnlyObjKeyBuilder {
  ZMO_CLASS(QoxTaggingFeatKeyBuilder, QoxDerivedCoreOnlyObjKeyBuilder);

 public:
  explicit QoxTaggingFeatKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedCoreOnlyObjKeyBuilder(ent) {}

  // Puts a tagging feature last under its derive, hidden.
  static void PlaceInBrowser(const ZmoRef<QoxFeature>& feature,
                             const ZmoRef<QoxDerivedCollector>& derive);

  // Null until the first build.
  ZmoRef<QoxFeature> GetFeature() const;
  // What feeds the feature its list of bodies to tag: the bodies of the folder's key builders, in
  // their order. Null until the first compute.
  ZmoRef<QoxStateCollector> GetTaggingStateCollector() const;

  bool IsBrowserVisible() const override { return false; }
  // Before every body.
  bool CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const override;
  DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const override;

 protected:
  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
  bool OnUpdateBrowser(bool built) override;

 private:
  QoxTaggingFeatKeyBuilder() = default;
  ZmoRef<QoxStateCollector> NewTaggingStateCollector(const ZmoRef<QoxFeature>& feature) const;
};
