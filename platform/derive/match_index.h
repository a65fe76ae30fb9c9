// Finds the child that stands for the same source object as a child of the other tree (definition
// nodes on one side, derived entities on the other) without trying every one.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

// Keys that are equal have the same match id, unless one of them has kHlxMatchAny.
using HlxMatchId = uint64_t;
inline constexpr HlxMatchId kHlxMatchAny = 0;

// The order of the children of a definition node, ahead of their keys' own.
enum class HlxKeyGroup : uint8_t { kObject, kFolder, kComponent };

constexpr HlxMatchId MakeMatchId(HlxKeyGroup group, uint32_t number) {
  return HlxMatchId{static_cast<uint8_t>(group)} << 32 | number;
}

// Built when first asked, and again after a copy: an aborted transaction cannot leave it stale.
template <typename Child>
class HlxMatchIndex {
 public:
  HlxMatchIndex() = default;
  HlxMatchIndex(const HlxMatchIndex&) {}
  HlxMatchIndex& operator=(const HlxMatchIndex&) {
    Reset();
    return *this;
  }

  void Reset() { entries_.reset(); }
  void Add(HlxMatchId id, Child child) {
    if (entries_) entries_->emplace(id, std::move(child));
  }
  void Remove(HlxMatchId id, const Child& child) {
    if (!entries_) return;
    for (auto [entry, end] = entries_->equal_range(id); entry != end; ++entry)
      if (entry->second == child) return void(entries_->erase(entry));
    Reset();
  }

  // A child that `matches` accepts, or a null one. `entry_of` gives the id and the Child of an
  // element of `children`.
  Child Find(HlxMatchId id, const auto& children, auto entry_of, auto matches) const {
    if (id == kHlxMatchAny || children.size() <= kFewChildren) {
      for (const auto& element : children)
        if (Child child = entry_of(element).second; matches(child)) return child;
      return {};
    }
    if (!entries_) {
      entries_ = std::make_unique<std::unordered_multimap<HlxMatchId, Child>>();
      for (const auto& element : children) entries_->insert(entry_of(element));
    }
    for (const HlxMatchId candidate : {id, kHlxMatchAny})
      for (auto [entry, end] = entries_->equal_range(candidate); entry != end; ++entry)
        if (matches(entry->second)) return entry->second;
    return {};
  }

 private:
  static constexpr size_t kFewChildren = 8;

  // Most nodes have too few children to need one, so an absent index costs only a pointer.
  mutable std::unique_ptr<std::unordered_multimap<HlxMatchId, Child>> entries_;
};
