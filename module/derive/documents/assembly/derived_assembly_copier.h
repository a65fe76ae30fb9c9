// Keeps a derived assembly in line with its source. While it computes, it also holds what the
// occurrences share.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/derive/copier.h"
#include "platform/derive/derived_state.h"
#include "platform/kernel/entity.h"

class QoxBody;
class QoxDAInvalidNodeRefMigr;
class QoxDerivedAssembly;
class QoxDerivedCompKeyBuilder;
class QoxDerivedObjKeyBuilder;
class QoxMatchedFace;
class TvxRootDANode;

// What makes the cached bodies of two occurrences the same.
struct QoxDACachedBodyKey {
  // Only a bounding box differs from a join in what it caches.
  QoxDACachedBodyKey(DerivedState state, ZmoRef<QoxComponent> component,
                     std::vector<ObxBODY> bodies, std::vector<std::wstring> colors)
      : is_bounding_box(state == DerivedState::kBoundingBox),
        component(std::move(component)),
        bodies(std::move(bodies)),
        colors(std::move(colors)) {}

  bool operator<(const QoxDACachedBodyKey& other) const;

  bool is_bounding_box;
  ZmoRef<QoxComponent> component;
  std::vector<ObxBODY> bodies;
  std::vector<std::wstring> colors;  // empty when the bodies keep their own
};

class QoxDerivedAssemblyCopier : public QoxDerivedCopier {
  ZMO_CLASS(QoxDerivedAssemblyCopier, QoxDerivedCopier);

 public:
  // Kernel bodies that one occurrence feature leaves for the next. The features delete them.
  struct WorkingBodies {
    ObxBODY reduced_memory;
    ObxBODY intersection;
  };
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

  // The cache lasts until the collector computes. A key without bodies is never in it, and an
  // entry is never replaced.
  ZmoRef<QoxBody> FindCachedBody(const QoxDACachedBodyKey& key) const;
  void AddCachedBody(QoxDACachedBodyKey key, const ZmoRef<QoxBody>& body);
  bool IsCachedBody(const ZmoRef<QoxBody>& body) const { return bodies_in_cache_.contains(body); }
  void ClearCachedBodies();
  // Whether a feature other than `user`, and not about to be deleted, takes the body as an input.
  bool IsCachedBodyShared(const ZmoRef<QoxBody>& body, const ZmoRef<QoxNode>& user) const;
  WorkingBodies& Working() { return working_; }

  // The faces that a shrinkwrap leaves alone. The copier owns them, with their ids.
  const std::vector<ZmoRef<QoxMatchedFace>>& GetPreservedFaces() const { return preserved_faces_; }
  void SetPreservedFaces(std::vector<ZmoRef<QoxMatchedFace>> faces);
  void ClearPreservedFaces() { SetPreservedFaces({}); }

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

  ZmoRef<QoxDAInvalidNodeRefMigr> invalid_node_refs_;
  std::vector<ZmoRef<QoxMatchedFace>> preserved_faces_;

  std::map<QoxDACachedBodyKey, ZmoRef<QoxBody>> cached_bodies_;
  std::unordered_set<ZmoRefBase> bodies_in_cache_;
  WorkingBodies working_;
};
