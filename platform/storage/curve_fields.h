// Makes curves usable as stored fields. A spline that could not be evaluated refuses its file.
#pragma once

#include "platform/geometry/arc.h"
#include "platform/geometry/nurb_curve.h"

class ZmoFields;

void ZmoFieldsOf(ZmoFields& f, ZuGeEllipArc3d& arc);
void ZmoFieldsOf(ZmoFields& f, ZuGeNurbCurve2d& curve);
void ZmoFieldsOf(ZmoFields& f, ZuGeNurbCurve3d& curve);
