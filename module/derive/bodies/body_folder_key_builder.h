// The key builder of a derived part's solid bodies. Beside one child for each body it has the
// tagging feature and, in reduced-memory mode, the feature that stands for all the bodies.
#pragma once

#include <vector>

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/tree/folder/solid_body_folder.h"

class QoxTaggingFeatKeyBuilder;

class QoxDerivedBodyFolderKeyBuilder : public QoxDerivedFolderKeyBuilder,
                                       public TvxSolidBodyFolder {
  ZMO_CLASS(QoxDerivedBodyFolderKeyBuilder, QoxDerivedFolderKeyBuilder);

 public:
  using BodyKeys = std::vector<ZmoRef<QoxBodyKeyBuilder>>;
  // By the feature that a body has, or is going to get.
  enum class Kind { kAny, kSolids, kWorkSurfaces };

  struct BreakLinkOptions {
    bool delete_body = false;
    bool recompute = false;
  };

  explicit QoxDerivedBodyFolderKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedFolderKeyBuilder(ent, FolderType::kSolidBodies) {}

  BodyKeys GetBodyKeys(Kind kind = Kind::kAny) const;
  // The first whose cached or target body that is.
  ZmoRef<QoxBodyKeyBuilder> GetBodyKeyOfBody(const ZmoRef<QoxBody>& body,
                                             QoxDerivedBodyCopier::EBodyType which) const;
  // The one that has the object as its source, or as its target.
  ZmoRef<QoxBodyKeyBuilder> FindBodyKey(const ZmoRef<>& object) const;
  // The target body of the first that has one.
  ZmoRef<QoxBody> GetFirstTrgBody(Kind kind) const;
  ZmoRef<QoxTaggingFeatKeyBuilder> GetTaggingKey() const;
  ZmoRef<QoxFeature> GetTaggingFeature() const;
  ZmoRef<QoxFeature> GetRMMFeature() const override;

  // The feature stops following its source. `delete_body` drops its key builder, and with the
  // recompute the feature too.
  WyxResult BreakLinkOnBody(const ZmoRef<QoxFeature>& feature, BreakLinkOptions options);
  // Drops the bodies that the source has consumed; those that are in use fall sick.
  void DeleteConsumedBodies() override;
  void DestroyBodies() override;

  // True while the bodies are being updated, when their source says what became of them.
  bool IsBodyCompute() const { return body_compute_; }
  void SetBodyCompute(bool on) { body_compute_ = on; }

  // The bodies, then the reduced-memory feature, then the tagging feature.
  bool OnGetComputeOrder(const QoxDerivedEnts& children, QoxDerivedEnts& order) override;
  WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  void OnAddChild(const ZmoRef<QoxDerivedKeyBuilder>& child) override;
  bool OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;
  DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const override;

 private:
  QoxDerivedBodyFolderKeyBuilder() = default;

  void MoveUnlinkedFeature(const ZmoRef<QoxFeature>& feature) const;

  bool body_compute_ = false;  // not stored
};
