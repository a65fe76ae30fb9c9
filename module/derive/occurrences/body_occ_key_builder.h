// An occurrence of a derived assembly, as it is stored in the target: the key builder of the
// occurrence, that of its bodies, the feature that brings them into the part, and the source keys
// that make the two key builders. They hold each other, and are one unit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/tree/body_feature_types.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/component/comp_src_key.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "platform/derive/collector.h"
#include "platform/derive/derived_state.h"
#include "platform/geometry/bbox.h"
#include "platform/kernel/body.h"
#include "platform/kernel/entity.h"
#include "platform/model/assembly/occurrence.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/features/feature.h"
#include "platform/naming/generated_names.h"

class QoxBody;
class QoxBodyOccFeatKeyBuilder;
class QoxDerivedOccFeature;

// Bodies to use in place of an occurrence's own, in its component's coordinates.
struct QoxPendingBodies {
  std::vector<ObxBODY> bodies;
  // They may be consumed. Otherwise they are copied, and occurrences that are given the same ones
  // share one cached body.
  bool combine_in_place = false;
  // The part's bodies of which they are simplified copies, one for each; or none.
  std::vector<ObxBODY> originals;

  const std::vector<ObxBODY>& ColorSources() const {
    return originals.empty() ? bodies : originals;
  }
};

// The source key of an occurrence's bodies.
class TvxBodyOccFeatSrcKey : public TvxDerivedObjSrcKey {
 public:
  // A style name, and whether an assembly imposes it.
  const std::wstring& GetCol() const { return color_; }
  bool IsAssyColOverride() const { return color_is_override_; }
  void SetCol(std::wstring color, bool is_override);
  const QoxPendingBodies& GetPendingBodies() const { return pending_; }
  void SetPendingBodies(QoxPendingBodies pending) { pending_ = std::move(pending); }
  bool IsFailedBooleanOperation() const { return failed_boolean_; }
  void SetFailedBooleanOperation(bool failed) { failed_boolean_ = failed; }
  // The names that the entities of the occurrence's feature are to answer to, handed over by
  // whoever chose the bodies. Nothing when none were handed: the feature then keeps what it has.
  const std::optional<FqxGeneratedNames>& GetGeneratedNames() const { return generated_names_; }
  void SetGeneratedNames(FqxGeneratedNames names) { generated_names_ = std::move(names); }

  bool CompareKey(const HlxDerivedSrcKey* other) const override { return other != this; }
  // An occurrence's bodies need not be shared, and may be changed whatever is built on them.
  bool CanCreateChild(const ZmoRef<QoxMultiDerivedEnt>&) const override { return true; }
  bool OnPostInitialize() override { return true; }

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;

 private:
  std::wstring color_;
  bool color_is_override_ = false;
  QoxPendingBodies pending_;
  bool failed_boolean_ = false;
  std::optional<FqxGeneratedNames> generated_names_;
};

// The source key of an occurrence.
class TvxBodyOccSrcKey : public TvxDerivedCompSrcKey {
 public:
  // Setting it also excludes the node; the mark goes when the node is included again.
  bool IsExcludedBySW() const { return excluded_by_shrinkwrap_; }
  void SetExcludedBySW(bool excluded);
  // In the design view that was applied last.
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  // The node's marks. Lifting an exclusion joins the occurrence again if it is visible.
  bool IsKeepState() const;
  bool IsExcluedBySize() const;
  bool IsExcluedByVisibility() const;
  void SetKeepState(bool keep);
  void SetExcluedBySize(bool excluded);
  void SetExcluedByVisibility(bool excluded);

  // In the coordinates of its own component.
  BBox GetBBox() const;
  // Null once the leaf has been dropped.
  TvxBodyOccFeatSrcKey* GetBodyOccFeatKey() const;

  bool CompareKey(const HlxDerivedSrcKey* other) const override;

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;

 private:
  void IncludeAgain();

  bool excluded_by_shrinkwrap_ = false;
  bool visible_ = true;
};

// Around the solids of a part; empty for an assembly.
BBox BoxOfSolids(const ZmoRef<QoxComponent>& component);

// The stored link from one occurrence of a derived assembly to its collector in the browser. The
// occurrence's state is that of its entity.
class QoxBodyOccKeyBuilder : public QoxDerivedCompKeyBuilder, public TvxOccurrenceKey {
  ZMO_CLASS(QoxBodyOccKeyBuilder, QoxDerivedCompKeyBuilder);

 public:
  explicit QoxBodyOccKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedCompKeyBuilder(ent) {}

  // Null until a compute has found something to put in it.
  const ZmoRef<QoxDerivedOccDataCollector>& GetDataCollector() const override { return collector_; }
  void SetDataCollector(const ZmoRef<QoxDerivedOccDataCollector>& collector) {
    collector_ = collector;
  }
  bool IsExcludedBySW() const { return excluded_by_shrinkwrap_; }
  ZmoRef<QoxBodyOccFeatKeyBuilder> GetBodyOccFeatKey() const;
  // Nothing of the occurrence itself is derived; its own occurrences do not count.
  bool IsEmpty() const;
  // In the coordinates of its own component.
  BBox GetBBox() const;
  bool IsBrowserVisible() const override;

  ObjKey FindSrcKeyOf(const ZmoRef<>& object, FolderType type = FolderType::kNone) const override;
  bool Set(const HlxDerivedSrcKey* key) override;
  // Its own objects, then its occurrences in the order of the source.
  bool OnGetComputeOrder(const QoxDerivedEnts& children, QoxDerivedEnts& order) override;
  WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  WyxResult OnFinalCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  bool OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;
  DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const override;
  bool OnDestroy() override;
  bool CanMakeIndependent() const override;
  bool OnMakeIndependent(bool force) override;
  bool OnNotifGetNewBrowserParent(const ObjKey& object, const ZmoRef<QoxNode>& node,
                                  ZmoRef<QoxNode>& parent,
                                  QoxBrowserUtil::EInsertionLocationType& location) override;
  bool OnNotifCanVerifySharedState(const ObjKey& object,
                                   const ZmoRef<QoxNode>& source) const override;

  std::wstring Dump_Name() const override;
  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;
  void Dump_Children(ZmoDumpChildren& children) const override;

 protected:
  QoxBodyOccKeyBuilder() = default;
  // Hands the collector to the copier's deleted nodes.
  void DropCollector();

 private:
  void Fields(ZmoFields& f);
  void UpdateCollector();
  void ArrangeBrowserChildren();

  bool excluded_by_shrinkwrap_ = false;
  ZmoRef<QoxDerivedOccDataCollector> collector_;
};

// The stored link from the bodies of one occurrence to the feature that brings them into the part.
//
// It makes one body of them, in their component's coordinates, and keeps that in a cached body
// which all like occurrences share. The feature asks for a placed copy whenever it computes.
class QoxBodyOccFeatKeyBuilder : public QoxDerivedObjKeyBuilder {
  ZMO_CLASS(QoxBodyOccFeatKeyBuilder, QoxDerivedObjKeyBuilder);

 public:
  struct BodyColors {
    std::vector<std::wstring> names;  // one for each body
    bool all_same = true;
    bool is_override = false;  // every one is imposed by an assembly
  };

  explicit QoxBodyOccFeatKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedObjKeyBuilder(ent) {}

  ZmoRef<QoxDerivedOccFeature> GetFeature() const;
  ZmoRef<QoxDerivedAssembly> GetDA() const;
  ZmoRef<QoxBodyOccKeyBuilder> GetOccKey() const;
  virtual ZmoRef<QoxDerivedOccDataCollector> GetOccCollector() const;
  virtual DerivedState GetState() const;
  // The one body that all occurrences share, in reduced-memory and work-surface mode, rather than
  // the bodies of one occurrence.
  virtual bool ShowsSharedBody() const { return false; }

  const ZmoRef<QoxBody>& GetCachedBody() const { return cached_body_; }
  // The earlier one goes to the copier's deleted nodes, unless another key builder has it too.
  void SetCachedBody(const ZmoRef<QoxBody>& body);
  bool IsCachedBodyShared() const;
  // The occurrence's body, placed in the source assembly; null when it has none.
  WyxResult GetSrcBody(ScopedBody& body);

  void SetPendingBodies(QoxPendingBodies pending) { pending_ = std::move(pending); }
  // Handed on to the feature at each update, which stores them. Not stored here: after a load, and
  // until a source key hands others, the feature keeps those it has.
  const std::optional<FqxGeneratedNames>& GetGeneratedNames() const { return generated_names_; }
  // The names that the faces the feature brought into the part answer to now, in face order, for a
  // feature that keeps none yet; nothing for one that does, or that has made no body.
  std::optional<FqxGeneratedNames> GetNamesToKeep() const;

  // Replaces the occurrence's position.
  void SetCustomTransform(const ZuGeMatrix3d& transform) { custom_transform_ = transform; }
  // The transform that replaces the occurrence's; null when there is none.
  const ZuGeMatrix3d* GetCustomTransform() const {
    return custom_transform_ ? &*custom_transform_ : nullptr;
  }
  ZuGeMatrix3d GetTransform() const override;

  // The join with the part failed, and the feature keeps the body apart.
  bool IsFailedBooleanOperation() const { return failed_boolean_; }
  void SetFailedBooleanOperation(bool failed) { failed_boolean_ = failed; }
  // The next update will try the boolean again.
  bool IsFailedBooleanStateReset() const;
  // Whether the browser shows the feature.
  bool IsVisible() const;

  const std::wstring& GetCol() const { return color_; }
  const std::wstring& GetBodyCol() const { return body_color_; }
  bool IsAssyColOverride() const { return color_is_override_; }
  void SetCol(std::wstring color, bool is_override);
  // Also becomes the colour, unless an assembly overrides that.
  void SetBodyCol(const std::wstring& color, bool is_override);
  BodyColors GetBodyColors(const std::vector<ObxBODY>& bodies) const;
  // Brings the style from `source` into the target, and gives it to the faces without a colour.
  void CopyColorToFaceColor(const ObxBODY& body, const std::wstring& color,
                            const ZmoRef<QoxComponent>& source) const;

  bool IsEqualTo(const HlxDerivedSrcKey* key) const override;
  bool Set(const HlxDerivedSrcKey* key) override;
  bool UseDeterministicNodeId() const override { return false; }
  InUseEnum IsInUse(QoxDerivedObjKeys&) const override { return kNotInUse; }
  DestroyVerdict CanDestroy(const HlxRootDerivedNode*) const override {
    return DestroyVerdict::kDestroy;
  }
  bool OnDestroy() override;
  bool OnMakeIndependent(bool force) override;

  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;
  void Dump_Children(ZmoDumpChildren& children) const override;

 protected:
  QoxBodyOccFeatKeyBuilder() = default;

  bool HasFlag(CollectorFlag flag) const;
  bool IsLiveReducedMemory() const;

  // The solids of the occurrence's part that are to be derived.
  virtual std::vector<ObxBODY> GetOccBodies() const;
  // Makes one body of `bodies`, or their box.
  WyxResult GetSrcBodyForCache(const QoxPendingBodies& bodies, ScopedBody& made);
  virtual WyxResult UpdtCachedBody();
  // The existing body that the feature is to write into; null when it needs one of its own.
  ZmoRef<QoxBody> GetTrgBodyForBuild(const ZmoRef<QoxDerivedOccFeature>& feature) const;
  void UpdtTrgBodyOf(const ZmoRef<QoxDerivedOccFeature>& feature);

  virtual void OnCopyColor(const ObxBODY& source, const ObxBODY& copy, const std::wstring& color,
                           bool all_same) const;
  // `body` may be null.
  virtual void ApplyColor(const ObxBODY& body);
  void ApplyColorToFaceColor(const ObxBODY& body, const std::wstring& style) const;
  void ApplyOverrideColor(const std::wstring& style);

  bool OnPreComputeNode(ZmoRef<QoxNode>& node, ZmoRef<QoxFragment>& fragment) override;
  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
  bool OnUpdateBrowser(bool built) override;

 private:
  void Fields(ZmoFields& f);
  WyxResult PostRestoreMigrate(ZmoMetaContext& context);
  DerivedState OwnState() const;
  WyxResult GetBodiesToDerive(QoxPendingBodies& sources);
  WyxResult MakeBox(ScopedBody& box) const;
  WyxResult UniteBodies(const QoxPendingBodies& bodies, ScopedBody& united);
  void RetryFailedBoolean();
  void UpdateSurfaceMark();
  void HandOnGeneratedNames() const;

  bool failed_boolean_ = false;
  ZmoRef<QoxBody> cached_body_;
  std::wstring color_;
  bool color_is_override_ = false;
  std::optional<ZuGeMatrix3d> custom_transform_;

  std::wstring body_color_;
  std::optional<QoxPendingBodies> pending_;           // nothing after a load
  std::optional<FqxGeneratedNames> generated_names_;  // nothing after a load
};

// The feature that brings one occurrence of a derived assembly into the part. In browser order,
// these features build the result one occurrence at a time.
class QoxDerivedOccFeature : public QoxFeature, public TvxOccurrenceFeature {
  ZMO_CLASS(QoxDerivedOccFeature, QoxFeature);

 public:
  QoxDerivedOccFeature(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxTemplate>& of)
      : QoxFeature(fragment, of), default_label_(L"xyz.qzk") {}

  const ZmoRef<QoxBodyOccFeatKeyBuilder>& GetKeyBuilder() const { return key_builder_; }
  void SetKeyBuilder(const ZmoRef<QoxBodyOccFeatKeyBuilder>& key_builder) {
    key_builder_ = key_builder;
  }
  // What MakeDefaultBrowserLabel labels it.
  const std::wstring& GetName() const override { return default_label_; }
  void SetName(std::wstring name) override { default_label_ = std::move(name); }
  ZmoRef<QoxBody> GetBody() const { return GetState<QoxBody>(QoxDerivedOccBoolean::kBody); }

  // All null, or neutral, without a key builder.
  ZmoRef<QoxDerivedAssemblyCopier> GetDAC() const;
  ZmoRef<QoxDerivedAssembly> GetDA() const;
  ZmoRef<QoxDerivedOccDataCollector> GetOccCollector() const;
  QoxOccurrencePtr GetOcc() const;
  using QoxFeature::GetState;
  DerivedState GetState() const;
  bool IsFailedBooleanOperation() const;

  // Adds the nodes that are computed and edited together with this feature.
  void GetAssociativeNodeSet(QoxNodeSet& nodes) const;
  void GetAssociativeNodes(QoxNodeSet& nodes) const override;
  bool HasNestedFragmentForNaming(ZmoRef<QoxFragment>& fragment, bool& is_nested,
                                  bool wanted) const;
  // No occurrence after this one adds to the shared body.
  bool IsLastActiveOccFeature() const;
  // No occurrence feature that adds to the shared body comes before it in the browser.
  bool IsFirstActiveOccFeature() const;
  WyxResult ComputeOccBody(QoxComputeContext& context, const ZmoRef<QoxBody>& body);

  void MakeDefaultBrowserLabel() override { SetBrowserLabel(default_label_); }
  void SetDirectlySuppressed() override;
  void SetUnsuppressed() override;
  void PreDeleteNotify(QoxNodeSet& doomed) override;
  void GetDependencies(QoxDependencies& dependencies) const override;

 private:
  QoxDerivedOccFeature() = default;
  void Fields(ZmoFields& f);
  // The features of older releases held copier, occurrence and body as their states.
  WyxResult PostRestoreMigrate(ZmoMetaContext& context);
  void NoteSuppressionChanged() const;

  std::wstring default_label_;
  ZmoRef<QoxBodyOccFeatKeyBuilder> key_builder_;
  uint32_t work_surface_id_ = 0;  // of its body within the composite; 0 until that is needed
};

ZmoRef<QoxTemplate> CreateDerivedOccBooleanTemplate(ZmoSegment* segment);
WyxResult DerivedOccBooleanComputer(QoxComputeContext* context, QoxStates& states);

class QoxFeatureInterfaceDerivedOccBoolean final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceDerivedOccBoolean();

  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  QoxFeatExtLib::TypeOfBody TypeOfOutputBody(const Feature& feature) const override;
  bool HasNestedFragmentForNaming(const Feature& feature, ZmoRef<QoxFragment>& fragment,
                                  bool& is_nested, bool wanted) const override;
};
