/*
 * Answers questions about sketch geometry, mostly from the uses a point records and from the
 * neighbours of a node in its fragment's dependency graph, and makes a few edits on sketches. The
 * handle tests share one rule: a point belongs to a spline handle only if that handle is its sole
 * use. The emptiness test combines the origin tests with a look at the dependents, and
 * RemoveEmptySketches applies it to a part's top-level nodes before deleting the matches together.
 */
#include "module/derive/tree/derived_sketch_util.h"

#include <algorithm>

#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/spline3.h"
#include "platform/model/profiles/profile.h"
#include "platform/model/sketches/constraints.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/projection.h"
#include "platform/model/sketches/sketch3d.h"
#include "platform/model/sketches/spline2.h"

namespace QoxDerivedUtil {

ZmoRef<QoxNode> SketchNodeOf(const ZmoRef<>& geometry) {
  if (const auto spatial = ZmoCast<QoxGeometry3>(geometry)) return spatial.Peek()->GetSketch3d();
  const auto flat = ZmoCast<QoxGeometry2>(geometry);
  const auto sketch = flat ? flat.Peek()->GetPlanarSketch() : nullptr;
  // A planar sketch that has an assembly sketch around it is represented by that wrapper.
  // GetPlanarSketch goes the other way, from the wrapper to the sketch inside.
  if (const auto holder = QoxAssemblySketch::Of(sketch)) return holder;
  return sketch;
}
namespace {

template <typename... Kinds>
bool IsAnyOf(const ZmoRefBase& object) {
  return (ZmoIs<Kinds>(object) || ...);
}

// The one curve in `uses`, provided that the point has no use of the other sort.
template <typename Curves>
ZmoRef<> SoleUse(const Curves& uses, const Curves& other_uses) {
  // A point with one curve use and one centre use gives null, as does a point with two curve uses.
  // The kind tests made on the result then fail without a check of their own.
  return uses.size() == 1 && other_uses.empty() ? ZmoRef<>(uses.front()) : ZmoRef<>();
}

QoxNodeSet DependentsOf(const ZmoRef<QoxNode>& node) {
  const QoxFragment* fragment = node.Peek()->GetFragment().Peek();
  return fragment ? fragment->GetImmediateDependents(node) : QoxNodeSet();
}

template <typename Reference>
ZmoRef<Reference> ReferenceOf(const ZmoRef<QoxNode>& projected) {
  // The node has to be in a fragment; DependentsOf, by contrast, accepts one that is not.
  return projected.Peek()->GetFragment().Peek()->GetImmediateKindOfPredecessor<Reference>(
      projected);
}

template <typename Geometry>
bool RefersToOrigin(const ZmoRef<QoxNode>& reference) {
  // A node that is no projection has no reference and so never counts as origin geometry. The flag
  // is read from the geometry that the reference points to, not from the reference.
  if (!reference) return false;
  return std::ranges::any_of(
      reference.Peek()->GetFragment().Peek()->GetImmediateKindOfPredecessors<Geometry>(reference),
      [](const auto& geometry) { return geometry.Peek()->IsFlagOn(QoxGeomFlag::kOrigin); });
}

bool IsProjectedOriginAxis(const ZmoRef<QoxNode>& node) {
  return ZmoIs<QoxLine2>(node) &&
         RefersToOrigin<QoxLine3>(ReferenceOf<QoxReferenceWorkAxisId>(node));
}

// The projected centre point, or an end of a projected axis.
bool IsOriginPoint(const ZmoRef<QoxNode>& node) {
  const auto point = ZmoCast<QoxPoint2>(node);
  if (!point) return false;
  // A point with a work point reference of its own is judged by that alone; its curves are not
  // consulted.
  if (const auto reference = ReferenceOf<QoxReferenceWorkPointId>(node))
    return RefersToOrigin<QoxPoint3>(reference);
  return std::ranges::any_of(point.Peek()->GetCurveUses(), [&](const ZmoRef<QoxCurve2>& curve) {
    // Being used by a projected axis is not enough: the point has to be the start or the end of
    // it.
    return IsProjectedOriginAxis(curve) &&
           (curve.Peek()->GetStartPoint() == point || curve.Peek()->GetEndPoint() == point);
  });
}

}  // namespace

ZmoRef<QoxPlanarSketch> GetPlanarSketch(const ZmoRef<QoxNode>& node) {
  const auto wrapper = ZmoCast<QoxAssemblySketch>(node);
  return wrapper ? wrapper.Peek()->GetSketch() : ZmoCast<QoxPlanarSketch>(node);
}

ZmoRef<QoxSketch3d> GetSketch3d(const ZmoRef<QoxNode>& node) { return ZmoCast<QoxSketch3d>(node); }

ZmoRef<QoxBendConstraint> FindBendConstraint(const ZmoRef<QoxGeometry3>& geometry, Among among) {
  const QoxFragment* fragment = geometry ? geometry.Peek()->GetFragment().Peek() : nullptr;
  if (!fragment) return {};
  // Dependents are the graph's successors; any other choice looks among the predecessors.
  return among == Among::kDependents
             ? fragment->GetImmediateKindOfSuccessor<QoxBendConstraint>(geometry)
             : fragment->GetImmediateKindOfPredecessor<QoxBendConstraint>(geometry);
}

bool NoMeaningfulDependents(const ZmoRef<QoxState>& state, Ignoring ignoring) {
  const auto is_ignored = [&](const ZmoRef<QoxNode>& dependent) {
    if (ZmoIs<QoxSolver>(dependent)) return true;
    // For spatial geometry `ignoring` plays no part: only solvers and 3D sketches are passed over.
    if (ZmoIs<QoxGeometry3>(state)) return ZmoIs<QoxSketch3d>(dependent);
    return ZmoIs<QoxPlanarSketch>(dependent) ||
           (ignoring != Ignoring::kNothingElse && ZmoIs<QoxProfile>(dependent)) ||
           (ignoring == Ignoring::kProfilesAndConstraints && ZmoIs<QoxConstraint2>(dependent));
  };
  // No dependents at all gives true, a null state false. A planar point on which its sketch, a
  // solver and a profile depend gives false with kNothingElse and true with the other choices; a
  // constraint besides needs kProfilesAndConstraints.
  return state && std::ranges::all_of(DependentsOf(state), is_ignored);
}

bool HasToReverseExtremePoints(const ZmoRef<QoxCurve2>& curve, bool mirrored) {
  // A mirror turns the sense of an arc around. A counterclockwise arc from 0 to 90 degrees,
  // mirrored in the x axis, runs clockwise from 0 to -90; read counterclockwise it goes from -90
  // to 0, with its ends exchanged.
  return mirrored && IsAnyOf<QoxArc2, QoxEllipticArc2>(curve);
}

void ReverseArcDirection(const ZmoRef<QoxGeometry2>& geometry) {
  const auto arc = ZmoCast<QoxArc2>(geometry);
  if (!arc) return;
  // The old start is held here because the next line overwrites it; without it both ends would
  // become the old end point. Geometry that is no QoxArc2 was left unchanged above.
  const ZmoRef<QoxPoint2> start = arc->GetStartPoint();
  arc->ReplaceStartPoint(arc->GetEndPoint());
  arc->ReplaceEndPoint(start);
}

void UpdateCurveUses(const ZmoRef<QoxPoint2>& point, const ZmoRef<QoxCurve2>& curve) {
  if (point) point->AddUse(curve);
}

bool IsAnExtremePointOfaSplineHandle(const ZmoRef<QoxPoint2>& point) {
  return point && IsAnyOf<QoxHandle2, QoxArcHandle2>(
                      SoleUse(point.Peek()->GetCurveUses(), point.Peek()->GetCenterUses()));
}

bool IsCenterPointOfaSplineArcHandle(const ZmoRef<QoxPoint2>& point) {
  // The uses are passed the other way round than for an end point: one centre use and no curve
  // use. Only an arc handle is accepted here.
  return point &&
         ZmoIs<QoxArcHandle2>(SoleUse(point.Peek()->GetCenterUses(), point.Peek()->GetCurveUses()));
}

bool IsAnExtremePointOfaSpline3dHandle(const ZmoRef<QoxPoint3>& point) {
  return point &&
         ZmoIs<QoxHandle3>(SoleUse(point.Peek()->GetCurveUses(), point.Peek()->GetCenterUses()));
}

bool IsSplineHandleRelated(const ZmoRef<QoxGeometry2>& geometry) {
  // Null when the geometry is no point; both point tests then answer false.
  const auto point = ZmoCast<QoxPoint2>(geometry);
  return IsAnyOf<QoxHandle2, QoxArcHandle2>(geometry) || IsAnExtremePointOfaSplineHandle(point) ||
         IsCenterPointOfaSplineArcHandle(point);
}

bool IsSpline3dHandleRelated(const ZmoRef<QoxGeometry3>& geometry) {
  return ZmoIs<QoxHandle3>(geometry) ||
         IsAnExtremePointOfaSpline3dHandle(ZmoCast<QoxPoint3>(geometry));
}

bool IsSplineCurve(const ZmoRef<QoxGeometry2>& geometry) {
  // Wider than QoxSpline2: reference splines and offset curves count too.
  return IsAnyOf<QoxSpline2, QoxRefSpline, QoxOffsetCurve2>(geometry);
}

bool IsSplineWithoutHandles(const ZmoRef<QoxGeometry2>& geometry) {
  const auto spline = ZmoCast<QoxSpline2>(geometry);
  // Not the opposite of having handles: geometry that is no QoxSpline2 gives false as well.
  return spline && !spline.Peek()->HasHandles();
}

bool IsaSpline3dCurve(const ZmoRef<QoxGeometry3>& geometry) {
  return IsAnyOf<QoxSpline3, QoxRefSpline3>(geometry);
}

bool IsEmptyPlanarSketch(const ZmoRef<QoxPlanarSketch>& sketch) {
  // A sketch with no nodes is empty; a null one is not. Projected origin geometry is tolerated
  // only while nothing but planar sketches depends on it, so a single other dependent keeps the
  // sketch.
  return sketch && std::ranges::all_of(sketch.Peek()->GetNodes(), [](const ZmoRef<QoxNode>& node) {
           return (IsOriginPoint(node) || IsProjectedOriginAxis(node)) &&
                  std::ranges::all_of(DependentsOf(node), ZmoIs<QoxPlanarSketch>);
         });
}

void RemoveEmptySketches(const ZmoRef<QoxPart>& part) {
  if (!part) return;
  // Matches are gathered first and deleted after the walk, so nothing is removed while the nodes
  // are still being examined. Only top-level browser nodes are considered.
  QoxNodeSet empty;
  for (const auto& node : QoxBrowserUtil::GetTopLevelBrowserNodes(part.Peek()->GetFragment())) {
    const auto sketch3d = GetSketch3d(node);
    // The allowance for origin geometry holds for planar sketches only; a 3D sketch must have no
    // nodes at all. A node that is no sketch casts to null and is kept.
    if (sketch3d ? sketch3d.Peek()->GetNodes().empty()
                 : IsEmptyPlanarSketch(ZmoCast<QoxPlanarSketch>(node)))
      empty.Add(node);
  }
  if (!empty.empty()) QoxFeatureUtil::DeleteNodes(empty);
}

}  // namespace QoxDerivedUtil
