// Sweeping a wire along a straight line. The wire body becomes the result, in place.
//
// The tag manager is told of each side face as kLateral, made from its edge, and of the end faces
// (for a sheet, the end edges) as kStart and kEnd.
#pragma once

#include "platform/base/result.h"
#include "platform/geometry/vector3d.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/tagging.h"

namespace obx {

inline constexpr uint32_t kProfileNotFlat = 0xE0120040;
inline constexpr uint32_t kSweepInProfilePlane = 0xE0120041;
inline constexpr uint32_t kCannotTaper = 0xE0120042;

// A closed, flat wire becomes a one-sided sheet whose normal it runs counter-clockwise about.
WyxResult cover_planar_wire(const ObxBODY& profile, const ObxTagManager* tags = nullptr);

// A closed, flat wire becomes a solid. With a positive taper angle it widens along the sweep; only
// lines and circular arcs can be tapered.
WyxResult sweep_profile_vec(const ObxBODY& profile, const ZuGeVector3d& sweep, double taper,
                            const ObxTagManager* tags = nullptr);

// Any wire becomes a one-sided sheet whose normal is its direction crossed with the sweep.
WyxResult sweep_profile_vec_to_single_sided_sheet(const ObxBODY& profile, const ZuGeVector3d& sweep,
                                                  const ObxTagManager* tags = nullptr);

}  // namespace obx

// Sweeps a wire into a one-sided sheet, in place, as sweep_profile_vec_to_single_sided_sheet does;
// with an angle, the sides lean out from the sweep by it, so that a closed wire widens along a
// positive one. A wire that leans must be flat, and its corners are mitred.
struct ObxExtrude {
  WyxResult compute() const;

  ObxBODY profile;  // a wire body
  ZuGeVector3d sweep;
  double angle = 0;
  const ObxTagManager* tags = nullptr;
};
