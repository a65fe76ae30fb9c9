// The choices of a split. The numbers are stored.
#pragma once

#include "platform/model/states/enum.h"

// Since the numbers are stored, existing choices must keep theirs and a new one needs an unused
// number.
enum class QoxSplitMethod : int32_t { kNone = 0, kCutAway = 1, kFaces = 2, kBody = 3 };

class QoxSplitMethodEnum : public QoxEnumOf<QoxSplitMethod> {
  ZMO_CLASS(QoxSplitMethodEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

// Get casts the held number to this type without checking that it is listed.
enum class QoxSplitToolKind : int32_t {
  kNone = 0,
  kSketch = 1,
  kWorkPlane = 2,
  kSurface = 3,
  kWire3d = 4
};

class QoxSplitToolEnum : public QoxEnumOf<QoxSplitToolKind> {
  ZMO_CLASS(QoxSplitToolEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};
