// Patches: sheets of one face spanned over boundaries in space, flat where the boundary is flat.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/point3d.h"
#include "platform/geometry/tolerance.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"
#include "platform/kernel/tagging.h"

// How a patch meets the face beside one of its boundary edges.
enum class ObxContinuity : int32_t {
  kPosition = 0,   // G0: it touches the face along the edge
  kTangent = 1,    // G1: and has the same tangent plane
  kCurvature = 2,  // G2: and the same curvature across the edge
};

struct ObxFilling {
  struct Side {
    ObxCOEDGE coedge;  // an edge of the face beside the patch, as it runs in that face
    ObxContinuity continuity = ObxContinuity::kPosition;
    // How far a tangent or curvature side draws the patch along the face beside it before the
    // patch turns: at 0.5 the patch bends least, and its rise from the boundary's plane grows in
    // step with the factor (a circle's rim at 0.5 gives a half sphere, at 0.25 half as high). A
    // side met in position only touches its face, and has nothing for the factor to weigh.
    double factor = kNaturalFactor;
  };
  static constexpr double kNaturalFactor = 0.5;
  // The boundary, in any order: its edges must meet end to end in one loop. The tangent and
  // curvature sides must agree on their factor, over a flat boundary unless it is 0.5.
  std::vector<Side> sides;
  std::vector<ObxEDGE> edges;  // free edges, met in position
  std::vector<ObxBODY> wires;  // wire bodies, whose every edge is met in position
  // The bodies that the sides and edges were taken from, each with the node id of the reference
  // that found it, in step. They say what the patch stands on; the filling itself reads the edges.
  std::vector<ObxBODY> support_bodies;
  std::vector<uint32_t> support_body_ids;
  // Inside the boundary, what the patch must pass through.
  std::vector<ObxEDGE> guide_edges;
  std::vector<ObxVERTEX> guide_vertices;
  std::vector<ZuGePoint3d> guide_points;
  // The boundary is an open chain: straight edges join the ends it leaves free.
  bool close_gaps = false;
  // How far the patch may lie from a boundary or a guide.
  double tolerance = ZuGeTolerance::kFit;
  // How far its normal may turn from that of a face it meets tangentially, in radians.
  double angular_tolerance = ZuGeTolerance::kTangent;
};

namespace obx {

inline constexpr uint32_t kCannotFill = 0xE01200B0;            // the filling could not be built
inline constexpr uint32_t kBoundaryNotClosed = 0xE01200B1;     // the boundary leaves a gap
inline constexpr uint32_t kConditionNotHonoured = 0xE01200B2;  // the patch misses a condition
inline constexpr uint32_t kGuideNotHonoured = 0xE01200B3;      // the patch misses a guide

// Turns each closed wire of a wire body into a face of the same body: a plane where the wire is
// flat, else a surface filled through its edges. `faces` gets the new faces.
WyxResult cover_wires(const ObxBODY& wires, const ObxTagManager* tags, std::vector<ObxFACE>& faces);

// Every end of the edges meets the end of another: they close up, in one loop or several.
bool forms_closed_chain(const std::vector<ObxEDGE>& edges, double tolerance);

// A new sheet of one face. Every condition and guide is honoured within the tolerances, or the
// operation fails and says which one is not.
WyxResult fill_boundary(const ObxFilling& filling, const ObxPartition& partition,
                        const ObxTagManager* tags, ObxBODY& patch);

}  // namespace obx
