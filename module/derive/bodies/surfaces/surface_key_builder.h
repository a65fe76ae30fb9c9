// The stored link from one surface body of the source to its feature in the target, and the source
// key that makes it. Unlike a solid, it never falls sick.
#pragma once

#include <vector>

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/bodies/body_nodes.h"
#include "platform/kernel/entity.h"

// Geometry that the maker of a source key has ready, to be derived in place of the source's.
struct TvxReadyBodies {
  std::vector<ObxFACE> faces;
  std::vector<ObxBODY> bodies;
  // The key builder may use the bodies up, and need not copy them.
  bool take_over = false;
};

class TvxSurfaceBodySrcKey : public TvxBodySrcKey {
 public:
  using TvxBodySrcKey::TvxBodySrcKey;

  bool IsOfSurface() const override { return true; }

  const TvxReadyBodies& GetReadyBodies() const { return ready_; }
  void SetReadyBodies(TvxReadyBodies ready) { ready_ = std::move(ready); }

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;

 private:
  TvxReadyBodies ready_;
};

class QoxSurfaceBodyKeyBuilder : public QoxBodyKeyBuilder {
  ZMO_CLASS(QoxSurfaceBodyKeyBuilder, QoxBodyKeyBuilder);

 public:
  explicit QoxSurfaceBodyKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxBodyKeyBuilder(ent) {}

  // The feature that makes a surface body; null for any other body.
  static ZmoRef<QoxFeature> GetSurfaceFeature(const ZmoRef<QoxBody>& body);
  // Labels the target "label::Derived", numbered if that is taken, unless it has a label of that
  // form already. Always true.
  static bool UpdateBrowser(const std::wstring& label, const ZmoRef<QoxNode>& target,
                            const ZmoRef<QoxDerivedCopier>& copier);
  static bool UpdateBrowser(const ZmoRef<QoxNode>& source, const ZmoRef<QoxNode>& target,
                            const ZmoRef<QoxDerivedCopier>& copier);

  bool SetSickIfNecessary(Sickness) override { return false; }
  bool IsBrowserVisible() const override;
  bool Set(const HlxDerivedSrcKey* key) override;
  DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const override;
  bool OnDestroy() override;

 protected:
  QoxSurfaceBodyKeyBuilder() = default;

  bool OnUpdateBodyNode(const ZmoRef<QoxNode>&, bool&) override { return true; }
  ObxBODY OnCopyDerivedKernelBody(const ZmoRef<QoxBody>& source) override;
  bool OnCopyColors(const ZmoRef<QoxBody>& source, const ObxBODY& body) override;
  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  bool OnGetNewBrowserParent(const ZmoRef<QoxNode>& node, ZmoRef<QoxNode>& parent,
                             QoxBrowserUtil::EInsertionLocationType& location) override;
  bool OnUpdateBrowser(bool built) override;
  bool OnCanSetSick() const override { return false; }

 private:
  // From the source key, for the next update. Neither is stored.
  std::vector<ObxBODY> pending_bodies_;
  bool take_over_ = false;
};
