// The release of the application that wrote a document.
#pragma once

#include <compare>
#include <cstdint>

// Holds a release as a major and a minor number. The defaulted comparison follows the order of the
// fields, so 23.1 is later than 23.0 and earlier than 24.0.
class WyxVersionInfo {
 public:
  constexpr WyxVersionInfo() = default;
  constexpr explicit WyxVersionInfo(uint32_t major_release, uint32_t minor_release = 0)
      : major_(major_release), minor_(minor_release) {}

  static constexpr WyxVersionInfo Current() { return WyxVersionInfo(23); }

  constexpr uint32_t MajorRelease() const { return major_; }
  constexpr uint32_t MinorRelease() const { return minor_; }

  friend constexpr auto operator<=>(const WyxVersionInfo&, const WyxVersionInfo&) = default;

 private:
  uint32_t major_ = 0;
  uint32_t minor_ = 0;
};
