// The constraints that keep a work curve on an edge or on a sketch curve: the line, the arc or
// circle, the ellipse or the spline that it runs along, bounded as its source is and running as it
// runs. A source that has become a curve of another kind leaves the work curve as it was, comatose.
#pragma once

#include "platform/model/interfaces/interface_geometry.h"

class QoxCurve2;
class QoxCurve3;

// The curve of an edge.
class QoxEdgeCurveId : public QoxBrepIdConstraint {
  ZMO_CLASS(QoxEdgeCurveId, QoxBrepIdConstraint);

 public:
  QoxEdgeCurveId(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry)
      : QoxBrepIdConstraint(brep_id, geometry) {}

 protected:
  bool Place(const ObxENTITY& entity, QoxGeometry3& geometry) const override;

 private:
  QoxEdgeCurveId() = default;
};

// A curve of a planar sketch, where the sketch places it in model space.
class QoxSketchCurve : public QoxNodeRefOwnerInterface {
  ZMO_CLASS(QoxSketchCurve, QoxNodeRefOwnerInterface);

 public:
  QoxSketchCurve(const ZmoRef<QoxCurve2>& curve, const ZmoRef<QoxCurve3>& copy);
  ZmoRef<QoxCurve2> GetRefCurve2() const;

  void GetDependencies(QoxDependencies& dependencies) const override;

 protected:
  bool Copy(const QoxNode& node, QoxGeometry3& geometry) const override;

 private:
  QoxSketchCurve() = default;
};

namespace QoxGeomUtil {

// A work line, circle, ellipse or spline as the edge's curve is one.
ZmoRef<QoxCurve3> MakeEdge(const ZmoRef<QoxFragment>& fragment, const ObxEDGE& edge);
// The same of a sketch curve; null for a null curve.
ZmoRef<QoxCurve3> MakeCurve(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxCurve2>& curve);

}  // namespace QoxGeomUtil
