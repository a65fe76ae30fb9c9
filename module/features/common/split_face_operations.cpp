/*
 * Splits faces of a body along a tool and sorts split pieces by the side of the tool they lie on.
 * SplitBlankFaces and SplitFaceSetByTool do the splitting; the second also gathers the new edges
 * and the faces beside them. The side is worked out in steps: Agreement compares a direction with
 * the tool's normal, GetFaceSideOfTool judges one face by it, GetPieceSideOfTool asks a piece's
 * faces in turn, and GroupSplitPiecesBySide unites each side.
 */
#include "module/features/common/split_face_operations.h"

#include <algorithm>
#include <set>

#include "module/features/common/split_tool_bodies.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/proximity.h"
#include "platform/kernel/split_faces.h"
#include "platform/kernel/topology.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/naming/split_name_util.h"
#include "platform/naming/tag_managers.h"

namespace SplitUtil {
namespace {

// Looser than the tolerance in Agreement, which is given a point already found on the tool; this
// one measures from the face being judged.
constexpr double kOnToolTolerance = 10 * obx::get_fit_tolerance();

// How well `direction` agrees with the tool's normal at a point of the tool. On an edge, the face
// that agrees or disagrees most decides.
double Agreement(const ObxBODY& tool, const ZuGePoint3d& point, const ZuGeVector3d& direction) {
  double agreement = 0;
  for (const ObxFACE& face : obx::get_all_faces(tool)) {
    const auto nearest = obx::find_nearest_point_on_entity(face, point);
    if (!nearest || nearest->distanceTo(point) > obx::get_fit_tolerance()) continue;
    const double cosine = direction.dotProduct(obx::face_normal(face, point));
    // Magnitudes are compared but the sign is kept: 0.3 and -0.9 give -0.9. With no face in
    // tolerance the result stays 0, which GetFaceSideOfTool takes as undecided.
    if (std::abs(cosine) > std::abs(agreement)) agreement = cosine;
  }
  return agreement;
}

}  // namespace

WyxResult SplitBlankFaces(const FqxFeatureIdentifier& feature, const FqxTagOptions& options,
                          ScopedBody tool, const ObxBODY& blank, const std::vector<ObxFACE>& faces,
                          QoxSplitToolKind kind) {
  const bool is_wire = kind == QoxSplitToolKind::kWire3d;
  if (!is_wire && obx::get_all_faces(*tool).empty())
    return WyxResult(TvxMessage::kSplitToolHasNoFaces, kSource);
  const size_t count = obx::get_all_faces(blank).size();
  const FqxTagMgrSplit tags(feature, options);
  WyxResult result;
  if (is_wire) {
    ObxSplitFace split(&tags);
    split.set_face_set(faces);
    split.set_split_tool(*tool);
    split.set_blank_body(blank);
    split.set_wire_3d(true);
    result = split.compute();
  } else {
    result = QoxKernelModeler::SplitFaces(*tool, blank, faces, &tags);
  }
  // The split can succeed without cutting anything: a blank with 6 faces before and 6 after is an
  // error here, while 7 passes.
  if (result.Succeeded() && is_wire && obx::get_all_faces(blank).size() <= count)
    return WyxResult(TvxMessage::kCurveDividesNoFace, kSource);
  return result;
}

WyxResult SplitFaceSetByTool(const ObxTagManager* tags, ScopedBody tool, const ObxBODY& blank,
                             const std::vector<ObxFACE>& faces, QoxSplitToolKind kind,
                             std::vector<ObxEDGE>& edges, std::vector<ObxFACE>& affected) {
  if (faces.empty()) return Wyx::kInputMissing;
  // Holds the faces already listed and the blank's unchosen ones, so that an insert below succeeds
  // only for a chosen face or a piece of one, and once each. It must be filled before the split
  // adds faces.
  std::set<ObxFACE> passed_over(affected.begin(), affected.end());
  for (const ObxFACE& face : obx::get_all_faces(blank))
    if (std::ranges::count(faces, face) == 0) passed_over.insert(face);

  ObxSplitFace split(tags);
  split.set_face_set(faces);
  split.set_split_tool(*tool);
  split.set_blank_body(blank);
  // A sketch's profile and a 3-D wire are curves drawn on the faces, which may lie a little off.
  split.set_wire_3d(kind == QoxSplitToolKind::kSketch || kind == QoxSplitToolKind::kWire3d);
  const WyxResult result = split.compute();
  const std::vector<ObxEDGE>& made = split.get_intersection_edges();
  edges.insert(edges.end(), made.begin(), made.end());
  for (const ObxEDGE& edge : edges)
    for (const ObxFACE& face : obx::get_ordered_faces_on_edge(edge))
      if (passed_over.insert(face).second) affected.push_back(face);
  return result;
}

bool IsToolDividingSpace(const ObxBODY& tool, QoxSplitToolKind kind) {
  using enum QoxSplitToolKind;
  // A surface qualifies only as a single face without edges, such as a whole sphere; one with a
  // rim can be passed around, so a face away from it has no clear side.
  if (kind == kSurface)
    return obx::get_all_faces(tool).size() == 1 && obx::get_all_edges(tool).empty();
  return kind == kSketch || kind == kWorkPlane;
}

std::optional<bool> GetFaceSideOfTool(const ObxFACE& face, const ObxBODY& tool,
                                      bool divides_space) {
  if (!face || !tool) return std::nullopt;
  // Not on its boundary, where a face that merely ends at the tool would seem to lie on it.
  const auto on_face = obx::get_point_in_face(face);
  const auto on_tool = on_face ? obx::find_nearest_point_on_entity(tool, *on_face) : std::nullopt;
  if (!on_tool) return std::nullopt;
  const bool touches = on_face->distanceTo(*on_tool) <= kOnToolTolerance;
  if (!touches && !divides_space) return std::nullopt;

  // Take a tool in the plane z = 0 with normal +z. From a face at z = -5 the tool lies along +z,
  // cosine 1, so the face is behind; from z = 5 the cosine is -1, so it is in front. A face on the
  // tool has no such direction and uses its own normal: the lower piece's cap points out along +z
  // and again gives behind.
  const ZuGeVector3d toward_tool =
      touches ? obx::face_normal(face, *on_face) : (*on_tool - *on_face).normal();
  const double agreement = Agreement(tool, *on_tool, toward_tool);
  // A direction nearly square to the tool's normal does not tell the sides apart.
  if (std::abs(agreement) <= obx::get_distance_tolerance()) return std::nullopt;
  return agreement > 0;
}

std::optional<bool> GetPieceSideOfTool(const ObxBODY& piece, const ObxBODY& tool,
                                       bool divides_space) {
  std::vector<ObxFACE> faces = FqxSplitNameUtil::FindFacesWithToolBodyAttrib(piece);
  // Faces that the tool did not leave can be judged from a distance, but only against a tool that
  // divides space.
  if (faces.empty() && divides_space) faces = obx::get_all_faces(piece);
  for (const ObxFACE& face : faces)
    if (const auto behind = GetFaceSideOfTool(face, tool, divides_space)) return behind;
  return std::nullopt;
}

bool GroupSplitPiecesBySide(const ObxBODY& tool, std::vector<ObxBODY>& pieces,
                            QoxSplitToolKind kind) {
  if (pieces.empty() || !tool) return false;
  std::vector<ObxBODY> back, front;
  for (const ObxBODY& piece : pieces) {
    const auto behind = GetPieceSideOfTool(piece, tool, IsToolDividingSpace(tool, kind));
    // One undecided piece gives up the whole grouping before any body is united.
    if (!behind) return false;
    (*behind ? back : front).push_back(piece);
  }
  std::vector<ObxBODY> sides;
  // The back side comes first. A side without pieces unites to null and is left out, so the list
  // ends with at most two bodies.
  for (const auto& side : {back, front}) {
    ObxBODY united;
    if (!UniteBodies(side, united).Succeeded()) return false;
    if (united) sides.push_back(united);
  }
  pieces = std::move(sides);
  return true;
}

WyxResult UniteBodies(std::vector<ObxBODY> bodies, ObxBODY& united) {
  // The last body is the target: {A, B, C} starts from C and merges A and B into it. An empty list
  // gives null and success, and a single body needs no kernel call.
  united = bodies.empty() ? ObxBODY() : bodies.back();
  if (bodies.size() < 2) return {};
  bodies.pop_back();
  return obx::combine_bodies(bodies, united);
}

}  // namespace SplitUtil
