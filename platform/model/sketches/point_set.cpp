/*
 * Registers the set of sketch points with storage under its identifier.
 */
#include "platform/model/sketches/point_set.h"

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxPoint2dSet, "{5E7B90A4-1C63-4D28-8F0D-B36A24C9E715}");
