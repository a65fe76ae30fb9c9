// The outline of a decal's pictures and texts, as segments in their sketch.
#pragma once

#include <vector>

#include "module/features/decal/decal_feature.h"
#include "platform/geometry/line.h"

// In no particular order or direction.
using DecalFrame = std::vector<ZuGeLineSeg2d>;

// Either set may be null. That of the first picture, or else of the first text.
ZmoRef<QoxPlanarSketch> GetDecalSketch(const ZmoRef<QoxPictureSet>& pictures,
                                       const ZmoRef<QoxTextStringSet>& texts);
// The lines around a single picture or text; for several, the rectangle around all theirs.
DecalFrame GetFrameSegments(const ZmoRef<QoxPictureSet>& pictures,
                            const ZmoRef<QoxTextStringSet>& texts);
DecalFrame GetFrameBoundingRectangle(const DecalFrame& frame);
bool IsInsideFrame(const ZuGePoint2d& point, const DecalFrame& frame);

namespace QoxDecalUtil {

// The middle of the frame; the origin when there is none.
ZuGePoint2d GetHintPoint(const DecalFrame& frame);
ZuGePoint2d GetHintPoint(const ZmoRef<QoxPicture>& picture);

}  // namespace QoxDecalUtil
