// Lengthening a sheet across some of its free edges.
//
// Each face is continued beyond the chosen edges of its outline, which must run along the edges of
// its parameter range: the sides of a rectangle of a plane, the arcs and lines of a patch of a
// cylinder, and the like. Neighbouring faces are sewn together again afterwards.
#pragma once

#include <utility>
#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"
#include "platform/kernel/tagging.h"

struct ObxSheetExtend {
  // How the surface goes on beyond an edge.
  enum EEdgeExtensionType {
    kNatural = 0,  // as the surface itself would: a plane stays flat, a cylinder round
    kLinear = 1,   // along its tangent across the edge, as a spline
  };
  enum ETerminationType {
    kByDistance = 0,
    kToLimit = 1,  // past the limit, then trimmed by it; the piece at the old face stays
  };

  WyxResult compute() const;

  ObxBODY sheet;
  std::vector<ObxEDGE> edges;  // free edges of the sheet
  EEdgeExtensionType extension = kNatural;
  ETerminationType termination = kByDistance;
  double distance = 0;  // by distance
  ObxBODY limit;        // to a limit: a sheet
  const ObxTagManager* tags = nullptr;
};

namespace obx {

inline constexpr uint32_t kNotAFreeEdge = 0xE0120A01;
inline constexpr uint32_t kCannotExtendAlongEdge = 0xE0120A02;
inline constexpr uint32_t kExtensionMissesLimit = 0xE0120A03;

// Splits the edges into chains whose edges follow one another end to end, in the order of their
// first edges. False, with no chains, for an empty list.
bool group_contiguous_edges(const std::vector<ObxEDGE>& edges,
                            std::vector<std::vector<ObxEDGE>>& groups);

// A one-face sheet on the surface of `face`, reaching `margin` beyond its parameter range on every
// side, or all the way round a closed surface.
WyxResult make_sheet_beyond_face(const ObxFACE& face, double margin, ObxBODY& body,
                                 const ObxPartition& partition);
// For each face and an edge of it, the continuation of its surface beyond the edge, `margin` long
// and reaching `margin` past the face to either side; the face itself is not covered. Each is a
// lump.
WyxResult make_sheet_across_edges(const std::vector<std::pair<ObxFACE, ObxEDGE>>& sides,
                                  double margin, ObxBODY& body, const ObxPartition& partition);
// The same for several faces, each its own lump.
WyxResult make_sheet_beyond_faces(const std::vector<ObxFACE>& faces, double margin, ObxBODY& body,
                                  const ObxPartition& partition);

}  // namespace obx
