/*
 * Stores the two marks: the helper attribute has no fields because its presence is the whole
 * message, while the sketch attribute stores its checksum.
 */
#include "module/derive/documents/derive_attributes.h"

#include "module/storage/meta_type_library.h"

TVQO_DEFINE(QoxDeriveHelperAttribute, "{6DFCBEE5-E9CA-4B84-A534-D6590592DEFD}");
TVQO_DEFINE(QoxSketch3dSourceCheckSumAttribute, "{99D1D360-80D9-4EBD-ADBC-8353867A3D43}");

void QoxDeriveHelperAttribute::Fields(ZmoFields&) {}

void QoxSketch3dSourceCheckSumAttribute::Fields(ZmoFields& f) { f(check_sum_); }
