/*
 * Holds a direction as given, unscaled, and marks the state edited only when the vector differs.
 */
#include "platform/model/geometry/vector3.h"

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxVector3, "{1CF59E1A-0D0B-4975-A331-01EF5A159A80}");

void QoxVector3::Fields(ZmoFields& f) { f(vector_); }

void QoxVector3::SetVector(const ZuGeVector3d& vector) {
  if (vector != vector_) MarkEdited();
  vector_ = vector;
}
