// Sheet bodies: made flat from numbers, or from the faces of other bodies.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/point3d.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"

namespace obx {

WyxResult make_planar_disk(const ZuGePoint3d& center, const ZuGeVector3d& normal, double radius,
                           ObxBODY& body, const ObxPartition& partition);
// The parallelogram with a corner at `corner`, facing along (first - corner) x (second - corner).
WyxResult make_bounding_face(const ZuGePoint3d& corner, const ZuGePoint3d& first,
                             const ZuGePoint3d& second, ObxBODY& body,
                             const ObxPartition& partition);

// Copies of the faces with their attributes. Faces that shared an edge still do.
WyxResult make_sheet_from_faces(const std::vector<ObxFACE>& faces, ObxBODY& body,
                                const ObxPartition& partition);
inline WyxResult make_sheet_from_face(const ObxFACE& face, ObxBODY& body,
                                      const ObxPartition& partition) {
  return make_sheet_from_faces({face}, body, partition);
}
// The same, but where the faces close up a volume, that becomes a solid.
WyxResult make_body_from_faces(const std::vector<ObxFACE>& faces, ObxBODY& body,
                               const ObxPartition& partition);
// Takes the faces out of their body, whose lumps become sheets where this opens them.
WyxResult unhook_faces(const ObxBODY& body, const std::vector<ObxFACE>& faces);

// Has lumps, and all of them enclose material.
bool is_solid_body_comprehensive_test(const ObxBODY& body);
inline bool is_ClosedSolidBody(const ObxBODY& body) {
  return is_solid_body_comprehensive_test(body);
}
// Has a lump with a free edge.
bool contains_open_volume_comprehensive_test(const ObxBODY& body);

// Closes the holes of each face of a sheet: the face keeps its outer loop alone, with its handle
// and attributes.
WyxResult cover_face_holes(const ObxBODY& sheet);

}  // namespace obx
