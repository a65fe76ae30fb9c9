// The bodies that a trim cuts its surface with, made from what the user chose. Each builder
// leaves one new body in `tool` on success, and none otherwise.
#pragma once

#include "module/features/common/split_profile_sheet.h"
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

// For a preview, from a wire of a sketch while the feature is being made: the tool body, and the
// box that the preview shows, grown by where the sweep reaches. False, with no body and no message
// left behind, when the wire cannot make one.
bool GetTrimToolBodyFromWireSetForPreview(const ObxPartition& partition,
                                          const ZmoRef<QoxWire2d>& loop,
                                          const ZuGePoint3d& reference, const BBox& blank_box,
                                          BBox& view_box, ObxBODY& tool);
// The middle of the loop's first curve, the direction to its left there seen from above its
// sketch, and the number of its profile; false for a loop without curves.
bool GetLoopOrientationRef(const QoxLoop& loop, ZuGePoint3d& point, ZuGeVector3d& direction,
                           uint32_t& profile);
// The wire, with its extensions and moved by the offset, swept into a one-sided sheet that
// becomes the tool. The wire is used up; false, and nothing made, when it crosses itself or the
// sweep fails.
bool SweepPreviewProfileSheet(const ObxBODY& wire, const ZuGeVector3d& sweep,
                              const ZuGeVector3d* offset, SplitUtil::ExtensionWires extensions,
                              ObxBODY& tool);

}  // namespace TrimUtil
