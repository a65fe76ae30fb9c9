// The key builder at the top of a derive. It keeps the target document's references to the source's
// design view and to what the source shares.
#pragma once

#include "module/derive/tree/folder/folder_key_builder.h"

class QoxDerCompRootKeyBuilder : public QoxDerivedFolderKeyBuilder {
  ZMO_CLASS(QoxDerCompRootKeyBuilder, QoxDerivedFolderKeyBuilder);

 public:
  explicit QoxDerCompRootKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedFolderKeyBuilder(ent, FolderType::kRoot) {}

  // Warns the host, once, that the derive is about to change its source by sharing its objects.
  void PostModelChangeEvent();

  DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const override;
  WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  WyxResult OnFinalCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;

 protected:
  QoxDerCompRootKeyBuilder() = default;

  // Whether the derive follows what the source shares, as opposed to the whole source.
  virtual bool OnCanVerifySharedState() const { return true; }

 private:
  bool event_posted_ = false;
};
