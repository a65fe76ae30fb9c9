/*
 * Works out a unit direction from a source node and writes it to a vector state or a work vector.
 * Compute drives this for all the classes here: it hands the source to the subclass's Direction,
 * which returns nothing when the source is lost, of the wrong kind or without a usable direction.
 * The vector's health then tells its readers whether the direction is current. The dependency
 * methods place the constraint after its source and before its vector.
 */
#include "platform/model/references/vector_ids.h"

#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/model/geometry/direction3.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/references/brep_id.h"
#include "platform/model/sketches/arc2.h"
#include "platform/model/sketches/line2.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxVectorIdConstraint, "{B6820EE2-7122-43DE-BA27-E36D23F28BE3}");
ZMO_DEFINE(QoxFaceVectorId, "{A8EE5968-45FE-4C63-8CA2-D53988BC77D8}");
ZMO_DEFINE(QoxEdgeVectorId, "{D0642DB9-6A37-403B-84CD-D9BE92A98F62}");
ZMO_DEFINE(QoxLineVectorId, "{D4D29249-E61D-4C2B-A418-AC8604F12054}");
ZMO_DEFINE(QoxPlaneVectorId, "{C4099250-92F3-4BEC-A2C3-5118400D9173}");
ZMO_DEFINE(QoxPlaneToVectorAdapter, "{A348A208-70FA-4B74-8623-B98301FF0BF0}");
ZMO_DEFINE(QoxSketchVectorId, "{2D1C6196-1AC7-4BC7-A21B-B42F956EC7A5}");
ZMO_DEFINE(QoxSketchLineVector, "{70BE3B50-C37B-48E7-A568-F435AD7A3307}");
ZMO_DEFINE(QoxSketchCircleVector, "{4E8AFEE3-E011-4F7A-B7E9-2DA405740ED2}");
ZMO_DEFINE(QoxSketchGeomNormalVector, "{0E16CF69-5F54-4C3D-8ECE-21DC57EFC96E}");

namespace {

// The entity that the reference finds now; null when it finds none.
ObxENTITY Matched(const QoxNode& source) {
  // Direction receives a plain node, so the kind of source is checked here; a node that is not a
  // brep id counts as no match.
  const auto* id = dynamic_cast<const QoxBrepId*>(&source);
  if (!id) return {};
  const std::vector<ObxENTITY> matches = id->Match();
  // A split entity gives several matches, and the first stands for them all.
  return matches.empty() ? ObxENTITY() : matches.front();
}

// Scales to length one and then flips if asked: (0, 0, 4) gives (0, 0, 1), or (0, 0, -1) when
// reversed.
std::optional<ZuGeVector3d> Unit(const ZuGeVector3d& direction, bool reversed = false) {
  // A zero vector has no direction to scale, so callers get nothing, and the constraint's vector
  // turns comatose.
  if (direction.length() == 0) return std::nullopt;
  return reversed ? -direction.normal() : direction.normal();
}

// Shared by the two plane constraints, which differ in what their plane stands for and not in how
// its normal is read.
std::optional<ZuGeVector3d> NormalOf(const QoxNode& source) {
  const auto* plane = dynamic_cast<const QoxPlane*>(&source);
  if (!plane || plane->IsNull()) return std::nullopt;
  return Unit(plane->GetPlane().normal());
}

// The normal of the sketch that places the geometry in model space.
std::optional<ZuGeVector3d> SketchNormalOf(const QoxNode& source) {
  const auto* geometry = dynamic_cast<const QoxGeometry2*>(&source);
  const auto sketch = geometry ? geometry->GetPlanarSketch() : nullptr;
  if (!sketch) return std::nullopt;
  // The sketch's normal is its local Z axis carried through its placement. A placement turned by
  // 90 degrees about X gives (0, -1, 0). Unit takes out any scale the placement may have.
  return Unit(sketch.Peek()->GetPlacement() * ZuGeVector3d::kZAxis);
}

}  // namespace

// The constraint joins the fragment of its vector, so the vector must not be null here. The source
// is not read and may be null.
QoxVectorIdConstraint::QoxVectorIdConstraint(const ZmoRef<QoxNode>& source,
                                             const ZmoRef<QoxState>& vector)
    : QoxDirectedConstraint(vector->GetFragment()), source_(source), vector_(vector) {}

ZmoRef<QoxVector3> QoxVectorIdConstraint::GetVector() const { return ZmoCast<QoxVector3>(vector_); }

ZmoRef<QoxDirection3> QoxVectorIdConstraint::GetDirection3() const {
  return ZmoCast<QoxDirection3>(vector_);
}

WyxResult QoxVectorIdConstraint::Compute(QoxComputeContext*) {
  // With no vector left there is nothing to set, which counts as success.
  if (!vector_) return {};
  const auto direction = source_ ? Direction(*source_.Peek()) : std::nullopt;
  // A missing source and a source without a direction are treated alike. The result is still plain
  // success: the loss is shown by the vector's health and not by a failed compute.
  if (!direction) {
    // The vector keeps the direction it had, for whatever still reads it.
    vector_->SetComatose();
    return {};
  }
  // The vector is one of two types, so one of these casts gives null and the other branch does the
  // work. The value is written only when it differs, so a compute that changes nothing leaves it
  // alone.
  if (const auto vector = GetVector()) {
    if (!vector->GetVector().isEqualTo(*direction)) vector->SetVector(*direction);
  } else if (const auto work = GetDirection3()) {
    if (!work->GetDirection().isEqualTo(*direction)) work->SetDirection(*direction);
  }
  // Reached on each compute that finds a direction, so a vector left comatose by an earlier loss
  // recovers once its source is back, even if its value did not change.
  vector_->SetHealthy();
  return {};
}

// The source is what must be up to date before Compute reads it. GetDependents names the vector,
// which Compute writes.
void QoxVectorIdConstraint::GetDependencies(QoxDependencies& dependencies) const {
  if (source_) dependencies.Add(source_);
}

void QoxVectorIdConstraint::GetDependents(QoxDependencies& dependents) const {
  if (vector_) dependents.Add(vector_);
}

void QoxVectorIdConstraint::Fields(ZmoFields& f) {
  f(source_);
  f(vector_);
}

QoxFaceVectorId::QoxFaceVectorId(const ZmoRef<QoxBrepId>& face, const ZmoRef<QoxVector3>& vector)
    : QoxVectorIdConstraint(face, vector) {}
QoxFaceVectorId::QoxFaceVectorId(const ZmoRef<QoxBrepId>& face, const ZmoRef<QoxDirection3>& vector)
    : QoxVectorIdConstraint(face, vector) {}

ZmoRef<QoxBrepId> QoxFaceVectorId::GetBrepId() const { return ZmoCast<QoxBrepId>(GetSource()); }

// The plane is tried first, so a flat face gives its normal and the axis serves for faces that
// have no plane, such as a cylinder's. A face with neither gives nothing.
std::optional<ZuGeVector3d> QoxFaceVectorId::Direction(const QoxNode& source) const {
  const ObxENTITY entity = Matched(source);
  if (!obx::is_FACE(entity)) return std::nullopt;
  const ObxFACE face(entity);
  if (const auto plane = obx::get_plane(face)) return Unit(plane->normal());
  if (const auto axis = obx::get_face_axis(face)) return Unit(axis->direction);
  return std::nullopt;
}

QoxEdgeVectorId::QoxEdgeVectorId(const ZmoRef<QoxBrepId>& edge, const ZmoRef<QoxVector3>& vector,
                                 bool reversed)
    : QoxVectorIdConstraint(edge, vector), reversed_(reversed) {}
QoxEdgeVectorId::QoxEdgeVectorId(const ZmoRef<QoxBrepId>& edge, const ZmoRef<QoxDirection3>& vector,
                                 bool reversed)
    : QoxVectorIdConstraint(edge, vector), reversed_(reversed) {}

ZmoRef<QoxBrepId> QoxEdgeVectorId::GetBrepId() const { return ZmoCast<QoxBrepId>(GetSource()); }

std::optional<ZuGeVector3d> QoxEdgeVectorId::Direction(const QoxNode& source) const {
  const ObxENTITY entity = Matched(source);
  // The type is tested before ObxEDGE is made from the entity. Curved edges are turned down
  // because the line between their ends would not be the direction along them.
  if (!obx::is_EDGE(entity) || !obx::is_LinearEdge(ObxEDGE(entity))) return std::nullopt;
  // An edge from (0, 0, 0) to (0, 0, 5) gives (0, 0, 1), and (0, 0, -1) when reversed. If the ends
  // coincide, Unit gives nothing.
  return Unit(obx::edge_end_position(entity) - obx::edge_start_position(entity), reversed_);
}

void QoxEdgeVectorId::Fields(ZmoFields& f) { f(reversed_); }

QoxLineVectorId::QoxLineVectorId(const ZmoRef<QoxLine3>& line, const ZmoRef<QoxVector3>& vector,
                                 bool reversed)
    : QoxVectorIdConstraint(line, vector), reversed_(reversed) {}
QoxLineVectorId::QoxLineVectorId(const ZmoRef<QoxLine3>& line, const ZmoRef<QoxDirection3>& vector,
                                 bool reversed)
    : QoxVectorIdConstraint(line, vector), reversed_(reversed) {}

ZmoRef<QoxLine3> QoxLineVectorId::GetRefLine() const { return ZmoCast<QoxLine3>(GetSource()); }

// A line that exists but is null gives nothing, just as a source of another type does.
std::optional<ZuGeVector3d> QoxLineVectorId::Direction(const QoxNode& source) const {
  const auto* line = dynamic_cast<const QoxLine3*>(&source);
  if (!line || line->IsNull()) return std::nullopt;
  return Unit(line->GetDirection(), reversed_);
}

void QoxLineVectorId::Fields(ZmoFields& f) { f(reversed_); }

QoxPlaneVectorId::QoxPlaneVectorId(const ZmoRef<QoxPlane>& plane, const ZmoRef<QoxVector3>& vector)
    : QoxVectorIdConstraint(plane, vector) {}
QoxPlaneVectorId::QoxPlaneVectorId(const ZmoRef<QoxPlane>& plane,
                                   const ZmoRef<QoxDirection3>& vector)
    : QoxVectorIdConstraint(plane, vector) {}

ZmoRef<QoxPlane> QoxPlaneVectorId::GetRefPlane() const { return ZmoCast<QoxPlane>(GetSource()); }

std::optional<ZuGeVector3d> QoxPlaneVectorId::Direction(const QoxNode& source) const {
  return NormalOf(source);
}

QoxPlaneToVectorAdapter::QoxPlaneToVectorAdapter(const ZmoRef<QoxPlane>& plane,
                                                 const ZmoRef<QoxVector3>& vector)
    : QoxVectorIdConstraint(plane, vector) {}

ZmoRef<QoxPlane> QoxPlaneToVectorAdapter::GetPlane() const {
  return ZmoCast<QoxPlane>(GetSource());
}

std::optional<ZuGeVector3d> QoxPlaneToVectorAdapter::Direction(const QoxNode& source) const {
  return NormalOf(source);
}

QoxSketchVectorId::QoxSketchVectorId(const ZmoRef<QoxGeometry2>& source,
                                     const ZmoRef<QoxDirection3>& vector)
    : QoxVectorIdConstraint(source, vector) {}

// The geometry alone is not enough: Direction also reads the sketch's placement, so a sketch that
// moves while its geometry stays the same must bring on a new compute.
void QoxSketchVectorId::GetDependencies(QoxDependencies& dependencies) const {
  QoxVectorIdConstraint::GetDependencies(dependencies);
  if (const auto geometry = ZmoCast<QoxGeometry2>(GetSource());
      geometry && geometry.Peek()->GetPlanarSketch())
    dependencies.Add(geometry.Peek()->GetPlanarSketch());
}

QoxSketchLineVector::QoxSketchLineVector(const ZmoRef<QoxLine2>& line,
                                         const ZmoRef<QoxDirection3>& vector)
    : QoxSketchVectorId(line, vector) {}

ZmoRef<QoxLine2> QoxSketchLineVector::GetLine2() const { return ZmoCast<QoxLine2>(GetSource()); }

std::optional<ZuGeVector3d> QoxSketchLineVector::Direction(const QoxNode& source) const {
  const auto* line = dynamic_cast<const QoxLine2*>(&source);
  // The sketch is checked before the curve is asked for, since without one there is no placement
  // to put the line in space.
  const auto curve = line && line->GetPlanarSketch() ? line->AllocZuGeCurve3d() : nullptr;
  if (!curve) return std::nullopt;
  // The curve is already in model space, so no placement is applied here. A line whose ends
  // coincide gives nothing.
  return Unit(curve->endPoint() - curve->startPoint());
}

QoxSketchCircleVector::QoxSketchCircleVector(const ZmoRef<QoxArc2>& arc,
                                             const ZmoRef<QoxDirection3>& vector)
    : QoxSketchVectorId(arc, vector) {}

ZmoRef<QoxArc2> QoxSketchCircleVector::GetCircle2() const { return ZmoCast<QoxArc2>(GetSource()); }

// Only the type of the source is tested here. The arc's centre, radius and angles play no part, so
// editing them leaves the direction as it was.
std::optional<ZuGeVector3d> QoxSketchCircleVector::Direction(const QoxNode& source) const {
  if (!dynamic_cast<const QoxArc2*>(&source)) return std::nullopt;
  return SketchNormalOf(source);
}

QoxSketchGeomNormalVector::QoxSketchGeomNormalVector(const ZmoRef<QoxGeometry2>& geometry,
                                                     const ZmoRef<QoxDirection3>& vector)
    : QoxSketchVectorId(geometry, vector) {}

ZmoRef<QoxGeometry2> QoxSketchGeomNormalVector::GetSketchGeometry() const {
  return ZmoCast<QoxGeometry2>(GetSource());
}

// Takes any planar sketch geometry, where the circle's version insists on a QoxArc2. Geometry that
// has lost its sketch gives nothing.
std::optional<ZuGeVector3d> QoxSketchGeomNormalVector::Direction(const QoxNode& source) const {
  return SketchNormalOf(source);
}
