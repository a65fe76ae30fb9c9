/*
 * Holds a sketch's geometry in one list and its other nodes, such as constraints and projection
 * links, in a second. A reference turns null once its node is destroyed, so deletion destroys
 * nodes first and erases the nulls afterwards. Deleting geometry also removes the links and
 * constraints that refer to it.
 */
#include "platform/model/sketches/sketch.h"

#include "platform/base/check_sum.h"
#include "platform/model/geometry/curve3.h"
#include "platform/model/sketches/constraints.h"
#include "platform/model/sketches/projection.h"
#include "platform/model/sketches/spline2.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxSketch, "{8319FA78-3CB5-484B-A431-3EFA01AEF91B}");

namespace {

// True for an end or centre of a curve. A point that merely lies on a curve does not define it,
// and a null point gives false.
template <class Point>
bool DefinesACurve(const ZmoRef<Point>& point) {
  return point && std::ranges::any_of(point->GetAllCurveUses(), [&](const auto& curve) {
           return curve->GetStartPoint() == point || curve->GetEndPoint() == point ||
                  curve->GetCenter() == point;
         });
}

bool IsPoint(const ZmoRef<QoxGeometry>& geometry) {
  return ZmoIs<QoxPoint2>(geometry) || ZmoIs<QoxPoint3>(geometry);
}

}  // namespace

void QoxSketch::Fields(ZmoFields& f) {
  f(geometries_, Owned{});
  f(others_, Owned{});
}

QoxGeometries QoxSketch::GetGeometries() const { return QoxUses::Live(geometries_); }

std::vector<ZmoRef<QoxSketchConstraint>> QoxSketch::GetConstraints() const {
  std::vector<ZmoRef<QoxSketchConstraint>> constraints;
  for (const auto& node : others_)
    if (auto constraint = ZmoCast<QoxSketchConstraint>(node)) constraints.push_back(constraint);
  return constraints;
}

std::vector<ZmoRef<QoxSketchConstraint>> QoxSketch::GetRelatedConstraints(
    const ZmoRef<QoxGeometry>& geometry) const {
  auto related = GetConstraints();
  // The vector is a copy, so erasing from it leaves the sketch's own list alone.
  std::erase_if(related,
                [&](const auto& constraint) { return !constraint.Peek()->Relates(geometry); });
  return related;
}

std::vector<ZmoRef<QoxNode>> QoxSketch::GetNodes() const {
  std::vector<ZmoRef<QoxNode>> nodes(geometries_.begin(), geometries_.end());
  // Projection links share the list with the constraints but are left out of the result.
  std::ranges::remove_copy_if(others_, std::back_inserter(nodes), ZmoIs<QoxSketchProjection>);
  return QoxUses::Live(std::move(nodes));
}

void QoxSketch::Hold(const ZmoRef<QoxGeometry>& geometry) {
  // Duplicates are not looked for here; the caller asks Holds where one is possible.
  geometries_.push_back(geometry);
  MarkEdited();
}

bool QoxSketch::Holds(const ZmoRef<QoxGeometry>& geometry) const {
  return std::ranges::find(geometries_, geometry) != geometries_.end();
}

void QoxSketch::AddConstraint(const ZmoRef<QoxSketchConstraint>& constraint) {
  AddNode(constraint);
}

void QoxSketch::AddNode(const ZmoRef<QoxNode>& node) { QoxUses::AddOnce(others_, node); }

void QoxSketch::DeleteGeometry(const QoxGeometries& geometries) {
  QoxGeometries curves_first = QoxUses::Live(geometries);
  if (curves_first.empty()) return;
  // An offset is younger than its base.
  std::ranges::sort(curves_first, std::greater());
  const auto offsets = GetGeometriesOf<QoxOffsetCurve2>();
  // Curves go before points, because a point stays while a curve is defined by it: once a listed
  // line is gone, its listed ends can follow in the same pass. The partition is stable, so offsets
  // still precede their bases.
  std::ranges::stable_partition(curves_first, std::not_fn(IsPoint));
  for (const auto& geometry : curves_first) {
    // Geometry listed twice is null the second time, hence the test inside the loop.
    if (!geometry || DefinesACurve(ZmoCast<QoxPoint2>(geometry)) ||
        DefinesACurve(ZmoCast<QoxPoint3>(geometry)))
      continue;
    // The offsets were gathered before the loop, so one destroyed meanwhile is null and no longer
    // protects its base. A base listed without its offset stays.
    if (std::ranges::any_of(offsets, [&](const auto& offset) {
          return offset && offset->GetBaseCurve() == geometry;
        }))
      continue;
    // Links and constraints go while the geometry still exists, since both are found by comparing
    // against it.
    ConvertRefGeomToSketchGeom({geometry});
    for (const auto& constraint : GetRelatedConstraints(geometry)) Zmo::Destroy(constraint);
    geometry->Disconnect();
    Zmo::Destroy(geometry);
  }
  // Erasing waits until here, as the conversion above walks the list of other nodes while it
  // destroys entries.
  std::erase(geometries_, nullptr);
  std::erase(others_, nullptr);
  MarkEdited();
}

void QoxSketch::ConvertRefGeomToSketchGeom(const QoxGeometries& geometries) {
  for (const auto& geometry : QoxUses::Live(geometries)) {
    geometry->UnsetFlag(QoxGeomFlag::kDerived | QoxGeomFlag::kReference | QoxGeomFlag::kFixed);
    // Clearing the flags alone would not free the geometry: a remaining link would move it back to
    // the projection at its next Compute.
    for (const auto& node : others_)
      if (const auto link = ZmoCast<QoxSketchProjection>(node);
          link && link->GetImage() == geometry)
        Zmo::Destroy(link);
  }
}

uint32_t QoxSketch::GetCheckSumValue() const {
  CheckSum_CRC32 sum;
  AddPlacement(sum);
  // A CRC depends on order, so the same geometry added in another order gives another sum.
  for (const auto& geometry : GetGeometries()) geometry.Peek()->AddToCheckSum(sum);
  // The reserved value 1 is replaced by 2, so a computed sum cannot be taken for a missing one.
  return sum.GetValue() == kNoCheckSum ? kNoCheckSum + 1 : sum.GetValue();
}

void QoxSketch::GetDependencies(QoxDependencies& dependencies) const {
  // Only geometry counts as input; constraints and other nodes are not reported here.
  for (const auto& geometry : geometries_) dependencies.Add(geometry);
}

void QoxSketch::Dump_Children(ZmoDumpChildren& children) const {
  QoxDirectedConstraint::Dump_Children(children);
  if (children.GetKind() != ZmoDumpChildren::kOwned) return;
  for (const auto& node : GetNodes()) children.Add(node);
}

void QoxSketch::BeforeDestroy() {
  // The exchange empties the member before anything is destroyed, so the loop walks a list that no
  // callback can change. Constraints and links go before the geometry that they refer to.
  for (const auto& node : std::exchange(others_, {})) Zmo::Destroy(node);
  for (const auto& geometry : std::exchange(geometries_, {})) Zmo::Destroy(geometry);
  QoxDirectedConstraint::BeforeDestroy();
}
