/*
 * Brings the geometry of a derived 3-D sketch in line with its source. Run copies the geometry,
 * then rebuilds the links between curves and points from both sides, then deletes stale geometry
 * that nothing uses, and finally repairs the profiles. Links and geometry that belong to the
 * target alone are kept apart by the derived flag and left in place where possible.
 */
#include "module/derive/sketches/sketch3d_copy.h"

#include "module/derive/tree/derived_sketch_util.h"
#include "platform/model/geometry/spline3.h"
#include "platform/model/profiles/profile.h"
#include "platform/model/sketches/constraints.h"

namespace {

bool IsDerived(const ZmoRef<QoxGeometry>& geometry) {
  return geometry.Peek()->IsGeomFlagOn(QoxGeomFlag::kDerived);
}

}  // namespace

QoxSketch3dCopy::QoxSketch3dCopy(QoxSketch2dKeyBuilder& key, const ZmoRef<QoxSketch3d>& source,
                                 const ZmoRef<QoxSketch3d>& target, const ZuGeMatrix3d& transform)
    : QoxSketchCopy(key, source, target, DerivedGeomValueUpdater(transform, &key)),
      sketch_(target),
      transform_(transform) {}

void QoxSketch3dCopy::Run() {
  const QoxGeometries stale = CopyGeometry();
  // A second pass, because a curve can be linked only when the counterparts of its points exist,
  // and these may come later in the list. Sources without a counterpart are passed over.
  for (const Source& source : Sources()) {
    if (const auto curve = key_.GetDerivedEntity<QoxCurve3>(source.listed))
      Reconnect(*ZmoCast<QoxCurve3>(source.listed).Peek(), *curve);
    if (const auto point = key_.GetDerivedEntity<QoxPoint3>(source.listed))
      Reconnect(*ZmoCast<QoxPoint3>(source.listed).Peek(), *point);
  }
  // Follows the reconnecting, which takes points off curves they no longer belong to and so can
  // free stale geometry.
  DropUnused(stale);
  // Profiles do not keep a curve from being deleted, so they are repaired once the deletions are
  // done.
  QoxProfileUtil::RepairProfilesAndPaths(sketch_);
}

bool QoxSketch3dCopy::IsCopied(const Geometry& source) const {
  const auto spatial = ZmoCast<QoxGeometry3>(source);
  return spatial && !spatial.Peek()->IsGeomFlagOn(QoxGeomFlag::kNotSketched) &&
         !QoxDerivedUtil::IsSpline3dHandleRelated(spatial);
}

bool QoxSketch3dCopy::IsFreeform(const Geometry& source) const {
  return QoxDerivedUtil::IsaSpline3dCurve(ZmoCast<QoxGeometry3>(source));
}

bool QoxSketch3dCopy::Fits(const Geometry& source, const Geometry& derived) const {
  // A freeform source of another type may still be followed by a plain spline, since
  // CreateDerivedSpline turns such a curve into one.
  return Zmo::MetaTypeOf(source) == Zmo::MetaTypeOf(derived) ||
         (IsFreeform(source) && ZmoIs<QoxSpline3>(derived));
}

void QoxSketch3dCopy::AddToTarget(const Geometry& clone) const {
  sketch_->AddGeometry(ZmoCast<QoxGeometry3>(clone));
}

ZmoRef<QoxPoint3> QoxSketch3dCopy::DerivedPoint(const ZmoRef<QoxPoint3>& source,
                                                const ZuGePoint3d& position) const {
  // As in a planar sketch, the position is used only when the source point has no counterpart.
  if (auto derived = key_.GetDerivedEntity<QoxPoint3>(source)) return derived;
  const auto point = sketch_->NewGeometry<QoxPoint3>(position);
  point->SetFlag(kOwnPointFlags);
  return point;
}

QoxSketchCopy::Geometry QoxSketch3dCopy::CreateDerivedSpline(const Source& source) const {
  const auto curve = source.seen.Peek()->AllocZuGeCurve3d();
  if (!curve) return {};
  // Moves the curve into target coordinates before its ends are read for new points.
  curve->transformBy(transform_);

  const QoxCurve3& listed = *ZmoCast<QoxCurve3>(source.listed).Peek();
  const auto start = DerivedPoint(listed.GetStartPoint(), curve->startPoint());
  const auto end = DerivedPoint(listed.GetEndPoint(), curve->endPoint());
  const auto reference = ZmoCast<QoxRefSpline3>(source.seen);
  // Any freeform curve but a reference spline becomes a plain spline from its NURBS form.
  if (!reference) return sketch_->NewGeometry<QoxSpline3>(curve->toNurb(), start, end);
  const auto copy =
      sketch_->NewGeometry<QoxRefSpline3>(reference.Peek()->GetExternalCurve(), start, end);
  // The reference spline still names the source's external curve, so its shape in the target has
  // to be set separately, with the transform applied.
  copy->SetCurve(*curve);
  return copy;
}

void QoxSketch3dCopy::Reconnect(const QoxCurve3& source, QoxCurve3& derived) const {
  const auto counterpart = [&](const ZmoRef<QoxPoint3>& point) {
    return key_.GetDerivedEntity<QoxPoint3>(point);
  };
  // Middle points that the target added itself lack the derived flag and stay. The derived ones
  // are taken off and then added anew from the source, so one that the source has dropped does not
  // linger.
  for (const auto& point : derived.GetMiddlePoints())
    if (IsDerived(point)) derived.RemoveUse(point);
  for (const auto& point : source.GetMiddlePoints()) derived.AddUse(counterpart(point));

  // A line whose end is not derived must not run to a point that it had before.
  if (!IsFreeform(&derived) || counterpart(source.GetStartPoint()))
    derived.ReplaceStartPoint(counterpart(source.GetStartPoint()));
  // A spline keeps the end made for it when the source's end has no counterpart; replacing it
  // would leave the spline without one.
  if (!IsFreeform(&derived) || counterpart(source.GetEndPoint()))
    derived.ReplaceEndPoint(counterpart(source.GetEndPoint()));
  derived.SetCenter(counterpart(source.GetCenter()));

  // The ends that were made for a spline have no source to follow, so they follow the spline.
  const auto curve = derived.AllocZuGeCurve3d();
  if (!curve) return;
  // Derived ends already take their position from their own source points, so only the others are
  // moved.
  for (const auto& [point, position] : {std::pair(derived.GetStartPoint(), curve->startPoint()),
                                        {derived.GetEndPoint(), curve->endPoint()}})
    if (point && !IsDerived(point)) point->SetPoint(position);
}

void QoxSketch3dCopy::Reconnect(const QoxPoint3& source, QoxPoint3& derived) const {
  FollowBendCorner(source, derived);
  // A stale curve that stays still needs its points.
  const auto follows_source = [&](const ZmoRef<QoxCurve3>& curve) {
    // The flag alone is not enough: a stale curve still has it but finds no source, and a curve of
    // the target's own has none.
    return IsDerived(curve) && key_.GetSrcGeometry(curve);
  };
  // Uses are removed first and then rebuilt from the source. If the point was on curves A and B
  // and the source point is now on A alone, both go and only A returns.
  for (const auto& curve : derived.GetAllCurveUses()) {
    if (!follows_source(curve)) continue;
    derived.RemoveUse(curve);
    derived.RemoveCenterUse(curve);
  }
  for (const auto& curve : source.GetCurveUses())
    derived.AddUse(key_.GetDerivedEntity<QoxCurve3>(curve));
  for (const auto& curve : source.GetCenterUses())
    derived.AddCenterUse(key_.GetDerivedEntity<QoxCurve3>(curve));
}

// What a bend of the target's own relies on stays.
void QoxSketch3dCopy::FollowBendCorner(const QoxPoint3& source, QoxPoint3& derived) const {
  using namespace QoxDerivedUtil;
  // A bend constraint counts whichever way it depends on the point.
  const bool has_own_bend = FindBendConstraint(&derived, Among::kDependents) ||
                            FindBendConstraint(&derived, Among::kDependencies);
  // A source corner always marks the point. The mark is taken away only if the target has no bend
  // of its own here.
  if (source.IsBendCorner() || !has_own_bend) derived.MarkAsBendCorner(source.IsBendCorner());

  const auto wanted = source.FindAttribute<QoxBendCornerAttr>();
  const auto present = derived.FindAttribute<QoxBendCornerAttr>();
  // Null when the source has no such attribute or its corner point has no counterpart.
  const auto corner =
      wanted ? key_.GetDerivedEntity<QoxPoint3>(wanted.Peek()->GetCornerPoint()) : nullptr;
  // With the attribute on both sides the present one is pointed at the new corner, with it on the
  // source alone one is made, and with it on the target alone it goes unless a bend of the
  // target's own needs it.
  if (wanted && present) present->SetCornerPoint(corner);
  if (wanted && !present) Zmo::New<QoxBendCornerAttr>(derived, ZmoRef(&derived), corner);
  if (!wanted && present && !has_own_bend) derived.DeleteAttribute(present);
}

void QoxSketch3dCopy::DropUnused(const QoxGeometries& stale) const {
  const auto is_in_use = [&](const Geometry& geometry) {
    return key_.IsDerivedGeometryInUse(geometry);
  };
  QoxGeometries dropped = stale;
  // Stale geometry in use leaves the list here, before the conversion, so it keeps its reference
  // state.
  std::erase_if(dropped, is_in_use);
  dropped = QoxSketch2dKeyBuilder::WithOwnPoints(std::move(dropped));
  sketch_->ConvertRefGeomToSketchGeom(dropped);
  // Asked again because the points added since have not been checked: one that a curve of the
  // target's own also uses must stay.
  std::erase_if(dropped, is_in_use);
  // The links go before the geometry does, and only for what is really deleted.
  for (const Geometry& geometry : dropped) Forget(geometry);
  sketch_->DeleteGeometry(dropped);
}
