// One update of the geometry of a derived planar sketch. Stale geometry becomes the target's own,
// and goes unless something uses it.
#pragma once

#include "module/derive/sketches/sketch_copy.h"

class QoxPoint2;

class QoxSketch2dCopy : public QoxSketchCopy {
 public:
  QoxSketch2dCopy(QoxSketch2dKeyBuilder& key, const ZmoRef<QoxPlanarSketch>& source,
                  const ZmoRef<QoxPlanarSketch>& target, const ZuGeMatrix2d& transform,
                  ArcDirection arcs);

  void Run();

 private:
  bool IsCopied(const Geometry& source) const override;
  bool IsFreeform(const Geometry& source) const override;
  bool Fits(const Geometry& source, const Geometry& derived) const override;
  void AddToTarget(const Geometry& clone) const override;
  Geometry CreateDerivedSpline(const Source& source) const override;

  // The counterpart of a source point; else a new point at `position`, in target coordinates.
  ZmoRef<QoxPoint2> DerivedPoint(const ZmoRef<QoxPoint2>& source,
                                 const ZuGePoint2d& position) const;
  // Answers what is to be dropped.
  QoxGeometries ReleaseStale(const QoxGeometries& stale) const;
  void UpdateDerivedCurvePointUses() const;
  void ConnectClonedGeometry() const;

  const ZmoRef<QoxPlanarSketch> sketch_;
  const ZuGeMatrix2d transform_;
};
