#include "module/features/tspline/mini_distance.h"

#include <limits>

#include "module/features/tspline/tspline.h"
#include "platform/base/resources.h"
#include "platform/kernel/body.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/tspline.h"
#include "platform/model/bodies/body.h"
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

constexpr uint32_t kConstraintStem = 0x6004010F;
constexpr uint32_t kFolderName = 0x60040110;
// A later piece wins only when it is closer by more than this.
constexpr double kCloser = 1e-8;

struct Pair {
  ZuGePoint3d on_plane, on_entity;
};

// The point of the face nearest the plane: where the face crosses the plane, or else the farther
// of its two extreme points along the normal, taken from the side the face lies on.
std::optional<Pair> FacePair(const ObxFACE& face, const ZuGePlane& plane) {
  const ZuGeVector3d normal = plane.normal();
  const auto high = obx::GetFarmostPoint(face, normal);
  const auto low = obx::GetFarmostPoint(face, -normal);
  if (!high || !low) return {};
  ZuGePoint3d on_entity;
  const double above = plane.signedDistanceTo(*high), below = plane.signedDistanceTo(*low);
  if (above >= 0 && below <= 0) {
    // The face meets the plane: a point where they touch.
    const double reach = obx::get_entity_box(face).Diagonal().length() + 1;
    const ZuGePoint3d centre = obx::get_entity_box(face).Center().orthoProject(plane);
    ObxBODY sheet;
    if (!obx::make_bounding_face(centre - plane.xAxis() * reach - plane.yAxis() * reach,
                                 centre + plane.xAxis() * reach - plane.yAxis() * reach,
                                 centre - plane.xAxis() * reach + plane.yAxis() * reach, sheet,
                                 ObxPartition())
             .Succeeded())
      return {};
    const auto touch = obx::closest_pair(face, sheet);
    obx::delete_entity(sheet);
    if (!touch) return {};
    on_entity = touch->on_first;
  } else {
    on_entity = std::abs(above) - std::abs(below) > kCloser ? *low : *high;
  }
  return Pair{on_entity.orthoProject(plane), on_entity};
}

}  // namespace

QoxTSplineEntity::QoxTSplineEntity(const ZmoRef<QoxFragment>& fragment, const WyxGUID& set,
                                   EntityType type)
    : QoxState(fragment), set_(set) {
  SetFlag(type);
}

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

bool QoxTSplineMiniDistanceConstraint::GetPlane(ZuGePlane& plane) const {
  if (face_) {
    const std::vector<ObxFACE> faces = face_->GetFace();
    if (faces.empty() || !faces.front() || !obx::is_PlanarFace(faces.front())) return false;
    const auto found = obx::get_plane(faces.front());
    if (!found) return false;
    plane = ZuGePlane(found->pointOnPlane(), obx::plane_normal(faces.front()));
    return true;
  }
  if (!plane_) return false;
  plane = plane_->GetPlane();
  return true;
}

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
  MakeNumberedLabel(Wyx::LoadWyxMessage(kConstraintStem));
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
  SetHealthy();
  PropagateHealthToSelf();
  return IsHealthy() ? WyxResult() : WyxResult(Wyx::kInputMissing);
}

QoxTSplineMiniDistanceFolder::QoxTSplineMiniDistanceFolder(const ZmoRef<QoxFragment>& fragment,
                                                           const ZmoRef<QoxFeature>& feature)
    : QoxBrowserCollector(fragment), feature_(feature) {}

void QoxTSplineMiniDistanceFolder::Fields(ZmoFields& f) { f(feature_); }

void QoxTSplineMiniDistanceFolder::MakeDefaultBrowserLabel() {
  SetBrowserLabel(Wyx::LoadWyxMessage(kFolderName));
}

void QoxTSplineMiniDistanceFolder::GetDependents(QoxDependencies& dependents) const {
  dependents.Add(feature_);
}

bool TSxMiniDistanceUtil::ComputeLinearPosition(
    const ZmoRef<QoxTSplineMiniDistanceConstraint>& constraint, const ObxBODY& body,
    ZuGePoint3d& plane_point, ZuGePoint3d& entity_point) {
  if (!constraint) return false;
  ZuGePlane plane;
  ObxBODY holder = body;
  if (!constraint->GetPlane(plane) || !constraint->GetTSBody(holder)) return false;
  // The body's kernel form keeps its faces, not the sets of its control net: only the whole body
  // can be measured here.
  if (constraint->GetTSEntity()->GetEntityType() != QoxTSplineEntity::kBody) return false;
  const std::vector<ObxFACE> faces = obx::get_all_faces(holder);
  if (faces.empty()) return false;
  double best = std::numeric_limits<double>::max();
  for (const ObxFACE& face : faces) {
    const auto pair = FacePair(face, plane);
    if (!pair) return false;
    const double distance = pair->on_entity.distanceTo(pair->on_plane);
    if (best - distance > kCloser) {
      best = distance;
      plane_point = pair->on_plane;
      entity_point = pair->on_entity;
    }
  }
  return true;
}
