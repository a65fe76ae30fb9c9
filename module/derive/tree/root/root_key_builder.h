// The key builder at the top of a derive. It keeps the target document's references to the source's
// design view and to what the source shares.
#pragma once

#include "module/derive/tree/folder/folder_key_builder.h"

class QoxDerCompRootKeyBuilder : public QoxDerivedFolderKeyBuilder, public TvxObjRootKey {
  ZMO_CLASS(QoxDerCompRootKeyBuilder, QoxDerivedFolderKeyBuilder);

 public:
  explicit QoxDerCompRootKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedFolderKeyBuilder(ent, FolderType::kRoot) {}

  void PostModelChangeEvent() override;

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
