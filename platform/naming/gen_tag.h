// What tells apart the entities that one feature makes: mostly, the sketch curve they came from.
#pragma once

#include <compare>
#include <cstdint>

class ZmoFields;

struct FqxGenTag {
  // A sweep sets these on what it makes; the rest of the tag comes from the profile.
  enum Flag : uint32_t {
    kBack = 1u << 3,   // where the sweep starts
    kFront = 1u << 4,  // where it ends
    kLateral = 1u << 5,
    kSecondSide = 1u << 16,  // of the second half of a two-way sweep
  };

  void SetProfileNumber(uint32_t number) { profile_number = number; }
  void SetPathNumber(uint32_t number) { path_number = number; }
  void SetPrimitiveFaceTag(uint32_t tag) { primitive_face_tag = tag; }
  // 1 for the edge that extends a profile at its start, 2 at its end.
  void SetStartEndExtentProfileEdge(uint32_t end) { extent_edge = end; }

  bool Has(Flag flag) const { return (flags & flag) != 0; }
  bool IsZero() const { return *this == FqxGenTag(); }

  void Fields(ZmoFields& f);
  friend auto operator<=>(const FqxGenTag&, const FqxGenTag&) = default;

  uint32_t profile_number = 0;  // a sketch curve or point; of a cap, its loop
  uint32_t path_number = 0;
  uint32_t flags = 0;
  uint32_t primitive_face_tag = 0;
  uint32_t extent_edge = 0;
};
