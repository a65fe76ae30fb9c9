// Where the thickness of a wall is drawn.
#pragma once

#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/offset_states.h"

// Across the wall that grows from the face, from its outside to its inside. It has no points for
// an internal parameter, or when the face offers no place.
QoxFeatureDimInfo ThicknessDimension(const ObxFACE& face, const ZmoRef<QoxReal>& thickness,
                                     QoxOffsetType type);
