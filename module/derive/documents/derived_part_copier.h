// Keeps a derived part in line with its source: it holds the tree of key builders, and knows which
// object was derived from which.
#pragma once

#include <memory>

#include "module/derive/documents/derived_part_holder.h"
#include "module/derive/tree/folder/folder_type.h"
#include "platform/derive/copier.h"

class QoxDerivedCompKeyBuilder;
class QoxDerivedFolderKeyBuilder;
class QoxDerivedObjKeyBuilder;
class QoxDerivedPart;
class TvxRootDPNode;

// The browser folder that documents of some releases have around the features of a derived body.
// The bodies implement it; the copier marks it sick when one of those features is diagnosed.
class TvxDiagnosedBodyFolder {
 protected:
  ~TvxDiagnosedBodyFolder() = default;
};

class QoxDerivedPartCopier : public QoxDerivedCopier, public TvxDerivedPartHolder {
  ZMO_CLASS(QoxDerivedPartCopier, QoxDerivedCopier);

 public:
  QoxDerivedPartCopier(const ZmoRef<QoxFragment>& fragment,
                       const ZmoRef<QoxComponentDef>& definition,
                       const ZmoRef<QoxTransform>& transform, const ZmoRef<QoxDerivedPart>& part,
                       const ZmoRef<QoxDerivedTransformConstraint>& constraint);

  ZmoRef<QoxDerivedPart> GetDerivedPart() const override;
  // The key builder of the source part, through which the two lookups below go.
  ZmoRef<QoxDerivedCompKeyBuilder> GetPrimaryKey() const;
  ZmoRef<QoxDerivedFolderKeyBuilder> FindFolderKey(FolderType type) const;
  // The key builder that has the object as its source or as its target.
  ZmoRef<QoxDerivedObjKeyBuilder> FindSrcKeyOf(const ZmoRef<>& object) const;

  bool GetDerivedObj(const ZmoRef<>& source, ZmoRef<>& derived) const override;
  // Finds nothing while the link is broken or suppressed.
  bool GetSourceObj(const ZmoRef<>& derived, ZmoRef<>& source) const override;

  // Marks it as one to compute again, and has the next recompute do so.
  void SetComputeAgainFlag();

  bool Synchronize(HlxRootDerivedNode& root, QoxNodeSet& nodes) override;
  WyxResult Compute(QoxComputeContext* context) override;
  bool OnProcessDiagnoses(const QoxDerivedObjDiagnosisVec& diagnoses) override;

 protected:
  QoxDerivedPartCopier() = default;

  std::unique_ptr<HlxRootDerivedNode> OnGetRootNode() const override;

 private:
  static constexpr uint32_t kComputeAgainFlag = 0x8000000;

  void TakeOptions(const TvxRootDPNode& root);
  void DropDerivedBodies();
};
