// One body of an imported occurrence, kept in the document with its appearance. Features of the
// imported model may replace it by other bodies, each filed under a path.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/derive/entities/key_builder.h"
#include "platform/kernel/entity_wrapper.h"

class QoxImportedBodyOccFeatKeyBuilder;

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
