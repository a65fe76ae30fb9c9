// The revisions at which the stored form of the derived-assembly copier changed. Only the reading
// of its older layouts needs them.
#pragma once

#include <cstdint>

namespace QoxDACopierRevision {

// Maps by component, and no records for objects other than bodies.
inline constexpr uint16_t kCachedBodiesByComponent = 0;
inline constexpr uint16_t kCachedBodiesByOccurrence = 1;
inline constexpr uint16_t kObjectRecords = 2;
inline constexpr uint16_t kColors = 3;
inline constexpr uint16_t kThirdReference = 4;
inline constexpr uint16_t kMaintainedIds = 5;
// The only one that kept a body object of a reduced-memory derive.
inline constexpr uint16_t kReducedMemoryBody = 6;
// The references to definition and collector went to the framework's copier.
inline constexpr uint16_t kReferencesInBase = 8;
inline constexpr uint16_t kBooleanOp = 9;
inline constexpr uint16_t kStoredRef = 10;
// The definition tree and key builders arrived: nothing of the old maps is left.
inline constexpr uint16_t kRearchitected = 11;
inline constexpr uint16_t kInvalidNodeRefs = 12;
// Derived arcs always note their centre from here on.
inline constexpr uint16_t kCentresNoted = 13;

}  // namespace QoxDACopierRevision
