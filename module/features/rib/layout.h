// Where a rib stands and how far it goes, worked out against the body before anything is built.
#pragma once

#include <vector>

#include "module/features/rib/parameters.h"
#include "platform/kernel/body.h"

class FeatureRun;

namespace QoxRib {

// One wire of the profile.
struct Wall {
  ZmoRef<QoxWire> source;
  ScopedBody drawn;
  ScopedBody wire;  // extended into the body where that was asked for
  Thickness thickness;
  // Extended for the search of the root alone, where a rib of an early release asked for it.
  ScopedBody reach;

  const ObxBODY& Reaching() const { return *reach ? *reach : *wire; }
};

struct Layout {
  std::vector<Wall> walls;
  ZuGeVector3d normal;  // of the sketch
  ZuGeVector3d extent;
  // From the sketch to where the sizes hold: 0 unless they are held at the root.
  double root_distance = 0;
};

// A unit vector across the wall, to its left, where it runs along `tangent`.
ZuGeVector3d LeftOf(const Parameters& rib, const Layout& layout, const ZuGeVector3d& tangent);

WyxResult LayOut(const FeatureRun& run, const Parameters& rib, const ObxBODY& blank,
                 Layout& layout);

// Whether a trimmed tool has met the blank everywhere before the end of its sweep.
bool EndsOnBody(const ObxBODY& trimmed, const ObxBODY& blank, const Layout& layout);

}  // namespace QoxRib
