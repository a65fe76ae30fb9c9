// Marks on the tool of a split, which the faces along the cut inherit.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/geometry/point3d.h"
#include "platform/kernel/entity.h"

// A directed line that moves with its body.
struct FqxOrientationCurve {
  ZuGePoint3d origin;
  ZuGeVector3d direction;
};

namespace FqxSplitNameUtil {

// Marks every face of the tool.
void AddToolBodyAttrib(const ObxBODY& tool);
std::vector<ObxFACE> FindFacesWithToolBodyAttrib(const ObxBODY& body);
void StripToolBodyAttrib(const ObxBODY& body);

void AddOriginalEntityAttrib(const ObxENTITY& entity);
bool HasOriginalEntityAttrib(const ObxENTITY& entity);
void StripOriginalEntityAttrib(const ObxENTITY& entity);

// Sets the curve on every face of the body.
void SetFeatureOrientCurve(const ObxBODY& body, const ZuGePoint3d& origin,
                           const ZuGeVector3d& direction);
std::optional<FqxOrientationCurve> GetFeatureOrientationCurve(const ObxFACE& face);
void SetProfilePositionCurve(const ObxFACE& face, const ZuGePoint3d& origin,
                             const ZuGeVector3d& direction);
std::optional<FqxOrientationCurve> GetProfilePositionCurve(const ObxFACE& face);
// Removes both kinds of curve.
void StripSplitTopAttrib(const ObxBODY& body);

// The lateral face swept from the profile curve with that profile number; null when there is none.
ObxFACE GetLatFace(const ObxBODY& body, uint32_t profile_number);

}  // namespace FqxSplitNameUtil
