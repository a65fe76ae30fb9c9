// A parametric curve. The plane and space share one implementation: ZuGeCurve2d and ZuGeCurve3d
// are the two instances of ZuGeCurve, and likewise for each kind of curve.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/geometry/matrix2d.h"
#include "platform/geometry/matrix3d.h"

namespace ZuGe {

// What type() answers. Both kinds of arc are a ZuGeEllipArc, both kinds of line a ZuGeLinearEnt.
enum class EntityId { kLine, kLineSeg, kCircArc, kEllipArc, kNurbCurve };

struct Space2d {
  using Point = ZuGePoint2d;
  using Vector = ZuGeVector2d;
  using Matrix = ZuGeMatrix2d;
};

struct Space3d {
  using Point = ZuGePoint3d;
  using Vector = ZuGeVector3d;
  using Matrix = ZuGeMatrix3d;
};

}  // namespace ZuGe

// A range of parameters; its ends may be infinite.
struct ZuGeInterval {
  double length() const { return upper - lower; }
  bool isBounded() const { return std::isfinite(length()); }
  // The parameter that lies `fraction` of the way from lower to upper.
  double at(double fraction) const { return lower + fraction * length(); }

  double lower = 0, upper = 1;
};

template <class Space>
class ZuGeNurbCurve;

template <class Space>
class ZuGeCurve {
 public:
  using Point = typename Space::Point;
  using Vector = typename Space::Vector;
  using Matrix = typename Space::Matrix;

  virtual ~ZuGeCurve() = default;

  virtual ZuGe::EntityId type() const = 0;
  virtual std::unique_ptr<ZuGeCurve> copy() const = 0;
  virtual ZuGeInterval interval() const = 0;
  virtual Point evalPoint(double param) const = 0;
  virtual Vector evalDerivative(double param) const = 0;
  // Exact under any affine transform; the curve keeps its start, its end and its direction.
  virtual void transformBy(const Matrix& matrix) = 0;
  // Makes the curve run from its end to its start.
  virtual void reverseParam() = 0;
  // The same shape exactly, though its parameters may differ.
  virtual ZuGeNurbCurve<Space> toNurb() const = 0;
  // The parameter of the curve's point that is nearest to `point`.
  virtual double paramOf(const Point& point) const;
  // Rising parameters, both ends included, between which the curve is smooth and bends little.
  virtual std::vector<double> sampleParams() const = 0;

  Point startPoint() const { return evalPoint(interval().lower); }
  Point endPoint() const { return evalPoint(interval().upper); }
  Point midPoint() const { return evalPoint(interval().at(0.5)); }
  bool isClosed(const ZuGeTol& tol = ZuGeContext::gTol) const {
    return startPoint().isEqualTo(endPoint(), tol);
  }
  double length() const;

  Point closestPointTo(const Point& point) const { return evalPoint(paramOf(point)); }
  double distanceTo(const Point& point) const { return closestPointTo(point).distanceTo(point); }
  bool isOn(const Point& point, const ZuGeTol& tol = ZuGeContext::gTol) const {
    return distanceTo(point) <= tol.equalPoint();
  }

  // The nearest pair of points of two bounded curves: one on this curve, one on the other.
  std::pair<Point, Point> getClosestPointTo(const ZuGeCurve& other) const;
  // Where two bounded curves cross or touch. A stretch that they share gives several points.
  std::vector<Point> intersections(const ZuGeCurve& other,
                                   const ZuGeTol& tol = ZuGeContext::gTol) const;

 protected:
  ZuGeCurve() = default;
  ZuGeCurve(const ZuGeCurve&) = default;
  ZuGeCurve& operator=(const ZuGeCurve&) = default;
};

extern template class ZuGeCurve<ZuGe::Space2d>;
extern template class ZuGeCurve<ZuGe::Space3d>;
using ZuGeCurve2d = ZuGeCurve<ZuGe::Space2d>;
using ZuGeCurve3d = ZuGeCurve<ZuGe::Space3d>;
