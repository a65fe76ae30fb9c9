// A circuit board: a plate with a grid of resistors stood in it, each a body of revolution whose
// outline is made of Bezier pieces, with a lead below and above. The board's resistor is written as
// a kernel file by the bare kernel, which makes every face of it a B-spline surface, as the parts
// of real suppliers' files are.
#pragma once

#include <array>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "bench/pin_board.h"

struct ResistorBoard {
  static constexpr double kPitch = 1;
  static constexpr double kThickness = 0.16;
  static constexpr double kLeadRadius = 0.03;
  static constexpr double kLeadLength = 0.45;
  // The body's lowest point, inside the plate: the plate's top face crosses its lower cap.
  static constexpr double kBodyBase = 0.05;

  // A stretch of the outline, from the bottom up: a cubic Bezier of the radius whose control
  // points rise evenly, so that height runs linearly with the curve's parameter.
  struct Stretch {
    double length;
    std::array<double, 4> radii;
  };
  static constexpr double kLead = kLeadRadius;
  static constexpr std::array<Stretch, 11> kBody{{
      {0.06, {kLead, 0.10, 0.125, 0.125}},  // the lower cap's shoulder
      {0.10, {0.125, 0.13, 0.13, 0.115}},   // the lower cap
      {0.08, {0.115, 0.105, 0.105, 0.108}},
      {0.05, {0.108, 0.112, 0.112, 0.108}},  // a colour band
      {0.05, {0.108, 0.105, 0.105, 0.108}},
      {0.05, {0.108, 0.112, 0.112, 0.108}},
      {0.05, {0.108, 0.105, 0.105, 0.108}},
      {0.05, {0.108, 0.112, 0.112, 0.108}},
      {0.08, {0.108, 0.105, 0.105, 0.115}},
      {0.10, {0.115, 0.13, 0.13, 0.125}},  // the upper cap
      {0.06, {0.125, 0.125, 0.10, kLead}},
  }};

  // The whole outline, leads too, with the height at which each stretch starts.
  struct Placed {
    double base;
    Stretch stretch;
  };
  static std::vector<Placed> Outline() {
    std::vector<Placed> outline{
        {kBodyBase - kLeadLength, {kLeadLength, {kLead, kLead, kLead, kLead}}}};
    double height = kBodyBase;
    for (const Stretch& stretch : kBody) {
      outline.push_back({height, stretch});
      height += stretch.length;
    }
    outline.push_back({height, {kLeadLength, {kLead, kLead, kLead, kLead}}});
    return outline;
  }

  // Of the resistor between two heights: pi times the integral of the radius squared, by a
  // four-point Gauss rule, which is exact for the sixth degree of a cubic squared.
  static double VolumeBetween(double low, double high) {
    constexpr double kNode = 0.861136311594053, kInnerNode = 0.339981043584856;
    constexpr double kWeight = 0.347854845137454, kInnerWeight = 0.652145154862546;
    constexpr std::array<std::pair<double, double>, 4> kRule{{{-kNode, kWeight},
                                                              {-kInnerNode, kInnerWeight},
                                                              {kInnerNode, kInnerWeight},
                                                              {kNode, kWeight}}};
    double volume = 0;
    for (const auto& [base, stretch] : Outline()) {
      const double from = std::clamp((low - base) / stretch.length, 0.0, 1.0);
      const double to = std::clamp((high - base) / stretch.length, 0.0, 1.0);
      if (to <= from) continue;
      for (const auto& [node, weight] : kRule) {
        const double t = from + (to - from) * (node + 1) / 2, s = 1 - t;
        const auto& r = stretch.radii;
        const double radius =
            s * s * s * r[0] + 3 * s * s * t * r[1] + 3 * s * t * t * r[2] + t * t * t * r[3];
        volume += weight * (to - from) / 2 * stretch.length * std::numbers::pi * radius * radius;
      }
    }
    return volume;
  }
  static double ResistorVolume() { return VolumeBetween(-INFINITY, INFINITY); }

  double Side() const { return kPitch * resistors_per_side; }
  int Count() const { return resistors_per_side * resistors_per_side; }

  std::vector<ZuGeVector3d> Places() const {
    std::vector<ZuGeVector3d> places;
    for (int row = 0; row < resistors_per_side; ++row)
      for (int column = 0; column < resistors_per_side; ++column)
        places.emplace_back(kPitch * (column + 0.5), kPitch * (row + 0.5), 0);
    return places;
  }

  // With the resistors joined, or else cut.
  double Volume(DerivedState state) const {
    const double sunk = VolumeBetween(0, kThickness);
    const double added = state == DerivedState::kJoin ? ResistorVolume() - sunk : -sunk;
    return Side() * Side() * kThickness + Count() * added;
  }

  int resistors_per_side = 0;
};

namespace bare_kernel {

// Writes the board's resistor in the kernel's text format, every face of it on a B-spline surface.
// Nothing when the kernel could not make it a valid solid of the volume worked out above.
bool WriteResistor(const std::filesystem::path& file);

// The bare kernel's boolean of the board, run in a process of its own: these arguments after the
// program's name ask for it, and it prints its result.
inline constexpr const char* kBoardChild = "--bare-resistor-board";
inline std::vector<std::string> BoardChildArguments(DerivedState state, Threads threads,
                                                    const std::filesystem::path& resistor,
                                                    int per_side) {
  return {kBoardChild, state == DerivedState::kJoin ? "join" : "cut",
          threads == Threads::kParallel ? "parallel" : "serial", resistor.string(),
          std::to_string(per_side)};
}
struct BoardResult {
  Timing boolean;
  double volume = 0;
  int faces = 0;
};
// When the arguments ask for that run, runs it and gives the process's exit code.
std::optional<int> RunBoardChild(int argc, char** argv);
std::optional<BoardResult> ParseBoardResult(const std::string& printed);

}  // namespace bare_kernel
