// Versions of the naming and matching schemes, which features store. This library names alike under
// all of them, so its operations take no version.
#pragma once

#include <cstdint>

constexpr uint32_t NamingVersion_R10() { return 10; }
constexpr uint32_t NamingVersion_R14() { return 14; }
constexpr uint32_t NamingVersion_R15() { return 15; }
constexpr uint32_t NamingVersion_R16() { return 16; }
constexpr uint32_t NamingVersion_LATEST() { return 22; }

constexpr uint32_t MatchingVersion_R10() { return 10; }
constexpr uint32_t MatchingVersion_R14() { return 14; }
constexpr uint32_t MatchingVersion_R15() { return 15; }
constexpr uint32_t MatchingVersion_R16() { return 16; }
constexpr uint32_t MatchingVersion_LATEST() { return 22; }
