// The stored link from a source 3-D sketch to the one that follows it in the target's model space.
#pragma once

#include "module/derive/sketches/sketch2d_key_builder.h"

class QoxSketch3dKeyBuilder : public QoxSketch2dKeyBuilder {
  ZMO_CLASS(QoxSketch3dKeyBuilder, QoxSketch2dKeyBuilder);

 public:
  explicit QoxSketch3dKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxSketch2dKeyBuilder(ent) {}

  // The map of geometry is kept.
  bool OnMakeIndependent(bool force) override;

 protected:
  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;

 private:
  QoxSketch3dKeyBuilder() = default;
};
