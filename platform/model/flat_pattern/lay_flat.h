// Laying a plate flat: the placement that puts a plate's base face on the XY plane.
//
// A plate is one solid of even thickness with flat faces: every face is a plane parallel to the
// base face or square to it, or a cylinder whose axis is square to it (a hole or a rounded side),
// and the faces parallel to the base face lie in two planes only, the base face's and one other,
// which is the plate's thickness away. Anything else is refused: a flat pattern unfolds no bend.
#pragma once

#include "platform/base/result.h"
#include "platform/geometry/matrix3d.h"
#include "platform/kernel/entity.h"
#include "platform/model/flat_pattern/flat_pattern.h"

namespace QoxLayFlat {

// Why a body cannot be laid flat. The texts are the platform's.
inline constexpr uint32_t kNotOneSolid = 0xE0010030;
inline constexpr uint32_t kBaseFaceNotPlanar = 0xE0010031;
inline constexpr uint32_t kNotAPlate = 0xE0010032;
inline constexpr uint32_t kBaseFaceLost = 0xE0010033;

// The placement from the body's coordinates to the flat pattern's: the base face on z = 0 facing
// down with the plate above, or on z = thickness facing up. The base face must be one of the
// body's.
WyxResult PlacementOf(const ObxBODY& body, const ObxFACE& base_face,
                      const QoxFlatPattern::Settings& settings, ZuGeMatrix3d& placement);

// A copy of the body, laid flat by PlacementOf.
WyxResult LayFlat(const ObxBODY& body, const ObxFACE& base_face,
                  const QoxFlatPattern::Settings& settings, ObxBODY& flat, ZuGeMatrix3d& placement);

}  // namespace QoxLayFlat
