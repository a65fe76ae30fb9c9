// The same work done on Open CASCADE directly, as the yardstick for ours.
#pragma once

#include "bench/pin_board.h"

namespace bare_kernel {

// One parallel N-way boolean; a join also merges faces.
double BooleanSeconds(const PinBoard& board, DerivedState state);
// Reading the joined board from the kernel's own binary form.
double ReadSeconds(const PinBoard& board);

}  // namespace bare_kernel
