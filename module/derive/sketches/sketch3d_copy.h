// One update of the geometry of a derived 3-D sketch. Stale geometry goes, unless something uses
// it: then it stays as it is, still marked as derived.
#pragma once

#include "module/derive/sketches/sketch_copy.h"

class QoxCurve3;
class QoxPoint3;
class QoxSketch3d;

class QoxSketch3dCopy : public QoxSketchCopy {
 public:
  QoxSketch3dCopy(QoxSketch2dKeyBuilder& key, const ZmoRef<QoxSketch3d>& source,
                  const ZmoRef<QoxSketch3d>& target, const ZuGeMatrix3d& transform);

  void Run();

 private:
  bool IsCopied(const Geometry& source) const override;
  bool IsFreeform(const Geometry& source) const override;
  bool Fits(const Geometry& source, const Geometry& derived) const override;
  void AddToTarget(const Geometry& clone) const override;
  Geometry CreateDerivedSpline(const Source& source) const override;

  // The counterpart of a source point; else a new point at `position`, in the target's space.
  ZmoRef<QoxPoint3> DerivedPoint(const ZmoRef<QoxPoint3>& source,
                                 const ZuGePoint3d& position) const;
  // Both leave the links that the user made.
  void Reconnect(const QoxCurve3& source, QoxCurve3& derived) const;
  void Reconnect(const QoxPoint3& source, QoxPoint3& derived) const;
  void FollowBendCorner(const QoxPoint3& source, QoxPoint3& derived) const;
  void DropUnused(const QoxGeometries& stale) const;

  const ZmoRef<QoxSketch3d> sketch_;
  const ZuGeMatrix3d transform_;
};
