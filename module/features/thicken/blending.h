// Automatic blending: the thicken moves the chosen faces of the body itself, and the blends around
// them follow, in place of adding or taking away a slab.
#pragma once

#include "module/features/thicken/thicken.h"
#include "platform/naming/feature_identifier.h"
#include "platform/naming/tag_managers.h"

struct QoxThickenBlending {
  const QoxThickenFaceOffsetList& list;
  QoxThicken::EThickenValueType value_type = QoxThicken::EThickenValueType::kDistance;
  bool not_reverse = true;
  FqxTagOptions tags;
};

// Takes away the round blends beside each set of faces, moves the faces and rounds the same edges
// again; the sets one after the other, stopping at the first that fails. A set whose faces an
// earlier one has swallowed is passed over; one whose faces it divided moves all the pieces.
WyxResult ReblendThickenFaces(const FqxFeatureIdentifier& feature,
                              const QoxThickenBlending& blending);
// Moves each set of faces in turn; the blends beside them grow or shrink with their neighbours. A
// set whose faces an earlier move has lost is passed over; one whose faces it divided moves all the
// pieces.
WyxResult TweakThickenFaces(const FqxFeatureIdentifier& feature,
                            const QoxThickenBlending& blending);
