/*
 * Places a sketch in space through a transform that it owns, and keeps an owned normal in step
 * with it. Geometry stays in sketch coordinates, so a new placement writes only the transform and
 * the normal. In the dependency lists the transform is an input and the normal an output; Compute
 * refreshes the normal and then moves the ends of offset curves. A second node type owns a planar
 * sketch on behalf of an assembly and destroys it along with itself.
 */
#include "platform/model/sketches/planar_sketch.h"

#include "platform/base/check_sum.h"
#include "platform/geometry/curve_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/model/sketches/spline2.h"
#include "platform/model/states/transform.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxPlanarSketch, "{13AFD087-665F-4B99-835E-AEE71E14B021}");
ZMO_DEFINE(QoxAssemblySketch, "{6A5907A1-A277-4809-AA16-6DE71D4498C0}");

QoxPlanarSketch::QoxPlanarSketch(const ZmoRef<QoxFragment>& fragment,
                                 const ZmoRef<QoxTransform>& transform)
    : QoxSketch(fragment),
      transform_(transform),
      normal_(Zmo::New<QoxVector3>(fragment, fragment)) {
  UpdateNormal();
}

void QoxPlanarSketch::Fields(ZmoFields& f) {
  f(transform_, Owned{});
  f(normal_, Owned{});
}

ZuGeMatrix3d QoxPlanarSketch::GetPlacement() const {
  return transform_ ? transform_.Peek()->GetTransform() : ZuGeMatrix3d();
}

void QoxPlanarSketch::SetPlacement(const ZuGeMatrix3d& placement) {
  // An equal placement returns early, so neither transform nor normal is written without need.
  if (!transform_ || placement == GetPlacement()) return;
  transform_->SetTransform(placement);
  UpdateNormal();
}

void QoxPlanarSketch::UpdateNormal() {
  // Axes count from zero, so 2 is the z axis; with the identity placement the normal is (0, 0, 1).
  if (normal_) normal_->SetVector(GetPlacement().axis(2).normal());
}

void QoxPlanarSketch::AddGeometry(const ZmoRef<QoxGeometry2>& geometry) {
  // This must be read before SetSketch overwrites it. Geometry that named another sketch, or none,
  // is appended without a search. Geometry that names this sketch already may still be absent from
  // the list, so only then does Holds walk it.
  const bool may_be_held = geometry->GetPlanarSketch() == ZmoRef(this);
  geometry->SetSketch(this);
  if (!may_be_held || !Holds(geometry)) Hold(geometry);
}

void QoxPlanarSketch::ConnectReferenceGeometry(const ZmoRef<QoxCurve2>& curve) {
  for (const auto& point : GetGeometriesOf<QoxPoint2>()) {
    if (point == curve->GetStartPoint() || point == curve->GetEndPoint()) continue;
    // The test is not extended, so a point beyond the end of a line is not linked to it.
    if (QoxGeomUtil::IsOn(curve, point->GetPosition())) QoxUses::Connect(curve, point);
  }
}

namespace {

void CollectBlockDefs(const QoxPlanarSketch& sketch, bool nested,
                      std::vector<ZmoRef<QoxSketchRigidSetDef>>& found) {
  for (const auto& instance : sketch.GetGeometriesOf<QoxRigidSetInstance2>()) {
    const auto definition = instance.Peek()->GetDefinition();
    // The result list also serves as the record of visits. A definition enters it before the
    // recursion, so a shared one appears once and a cycle comes to an end. If the instances place
    // A and then B, and both of these place C, the nested result is A, C, B.
    if (!definition || std::ranges::find(found, definition) != found.end()) continue;
    found.push_back(definition);
    if (nested) CollectBlockDefs(*definition.Peek(), nested, found);
  }
}

}  // namespace

std::vector<ZmoRef<QoxSketchRigidSetDef>> QoxPlanarSketch::GetSketchBlockDefs(bool nested) const {
  std::vector<ZmoRef<QoxSketchRigidSetDef>> found;
  CollectBlockDefs(*this, nested, found);
  return found;
}

BBox QoxPlanarSketch::BoundingBox2D() const {
  BBox box;
  for (const auto& point : GetGeometriesOf<QoxPoint2>())
    box.Extend({point->GetPosition().x, point->GetPosition().y, 0});
  // The empty matrix is the identity, which keeps the curve in sketch coordinates instead of model
  // space. A curve without a shape adds nothing.
  for (const auto& curve : GetGeometriesOf<QoxCurve2>())
    if (const auto shape = curve->AllocZuGeCurve2d())
      box.Extend(ZuGe::SampledBox(*ZuGe::ToSpace(*shape, {})));
  return box;
}

WyxResult QoxPlanarSketch::Compute(QoxComputeContext*) {
  UpdateNormal();
  for (const auto& offset : GetGeometriesOf<QoxOffsetCurve2>()) offset->MoveEndPoints();
  return {};
}

void QoxPlanarSketch::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(transform_);
  QoxSketch::GetDependencies(dependencies);
}

void QoxPlanarSketch::GetDependents(QoxDependencies& dependents) const { dependents.Add(normal_); }

void QoxPlanarSketch::AddPlacement(CheckSum_CRC32& sum) const {
  const ZuGeMatrix3d placement = GetPlacement();
  for (const auto& row : placement.entry)
    for (const double entry : row) sum.Add(entry);
}

void QoxPlanarSketch::BeforeDestroy() {
  // The base destroys nodes and geometry first, while the transform that their placement is read
  // from still exists.
  QoxSketch::BeforeDestroy();
  Zmo::Destroy(normal_);
  Zmo::Destroy(transform_);
}

QoxAssemblySketch::QoxAssemblySketch(const ZmoRef<QoxFragment>& fragment,
                                     const ZmoRef<QoxPlanarSketch>& sketch)
    : QoxDirectedConstraint(fragment), sketch_(sketch) {}

void QoxAssemblySketch::Fields(ZmoFields& f) { f(sketch_, Owned{}); }

ZmoRef<QoxAssemblySketch> QoxAssemblySketch::Of(const ZmoRef<QoxPlanarSketch>& sketch) {
  // Tested first because the fragment is what gets searched for the holder.
  if (!sketch || !sketch->GetFragment()) return {};
  return sketch->GetFragment()->GetImmediateKindOfSuccessor<QoxAssemblySketch>(sketch);
}

void QoxAssemblySketch::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(sketch_);
}

void QoxAssemblySketch::BeforeDestroy() {
  QoxDirectedConstraint::BeforeDestroy();
  Zmo::Destroy(sketch_);
}
