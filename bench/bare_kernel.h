// The same work done on Open CASCADE directly, as the yardstick for ours.
#pragma once

#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <string>

#include "bench/pin_board.h"

namespace bare_kernel {

// The blank joined with the tools, or with the tools cut from it, by one boolean of the kernel; a
// join also merges faces.
TopoDS_Shape Combined(const TopTools_ListOfShape& blank, const TopTools_ListOfShape& tools,
                      DerivedState state, Threads threads = Threads::kParallel);
// One N-way boolean; a join also merges faces. The result goes to `result` where one is given, so
// that it is checked, and freed, outside the timing.
Timing BooleanTiming(const PinBoard& board, DerivedState state,
                     Threads threads = Threads::kParallel, TopoDS_Shape* result = nullptr);
// The same, with the plate cut into tiles that are each combined with their pins at the same
// time, glued, and their faces merged.
inline constexpr int kTilesPerSide = 4;
Timing TiledBooleanTiming(const PinBoard& board, DerivedState state,
                          TopoDS_Shape* result = nullptr);
// Empty when the result is one valid solid, facing out, with the board's worked-out volume and the
// faces of our own derive of it; else what differs.
std::string MismatchOf(const TopoDS_Shape& result, const PinBoard& board, DerivedState state,
                       size_t faces);
inline double BooleanSeconds(const PinBoard& board, DerivedState state) {
  return BooleanTiming(board, state).wall;
}
// Reads the joined board from the kernel's own binary form, which it makes once.
class Reading {
 public:
  explicit Reading(const PinBoard& board);
  double Seconds() const;

 private:
  std::string bytes_;
};

}  // namespace bare_kernel
