// The tolerances within which two points, or two directions, count as equal.
#pragma once

class ZuGeTol {
 public:
  // The largest distance between equal points, in centimetres.
  constexpr double equalPoint() const { return equal_point_; }
  // The largest difference between equal vectors; for unit vectors, an angle in radians.
  constexpr double equalVector() const { return equal_vector_; }

  constexpr void setEqualPoint(double distance) { equal_point_ = distance; }
  constexpr void setEqualVector(double difference) { equal_vector_ = difference; }

 private:
  double equal_point_ = 1e-7;
  double equal_vector_ = 1e-9;
};

struct ZuGeContext {
  // The tolerance of every comparison that is given none, operator== included.
  static constexpr ZuGeTol gTol{};
};
