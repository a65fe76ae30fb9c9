#include "platform/model/compute/context_attributes.h"

#include "platform/kernel/body.h"

QoxComputeContextBodyAccumulatorAttribute::~QoxComputeContextBodyAccumulatorAttribute() {
  for (const auto& data : data_) obx::delete_entity(data.body);
}

void QoxComputeContextBodyAccumulatorAttribute::PushData(
    QoxComputeContextBodyAccumulatorData data) {
  obx::set_partition(data.body, ObxPartition(segment_));
  data_.push_back(std::move(data));
}
