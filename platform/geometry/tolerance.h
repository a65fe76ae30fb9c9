// The tolerances of the system, one row for each meaning, and the tolerance within which two
// points, or two directions, count as equal. A length is in centimetres and an angle in radians;
// compare a length only with a length and an angle only with an angle. A new meaning is a new row.
#pragma once

namespace ZuGeTolerance {

// Lengths.
inline constexpr double kEqualPoint = 1e-7;    // the default of every geometric comparison
inline constexpr double kDistance = 1e-6;      // what the kernel takes for one place
inline constexpr double kEndsMeet = 1e-6;      // curves whose ends lie nearer join
inline constexpr double kFit = 1e-3;           // how far a fitted curve or surface may stray
inline constexpr double kShortestBody = 1e-4;  // a body less across has edges within kDistance

// Differences of unit vectors, and angles.
inline constexpr double kEqualVector = 1e-9;  // the default of every geometric comparison
inline constexpr double kNormal = 1e-10;      // between the normals that the kernel compares
inline constexpr double kAngle = 1e-6;        // an angle smaller than this is none
inline constexpr double kTangent = 1e-3;      // faces that meet smoothly differ less in normal

// Ratios.
inline constexpr double kCurvature = 0.1;  // curvatures that match differ less, as a part of either

}  // namespace ZuGeTolerance

class ZuGeTol {
 public:
  // The largest distance between equal points, in centimetres.
  constexpr double equalPoint() const { return equal_point_; }
  // The largest difference between equal vectors; for unit vectors, an angle in radians.
  constexpr double equalVector() const { return equal_vector_; }

  constexpr void setEqualPoint(double distance) { equal_point_ = distance; }
  constexpr void setEqualVector(double difference) { equal_vector_ = difference; }

 private:
  double equal_point_ = ZuGeTolerance::kEqualPoint;
  double equal_vector_ = ZuGeTolerance::kEqualVector;
};

struct ZuGeContext {
  // The tolerance of every comparison that is given none, operator== included.
  static constexpr ZuGeTol gTol{};
};
