/*
 * Tells the store how to save the dimension records, each record listing its own members for the
 * list.
 */
#include "platform/model/features/feature_dim_info.h"

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxFeatureDimInfoState, "{D1D0C4C2-ACF0-4C5B-A52C-61A98983500B}");

void QoxFeatureDimInfo::Fields(ZmoFields& f) {
  f(points);
  f(matrix);
  f(type);
  f(parameter);
}

void QoxFeatureDimInfoState::Fields(ZmoFields& f) { f(dimensions_); }
