// The choice that a derive holds for a source object, and how a change of it spreads.
#pragma once

#include <cstddef>
#include <cstdint>

enum class DerivedState : uint16_t {
  kMixed = 0,  // the children differ
  kDerived = 1,
  kExcluded = 2,
  // What the bodies of an occurrence do in a derived assembly.
  kInvisible = 8,
  kJoin = 10,
  kCut = 11,
  kBoundingBox = 12,
  kIntersect = 13,
};
inline constexpr size_t kDerivedStateCount = 14;

constexpr bool IsOccurrenceState(DerivedState state) { return state >= DerivedState::kInvisible; }

// "StateMixed", "StateDerived" or "StateExcluded"; null for the states of occurrences.
constexpr const wchar_t* DumpNameOf(DerivedState state) {
  constexpr const wchar_t* kNames[] = {L"StateMixed", L"StateDerived", L"StateExcluded"};
  return state <= DerivedState::kExcluded ? kNames[static_cast<size_t>(state)] : nullptr;
}

// What HlxBaseDerivedNode::SetState does beyond storing the state.
using HlxStateFlags = uint16_t;
inline constexpr HlxStateFlags kHlxPassDown = 0x1;      // to the children
inline constexpr HlxStateFlags kHlxRunHooks = 0x2;      // OnCanChangeState, OnStateChange
inline constexpr HlxStateFlags kHlxAskAncestors = 0x4;  // their OnNotifStateChange
inline constexpr HlxStateFlags kHlxFoldUp = 0x8;        // into the states of the ancestors
inline constexpr HlxStateFlags kHlxFullChange = 0xF;
// The state comes from a stored derive, not from the user.
inline constexpr HlxStateFlags kHlxReopening = 0x10;
