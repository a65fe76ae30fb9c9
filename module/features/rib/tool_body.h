// The solid of a rib before it is trimmed to the body.
#pragma once

#include <vector>

#include "module/features/rib/layout.h"

namespace QoxRib {

struct ToolBody {
  // Unites the piece with the solid, or starts it.
  WyxResult Add(ScopedBody piece);

  ScopedBody solid;
  // Wires on the sketch's side. Of the pieces that the body cuts the solid into, the rib is those
  // that touch them.
  std::vector<ScopedBody> front;
};

WyxResult BuildWalls(const FeatureRun& run, const Parameters& rib, const Layout& layout,
                     ToolBody& tool);

// Cuts the blank out of the tool and drops what lies beyond it.
WyxResult TrimRibToolBody(const Parameters& rib, const Layout& layout, const ObxBODY& blank,
                          const ToolBody& tool);

}  // namespace QoxRib
