/*
 * Removes the edges between neighbouring faces of one surface, and the vertices that merely split
 * a line or circle. PlanEdges and then PlanVertices list what must stay, since the vertices depend
 * on which edges go; Merger runs the unifying algorithm on a copy under that plan and checks the
 * outcome. TryToMerge updates the lineage and the carried shapes only after the check passes,
 * which lets MergeFaces try again with planes alone from an unchanged state.
 */
#include "platform/kernel/internal/face_merger.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <optional>

#include "platform/geometry/tolerance.h"
#include "platform/kernel/internal/groups.h"
#include "platform/kernel/internal/lineage.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/marks.h"

namespace obx::internal {
namespace {

using Ancestors = TopTools_IndexedDataMapOfShapeListOfShape;
using Wanted = std::function<bool(const TopoDS_Shape&, const TopoDS_Shape&)>;

constexpr double kDistance = ZuGeTolerance::kEqualPoint;
constexpr double kAngle = ZuGeTolerance::kEqualVector;
// Passed to BRepAdaptor_Surface where only the kind and placement of the surface matter, which
// spares working out the face's bounds.
constexpr bool kTrimmed = false;

bool Near(double a, double b) { return std::abs(a - b) <= kDistance; }

// Axes that point in opposite senses pass as well.
bool OnOneLine(const gp_Ax1& a, const gp_Ax1& b) {
  return a.IsParallel(b, kAngle) && gp_Lin(a).Distance(b.Location()) <= kDistance;
}

struct Plan {
  std::vector<TopoDS_Shape> kept;  // edges and vertices
  TopTools_MapOfShape loosened;    // the vertices of the edges that go
  bool has_work = false;
};

// Asks for an edge that the face really uses twice; an edge that merely lies on the surface's
// seam, with the face on one side of it, does not count.
bool HasSeam(const TopoDS_Face& face) {
  for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next())
    if (BRepTools::IsReallyClosed(TopoDS::Edge(edge.Current()), face)) return true;
  return false;
}

// The angle that a strip covers; nothing for a face that closes on itself.
double OpenAngleOf(const TopoDS_Face& face) {
  if (HasSeam(face)) return 0;
  const BRepAdaptor_Surface surface(face);
  return surface.LastUParameter() - surface.FirstUParameter();
}

// Whether the faces meet across the seam of their surface and together wind round it further than
// once, as the crest of a thread does. No one face can, and the algorithm never gives up trying.
bool WindsOn(const TopoDS_Edge& edge, const TopoDS_Face& a, const TopoDS_Face& b) {
  constexpr double kSlack = 1e-4;
  const BRepAdaptor_Surface surface(a, kTrimmed);
  if (!surface.IsUPeriodic() || !BRep_Tool::IsClosed(edge, a)) return false;
  const double turn = surface.UPeriod();
  const double of_a = OpenAngleOf(a), of_b = OpenAngleOf(b);
  // On a cylinder a turn is about 6.283: strips of 4 and 3 sum to 7 and wind on, while 4 and 2 do
  // not. The second test catches a strip that fills the turn alone beside a face counted as 0.
  return of_a + of_b > turn + kSlack || std::max(of_a, of_b) > turn - kSlack;
}

// Takes two passes, because faces can end up in one group by way of a third. If A joins B and B
// joins C, a free edge between A and C must go too, even where `wanted` refused that pair.
void PlanEdges(const TopoDS_Shape& shape, const Lineage& lineage, const Wanted& wanted,
               Plan& plan) {
  Ancestors faces_on;
  TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_EDGE, TopAbs_FACE, faces_on);
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  TopTools_MapOfShape marked = lineage.MarkedShapes(kNoMergeMark);
  const auto is_free = [&](int edge) {
    // A seam has one face here and a non-manifold edge more than two, so neither is free.
    return faces_on(edge).Extent() == 2 && !marked.Contains(faces_on.FindKey(edge));
  };

  // The map's indices start at 1, so slot 0 stays unused.
  Groups groups(faces.Extent() + 1);
  for (int edge = 1; edge <= faces_on.Extent(); ++edge) {
    if (!is_free(edge)) continue;
    const TopoDS_Shape &a = faces_on(edge).First(), &b = faces_on(edge).Last();
    if (!wanted(a, b) || !LieOnOneSurface(a, b)) continue;
    if (WindsOn(TopoDS::Edge(faces_on.FindKey(edge)), TopoDS::Face(a), TopoDS::Face(b))) {
      // Marking the edge keeps it in the second pass, even if its two faces come into one group
      // through other edges.
      marked.Add(faces_on.FindKey(edge));
    } else {
      groups.Join(faces.FindIndex(a), faces.FindIndex(b));
    }
  }
  for (int edge = 1; edge <= faces_on.Extent(); ++edge) {
    const TopTools_ListOfShape& sides = faces_on(edge);
    // Seams and the boundary edges of sheets are neither kept nor counted as work.
    if (sides.Extent() < 2) continue;
    if (is_free(edge) &&
        groups.Of(faces.FindIndex(sides.First())) == groups.Of(faces.FindIndex(sides.Last()))) {
      // Adds the edge itself along with its vertices; only the vertices are looked up later.
      TopExp::MapShapes(faces_on.FindKey(edge), plan.loosened);
      plan.has_work = true;
    } else {
      plan.kept.push_back(faces_on.FindKey(edge));
    }
  }
}

// The two edges meet at the vertex, so parallel lines are one line, and coaxial circles share
// plane and radius. Curves of other kinds never count as one.
bool SplitsOneCurve(const TopTools_ListOfShape& edges) {
  if (edges.Extent() != 2) return false;
  const TopoDS_Edge &first = TopoDS::Edge(edges.First()), &second = TopoDS::Edge(edges.Last());
  if (!BRep_Tool::IsGeometric(first) || !BRep_Tool::IsGeometric(second)) return false;
  const BRepAdaptor_Curve a(first), b(second);
  if (a.GetType() != b.GetType()) return false;
  if (a.GetType() == GeomAbs_Line)
    return a.Line().Position().IsParallel(b.Line().Position(), kAngle);
  return a.GetType() == GeomAbs_Circle && OnOneLine(a.Circle().Axis(), b.Circle().Axis());
}

// A vertex that the operands had stays, unless an edge at it goes.
void PlanVertices(const TopoDS_Shape& shape, const Lineage& lineage, Plan& plan) {
  Ancestors edges_at;
  TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_VERTEX, TopAbs_EDGE, edges_at);
  const TopTools_DataMapOfShapeInteger inherited = lineage.Ranks(kVertices);
  for (int i = 1; i <= edges_at.Extent(); ++i) {
    const TopoDS_Shape& vertex = edges_at.FindKey(i);
    if (plan.loosened.Contains(vertex)) continue;
    // A new vertex in the middle of a straight edge is work enough, even when no face merges.
    if (!inherited.IsBound(vertex) && SplitsOneCurve(edges_at(i))) {
      plan.has_work = true;
    } else {
      plan.kept.push_back(vertex);
    }
  }
}

double AreaOf(const TopoDS_Shape& face) {
  GProp_GProps properties;
  BRepGProp::SurfaceProperties(face, properties);
  return properties.Mass();
}

// Works on a copy, because the algorithm alters the edges that it is given.
class Merger {
 public:
  // The plan names shapes of the original, so each is translated to its copy, and all must be
  // registered before Build. The copy has its own topology but shares the curves and surfaces.
  Merger(const TopoDS_Shape& shape, const Plan& plan) : copy_(shape, /*copyGeom=*/false) {
    TopExp::MapShapes(shape, originals_);
    unifier_.Initialize(copy_.Shape());
    unifier_.SetAngularTolerance(kAngle);
    for (const TopoDS_Shape& kept : plan.kept) unifier_.KeepShape(copy_.ModifiedShape(kept));
    unifier_.Build();
  }

  const TopoDS_Shape& Shape() const { return unifier_.Shape(); }

  TopTools_ListOfShape ImagesOf(const TopoDS_Shape& original) const {
    // Only shapes that went into the copy can be asked for their copies.
    if (!originals_.Contains(original)) return {};
    const TopoDS_Shape copied = copy_.ModifiedShape(original);
    TopTools_ListOfShape images = unifier_.History()->Modified(copied);
    // No entry in the history is read as unchanged: the copied shape is then its own image.
    if (images.IsEmpty()) images.Append(copied);
    return images;
  }

  // The rebuilt faces are valid, and cover as much as those they replace.
  bool IsSound() const {
    constexpr double kAreaTolerance = 1e-4;
    TopTools_IndexedMapOfShape made;
    TopExp::MapShapes(Shape(), TopAbs_FACE, made);
    TopTools_MapOfShape untouched;
    double before = 0, after = 0;
    for (int i = 1; i <= originals_.Extent(); ++i) {
      if (originals_(i).ShapeType() != TopAbs_FACE) continue;
      const TopoDS_Shape copied = copy_.ModifiedShape(originals_(i));
      // A face that came through as it was is left out of both sums and of the validity check, so
      // a flaw it already had does not condemn the merge.
      if (made.Contains(copied)) {
        untouched.Add(copied);
      } else {
        before += AreaOf(originals_(i));
      }
    }
    for (int i = 1; i <= made.Extent(); ++i) {
      if (untouched.Contains(made(i))) continue;
      if (!BRepCheck_Analyzer(made(i)).IsValid()) return false;
      after += AreaOf(made(i));
    }
    // Relative to what was replaced: faces of 60 and 40 must give 100 to within 0.01.
    return std::abs(after - before) <= kAreaTolerance * before;
  }

 private:
  BRepBuilderAPI_Copy copy_;
  TopTools_IndexedMapOfShape originals_;
  ShapeUpgrade_UnifySameDomain unifier_;
};

// Gives the shape itself when there is nothing to do, and nothing when the algorithm failed or its
// result was not sound.
std::optional<TopoDS_Shape> TryToMerge(const TopoDS_Shape& shape, Lineage& lineage,
                                       const Wanted& wanted, std::vector<TopoDS_Shape>* carried) {
  Plan plan;
  PlanEdges(shape, lineage, wanted, plan);
  PlanVertices(shape, lineage, plan);
  if (!plan.has_work) return shape;

  // Filled inside the guard, so that a failure in the constructor, where the algorithm runs,
  // counts as an unsound merge.
  std::optional<Merger> merger;
  const auto merge = [&] { return merger.emplace(CompoundOf(LumpsOf(shape)), plan).IsSound(); };
  if (!GuardedOr(false, merge)) return std::nullopt;
  lineage.Follow([&](const TopoDS_Shape& original) { return merger->ImagesOf(original); });
  if (carried)
    for (TopoDS_Shape& shape_carried : *carried) {
      const TopTools_ListOfShape images = merger->ImagesOf(shape_carried);
      // Of several images the first is taken; a shape that was not part of the merge stays as it
      // is.
      if (!images.IsEmpty()) shape_carried = images.First();
    }
  return merger->Shape();
}

// The plane of a face, also of a free-form one that is flat, as an import or a distortion leaves
// a plane.
std::optional<gp_Pln> FlatPlaneOf(const BRepAdaptor_Surface& surface) {
  if (surface.GetType() == GeomAbs_Plane) return surface.Plane();
  if (surface.GetType() != GeomAbs_BSplineSurface && surface.GetType() != GeomAbs_BezierSurface)
    return std::nullopt;
  // The surface comes without the face's location, so the plane found on it has to be moved there;
  // surface.Plane() above already includes it.
  TopLoc_Location at;
  const GeomLib_IsPlanarSurface flat(BRep_Tool::Surface(surface.Face(), at), kDistance);
  if (!flat.IsPlanar()) return std::nullopt;
  return flat.Plan().Transformed(at.Transformation());
}

}  // namespace

// Holds only for faces that share an edge: the planes z = 0 and z = 5 would pass, having parallel
// axes. In the same way a sphere's radius is not compared, since a common centre and a common
// point settle it.
bool LieOnOneSurface(const TopoDS_Shape& face, const TopoDS_Shape& neighbour) {
  const BRepAdaptor_Surface a(TopoDS::Face(face), kTrimmed), b(TopoDS::Face(neighbour), kTrimmed);
  if (a.GetType() != GeomAbs_Plane || b.GetType() != GeomAbs_Plane) {
    // Lets a plane match a flat free-form face, though their types differ. If either is not flat,
    // the types decide.
    const std::optional<gp_Pln> flat_a = FlatPlaneOf(a), flat_b = FlatPlaneOf(b);
    if (flat_a && flat_b) return flat_a->Axis().IsParallel(flat_b->Axis(), kAngle);
  }
  if (a.GetType() != b.GetType()) return false;
  // Sharing an edge, they need only agree in what that leaves open.
  switch (a.GetType()) {
    case GeomAbs_Plane:
      return a.Plane().Axis().IsParallel(b.Plane().Axis(), kAngle);
    case GeomAbs_Cylinder:
      return OnOneLine(a.Cylinder().Axis(), b.Cylinder().Axis()) &&
             Near(a.Cylinder().Radius(), b.Cylinder().Radius());
    case GeomAbs_Cone:
      return OnOneLine(a.Cone().Axis(), b.Cone().Axis()) &&
             a.Cone().Apex().IsEqual(b.Cone().Apex(), kDistance);
    case GeomAbs_Sphere:
      return a.Sphere().Location().IsEqual(b.Sphere().Location(), kDistance);
    case GeomAbs_Torus:
      return OnOneLine(a.Torus().Axis(), b.Torus().Axis()) &&
             a.Torus().Location().IsEqual(b.Torus().Location(), kDistance) &&
             Near(a.Torus().MajorRadius(), b.Torus().MajorRadius());
    default:
      // For other kinds only the very same surface object at the same location counts, not an
      // equal one.
      TopLoc_Location at_a, at_b;
      return BRep_Tool::Surface(a.Face(), at_a) == BRep_Tool::Surface(b.Face(), at_b) &&
             at_a == at_b;
  }
}

TopoDS_Shape MergeFaces(const TopoDS_Shape& shape, Lineage& lineage, const Wanted& wanted,
                        std::vector<TopoDS_Shape>* carried) {
  if (const auto merged = TryToMerge(shape, lineage, wanted, carried)) return *merged;
  // Closed faces whose seams do not line up defeat the algorithm; the planes need not suffer for
  // it.
  const auto wanted_planes = [&](const TopoDS_Shape& a, const TopoDS_Shape& b) {
    return wanted(a, b) &&
           BRepAdaptor_Surface(TopoDS::Face(a), kTrimmed).GetType() == GeomAbs_Plane;
  };
  // If this fails as well, the caller gets its shape back, with lineage and `carried` untouched.
  return TryToMerge(shape, lineage, wanted_planes, carried).value_or(shape);
}

}  // namespace obx::internal
