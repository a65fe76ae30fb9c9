/*
 * References to one object share a counted handle, which the last of them frees. The handle can
 * outlast its target, so a reference tests the target before using it.
 */
#include "platform/storage/ref.h"

#include "platform/storage/database.h"
#include "platform/storage/internal/dormant_refs.h"
#include "platform/storage/internal/undo_log.h"

ZmoRefBase::ZmoRefBase(const ZmoIDed* object) : handle_(object ? object->self_.handle_ : nullptr) {
  if (handle_) ++handle_->uses;
}

ZmoRefBase& ZmoRefBase::operator=(const ZmoRefBase& other) { return *this = ZmoRefBase(other); }

ZmoRefBase& ZmoRefBase::operator=(ZmoRefBase&& other) noexcept {
  ZmoHandle* taken = other.handle_;
  other.handle_ = nullptr;
  // Takes the old handle and lets it go on return, when this reference already holds the new one.
  // Moving a reference to itself keeps its handle.
  ZmoRefBase released;
  released.handle_ = handle_;
  handle_ = taken;
  return *this;
}

ZmoIDed* ZmoRefBase::GetTarget() const {
  if (!handle_ || !handle_->target) return nullptr;
  // An object noted in transaction 5 is not noted again until the current number is 6 or more.
  if (handle_->noted_in < ZmoUndoLog::current_transaction) ZmoUndoLog::NoteState(*this);
  return handle_->target;
}

ZmoSegment* ZmoRefBase::GetTargetSegment() const {
  return IsNull() ? nullptr : handle_->target->GetSegment();
}

std::wstring ZmoRefBase::GetTargetFile() const {
  if (IsIndex()) return handle_->dormancy->document.path;
  const ZmoDatabase* database = Zmo::DatabaseOf(*this);
  return database ? database->Location().FilePath() : std::wstring();
}

void ZmoRefBase::Free(ZmoHandle* handle) { delete handle; }

std::strong_ordering ZmoRefBase::Compare(const ZmoRefBase& a, const ZmoRefBase& b) {
  if (!a.handle_ || !b.handle_) return (a.handle_ != nullptr) <=> (b.handle_ != nullptr);
  if (a.handle_->id != b.handle_->id) return a.handle_->id <=> b.handle_->id;
  // Reached when two open copies of one document hold the same id.
  return a.handle_->serial <=> b.handle_->serial;
}
