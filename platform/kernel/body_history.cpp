/*
 * Keeps earlier values of bodies so that recorders, snapshots and undo can return to them.
 * SetValue and Edit both tell the live recorders and the open transaction before they touch the
 * cell, because what is noted is the value found there at that moment. Values are shared, and Edit
 * copies one that somebody else still holds.
 */
#include "platform/kernel/body_history.h"

#include <optional>
#include <unordered_set>

#include "platform/kernel/internal/body_value.h"
#include "platform/storage/transaction.h"

using obx::internal::BodyCell;
using obx::internal::Handles;

namespace obx::internal {
namespace {

std::vector<Recording*>& Recordings() {
  static std::vector<Recording*> recordings;
  return recordings;
}

}  // namespace

struct Recording {
  explicit Recording(std::optional<ObxPartition> partition) : only_in(partition) {
    Recordings().push_back(this);
  }
  // The list holds plain pointers, so a recording must stay at its address; a recorder that moves
  // hands on only its pointer to it.
  Recording(const Recording&) = delete;
  ~Recording() { std::erase(Recordings(), this); }

  std::optional<ObxPartition> only_in;
  std::unordered_set<uint64_t> touched;
  std::vector<ObxSnapshot> earlier;
};

namespace {

void TellRecorders(const ObxBODY& body) {
  const BodyCell& cell = *Handles::Cell(body);
  for (Recording* recording : Recordings()) {
    if (recording->only_in && *recording->only_in != cell.partition) continue;
    // Three changes to one body leave one snapshot, from before the first.
    if (recording->touched.insert(cell.serial).second) recording->earlier.emplace_back(body);
  }
}

void TellTransaction(const ObxBODY& body) {
  BodyCell& cell = *Handles::Cell(body);
  const uint64_t transaction = Zmo::OpenTransactionId();
  // 0 means that no transaction is open. Five changes in one transaction leave a single undo step,
  // holding the value from before the first.
  if (transaction == 0 || transaction == cell.noted_in_transaction) return;
  cell.noted_in_transaction = transaction;
  // Undoing is a change too, so recorders hear of it first. The cell is then written directly, as
  // SetValue could record another undo step.
  Zmo::RecordUndo([body, value = cell.value] {
    TellRecorders(body);
    Handles::Cell(body)->value = value;
  });
}

}  // namespace

void SetValue(const ObxBODY& body, ValuePtr value) {
  TellRecorders(body);
  TellTransaction(body);
  Handles::Cell(body)->value = std::move(value);
}

BodyValue& Edit(const ObxBODY& body) {
  TellRecorders(body);
  TellTransaction(body);
  ValuePtr& value = Handles::Cell(body)->value;
  // Must follow the two calls above, which may add holders. The first edit in a transaction finds
  // the undo step sharing the value and copies it; the next finds one holder and edits in place.
  if (value.use_count() > 1) value = CopyOf(*value);
  return *value;
}

}  // namespace obx::internal

ObxSnapshot::ObxSnapshot(const ObxBODY& body) : body_(body) {
  if (const BodyCell* cell = Handles::Cell(body)) value_ = cell->value;
}

// Comparing pointers is enough: while this snapshot holds the value, Edit works on a copy.
bool ObxSnapshot::IsCurrent() const { return obx::internal::PeekValue(body_) == value_.get(); }

void ObxSnapshot::Restore() const {
  if (!IsCurrent()) obx::internal::SetValue(body_, value_);
  obx::internal::AdoptIfUnsettled(body_);
}

ObxBodyRecorder::ObxBodyRecorder()
    : recording_(std::make_unique<obx::internal::Recording>(std::nullopt)) {}
ObxBodyRecorder::ObxBodyRecorder(const ObxPartition& only_in)
    : recording_(std::make_unique<obx::internal::Recording>(only_in)) {}
ObxBodyRecorder::ObxBodyRecorder(ObxBodyRecorder&&) noexcept = default;
ObxBodyRecorder& ObxBodyRecorder::operator=(ObxBodyRecorder&&) noexcept = default;
ObxBodyRecorder::~ObxBodyRecorder() = default;

const std::vector<ObxSnapshot>& ObxBodyRecorder::EarlierStates() const {
  return recording_->earlier;
}

void ObxBodyRecorder::Rollback() {
  // The serials stay in `touched` until all are restored; otherwise the restoring itself would be
  // recorded as new changes.
  for (const ObxSnapshot& state : std::exchange(recording_->earlier, {})) state.Restore();
  recording_->touched.clear();
}
