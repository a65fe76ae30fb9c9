/*
 * Replaces faces of one body with other faces or with work planes. The computer groups the faces
 * to replace by body, insists on exactly one body that the part knows, and turns away a solid that
 * has been opened. Replace then gathers the replacing faces, with a temporary disk standing for
 * each work plane, and checks that none is missing before the kernel changes the body. The disks
 * have to live until that kernel call returns.
 */
#include <map>

#include "module/features/common/feature_run.h"
#include "module/features/replace_face/replace_face.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/body.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/tag_managers.h"
#include "platform/services/body_manager_util.h"

namespace {

using namespace QoxReplaceFace;

// A work plane stands in as a disk this large, which the kernel cuts down to the solid.
constexpr double kPlaneDiskRadius = 1e6;

// Typed views of the input states. Any of them may be null, so users test them before use.
struct ReplaceStates {
  explicit ReplaceStates(const QoxStates& states)
      : replacing(states.At<QoxFaceSet>(kReplacing)),
        replaced(states.At<QoxFaceSet>(kReplaced)),
        body(states.At<QoxMatchedBody>(kBody)),
        planes(states.At<QoxPlaneSet>(kPlanes)),
        smooth_neighbours(states.At<QoxBool>(kFlag)) {}

  bool WithSmoothNeighbours() const { return smooth_neighbours && smooth_neighbours->GetValue(); }

  ZmoRef<QoxFaceSet> replacing, replaced;
  ZmoRef<QoxMatchedBody> body;
  ZmoRef<QoxPlaneSet> planes;
  ZmoRef<QoxBool> smooth_neighbours;
};

// The replacing faces, and how many there should be.
struct Replacements {
  // Some of these faces belong to the bodies in disks, so the disks must not be released while the
  // faces are in use.
  std::vector<ObxFACE> faces;
  size_t expected = 0;
  std::vector<ScopedBody> disks;
};

void AddFaces(const QoxFaceSet& set, Replacements& replacements) {
  // Counts the references, while the loop collects the kernel faces found for them. Three
  // references that yield two faces leave the totals unequal, and Replace stops there.
  replacements.expected += set.GetFaces().size();
  for (const auto& list : set.GetFaceLists())
    for (const ObxFACE& face : list) replacements.faces.push_back(face);
}

// A work plane that cannot be placed makes no disk, though it is expected.
WyxResult AddPlanes(const FeatureRun& run, const QoxPlaneSet& planes, const ObxBODY& blank,
                    Replacements& replacements) {
  const FqxTagMgrReplaceFace tags(run.Identifier());
  const BBox box = obx::get_entity_box(blank);
  // A minimum above the maximum marks an empty box, which has no centre, so the default point
  // serves instead.
  const ZuGePoint3d center = box.min.x > box.max.x ? ZuGePoint3d() : box.Center();
  for (const auto& plane : planes.GetPlanes()) {
    ++replacements.expected;
    if (plane->IsNull()) continue;
    const ZuGePlane& geometry = plane->GetPlane();
    ScopedBody disk;
    // The disk is centred on the plane's point nearest to the middle of the solid, so it covers
    // the solid however far off the plane's own origin lies. For the plane z = 5 and a box centre
    // of (10, 20, 0), that is (10, 20, 5). It is made in the blank's partition.
    if (const WyxResult made =
            obx::make_planar_disk(geometry.closestPointTo(center), geometry.normal(),
                                  kPlaneDiskRadius, *disk, obx::PartitionOf(blank));
        !made.Succeeded())
      return made;
    // The disk's face is tagged with the plane's node id before the replacement uses it, which
    // ties the new face to its plane.
    tags.TagReplacingFace(*disk, plane->GetNodeId());
    for (const ObxFACE& face : obx::get_all_faces(*disk)) replacements.faces.push_back(face);
    replacements.disks.push_back(std::move(disk));
  }
  return {};
}

WyxResult Replace(FeatureRun& run, const ReplaceStates& replace, const ZmoRef<QoxBody>& body,
                  const std::vector<ObxFACE>& replaced) {
  const ObxBODY blank = body->GetModelerBody();
  Replacements replacements;
  if (replace.replacing) AddFaces(*replace.replacing, replacements);
  WyxResult result =
      replace.planes ? AddPlanes(run, *replace.planes, blank, replacements) : WyxResult();
  // Catches an unplaced plane as well as a lost face: two planes with one null give 2 expected
  // against 1 found. The body has not been touched at this point.
  if (result.Succeeded() && replacements.expected != replacements.faces.size())
    result = run.Error(TvxMessage::kReplacingFaceMissing);
  if (result.Succeeded())
    result = QoxKernelModeler::ReplaceFaces(run.Identifier(), replacements.faces, replaced, blank,
                                            replace.WithSmoothNeighbours());
  // The kernel is done with the disks, and they go on success and failure alike.
  replacements.disks.clear();
  // The diagnostic's own return value is dropped, so the caller receives the result that caused
  // the failure.
  if (!result.Succeeded()) (void)run.Fail<QoxDiagReplaceFaceFailure>(result);
  run.NoteModified(body);
  if (result.Succeeded() && replace.body) replace.body->SetBody(body);
  return result;
}

// A solid that a later feature opened into a surface has no material left to gain or lose.
bool IsOpenedSolid(const FeatureRun& run, const QoxBody& body) {
  const SvxBodyManagerUtil* bodies = SvxBodyManagerUtil::Get();
  // Both tests are needed: a body that was a surface from the start is not refused. Without a body
  // manager or a part the answer is false.
  return bodies && run.Part() &&
         bodies->GetStaticBodyType(run.Part(), body.GetNodeId()) == Gyx::BodyType::kSurface &&
         bodies->WasOriginallySolid(run.Part(), body.GetNodeId());
}

}  // namespace

WyxResult QoxReplaceFaceComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/ReplaceFace");
  if (!run.Feature()) return Wyx::kInputMissing;
  const ReplaceStates replace(states);

  // The faces to replace, by their bodies.
  std::map<ObxBODY, std::vector<ObxFACE>> by_body;
  // Faces of bodies A, A and B make two entries, which is refused below as more than one body.
  if (replace.replaced)
    for (const auto& list : replace.replaced->GetFaceLists())
      for (const ObxFACE& face : list) by_body[obx::get_body(face)].push_back(face);
  if (by_body.empty()) return run.FailPlainly(TvxMessage::kReplacingFaceMissing);
  if (by_body.size() > 1) return run.FailPlainly(TvxMessage::kNotOneBody);

  const auto& [blank, replaced] = *by_body.begin();
  // A missing part and a body unknown to the part both end as null and give the same message.
  const auto body = run.Part() ? run.Part()->GetBody(blank) : nullptr;
  if (!body) return run.FailPlainly(TvxMessage::kNoParticipatingBody);
  if (IsOpenedSolid(run, *body)) return run.FailPlainly(TvxMessage::kOpenedSolid);
  return Replace(run, replace, body, replaced);
}
