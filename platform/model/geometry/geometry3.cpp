/*
 * Gives model-space geometry its stored identity and stores its sketch reference, marked IfCloned.
 */
#include "platform/model/geometry/geometry3.h"

#include "platform/model/sketches/sketch3d.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxGeometry3, "{AEA08247-29F3-4BF6-A2CD-992E9A0F15CF}");

void QoxGeometry3::Fields(ZmoFields& f) { f(sketch_, IfCloned{}); }
