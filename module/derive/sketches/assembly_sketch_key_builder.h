// The stored link from a sketch of a source assembly to the planar sketch that follows it, and the
// source key that makes it.
#pragma once

#include "module/derive/sketches/sketch2d_key_builder.h"
#include "module/derive/sketches/sketch_keys.h"

class QoxAssySketchKeyBuilder : public QoxSketch2dKeyBuilder {
  ZMO_CLASS(QoxAssySketchKeyBuilder, QoxSketch2dKeyBuilder);

 public:
  explicit QoxAssySketchKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxSketch2dKeyBuilder(ent) {}

  // One that is being repaired knows only the planar sketch inside its source.
  bool IsEqualTo(const HlxDerivedSrcKey* key) const override;
  // Source and target differ in kind, and that is no reason to start again.
  bool OnSyncCheckDestroy(const HlxDerivedSrcKey* key, bool unwanted) const override;

 protected:
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;

 private:
  QoxAssySketchKeyBuilder() = default;
};

class TvxAssySketchSrcKey : public TvxSketch2dSrcKey {
 public:
  using TvxSketch2dSrcKey::TvxSketch2dSrcKey;

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};
