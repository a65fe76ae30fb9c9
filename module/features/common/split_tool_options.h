// How a split makes its tool bodies: the options that every kind of tool takes.
#pragma once

#include "platform/geometry/vector3d.h"
#include "platform/kernel/body.h"
#include "platform/model/core/constraint.h"
#include "platform/naming/feature_identifier.h"

namespace SplitUtil {

inline constexpr const char* kSource = "Main/SplitUtil";

// By how much a tool reaches beyond the blank, so that its rim stays clear of the blank's faces.
inline constexpr ZuGeVector3d kBoxMargin{1e-4, 1e-4, 1e-4};

struct ToolOptions {
  ObxPartition partition;
  FqxFeatureIdentifier feature;
  bool reverse = false;    // its two sides swap
  bool two_sided = false;  // it is only its faces, and does not stand for what lies behind them
  bool no_naming = false;  // as for a preview
  uint32_t birthday = kQoxCurrentBirthday;  // of the feature, whose tools are made as then
};

}  // namespace SplitUtil
