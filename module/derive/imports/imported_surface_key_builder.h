// A surface body of an associative import. The importer hands over its geometry and its appearance,
// which are kept in the document, and finds it again by a path of its own.
#pragma once

#include <string>

#include "module/derive/bodies/surfaces/surface_key_builder.h"

class ZmoKernelEntityWrapper;

class QoxImportedSurfaceBodyKeyBuilder : public QoxSurfaceBodyKeyBuilder {
  ZMO_CLASS(QoxImportedSurfaceBodyKeyBuilder, QoxSurfaceBodyKeyBuilder);

 public:
  QoxImportedSurfaceBodyKeyBuilder(std::string path, std::wstring source_label,
                                   const ZmoRef<QoxBaseDerivedEnt>& ent);

  // Takes the body over, and deletes the one before it.
  void SetKernelSrcBody(const ObxBODY& body, const ZmoRef<QoxFragment>& fragment);
  ObxBODY GetSrcBody() const;
  const ZmoRef<ZmoKernelEntityWrapper>& GetSrcBodyWrapper() const { return source_body_; }
  const std::wstring& GetSrcLabel() const { return source_label_; }

  void SetLustrelAssetInfo(std::string object_id, std::wstring name);
  const std::wstring& GetLustrelAssetName() const { return asset_name_; }
  const std::string& GetLustrelAssetObjectId() const { return asset_object_id_; }

  // By path.
  bool CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const override;
  WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  void OnDeleteTargetNodes() override;

 protected:
  ObxBODY OnCopyDerivedKernelBody(const ZmoRef<QoxBody>& source) override;
  bool OnCopyColors(const ZmoRef<QoxBody>& source, const ObxBODY& body) override;
  bool OnUpdateBrowser(bool built) override;
  void BeforeDestroy() override;

 private:
  QoxImportedSurfaceBodyKeyBuilder() = default;
  void Fields(ZmoFields& f);

  ZmoRef<ZmoKernelEntityWrapper> source_body_;
  std::wstring source_label_;
  std::string asset_object_id_;
  std::wstring asset_name_;
};
