/*
 * Reads and sets the partition in an entity's cell; without a cell, reading gives a default
 * partition and setting does nothing.
 */
#include "platform/kernel/partition.h"

#include "platform/kernel/internal/body_value.h"

namespace obx {

ObxPartition PartitionOf(const ObxENTITY& entity) {
  const internal::BodyCell* cell = internal::Handles::Cell(entity);
  return cell ? cell->partition : ObxPartition();
}

void set_partition(const ObxBODY& body, const ObxPartition& partition) {
  if (internal::BodyCell* cell = internal::Handles::Cell(body)) cell->partition = partition;
}

}  // namespace obx
