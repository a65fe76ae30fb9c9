/*
 * Keeps the undo log behind transactions: a stack of nests, each a stack of open levels, with
 * changes recorded on the innermost level of the last nest. An abort pops that level and undoes
 * its changes latest first; a commit hands them to the parent level, or drops them if the nest has
 * none. current_transaction mirrors the innermost id, so it is refreshed whenever a level or nest
 * comes or goes.
 */
#include "platform/storage/transaction.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/storage/internal/runtime.h"
#include "platform/storage/internal/undo_log.h"

uint64_t ZmoUndoLog::current_transaction = 0;

namespace {

// An entry of the default kind is a blank: Undo and ResetNotes skip it, and with no segment or
// kept object it matches no later Forget.
struct Change {
  enum Kind { kForgotten, kState, kCreation, kDestruction, kOutsideState };

  Kind kind = kForgotten;
  ZmoRefBase object;
  ZmoSegment* segment = nullptr;
  std::unique_ptr<ZmoIDed> kept;  // the earlier state, or the destroyed object itself
  uint64_t noted_before = 0;
  std::function<void()> undo;
};

struct Level {
  uint64_t id = 0;
  std::vector<Change> changes;
  std::vector<std::unique_ptr<ZmoTxnObserver>> observers;
};

// The open transactions, outermost first. Each suspension starts another such nest.
using Nest = std::vector<Level>;

struct Nests {
  std::vector<Nest> all = std::vector<Nest>(1);
};

Nest& Current() { return Immortal<Nests>().all.back(); }

void UpdateCurrentTransaction() {
  ZmoUndoLog::current_transaction = Current().empty() ? 0 : Current().back().id;
}

Level PopLevel() {
  Level level = std::move(Current().back());
  Current().pop_back();
  UpdateCurrentTransaction();
  return level;
}

void Record(Change change) { Current().back().changes.push_back(std::move(change)); }

// Latest first, so an object with several entries ends up with the mark from its earliest one.
void ResetNotes(const std::vector<Change>& changes) {
  for (auto change = changes.rbegin(); change != changes.rend(); ++change)
    if (change->kind == Change::kState || change->kind == Change::kCreation)
      ZmoRuntime::HandleOf(change->object)->noted_in = change->noted_before;
}

// A created object is moved into kept, so it outlives the remaining undo steps and dies when
// AbortInnermost resets kept. A state without a copy is left as it is.
void Undo(Change& change) {
  switch (change.kind) {
    case Change::kState:
      if (change.object && change.kept)
        change.kept->GetMeta()->Operations().assign(*change.object.GetTarget(), *change.kept);
      break;
    case Change::kCreation:
      if (change.object) change.kept = ZmoRuntime::TakeOut(change.object);
      break;
    case Change::kDestruction:
      ZmoRuntime::PutBack(std::move(change.kept), *change.segment);
      break;
    case Change::kOutsideState:
      change.undo();
      break;
    case Change::kForgotten:
      break;
  }
}

void AbortInnermost() {
  Level level = PopLevel();
  {
    // InTransaction() is false while this exists, so undoing changes and destroying kept objects
    // adds nothing to the parent's log.
    const ZmoTransactionSuspension suspension;
    std::for_each(level.changes.rbegin(), level.changes.rend(), Undo);
    ResetNotes(level.changes);
    for (Change& change : level.changes) change.kept.reset();
  }
  // Pointers obtained in this transaction may be used on in its parent.
  for (const Change& change : level.changes) change.object.GetTarget();
  for (const auto& observer : level.observers) observer->OnAbort();
}

void CommitInnermost() {
  Level level = PopLevel();
  if (Current().empty()) {
    ResetNotes(level.changes);
    // Objects destroyed in the transaction really die here, before the observers hear of the
    // commit.
    level.changes.clear();
    for (const auto& observer : level.observers) observer->OnCommit();
    return;
  }
  Level& parent = Current().back();
  for (Change& change : level.changes) {
    // Ids only grow, so a mark at or above the parent's id was made within the parent. Under
    // parent 5, child 6 notes an object marked 0: 0 < 5, so its copy moves up. Child 7 then finds
    // mark 6, and as 6 >= 5 its later copy is dropped.
    const bool parent_has_it = change.kind == Change::kState && change.noted_before >= parent.id;
    if (!parent_has_it) parent.changes.push_back(std::move(change));
  }
  std::ranges::move(level.observers, std::back_inserter(parent.observers));
}

// The id must be open in the current nest, or the loop would run out of levels; Commit and Abort
// check IsOpen first.
void AbortChildrenOf(uint64_t id) {
  while (Current().back().id != id) AbortInnermost();
}

// Covers the nests set aside by suspensions too, and blanks entries in place.
void ForgetIf(const std::function<bool(const Change&)>& is_affected) {
  std::vector<Change> forgotten;  // destroyed only after the walk
  for (Nest& nest : Immortal<Nests>().all)
    for (Level& level : nest)
      for (Change& change : level.changes)
        if (is_affected(change)) forgotten.push_back(std::exchange(change, {}));
}

}  // namespace

// Needs an open transaction, since Record appends to the innermost level without checking.
void ZmoUndoLog::NoteState(const ZmoRefBase& object) {
  ZmoHandle& handle = *ZmoRuntime::HandleOf(object);
  const uint64_t noted_before = std::exchange(handle.noted_in, current_transaction);
  const ZmoIDed& target = *handle.target;
  Record({.kind = Change::kState,
          .object = object,
          .segment = target.GetSegment(),
          .kept = target.GetMeta()->Operations().copy ? ZmoRuntime::LooseCopy(target) : nullptr,
          .noted_before = noted_before});
}

void ZmoUndoLog::NoteCreation(const ZmoRefBase& object) {
  if (!Zmo::InTransaction()) return;
  ZmoRuntime::HandleOf(object)->noted_in = current_transaction;
  Record({.kind = Change::kCreation, .object = object, .segment = object.GetTargetSegment()});
}

// Outside a transaction the object is destroyed on return. The entry holds the segment by plain
// pointer, so Forget must come before the segment goes.
void ZmoUndoLog::KeepDestroyed(std::unique_ptr<ZmoIDed> object, ZmoSegment& segment) {
  if (!Zmo::InTransaction()) return;
  Record({.kind = Change::kDestruction, .segment = &segment, .kept = std::move(object)});
}

void ZmoUndoLog::Forget(const ZmoSegment& segment) {
  ForgetIf([&](const Change& change) { return change.segment == &segment; });
}

void ZmoUndoLog::Forget(const ZmoMetaType& type) {
  ForgetIf([&](const Change& change) { return change.kept && change.kept->GetMeta() == &type; });
}

ZmoTransaction::ZmoTransaction(const ZmoIDed* held) {
  static uint64_t last_id = 0;
  id_ = ++last_id;
  Current().push_back({.id = id_});
  UpdateCurrentTransaction();
  // Touched only now, so that the object is noted in this transaction and not in the one around
  // it.
  if (held) held->Touch();
}

ZmoTransaction::~ZmoTransaction() { Abort(); }

// Looks in the current nest only, so a transaction from before a suspension counts as closed while
// that lasts.
bool ZmoTransaction::IsOpen() const {
  return std::ranges::any_of(Current(), [&](const Level& level) { return level.id == id_; });
}

void ZmoTransaction::Commit() {
  if (!IsOpen()) return;
  AbortChildrenOf(id_);
  CommitInnermost();
}

void ZmoTransaction::Abort() {
  if (!IsOpen()) return;
  AbortChildrenOf(id_);
  AbortInnermost();
}

ZmoTransactionSuspension::ZmoTransactionSuspension() {
  Immortal<Nests>().all.emplace_back();
  UpdateCurrentTransaction();
}

ZmoTransactionSuspension::~ZmoTransactionSuspension() {
  while (!Current().empty()) AbortInnermost();
  Immortal<Nests>().all.pop_back();
  UpdateCurrentTransaction();
}

namespace Zmo {

bool InTransaction() { return ZmoUndoLog::current_transaction != 0; }

uint64_t OpenTransactionId() { return ZmoUndoLog::current_transaction; }

void RecordUndo(std::function<void()> undo) {
  if (InTransaction()) Record({.kind = Change::kOutsideState, .undo = std::move(undo)});
}

bool ObserveTransaction(std::unique_ptr<ZmoTxnObserver> observer) {
  if (!InTransaction()) return false;
  Current().back().observers.push_back(std::move(observer));
  return true;
}

}  // namespace Zmo
