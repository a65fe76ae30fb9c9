/*
 * Brings the geometry of a derived planar sketch in line with its source, one object for one
 * update. Run first copies, then turns stale geometry into the target's own, then restores which
 * points lie on which curves, and deletes last. The overrides give the planar answers on what is
 * copied, what still fits and how a spline is made. The key builder holds the link between source
 * and derived geometry, and both the copy and the value updater work on it.
 */
#include "module/derive/sketches/sketch2d_copy.h"

#include "module/derive/sketches/curve_links.h"
#include "module/derive/tree/derived_sketch_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/sketches/planar_sketch.h"

QoxSketch2dCopy::QoxSketch2dCopy(QoxSketch2dKeyBuilder& key, const ZmoRef<QoxPlanarSketch>& source,
                                 const ZmoRef<QoxPlanarSketch>& target,
                                 const ZuGeMatrix2d& transform, ArcDirection arcs)
    : QoxSketchCopy(key, source, target, DerivedGeomValueUpdater(transform, arcs, &key)),
      sketch_(target),
      transform_(transform) {}

void QoxSketch2dCopy::Run() {
  // Deletion waits for the last line, so that point uses are restored and the key builder is told
  // while the dropped geometry still exists.
  const QoxGeometries dropped = ReleaseStale(CopyGeometry());
  // A negative determinant means a mirrored sketch: turning x round gives -1, while a uniform
  // scale of 2 gives 4.
  if (key_.IsFullyDerived())
    QoxDerivedPartUtil::UpdateCurveKeyPoints(NodeIdGeomMap(Counterparts()),
                                             source_.Peek()->GetGeometries(), transform_.det() < 0);
  // Sketches built by the key builder carry this flag and take over the source's point uses. One
  // without the flag has its new points joined to curves by position.
  sketch_->IsFlagOn(QoxSketchFlag::kCopiesPointUses) ? UpdateDerivedCurvePointUses()
                                                     : ConnectClonedGeometry();
  for (const Geometry& geometry : dropped) key_.OnDropDerivedGeometry(geometry);
  sketch_->DeleteGeometry(dropped);
}

// A sketch that is derived only in part holds nothing but its block instances.
bool QoxSketch2dCopy::IsCopied(const Geometry& source) const {
  // Spline handles are left out because a derived spline is made from its curve alone and has
  // none.
  const auto flat = ZmoCast<QoxGeometry2>(source);
  return flat && key_.IsFullyDerived() && !QoxDerivedUtil::IsSplineHandleRelated(flat);
}

bool QoxSketch2dCopy::IsFreeform(const Geometry& source) const {
  return QoxDerivedUtil::IsSplineCurve(ZmoCast<QoxGeometry2>(source));
}

// A spline that the user has given handles is theirs from then on.
bool QoxSketch2dCopy::Fits(const Geometry& source, const Geometry& derived) const {
  if (IsFreeform(source))
    return QoxDerivedUtil::IsSplineWithoutHandles(ZmoCast<QoxGeometry2>(derived));
  // Apart from splines the kind must be the same, so an arc cannot go on as the counterpart of
  // what is now a line.
  return Zmo::MetaTypeOf(source) == Zmo::MetaTypeOf(derived);
}

void QoxSketch2dCopy::AddToTarget(const Geometry& clone) const {
  sketch_->AddGeometry(ZmoCast<QoxGeometry2>(clone));
}

ZmoRef<QoxPoint2> QoxSketch2dCopy::DerivedPoint(const ZmoRef<QoxPoint2>& source,
                                                const ZuGePoint2d& position) const {
  // An existing counterpart is returned where it stands; the position counts only for a new point.
  // The flags mark a new point as made for its curve, with no source to follow.
  if (auto derived = key_.GetDerivedEntity<QoxPoint2>(source)) return derived;
  const auto point = sketch_->NewGeometry<QoxPoint2>(position);
  point->SetFlag(kOwnPointFlags);
  return point;
}

QoxSketchCopy::Geometry QoxSketch2dCopy::CreateDerivedSpline(const Source& source) const {
  // The listed source gives the points and their links, the seen one gives the shape.
  const QoxCurve2& listed = *ZmoCast<QoxCurve2>(source.listed).Peek();
  const auto seen = ZmoCast<QoxFreeformCurve2>(source.seen);
  auto curve = seen ? seen.Peek()->GetNurb() : std::nullopt;
  if (!curve) return {};
  // Transformed first, as DerivedPoint expects the ends in target coordinates.
  curve->transformBy(transform_);

  const auto start = DerivedPoint(listed.GetStartPoint(), curve->startPoint());
  const auto end = DerivedPoint(listed.GetEndPoint(), curve->endPoint());
  // The ends must have been read by now, because the curve is moved from here.
  const auto spline = sketch_->NewGeometry<QoxSpline2>(start, end, std::move(*curve));
  // Middle points are still in source coordinates, so each position is transformed here. One
  // without a counterpart becomes a new point.
  for (const auto& point : listed.GetMiddlePoints())
    QoxUses::Connect(spline, DerivedPoint(point, transform_ * point.Peek()->GetPosition()));
  return spline;
}

QoxGeometries QoxSketch2dCopy::ReleaseStale(const QoxGeometries& stale) const {
  // The points made for stale curves go with them; left behind, they would be fixed points that
  // belong to nothing.
  const QoxGeometries released = QoxSketch2dKeyBuilder::WithOwnPoints(stale);
  sketch_->ConvertRefGeomToSketchGeom(released);
  QoxGeometries dropped;
  for (const Geometry& geometry : released) {
    // Geometry in use has been converted as well, so it stays in the sketch as ordinary geometry.
    if (key_.IsDerivedGeometryInUse(geometry)) continue;
    Forget(geometry);
    dropped.push_back(geometry);
  }
  return dropped;
}

void QoxSketch2dCopy::UpdateDerivedCurvePointUses() const {
  const QoxFragment& source_fragment = *source_.Peek()->GetFragment().Peek();
  const NodeIdGeomMap map(Counterparts());
  for (const auto& [id, geometry] : Counterparts()) {
    const auto curve = ZmoCast<QoxCurve2>(geometry);
    // A counterpart may be a point, or a curve of another sketch; both are passed over.
    if (curve && curve->GetPlanarSketch() == sketch_)
      QoxDerivedPartUtil::UpdateCurvePointUses(ZmoCast<QoxCurve2>(source_fragment.GetNode(id)),
                                               curve, map);
  }
}

void QoxSketch2dCopy::ConnectClonedGeometry() const {
  // Only points cloned in this run are tested, but against each counterpart curve in the sketch,
  // older ones included. With 5 new points and 20 curves that makes up to 100 tests.
  for (const Geometry& clone : Clones()) {
    if (const auto curve = ZmoCast<QoxCurve2>(clone)) sketch_->ConnectReferenceGeometry(curve);
    const auto point = ZmoCast<QoxPoint2>(clone);
    if (!point) continue;
    for (const auto& [id, geometry] : Counterparts()) {
      const auto curve = ZmoCast<QoxCurve2>(geometry);
      // A curve already has its end points, so they must not be connected a second time as points
      // lying on it.
      if (!curve || curve->GetPlanarSketch() != sketch_ || point == curve->GetStartPoint() ||
          point == curve->GetEndPoint())
        continue;
      if (QoxGeomUtil::IsOn(curve, point->GetPosition(),
                            curve->IsGeomFlagOn(QoxGeomFlag::kExtended)))
        QoxUses::Connect(curve, point);
    }
  }
}

void QoxSketch2dKeyBuilder::CloneSketchGeometry(const ZmoRef<QoxPlanarSketch>& source,
                                                const ZmoRef<QoxPlanarSketch>& target,
                                                const ZuGeMatrix2d& transform, ArcDirection arcs) {
  QoxSketch2dCopy(*this, source, target, transform, arcs).Run();
}
