// An occurrence of an associative import, with the key builder of its bodies and each body it
// owns: one unit, whose parts hold each other. There is no source assembly to ask, so its place,
// its name and its order come from the key builders themselves. Outside an import it is a plain
// occurrence.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "module/derive/occurrences/body_occ_key_builder.h"
#include "platform/derive/entities/key_builder.h"
#include "platform/kernel/entity_wrapper.h"

class QoxImportedBodyOccFeatKeyBuilder;

// One body of an imported occurrence, kept in the document with its appearance. Features of the
// imported model may replace it by other bodies, each filed under a path.
class QoxImportedSingleBodyKeyBuilder : public QoxDerivedKeyBuilder {
  ZMO_CLASS(QoxImportedSingleBodyKeyBuilder, QoxDerivedKeyBuilder);

 public:
  explicit QoxImportedSingleBodyKeyBuilder(std::string path) { SetKeyString(std::move(path)); }

  // The key builder that lists this one, whose entity it then shares.
  const ZmoRef<QoxImportedBodyOccFeatKeyBuilder>& GetOwner() const { return owner_; }
  void SetParent(const ZmoRef<QoxImportedBodyOccFeatKeyBuilder>& owner);

  // Both setters take the body over, and delete the one that it replaces.
  ObxBODY GetSrcBody() const;
  // What is stored of the bodies.
  const ZmoRef<ZmoKernelEntityWrapper>& GetSrcBodyWrapper() const { return source_; }
  const std::map<std::string, ZmoRef<ZmoKernelEntityWrapper>>& GetFeatureOverrides() const {
    return overrides_;
  }
  void SetSrcBody(const ObxBODY& body, ZmoPlace place);
  // Does nothing before there is a source body.
  void AddFeatureOverrideBody(const std::string& path, const ObxBODY& body);
  void DeleteFeatureOverrideBody(const std::string& path);
  void DestroyFeatureOverrides();
  std::vector<std::string> GetFeatureOverrideBodyPaths() const;
  // Deletes its body too.
  static void DestoryKernelEntityWrapper(const ZmoRef<ZmoKernelEntityWrapper>& wrapper);

  // The overrides in the order of their paths; without any, the source body.
  std::vector<ObxBODY> GetKernelBodies() const;
  bool ContainBody(const ObxBODY& body) const;
  // A key builder at `place` that has copies of the bodies and no owner.
  WyxResult Duplicate(ZmoPlace place, ZmoRef<QoxImportedSingleBodyKeyBuilder>& twin) const;

  void SetLustrelAssetInfo(std::string object_id, std::wstring name);
  const std::wstring& GetLustrelAssetName() const { return asset_name_; }
  const std::string& GetLustrelAssetObjectId() const { return asset_object_id_; }

  // No definition tree knows it.
  bool IsEqualTo(const HlxDerivedSrcKey*) const override { return false; }
  bool Set(const HlxDerivedSrcKey*) override { return false; }
  bool CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const override;

 protected:
  void BeforeDestroy() override;

 private:
  using Wrapper = ZmoRef<ZmoKernelEntityWrapper>;

  QoxImportedSingleBodyKeyBuilder() = default;
  void Fields(ZmoFields& f);

  Wrapper source_;
  std::map<std::string, Wrapper> overrides_;
  std::string asset_object_id_;
  std::wstring asset_name_;
  ZmoRef<QoxImportedBodyOccFeatKeyBuilder> owner_;  // restored by the owner
};

// The bodies of an occurrence of an associative import. They come from key builders that this one
// owns, and not from a part. Outside an import it is a plain occurrence's.
class QoxImportedBodyOccFeatKeyBuilder : public QoxBodyOccFeatKeyBuilder {
  ZMO_CLASS(QoxImportedBodyOccFeatKeyBuilder, QoxBodyOccFeatKeyBuilder);

 public:
  using BodyKey = ZmoRef<QoxImportedSingleBodyKeyBuilder>;

  explicit QoxImportedBodyOccFeatKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxBodyOccFeatKeyBuilder(ent) {}

  const std::vector<BodyKey>& GetBodyKeyBuilders() const { return bodies_; }
  // Takes it over, from any other owner.
  void AddBody(const BodyKey& body);
  // Gives it up without destroying it.
  void RemoveBody(const BodyKey& body);
  // Destroys them.
  void RemoveAllBodies();
  // Null when none has that path.
  BodyKey GetImportedSingleBodyKey(const std::string& path) const;

  // Whether an imported occurrence around the bodies has an appearance; `name` then gets that of
  // the outermost. The answer is kept as IsAssyColOverride.
  bool GetAssyColOverride(std::wstring& name);

  void OnDeleteTargetNodes() override;

 protected:
  BodyKey GetBodyKey(const ObxBODY& body) const;

  std::vector<ObxBODY> GetOccBodies() const override;
  void OnCopyColor(const ObxBODY& source, const ObxBODY& copy, const std::wstring& color,
                   bool all_same) const override;
  void ApplyColor(const ObxBODY& body) override;
  void BeforeDestroy() override;

 private:
  QoxImportedBodyOccFeatKeyBuilder() = default;
  void Fields(ZmoFields& f);
  WyxResult PostRestore(ZmoMetaContext& context);
  WyxResult PostClone(const QoxImportedBodyOccFeatKeyBuilder& source, ZmoCloneCommander& commander);

  std::vector<BodyKey> bodies_;
};

// The occurrence itself.
class QoxImportedBodyOccKeyBuilder : public QoxBodyOccKeyBuilder {
  ZMO_CLASS(QoxImportedBodyOccKeyBuilder, QoxBodyOccKeyBuilder);

 public:
  explicit QoxImportedBodyOccKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxBodyOccKeyBuilder(ent) {}

  // The imported occurrence directly above; null at the top.
  ZmoRef<QoxImportedBodyOccKeyBuilder> GetImportedParent() const;
  ZmoRef<QoxImportedBodyOccFeatKeyBuilder> GetBodyOccFeatKey() const;

  // Where it stands in its parent; and that carried up to the top.
  ZuGeMatrix3d GetIndependentTransform() const { return QoxBodyOccKeyBuilder::GetTransform(); }
  void ApplyParentTransform(ZuGeMatrix3d& matrix) const;

  void SetLustrelAssetInfo(std::string object_id, std::wstring name);
  const std::wstring& GetLustrelAssetName() const { return asset_name_; }
  const std::string& GetLustrelAssetObjectId() const { return asset_object_id_; }

  ZuGeMatrix3d GetTransform() const override;
  std::wstring GetOccLabel() const override;
  // By key string.
  bool CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const override;
  void OnDeleteTargetNodes() override;

 private:
  QoxImportedBodyOccKeyBuilder() = default;
  void Fields(ZmoFields& f);

  std::string asset_object_id_;
  std::wstring asset_name_;
};
