// Weak, typed references to the objects of segments.
//
// A reference is null, live, dead (its target was destroyed) or dormant (its target lies in a
// document that is not open). Dead and dormant references read null. A dormant one is stored like
// a live one, and comes alive when its document is opened.
//
// References compare, order and hash by identity, which outlasts the target: they stay sound as
// keys, and a dead one does not equal an empty one (test with `!ref` or `ref == nullptr`). The
// order is that of creation, and is the same after a save and a load.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

class ZmoIDed;
class ZmoSegment;
struct ZmoDormancy;

// What all references to one object share. For the runtime alone.
struct ZmoHandle {
  ZmoIDed* target = nullptr;
  uint64_t id = 0;        // stored with the object, never reused
  uint64_t serial = 0;    // tells apart two open copies of one document
  uint64_t noted_in = 0;  // the latest transaction that knows the target's state
  size_t uses = 0;
  std::shared_ptr<const ZmoDormancy> dormancy;
};

class ZmoRefBase {
 public:
  ZmoRefBase() = default;
  ZmoRefBase(std::nullptr_t) {}
  ZmoRefBase(const ZmoIDed* object);
  ZmoRefBase(const ZmoRefBase& other) : handle_(other.handle_) {
    if (handle_) ++handle_->uses;
  }
  ZmoRefBase(ZmoRefBase&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  ZmoRefBase& operator=(const ZmoRefBase& other);
  ZmoRefBase& operator=(ZmoRefBase&& other) noexcept;
  ~ZmoRefBase() {
    if (handle_ && --handle_->uses == 0) Free(handle_);
  }

  bool IsNull() const { return !handle_ || !handle_->target; }
  explicit operator bool() const { return handle_ && handle_->target; }
  // True for a dormant reference: it holds only the stored identity of its target.
  bool IsIndex() const { return handle_ && handle_->dormancy; }
  bool IsDead() const { return handle_ && !handle_->target && !handle_->dormancy; }
  uint64_t GetTargetIndex() const { return handle_ ? handle_->id : 0; }

  // The target, for reading or changing: the open transaction notes its state first.
  ZmoIDed* GetTarget() const;
  ZmoIDed* GetUncheckedTarget() const { return GetTarget(); }
  // The target for reading only, which costs a transaction nothing.
  const ZmoIDed* PeekTarget() const { return handle_ ? handle_->target : nullptr; }
  ZmoSegment* GetTargetSegment() const;
  // The file of the target's document, open or not; empty when there is none.
  std::wstring GetTargetFile() const;

  size_t Hash() const { return handle_ ? handle_->serial : 0; }
  friend bool operator==(const ZmoRefBase& a, const ZmoRefBase& b) {
    return a.handle_ == b.handle_;
  }
  friend bool operator==(const ZmoRefBase& ref, std::nullptr_t) { return ref.IsNull(); }
  friend std::strong_ordering operator<=>(const ZmoRefBase& a, const ZmoRefBase& b) {
    return Compare(a, b);
  }

 private:
  friend struct ZmoRuntime;

  static void Free(ZmoHandle* handle);
  static std::strong_ordering Compare(const ZmoRefBase& a, const ZmoRefBase& b);

  ZmoHandle* handle_ = nullptr;
};

// T may be incomplete wherever the reference is only held, copied, compared or tested.
template <typename T = ZmoIDed>
class ZmoRef : public ZmoRefBase {
  static void Accept(const T*);

 public:
  ZmoRef() = default;
  ZmoRef(std::nullptr_t) {}
  ZmoRef(const T* object) : ZmoRefBase(object) {}
  // From a reference to a derived class.
  template <typename U, typename = decltype(Accept(static_cast<U*>(nullptr)))>
  ZmoRef(const ZmoRef<U>& derived) : ZmoRefBase(derived) {}
  // Any reference is one to a ZmoIDed.
  ZmoRef(const ZmoRefBase& any) requires std::is_same_v<T, ZmoIDed> : ZmoRefBase(any) {}

  T* Get() const { return static_cast<T*>(GetTarget()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  const T* Peek() const { return static_cast<const T*>(PeekTarget()); }
};

template <typename T>
ZmoRef(const T*) -> ZmoRef<T>;

// The typed down-cast, from a reference or a pointer: null unless the target is live and a T.
template <typename T>
ZmoRef<T> ZmoCast(const ZmoRefBase& ref) {
  return ZmoRef<T>(dynamic_cast<const T*>(ref.PeekTarget()));
}

template <typename T>
bool ZmoIs(const ZmoRefBase& ref) {
  return dynamic_cast<const T*>(ref.PeekTarget()) != nullptr;
}

template <>
struct std::hash<ZmoRefBase> {
  size_t operator()(const ZmoRefBase& ref) const { return ref.Hash(); }
};

template <typename T>
struct std::hash<ZmoRef<T>> : std::hash<ZmoRefBase> {};
