// Tag managers name what a feature makes. Hand one to a kernel operation, which calls it for every
// new entity as it commits; or, for a finished body, call its Tag.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/kernel/tagging.h"
#include "platform/naming/generated_names.h"
#include "platform/naming/name.h"
#include "platform/naming/versions.h"

class FqxNameTable;

// What a feature tells its tag manager besides its identifier.
struct FqxTagOptions {
  // The naming library's scheme, and the feature's own tagging scheme: those that the feature
  // stored, or the latest for a new feature.
  uint32_t naming_version = NamingVersion_LATEST();
  uint32_t tagging_version = 0;
  ObxTaggingScope scope = ObxTaggingScope::kAll;
  // The names that the container's references use, which the new names then share; or none.
  FqxNameTable* name_table = nullptr;
  // The node ids of features whose names the new entities carry on unchanged, as the feature's
  // inputs whose references must keep finding what came of them.
  std::set<uint32_t> kept_ids;
  // The names that the feature was handed for what it makes, or none. The caller keeps them alive
  // while the manager names.
  const FqxGeneratedNames* generated_names = nullptr;
};

// Names an entity by feature, role and the name of its source, and passes on the source's generated
// tag. That serves most operations.
class FqxTagManager : public ObxTagManager {
 public:
  explicit FqxTagManager(FqxFeatureIdentifier feature, FqxTagOptions options = {})
      : feature_(std::move(feature)), options_(std::move(options)) {}

  const FqxFeatureIdentifier& Feature() const { return feature_; }
  const FqxTagOptions& Options() const { return options_; }
  uint32_t NamingVersion() const { return options_.naming_version; }
  uint32_t TaggingVersion() const { return options_.tagging_version; }
  void TagEntity(const ObxOrigin& origin, ObxAttributes& made) const override;
  bool IsTagged(const ObxAttributes& entity) const override;
  // Names the faces of the body that have no name, by their order.
  void TagUnnamedFaces(const ObxBODY& body, ObxRole role = ObxRole::kOther) const;

 protected:
  // Lets a derived manager amend a name before it is set.
  virtual void Refine(FqxBrepName& /*name*/) const {}
  // The handed name that stands for the one the manager made, which no entity has had from this
  // manager yet; `made` itself when there is none.
  FqxName Handed(FqxName made) const;

 private:
  FqxFeatureIdentifier feature_;
  FqxTagOptions options_;
  // The handed names given out, each to one entity.
  mutable std::set<FqxName> handed_out_;
};

using FqxTagMgrBoundaryPatch = FqxTagManager;
using FqxTagMgrEmbossImprint = FqxTagManager;
using FqxTagMgrPartingLineTaper = FqxTagManager;
using FqxTagMgrRuledSurf = FqxTagManager;
using FqxTagMgrThicken = FqxTagManager;
using FqxTagMgrTweakReblend = FqxTagManager;

// Names the edges that a split imprints on the faces that it divides.
class FqxTagMgrSplit : public FqxTagManager {
 public:
  // The first schemes named every edge imprinted on a face after that face alone, and matching told
  // them apart by their neighbours; from this one on, each has its place among the face's cuts too.
  static constexpr uint32_t kNumberedCutsScheme = 3;
  static constexpr uint32_t kLatestScheme = kNumberedCutsScheme;

  explicit FqxTagMgrSplit(FqxFeatureIdentifier feature,
                          FqxTagOptions options = {.tagging_version = kLatestScheme})
      : FqxTagManager(std::move(feature), std::move(options)) {}

 private:
  void Refine(FqxBrepName& name) const override;
};

// For extrusions, coils and lofts. Caps are told apart by the loop of the profile.
class FqxTagMgrSweep : public FqxTagManager {
 public:
  enum class Side { kFirst, kSecond };

  explicit FqxTagMgrSweep(FqxFeatureIdentifier feature, uint32_t loop_id = 0,
                          Side side = Side::kFirst, FqxTagOptions options = {})
      : FqxTagManager(std::move(feature), std::move(options)), loop_id_(loop_id), side_(side) {}

 private:
  void Refine(FqxBrepName& name) const override;

  uint32_t loop_id_;
  Side side_;
};

class FqxTagMgrReplaceFace : public FqxTagManager {
 public:
  using FqxTagManager::FqxTagManager;
  // Names the faces of a sheet that stands for a work plane.
  void TagReplacingFace(const ObxENTITY& sheet, uint32_t plane_node_id) const;
};

// For a body that comes from nowhere: a box, an imported or a freeform body.
class FqxTagMgrPrimitiveBody : public FqxTagManager {
 public:
  explicit FqxTagMgrPrimitiveBody(FqxFeatureIdentifier feature, uint32_t first_tag = 1,
                                  FqxTagOptions options = {})
      : FqxTagManager(std::move(feature), std::move(options)), first_tag_(first_tag) {}

  // Gives each face that this feature has not named yet the next primitive face tag, and answers
  // the first tag that is still free.
  uint32_t Tag(const std::vector<ObxBODY>& bodies) const;
  uint32_t Tag(const ObxBODY& body) const { return Tag(std::vector{body}); }

 private:
  uint32_t first_tag_;
};

using FqxTagMgrBoundingBoxBody = FqxTagMgrPrimitiveBody;
using FqxTagMgrVelormFreeform = FqxTagMgrPrimitiveBody;

namespace FqxTagMgrTSpline {
// Gives the faces that share a name a tag each, and answers the first tag that is still free.
uint32_t ProcessDuplicateTags(const std::vector<ObxBODY>& bodies, uint32_t next_tag);
}  // namespace FqxTagMgrTSpline

namespace FqxTagMgrCombine {
// Names the faces for the combine feature. They still answer to their earlier names, so a reference
// to a face of a consumed tool finds it on the result.
void TagToolBodyFaces(const ObxBODY& tool, const FqxFeatureIdentifier& feature);
}  // namespace FqxTagMgrCombine

class FqxTagMgrBodySplit : public FqxTagManager {
 public:
  // The first scheme named a face along the cut by its side alone; from this one on, by the tool
  // face that made it too, so that the faces that a tool of many faces cuts have names apart.
  static constexpr uint32_t kToolFaceScheme = 1;
  static constexpr uint32_t kLatestScheme = kToolFaceScheme;

  using FqxTagManager::FqxTagManager;
  // Names the faces along the cut (those with the split tool mark) for the piece's side.
  void TagFaces(const ObxBODY& piece, bool side) const;
};

// Names the faces that a split of a freeform body cuts, on the pieces that own the entities it is
// handed, and collects their names.
class FqxTagMgrVelormSplit : public FqxTagManager {
 public:
  FqxTagMgrVelormSplit(
      FqxFeatureIdentifier feature, std::vector<FqxName>* names,
      FqxTagOptions options = {.tagging_version = FqxTagMgrBodySplit::kLatestScheme})
      : FqxTagManager(std::move(feature), std::move(options)), names_(names) {}

  // The pieces of the first list lie behind the tool, those of the second and the third in front.
  void ProcessEntities(const std::vector<ObxENTITY>& first, const std::vector<ObxENTITY>& second,
                       const std::vector<ObxENTITY>& third) const;

 private:
  std::vector<FqxName>* names_;
};
