// Points of planar sketches, as the state of a feature.
#pragma once

#include <vector>

#include "platform/model/sketches/point2.h"
#include "platform/model/states/state_set.h"

class QoxPoint2dSet : public QoxStateSet {
  ZMO_CLASS(QoxPoint2dSet, QoxStateSet);

 public:
  using QoxStateSet::QoxStateSet;

  std::vector<ZmoRef<QoxPoint2>> GetPoint2s() const { return GetMembersOf<QoxPoint2>(); }

 private:
  QoxPoint2dSet() = default;
};
