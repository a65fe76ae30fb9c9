// The options with which tvqo derive simplifies an assembly. Any of them makes it a shrinkwrap.
#pragma once

#include <optional>
#include <string>

#include "platform/base/result.h"

class TvxRootDANode;

struct ShrinkwrapOptions {
  bool IsEmpty() const { return *this == ShrinkwrapOptions(); }
  bool operator==(const ShrinkwrapOptions&) const = default;

  std::optional<double> small_part_ratio;
  bool remove_hidden = false;
  // Lengths, such as "12 mm".
  std::optional<std::string> max_hole_perimeter;
  std::optional<std::string> max_cut_perimeter;
  std::optional<std::string> max_fillet_radius;
  std::optional<std::string> max_chamfer_distance;
};

// Switches off what is not asked for. Fails for a text that is no length.
WyxResult ApplyShrinkwrapOptions(const ShrinkwrapOptions& options, TvxRootDANode& root);
