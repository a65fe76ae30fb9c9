// The revisions at which the stored forms of the derived assembly, its folders and its records
// changed.
#pragma once

#include <cstdint>

namespace QoxDARevision {

// The collector. Up to kOwnCopierReference it kept its copier, name and options itself.
inline constexpr uint16_t kAssemblyDesignView = 4;
inline constexpr uint16_t kAssemblySharedStateKnown = 5;
inline constexpr uint16_t kAssemblyRestructured = 6;
inline constexpr uint16_t kAssemblyShrinkwrap = 8;
inline constexpr uint16_t kAssemblyBirthdayOfTen = 10;
inline constexpr uint16_t kAssemblyOwnOptionsGone = 11;
inline constexpr uint16_t kAssemblyFlagWordKept = 13;
inline constexpr uint16_t kAssemblyFilletsAndChamfers = 14;
inline constexpr uint16_t kAssemblyRenamePrefix = 15;
inline constexpr uint16_t kAssemblyBBoxDiagonal = 16;
inline constexpr uint16_t kAssemblyCurrent = 17;

// The occurrence folder: before this it referred to an object of the old derive.
inline constexpr uint16_t kCollectorWithKeyBuilder = 2;

// The per-occurrence record.
inline constexpr uint16_t kInfoPerOccTransform = 1;
inline constexpr uint16_t kInfoPerOcc3dSketches = 2;
inline constexpr uint16_t kInfoPerOccNodeRefsOfOccurrence = 3;
inline constexpr uint16_t kInfoPerOccDroppedMap = 4;

// The occurrence record.
inline constexpr uint16_t kOccInfoOccurrence = 1;
inline constexpr uint16_t kOccInfoBooleanByStyle = 2;
inline constexpr uint16_t kOccInfoColor = 3;
inline constexpr uint16_t kOccInfoColorOverride = 4;

}  // namespace QoxDARevision

inline constexpr uint16_t kInfoPerOccRevisionCurrent = 5;
inline constexpr uint16_t kOccInfoRevisionCurrent = 6;
