// An occurrence of an associative import. There is no source assembly to ask, so its place, its
// name and its order come from the key builders themselves. Outside an import it is a plain one.
#pragma once

#include <string>

#include "module/derive/occurrences/body_occ_key_builder.h"

class QoxImportedBodyOccFeatKeyBuilder;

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
