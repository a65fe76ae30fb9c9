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
inline constexpr uint32_t kToolDoesNotDivide = 0xE0120132;

}  // namespace obx
