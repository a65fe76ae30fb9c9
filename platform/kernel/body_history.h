// Returning bodies to earlier states. A state is shared, not copied, so keeping one is cheap.
#pragma once

#include <memory>
#include <vector>

#include "platform/kernel/entity.h"

class ObxPartition;

namespace obx::internal {
struct BodyValue;
struct Recording;
}  // namespace obx::internal

// One body as it is now: shape, handles and attributes, or the fact that it does not exist.
class ObxSnapshot {
 public:
  ObxSnapshot() = default;
  explicit ObxSnapshot(const ObxBODY& body);

  const ObxBODY& Body() const { return body_; }
  bool Existed() const { return value_ != nullptr; }
  // Whether the body is still exactly in this state.
  bool IsCurrent() const;
  // Puts the state back, reviving a body that was consumed or deleted since.
  void Restore() const;

 private:
  ObxBODY body_;
  std::shared_ptr<obx::internal::BodyValue> value_;
};

// While it lives, notes the earlier state of every body that is made, changed, consumed or deleted.
// Any number can record at once.
class ObxBodyRecorder {
 public:
  ObxBodyRecorder();
  explicit ObxBodyRecorder(const ObxPartition& only_in);
  ObxBodyRecorder(ObxBodyRecorder&&) noexcept;
  ObxBodyRecorder& operator=(ObxBodyRecorder&&) noexcept;
  ~ObxBodyRecorder();

  // One for each body touched so far, as it was before; in the order of first touch.
  const std::vector<ObxSnapshot>& EarlierStates() const;
  // Restores them all, and records afresh.
  void Rollback();

 private:
  std::unique_ptr<obx::internal::Recording> recording_;
};
