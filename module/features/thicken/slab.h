// The body that a thicken adds to bodies or takes away from them: the chosen faces, or the quilt,
// given their thickness.
#pragma once

#include "module/features/thicken/thicken.h"
#include "platform/kernel/body.h"
#include "platform/kernel/offset_approximation.h"
#include "platform/kernel/partition.h"
#include "platform/model/bodies/body.h"
#include "platform/naming/feature_identifier.h"
#include "platform/naming/tag_managers.h"

struct QoxThickenSlab {
  const QoxThickenFaceOffsetList& list;
  ZmoRef<QoxBody> quilt;  // thickened whole in place of the faces, when there is one
  double quilt_distance = 0;
  bool two_way = false;
  bool not_reverse = true;
  FqxTagOptions tags;
  ObxOffsetApproximation approximation;
};

// One solid made in the partition: each set of faces of the list with its own thickness, or the
// quilt with its distance. The faces stay as they are.
WyxResult MakeThickenSlab(const ObxPartition& partition, const FqxFeatureIdentifier& feature,
                          const QoxThickenSlab& slab, ScopedBody& tool);
