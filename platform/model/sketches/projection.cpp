/*
 * Keeps sketch geometry at the projection of 3-D geometry. The base class holds both ends of the
 * link and reports them as input and output; the derived classes cast them to the types they need,
 * project the original and move the image. An end that is null or of another type yields a missing
 * input.
 */
#include "platform/model/sketches/projection.h"

#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/states/transform.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxSketchProjection, "{F2B444C1-21A7-4A5C-B999-DB337DCA2FE4}");
ZMO_DEFINE(QoxReferenceWorkPointId, "{DE824799-DD45-45C3-98D1-9B98A4F2958E}");
ZMO_DEFINE(QoxReferenceWorkAxisId, "{DAFB98FC-6C7D-4134-A62A-4D5643B9A55A}");

QoxSketchProjection::QoxSketchProjection(const ZmoRef<QoxGeometry3>& original,
                                         const ZmoRef<QoxGeometry2>& image)
    : QoxDirectedConstraint(image->GetFragment()), original_(original), image_(image) {
  image->SetFlag(QoxGeomFlag::kReference);
  // Being held by the sketch lets ConvertRefGeomToSketchGeom find the link by its image and
  // destroy it.
  image->GetPlanarSketch()->AddNode(this);
}

void QoxSketchProjection::Fields(ZmoFields& f) {
  f(original_);
  f(image_);
}

void QoxSketchProjection::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(original_);
  // The sketch's transform is an input too, since moving the plane changes the projected
  // coordinates even when the original stays put.
  if (image_ && image_.Peek()->GetPlanarSketch())
    dependencies.Add(image_.Peek()->GetPlanarSketch().Peek()->GetTransform());
}

void QoxSketchProjection::GetDependents(QoxDependencies& dependents) const {
  dependents.Add(image_);
}

ZuGePoint2d QoxSketchProjection::Project(const ZuGePoint3d& point) const {
  const auto& sketch = image_->GetPlanarSketch();
  // The inverse placement leads into sketch coordinates, and dropping z projects along the normal.
  // For a plane shifted to z = 5, the point (1, 2, 9) becomes (1, 2, 4) and then (1, 2).
  const ZuGePoint3d local = sketch ? sketch->GetPlacement().inverse() * point : point;
  return {local.x, local.y};
}

WyxResult QoxReferenceWorkPointId::Compute(QoxComputeContext*) {
  const auto original = ZmoCast<QoxPoint3>(GetOriginal());
  const auto image = ZmoCast<QoxPoint2>(GetImage());
  if (!original || !image) return Wyx::kInputMissing;
  image->MoveTo(Project(original->GetPoint()));
  return {};
}

WyxResult QoxReferenceWorkAxisId::Compute(QoxComputeContext*) {
  const auto original = ZmoCast<QoxLine3>(GetOriginal());
  const auto image = ZmoCast<QoxLine2>(GetImage());
  if (!original || !image) return Wyx::kInputMissing;
  const ZuGeLineSeg2d segment(Project(original->GetCurve().startPoint()),
                              Project(original->GetCurve().endPoint()));
  // A bounded line runs between its points, so those are moved; otherwise root and span define it.
  if (image->IsBounded()) {
    image->GetStartPoint()->MoveTo(segment.startPoint());
    image->GetEndPoint()->MoveTo(segment.endPoint());
  } else {
    image->SetSegment(segment);
  }
  return {};
}
