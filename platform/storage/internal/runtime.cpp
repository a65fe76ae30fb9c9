/*
 * Connects objects with their handles and segments, and parts them again. The handle is the
 * lasting identity that references share, so they read null while its object is taken out and find
 * it again once it is put back. A new object learns its segment from the innermost pending
 * placement, which it uses up. Destroying takes an object out first, then passes it to the undo
 * log if its segment is transacted, or else frees it.
 */
#include "platform/storage/internal/runtime.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/storage/database.h"
#include "platform/storage/internal/load_scope.h"
#include "platform/storage/internal/undo_log.h"
#include "platform/storage/migration_packet.h"

namespace {

// No transaction number is greater, so an object marked with it never needs noting.
constexpr uint64_t kNeverNoted = std::numeric_limits<uint64_t>::max();

ZmoPlacement* pending_placement = nullptr;
bool watching_for_exit = false;
bool exiting = false;

// Exit handlers and static destructors run latest first, so this one precedes the destructor of
// every meta type registered so far.
void WatchForExit() {
  if (!std::exchange(watching_for_exit, true)) std::atexit([] { exiting = true; });
}

uint64_t NanosecondsNow() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

std::vector<ZmoSegment*> AllSegments() {
  std::vector segments{Zmo::TransientSegment(Zmo::kNotTransacted),
                       Zmo::TransientSegment(Zmo::kTransacted), Zmo::TemplateSegment()};
  for (const ZmoDatabase* database : ZmoDatabase::AllOpen())
    for (ZmoSegment* segment : database->Segments()) segments.push_back(segment);
  return segments;
}

}  // namespace

ZmoPlacement::ZmoPlacement(ZmoPlace place, ZmoRefBase identity)
    : segment_(place.segment ? place.segment : Zmo::TransientSegment()),
      identity_(std::move(identity)),
      outer_(std::exchange(pending_placement, this)) {}

// The outer placement is pending again even if this one was used up. Placements have to end in
// reverse order.
ZmoPlacement::~ZmoPlacement() { pending_placement = outer_; }

ZmoRefBase ZmoRuntime::NewIdentity(uint64_t id) {
  static uint64_t last_serial = 0;
  ZmoRefBase ref;
  // The one use is that of the reference returned.
  ref.handle_ = new ZmoHandle{.id = id, .serial = ++last_serial, .uses = 1};
  return ref;
}

// Ids count up from the time at which the process started. So an id that another document has
// stored is not given out again, not even if its own document was closed without being saved.
uint64_t ZmoRuntime::NextObjectId(ZmoDatabase* database) {
  static uint64_t last_id = NanosecondsNow();
  ++last_id;
  if (!database) return last_id;
  // Stays above both counters: with a last id of 1000, a database at 1500 gets 1501 and one at 900
  // gets 1000.
  return database->last_object_id_ = std::max(last_id, database->last_object_id_ + 1);
}

void ZmoRuntime::Place(ZmoIDed& object) {
  // Used up at once, so that a second object made under the same placement is not placed too. With
  // none pending, the object gets neither handle nor segment.
  ZmoPlacement* placement = std::exchange(pending_placement, nullptr);
  if (!placement) return;
  WatchForExit();
  ZmoSegment& segment = *placement->segment_;
  object.self_ = placement->identity_.handle_ ? placement->identity_
                                              : NewIdentity(NextObjectId(segment.Database()));
  ZmoHandle& handle = *object.self_.handle_;
  handle.target = &object;
  handle.dormancy.reset();
  // Zero is less than the number of any open transaction, so the first change will be noted.
  handle.noted_in = segment.IsTransacted() ? 0 : kNeverNoted;
  object.segment_ = &segment;
  // A fresh id usually belongs at the end. A claimed, older one still finds its place, only more
  // slowly.
  segment.objects_.emplace_hint(segment.objects_.end(), handle.id, &object);
  if (segment.IsTransacted()) ZmoUndoLog::NoteCreation(object.self_);
}

std::unique_ptr<ZmoIDed> ZmoRuntime::LooseCopy(const ZmoIDed& object) {
  // Serves only to remember the pending placement and restore it on return; clearing it keeps the
  // copy's constructor from being placed.
  const ZmoPlacement shield(object.segment_);
  pending_placement = nullptr;
  return std::unique_ptr<ZmoIDed>(object.GetMeta()->Operations().copy(object));
}

void ZmoRuntime::Unlink(ZmoIDed& object) {
  ZmoHandle& handle = *object.self_.handle_;
  std::exchange(object.segment_, nullptr)->objects_.erase(handle.id);
  handle.target = nullptr;
}

// The caller owns the object from here on. It keeps its reference to the handle, which PutBack
// relies on.
std::unique_ptr<ZmoIDed> ZmoRuntime::TakeOut(const ZmoRefBase& object) {
  std::unique_ptr<ZmoIDed> taken(object.handle_->target);
  Unlink(*taken);
  return taken;
}

void ZmoRuntime::PutBack(std::unique_ptr<ZmoIDed> object, ZmoSegment& segment) {
  ZmoHandle& handle = *object->self_.handle_;
  object->segment_ = &segment;
  // Otherwise Destroy would ignore the object after its return.
  object->being_destroyed_ = false;
  handle.target = object.release();
  segment.objects_.emplace(handle.id, handle.target);
}

void ZmoRuntime::Discard(const std::vector<ZmoRef<>>& objects) {
  // All go out of reach first, so that no destructor meets half of them.
  std::vector<std::unique_ptr<ZmoIDed>> taken;
  // A reference listed twice reads null the second time and is skipped.
  for (const ZmoRef<>& object : objects)
    if (object) taken.push_back(TakeOut(object));
  while (!taken.empty()) taken.pop_back();
}

void ZmoRuntime::Destroy(const ZmoRefBase& object) {
  ZmoIDed* target = object.GetTarget();
  // The flag stops BeforeDestroy from destroying the same object again.
  if (!target || std::exchange(target->being_destroyed_, true)) return;
  target->BeforeDestroy();
  // BeforeDestroy may have led to the object's removal, so the reference is asked again before the
  // pointer is used.
  if (!object) return;
  ZmoSegment& segment = *target->segment_;
  std::unique_ptr<ZmoIDed> taken = TakeOut(object);
  if (segment.IsTransacted()) ZmoUndoLog::KeepDestroyed(std::move(taken), segment);
}

void ZmoRuntime::DeleteASAP(const ZmoRefBase& object) {
  if (!object) return;
  object.handle_->target->delete_when_safe_ = true;
  DeleteIfDue(object);
}

void ZmoRuntime::ChangeUnsafeCount(const ZmoRefBase& object, int change) {
  if (!object) return;
  uint32_t& count = object.handle_->target->unsafe_count_;
  // A change of -1 at zero is ignored, as the unsigned count would wrap round and block deletion.
  if (change > 0 || count > 0) count += change;
  DeleteIfDue(object);
}

void ZmoRuntime::DeleteIfDue(const ZmoRefBase& object) {
  if (!object) return;
  ZmoIDed& target = *object.handle_->target;
  // The request stays set here, so a later call can still carry it out.
  if (!target.delete_when_safe_ || target.unsafe_count_ > 0 || target.segment_->IsLoading()) return;
  // Cleared before the question, so a refusal ends the request and a new DeleteASAP is needed.
  target.delete_when_safe_ = false;
  if (target.OkToDelete()) Zmo::Destroy(object);
}

void ZmoRuntime::RemoveObjectsOf(const ZmoMetaType& type) {
  if (exiting) return;
  ZmoMigrationPacket::GetManager().Clear();
  ZmoUndoLog::Forget(type);
  for (ZmoSegment* segment : AllSegments()) {
    // Collected first, because Discard erases from the map walked here. Objects of derived classes
    // are not included.
    std::vector<ZmoRef<>> objects;
    for (const auto& [id, object] : segment->objects_)
      if (object->GetMeta() == &type) objects.emplace_back(object);
    if (!objects.empty() && segment->Database() && !type.IsTransient())
      segment->Database()->unloaded_class_ = type.GetName();
    Discard(objects);
  }
}

// The next placement registers another exit handler, which runs before the destructors of the
// types registered by then.
void ZmoRuntime::WatchForExitAnew() { watching_for_exit = false; }

// Made on first use and kept until DropContexts.
ZmoSegmentContexts& ZmoRuntime::ContextsOf(ZmoSegment& segment) {
  if (!segment.contexts_) segment.contexts_ = std::make_unique<ZmoSegmentContexts>();
  return *segment.contexts_;
}

void ZmoRuntime::DropContexts(ZmoSegment& segment) { segment.contexts_.reset(); }
