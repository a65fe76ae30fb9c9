/*
 * Listeners enter their handler and mask in one shared map under a rising number, and leave it
 * when destroyed. Posting an event walks that map in order of number and calls each handler whose
 * mask fits, before NotifyOf returns.
 */
#include "platform/storage/notifier.h"

#include <map>
#include <typeinfo>

#include "platform/storage/internal/runtime.h"

namespace {

struct Audience {
  struct Member {
    ZmoListener::Handler handler;
    uint64_t mask;
  };

  std::map<uint64_t, std::shared_ptr<const Member>> members;
  uint64_t last_number = 0;
};

}  // namespace

bool ZmoEvent::Equal(const ZmoEvent& other) const {
  return typeid(*this) == typeid(other) && sender_ == other.sender_ && code_ == other.code_;
}

std::unique_ptr<ZmoEvent> ZmoEvent::Copy() const { return std::make_unique<ZmoEvent>(*this); }

ZmoListener::ZmoListener(Handler handler, uint64_t mask)
    : number_(++Immortal<Audience>().last_number) {
  Immortal<Audience>().members[number_] =
      std::make_shared<const Audience::Member>(Audience::Member{std::move(handler), mask});
}

ZmoListener::~ZmoListener() { Immortal<Audience>().members.erase(number_); }

void ZmoNotifier::NotifyOf(const ZmoEvent& event, uint64_t mask) {
  const Audience& audience = Immortal<Audience>();
  // A listener that a handler adds gets a higher number, so it does not hear this event and cannot
  // prolong the loop.
  const uint64_t newest = audience.last_number;
  auto next = audience.members.begin();
  while (next != audience.members.end() && next->first <= newest) {
    const auto [number, member] = *next;  // a copy: the handler may remove its own listener
    if (member->mask & mask) member->handler(event);
    // Searched afresh, since the handler may have erased entries: if listener 1 removes 2, this
    // goes on to 3.
    next = audience.members.upper_bound(number);
  }
}

void Zmo::NotifyOfDelete(const ZmoRefBase& object) {
  if (object) ZmoNotifier::NotifyOf(ZmoEvent(object, ZmoEvent::kDeleted), kZmoNotifyBefore);
}
