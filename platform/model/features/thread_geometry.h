// Where a cosmetic thread runs: along the common axis of cylindrical and conical faces, over all
// of them or over a length from an edge.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/point3d.h"
#include "platform/geometry/vector3d.h"
#include "platform/kernel/entity.h"

namespace QoxThreadUtil {

inline constexpr uint32_t kThreadDoesNotFit = 0xE0040213;
inline constexpr uint32_t kFacesNotCoaxial = 0xE0040214;

// Cylinders on one axis, or cylinders and cones too when `cylinders_only` is false.
bool isThreadTypeValid(const std::vector<ObxFACE>& faces, bool cylinders_only);
// The cylinders' diameters lie between the smallest and the largest size of the thread.
bool isThreadSpecificationValid(const std::vector<ObxFACE>& faces, double smallest, double largest);

// The two ends on the axis of all the faces together, in the axis's direction.
WyxResult calculateRootPointsForFullLengthThread(const std::vector<ObxFACE>& faces,
                                                 ZuGePoint3d& start, ZuGePoint3d& end);
// Along the axis, from the edge into the faces. An edge between two of them leaves the choice to
// `reversed`, which otherwise has no say.
WyxResult calculateDirectionToThread(const std::vector<ObxFACE>& faces, const ObxEDGE& edge,
                                     bool reversed, ZuGeVector3d& direction);
// Where the edge crosses the axis.
WyxResult findExtremeStartingPointForFaces(const std::vector<ObxFACE>& faces, const ObxEDGE& edge,
                                           ZuGePoint3d& start);
// From `offset` beyond the start, `length` on, along the direction. Fails when that leaves the
// faces. The flags say whether each end lies on an end of the faces.
WyxResult calculateRootPointsForPartialLengthThread(const std::vector<ObxFACE>& faces,
                                                    const ZuGePoint3d& start, double length,
                                                    double offset, const ZuGeVector3d& direction,
                                                    ZuGePoint3d& first, ZuGePoint3d& second,
                                                    bool& first_at_end, bool& second_at_end);
// Where the thread passes from one face to the next, when it does: the first such place.
WyxResult calcAdditonalRPsForPartialLengthThread(const std::vector<ObxFACE>& faces,
                                                 const ZuGePoint3d& first,
                                                 const ZuGePoint3d& second, bool& has_point,
                                                 ZuGePoint3d& point);

}  // namespace QoxThreadUtil
