/*
 * Turns a rectangular grid of control points into a bicubic B-spline surface, and makes bodies,
 * wires, patches and saved records from it. FromGrid and Load both check the grid before handing
 * over a net, and GiveIds numbers its vertices, edges and faces. The body makers rebuild the
 * surface through SurfaceOf inside Commit. A body made from a whole net carries a copy of it as an
 * attribute, which is how tspline_net_of gets it back. Other functions also take entities of other
 * origins: farmost and closest points, edge curves, cutting surfaces down to their faces, and
 * dropping meshes.
 */
#include "platform/kernel/tspline.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRepTools_Modification.hxx>
#include <BRepTools_Modifier.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BSplCLib.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_BSplineSurfaceToBezierSurface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <TColGeom_Array2OfBezierSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <algorithm>
#include <array>

#include "platform/geometry/matrix3d.h"
#include "platform/kernel/attribute.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/solid_maker.h"

using namespace obx::internal;

namespace {

constexpr int kDegree = 3;
// A clamped direction needs a point for each degree of freedom of one cubic piece; a periodic one
// as many, so that a piece's four points are distinct.
constexpr size_t kLeastPoints = 4;
constexpr size_t kFlagPeriodicU = 1, kFlagPeriodicV = 2;
// Samples of a face's parameter square, and of an edge, before the search for the farmost point
// closes in on the best of them.
constexpr int kFaceSamples = 48;
constexpr int kEdgeSamples = 200;
// Each golden section keeps 0.618 of the bracket, so 60 of them leave about 3e-13 of its width.
// ClimbSurface takes the same number as the most steps it may make.
constexpr int kRefinements = 60;

WyxResult KernelError(uint32_t code, const std::vector<std::wstring>& arguments = {}) {
  return WyxResult::PostResultN(code, kKernelSource, arguments);
}

// Knots and multiplicities of a cubic direction of `points` control points.
struct Knots {
  TColStd_Array1OfReal values;
  TColStd_Array1OfInteger multiplicities;
};

// A clamped cubic needs multiplicities that add up to points + 4. Six points give the knots 0, 1,
// 2, 3 with multiplicities 4, 1, 1, 4, ten in all. Six periodic points give the knots 0 to 6, each
// once; the last stands for the first again, so the period is 6.
Knots KnotsOf(size_t points, bool periodic) {
  const int distinct = periodic ? static_cast<int>(points) + 1 : static_cast<int>(points) - 2;
  Knots knots{TColStd_Array1OfReal(1, distinct), TColStd_Array1OfInteger(1, distinct)};
  for (int i = 1; i <= distinct; ++i) {
    knots.values(i) = i - 1;
    const bool end = i == 1 || i == distinct;
    knots.multiplicities(i) = !periodic && end ? kDegree + 1 : 1;
  }
  return knots;
}

// Columns run along u and rows along v; the poles count from 1 where the net counts from 0.
// Without weights the surface is a plain polynomial spline, so moving its poles by an affine
// matrix moves the surface alike, and TransformBy rests on that.
Handle(Geom_BSplineSurface) SurfaceOf(const ObxTSpline& net) {
  TColgp_Array2OfPnt poles(1, static_cast<int>(net.Columns()), 1, static_cast<int>(net.Rows()));
  for (size_t row = 0; row < net.Rows(); ++row)
    for (size_t column = 0; column < net.Columns(); ++column)
      poles(static_cast<int>(column) + 1, static_cast<int>(row) + 1) =
          PointOf(net.PointAt(row, column));
  const Knots u = KnotsOf(net.Columns(), net.PeriodicU());
  const Knots v = KnotsOf(net.Rows(), net.PeriodicV());
  return new Geom_BSplineSurface(poles, u.values, v.values, u.multiplicities, v.multiplicities,
                                 kDegree, kDegree, net.PeriodicU(), net.PeriodicV());
}

}  // namespace

WyxResult ObxTSpline::FromGrid(const ObxTSplineGrid& grid, ObxTSpline& net) {
  if (grid.rows.size() < kLeastPoints)
    return KernelError(obx::kTSplineTooFewPoints, {std::to_wstring(kLeastPoints)});
  const size_t columns = grid.rows.front().size();
  // Every row must be as long as the first. Rows of 5, 5, 4 and 5 points report row 3, counted
  // from 1, and its length 4.
  for (size_t row = 0; row < grid.rows.size(); ++row)
    if (grid.rows[row].size() != columns)
      return KernelError(obx::kTSplineTJunction,
                         {std::to_wstring(row + 1), std::to_wstring(grid.rows[row].size())});
  if (columns < kLeastPoints)
    return KernelError(obx::kTSplineTooFewPoints, {std::to_wstring(kLeastPoints)});
  ObxTSpline made;
  made.columns_ = columns;
  made.rows_ = grid.rows.size();
  made.periodic_u_ = grid.periodic_u;
  made.periodic_v_ = grid.periodic_v;
  for (const auto& row : grid.rows) made.points_.insert(made.points_.end(), row.begin(), row.end());
  made.GiveIds();
  net = std::move(made);
  return {};
}

// Vertices first, row by row; then the edges along the rows, those across them, and the faces.
void ObxTSpline::GiveIds() {
  // One counter numbers everything. With first_vertex_id_ at 1, an open grid of 4 by 4 has
  // vertices 1 to 16, edges along the rows 17 to 28, edges across them 29 to 40 and faces 41 to
  // 49.
  uint32_t next = first_vertex_id_ + static_cast<uint32_t>(points_.size());
  const auto vertex = [&](size_t row, size_t column) {
    // The remainders close a periodic direction: in a row of 6 columns, column 6 is column 0
    // again. In an open direction they change nothing.
    return first_vertex_id_ + static_cast<uint32_t>((row % rows_) * columns_ + column % columns_);
  };
  const size_t u_spans = periodic_u_ ? columns_ : columns_ - 1;
  const size_t v_spans = periodic_v_ ? rows_ : rows_ - 1;
  edges_.clear();
  faces_.clear();
  for (size_t row = 0; row < rows_; ++row)
    for (size_t column = 0; column < u_spans; ++column)
      edges_.push_back({next++, vertex(row, column), vertex(row, column + 1)});
  for (size_t column = 0; column < columns_; ++column)
    for (size_t row = 0; row < v_spans; ++row)
      edges_.push_back({next++, vertex(row, column), vertex(row + 1, column)});
  // The corners go round the cell and begin at its own row and column; make_tspline_face_patches
  // finds the cell by corners[0].
  for (size_t row = 0; row < v_spans; ++row)
    for (size_t column = 0; column < u_spans; ++column)
      faces_.push_back({next++,
                        {vertex(row, column), vertex(row, column + 1), vertex(row + 1, column + 1),
                         vertex(row + 1, column)}});
}

std::vector<uint32_t> ObxTSpline::VertexIds() const {
  std::vector<uint32_t> ids(points_.size());
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = first_vertex_id_ + static_cast<uint32_t>(i);
  return ids;
}

std::optional<ZuGePoint3d> ObxTSpline::VertexPosition(uint32_t vertex_id) const {
  if (vertex_id < first_vertex_id_ || vertex_id - first_vertex_id_ >= points_.size()) return {};
  return points_[vertex_id - first_vertex_id_];
}

// Edges and faces refer to vertices by id, so they stay as they are. A body made earlier keeps its
// own copy of the net and does not follow.
bool ObxTSpline::MoveVertex(uint32_t vertex_id, const ZuGePoint3d& position) {
  if (!VertexPosition(vertex_id)) return false;
  points_[vertex_id - first_vertex_id_] = position;
  return true;
}

// The first id for a set creates it. Members stay in the order they were added, and adding the
// same id again changes nothing.
void ObxTSpline::AddToSet(const WyxGUID& set, uint32_t id) {
  std::vector<uint32_t>& members = sets_[set];
  if (std::find(members.begin(), members.end(), id) == members.end()) members.push_back(id);
}

std::vector<uint32_t> ObxTSpline::Set(const WyxGUID& set) const {
  const auto found = sets_.find(set);
  return found == sets_.end() ? std::vector<uint32_t>{} : found->second;
}

namespace {

void WriteGuid(ObxWriter& writer, const WyxGUID& guid) {
  writer.Number(guid.data1);
  writer.Number(guid.data2);
  writer.Number(guid.data3);
  for (const uint8_t byte : guid.data4) writer.Number(byte);
}

WyxGUID ReadGuid(ObxReader& reader) {
  WyxGUID guid;
  guid.data1 = reader.Number32();
  guid.data2 = static_cast<uint16_t>(reader.Number());
  guid.data3 = static_cast<uint16_t>(reader.Number());
  for (uint8_t& byte : guid.data4) byte = static_cast<uint8_t>(reader.Number());
  return guid;
}

}  // namespace

// The order here is the format: Load reads the same fields in the same order. Each list is
// preceded by its length, since nothing marks its end.
void ObxTSpline::Save(ObxWriter& writer) const {
  writer.Number(columns_);
  writer.Number(rows_);
  writer.Number((periodic_u_ ? kFlagPeriodicU : 0) | (periodic_v_ ? kFlagPeriodicV : 0));
  writer.Number(first_vertex_id_);
  writer.Number(points_.size());
  for (const ZuGePoint3d& point : points_) {
    writer.Real(point.x);
    writer.Real(point.y);
    writer.Real(point.z);
  }
  writer.Number(edges_.size());
  for (const Edge& edge : edges_) {
    writer.Number(edge.id);
    writer.Number(edge.from);
    writer.Number(edge.to);
  }
  writer.Number(faces_.size());
  for (const Face& face : faces_) {
    writer.Number(face.id);
    for (const uint32_t corner : face.corners) writer.Number(corner);
  }
  writer.Number(sets_.size());
  for (const auto& [guid, members] : sets_) {
    WriteGuid(writer, guid);
    writer.Number(members.size());
    for (const uint32_t id : members) writer.Number(id);
  }
}

// Everything is read into a local net, and `net` is assigned after the checks, so damaged input
// leaves it untouched. The loops also stop once the reader has failed, so a bad count does not
// keep them running.
WyxResult ObxTSpline::Load(ObxReader& reader, ObxTSpline& net) {
  ObxTSpline read;
  read.columns_ = reader.Count();
  read.rows_ = reader.Count();
  const uint64_t flags = reader.Number();
  read.periodic_u_ = (flags & kFlagPeriodicU) != 0;
  read.periodic_v_ = (flags & kFlagPeriodicV) != 0;
  read.first_vertex_id_ = reader.Number32();
  const size_t points = reader.Count();
  for (size_t i = 0; i < points && !reader.Failed(); ++i) {
    // Declared one after another because the reads must happen in this order; as arguments of one
    // call their order would be open.
    const double x = reader.Real(), y = reader.Real(), z = reader.Real();
    read.points_.emplace_back(x, y, z);
  }
  const size_t edges = reader.Count();
  for (size_t i = 0; i < edges && !reader.Failed(); ++i) {
    const uint32_t id = reader.Number32(), from = reader.Number32(), to = reader.Number32();
    read.edges_.push_back({id, from, to});
  }
  const size_t faces = reader.Count();
  for (size_t i = 0; i < faces && !reader.Failed(); ++i) {
    Face face{reader.Number32(), {}};
    for (uint32_t& corner : face.corners) corner = reader.Number32();
    read.faces_.push_back(face);
  }
  const size_t sets = reader.Count();
  for (size_t i = 0; i < sets && !reader.Failed(); ++i) {
    const WyxGUID guid = ReadGuid(reader);
    // The set is made before its members are read, so one saved empty is still there after
    // loading.
    std::vector<uint32_t>& members = read.sets_[guid];
    const size_t count = reader.Count();
    for (size_t j = 0; j < count && !reader.Failed(); ++j) members.push_back(reader.Number32());
  }
  // The ids are stored, not remade, so that a reader keeps whatever a writer gave; but they must
  // still describe this grid.
  ObxTSpline expected = read;
  const bool grid = read.columns_ >= kLeastPoints && read.rows_ >= kLeastPoints &&
                    read.columns_ * read.rows_ == read.points_.size();
  // GiveIds may run on a valid grid only: with no columns, columns_ - 1 would wrap round to a huge
  // number of spans.
  if (grid) expected.GiveIds();
  // Ends and corners must match a freshly numbered grid, in the same order; the ids of the edges
  // and faces themselves may differ. The sizes are compared first so that the indexing stays in
  // range.
  const auto same_shape = [&] {
    if (expected.edges_.size() != read.edges_.size()) return false;
    if (expected.faces_.size() != read.faces_.size()) return false;
    for (size_t i = 0; i < read.edges_.size(); ++i)
      if (read.edges_[i].from != expected.edges_[i].from ||
          read.edges_[i].to != expected.edges_[i].to)
        return false;
    for (size_t i = 0; i < read.faces_.size(); ++i)
      if (!std::equal(std::begin(read.faces_[i].corners), std::end(read.faces_[i].corners),
                      std::begin(expected.faces_[i].corners)))
        return false;
    return true;
  };
  // `grid` is asked in its own right: without it `expected` is a plain copy and would match
  // anything.
  if (reader.Failed() || !grid || !same_shape()) return KernelError(obx::kTSplineDamaged);
  net = std::move(read);
  return {};
}

// The net rides on the bodies made from it.
namespace {

class TSplineNetAttribute final : public ObxAttribute {
 public:
  static constexpr std::string_view kClassName = "TSplineNet";

  explicit TSplineNetAttribute(ObxTSpline net) : net_(std::move(net)) {}

  std::string_view ClassName() const override { return kClassName; }
  const ObxTSpline& Net() const { return net_; }

  ObxAttributePtr Transformed(const ZuGeMatrix3d& matrix) const override {
    ObxTSpline moved = net_;
    moved.TransformBy(matrix);
    return std::make_shared<TSplineNetAttribute>(std::move(moved));
  }
  void Save(ObxWriter& writer) const override { net_.Save(writer); }

  static ObxAttributePtr Load(ObxReader& reader) {
    ObxTSpline net;
    if (!ObxTSpline::Load(reader, net).Succeeded()) {
      // A net can be read through to its end and still describe no grid, so the reader is told of
      // the failure as well.
      reader.Fail();
      return nullptr;
    }
    return std::make_shared<TSplineNetAttribute>(std::move(net));
  }

 private:
  ObxTSpline net_;
};

const ObxAttributeClass kTSplineNetClass(TSplineNetAttribute::kClassName,
                                         TSplineNetAttribute::Load);

}  // namespace

namespace obx {

// u and v are knot parameters: 0 to 3 over six points in an open direction, 0 to 6 in a periodic
// one. The surface is built anew for each call, which counts when there are many samples.
ZuGePoint3d tspline_point(const ObxTSpline& net, double u, double v) {
  return GuardedOr(ZuGePoint3d(), [&] { return PointFrom(SurfaceOf(net)->Value(u, v)); });
}

WyxResult make_tspline_body(const ObxTSpline& net, ObxBODY& body, const ObxPartition& partition) {
  const WyxResult made = Commit([&](Change& change) -> WyxResult {
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(SurfaceOf(net), Precision::Confusion()).Face();
    change.Generate({}, face, ObxRole::kOther);
    if (!net.IsClosed()) {
      change.Create(partition, face, body);
      return {};
    }
    TopoDS_Shell shell;
    BRep_Builder builder;
    builder.MakeShell(shell);
    builder.Add(shell, face);
    shell.Closed(true);
    const TopoDS_Solid solid = OutwardSolid(shell);
    if (solid.IsNull()) return KernelError(kInvalidResult);
    change.Create(partition, solid, body);
    return {};
  });
  // Set after Commit has succeeded, when there is a body to carry it. The attribute takes a copy,
  // so later edits of `net` do not reach the body.
  if (made.Succeeded()) set_attrib(body, std::make_shared<TSplineNetAttribute>(net));
  return made;
}

// An open direction of n points yields n - 3 patches, a periodic one n, so an open net of 6 by 5
// points gives 3 times 2. They come with u running fastest; in poles[a][b], a runs along u and b
// along v.
std::vector<ObxBezierPatch> tspline_bezier_patches(const ObxTSpline& net) {
  std::vector<ObxBezierPatch> patches;
  Survives([&] {
    Handle(Geom_BSplineSurface) surface = SurfaceOf(net);
    // The converter cuts at knots, and a periodic surface has its seam as one.
    if (surface->IsUPeriodic()) surface->SetUNotPeriodic();
    if (surface->IsVPeriodic()) surface->SetVNotPeriodic();
    GeomConvert_BSplineSurfaceToBezierSurface converter(surface);
    TColGeom_Array2OfBezierSurface pieces(1, converter.NbUPatches(), 1, converter.NbVPatches());
    converter.Patches(pieces);
    for (int j = pieces.LowerCol(); j <= pieces.UpperCol(); ++j)
      for (int i = pieces.LowerRow(); i <= pieces.UpperRow(); ++i) {
        ObxBezierPatch patch;
        for (int a = 0; a < 4; ++a)
          for (int b = 0; b < 4; ++b)
            patch.poles[a][b] = PointFrom(pieces(i, j)->Pole(a + 1, b + 1));
        patches.push_back(patch);
      }
  });
  return patches;
}

// A null edge, or one with no curve in space, gives an empty result. The poles run the way the
// curve does, whichever way the edge is oriented.
ObxNurbsCurve edge_nurbs_curve(const ObxEDGE& edge) {
  ObxNurbsCurve nurbs;
  if (!edge) return nurbs;
  Survives([&] {
    double first = 0, last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(ShapeOf(edge), first, last);
    if (curve.IsNull()) return;
    // Trimmed first, so that the spline covers the edge and no more; an unbounded line could not
    // become a spline otherwise.
    const Handle(Geom_BSplineCurve) spline =
        GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, first, last));
    nurbs.degree = spline->Degree();
    nurbs.periodic = spline->IsPeriodic();
    for (int i = 1; i <= spline->NbPoles(); ++i) {
      nurbs.poles.push_back(PointFrom(spline->Pole(i)));
      nurbs.weights.push_back(spline->Weight(i));
    }
    for (int i = 1; i <= spline->NbKnots(); ++i) {
      nurbs.knots.push_back(spline->Knot(i));
      nurbs.multiplicities.push_back(spline->Multiplicity(i));
    }
  });
  return nurbs;
}

namespace {

// The height of a point along the direction.
double Height(const gp_Pnt& point, const gp_Vec& direction) {
  return point.XYZ().Dot(direction.XYZ());
}

// Newton's steps on the height over the parameter square, kept inside it, from (u, v).
gp_Pnt2d ClimbSurface(const BRepAdaptor_Surface& surface, const gp_Vec& direction, gp_Pnt2d at,
                      double u0, double u1, double v0, double v1) {
  for (int step = 0; step < kRefinements; ++step) {
    gp_Pnt point;
    gp_Vec du, dv, duu, dvv, duv;
    surface.D2(at.X(), at.Y(), point, du, dv, duu, dvv, duv);
    // gu and gv are the slope of the height; huu, hvv and huv are its second derivatives. For the
    // height -(u - 0.3)^2 - v^2 at u = 0.5, v = 0, gu is -0.4, huu and hvv are -2 and det is 4, so
    // su is -0.2 and one step lands on 0.3.
    const double gu = du.Dot(direction), gv = dv.Dot(direction);
    const double huu = duu.Dot(direction), hvv = dvv.Dot(direction), huv = duv.Dot(direction);
    // With huu below zero, a positive determinant makes the second derivatives negative definite.
    // Otherwise the Newton step could lead to a saddle or a valley, or divide by zero.
    const double det = huu * hvv - huv * huv;
    double su = 0, sv = 0;
    if (huu < 0 && det > 0) {  // a cap: Newton goes straight to its top
      su = -(hvv * gu - huv * gv) / det;
      sv = -(huu * gv - huv * gu) / det;
    } else {  // elsewhere: uphill, a little
      su = gu * 1e-2;
      sv = gv * 1e-2;
    }
    // Kept within the rectangle, not within the face's outline; GetFarmostPoint tests the result
    // against that.
    const gp_Pnt2d next(std::clamp(at.X() + su, u0, u1), std::clamp(at.Y() + sv, v0, v1));
    // Ends the climb both at a top, where the step vanishes, and against a border, where clamping
    // takes it away.
    if (next.Distance(at) < 1e-14) break;
    at = next;
  }
  return at;
}

// The highest point of an edge, sampled and then closed in on by golden sections.
gp_Pnt HighestOnEdge(const TopoDS_Edge& edge, const gp_Vec& direction) {
  const BRepAdaptor_Curve curve(edge);
  const double first = curve.FirstParameter(), last = curve.LastParameter();
  const double step = (last - first) / kEdgeSamples;
  double best = first;
  for (int i = 0; i <= kEdgeSamples; ++i) {
    const double t = first + i * step;
    if (Height(curve.Value(t), direction) > Height(curve.Value(best), direction)) best = t;
  }
  // The top is sought between the neighbours of the best sample, which holds if the curve has no
  // finer wiggles than the samples show. The bracket is cut off at the ends of the edge.
  double low = std::max(first, best - step), high = std::min(last, best + step);
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < kRefinements; ++i) {
    const double a = high - ratio * (high - low), b = low + ratio * (high - low);
    if (Height(curve.Value(a), direction) < Height(curve.Value(b), direction))
      low = a;
    else
      high = b;
  }
  // The sections close in on an inner point, so a maximum at the very end, or a second hill in the
  // bracket, can leave the middle lower than the best sample.
  const gp_Pnt middle = curve.Value((low + high) / 2);
  return Height(middle, direction) >= Height(curve.Value(best), direction) ? middle
                                                                           : curve.Value(best);
}

}  // namespace

// Looks for a maximum inside the face and along its edges and keeps the higher. Gives nothing for
// a null face or for a direction of no length, which cannot be normalised.
std::optional<ZuGePoint3d> GetFarmostPoint(const ObxFACE& face, const ZuGeVector3d& direction) {
  if (!face || direction.length() == 0) return {};
  return GuardedOr(std::optional<ZuGePoint3d>(), [&]() -> std::optional<ZuGePoint3d> {
    const TopoDS_Face shape = ShapeOf(face);
    const gp_Vec along = VectorOf(direction.normal());
    const BRepAdaptor_Surface surface(shape);
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(shape, u0, u1, v0, v1);
    BRepTopAdaptor_FClass2d inside(shape, Precision::PConfusion());
    std::optional<gp_Pnt> best;
    const auto offer = [&](const gp_Pnt& point) {
      if (!best || Height(point, along) > Height(*best, along)) best = point;
    };
    // The interior: the best sample, climbed to the top of its hill, if that stays in the face.
    std::optional<gp_Pnt2d> top;
    for (int i = 0; i <= kFaceSamples; ++i)
      for (int j = 0; j <= kFaceSamples; ++j) {
        const gp_Pnt2d at(u0 + (u1 - u0) * i / kFaceSamples, v0 + (v1 - v0) * j / kFaceSamples);
        // Of the 49 by 49 samples, those outside the outline or in a hole are passed over. A
        // narrow face may be left with none, and then its edges alone decide.
        if (inside.Perform(at) == TopAbs_OUT) continue;
        if (!top || Height(surface.Value(at.X(), at.Y()), along) >
                        Height(surface.Value(top->X(), top->Y()), along))
          top = at;
      }
    if (top) {
      const gp_Pnt2d climbed = ClimbSurface(surface, along, *top, u0, u1, v0, v1);
      // The climb can leave the outline or end lower than it began, so the sample it started from
      // is offered too.
      if (inside.Perform(climbed) != TopAbs_OUT) offer(surface.Value(climbed.X(), climbed.Y()));
      offer(surface.Value(top->X(), top->Y()));
    }
    // The boundary, where a maximum need not be flat.
    for (TopExp_Explorer edges(shape, TopAbs_EDGE); edges.More(); edges.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
      // A degenerate edge, such as the pole of a sphere, has no curve in space to sample.
      if (BRep_Tool::Degenerated(edge)) continue;
      offer(HighestOnEdge(edge, along));
    }
    if (!best) return {};
    return PointFrom(*best);
  });
}

std::optional<ObxClosestPair> closest_pair(const ObxENTITY& first, const ObxENTITY& second) {
  if (!first || !second) return {};
  return GuardedOr(std::optional<ObxClosestPair>(), [&]() -> std::optional<ObxClosestPair> {
    // The search measures vertex to vertex and vertex to curve before curve to curve, so that end
    // points count, and parallel curves, which have no isolated pair, still get one.
    BRepExtrema_DistShapeShape search(ShapeOf(first), ShapeOf(second), Extrema_ExtFlag_MIN);
    if (!search.IsDone() || search.NbSolution() == 0) return {};
    // Touching shapes give a distance of zero. Where several pairs are equally close the first is
    // taken; solutions count from 1.
    return ObxClosestPair{PointFrom(search.PointOnShape1(1)), PointFrom(search.PointOnShape2(1)),
                          search.Value()};
  });
}

}  // namespace obx

namespace {

// The parameters of the control points of one direction: their Greville abscissae, and the
// period when the direction closes up.
struct Stations {
  std::vector<double> at;
  std::optional<double> period;

  // Of the span from station `index` to the next, which wraps round in a periodic direction.
  std::pair<double, double> Span(size_t index) const {
    const double from = at[index];
    if (index + 1 < at.size()) return {from, at[index + 1]};
    // Reached for the last station, which starts a span in a periodic direction alone: GiveIds
    // makes no edge or face past the end of an open one, so `period` has a value here. Six
    // periodic points have stations -1 to 4 and the period 6, so the last span runs from 4 to 5.
    return {from, at.front() + *period};
  }
};

// A control point's station is the mean of `degree` successive flat knots. For six open points of
// a cubic the flat knots are 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, and the stations 0, 1/3, 1, 2, 8/3 and
// 3.
Stations StationsOf(const Handle(Geom_BSplineSurface) & surface, bool along_u) {
  const int poles = along_u ? surface->NbUPoles() : surface->NbVPoles();
  const int degree = along_u ? surface->UDegree() : surface->VDegree();
  const bool periodic = along_u ? surface->IsUPeriodic() : surface->IsVPeriodic();
  TColStd_Array1OfInteger multiplicities(1, along_u ? surface->NbUKnots() : surface->NbVKnots());
  along_u ? surface->UMultiplicities(multiplicities) : surface->VMultiplicities(multiplicities);
  TColStd_Array1OfReal flat(1, BSplCLib::KnotSequenceLength(multiplicities, degree, periodic));
  along_u ? surface->UKnotSequence(flat) : surface->VKnotSequence(flat);
  Stations stations;
  for (int pole = 1; pole <= poles; ++pole) {
    double sum = 0;
    for (int k = pole + 1; k <= pole + degree; ++k) sum += flat(k);
    stations.at.push_back(sum / degree);
  }
  if (periodic) stations.period = along_u ? surface->UPeriod() : surface->VPeriod();
  return stations;
}

// Row and column of a vertex id.
std::pair<size_t, size_t> GridPlaceOf(const ObxTSpline& net, uint32_t vertex_id) {
  // Expects an id of this net. With five columns the vertex at index 7 lies in row 1, column 2,
  // both counted from 0.
  const std::vector<uint32_t> ids = net.VertexIds();
  const size_t index = static_cast<size_t>(std::ranges::find(ids, vertex_id) - ids.begin());
  return {index / net.Columns(), index % net.Columns()};
}

// The span index from `from` to `to`, neighbours in one direction of `count` stations.
size_t SpanFrom(size_t from, size_t to, size_t count) {
  // The span is named by the station it starts from, whichever way the edge runs: with six
  // stations, 2 to 3 and 3 to 2 both give 2. The wrapping pair 5 and 0 gives 5, as (5 + 1) % 6 is
  // 0.
  return (from + 1) % count == to ? from : to;
}

}  // namespace

void ObxTSpline::TransformBy(const ZuGeMatrix3d& matrix) {
  for (ZuGePoint3d& point : points_) point.transformBy(matrix);
}

const ObxTSpline::Edge* ObxTSpline::FindEdge(uint32_t id) const {
  const auto found = std::ranges::find(edges_, id, &Edge::id);
  return found == edges_.end() ? nullptr : &*found;
}

const ObxTSpline::Face* ObxTSpline::FindFace(uint32_t id) const {
  const auto found = std::ranges::find(faces_, id, &Face::id);
  return found == faces_.end() ? nullptr : &*found;
}

namespace obx {

// Returns a copy, so moving its vertices leaves the body as it is; a new body has to be made from
// it.
std::optional<ObxTSpline> tspline_net_of(const ObxBODY& body) {
  const auto kept = find_attrib<TSplineNetAttribute>(body, TSplineNetAttribute::kClassName);
  if (!kept) return {};
  return kept->Net();
}

// The id is looked up before Commit, so an unknown one starts no change. The wire follows the
// surface, not the straight line between the two control points.
WyxResult make_tspline_edge_body(const ObxTSpline& net, uint32_t edge_id, ObxBODY& body,
                                 const ObxPartition& partition) {
  const ObxTSpline::Edge* edge = net.FindEdge(edge_id);
  if (!edge) return KernelError(kTSplineNoSuchEntity, {std::to_wstring(edge_id)});
  return Commit([&](Change& change) -> WyxResult {
    const Handle(Geom_BSplineSurface) surface = SurfaceOf(net);
    const auto [from_row, from_column] = GridPlaceOf(net, edge->from);
    const auto [to_row, to_column] = GridPlaceOf(net, edge->to);
    const Stations u = StationsOf(surface, true), v = StationsOf(surface, false);
    Handle(Geom_Curve) line;
    std::pair<double, double> span;
    // Both ends share a row, so the curve is the one of constant v at that row's station. On six
    // open columns an edge from column 1 to 2 runs from u = 1/3 to 1.
    if (from_row == to_row) {  // along a row: u varies
      line = surface->VIso(v.at[from_row]);
      span = u.Span(SpanFrom(from_column, to_column, u.at.size()));
    } else {
      line = surface->UIso(u.at[from_column]);
      span = v.Span(SpanFrom(from_row, to_row, v.at.size()));
    }
    const TopoDS_Edge made = BRepBuilderAPI_MakeEdge(line, span.first, span.second).Edge();
    change.Generate({}, made, ObxRole::kOther);
    change.Create(partition, BRepBuilderAPI_MakeWire(made).Wire(), body);
    return {};
  });
}

// A grid cell's part of the surface is the rectangle between the stations of its corners, so the
// cells of an open net tile the surface without overlap.
WyxResult make_tspline_face_patches(const ObxTSpline& net, uint32_t face_id, ObxBODY& body,
                                    const ObxPartition& partition) {
  const ObxTSpline::Face* face = net.FindFace(face_id);
  if (!face) return KernelError(kTSplineNoSuchEntity, {std::to_wstring(face_id)});
  return Commit([&](Change& change) -> WyxResult {
    const Handle(Geom_BSplineSurface) surface = SurfaceOf(net);
    const Stations u = StationsOf(surface, true), v = StationsOf(surface, false);
    const auto [row, column] = GridPlaceOf(net, face->corners[0]);
    const auto [u_from, u_to] = u.Span(column);
    const auto [v_from, v_to] = v.Span(row);
    const Handle(Geom_BSplineSurface) piece =
        Handle(Geom_BSplineSurface)::DownCast(surface->Copy());
    if (piece->IsUPeriodic()) piece->SetUNotPeriodic();
    if (piece->IsVPeriodic()) piece->SetVNotPeriodic();
    piece->Segment(u_from, u_to, v_from, v_to);
    GeomConvert_BSplineSurfaceToBezierSurface converter(piece);
    TColGeom_Array2OfBezierSurface patches(1, converter.NbUPatches(), 1, converter.NbVPatches());
    converter.Patches(patches);
    TopoDS_Shell shell;
    BRep_Builder builder;
    builder.MakeShell(shell);
    for (int j = patches.LowerCol(); j <= patches.UpperCol(); ++j)
      for (int i = patches.LowerRow(); i <= patches.UpperRow(); ++i) {
        const TopoDS_Face patch =
            BRepBuilderAPI_MakeFace(patches(i, j), Precision::Confusion()).Face();
        change.Generate({}, patch, ObxRole::kOther);
        builder.Add(shell, patch);
      }
    change.Create(partition, shell, body);
    return {};
  });
}

}  // namespace obx

namespace {

// A spline surface cut down to its face. Segment keeps the parameters, so the edges' curves on the
// face carry over as they are.
class TrimToFaces final : public BRepTools_Modification {
 public:
  // False leaves the face as it is. The surface is read without its placement, which goes back
  // through `location`, so the two stay a pair.
  Standard_Boolean NewSurface(const TopoDS_Face& face, Handle(Geom_Surface) & surface,
                              TopLoc_Location& location, Standard_Real& tolerance,
                              Standard_Boolean& reversed_wires,
                              Standard_Boolean& reversed_face) override {
    const Handle(Geom_BSplineSurface) spline =
        Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(face, location));
    if (spline.IsNull() || spline->IsUPeriodic() || spline->IsVPeriodic()) return false;
    // A seam lies on its face with two parameter curves, while NewCurve2d hands over one.
    for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next())
      if (BRep_Tool::IsClosed(TopoDS::Edge(edge.Current()), face)) return false;
    double u0, u1, v0, v1, su0, su1, sv0, sv1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    spline->Bounds(su0, su1, sv0, sv1);
    const double gap = Precision::PConfusion();
    // The face already fills its surface, up to the parameter tolerance, so there is nothing to
    // cut.
    if (u0 <= su0 + gap && u1 >= su1 - gap && v0 <= sv0 + gap && v1 >= sv1 - gap) return false;
    // Segment cuts in place, and other faces may share the surface, so a copy is cut.
    const Handle(Geom_BSplineSurface) cut = Handle(Geom_BSplineSurface)::DownCast(spline->Copy());
    cut->Segment(std::max(u0, su0), std::min(u1, su1), std::max(v0, sv0), std::min(v1, sv1));
    surface = cut;
    tolerance = BRep_Tool::Tolerance(face);
    reversed_wires = reversed_face = false;
    // Noted for NewCurve2d and TrimsAny; the face must have been through here before its curves
    // are asked for.
    trimmed_.Add(face);
    return true;
  }
  Standard_Boolean NewCurve(const TopoDS_Edge&, Handle(Geom_Curve) &, TopLoc_Location&,
                            Standard_Real&) override {
    return false;
  }
  Standard_Boolean NewPoint(const TopoDS_Vertex&, gp_Pnt&, Standard_Real&) override {
    return false;
  }
  Standard_Boolean NewCurve2d(const TopoDS_Edge& edge, const TopoDS_Face& face, const TopoDS_Edge&,
                              const TopoDS_Face&, Handle(Geom2d_Curve) & curve,
                              Standard_Real& tolerance) override {
    // A face given a new surface needs its edges' curves tied to it again; other faces keep
    // theirs.
    if (!trimmed_.Contains(face)) return false;
    double first = 0, last = 0;
    curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
    tolerance = BRep_Tool::Tolerance(edge);
    return !curve.IsNull();
  }
  Standard_Boolean NewParameter(const TopoDS_Vertex&, const TopoDS_Edge&, Standard_Real&,
                                Standard_Real&) override {
    return false;
  }
  GeomAbs_Shape Continuity(const TopoDS_Edge& edge, const TopoDS_Face& first,
                           const TopoDS_Face& second, const TopoDS_Edge&, const TopoDS_Face&,
                           const TopoDS_Face&) override {
    return BRep_Tool::Continuity(edge, first, second);
  }

  bool TrimsAny() const { return !trimmed_.IsEmpty(); }

 private:
  TopTools_IndexedMapOfShape trimmed_;
};

bool HasTessellation(const TopoDS_Shape& shape) {
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
    TopLoc_Location location;
    if (!BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location).IsNull()) return true;
  }
  return false;
}

}  // namespace

namespace obx {

WyxResult trim_body(const ObxBODY& body) {
  return Commit([&](Change& change) -> WyxResult {
    const TopoDS_Shape shape = change.Use(body);
    const Handle(TrimToFaces) trim = new TrimToFaces;
    BRepTools_Modifier modifier(shape, trim);
    if (!modifier.IsDone()) return KernelError(kInvalidResult);
    if (!trim->TrimsAny()) return {};  // nothing to cut: every handle stays as it was
    change.Follow([&](const TopoDS_Shape& part) {
      TopTools_ListOfShape images;
      images.Append(modifier.ModifiedShape(part));
      return images;
    });
    change.Replace(body, modifier.ModifiedShape(shape));
    return {};
  });
}

WyxResult clean_facet_attrib(const ObxBODY& body) {
  return Commit([&](Change& change) -> WyxResult {
    const TopoDS_Shape shape = change.Use(body);
    // Returns before any copying, so a body with no mesh is not replaced.
    if (!HasTessellation(shape)) return {};
    // The copy takes the geometry and leaves the mesh behind; the original shape, which others may
    // share, is not touched.
    BRepBuilderAPI_Copy copy(shape, /*copyGeom=*/true, /*copyMesh=*/false);
    change.Follow(copy);
    change.Replace(body, copy.Shape());
    return {};
  });
}

}  // namespace obx
