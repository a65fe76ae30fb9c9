/*
 * Tapers faces of one body, as described by the feature's states or, in a preview, by a packet.
 * Either source becomes a Request, which TaperEdgeComputer checks before it finds the target body
 * and picks a route. TaperInOneStep handles a taper that needs no cut; SplitAndTaper cuts the
 * faces with a tool body, sorts the pieces by side and tapers the two groups, or passes them to
 * DraftAddingMaterial. The routes share one Taper, which refers to the request, the run and the
 * states, so these must outlive it. A preview adds no dimensions and records no modified body.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

#include "module/features/common/feature_run.h"
#include "module/features/common/matched_handed_names.h"
#include "module/features/common/split_face_operations.h"
#include "module/features/common/split_tool_bodies.h"
#include "module/features/taper/angle_dimension.h"
#include "module/features/taper/preview_packet.h"
#include "module/features/taper/taper.h"
#include "module/features/taper/taper_checks.h"
#include "module/features/taper/taper_options.h"
#include "module/features/taper/taper_states.h"
#include "module/resources/message_ids.h"
#include "platform/base/message.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/taper.h"
#include "platform/kernel/topology.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/split_enums.h"
#include "platform/naming/split_name_util.h"
#include "platform/naming/tag_managers.h"

namespace {

using namespace QoxTaperEdge;
using Type = QoxTaperType;
using Direction = QoxTaperDirection;

using TvxMessage::kFixedFaceNotPlanar;
using TvxMessage::kFixedFacesNotCoplanar;
using TvxMessage::kNoFixedFace;
// Parting-line tapers made since then add material when asked to.
constexpr uint32_t kFirstBirthdayAddingMaterial = 2002;
// How much further than the faces lean the tool of such a taper reaches, in times of the lean.
constexpr double kMaterialAddToolReach = 3.0;

// What the compute works with, from the packet or from the states.
struct Request {
  Type type = Type::kFixedEdges;
  QoxTaperFixedObject fixed_object = QoxTaperFixedObject::kNone;
  Direction direction = Direction::kOneSide;
  QoxSplitToolKind split_tool = QoxSplitToolKind::kNone;
  ZuGeVector3d pull;
  // In radians, as BuildTool takes the tangent of the first. The second counts when the two sides
  // have angles of their own.
  double angle = 0, angle2 = 0;
  bool reblend = false, relative = false, material_add = false;
  QoxFaceLists faces;
  QoxEdgeLists edges;
  // Filled from the states just when the fixed object is planar faces.
  std::vector<ObxFACE> fixed_faces;
  ZuGePoint3d point;  // on the fixed plane
  ZmoRef<QoxPlane> plane_state;
  ZmoRef<QoxBody> split_body;
  ZmoRef<QoxWireSet> parting_line;
  // Names the fixed face when it serves as the split tool; left null by a packet.
  ZmoRef<QoxMatchedFace> fixed_face_state;
  QoxBodies bodies;
};

// The packet carries its choices as plain values that are cast unchecked, so they have to match
// the enumerators. The angle flag is inverted on the way: the packet says absolute, the request
// says relative.
Request RequestOf(const QoxTaperEdgePreviewPacket& packet) {
  Request request{.type = static_cast<Type>(packet.GetTaperType()),
                  .fixed_object = static_cast<QoxTaperFixedObject>(packet.GetFixedObjectType()),
                  .direction = static_cast<Direction>(packet.GetDirection()),
                  .split_tool = static_cast<QoxSplitToolKind>(packet.GetSplitTool()),
                  .pull = packet.GetDraftVector(),
                  .angle = packet.GetAngle(),
                  .angle2 = packet.GetAngle2(),
                  .reblend = packet.IsReblend(),
                  .relative = !packet.IsAbsoluteDraftAngle(),
                  .material_add = packet.IsMaterialAdd(),
                  .faces = packet.GetFaceVectors(),
                  .edges = packet.GetFixedEdges(),
                  .fixed_faces = packet.GetFixedFaceVec(),
                  .split_body = packet.GetSplitBody(),
                  .parting_line = packet.GetPartingLineWireSet(),
                  .bodies = packet.GetBlankBodies()};
  const auto plane = packet.GetFixedPlane();
  request.plane_state = plane;
  // The point is taken for a work plane alone. For planar faces CheckFixedFaces sets it later.
  if (request.fixed_object == QoxTaperFixedObject::kWorkPlane && plane && !plane->IsNull()) {
    request.point = plane->GetPlane().pointOnPlane();
  }
  return request;
}

// None while a state that must be there is missing or of another class.
std::optional<Request> RequestOf(const QoxStates& states) {
  // The states up to the absolute angle flag are required. Those read further down, such as the
  // faces, the fixed faces and the plane, may be missing and leave their field empty.
  const auto pull = states.At<QoxVector3>(kPull);
  const auto angle = states.At<QoxReal>(kAngle);
  const auto body = states.At<QoxMatchedBody>(kBody);
  const auto type = states.At<QoxTaperTypeEnum>(kType);
  const auto angle2 = states.At<QoxReal>(kSecondAngle);
  const auto fixed_object = states.At<QoxTaperFixedObjectTypeEnum>(kFixedObjectType);
  const auto reblend = states.At<QoxBool>(kReblend);
  const auto split_tool = states.At<QoxSplitToolEnum>(kSplitTool);
  const auto direction = states.At<QoxTaperDirectionEnum>(kDirection);
  const auto absolute = states.At<QoxBool>(kAbsoluteAngle);
  if (!pull || !angle || !body || !type || !angle2 || !fixed_object || !reblend || !split_tool ||
      !direction || !absolute)
    return std::nullopt;

  Request request{.type = type->Get(),
                  .fixed_object = fixed_object->Get(),
                  .direction = direction->Get(),
                  .split_tool = split_tool->Get(),
                  .pull = pull->GetVector(),
                  .angle = angle->GetValue(),
                  // A second angle that was never set reads as 0.
                  .angle2 = angle2->IsNull() ? 0.0 : angle2->GetValue(),
                  .reblend = reblend->GetValue(),
                  .relative = !absolute->GetValue(),
                  .split_body = states.At<QoxBody>(kSplitBody),
                  .parting_line = states.At<QoxWireSet>(kPartingLine),
                  .bodies = body->GetBodies()};
  if (const auto faces = states.At<QoxFaceSet>(kFaces); faces && !faces->IsNull())
    request.faces = faces->GetFaceLists();
  // The state can still hold faces from an earlier choice of fixed object, so they are taken only
  // while planar faces are the choice.
  const auto fixed_faces = states.At<QoxMatchedFace>(kFixedFaces);
  if (fixed_faces && !fixed_faces->IsNull() &&
      request.fixed_object == QoxTaperFixedObject::kPlanarFaces) {
    request.fixed_faces = fixed_faces->GetFace();
    request.fixed_face_state = fixed_faces;
  }
  // The work plane also serves as the split tool of a parting line.
  const auto plane = states.At<QoxPlane>(kFixedPlane);
  request.plane_state = plane;
  if (plane && !plane->IsNull() && request.fixed_object == QoxTaperFixedObject::kWorkPlane) {
    request.point = plane->GetPlane().pointOnPlane();
  }
  // A taper without this state does not add material.
  if (const auto material_add = states.At<QoxBool>(kMaterialAdd))
    request.material_add = material_add->GetValue();
  return request;
}

// Null faces are kept here; FacesByOwner drops them.
std::vector<ObxFACE> AllFaces(const QoxFaceLists& lists) {
  std::vector<ObxFACE> faces;
  for (const auto& list : lists) faces.insert(faces.end(), list.begin(), list.end());
  return faces;
}

// Null edges are dropped, so an empty result means that there is no usable edge, even if the lists
// have entries.
std::vector<ObxEDGE> AllEdges(const QoxEdgeLists& lists) {
  std::vector<ObxEDGE> edges;
  for (const auto& list : lists)
    for (const ObxEDGE& edge : list)
      if (edge) edges.push_back(edge);
  return edges;
}

// The faces by the body that owns them, in the order of the handles.
std::map<ObxBODY, std::vector<ObxFACE>> FacesByOwner(const std::vector<ObxFACE>& faces) {
  // An owner is entered together with its first face, so no list in the map is empty.
  std::map<ObxBODY, std::vector<ObxFACE>> owners;
  for (const ObxFACE& face : faces)
    if (face) owners[obx::get_body(face)].push_back(face);
  return owners;
}

// The body of the part, or of those given, whose geometry that is.
ZmoRef<QoxBody> BodyOf(const FeatureRun& run, const QoxBodies& given, const ObxBODY& geometry) {
  // The given bodies come before the solids of the part, so a body found in both is taken from the
  // given ones. Null when the geometry belongs to neither.
  QoxBodies candidates = given;
  if (run.Part())
    for (const auto& solid : run.Part()->GetSolidBodies()) candidates.push_back(solid);
  for (const auto& body : candidates)
    if (body && body->GetModelerBody() == geometry) return body;
  return {};
}

struct Target {
  ZmoRef<QoxBody> body;
  std::vector<ObxFACE> faces;  // to taper
};

// The faces must all be of one body; none also means that there is no body to work on.
std::optional<Target> TargetOf(const FeatureRun& run, const Request& request, bool has_packet) {
  // Null faces in the lists do no harm, as the grouping below skips them.
  const std::vector<ObxFACE> faces = AllFaces(request.faces);
  const auto owners = FacesByOwner(faces);
  Target target;
  // A preview, or a feature outside a part, works on the first body it was given. Otherwise the
  // faces and edges themselves tell which body is meant.
  const bool by_list = has_packet || !run.Part();
  if (request.type == Type::kFixedEdges && !by_list) {
    // The first fixed edge whose body also owns faces to taper decides. Edges of other bodies are
    // skipped rather than refused.
    for (const ObxEDGE& edge : AllEdges(request.edges)) {
      const auto owner = owners.find(obx::get_body(edge));
      if (owner == owners.end()) continue;
      target = {BodyOf(run, request.bodies, owner->first), owner->second};
      break;
    }
  } else if (!by_list) {
    // TaperEdgeComputer has already refused faces of more than one body, so the first owner is the
    // sole one.
    if (!owners.empty())
      target = {BodyOf(run, request.bodies, owners.begin()->first), owners.begin()->second};
  } else if (!request.bodies.empty() && request.bodies.front()) {
    target.body = request.bodies.front();
    // When the faces are not of this body the target has none, which the caller reports as nothing
    // to taper.
    const auto own = owners.find(target.body->GetModelerBody());
    if (own != owners.end()) target.faces = own->second;
  }
  if (!target.body) return std::nullopt;
  return target;
}

// The plane of the first fixed face, when every one lies in it.
WyxResult CheckFixedFaces(FeatureRun& run, Request& request, ObxFACE& fixed) {
  if (request.fixed_faces.empty()) return run.Fail(kNoFixedFace);
  std::optional<ZuGePlane> first;
  for (const ObxFACE& face : request.fixed_faces) {
    if (!face || !obx::is_PlanarFace(face)) return run.Fail(kFixedFaceNotPlanar);
    const auto plane = obx::get_plane(face);
    if (!plane) return run.Fail(kFixedFaceNotPlanar);
    // Comparing with the first plane is enough: faces that are coplanar to it are coplanar to each
    // other.
    if (!first)
      first = plane;
    else if (!first->isCoplanarTo(*plane))
      return run.Fail(kFixedFacesNotCoplanar);
  }
  fixed = request.fixed_faces.front();
  request.point = first->pointOnPlane();
  return {};
}

// The pieces ahead of the divide, with suffix 1, and those behind it, with suffix 2. The edges are
// filled for a parting line only. They do not pair with the faces by index, since an edge shared
// by two faces is entered once.
struct Sides {
  std::vector<ObxFACE> faces1, faces2;
  std::vector<ObxEDGE> edges1, edges2;
};

// Ahead of the plane through the point across the pull, or behind it.
Sides SidesOfPlane(const std::vector<ObxFACE>& faces, const ZuGePoint3d& point,
                   const ZuGeVector3d& pull) {
  Sides sides;
  const ZuGePlane plane(point, pull);
  for (const ObxFACE& face : faces) {
    // One inner point speaks for the whole face, so faces that cross the plane must have been cut
    // before. A point in the plane counts as ahead, and a face without an inner point is left out.
    const auto inside = obx::get_point_in_face(face);
    if (!inside) continue;
    (plane.signedDistanceTo(*inside) >= 0 ? sides.faces1 : sides.faces2).push_back(face);
  }
  return sides;
}

// Each face by the side of the parting line where it lies, with the edges of the line it meets.
Sides SidesOfLine(const std::vector<ObxEDGE>& line, const std::vector<ObxFACE>& faces,
                  const ZuGeVector3d& pull) {
  Sides sides;
  for (const ObxFACE& face : faces) {
    const auto inside = obx::get_point_in_face(face);
    if (!inside) continue;
    for (const ObxEDGE& edge : line) {
      // A face that has no edge on the line lands on neither side and is not tapered.
      if (std::ranges::count(obx::get_ordered_faces_on_edge(edge), face) == 0) continue;
      // Measured from the edge itself, so the line may step up and down. With a pull of (0, 0, 1),
      // an edge whose middle is at z = 5 and an inner point at z = 7, the product is 2 and the
      // face is ahead.
      const bool ahead = (*inside - obx::edge_mid_position(edge)).dotProduct(pull) >= 0;
      (ahead ? sides.faces1 : sides.faces2).push_back(face);
      std::vector<ObxEDGE>& edges = ahead ? sides.edges1 : sides.edges2;
      if (std::ranges::count(edges, edge) == 0) edges.push_back(edge);
      // The first edge found settles the side, which keeps a face that touches the line several
      // times from being entered twice.
      break;
    }
  }
  return sides;
}

// Tells whether an angle is large enough to be worth a dimension. The taper itself is still
// computed for a smaller one.
bool IsValidAngle(double angle) { return std::abs(angle) > obx::get_angle_tolerance(); }

// Everything one compute has found, for the routes.
struct Taper {
  FeatureRun& run;
  // A reference, not a copy: CheckFixedFaces changes the point of the request after the Taper is
  // made, and SplitAndTaper reads the new one from here.
  const Request& request;
  const QoxStates& states;
  const QoxTaperEdgePreviewPacket* packet;
  Target target;
  // Null unless a plane taper is fixed by planar faces.
  ObxFACE fixed_face;
  bool adds_material = false;  // the faces lean out of the body
  QoxKernelModeler::QoxTaperOptions naming;

  ObxBODY Geometry() const { return target.body->GetModelerBody(); }
  const FqxFeatureIdentifier& Identifier() const { return run.Identifier(); }
  template <typename State>
  ZmoRef<State> At(size_t index) const {
    return packet ? nullptr : states.At<State>(index);
  }
  // Does nothing in a preview. The index picks the angle state that the dimension edits, which
  // need not be the angle at which the side is tapered, since SplitAndTaper may swap the two.
  void Dimension(const ObxFACE& face, const QoxTaperAngleAnchor& anchor, size_t angle) const {
    if (!packet)
      AddTaperAngleDimInfo(face, anchor, request.pull, states.At<QoxReal>(angle),
                           states.At<QoxFeatureDimInfoState>(kDimensions));
  }
  // A failure of the kernel makes the feature comatose, with a diagnosis unless it previews.
  WyxResult Failed(const WyxResult& result) const {
    if (result.Succeeded()) return result;
    if (packet) return result;
    return run.Fail(result);
  }
};

WyxResult BuildTool(const Taper& taper, const std::vector<ObxFACE>& faces, ObxBODY& tool) {
  const Request& request = taper.request;
  // The box covers the faces to taper and not the whole body, which keeps the tool near them.
  BBox box;
  SplitUtil::GetSplitBlankBBox(box, std::vector<ObxENTITY>(faces.begin(), faces.end()));
  box.Grow(SplitUtil::kBoxMargin);
  // Faces that lean out of the body reach beyond it, and so must the tool.
  if (taper.adds_material && !box.IsEmpty()) {
    // For a box with a diagonal of 10 and an angle of 0.1, the reach is 10 * 0.1003 * 3, or about
    // 3.
    const double reach =
        box.min.distanceTo(box.max) * std::tan(std::abs(request.angle)) * kMaterialAddToolReach;
    box.Grow({reach, reach, reach});
  }
  // A preview has no names to keep, so its tool is built without them.
  const SplitUtil::ToolOptions options{.partition = taper.run.Partition(),
                                       .feature = taper.Identifier(),
                                       .no_naming = taper.packet != nullptr};
  using enum QoxSplitToolKind;
  switch (request.split_tool) {
    // Wires have no extent to fit, so the box is not used for them.
    case kSketch:
    case kWire3d:
      return SplitUtil::GetSplitToolBodyFromWireSet3D(request.parting_line, options, tool);
    case kWorkPlane:
      return SplitUtil::GetSplitToolBodyFromWorkPlane(request.plane_state, box, options, tool);
    case kSurface:
      // The chosen surface comes first. Without its geometry, the fixed face of a plane taper is
      // extended into the tool instead.
      if (request.split_body && request.split_body->GetModelerBody())
        return SplitUtil::GetSplitToolBodyFromSurface(request.split_body, options, tool);
      // A parting line has no fixed face to fall back on, and a plane taper may have none.
      if (!taper.fixed_face || !request.fixed_face_state) return Wyx::kInputMissing;
      return SplitUtil::GetSplitToolBodyFromPlanarFace(request.fixed_face_state, taper.fixed_face,
                                                       box, options, tool);
    default:
      return Wyx::kInputMissing;
  }
}

// A parting line that adds material leans the faces out of the body, each about a fixed edge that
// bounds it or else about its edge of the line; a one-sided taper leans only the faces ahead of the
// line. The draft is shown by no dimension.
WyxResult DraftAddingMaterial(const Taper& taper, Sides sides) {
  const Request& request = taper.request;
  // The draft holds a pointer to the tags, so they are declared first and destroyed after it.
  const FqxTagManager tags(taper.Identifier(), taper.naming.tags);
  ObxDraft draft(taper.Geometry(), request.pull, request.angle, &tags);
  draft.set_reblend(taper.naming.reblend);
  draft.set_relative(request.relative);
  draft.set_draft_faces(std::move(sides.faces1), std::move(sides.edges1));
  // The faces behind are handed over even for a one-sided taper; the side chosen below keeps them
  // from leaning.
  draft.set_draft_faces_behind(std::move(sides.faces2), std::move(sides.edges2), request.angle2);
  draft.set_fixed_edges(AllEdges(request.edges));
  switch (request.direction) {
    case Direction::kOneSide:
      draft.set_min_angle_side(ObxDraft::Sides::kAhead);
      break;
    case Direction::kBothSidesApart:
      draft.set_min_angle_side(ObxDraft::Sides::kBothApart);
      break;
    default:
      draft.set_min_angle_side(ObxDraft::Sides::kBothAlike);
  }
  return taper.Failed(draft.compute());
}

// Cuts the faces along the tool, then tapers each side by its own angle.
WyxResult SplitAndTaper(const Taper& taper) {
  const Request& request = taper.request;
  const bool is_plane = request.type == Type::kFixedPlane;
  // A copy, since the list serves after the split to find the faces that the tool did not report.
  const std::vector<ObxFACE> faces = taper.target.faces;
  ScopedBody tool;
  // A missing input is returned as it is, while other failures to build the tool go through Failed
  // and mark the feature.
  if (const WyxResult built = BuildTool(taper, faces, *tool); !built.Succeeded()) {
    if (built.Code() == Wyx::kInputMissing.code) return built;
    return taper.Failed(built);
  }

  std::vector<ObxEDGE> line;
  std::vector<ObxFACE> affected;
  WyxResult split;
  {
    // The scope encloses the split, so that its messages can be dropped below before any other
    // step adds its own.
    WyxResultMessageParent messages;
    // Passed for a real compute only; a preview gives the split no tags.
    const FqxTagMgrSplit tags(taper.Identifier());
    split =
        SplitUtil::SplitFaceSetByTool(taper.packet ? nullptr : &tags, std::move(tool),
                                      taper.Geometry(), faces, request.split_tool, line, affected);
    if (!split.Succeeded()) {
      // A plane that cuts none of the faces is no failure: each face then lies on one side of it
      // and can be tapered whole. The message about it would only mislead the user.
      if (is_plane && split.Code() == TvxMessage::kToolDividesNoFace) messages.AbortMessages();
      if (is_plane && affected.empty()) affected = faces;
    } else {
      if (!taper.packet) {
        FqxSplitNameUtil::StripToolBodyAttrib(taper.Geometry());
        FqxSplitNameUtil::StripSplitTopAttrib(taper.Geometry());
      }
      // Faces that the tool left whole are to be tapered too, so they join those that it affected.
      for (const ObxFACE& face : faces)
        if (std::ranges::count(affected, face) == 0) affected.push_back(face);
    }
  }
  // The split may have replaced or dropped faces. Handles that are null or no longer belong to the
  // target's geometry would fail in the steps below.
  std::erase_if(affected, [&](const ObxFACE& face) {
    return !face || obx::get_body(face) != taper.Geometry();
  });

  ZuGePoint3d point = request.point;
  Sides sides = is_plane ? SidesOfPlane(affected, point, request.pull)
                         : SidesOfLine(line, affected, request.pull);
  // A parting line that divides none of the faces leaves nothing to taper, for the reason that the
  // split gives.
  if (sides.faces1.empty() && sides.faces2.empty()) {
    if (!split.Succeeded()) return taper.Failed(split);
    const bool is_wire = request.split_tool == QoxSplitToolKind::kSketch ||
                         request.split_tool == QoxSplitToolKind::kWire3d;
    return taper.Failed(is_wire && line.empty()
                            ? WyxResult(TvxMessage::kCurveDividesNoFace, SplitUtil::kSource)
                            : taper.run.Error(TvxMessage::kNothingToTaper));
  }
  if (!is_plane) {
    if (!sides.edges1.empty())
      point = obx::edge_mid_position(sides.edges1.front());
    else if (!sides.edges2.empty())
      point = obx::edge_mid_position(sides.edges2.front());
  }

  // The draft takes both angles from the request as they are, so it branches off before they are
  // swapped or negated.
  if (taper.adds_material) return DraftAddingMaterial(taper, std::move(sides));

  double a = request.angle, a2 = request.angle2;
  size_t r1 = kAngle, r2 = kSecondAngle;
  bool swapped = false;
  // With all the faces behind the divide, the signs turn over, because the second side is tapered
  // against the reversed pull. For sides apart the angles trade places as well: 0.1 and 0.2 become
  // -0.2 and -0.1, so the faces behind take the first angle, and their dimension edits kAngle.
  if (!affected.empty() && sides.faces1.empty() && !sides.faces2.empty()) {
    if (request.direction == Direction::kBothSidesApart) {
      std::tie(a, a2) = std::pair(-request.angle2, -request.angle);
      std::tie(r1, r2) = std::pair(kSecondAngle, kAngle);
    } else {
      a = -a;
      a2 = -a2;
    }
    swapped = true;
  }
  // Must follow the swap, so that the second angle also takes over a sign that was turned there.
  // Both dimensions then edit the first angle.
  if (request.direction == Direction::kBothSidesAlike) {
    a2 = a;
    r1 = r2 = kAngle;
  }
  // The dimension stands on the edge of the face nearest to the middle of the first dividing edge.
  // A plane taper has no such edges and uses its fixed point.
  if (!sides.faces1.empty() && IsValidAngle(a)) {
    const ObxEDGE edge = sides.edges1.empty() ? ObxEDGE() : sides.edges1.front();
    taper.Dimension(
        sides.faces1.front(),
        {.edge = edge, .near = edge ? obx::edge_mid_position(edge) : point, .closest_edge = true},
        r1);
  }
  if (!sides.faces2.empty() && IsValidAngle(a2)) {
    const ObxEDGE edge = sides.edges2.empty() ? ObxEDGE() : sides.edges2.front();
    // The faces behind run away from the pull, so their dimension is flipped to the matching side.
    // After a swap the lean is the other way round, and the flip is left out.
    taper.Dimension(sides.faces2.front(),
                    {.edge = edge,
                     .near = edge ? obx::edge_mid_position(edge) : point,
                     .closest_edge = true,
                     .flip = !swapped},
                    r2);
  }

  const ObxTaperSide first{sides.faces1, request.pull, a, request.relative};
  // The reversed pull makes equal angles lean the two sides as mirror images about the divide.
  const ObxTaperSide second{sides.faces2, -request.pull, a2, request.relative};
  const WyxResult result =
      is_plane ? QoxKernelModeler::TaperPlaneFaces(taper.Identifier(), taper.Geometry(), first,
                                                   second, point, true, taper.naming)
               : QoxKernelModeler::TaperSplitDraftFaces(taper.Identifier(), taper.Geometry(), first,
                                                        sides.edges1, second, sides.edges2,
                                                        taper.naming);
  // The taper's own result stands for any failure of the split.
  return taper.Failed(result);
}

// Relies on at least one face, which TaperEdgeComputer has checked. The dimension is added before
// the kernel changes the faces, while the handles still show the geometry that it starts from.
WyxResult TaperInOneStep(const Taper& taper) {
  const Request& request = taper.request;
  const std::vector<ObxFACE>& faces = taper.target.faces;
  const ObxTaperSide side{faces, request.pull, request.angle, request.relative};
  switch (request.type) {
    case Type::kFixedEdges: {
      const std::vector<ObxEDGE> edges = AllEdges(request.edges);
      // The dimension stands on the first edge of the first list; if that edge is null, none is
      // drawn.
      if (!request.edges.empty() && !request.edges.front().empty())
        taper.Dimension(faces.front(), {.edge = request.edges.front().front(), .use_edge = true},
                        kAngle);
      return taper.Failed(QoxKernelModeler::TaperEdgeFaces(taper.Identifier(), taper.Geometry(),
                                                           side, edges, taper.naming));
    }
    case Type::kFixedPlane:
      // A one-sided plane taper needs no cut: the second side stays empty, and the dimension goes
      // to the edge nearest to the fixed point.
      taper.Dimension(faces.front(), {.near = request.point, .closest_edge = true}, kAngle);
      return taper.Failed(QoxKernelModeler::TaperPlaneFaces(
          taper.Identifier(), taper.Geometry(), side, {}, request.point, false, taper.naming));
    case Type::kShadow:
      // With no edge or point to stand at, the default anchor takes a place on the boundary of the
      // face.
      taper.Dimension(faces.front(), {}, kAngle);
      return taper.Failed(QoxKernelModeler::TaperShadowFaces(taper.Identifier(), taper.Geometry(),
                                                             side, taper.naming));
    default:
      return {};
  }
}

}  // namespace

WyxResult TaperEdgeComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Taper");
  // A packet is present in a preview and then replaces the states as the source of the whole
  // request.
  const auto* packet = run.PreviewPacket<QoxTaperEdgePreviewPacket>();
  std::optional<Request> request = packet ? RequestOf(*packet) : RequestOf(states);
  if (!run.Feature() || !request) return run.FailOnInputs();
  const uint32_t birthday = run.Feature()->GetBirthday();

  if (!packet) {
    if (!run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);
    // Fixed edges are read for these two types alone. Left over from another choice of type, they
    // must not steer the taper. A packet has already brought its own.
    const auto edges = states.At<QoxEdgeSet>(kFixedEdges);
    if (edges && !edges->IsNull() &&
        (request->type == Type::kFixedEdges || request->type == Type::kPartingLine))
      request->edges = edges->GetEdgeLists();
  }

  // An empty face list passes this test and is dealt with once the target is known.
  if (FacesByOwner(AllFaces(request->faces)).size() > 1)
    return run.FailPlainly(TvxMessage::kNotOneBody);
  if (request->type == Type::kFixedEdges && AllEdges(request->edges).empty())
    return run.FailPlainly(TvxMessage::kNothingToTaper);
  const std::optional<Target> target = TargetOf(run, *request, packet != nullptr);
  if (!target) return run.FailPlainly(TvxMessage::kNoParticipatingBody);
  // The second angle is checked just when the sides differ; for like sides the first replaces it.
  if (!QoxTaper::IsAngleAllowed(request->angle) ||
      (request->direction == Direction::kBothSidesApart &&
       !QoxTaper::IsAngleAllowed(request->angle2)))
    return run.FailPlainly(TvxMessage::kTaperTooLarge);
  // When this returns true the compute ends as a success, before any dimension is cleared or face
  // tapered.
  if (run.Accumulate(ObxBODY(), QoxOperation::kJoin)) return {};
  // Only a target taken from the list of bodies can arrive without faces, as the other ways find
  // the body through its faces.
  if (target->faces.empty()) return run.Fail(TvxMessage::kNothingToTaper);

  Taper taper{run, *request, states, packet, *target, {}};
  // Made from the geometry and the faces as they are before the taper, so it has to precede the
  // routes.
  const MatchedHandedNames matched(run, target->body->GetModelerBody(), AllFaces(request->faces));
  taper.naming = QoxTaper::OptionsOf(run, target->body, request->reblend);
  // A preview names nothing, and so keeps no older release's ways.
  if (packet) taper.naming.legacy = false;
  if (request->type == Type::kFixedPlane &&
      request->fixed_object == QoxTaperFixedObject::kPlanarFaces)
    if (const WyxResult checked = CheckFixedFaces(run, *request, taper.fixed_face);
        !checked.Succeeded())
      return checked;
  // Cleared before the routes run, since they add to the state; otherwise the dimensions of the
  // previous compute would remain beside the new ones.
  if (!packet)
    if (const auto dimensions = states.At<QoxFeatureDimInfoState>(kDimensions))
      dimensions->ClearFeatureDimInfo();

  WyxResult result;
  if (request->type == Type::kFixedPlane && request->direction != Direction::kOneSide) {
    result = SplitAndTaper(taper);
  } else if (request->type == Type::kPartingLine) {
    // A parting line tapers one side only by adding material to it, and not before that came.
    taper.adds_material = request->material_add && birthday >= kFirstBirthdayAddingMaterial;
    // Ends as a success that changes nothing: no body is set or noted as modified.
    if (!taper.adds_material && request->direction == Direction::kOneSide) return {};
    result = SplitAndTaper(taper);
  } else {
    result = TaperInOneStep(taper);
  }
  if (result.Code() == Wyx::kInputMissing.code) return result;

  if (!packet) {
    const auto matched = states.At<QoxMatchedBody>(kBody);
    // The result is recorded on success alone, so a failed taper does not mark the body as
    // modified.
    if (result.Succeeded()) {
      if (matched) matched->SetBody(target->body);
      run.NoteModified(target->body);
    }
  }
  return result;
}
