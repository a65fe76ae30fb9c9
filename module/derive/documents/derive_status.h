// Two values by which other modules classify the objects of a derive. Their numbers are part of
// the module's interface; the predicates give them their meaning.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

// Whether an object is taken over or left out, and whether the user may still change that.
class QoxDeriveStatus {
 public:
  enum EDeriveStatus : uint32_t {
    kDerived = 0,
    kExcluded = 1,
    kAllDerived = 2,
    kAllExcluded = 3,
    kMixed = 4,
    kLockedDerived = 5,
    kLockedExcluded = 6,
  };

  constexpr explicit QoxDeriveStatus(EDeriveStatus status = kDerived) : status_(status) {}

  constexpr EDeriveStatus GetStatus() const { return status_; }
  constexpr void SetStatus(EDeriveStatus status) { status_ = status; }

  constexpr bool IsDerived() const { return IsOneOf({kDerived, kAllDerived, kLockedDerived}); }
  constexpr bool IsExcluded() const { return IsOneOf({kExcluded, kAllExcluded, kLockedExcluded}); }
  constexpr bool IsModifiable() const { return !IsOneOf({kLockedDerived, kLockedExcluded}); }

 private:
  constexpr bool IsOneOf(std::initializer_list<EDeriveStatus> statuses) const {
    return std::ranges::count(statuses, status_) != 0;
  }

  EDeriveStatus status_;
};

// Whether a kind of derivable object is a single object or a top-level group.
class QoxDeriveType {
 public:
  enum EDeriveType : uint32_t {};

  constexpr explicit QoxDeriveType(EDeriveType type) : type_(type) {}

  constexpr EDeriveType GetType() const { return type_; }
  constexpr bool IsaLeafType() const { return std::ranges::count(kLeafTypes, type_) != 0; }
  constexpr bool IsaTopLevelType() const { return std::ranges::count(kTopLevelTypes, type_) != 0; }

 private:
  static constexpr uint32_t kLeafTypes[] = {1, 3, 5, 6, 7, 9, 10, 12, 14, 16, 23, 24, 26};
  static constexpr uint32_t kTopLevelTypes[] = {2,  4,  8,  11, 13, 15, 17,
                                                18, 19, 20, 21, 22, 25, 27};

  EDeriveType type_;
};
