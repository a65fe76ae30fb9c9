/*
 * Keeps planes, lines and points of the model on what they were taken from: faces, edges, other
 * work geometry or sketch entities. A maker at the end of the file creates the geometry with its
 * constraint and computes it once. Compute finds the source and passes it to the Place or Copy of
 * the constraint's class, which reads the shape and writes it through a small helper. These
 * overrides finish their checks before they write, so a failed source leaves the last good shape
 * in place, and Compute marks the geometry comatose until the source fits again.
 */
#include "platform/model/interfaces/interface_geometry.h"

#include "platform/kernel/body.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/model/core/fragment.h"
#include "platform/model/geometry/direction3.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/interfaces/geometry_making.h"
#include "platform/model/references/brep_id.h"
#include "platform/model/references/vector_ids.h"
#include "platform/model/sketches/arc2.h"
#include "platform/model/sketches/line2.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/point2.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxBrepIdConstraint, "{3C8B2F61-9E4D-4A17-B05C-8D2E6F1A7C59}");
ZMO_DEFINE(QoxFacePlaneId, "{7E1D9A34-5B2C-4F08-A6E3-1C9B8D0F2E6A}");
ZMO_DEFINE(QoxFaceLineId, "{A25F7C08-3E6B-4D91-8F4A-6B0C2D9E7F1B}");
ZMO_DEFINE(QoxFacePointId, "{4D9E1B76-0A3F-4C25-9B8E-2F6A7C1D0E3C}");
ZMO_DEFINE(QoxEdgeLineId, "{B8C3A0E5-6F1D-4E72-A94B-3D7E0F2C8A4D}");
ZMO_DEFINE(QoxEdgeCircleAxisId, "{2F6B8D13-C7E0-4A59-B1D6-9E4F3A0B7C5E}");
ZMO_DEFINE(QoxNodeRefOwnerInterface, "{E0A4C7F9-1B5D-4E36-8C2F-5A9D6B3E0F7A}");
ZMO_DEFINE(QoxPlaneCopyPlane, "{5C1E8F2A-D4B7-4093-A6C1-7F0E9B2D4A8B}");
ZMO_DEFINE(QoxLineCopyLine, "{91D7B4E6-2A8C-4F15-B3E0-6C4A1D8F9B2C}");
ZMO_DEFINE(QoxPointCopyPoint, "{6A3F0D8B-E5C1-4B72-9D4E-0B8C5F1A3E6D}");
ZMO_DEFINE(QoxSketchPoint, "{C4E9A2B7-7F0D-4168-A5B3-8E1C6D9F0A2E}", .revision = 1,
           .reads_older = {0});
ZMO_DEFINE(QoxSketchCircleAxis, "{8D2B6E40-3A9C-4F17-B5E8-1C7A0F4D9B63}");
ZMO_DEFINE(QoxEdgePointId, "{1F7C3A92-5D0E-4B68-8A41-C9E26B7D3F05}");

namespace {

// A turned face keeps its middle on its axis; a flat one in the middle of its box.
std::optional<ZuGePoint3d> MiddleOf(const ObxFACE& face) {
  if (const auto cone = obx::get_def_cone(face)) return cone->root;
  if (const auto sphere = obx::get_def_sphere(face)) return sphere->center;
  if (const auto torus = obx::get_def_torus(face)) return torus->center;
  // A face with no extent has no middle, and the constraints that ask for one then fail to place
  // their geometry.
  const BBox box = obx::get_entity_box(face);
  if (box.IsEmpty()) return std::nullopt;
  // The centre of a box can lie off a tilted face, so it is dropped onto the plane. For the
  // triangle (1,0,0), (0,1,0), (0,0,1), a box along the axes has its centre at (0.5,0.5,0.5), and
  // the closest point of the plane is (1/3,1/3,1/3). A curved face that reaches this line takes
  // the box centre as it is, which need not lie on the face.
  const auto plane = obx::get_plane(face);
  return plane ? plane->closestPointTo(box.Center()) : box.Center();
}

// Callers may pass a direction of any length other than zero; the line stores it as a unit vector.
// A zero direction has to be refused first, as it cannot be normalised.
bool PlaceLine(QoxGeometry3& geometry, const ZuGePoint3d& root, const ZuGeVector3d& direction) {
  auto* line = dynamic_cast<QoxLine3*>(&geometry);
  if (!line || direction.length() == 0) return false;
  line->SetRootPosition(root);
  line->SetDirection(direction.normal());
  return true;
}

bool PlacePoint(QoxGeometry3& geometry, const ZuGePoint3d& point) {
  auto* placed = dynamic_cast<QoxPoint3*>(&geometry);
  if (!placed) return false;
  placed->SetPoint(point);
  return true;
}

}  // namespace

// The geometry must not be null: the constraint is created in the fragment that it is read from.
QoxBrepIdConstraint::QoxBrepIdConstraint(const ZmoRef<QoxBrepId>& brep_id,
                                         const ZmoRef<QoxGeometry3>& geometry)
    : QoxDirectedConstraint(geometry->GetFragment()), brep_id_(brep_id), geometry_(geometry) {}

// Reports success even when nothing can be placed; the failure shows in the health of the
// geometry. A caller that wants to know, as KeepIfPlaced does, has to look at both.
WyxResult QoxBrepIdConstraint::Compute(QoxComputeContext*) {
  if (!geometry_) return {};
  const std::vector<ObxENTITY> matches =
      brep_id_ ? brep_id_.Peek()->Match() : std::vector<ObxENTITY>();
  // If several entities match, the first one is used. The test for an empty list must stay in
  // front, since front() needs an element.
  if (matches.empty() || !Place(matches.front(), *geometry_)) {
    geometry_->SetComatose();
    return {};
  }
  geometry_->SetHealthy();
  return {};
}

void QoxBrepIdConstraint::GetDependencies(QoxDependencies& dependencies) const {
  if (brep_id_) dependencies.Add(brep_id_);
}

// Together with GetDependencies this puts the constraint between the brep id and the geometry:
// source, constraint, geometry.
void QoxBrepIdConstraint::GetDependents(QoxDependencies& dependents) const {
  if (geometry_) dependents.Add(geometry_);
}

void QoxBrepIdConstraint::Fields(ZmoFields& f) {
  f(brep_id_);
  f(geometry_);
}

bool QoxFacePlaneId::Place(const ObxENTITY& entity, QoxGeometry3& geometry) const {
  auto* plane = dynamic_cast<QoxPlane*>(&geometry);
  const ObxFACE face(entity);
  const auto surface = obx::is_FACE(entity) ? obx::get_plane(face) : std::nullopt;
  // The middle is asked for only when the face is flat, so a curved face ends in the false return
  // below.
  const auto middle = surface ? MiddleOf(face) : std::nullopt;
  if (!plane || !middle) return false;
  // The origin goes to the middle of the face, so it shifts when the face is resized even if its
  // plane stays where it is.
  plane->SetPlane(ZuGePlane(*middle, surface->normal()));
  return true;
}

// Fails for a face that has no axis, which leaves the line as it was.
bool QoxFaceLineId::Place(const ObxENTITY& entity, QoxGeometry3& geometry) const {
  const auto axis = obx::is_FACE(entity) ? obx::get_face_axis(ObxFACE(entity)) : std::nullopt;
  return axis && PlaceLine(geometry, axis->point, axis->direction);
}

bool QoxFacePointId::Place(const ObxENTITY& entity, QoxGeometry3& geometry) const {
  const auto middle = obx::is_FACE(entity) ? MiddleOf(ObxFACE(entity)) : std::nullopt;
  return middle && PlacePoint(geometry, *middle);
}

bool QoxEdgeLineId::Place(const ObxENTITY& entity, QoxGeometry3& geometry) const {
  if (!obx::is_EDGE(entity) || !obx::is_LinearEdge(ObxEDGE(entity))) return false;
  const ZuGePoint3d start = obx::edge_start_position(entity);
  // The line starts at the start of the edge and points to its end; the length is lost. An edge
  // from (1,0,0) to (1,0,5) gives the root (1,0,0) and the direction (0,0,1).
  return PlaceLine(geometry, start, obx::edge_end_position(entity) - start);
}

bool QoxEdgeCircleAxisId::Place(const ObxENTITY& entity, QoxGeometry3& geometry) const {
  if (!obx::is_EDGE(entity) || !obx::is_CircularEdge(ObxEDGE(entity))) return false;
  // Three points of the circle give its centre and the normal of its plane.
  const ZuGePoint3d a = obx::edge_position(entity, 0);
  // The points are taken at 0, 1/3 and 2/3 and not at the end, because on a full circle the end
  // falls on the start and the three would no longer span a plane.
  const ZuGePoint3d b = obx::edge_position(entity, 1.0 / 3);
  const ZuGePoint3d c = obx::edge_position(entity, 2.0 / 3);
  const ZuGeVector3d ab = b - a, ac = c - a;
  const ZuGeVector3d normal = ab.crossProduct(ac);
  // The squared length of the normal, which is twice the triangle's area, squared. It is zero when
  // the points lie on one line, and it is the divisor below.
  const double twice_area_squared = normal.dotProduct(normal);
  if (twice_area_squared == 0) return false;
  // The vector from the first point to the centre of the circle through all three. For a 270
  // degree arc from (1,0,0) by (0,1,0) to (-1,0,0), ab is (-1,1,0), ac is (-2,0,0) and the normal
  // is (0,0,2). The sum is (-8,-8,0) + (0,8,0) = (-8,0,0); divided by 8 it is (-1,0,0), which puts
  // the centre at the origin.
  const ZuGeVector3d to_centre =
      (normal.crossProduct(ab) * ac.dotProduct(ac) + ac.crossProduct(normal) * ab.dotProduct(ab)) /
      (2 * twice_area_squared);
  // The normal still has the length of the cross product; PlaceLine scales it. Its sense follows
  // the way the edge runs, so a reversed edge turns the axis over.
  return PlaceLine(geometry, a + to_centre, normal);
}

ZmoRef<QoxPoint3> QoxEdgePointId::GetPoint3() const { return ZmoCast<QoxPoint3>(GetGeometry()); }

void QoxEdgePointId::Fields(ZmoFields& f) { f(fraction_); }

// The point keeps its fraction of the edge, not its distance from an end: at 0.25 on a straight
// edge it is 10 from the start when the edge is 40 long, and 20 when it grows to 80.
bool QoxEdgePointId::Place(const ObxENTITY& entity, QoxGeometry3& geometry) const {
  return obx::is_EDGE(entity) && PlacePoint(geometry, obx::edge_position(entity, fraction_));
}

// As with the brep constraint, the geometry must exist, because it supplies the fragment. The
// source node may be null, and the geometry is then comatose after the first compute.
QoxNodeRefOwnerInterface::QoxNodeRefOwnerInterface(const ZmoRef<QoxNode>& node,
                                                   const ZmoRef<QoxGeometry3>& geometry)
    : QoxDirectedConstraint(geometry->GetFragment()), node_(node), geometry_(geometry) {}

WyxResult QoxNodeRefOwnerInterface::Compute(QoxComputeContext*) {
  if (!geometry_) return {};
  // The node is tested before it is read; each Copy then checks for itself that the node is of the
  // class it expects.
  if (!node_ || !Copy(*node_.Peek(), *geometry_)) {
    geometry_->SetComatose();
    return {};
  }
  geometry_->SetHealthy();
  return {};
}

void QoxNodeRefOwnerInterface::GetDependencies(QoxDependencies& dependencies) const {
  if (node_) dependencies.Add(node_);
}

void QoxNodeRefOwnerInterface::GetDependents(QoxDependencies& dependents) const {
  if (geometry_) dependents.Add(geometry_);
}

void QoxNodeRefOwnerInterface::Fields(ZmoFields& f) {
  f(node_);
  f(geometry_);
}

QoxPlaneCopyPlane::QoxPlaneCopyPlane(const ZmoRef<QoxPlane>& plane, const ZmoRef<QoxPlane>& copy)
    : QoxNodeRefOwnerInterface(plane, copy) {}

// Null when the target is gone or is not a plane; the getters of the other copy constraints work
// the same way.
ZmoRef<QoxPlane> QoxPlaneCopyPlane::GetRefPlane() const { return ZmoCast<QoxPlane>(TargetNode()); }

bool QoxPlaneCopyPlane::Copy(const QoxNode& node, QoxGeometry3& geometry) const {
  const auto* source = dynamic_cast<const QoxPlane*>(&node);
  auto* copy = dynamic_cast<QoxPlane*>(&geometry);
  // A plane that has not been set is no source, so the copy keeps the plane it had.
  if (!source || !copy || source->IsNull()) return false;
  copy->SetPlane(source->GetPlane());
  return true;
}

QoxLineCopyLine::QoxLineCopyLine(const ZmoRef<QoxLine3>& line, const ZmoRef<QoxLine3>& copy)
    : QoxNodeRefOwnerInterface(line, copy) {}

ZmoRef<QoxLine3> QoxLineCopyLine::GetRefLine() const { return ZmoCast<QoxLine3>(TargetNode()); }

bool QoxLineCopyLine::Copy(const QoxNode& node, QoxGeometry3& geometry) const {
  const auto* source = dynamic_cast<const QoxLine3*>(&node);
  return source && PlaceLine(geometry, source->GetRootPosition(), source->GetDirection());
}

QoxPointCopyPoint::QoxPointCopyPoint(const ZmoRef<QoxPoint3>& point, const ZmoRef<QoxPoint3>& copy)
    : QoxNodeRefOwnerInterface(point, copy) {}

ZmoRef<QoxPoint3> QoxPointCopyPoint::GetRefPoint() const {
  return ZmoCast<QoxPoint3>(TargetNode());
}

bool QoxPointCopyPoint::Copy(const QoxNode& node, QoxGeometry3& geometry) const {
  const auto* source = dynamic_cast<const QoxPoint3*>(&node);
  return source && PlacePoint(geometry, source->GetPoint());
}

// The instances run from the outermost, which lies in the sketch itself, to the innermost, which
// holds the point. Copy relies on this order.
QoxSketchPoint::QoxSketchPoint(const ZmoRef<QoxPoint2>& point, const ZmoRef<QoxPoint3>& copy,
                               Instances instances)
    : QoxNodeRefOwnerInterface(point, copy), instances_(std::move(instances)) {}

// Data of revision 0 holds no instances. The list then stays empty, and Copy places the point by
// its own position.
void QoxSketchPoint::Fields(ZmoFields& f) { f(instances_, Since{1}); }

ZmoRef<QoxPoint2> QoxSketchPoint::GetRefPoint2() const { return ZmoCast<QoxPoint2>(TargetNode()); }

// The sketch's placement moves the point as well as its position in the sketch does.
void QoxSketchPoint::GetDependencies(QoxDependencies& dependencies) const {
  QoxNodeRefOwnerInterface::GetDependencies(dependencies);
  if (const auto point = GetRefPoint2(); point && point.Peek()->GetPlanarSketch())
    dependencies.Add(point.Peek()->GetPlanarSketch());
  // Each level is a dependency, since moving or turning any of the instances moves the point.
  // Empty references are passed over here, while Copy fails on them.
  for (const auto& instance : instances_) {
    if (!instance) continue;
    dependencies.Add(instance);
    if (instance.Peek()->GetPlanarSketch()) dependencies.Add(instance.Peek()->GetPlanarSketch());
  }
}

bool QoxSketchPoint::Copy(const QoxNode& node, QoxGeometry3& geometry) const {
  const auto* source = dynamic_cast<const QoxPoint2*>(&node);
  if (!source) return false;
  // Without instances, the point knows its own place in the model.
  if (instances_.empty()) return PlacePoint(geometry, source->GetPosition3d());
  // Placed by the innermost instance first, then outwards into the sketch.
  ZuGePoint2d placed = source->GetPosition();
  // The order matters. Take a point (1,0), an inner instance that turns by 90 degrees
  // counterclockwise and an outer one that shifts by (10,0). Inner first gives (0,1) and then
  // (10,1); outer first would give (11,0) and then (0,11).
  for (auto instance = instances_.rbegin(); instance != instances_.rend(); ++instance) {
    // One lost instance fails the whole placement, because the remaining transforms would put the
    // point somewhere else.
    if (!*instance) return false;
    placed = instance->Peek()->GetTransform() * placed;
  }
  // The loop has shown that the first instance is not null. As the outermost one it gives the
  // sketch whose placement carries the flat point (x, y, 0) into the model.
  const auto sketch = instances_.front().Peek()->GetPlanarSketch();
  return sketch &&
         PlacePoint(geometry, sketch.Peek()->GetPlacement() * ZuGePoint3d(placed.x, placed.y, 0));
}

QoxSketchCircleAxis::QoxSketchCircleAxis(const ZmoRef<QoxArc2>& arc, const ZmoRef<QoxLine3>& axis)
    : QoxNodeRefOwnerInterface(arc, axis) {}

ZmoRef<QoxArc2> QoxSketchCircleAxis::GetCircle2() const { return ZmoCast<QoxArc2>(TargetNode()); }

void QoxSketchCircleAxis::GetDependencies(QoxDependencies& dependencies) const {
  QoxNodeRefOwnerInterface::GetDependencies(dependencies);
  if (const auto arc = GetCircle2(); arc && arc.Peek()->GetPlanarSketch())
    dependencies.Add(arc.Peek()->GetPlanarSketch());
  // The centre is a node of its own, and the axis passes through it, so a moved centre has to
  // compute the axis again.
  if (const auto arc = GetCircle2(); arc && arc.Peek()->GetCenter())
    dependencies.Add(arc.Peek()->GetCenter());
}

bool QoxSketchCircleAxis::Copy(const QoxNode& node, QoxGeometry3& geometry) const {
  const auto* arc = dynamic_cast<const QoxArc2*>(&node);
  const auto center = arc ? arc->GetCenter() : nullptr;
  if (!center || !arc->GetPlanarSketch()) return false;
  // The axis stands on the centre and runs along the sketch's Z axis, which the placement turns
  // into model space. The radius has no part in it.
  return PlaceLine(geometry, center.Peek()->GetPosition3d(),
                   arc->GetPlanarSketch().Peek()->GetPlacement() * ZuGeVector3d::kZAxis);
}

namespace QoxGeomUtil {

using QoxGeometryMaking::MakeCopy;
using QoxGeometryMaking::MakeOnEntity;

// For this and the other makers on faces and edges, MakeOnEntity returns null for a null fragment,
// a null entity or one without a node id. It also returns null when the constraint cannot place
// the geometry, as with a curved face here.
ZmoRef<QoxPlane> MakePlane(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face) {
  return MakeOnEntity<QoxFacePlaneId, QoxPlane, QoxFaceId>(fragment, face);
}
ZmoRef<QoxLine3> MakeAxis(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face) {
  return MakeOnEntity<QoxFaceLineId, QoxLine3, QoxFaceId>(fragment, face);
}
ZmoRef<QoxPoint3> MakeCenterPoint(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face) {
  return MakeOnEntity<QoxFacePointId, QoxPoint3, QoxFaceId>(fragment, face);
}
// Gives null for an edge that is not straight. The MakeAxis for edges takes the circular ones.
ZmoRef<QoxLine3> MakeLine(const ZmoRef<QoxFragment>& fragment, const ObxEDGE& edge) {
  return MakeOnEntity<QoxEdgeLineId, QoxLine3, QoxEdgeId>(fragment, edge);
}
ZmoRef<QoxLine3> MakeAxis(const ZmoRef<QoxFragment>& fragment, const ObxEDGE& edge) {
  return MakeOnEntity<QoxEdgeCircleAxisId, QoxLine3, QoxEdgeId>(fragment, edge);
}
// The result is a new plane that follows the given one, so later changes to the source reach it
// through the constraint.
ZmoRef<QoxPlane> MakePlane(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPlane>& plane) {
  return MakeCopy<QoxPlaneCopyPlane, QoxPlane>(fragment, plane);
}
ZmoRef<QoxLine3> MakeLine(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxLine3>& line) {
  return MakeCopy<QoxLineCopyLine, QoxLine3>(fragment, line);
}
ZmoRef<QoxPoint3> MakePoint(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint3>& point) {
  return MakeCopy<QoxPointCopyPoint, QoxPoint3>(fragment, point);
}
// The instances must be listed from the outermost inwards; an empty list takes the point where its
// own sketch has it.
ZmoRef<QoxPoint3> MakePoint(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& point,
                            const QoxSketchPoint::Instances& instances) {
  return MakeCopy<QoxSketchPoint, QoxPoint3>(fragment, point, instances);
}

ZmoRef<QoxPoint3> MakePoint(const ZmoRef<QoxFragment>& fragment, const ZuGePoint3d& near,
                            const ObxEDGE& edge) {
  // MakeOnEntity tests the edge too, but the fraction is worked out as an argument before that
  // call begins, so a null edge has to be stopped here.
  if (!edge) return {};
  // The given position serves only to find the fraction and is not kept: from then on the point
  // follows the edge.
  return MakeOnEntity<QoxEdgePointId, QoxPoint3, QoxEdgeId>(fragment, edge,
                                                            obx::edge_fraction_at(edge, near));
}
ZmoRef<QoxDirection3> MakeVector(const ZmoRef<QoxFragment>& fragment, const ObxEDGE& edge,
                                 bool reversed) {
  // The flag is handed on to the constraint's constructor after the brep id and the geometry.
  return MakeOnEntity<QoxEdgeVectorId, QoxDirection3, QoxEdgeId>(fragment, edge, reversed);
}
ZmoRef<QoxDirection3> MakeVector(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face) {
  return MakeOnEntity<QoxFaceVectorId, QoxDirection3, QoxFaceId>(fragment, face);
}
ZmoRef<QoxDirection3> MakeVector(const ZmoRef<QoxFragment>& fragment,
                                 const ZmoRef<QoxPlane>& plane) {
  return MakeCopy<QoxPlaneVectorId, QoxDirection3>(fragment, plane);
}
ZmoRef<QoxDirection3> MakeVector(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxLine3>& line,
                                 bool reversed) {
  return MakeCopy<QoxLineVectorId, QoxDirection3>(fragment, line, reversed);
}

// An arc without a centre or without a sketch gives null, because Copy refuses it and the new line
// is destroyed again.
ZmoRef<QoxLine3> MakeLineFromArc2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxArc2>& arc) {
  return MakeCopy<QoxSketchCircleAxis, QoxLine3>(fragment, arc);
}

ZmoRef<QoxDirection3> MakeVectorFromLine2(const ZmoRef<QoxFragment>& fragment,
                                          const ZmoRef<QoxLine2>& line) {
  return MakeCopy<QoxSketchLineVector, QoxDirection3>(fragment, line);
}
ZmoRef<QoxDirection3> MakeVectorFromArc2(const ZmoRef<QoxFragment>& fragment,
                                         const ZmoRef<QoxArc2>& arc) {
  return MakeCopy<QoxSketchCircleVector, QoxDirection3>(fragment, arc);
}
// Takes any sketch geometry, where the two makers above ask for a line or an arc.
ZmoRef<QoxDirection3> MakeNormalVectorFromSketchGeometry(const ZmoRef<QoxFragment>& fragment,
                                                         const ZmoRef<QoxGeometry2>& geometry) {
  return MakeCopy<QoxSketchGeomNormalVector, QoxDirection3>(fragment, geometry);
}

}  // namespace QoxGeomUtil
