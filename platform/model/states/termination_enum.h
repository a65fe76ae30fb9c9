// Where a sweep ends.
#pragma once

#include "platform/model/states/enum.h"

// The numbers are stored.
enum class QoxTermination : int32_t {
  kNone = 0,
  kDistance = 1,
  kBothWays = 2,  // the distance, in each direction
  kToFace = 3,
  kToNext = 4,   // where it meets the body
  kToLimit = 7,  // up to a face or plane, which it may have to reach beyond
};

class QoxTerminationEnum : public QoxEnumOf<QoxTermination> {
  ZMO_CLASS(QoxTerminationEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};
