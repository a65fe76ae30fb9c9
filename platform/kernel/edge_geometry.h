// Positions and directions along edges and coedges. Each function that takes an entity takes
// either; a coedge answers the way it runs. A null handle gives the origin, or a vector of zero
// length.
#pragma once

#include <memory>
#include <optional>

#include "platform/geometry/curve.h"
#include "platform/geometry/point3d.h"
#include "platform/kernel/entity.h"

struct ObxBoundaryPoint {
  ZuGePoint3d point;
  ObxEDGE edge;
};

namespace obx {

ZuGePoint3d get_position(const ObxVERTEX& vertex);

bool is_LinearEdge(const ObxEDGE& edge);
bool is_CircularEdge(const ObxEDGE& edge);
double edge_length(const ObxENTITY& edge);

// `fraction` runs from 0 at the start to 1 at the end, evenly in the curve's parameter.
ZuGePoint3d edge_position(const ObxENTITY& edge, double fraction);
ZuGeVector3d edge_direction(const ObxENTITY& edge, double fraction);
inline ZuGePoint3d edge_start_position(const ObxENTITY& edge) { return edge_position(edge, 0); }
inline ZuGePoint3d edge_mid_position(const ObxENTITY& edge) { return edge_position(edge, 0.5); }
inline ZuGePoint3d edge_end_position(const ObxENTITY& edge) { return edge_position(edge, 1); }
inline ZuGeVector3d edge_mid_direction(const ObxENTITY& edge) { return edge_direction(edge, 0.5); }
// The fraction, as `edge_position` takes it, where the edge comes nearest to `point`.
double edge_fraction_at(const ObxENTITY& edge, const ZuGePoint3d& point);
// Where it comes nearest to `point`.
ZuGeVector3d edge_direction_at(const ObxENTITY& edge, const ZuGePoint3d& point);

// The curve under the edge, bounded by it and running as it runs: a segment for a straight edge,
// an arc of a circle or an ellipse, and NURBS for any other; null for an edge without a curve.
std::unique_ptr<ZuGeCurve3d> edge_curve(const ObxEDGE& edge);

// The middle of the face's first edge; nothing for a face without edges.
std::optional<ObxBoundaryPoint> get_point_on_face_boundary(const ObxFACE& face);
// The way that the face's boundary runs there, with the face on its left.
ZuGeVector3d get_edge_direction_on_face_boundary(const ObxFACE& face, const ObxBoundaryPoint& at);

}  // namespace obx
