// T-spline bodies: the cubic control nets of free-form bodies that a T-spline environment makes,
// with ids for their vertices, edges and faces that outlive copies and files, and the B-spline
// faces that a net stands for, exactly.
//
// The net is a grid: each direction is clamped (open, the surface reaching the rim points) or
// periodic (closed up). A row shorter than the others would be a T-junction, and a vertex where
// other than four faces meet a star point; neither has an exact B-spline form, so both are refused.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/result.h"
#include "platform/geometry/point3d.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"

class ZuGeMatrix3d;

namespace obx {

inline constexpr uint32_t kTSplineTJunction = 0xE01200C0;     // %1: the row, %2: its points
inline constexpr uint32_t kTSplineTooFewPoints = 0xE01200C1;  // %1: the least a direction needs
inline constexpr uint32_t kTSplineDamaged = 0xE01200C2;       // the stored net is not a grid
inline constexpr uint32_t kTSplineNoSuchEntity = 0xE01200C3;  // %1: the id

}  // namespace obx

// The control points of a net, row by row: rows follow the second parameter, the points of a row
// the first.
struct ObxTSplineGrid {
  std::vector<std::vector<ZuGePoint3d>> rows;
  bool periodic_u = false;  // each row closes up on itself
  bool periodic_v = false;  // the last row joins the first
};

// One cubic piece of the surface: its Bézier control points, [i][j] along u then v.
struct ObxBezierPatch {
  ZuGePoint3d poles[4][4];
};

// A curve as its NURBS data: what an edge of a T-spline body is.
struct ObxNurbsCurve {
  int degree = 0;
  bool periodic = false;
  std::vector<ZuGePoint3d> poles;
  std::vector<double> weights;
  std::vector<double> knots;
  std::vector<int> multiplicities;
};

class ObxTSpline {
 public:
  struct Edge {
    uint32_t id;
    uint32_t from, to;  // vertex ids
    friend bool operator==(const Edge&, const Edge&) = default;
  };
  struct Face {
    uint32_t id;
    uint32_t corners[4];  // vertex ids, around the face
    friend bool operator==(const Face&, const Face&) = default;
  };

  ObxTSpline() = default;

  // Refuses a net that is not a grid, or with too few points in a direction.
  static WyxResult FromGrid(const ObxTSplineGrid& grid, ObxTSpline& net);

  size_t Columns() const { return columns_; }
  size_t Rows() const { return rows_; }
  bool PeriodicU() const { return periodic_u_; }
  bool PeriodicV() const { return periodic_v_; }
  // Periodic both ways: the surface encloses a volume.
  bool IsClosed() const { return periodic_u_ && periodic_v_; }

  // Ids, in the order in which they were given. Vertex ids run row by row.
  std::vector<uint32_t> VertexIds() const;
  const std::vector<Edge>& Edges() const { return edges_; }
  const std::vector<Face>& Faces() const { return faces_; }

  std::optional<ZuGePoint3d> VertexPosition(uint32_t vertex_id) const;
  // False for an id that is no vertex of this net.
  bool MoveVertex(uint32_t vertex_id, const ZuGePoint3d& position);
  ZuGePoint3d PointAt(size_t row, size_t column) const { return points_[row * columns_ + column]; }
  // Moves every control point; the ids and sets stay.
  void TransformBy(const ZuGeMatrix3d& matrix);
  // Null for an id that is no edge, or no face, of this net.
  const Edge* FindEdge(uint32_t id) const;
  const Face* FindFace(uint32_t id) const;

  // Ordered sets of ids kept under a GUID: an id joins once, at the end.
  void AddToSet(const WyxGUID& set, uint32_t id);
  std::vector<uint32_t> Set(const WyxGUID& set) const;
  const std::map<WyxGUID, std::vector<uint32_t>>& Sets() const { return sets_; }

  void Save(ObxWriter& writer) const;
  // Every count is bounded by the bytes left; a net that is not a grid fails with kTSplineDamaged.
  static WyxResult Load(ObxReader& reader, ObxTSpline& net);

  friend bool operator==(const ObxTSpline&, const ObxTSpline&) = default;

 private:
  void GiveIds();

  size_t columns_ = 0, rows_ = 0;
  bool periodic_u_ = false, periodic_v_ = false;
  uint32_t first_vertex_id_ = 1;
  std::vector<ZuGePoint3d> points_;  // row by row
  std::vector<Edge> edges_;
  std::vector<Face> faces_;
  std::map<WyxGUID, std::vector<uint32_t>> sets_;
};

namespace obx {

// The B-spline surface of the net, evaluated at (u, v): u runs over [0, columns - 3] when clamped
// and [0, columns] when periodic, v likewise over the rows.
ZuGePoint3d tspline_point(const ObxTSpline& net, double u, double v);

// A body of one B-spline face: a solid when the net is closed, a sheet otherwise. The body keeps
// the net through copies, moves and files.
WyxResult make_tspline_body(const ObxTSpline& net, ObxBODY& body, const ObxPartition& partition);
// Cuts the spline surface of each face down to the parameters that the face spans, as older
// releases did not; a face whose surface it already fills, or that is closed on itself, stays.
WyxResult trim_body(const ObxBODY& body);
// Drops the tessellation that faces of the body may carry from a file, so that whoever shows the
// body makes it again from the surfaces.
WyxResult clean_facet_attrib(const ObxBODY& body);

// The net that the body was made from, moved with it; none for a body made otherwise.
std::optional<ObxTSpline> tspline_net_of(const ObxBODY& body);

// Each vertex of the net stands at a point of the surface's parameters: that of its control
// point's Greville abscissae. An edge of the net stands for the part of the surface's
// parametric line between its two vertices, a face for the rectangle of parameters between its
// corners.
//
// A wire body of one edge, the curve of the net's edge. Fails with kTSplineNoSuchEntity for an id
// that is no edge of the net.
WyxResult make_tspline_edge_body(const ObxTSpline& net, uint32_t edge_id, ObxBODY& body,
                                 const ObxPartition& partition);
// A sheet body with one face for each Bézier piece of the surface over the net's face. Fails
// with kTSplineNoSuchEntity for an id that is no face of the net.
WyxResult make_tspline_face_patches(const ObxTSpline& net, uint32_t face_id, ObxBODY& body,
                                    const ObxPartition& partition);

// The Bézier pieces of the surface, u-piece by u-piece within each v-row of pieces.
std::vector<ObxBezierPatch> tspline_bezier_patches(const ObxTSpline& net);

// The edge's curve as NURBS, trimmed to the edge; empty poles for a null edge.
ObxNurbsCurve edge_nurbs_curve(const ObxEDGE& edge);

// The point of the face that lies farthest along the direction: over its interior and its
// boundary, on the surface itself rather than on its control points.
std::optional<ZuGePoint3d> GetFarmostPoint(const ObxFACE& face, const ZuGeVector3d& direction);

// The pair of points, one on each entity, that lie closest together: end points and curves that
// run parallel included, where a curve-to-curve search finds no isolated pair.
struct ObxClosestPair {
  ZuGePoint3d on_first, on_second;
  double distance;
};
std::optional<ObxClosestPair> closest_pair(const ObxENTITY& first, const ObxENTITY& second);

}  // namespace obx
