// Where bodies are made: with a segment, or in the scratch partition for short-lived ones.
#pragma once

#include "platform/kernel/body_history.h"
#include "platform/kernel/entity.h"
#include "platform/storage/object.h"

// A value. The default is the scratch partition.
class ObxPartition {
 public:
  ObxPartition() = default;
  explicit ObxPartition(ZmoSegment* segment) : segment_(segment) {}

  ZmoSegment* Segment() const { return segment_; }  // null for the scratch partition
  bool IsScratch() const { return segment_ == nullptr; }

  // Starts to record what happens to this partition's bodies, for as long as the mark lives.
  [[nodiscard]] ObxBodyRecorder MarkState() const { return ObxBodyRecorder(*this); }
  // Returns them to their state at the mark, and deletes those made since.
  void AbortTo(ObxBodyRecorder& mark) const { mark.Rollback(); }

  friend bool operator==(const ObxPartition&, const ObxPartition&) = default;

 private:
  ZmoSegment* segment_ = nullptr;
};

namespace ObxScratchPartition {
inline ObxPartition GetScratchPartition() { return {}; }
}  // namespace ObxScratchPartition

namespace obx {

ObxPartition PartitionOf(const ObxENTITY& entity);
// Moves the body there.
void set_partition(const ObxBODY& body, const ObxPartition& partition);
// The partition that goes with a segment, or with the segment of an object.
inline ObxPartition PartitionOfZmoSegmented(ZmoPlace place) { return ObxPartition(place.segment); }
inline ZmoSegment* GetEntityZmoSegment(const ObxENTITY& entity) {
  return PartitionOf(entity).Segment();
}

}  // namespace obx
