// Wrapping a decal as a label would be: round cylinders and cones, and over straight edges onto
// further planes, cylinders and cones.
#pragma once

#include "module/features/decal/periodic_copies.h"

enum class DecalReach { kOneFace, kAdjacentFaces };

// Starts with the placements on the face of `first`; none when that cannot be unrolled.
std::vector<QoxDecalFacePlacement> WrapDecalToFaces(const DecalFrame& frame,
                                                    const QoxDecalFacePlacement& first,
                                                    DecalReach reach);
