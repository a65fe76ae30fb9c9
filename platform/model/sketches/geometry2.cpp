/*
 * Ties geometry to its sketch and reads the placement from there on demand, so no geometry stores
 * a copy.
 */
#include "platform/model/sketches/geometry2.h"

#include "platform/model/sketches/planar_sketch.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxGeometry2, "{E551A1EA-B7B2-4A0D-B966-EA6B7E166928}");

void QoxGeometry2::Fields(ZmoFields& f) { f(sketch_, IfCloned{}); }

ZuGeMatrix3d QoxGeometry2::Placement() const {
  return sketch_ ? sketch_.Peek()->GetPlacement() : ZuGeMatrix3d();
}
