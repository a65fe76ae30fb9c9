// A solid of an associative import. The importer hands over a body whenever that has changed; the
// next update copies it into the feature and frees it. Outside an import it is a plain body.
#pragma once

#include <string>

#include "module/derive/bodies/body_key_builder.h"

class QoxImportedBodyKeyBuilder : public QoxBodyKeyBuilder {
  ZMO_CLASS(QoxImportedBodyKeyBuilder, QoxBodyKeyBuilder);

 public:
  QoxImportedBodyKeyBuilder(std::string key, const ZmoRef<QoxBaseDerivedEnt>& ent);

  // Null when none is waiting.
  const ObxBODY& GetKernelSrcBody() const { return waiting_; }
  void SetKernelSrcBody(const ObxBODY& body) { waiting_ = body; }

  void SetLustrelAssetInfo(std::string object_id, std::wstring name);
  const std::wstring& GetLustrelAssetName() const { return asset_name_; }
  const std::string& GetLustrelAssetObjectId() const { return asset_object_id_; }

  // Never in an import, where the cached body is the only copy that there is.
  bool IsLiveReducedMemory() const override;
  void GetOutputBodies(Bodies& bodies) const override;
  // By age.
  bool CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const override;

 protected:
  ObxBODY OnCopyDerivedKernelBody(const ZmoRef<QoxBody>& source) override;
  bool OnCopyColors(const ZmoRef<QoxBody>& source, const ObxBODY& body) override;
  std::wstring GetBrowserLableOfBody() const override;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;

 private:
  QoxImportedBodyKeyBuilder() = default;
  void Fields(ZmoFields& f);

  std::string asset_object_id_;
  std::wstring asset_name_;
  ObxBODY waiting_;  // not stored
};
