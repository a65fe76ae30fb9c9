// Spreading a projected decal over the faces that its frame reaches across smooth edges.
#pragma once

#include <set>

#include "module/features/decal/frame.h"

// Adds the start face and all that are reached from it.
void ExtendDecalToAdjacentFaces(const ObxFACE& start, const QoxPlanarSketch& sketch,
                                const DecalFrame& frame, std::set<ObxFACE>& faces);
