// What can go wrong between a sketch and the body made from it. The texts are in library 4.
#pragma once

#include <cstdint>

namespace QoxProfileMessage {

inline constexpr const char* kSource = "Sketch/Profile";

inline constexpr uint32_t kBrokenLoop = 0xE0040601;
inline constexpr uint32_t kSelfIntersecting = 0xE0040602;
inline constexpr uint32_t kNoToolBody = 0xE0040603;

}  // namespace QoxProfileMessage
