// The solid bodies of a derived part, as they are stored in the target: the key builder of each
// body, that of their folder, and those of the two features that the folder keeps beside them.
// They hold each other, and are one unit.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "module/derive/tree/body_feature_types.h"
#include "module/derive/tree/folder/solid_body_folder.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "platform/derive/collector.h"
#include "platform/kernel/partition.h"

class QoxBody;
class QoxBrepCacheAttribute;
class QoxDerivedBodyFolderKeyBuilder;
class QoxFeature;
class QoxPart;
class QoxStateCollector;
class QoxTaggingFeatKeyBuilder;

// The stored link from one solid body of the source to the feature that brings it into the target.
//
// The feature has two bodies: the cached one, which this class keeps filled with the transformed
// copy of the source, and the target, which the feature's compute makes of it.
class QoxBodyKeyBuilder : public QoxDerivedObjKeyBuilder {
  ZMO_CLASS(QoxBodyKeyBuilder, QoxDerivedObjKeyBuilder);

 public:
  using Bodies = std::vector<ZmoRef<QoxBody>>;
  enum class Among { kDependents, kDependencies };
  enum class Wanted { kSolids, kSurfaces, kCompositeSurfaces };
  enum class Sickness { kSet, kOnlyAsk };

  explicit QoxBodyKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent) : QoxDerivedObjKeyBuilder(ent) {}

  // Null for a null feature, and for one without that state.
  static ZmoRef<QoxBody> GetBodyFromFeature(const ZmoRef<QoxFeature>& feature,
                                            QoxDerivedBodyCopier::EBodyType which);
  // The neighbour of the body that is a feature of that type, which must be one that carries a
  // derived body.
  static ZmoRef<QoxFeature> GetDerivedBodyFeature(const ZmoRef<QoxBody>& body, const WyxGUID& type,
                                                  Among among);
  // Whether no feature but this one, which may be null, makes the part's stored solid body.
  static bool IsBody2Available(const ZmoRef<QoxDerivedCopier>& copier,
                               const ZmoRef<QoxFeature>& feature);
  // Appends the bodies of that kind that are not consumed and have geometry. A solid that a face
  // deletion left open counts among the surfaces too. False when that cannot be found out.
  static bool GetValidBodies(const ZmoRef<QoxPart>& part, Bodies& bodies, Wanted wanted);
  // Several bodies went into this one, and into no other.
  static bool IsConsumedByCombineAsTool(const ZmoRef<QoxPart>& part, uint32_t body_id);
  // Shows or hides the feature, and labels it "body::derive". `key_builder` may be null.
  static bool UpdateBrowser(const ZmoRef<QoxBody>& source, const ZmoRef<QoxFeature>& feature,
                            const ZmoRef<QoxDerivedCollector>& collector,
                            const ZmoRef<QoxBodyKeyBuilder>& key_builder);

  // The source has taken the body into others.
  bool IsConsumed() const { return consumed_; }
  void SetConsumed(bool consumed) { consumed_ = consumed; }
  // The link of this body alone is broken: its feature is left as it is.
  bool IsBrokenLink() const { return broken_link_; }
  void SetBrokenLink(bool broken) { broken_link_ = broken; }
  // Sets that. A body in reduced-memory mode first takes a copy to keep; false when it cannot.
  bool BreakLink();

  // All null until the feature is built.
  ZmoRef<QoxFeature> GetFeature() const;
  ZmoRef<QoxBody> GetCachedBody() const;
  ZmoRef<QoxBody> GetTrgBody() const;

  // The cached body is filled only while the feature computes.
  virtual bool IsLiveReducedMemory() const;
  // Copies the source body again, outside a compute of the copier.
  bool UpdateBody();
  // True when the source body cannot be copied as it is.
  virtual bool SetSickIfNecessary(Sickness sickness);
  // Both append. The feature of a consumed body consumes its own target, and outputs the targets of
  // the bodies that took it in; asking records that on those bodies.
  virtual void GetOutputBodies(Bodies& bodies) const;
  void GetConsumedBodies(Bodies& bodies) const;

  uint32_t GetChronoId() const override;
  // A body stands for its feature as well.
  bool HasObj(const ZmoRef<>& object, DerivedSide side) const override;
  // Used is the feature that makes a body on which the rest of the part builds.
  InUseEnum IsInUse(QoxDerivedObjKeys& users) const override;
  bool IsBrowserVisible() const override;
  bool UseDeterministicNodeId() const override { return false; }

  void GetDependents(QoxDependencies& dependents) const override;
  bool OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;
  bool OnSyncCheckDestroy(const HlxDerivedSrcKey* key, bool unwanted) const override;
  DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const override;
  bool CanMakeIndependent() const override;
  bool OnMakeIndependent(bool force) override;
  void OnDischargePatient() override;
  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;

 protected:
  QoxBodyKeyBuilder() = default;

  // The bodies that the predecessors of this one went into.
  static std::set<uint32_t> GetSiblingBodies(const ZmoRef<QoxPart>& part, uint32_t body_id);

  bool HasFlag(CollectorFlag flag) const;
  ZmoRef<QoxDerivedBodyFolderKeyBuilder> GetBodyFolder() const;
  ZmoRef<QoxBody> GetSrcBodyNode() const;
  ZmoRef<QoxPart> GetSrcPart() const;

  // The existing body that a new feature is to write into; null when it needs one of its own.
  ZmoRef<QoxBody> GetTrgBodyForBuild(const ZmoRef<QoxFeature>& feature) const;
  bool BuildFeature(ZmoRef<QoxBody> target, const ZmoRef<QoxFragment>& fragment);
  // 1 for the first body of the source part, 2 for the next; 0 without a source.
  uint32_t NumberInSource() const;
  // The scratch partition, where the derive keeps no copies.
  ObxPartition GetCopyPartition() const;
  // Null for a null body, and after a failure, which then fails the update.
  ObxBODY CopyDerivedKernelBody(const ObxBODY& body);
  // Feature colours other than `kept` become face colours. Where the derive does not maintain
  // colours, all go instead.
  void FeatureToFaceColor(const ObxBODY& body, const std::wstring& kept) const;
  static void StripAllAttribs(const ObxBODY& body);

  // The stages of OnUpdateNode. A false answer of the first leaves the cached body as it is.
  virtual bool OnUpdateBodyNode(const ZmoRef<QoxNode>& node, bool& built);
  virtual ObxBODY OnCopyDerivedKernelBody(const ZmoRef<QoxBody>& source);
  virtual bool OnCopyColors(const ZmoRef<QoxBody>& source, const ObxBODY& body);
  virtual std::wstring GetBrowserLableOfBody() const;

  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
  bool OnUpdateBrowser(bool built) override;
  bool OnCanSetSick() const override;
  WyxResult OnDoSetSick() override;

 private:
  void Fields(ZmoFields& f);

  bool IsSourceConsumed() const;
  bool IsSourceAbsent() const;
  bool IsHiddenByDesignView(const HlxRootDerivedNode* root) const;
  bool HasUnderivedSuccessor() const;
  bool MarkSick(Sickness sickness);
  bool BringsGeometry() const;
  bool CanAskSource() const;
  std::optional<Bodies> RecordSuccession() const;
  Bodies BodiesOfTaggingFeature() const;

  bool consumed_ = false;
  bool broken_link_ = false;
  bool copy_failed_ = false;  // within one update
};

// The key builder of a derived part's solid bodies. Beside one child for each body it has the
// tagging feature and, in reduced-memory mode, the feature that stands for all the bodies.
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
  // Takes over the brep cache that the solids of this compute carry: each derived solid's feature
  // and the tagging feature get a cache of its component in place of the one they had. The cache
  // is deleted once the compute is over.
  void SetData(const ZmoRef<QoxBrepCacheAttribute>& cache);

  // The bodies, then the reduced-memory feature, then the tagging feature.
  bool OnGetComputeOrder(const QoxDerivedEnts& children, QoxDerivedEnts& order) override;
  WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  WyxResult OnFinalCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  bool OnNotifPostCompute(const ObjKey& object, QoxComputeContext* context) override;
  void OnAddChild(const ZmoRef<QoxDerivedKeyBuilder>& child) override;
  bool OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;
  DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const override;

 protected:
  void BeforeDestroy() override;

 private:
  QoxDerivedBodyFolderKeyBuilder() = default;

  void MoveUnlinkedFeature(const ZmoRef<QoxFeature>& feature) const;

  bool body_compute_ = false;                 // not stored
  ZmoRef<QoxBrepCacheAttribute> brep_cache_;  // not stored; owned
};

// Keeps the hidden feature that gives the names in a derive's solids the tag of the derive. It is
// the last of the derive's features, and lists the targets of all its bodies.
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

// Keeps the one feature that the browser shows for the bodies of a derived part in reduced-memory
// mode. It brings no geometry: it only claims the faces of the derive's first body.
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
