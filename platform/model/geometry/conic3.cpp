/*
 * Gives the two conic kinds their stored identities, saves the one curve they share through the
 * base class, and sends each kind to its own visitor overload.
 */
#include "platform/model/geometry/conic3.h"

#include "platform/model/geometry/sketch_visitor.h"
#include "platform/storage/curve_fields.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxConic3, "{CD3D08E2-98F4-41A0-B824-88A4542E6901}");
ZMO_DEFINE(QoxCircle3, "{2B40321F-4D06-48A0-B05C-7AA084079498}");
ZMO_DEFINE(QoxEllipse3, "{C528FE57-D894-4EA3-9F25-3E15CE965635}");

void QoxConic3::Fields(ZmoFields& f) { f(curve_); }

void QoxCircle3::Accept(QoxSketchVisitor& visitor) { visitor.Visit(ZmoRef(this)); }

void QoxEllipse3::Accept(QoxSketchVisitor& visitor) { visitor.Visit(ZmoRef(this)); }
