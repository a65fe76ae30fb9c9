// What cannot be seen of a derived assembly from outside.
#pragma once

#include <set>
#include <vector>

#include "host/shrinkwrap/joined_parts.h"
#include "platform/base/result.h"

// Hidden is what shows no more of its area than the root's visibility percent.
struct HiddenGeometry {
  std::vector<TvxBodyOccSrcKey*> parts;  // none that the user keeps
  std::set<ObxFACE> faces;               // in every occurrence that stays
};

WyxResult FindHiddenGeometry(const TvxRootDANode& root, HiddenGeometry& hidden);
