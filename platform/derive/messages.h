// The errors of the derive framework, and the lines of detail under them.
#pragma once

#include <cstdint>

namespace Hlx {

inline constexpr char kSource[] = "Derive";

inline constexpr uint32_t kDefaultDesignView = 0x604BA8F4;

inline constexpr uint32_t kBadTransform = 0xE0380301;
inline constexpr uint32_t kSourceMissing = 0xE0380302;
// The same, where breaking the link would need the source too.
inline constexpr uint32_t kSourceMissingNoCopies = 0xE038030A;
inline constexpr uint32_t kCannotSynchronize = 0xE0380303;
inline constexpr uint32_t kObjectsNotUpdated = 0xE0380304;
inline constexpr uint32_t kSourcesOfObjectsMissing = 0xE0380305;
inline constexpr uint32_t kCopiesNeedSource = 0xE0380306;
inline constexpr uint32_t kDetailNotExported = 0x60380307;
inline constexpr uint32_t kDetailBodyMissing = 0x60380308;
inline constexpr uint32_t kSourceDisallowed = 0xE0380309;

}  // namespace Hlx
