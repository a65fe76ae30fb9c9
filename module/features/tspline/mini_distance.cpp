/*
 * Measures how near a T-spline body, or one entity of its net, comes to a plane, and keeps the
 * constraint that names the two. ComputeLinearPosition gets plane and body from the constraint,
 * then sends a whole body through BestFacePair and an entity set through SetPair. Both give a
 * point on the entity and its foot on the plane. The anchor plane for showing the measurement is
 * built from that entity point. Sheets and scratch bodies serve one measurement and are deleted
 * after it.
 */
#include "module/features/tspline/mini_distance.h"

#include <limits>

#include "module/features/tspline/tspline.h"
#include "module/resources/message_ids.h"
#include "platform/base/resources.h"
#include "platform/kernel/body.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/tspline.h"
#include "platform/model/bodies/body.h"
#include "platform/model/core/node_event.h"
#include "platform/model/core/node_set.h"
#include "platform/model/features/feature.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/references/matched_entity.h"
#include "platform/storage/define_class.h"
#include "platform/storage/fields.h"

ZMO_DEFINE(QoxTSplineEntity, "{C818D523-D32B-4C2F-A54B-A1A76B447C1C}");
ZMO_DEFINE(QoxTSplineMiniDistanceConstraint, "{25A39C48-1B3D-430D-B8C0-3658A075F902}");
ZMO_DEFINE(QoxTSplineMiniDistanceFolder, "{9C402CDC-7966-4BE1-8171-7756228A8E8B}");

namespace {

// A later piece wins only when it is closer by more than this.
constexpr double kCloser = 1e-8;

// The first point is the orthogonal projection of the second wherever a pair is made here, so the
// distance between them is the entity's distance from the plane.
struct Pair {
  ZuGePoint3d on_plane, on_entity;
};

// A sheet across the plane about `centre`, wide enough to reach past `box`.
bool CrossingSheet(const ZuGePlane& plane, const BBox& box, ObxBODY& sheet) {
  // A point of the box projects to at most half a diagonal from the centre, so this reach covers
  // it amply. A box of 3 by 4 by 0 has a diagonal of 5, so the reach is 6 and the sheet 12 wide,
  // where 2.5 each way would do. The added 1 keeps the sheet from shrinking to nothing for a box
  // that is a single point.
  const double reach = box.Diagonal().length() + 1;
  const ZuGePoint3d centre = box.Center().orthoProject(plane);
  return obx::make_bounding_face(centre - plane.xAxis() * reach - plane.yAxis() * reach,
                                 centre + plane.xAxis() * reach - plane.yAxis() * reach,
                                 centre - plane.xAxis() * reach + plane.yAxis() * reach, sheet,
                                 ObxPartition())
      .Succeeded();
}

// The point of the entity nearest the plane, on the plane where the entity crosses it.
std::optional<ZuGePoint3d> NearestToPlane(const ObxENTITY& entity, const ZuGePlane& plane) {
  ObxBODY sheet;
  if (!CrossingSheet(plane, obx::get_entity_box(entity), sheet)) return {};
  const auto touch = obx::closest_pair(entity, sheet);
  // Deleted before the result is tested, so that a failed measurement leaves no sheet behind
  // either.
  obx::delete_entity(sheet);
  if (!touch) return {};
  return touch->on_first;
}

// The point of the face nearest the plane: where the face crosses the plane, or else the farther
// of its two extreme points along the normal, taken from the side the face lies on.
std::optional<Pair> FacePair(const ObxFACE& face, const ZuGePlane& plane) {
  const ZuGeVector3d normal = plane.normal();
  const auto high = obx::GetFarmostPoint(face, normal);
  const auto low = obx::GetFarmostPoint(face, -normal);
  if (!high || !low) return {};
  ZuGePoint3d on_entity;
  const double above = plane.signedDistanceTo(*high), below = plane.signedDistanceTo(*low);
  // The extremes lie on opposite sides or touch the plane, so neither needs to be the nearest
  // point and a real measurement is required. Otherwise the whole face is on one side and an
  // extreme point is the answer, without a sheet.
  if (above >= 0 && below <= 0) {
    const auto touch = NearestToPlane(face, plane);
    if (!touch) return {};
    on_entity = *touch;
  } else {
    // Takes the extreme with the smaller distance. A face from 2 to 5 above the plane has 5 - 2 =
    // 3, so the low point wins; one from 2 to 5 below has 2 - 5 = -3, so the high point does. A
    // face parallel to the plane gives 0 and keeps the high point.
    on_entity = std::abs(above) - std::abs(below) > kCloser ? *low : *high;
  }
  return Pair{on_entity.orthoProject(plane), on_entity};
}

// The nearest pair of the faces, a later face winning only when it is nearer by more than
// kCloser. None when any face cannot be measured.
std::optional<Pair> BestFacePair(const std::vector<ObxFACE>& faces, const ZuGePlane& plane) {
  std::optional<Pair> best;
  double nearest = std::numeric_limits<double>::max();
  for (const ObxFACE& face : faces) {
    const auto pair = FacePair(face, plane);
    // The face that failed might be the nearest, so the best pair so far cannot be trusted and is
    // dropped.
    if (!pair) return {};
    const double distance = pair->on_entity.distanceTo(pair->on_plane);
    // The margin keeps rounding from deciding between faces that share their nearest point: after
    // 3, a distance of 2.999999995 changes nothing, while 2.9 wins.
    if (nearest - distance > kCloser) {
      nearest = distance;
      best = pair;
    }
  }
  return best;
}

// The first id of the set that the net knows as an entity of that kind.
std::optional<uint32_t> FirstOfKind(const ObxTSpline& net, const WyxGUID& set,
                                    QoxTSplineEntity::EntityType type) {
  const std::vector<uint32_t> vertices = net.VertexIds();
  // A set may hold ids of other kinds, which are passed over. Only the first match is measured;
  // the rest of the set has no say.
  for (const uint32_t id : net.Set(set)) {
    const bool is_kind = type == QoxTSplineEntity::kVertices
                             ? std::ranges::find(vertices, id) != vertices.end()
                         : type == QoxTSplineEntity::kEdges ? net.FindEdge(id) != nullptr
                                                            : net.FindFace(id) != nullptr;
    if (is_kind) return id;
  }
  return {};
}

// The pair for one entity set of the body's net.
std::optional<Pair> SetPair(const ObxBODY& body, const QoxTSplineEntity& entity,
                            const ZuGePlane& plane) {
  const auto net = obx::tspline_net_of(body);
  if (!net) return {};
  const auto id = FirstOfKind(*net, entity.GetGuid(), entity.GetEntityType());
  if (!id) return {};
  if (entity.GetEntityType() == QoxTSplineEntity::kVertices) {
    // The dereference relies on FirstOfKind having found this id among the net's own vertex ids.
    const ZuGePoint3d at = *net->VertexPosition(*id);
    return Pair{at.orthoProject(plane), at};
  }
  // The kernel measures bodies, not net entities, so the edge or face is first built as a
  // temporary one. A net face can yield several patches, hence the search for the best among them.
  ObxBODY scratch;
  const bool edge = entity.GetEntityType() == QoxTSplineEntity::kEdges;
  const WyxResult made = edge ? obx::make_tspline_edge_body(*net, *id, scratch, ObxPartition())
                              : obx::make_tspline_face_patches(*net, *id, scratch, ObxPartition());
  if (!made.Succeeded()) return {};
  std::optional<Pair> pair;
  if (edge) {
    if (const auto nearest = NearestToPlane(obx::get_all_edges(scratch).front(), plane))
      pair = Pair{nearest->orthoProject(plane), *nearest};
  } else {
    pair = BestFacePair(obx::get_all_faces(scratch), plane);
  }
  // Reached with or without a pair; the points are values and outlive the body.
  obx::delete_entity(scratch);
  return pair;
}

}  // namespace

QoxTSplineEntity::QoxTSplineEntity(const ZmoRef<QoxFragment>& fragment, const WyxGUID& set,
                                   EntityType type)
    : QoxState(fragment), set_(set) {
  SetFlag(type);
}

// Body is what remains when none of the three flags is set, so it needs no test of its own.
QoxTSplineEntity::EntityType QoxTSplineEntity::GetEntityType() const {
  for (const EntityType type : {kVertices, kEdges, kFaces})
    if (IsFlagOn(type)) return type;
  return kBody;
}

void QoxTSplineEntity::Fields(ZmoFields& f) { f(set_); }

QoxTSplineMiniDistanceConstraint::QoxTSplineMiniDistanceConstraint(
    const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxFeature>& feature)
    : QoxDirectedConstraint(fragment), feature_(feature) {}

void QoxTSplineMiniDistanceConstraint::Fields(ZmoFields& f) {
  f(feature_);
  f(plane_);
  f(face_);
  f(entity_);
  f(text_centre_);
}

// A face takes precedence over a work plane, and one that is gone or not planar makes this fail
// instead of falling back to the plane. On failure the output is left as it was.
bool QoxTSplineMiniDistanceConstraint::GetPlane(ZuGePlane& plane) const {
  if (face_) {
    const std::vector<ObxFACE> faces = face_->GetFace();
    if (faces.empty() || !faces.front() || !obx::is_PlanarFace(faces.front())) return false;
    const auto found = obx::get_plane(faces.front());
    if (!found) return false;
    // The direction is asked of the face itself, since a face may point against the surface under
    // it.
    plane = ZuGePlane(found->pointOnPlane(), obx::plane_normal(faces.front()));
    return true;
  }
  if (!plane_) return false;
  plane = plane_->GetPlane();
  return true;
}

// A body that is passed in is kept; an empty one is filled from the feature's input. The entity is
// required either way, and ComputeLinearPosition counts on that when it dereferences it.
bool QoxTSplineMiniDistanceConstraint::GetTSBody(ObxBODY& body) const {
  if (!entity_ || !feature_) return false;
  if (!body) {
    const auto input = feature_->GetState<QoxBody>(QoxTSplineFeature::kInput);
    if (!input) return false;
    body = input->GetModelerBody();
  }
  return static_cast<bool>(body);
}

void QoxTSplineMiniDistanceConstraint::MakeDefaultBrowserLabel() {
  MakeNumberedLabel(Wyx::LoadWyxMessage(TvxMessage::kMiniDistanceConstraintStem));
}

void QoxTSplineMiniDistanceConstraint::SetVisible() {
  // Without a change there is no event, so repeated calls do not disturb the listeners.
  if (IsSceneVisible()) return;
  MakeSceneVisible();
  QoxNodeEvent::Post(this, QoxNodeEvent::kVisibilityChanged, kZmoNotifyBefore);
}

void QoxTSplineMiniDistanceConstraint::SetInvisible() {
  if (!IsSceneVisible()) return;
  MakeSceneInvisible();
  QoxNodeEvent::Post(this, QoxNodeEvent::kVisibilityChanged, kZmoNotifyBefore);
}

void QoxTSplineMiniDistanceConstraint::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(plane_);
  dependencies.Add(face_);
  dependencies.Add(entity_);
}

void QoxTSplineMiniDistanceConstraint::GetDependents(QoxDependencies& dependents) const {
  dependents.Add(feature_);
}

WyxResult QoxTSplineMiniDistanceConstraint::Compute(QoxComputeContext*) {
  // Cleared first, so that an old sickness does not stick once the inputs have recovered; in the
  // other order the inputs' state would be wiped out. The distance is not measured here.
  SetHealthy();
  PropagateHealthToSelf();
  return IsHealthy() ? WyxResult() : WyxResult(Wyx::kInputMissing);
}

QoxTSplineMiniDistanceFolder::QoxTSplineMiniDistanceFolder(const ZmoRef<QoxFragment>& fragment,
                                                           const ZmoRef<QoxFeature>& feature)
    : QoxBrowserCollector(fragment), feature_(feature) {}

void QoxTSplineMiniDistanceFolder::Fields(ZmoFields& f) { f(feature_); }

void QoxTSplineMiniDistanceFolder::MakeDefaultBrowserLabel() {
  SetBrowserLabel(Wyx::LoadWyxMessage(TvxMessage::kMiniDistanceFolderName));
}

void QoxTSplineMiniDistanceFolder::GetDependents(QoxDependencies& dependents) const {
  dependents.Add(feature_);
}

bool TSxMiniDistanceUtil::ComputeLinearPosition(
    const ZmoRef<QoxTSplineMiniDistanceConstraint>& constraint, const ObxBODY& body,
    ZuGePoint3d& plane_point, ZuGePoint3d& entity_point) {
  if (!constraint) return false;
  ZuGePlane plane;
  // A copy of the handle, because GetTSBody may fill it while the caller's is const.
  ObxBODY holder = body;
  if (!constraint->GetPlane(plane) || !constraint->GetTSBody(holder)) return false;
  const QoxTSplineEntity& entity = *constraint->GetTSEntity();
  std::optional<Pair> pair;
  if (entity.GetEntityType() == QoxTSplineEntity::kBody) {
    const std::vector<ObxFACE> faces = obx::get_all_faces(holder);
    if (!faces.empty()) pair = BestFacePair(faces, plane);
  } else {
    pair = SetPair(holder, entity, plane);
  }
  if (!pair) return false;
  plane_point = pair->on_plane;
  entity_point = pair->on_entity;
  return true;
}

// The result stands upright on the measured plane and passes through the point, so it also holds
// the point's foot and the line between them.
bool TSxMiniDistanceUtil::GetAnchorPlane(const ZmoRef<QoxTSplineMiniDistanceConstraint>& constraint,
                                         const ZuGePoint3d& point, ZuGePlane& plane) {
  ZuGePlane measured;
  if (!constraint || !constraint->GetPlane(measured)) return false;
  ZuGePoint3d origin;
  ZuGeVector3d x_axis, y_axis;
  measured.getCoordSystem(origin, x_axis, y_axis);
  plane.set(origin, y_axis);
  // Shifts along the normal only. With z = 0 measured and the usual axes, the plane starts as y =
  // 0; for the point (3, 4, 5) the closest point is (3, 0, 5), the shift (0, 4, 0), and the result
  // y = 4.
  plane.translateBy(point - plane.closestPointTo(point));
  return true;
}

bool TSxMiniDistanceUtil::GetAnchorPlane(const ZmoRef<QoxTSplineMiniDistanceConstraint>& constraint,
                                         const ObxBODY& body, ZuGePlane& plane) {
  ZuGePoint3d on_plane, on_entity;
  // The order matters: the entity point is filled by the first call and used by the second.
  return ComputeLinearPosition(constraint, body, on_plane, on_entity) &&
         GetAnchorPlane(constraint, on_entity, plane);
}

ZuGeMatrix3d TSxMiniDistanceUtil::GetTransformFromPlaneToWorld(const ZuGePlane& plane) {
  ZuGePoint3d origin;
  ZuGeVector3d x_axis, y_axis;
  plane.getCoordSystem(origin, x_axis, y_axis);
  // The third axis is the cross product of the other two, which keeps the frame right-handed. A
  // point (2, 3, 0) in the plane's coordinates lands at origin + 2 x_axis + 3 y_axis.
  return ZuGeMatrix3d().setCoordSystem(origin, x_axis, y_axis, x_axis.crossProduct(y_axis));
}
