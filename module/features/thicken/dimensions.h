// Where the host draws a thicken's thickness while it is edited.
#pragma once

#include "module/features/thicken/thicken.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/parameters/real.h"

// Across the material that grows from the face: from its far side to the face for an offset
// distance, and from the axis to the new radius for a diameter or radius of a cylinder.
void AddThickenDimInfo(const ObxFACE& face, const ZmoRef<QoxReal>& thickness, bool reverse,
                       bool two_way, QoxFeatureDimInfoState& dimensions);
void AddThickenCylinderDimInfo(const ObxFACE& face, const ZmoRef<QoxReal>& thickness,
                               QoxThicken::EThickenValueType value_type,
                               QoxFeatureDimInfoState& dimensions);
