#include "module/derive/sketches/geometry_copies.h"

#include "platform/model/core/node_event.h"
#include "platform/model/geometry/conic3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/spline3.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/model/sketches/spline2.h"
#include "platform/services/scene_access_util.h"

namespace QoxDerivedUtil {
namespace {

void FollowExtents(const QoxGeometry3& base, const QoxGeometry3& target,
                   const ZuGeMatrix3d& transform) {
  SvxSceneAccessUtil* const scene = SvxSceneAccessUtil::Of(&target);
  if (scene && scene->CopyExtents(&base, &target, transform))
    QoxNodeEvent::Post(&target, QoxNodeEvent::kEdited);
}

void Match(const QoxPlane& base, QoxPlane& target, const ZuGeMatrix3d& transform) {
  const ZuGePlane plane = ZuGePlane(base.GetPlane()).transformBy(transform);
  if (plane == target.GetPlane()) return FollowExtents(base, target, transform);
  target.SetPlane(plane);
}

void Match(const QoxLine3& base, QoxLine3& target, const ZuGeMatrix3d& transform) {
  if (!base.IsGeomFlagOn(QoxGeomFlag::kNotSketched)) {
    target.SetCurve(base.GetCurve());
    return target.TransformBy(transform);
  }
  const ZuGePoint3d root = transform * base.GetRootPosition();
  const ZuGeVector3d direction = (transform * base.GetDirection()).normal();
  if (root == target.GetRootPosition() && direction == target.GetDirection())
    return FollowExtents(base, target, transform);
  target.SetRootPosition(root);
  target.SetDirection(direction);
}

void Match(const QoxPoint3& base, QoxPoint3& target, const ZuGeMatrix3d& transform) {
  const ZuGePoint3d point = transform * base.GetPoint();
  if (point != target.GetPoint()) target.SetPoint(point);
}

void Match(const QoxConic3& base, QoxConic3& target, const ZuGeMatrix3d& transform) {
  target.SetCurve(base.GetCurve());
  target.TransformBy(transform);
}

void Match(const QoxCurve3& base, QoxSpline3& target, const ZuGeMatrix3d& transform) {
  const auto curve = base.AllocZuGeCurve3d();
  if (!curve) return;
  target.SetSpline3(curve->toNurb());
  target.TransformBy(transform);
}

void Match(const QoxRefSpline3& base, QoxRefSpline3& target, const ZuGeMatrix3d& transform) {
  if (!base.GetNurb()) return;
  target.SetCurve(*base.GetNurb());
  target.TransformBy(transform);
}

template <class Base, class Target = Base>
bool MatchAs(const ZmoRef<QoxGeometry3>& base, const ZmoRef<QoxGeometry3>& target,
             const ZuGeMatrix3d& transform) {
  if (!ZmoIs<Base>(base) || !ZmoIs<Target>(target)) return false;
  Match(*ZmoCast<Base>(base).Peek(), *ZmoCast<Target>(target), transform);
  return true;
}

}  // namespace

ZuGeMatrix2d Get2dSketchTransform(const ZuGeMatrix3d& source_placement, const ZuGeMatrix3d& derive,
                                  const ZuGeMatrix3d& target_placement) {
  const ZuGeMatrix3d p = target_placement.inverse() * derive * source_placement;
  return ZuGeMatrix2d::coordSystem({p(0, 3), p(1, 3)}, {p(0, 0), p(1, 0)}, {p(0, 1), p(1, 1)});
}

void ProcessPoint2d(const ZmoRef<QoxPoint2>& target, const ZmoRef<QoxPoint2>& source,
                    const ZuGeMatrix2d& transform) {
  if (source) target->SetPosition(transform * source.Peek()->GetPosition());
}

void ProcessRigidSetInstance2d(const ZmoRef<QoxRigidSetInstance2>& target,
                               const ZmoRef<QoxRigidSetInstance2>& source,
                               const ZuGeMatrix2d& transform) {
  if (!source) return;
  const QoxRigidSetInstance2& original = *source.Peek();
  const double size = transform.scale();
  if (size <= 0) return;
  const ZuGeMatrix2d placed = transform * original.GetTransform() * ZuGeMatrix2d::scaling(1 / size);
  if (placed != target.Peek()->GetTransform()) target->SetTransform(placed);
}

void ProcessLine2d(const ZmoRef<QoxLine2>& target, const ZmoRef<QoxLine2>& source,
                   const ZuGeMatrix2d& transform) {
  if (!source) return;
  target->SetSegment(source.Peek()->GetSegment());
  target->TransformBy(transform);
}

void CopyShape(const ZmoRef<QoxArc2>& target, const ZmoRef<QoxArc2>& source,
               const ZuGeMatrix2d& transform) {
  if (source) target->SetRadius(source.Peek()->GetRadius() * transform.scale());
}

void CopyShape(const ZmoRef<QoxEllipticArc2>& target, const ZmoRef<QoxEllipticArc2>& source,
               const ZuGeMatrix2d& transform) {
  const QoxEllipticArc2* ellipse = source.Peek();
  if (!ellipse) return;
  target->SetRadii(ellipse->GetMajorRadius() * transform.scale(),
                   ellipse->GetMinorRadius() * transform.scale());
  target->SetMajorAxis(ellipse->GetMajorAxis());
  target->TransformBy(transform);
}

void ProcessArc2d(const ZmoRef<QoxArc2>& target, const ZmoRef<QoxArc2>& source,
                  const ZuGeMatrix2d& transform) {
  if (source) target->SetCenter(source.Peek()->GetCenter());
  CopyShape(target, source, transform);
}

void ProcessEllipticArc2d(const ZmoRef<QoxEllipticArc2>& target,
                          const ZmoRef<QoxEllipticArc2>& source, const ZuGeMatrix2d& transform) {
  if (source) target->SetCenter(source.Peek()->GetCenter());
  CopyShape(target, source, transform);
}

void ProcessSpline2d(const ZmoRef<QoxSpline2>& target, const ZmoRef<QoxFreeformCurve2>& source,
                     const ZuGeMatrix2d& transform) {
  auto curve = source ? source.Peek()->GetNurb() : std::nullopt;
  if (!curve) return;
  target->SetNurb(std::move(*curve));
  target->TransformBy(transform);
  target->SetFlag(QoxGeomFlag::kReference);
  target->UnsetFlag(QoxGeomFlag::kEditableFit);
}

void TransformGeometry(const ZmoRef<QoxGeometry3>& geometry, const ZuGeMatrix3d& transform) {
  if (geometry && transform != ZuGeMatrix3d::kIdentity) geometry->TransformBy(transform);
}

bool SetWorkGeomToMatchBase(const ZmoRef<QoxGeometry3>& base, const ZmoRef<QoxGeometry3>& target,
                            const ZuGeMatrix3d& transform) {
  constexpr decltype(&MatchAs<QoxPlane>) kPairs[] = {
      MatchAs<QoxPlane>,      MatchAs<QoxLine3>,
      MatchAs<QoxPoint3>,     MatchAs<QoxCircle3>,
      MatchAs<QoxEllipse3>,   MatchAs<QoxSpline3>,
      MatchAs<QoxRefSpline3>, MatchAs<QoxRefSpline3, QoxSpline3>};
  return std::ranges::any_of(kPairs, [&](auto match) { return match(base, target, transform); });
}

}  // namespace QoxDerivedUtil
