// Where the host draws a feature's dimensions while it is edited. Each compute records them anew.
#pragma once

#include <vector>

#include "platform/geometry/matrix3d.h"
#include "platform/model/states/state.h"

// The numbers are stored.
enum class QoxDimType : int32_t { kLinear = 0, kAngular = 1, kRadius = 2, kDiameter = 3 };

struct QoxFeatureDimInfo {
  std::vector<ZuGePoint3d> points;  // none when the dimension has no place
  ZuGeMatrix3d matrix;              // the coordinate system of the dimension's plane
  QoxDimType type = QoxDimType::kLinear;
  ZmoRef<QoxState> parameter;

  void Fields(ZmoFields& f);
};

class QoxFeatureDimInfoState : public QoxState {
  ZMO_CLASS(QoxFeatureDimInfoState, QoxState);

 public:
  explicit QoxFeatureDimInfoState(const ZmoRef<QoxFragment>& fragment) : QoxState(fragment) {}

  const std::vector<QoxFeatureDimInfo>& GetFeatureDimInfo() const { return dimensions_; }
  void AddFeatureDimInfo(QoxFeatureDimInfo dimension) {
    dimensions_.push_back(std::move(dimension));
  }
  void ClearFeatureDimInfo() { dimensions_.clear(); }
  void Clear() override { ClearFeatureDimInfo(); }

 private:
  QoxFeatureDimInfoState() = default;
  void Fields(ZmoFields& f);

  std::vector<QoxFeatureDimInfo> dimensions_;
};
