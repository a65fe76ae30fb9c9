// The stored link from the bodies of one occurrence to the feature that brings them into the part.
//
// It makes one body of them, in their component's coordinates, and keeps that in a cached body
// which all like occurrences share. The feature asks for a placed copy whenever it computes.
#pragma once

#include <optional>

#include "module/derive/occurrences/body_occ_src_key.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "platform/derive/collector.h"
#include "platform/kernel/body.h"

class QoxBody;
class QoxBodyOccKeyBuilder;
class QoxDerivedAssembly;
class QoxDerivedOccDataCollector;
class QoxDerivedOccFeature;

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
