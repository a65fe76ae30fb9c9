// The surface bodies and composite surfaces in the definition tree.
#pragma once

#include <vector>

#include "module/derive/bodies/body_nodes.h"
#include "platform/kernel/entity.h"

// Geometry that the maker of a source key has ready, to be derived in place of the source's.
struct TvxReadyBodies {
  std::vector<ObxFACE> faces;
  std::vector<ObxBODY> bodies;
  // The key builder may use the bodies up, and need not copy them.
  bool take_over = false;
};

class TvxDerSurfaceBodyFolderMultiNode : public TvxDerFolderMultiNode {
 protected:
  // A body that has since become a solid gets no node here.
  bool OnCreateChildren(const ZmoRef<QoxBaseDerivedEnt>& ent) override;
};

class TvxSurfaceBodySrcKey : public TvxBodySrcKey {
 public:
  using TvxBodySrcKey::TvxBodySrcKey;

  const TvxReadyBodies& GetReadyBodies() const { return ready_; }
  void SetReadyBodies(TvxReadyBodies ready) { ready_ = std::move(ready); }

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;

 private:
  TvxReadyBodies ready_;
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
