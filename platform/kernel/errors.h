// The kernel's result codes. Their texts are in resource library 18.
#pragma once

#include <cstdint>

namespace obx {

inline constexpr uint32_t kOperationFailed = 0xE0120001;  // %1: the kernel's reason
inline constexpr uint32_t kNullEntity = 0xE0120002;
inline constexpr uint32_t kBooleanFailed = 0xE0120003;
inline constexpr uint32_t kSameBody = 0xE0120004;
inline constexpr uint32_t kMixedDimensions = 0xE0120005;
inline constexpr uint32_t kBadTransform = 0xE0120006;
inline constexpr uint32_t kInvalidResult = 0xE0120007;
inline constexpr uint32_t kDamagedBody = 0xE0120008;
inline constexpr uint32_t kUnreadableFile = 0xE0120009;  // %1: its path
inline constexpr uint32_t kUnwritableFile = 0xE012000A;  // %1: its path
// Refusals of a STEP file. %1 is always its path.
inline constexpr uint32_t kStepNestedTooDeep = 0xE012000B;    // %2: the line, %3: the limit
inline constexpr uint32_t kStepNumberNotFinite = 0xE012000C;  // %2: the number, %3: the line
inline constexpr uint32_t kStepPointOutOfRange = 0xE012000D;  // %2: entity, %3: distance, %4: range
inline constexpr uint32_t kStepHoldsNoGeometry = 0xE012000E;
inline constexpr uint32_t kStepReaderTimedOut = 0xE012000F;     // %2: seconds
inline constexpr uint32_t kStepReaderOutOfMemory = 0xE0120010;  // %2: the limit, in words
inline constexpr uint32_t kStepReaderCrashed = 0xE0120011;
inline constexpr uint32_t kStepReaderMissing = 0xE0120012;  // %1: the reader program's path
inline constexpr uint32_t kToolDoesNotDivide = 0xE0120132;
inline constexpr uint32_t kNoNearestPoint = 0xE0120133;

}  // namespace obx
