#include "module/derive/sketches/curve_links.h"

#include "module/derive/sketches/geometry_visitor.h"
#include "module/derive/tree/derived_sketch_util.h"
#include "platform/model/sketches/planar_sketch.h"

namespace QoxDerivedPartUtil {
namespace {

using Point = ZmoRef<QoxPoint2>;

constexpr uint32_t kMadeByDerive = QoxGeomFlag::kFixed | QoxGeomFlag::kReference;

Point CloneOf(const Point& point, const GeomMapWrapper& map) {
  return ZmoCast<QoxPoint2>(map.FindClone(point));
}

// A null point leaves that end as it is.
void SetEnds(const ZmoRef<QoxCurve2>& curve, const Point& start, const Point& end) {
  for (const Point& point :
       QoxUses::Live<QoxPoint2>({curve->GetStartPoint(), curve->GetEndPoint()}))
    point->RemoveUse(curve);
  if (start) curve->ReplaceStartPoint(start);
  if (end) curve->ReplaceEndPoint(end);
  for (const Point& point : curve->GetPointUses()) QoxDerivedUtil::UpdateCurveUses(point, curve);
}

void SetCenter(const ZmoRef<QoxCurve2>& curve, const Point& center) {
  if (const Point old = curve->GetCenter();
      old && old != center && old.Peek()->GetFragment() == curve->GetFragment())
    old->RemoveCenterUse(curve);
  curve->SetCenter(center);
  center->AddCenterUse(curve);
}

// The ends that were made for a spline have no source to follow, so they follow the spline.
void MoveOwnEnds(const ZmoRef<QoxSpline2>& spline, const GeomMapWrapper& map) {
  const ZuGeNurbCurve2d curve = *spline->GetNurb();
  for (const auto& [point, position] : {std::pair(spline->GetStartPoint(), curve.startPoint()),
                                        {spline->GetEndPoint(), curve.endPoint()}})
    if (point && !map.IsMarkedDerived(point)) point->MoveTo(position);
}

}  // namespace

void UpdateCurveKeyPoints(const GeomMapWrapper& map, const QoxGeometries& sources, bool mirrored) {
  for (const auto& geometry : sources) {
    const auto source = ZmoCast<QoxCurve2>(geometry);
    const auto clone = ZmoCast<QoxCurve2>(map.FindClone(source));
    if (!clone) continue;
    if (source.Peek()->IsBounded()) {
      Point start = CloneOf(source.Peek()->GetStartPoint(), map),
            end = CloneOf(source.Peek()->GetEndPoint(), map);
      if (QoxDerivedUtil::HasToReverseExtremePoints(source, mirrored)) std::swap(start, end);
      SetEnds(clone, start, end);
    } else if (const auto spline = ZmoCast<QoxSpline2>(clone)) {
      MoveOwnEnds(spline, map);
    }
    if (const Point center = CloneOf(source.Peek()->GetCenter(), map)) SetCenter(clone, center);
  }
}

void UpdateCurvePointUses(const ZmoRef<QoxCurve2>& source, const ZmoRef<QoxCurve2>& clone,
                          const GeomMapWrapper& map) {
  const auto conic = ZmoCast<QoxConic2>(clone);
  const bool is_whole = conic && source && !source.Peek()->IsBounded();
  if (is_whole) conic->MakeUnbounded();

  QoxCurve2::Points wanted;
  if (source) {
    for (const Point& point :
         is_whole ? source.Peek()->GetPointUses() : source.Peek()->GetMiddlePoints())
      QoxUses::AddOnce(wanted, CloneOf(point, map));
  }
  for (const Point& point : clone->GetMiddlePoints()) {
    if (!map.IsMarkedDerived(point) || std::ranges::count(wanted, point)) continue;
    QoxUses::Disconnect(clone, point);
    if (point == clone->GetStartPoint() || point == clone->GetEndPoint()) point->AddUse(clone);
  }
  for (const Point& point : wanted) QoxUses::Connect(clone, point);
}

ZmoRef<QoxSpline2> CreateAndAddEachSpline(const ZmoRef<QoxCurve2>& source,
                                          const ZmoRef<QoxNode>& shape, GeomMapWrapper& map,
                                          const ZuGeMatrix2d& transform,
                                          QoxDerivedPartGeometryVisitor& visitor,
                                          const ZmoRef<QoxPlanarSketch>& sketch) {
  const auto freeform = ZmoCast<QoxFreeformCurve2>(shape);
  auto curve = freeform && source && sketch ? freeform.Peek()->GetNurb() : std::nullopt;
  if (!curve) return {};
  curve->transformBy(transform);

  Point start = CloneOf(source.Peek()->GetStartPoint(), map),
        end = CloneOf(source.Peek()->GetEndPoint(), map);
  if (!start) {
    start = end = sketch->NewGeometry<QoxPoint2>(curve->startPoint());
    start->SetFlag(kMadeByDerive);
  }
  const auto spline = sketch->NewGeometry<QoxSpline2>(start, end, std::move(*curve));
  spline->SetFlag(kMadeByDerive);
  visitor.GetNodesToRegister().Add(spline);
  map.AddClone(source, spline);
  map.MarkDerived(source, spline);
  return spline;
}

ZmoRef<QoxGeometry2> ReplaceOptionallySplineTypeClone(
    const ZmoRef<QoxGeometry2>& clone, const ZmoRef<QoxGeometry2>& source,
    const ZmoRef<QoxGeometry2>& shape, GeomMapWrapper& map, const ZuGeMatrix2d& transform,
    QoxDerivedPartGeometryVisitor& visitor, QoxNodeSet& nodes_to_delete) {
  using namespace QoxDerivedUtil;
  const auto sketch = clone ? clone.Peek()->GetPlanarSketch() : nullptr;
  if (!sketch || !IsSplineCurve(source) || IsSplineWithoutHandles(clone)) return clone;
  map.RemoveClone(source);
  sketch->ConvertRefGeomToSketchGeom({clone});
  if (NoMeaningfulDependents(clone, Ignoring::kProfiles)) nodes_to_delete.Add(clone);
  return CreateAndAddEachSpline(ZmoCast<QoxCurve2>(source), shape, map, transform, visitor, sketch);
}

}  // namespace QoxDerivedPartUtil
