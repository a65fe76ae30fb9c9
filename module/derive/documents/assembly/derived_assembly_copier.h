// Keeps a derived assembly in line with its source. While it computes, it also holds what the
// occurrences share.
#pragma once

#include <memory>
#include <vector>

#include "module/derive/documents/assembly/working_set.h"
#include "platform/derive/copier.h"

class QoxDAInvalidNodeRefMigr;
class QoxDerivedAssembly;
class QoxDerivedCompKeyBuilder;
class QoxDerivedObjKeyBuilder;
class QoxMatchedFace;
class TvxRootDANode;

class QoxDerivedAssemblyCopier : public QoxDerivedCopier, public TvxWorkingSetHolder {
  ZMO_CLASS(QoxDerivedAssemblyCopier, QoxDerivedCopier);

 public:
  enum Create { kExistingOnly, kCreate };

  QoxDerivedAssemblyCopier(const ZmoRef<QoxFragment>& fragment,
                           const ZmoRef<QoxComponentDef>& definition,
                           const ZmoRef<QoxDerivedAssembly>& assembly,
                           const ZmoRef<QoxTransform>& transform,
                           const ZmoRef<QoxDerivedTransformConstraint>& constraint);

  ZmoRef<QoxDerivedAssembly> GetDerivedAssembly() const;
  // The key builder of the source assembly itself, a QoxBodyOccKeyBuilder.
  ZmoRef<QoxDerivedCompKeyBuilder> GetPrimaryKey() const;
  // The key builder that has the object as its source or as its target.
  ZmoRef<QoxDerivedObjKeyBuilder> FindSrcKeyOf(const ZmoRef<>& object) const;
  bool GetDerivedObj(const ZmoRef<>& source, ZmoRef<>& derived) const override;
  // Finds nothing while the link is broken or suppressed.
  bool GetSourceObj(const ZmoRef<>& derived, ZmoRef<>& source) const override;

  QoxDAWorkingSet& WorkingSet() override { return working_set_; }
  const QoxDAWorkingSet& WorkingSet() const { return working_set_; }

  // The faces that a shrinkwrap leaves alone. The copier owns them, with their ids.
  const std::vector<ZmoRef<QoxMatchedFace>>& GetPreservedFaces() const { return preserved_faces_; }
  void SetPreservedFaces(std::vector<ZmoRef<QoxMatchedFace>> faces);
  void ClearPreservedFaces() { SetPreservedFaces({}); }
  // Stores the faces that the tree preserves, one for each occurrence.
  void SetPreserveFaces(TvxRootDANode* root);
  // Makes the simplified bodies again, for features that compute without a synchronize.
  WyxResult RestorePendingBodies();

  // The bindings that wait for the next UpdateStructure.
  ZmoRef<QoxDAInvalidNodeRefMigr> GetDAInvalidNodeRefMigr(Create create);
  ZmoRef<QoxNode> FindSourceWithoutId(
      const ZmoRef<QoxDerivedKeyBuilder>& key_builder) const override;
  std::optional<bool> MatchSourceWithoutId(const ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                           const HlxDerivedSrcKey& key) const override;

  bool Synchronize(HlxRootDerivedNode& root, QoxNodeSet& nodes) override;
  // Applies the waiting bindings, and follows occurrences that have moved between assemblies.
  bool UpdateStructure(QoxNodeSet* nodes) override;
  bool OnProcessDiagnoses(const QoxDerivedObjDiagnosisVec& diagnoses) override;
  void GetDependencies(QoxDependencies& dependencies) const override;

 protected:
  std::unique_ptr<HlxRootDerivedNode> OnGetRootNode() const override;
  void BeforeDestroy() override;

 private:
  QoxDerivedAssemblyCopier() = default;
  void Fields(ZmoFields& f);

  void TakeOptions(const TvxRootDANode& root);
  void DropDerivedBodies();
  void RestructureByOccurrencePath();

  ZmoRef<QoxDAInvalidNodeRefMigr> invalid_node_refs_;
  std::vector<ZmoRef<QoxMatchedFace>> preserved_faces_;

  QoxDAWorkingSet working_set_;
};
