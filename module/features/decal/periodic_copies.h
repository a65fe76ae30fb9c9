// A decal that is longer than one turn lies on a cylinder or cone more than once, and is placed
// once for each turn.
#pragma once

#include "module/features/decal/frame.h"
#include "platform/kernel/flat_map.h"

struct QoxDecalFacePlacement : ObxFlatPlacement {
  const ObxFACE& GetFace() const { return face; }

  ObxFACE face;
};

// A face with the sketch laid on it.
struct WrappedFace {
  bool IsParamPointOnFace(const ZuGePoint2d& uv) const;

  ObxFACE face;
  ObxFlatMap map;
  ObxEDGE incoming;  // by which the decal came onto it; null on the first face
};

// The lowest and highest periods that the frame was found to reach.
struct PeriodRange {
  int lowest = 0, highest = 0;
};

// How far beside a line a face is probed.
inline constexpr double kDecalProbeStep = 1e-5;

ZuGePoint2d ShiftByPeriods(const ZuGePoint2d& uv, int periods);
// Appends the placements in rising order of their periods.
PeriodRange PlacePeriodicCopies(const DecalFrame& frame, const WrappedFace& wrapped,
                                std::vector<QoxDecalFacePlacement>& placements);
