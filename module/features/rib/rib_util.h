// Which sketch points can carry the post of a rib. The host asks too, to offer them.
#pragma once

#include <vector>

#include "platform/kernel/entity.h"
#include "platform/model/sketches/curve2.h"
#include "platform/model/sketches/point2.h"

namespace QoxRibUtil {

// The curves that the point lies on; failing that, those of a point that it is coincident with.
std::vector<ZmoRef<QoxCurve2>> GetCurveUsesForRib(const ZmoRef<QoxPoint2>& point);

// A centre mark on one of the curves.
bool DoesPointQualifyForRibPost(const ZmoRef<QoxPoint2>& point,
                                const std::vector<ZmoRef<QoxCurve2>>& curves);

// Where two wire bodies cross or touch.
std::vector<ZuGePoint3d> intersectWires(const ObxBODY& a, const ObxBODY& b);

}  // namespace QoxRibUtil
