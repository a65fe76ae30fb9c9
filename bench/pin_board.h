// A square plate with a grid of pins that stand half sunk in it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <numbers>
#include <vector>

#include "platform/derive/derived_state.h"
#include "platform/geometry/vector3d.h"

struct PinBoard {
  static constexpr double kPitch = 2;
  static constexpr double kThickness = 1;
  static constexpr double kPinBase = 0.5;
  static constexpr double kPinHeight = 2;

  double Side() const { return kPitch * pins_per_side; }

  std::vector<ZuGeVector3d> Places() const {
    std::vector<ZuGeVector3d> places;
    for (int row = 0; row < pins_per_side; ++row)
      for (int column = 0; column < pins_per_side; ++column)
        places.emplace_back(kPitch * (column + 0.5), kPitch * (row + 0.5), kPinBase);
    return places;
  }

  // With the pins joined, or else cut.
  double Volume(DerivedState state) const {
    const double sunk = kThickness - kPinBase;
    const double added_height = state == DerivedState::kJoin ? kPinHeight - sunk : -sunk;
    return Side() * Side() * kThickness +
           Places().size() * std::numbers::pi * pin_radius * pin_radius * added_height;
  }

  int pins_per_side = 0;
  double pin_radius = 0.4;
};

inline constexpr int kShortRuns = 5;
// For work that takes seconds, and whose time a busy machine spreads.
inline constexpr int kRounds = 5;

inline double MedianOf(std::vector<double> values) {
  std::ranges::nth_element(values, values.begin() + values.size() / 2);
  return values[values.size() / 2];
}

// For work so short that one run says little.
double BestOf(int runs, const auto& measure) {
  double best = INFINITY;
  for (int run = 0; run < runs; ++run) best = std::min(best, measure());
  return best;
}

namespace bare_kernel {
enum class Threads { kParallel, kSerial };
}  // namespace bare_kernel

// Wall and processor seconds of one piece of work.
struct Timing {
  double wall = 0;
  double processor = 0;
};

inline double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec * 1e-9;
}

Timing TimingOf(const auto& work) {
  const double processor = ProcessorSeconds();
  const auto start = std::chrono::steady_clock::now();
  work();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          ProcessorSeconds() - processor};
}

double SecondsOf(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
