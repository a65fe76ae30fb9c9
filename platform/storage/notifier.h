// Events, delivered at once to whoever listens.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/storage/ref.h"

// The two halves of the audience: those who hear of a change ahead of it, and afterwards.
inline constexpr uint64_t kZmoNotifyBefore = 0x1555555555555555;
inline constexpr uint64_t kZmoNotifyAfter = 0x2AAAAAAAAAAAAAAA;
inline constexpr uint64_t kZmoNotifyAll = kZmoNotifyBefore | kZmoNotifyAfter;

class ZmoEvent {
 public:
  static constexpr uint32_t kChanged = 0;
  static constexpr uint32_t kDeleted = 1;

  ZmoEvent(const ZmoRefBase& sender, uint32_t code) : sender_(sender), code_(code) {}
  virtual ~ZmoEvent() = default;

  const ZmoRef<>& Sender() const { return sender_; }
  uint32_t Code() const { return code_; }

  // Of the same class, with the same sender and code.
  virtual bool Equal(const ZmoEvent& other) const;
  // For a listener that keeps the event.
  virtual std::unique_ptr<ZmoEvent> Copy() const;

 private:
  ZmoRef<> sender_;
  uint32_t code_;
};

// While it exists, hears every event whose mask shares a bit with its own.
class ZmoListener {
 public:
  using Handler = std::function<void(const ZmoEvent&)>;

  explicit ZmoListener(Handler handler, uint64_t mask = kZmoNotifyAll);
  ZmoListener(const ZmoListener&) = delete;
  ~ZmoListener();

 private:
  uint64_t number_;
};

struct ZmoNotifier {
  // Listeners are told oldest first, and may post events and add or remove listeners.
  static void NotifyOf(const ZmoEvent& event, uint64_t mask);
};

namespace Zmo {

// Announces, with ZmoEvent::kDeleted, that the object is about to be destroyed.
void NotifyOfDelete(const ZmoRefBase& object);

}  // namespace Zmo
