/*
 * Holds the point operation that needs the full matrix type.
 */
#include "platform/geometry/point2d.h"

#include "platform/geometry/matrix2d.h"

ZuGePoint2d& ZuGePoint2d::transformBy(const ZuGeMatrix2d& matrix) { return *this = matrix * *this; }
