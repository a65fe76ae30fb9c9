/*
 * Reduces cylindrical and conical faces to one common axis and measures along it. The calculations
 * of points and directions look for that axis first and fail with kFacesNotCoaxial without it;
 * they then project points and edges onto it, compare plain numbers and turn the results back into
 * points. Nothing is kept between calls, so the start, direction and ends that one function
 * returns have to be passed on to the next.
 */
#include "platform/model/features/thread_geometry.h"

#include <algorithm>
#include <optional>

#include "platform/geometry/tolerance.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/topology.h"

namespace QoxThreadUtil {
namespace {

// Lengths along and across the axis.
constexpr double kAxisTolerance = ZuGeTolerance::kDistance;
constexpr const char* kSource = "Model/Thread";

struct Axis {
  ZuGePoint3d root;
  ZuGeVector3d direction;  // of unit length

  // A signed distance from the root. It is a true length only because the direction has unit
  // length, which also makes Point its inverse for points on the axis.
  double At(const ZuGePoint3d& point) const { return (point - root).dotProduct(direction); }
  ZuGePoint3d Point(double t) const { return root + direction * t; }
};

std::optional<Axis> AxisOf(const ObxFACE& face) {
  const auto cone = obx::get_def_cone(face);
  if (!cone) return std::nullopt;
  return Axis{cone->root, cone->axis.normal()};
}

// The cross product of two unit directions is as long as the sine of their angle, so opposite
// directions pass too. Parallel axes may still lie side by side, so b's root must also lie on a:
// against the Z axis, a root at (3, 0, 5) projects to (0, 0, 5), is 3 away, and fails.
bool AreCoaxial(const Axis& a, const Axis& b) {
  const ZuGeVector3d across = b.root - a.Point(a.At(b.root));
  return a.direction.crossProduct(b.direction).length() < ZuGeTolerance::kAngle &&
         across.length() < kAxisTolerance;
}

// The axis of the first face, when every face turns about it.
std::optional<Axis> CommonAxis(const std::vector<ObxFACE>& faces) {
  if (faces.empty()) return std::nullopt;
  const auto axis = AxisOf(faces.front());
  if (!axis) return std::nullopt;
  // Each face is compared with the first one, not with its neighbour, so small deviations can't
  // add up along the list.
  for (const ObxFACE& face : faces) {
    const auto own = AxisOf(face);
    if (!own || !AreCoaxial(*axis, *own)) return std::nullopt;
  }
  return axis;
}

struct Extent {
  // Starts inside out, so that the first Add sets both ends.
  double low = 1e300, high = -1e300;
  void Add(double t) {
    low = std::min(low, t);
    high = std::max(high, t);
  }
};

Extent ExtentOf(const Axis& axis, const std::vector<ObxFACE>& faces) {
  // The ends and the middle of each edge are sampled, which is exact for straight edges and for
  // circles square to the axis.
  Extent extent;
  for (const ObxFACE& face : faces)
    for (const ObxEDGE& edge : obx::get_all_edges(face))
      for (const double at : {0.0, 0.5, 1.0}) extent.Add(axis.At(obx::edge_position(edge, at)));
  return extent;
}

}  // namespace

bool isThreadTypeValid(const std::vector<ObxFACE>& faces, bool cylinders_only) {
  // This also turns away an empty list, which all_of below would accept.
  if (!CommonAxis(faces)) return false;
  return !cylinders_only || std::ranges::all_of(faces, obx::is_CylindricalFace);
}

bool isThreadSpecificationValid(const std::vector<ObxFACE>& faces, double smallest,
                                double largest) {
  for (const ObxFACE& face : faces) {
    // Cones have no single diameter and are passed over, so a set of cones alone is accepted. For
    // sizes 8 to 10, a cylinder of radius 4.5 measures 9 and passes, and one of radius 5.5
    // measures 11 and fails.
    if (!obx::is_CylindricalFace(face)) continue;
    const double diameter = 2 * obx::get_cylinder_radius(face);
    if (diameter < smallest - kAxisTolerance || diameter > largest + kAxisTolerance) return false;
  }
  return true;
}

WyxResult calculateRootPointsForFullLengthThread(const std::vector<ObxFACE>& faces,
                                                 ZuGePoint3d& start, ZuGePoint3d& end) {
  const auto axis = CommonAxis(faces);
  if (!axis) return WyxResult(kFacesNotCoaxial, kSource);
  const Extent extent = ExtentOf(*axis, faces);
  // The first face sets the axis's direction, so the same faces in another order can swap the
  // start and the end.
  start = axis->Point(extent.low);
  end = axis->Point(extent.high);
  return {};
}

WyxResult calculateDirectionToThread(const std::vector<ObxFACE>& faces, const ObxEDGE& edge,
                                     bool reversed, ZuGeVector3d& direction) {
  const auto axis = CommonAxis(faces);
  if (!axis || !edge) return WyxResult(kFacesNotCoaxial, kSource);
  const Extent extent = ExtentOf(*axis, faces);
  const double at = axis->At(obx::edge_mid_position(edge));
  // From the low end the faces lie up the axis, from the high end down it. With faces from 0 to
  // 20, an edge at 0 gives the axis's direction, one at 20 the opposite, and one at 8 follows
  // `reversed`.
  const bool at_low = std::abs(at - extent.low) < kAxisTolerance;
  const bool at_high = std::abs(at - extent.high) < kAxisTolerance;
  const bool forward = at_low ? true : at_high ? false : !reversed;
  direction = forward ? axis->direction : -axis->direction;
  return {};
}

WyxResult findExtremeStartingPointForFaces(const std::vector<ObxFACE>& faces, const ObxEDGE& edge,
                                           ZuGePoint3d& start) {
  const auto axis = CommonAxis(faces);
  if (!axis || !edge) return WyxResult(kFacesNotCoaxial, kSource);
  // The middle of the edge stands for all of it; projecting it moves the point from the surface
  // onto the axis.
  start = axis->Point(axis->At(obx::edge_mid_position(edge)));
  return {};
}

WyxResult calculateRootPointsForPartialLengthThread(const std::vector<ObxFACE>& faces,
                                                    const ZuGePoint3d& start, double length,
                                                    double offset, const ZuGeVector3d& direction,
                                                    ZuGePoint3d& first, ZuGePoint3d& second,
                                                    bool& first_at_end, bool& second_at_end) {
  const auto axis = CommonAxis(faces);
  if (!axis) return WyxResult(kFacesNotCoaxial, kSource);
  const Extent extent = ExtentOf(*axis, faces);
  // Only the side to which the direction points counts, not its length or a slight tilt. With
  // faces from 0 to 20, a start at 20, a direction against the axis, an offset of 2 and a length
  // of 10, the thread runs from 18 to 8.
  const double sign = direction.dotProduct(axis->direction) < 0 ? -1 : 1;
  const double from = axis->At(start) + sign * offset, to = from + sign * length;
  const auto inside = [&](double t) {
    return t > extent.low - kAxisTolerance && t < extent.high + kAxisTolerance;
  };
  // A negative offset or length would run against the given direction. The tolerance in `inside`
  // lets a thread end exactly on an end of the faces. Nothing is written before this check, so a
  // failure leaves the results as they were.
  if (offset < 0 || length < 0 || !inside(from) || !inside(to))
    return WyxResult(kThreadDoesNotFit, kSource);
  const auto at_end = [&](double t) {
    return std::abs(t - extent.low) < kAxisTolerance || std::abs(t - extent.high) < kAxisTolerance;
  };
  first = axis->Point(from);
  second = axis->Point(to);
  first_at_end = at_end(from);
  second_at_end = at_end(to);
  return {};
}

WyxResult calcAdditonalRPsForPartialLengthThread(const std::vector<ObxFACE>& faces,
                                                 const ZuGePoint3d& first,
                                                 const ZuGePoint3d& second, bool& has_point,
                                                 ZuGePoint3d& point) {
  // Cleared before anything can fail; `point` is written only when a place is found.
  has_point = false;
  const auto axis = CommonAxis(faces);
  if (!axis) return WyxResult(kFacesNotCoaxial, kSource);
  const double from = axis->At(first), to = axis->At(second);
  const double low = std::min(from, to), high = std::max(from, to);
  std::optional<double> nearest;
  for (const ObxFACE& face : faces) {
    // Each face is measured alone, since its own ends are where a neighbour can begin. Ends that
    // coincide with those of the thread are no passage. For a cylinder from 0 to 10, a cone from
    // 10 to 15 and a thread from 2 to 14, only 10 remains; among several, the one nearest to
    // `first` wins.
    const Extent own = ExtentOf(*axis, {face});
    for (const double end : {own.low, own.high})
      if (end > low + kAxisTolerance && end < high - kAxisTolerance &&
          (!nearest || std::abs(end - from) < std::abs(*nearest - from)))
        nearest = end;
  }
  if (nearest) {
    has_point = true;
    point = axis->Point(*nearest);
  }
  return {};
}

}  // namespace QoxThreadUtil
