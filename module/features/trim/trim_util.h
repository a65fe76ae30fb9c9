// The bodies that a trim cuts its surface with, made from what the user chose. Each builder
// leaves one new body in `tool` on success, and none otherwise.
#pragma once

#include "platform/geometry/bbox.h"
#include "platform/kernel/body.h"
#include "platform/kernel/partition.h"
#include "platform/model/bodies/body.h"
#include "platform/model/compute/compute_context.h"
#include "platform/model/features/feature.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/naming/feature_identifier.h"

namespace TrimUtil {

// By how much the blank's box grows before the sketch's sweep is measured against it, and before
// the work plane's face is spread over it.
inline constexpr double kSketchMargin = 0.25;
inline constexpr double kPlaneMargin = 0.1;

// The path, prolonged to the blank and swept through it. Which way it faces is kept on the
// feature, seen from the first curve of the path, and read back but not changed in a preview.
WyxResult GetTrimToolBodyFromWireSet(const ObxPartition& partition,
                                     const FqxFeatureIdentifier& feature,
                                     const ZmoRef<QoxWireSet>& wires, const BBox& blank_box,
                                     ObxBODY& tool, const ZmoRef<QoxFeature>& instance,
                                     const QoxComputeContext& context);
// A flat face that covers the blank's box, facing as the plane does.
WyxResult GetTrimToolBodyFromWorkPlane(const ObxPartition& partition,
                                       const FqxFeatureIdentifier& feature,
                                       const ZmoRef<QoxPlane>& plane, const BBox& blank_box,
                                       ObxBODY& tool);
// A copy of the face. A null face gives no body, and success.
WyxResult GetTrimToolBodyFromFace(const ObxPartition& partition, const ObxFACE& face, ObxBODY& tool,
                                  bool no_naming);
// A copy of the surface, named for the feature.
WyxResult GetTrimToolBodyFromSurface(const ObxPartition& partition,
                                     const FqxFeatureIdentifier& feature,
                                     const ZmoRef<QoxBody>& surface, ObxBODY& tool);

}  // namespace TrimUtil
