/*
 * Grows faces by widening their parameter range. ObxSheetExtend::compute matches each chosen edge
 * to the one face that owns it and to a side of that face's range, rebuilds the face longer, trims
 * it if there is a limit, and sews the faces together. The make_sheet functions put the grown
 * faces into a new body instead. Helpers give up by throwing a Refusal through Fail from within
 * the work handed to Commit. Grouping edges into chains stands apart and uses only their vertices.
 */
#include "platform/kernel/extend_sheet.h"

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomConvert.hxx>
#include <GeomLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"

namespace {

using namespace obx;
using namespace obx::internal;

// The sides of a face's parameter range.
enum Side { kUMin, kUMax, kVMin, kVMax };
using Lengths = std::array<double, 4>;  // how far to go on beyond each side

// Throws, so a helper can give up at any depth; [[noreturn]] lets SideOf and TrimmedByLimit end on
// it without returning a value.
[[noreturn]] void Fail(uint32_t code) { throw Refusal{WyxResult(code, kKernelSource)}; }

struct Range {
  double u0, u1, v0, v1;
};

Range RangeOf(const TopoDS_Face& face) {
  Range range{};
  BRepTools::UVBounds(face, range.u0, range.u1, range.v0, range.v1);
  return range;
}

// The side of the range that the edge runs along.
Side SideOf(const TopoDS_Face& face, const TopoDS_Edge& edge) {
  const Range range = RangeOf(face);
  double first = 0, last = 0;
  const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
  if (curve.IsNull()) Fail(kCannotExtendAlongEdge);
  // The tolerance grows with the range: for one of 10 by 5 it is 1e-7 * 16 = 1.6e-6 in parameter
  // units. The added 1 keeps it from vanishing on a tiny range.
  const double tolerance =
      1e-7 * (1 + std::abs(range.u1 - range.u0) + std::abs(range.v1 - range.v0));
  const auto all_at = [&](auto coordinate, double value) {
    // The middle is sampled as well as the ends, or a curve that bows away between two corners
    // would pass for a side.
    for (const double t : {first, (first + last) / 2, last})
      if (std::abs(coordinate(curve->Value(t)) - value) > tolerance) return false;
    return true;
  };
  const auto u = [](const gp_Pnt2d& p) { return p.X(); };
  const auto v = [](const gp_Pnt2d& p) { return p.Y(); };
  if (all_at(u, range.u0)) return kUMin;
  if (all_at(u, range.u1)) return kUMax;
  if (all_at(v, range.v0)) return kVMin;
  if (all_at(v, range.v1)) return kVMax;
  Fail(kCannotExtendAlongEdge);
}

// How fast the surface moves across the side, per unit of parameter, at the middle of the side.
double SpeedAcross(const TopoDS_Face& face, Side side) {
  const Range range = RangeOf(face);
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  // Leaving a side of constant u means moving in u, so du is the derivative that counts there, and
  // dv on the other two sides.
  const bool across_u = side == kUMin || side == kUMax;
  const double u = across_u ? (side == kUMin ? range.u0 : range.u1) : (range.u0 + range.u1) / 2;
  const double v = across_u ? (range.v0 + range.v1) / 2 : (side == kVMin ? range.v0 : range.v1);
  gp_Pnt point;
  gp_Vec du, dv;
  surface->D1(u, v, point, du, dv);
  const double speed = (across_u ? du : dv).Magnitude();
  // Natural divides by this speed, so a surface that stands still across the side is refused.
  // Written as a negated comparison, the test refuses NaN too.
  if (!(speed > Precision::Confusion())) Fail(kCannotExtendAlongEdge);
  return speed;
}

// Turns each length into a parameter step by dividing it by the speed at the middle of its side.
// On a cylinder of radius 5, a length of 10 across kUMax adds 10 / 5 = 2 radians. Where the speed
// varies along or beyond the side, the reach is only approximate.
TopoDS_Face Natural(const TopoDS_Face& face, const Lengths& lengths, bool clamp = false) {
  Range range = RangeOf(face);
  // SpeedAcross reads the range from the face and not from the copy being widened, so the four
  // steps do not influence one another.
  range.u0 -= lengths[kUMin] / SpeedAcross(face, kUMin) * (lengths[kUMin] > 0);
  range.u1 += lengths[kUMax] / SpeedAcross(face, kUMax) * (lengths[kUMax] > 0);
  range.v0 -= lengths[kVMin] / SpeedAcross(face, kVMin) * (lengths[kVMin] > 0);
  range.v1 += lengths[kVMax] / SpeedAcross(face, kVMax) * (lengths[kVMax] > 0);
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  const GeomAdaptor_Surface adaptor(surface);
  // A closed surface can go round once at most.
  const auto fit = [&](bool periodic, auto period, double& from, double& to) {
    // The period is passed as a callable because it is defined only for a periodic surface, and
    // this line asks for it only then. A cylinder widened to 7 radians exceeds its period of about
    // 6.28: with clamp it stops one full turn after its widened start, without clamp it is
    // refused.
    if (!periodic || to - from < period() - Precision::PConfusion()) return;
    if (!clamp) Fail(kCannotExtendAlongEdge);
    to = from + period();
  };
  fit(
      adaptor.IsUPeriodic(), [&] { return adaptor.UPeriod(); }, range.u0, range.u1);
  fit(
      adaptor.IsVPeriodic(), [&] { return adaptor.VPeriod(); }, range.v0, range.v1);
  BRepBuilderAPI_MakeFace made(surface, range.u0, range.u1, range.v0, range.v1,
                               get_distance_tolerance());
  if (!made.IsDone()) Fail(kCannotExtendAlongEdge);
  TopoDS_Face extended = made.Face();
  // MakeFace knows nothing of the old face's orientation, so it is copied to keep the normal on
  // the same side.
  extended.Orientation(face.Orientation());
  return extended;
}

// Trims the surface to the face's range, converts it to a B-spline and has the library lengthen
// that, so the result lies on a new surface. The lengths are passed on as distances, without the
// conversion to parameters that Natural needs.
TopoDS_Face Linear(const TopoDS_Face& face, const Lengths& lengths) {
  const Range range = RangeOf(face);
  Handle(Geom_BoundedSurface) surface =
      GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(
          BRep_Tool::Surface(face), range.u0, range.u1, range.v0, range.v1));
  constexpr int kTangent = 1;
  // Indexed by Side, so the order must follow that enum: kUMax is 1 and gives {true, true}, in u
  // and after the end.
  const std::array<std::pair<bool, bool>, 4> directions{
      {{true, false}, {true, true}, {false, false}, {false, true}}};  // in u, after
  // Each call replaces the surface, so the next side lengthens the one already grown, and the
  // corner between two chosen sides is filled.
  for (int side = kUMin; side <= kVMax; ++side)
    if (lengths[side] > 0)
      GeomLib::ExtendSurfByLength(surface, lengths[side], kTangent, directions[side].first,
                                  directions[side].second);
  BRepBuilderAPI_MakeFace made(surface, get_distance_tolerance());
  if (!made.IsDone()) Fail(kCannotExtendAlongEdge);
  TopoDS_Face extended = made.Face();
  extended.Orientation(face.Orientation());
  return extended;
}

// A box of 3 by 4 by 12 gives 13, or slightly more, since tolerances enlarge the box. An empty
// shape gives 0.
double Diagonal(const TopoDS_Shape& shape) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  return box.IsVoid() ? 0 : std::sqrt(box.SquareExtent());
}

// The piece of the extended face, cut by the limit, that holds the face that it was.
TopoDS_Face TrimmedByLimit(const TopoDS_Face& face, const TopoDS_Face& extended,
                           const TopoDS_Shape& limit) {
  BRepAlgoAPI_Splitter splitter;
  TopTools_ListOfShape arguments, tools;
  arguments.Append(extended);
  tools.Append(limit);
  splitter.SetArguments(arguments);
  splitter.SetTools(tools);
  splitter.Build();
  if (!splitter.IsDone()) Fail(kExtensionMissesLimit);
  std::vector<TopoDS_Face> pieces;
  for (TopExp_Explorer piece(splitter.Shape(), TopAbs_FACE); piece.More(); piece.Next())
    pieces.push_back(TopoDS::Face(piece.Current()));
  // With fewer than two pieces, the limit did not cut right through the extended face.
  if (pieces.size() < 2) Fail(kExtensionMissesLimit);

  const Range range = RangeOf(face);
  // The middle of the old range marks the piece to keep. This relies on the face covering that
  // point, which it does when it fills its range.
  const gp_Pnt inside =
      BRep_Tool::Surface(face)->Value((range.u0 + range.u1) / 2, (range.v0 + range.v1) / 2);
  for (const TopoDS_Face& piece : pieces) {
    BRepExtrema_DistShapeShape distance(piece, BRepBuilderAPI_MakeVertex(inside).Vertex());
    if (distance.IsDone() && distance.Value() < get_distance_tolerance()) return piece;
  }
  Fail(kExtensionMissesLimit);
}

// Turns the refusal into an empty result, for loops in which an edge that runs along no side is
// ordinary.
std::optional<Side> TrySideOf(const TopoDS_Face& face, const TopoDS_Edge& edge) {
  try {
    return SideOf(face, edge);
  } catch (const Refusal&) {
    return std::nullopt;
  }
}

// The free edges of the face carry on as the edges of the extended face on the same side, so that
// later extensions can still name them.
void ContinueSides(Change& change, const ObxFACE& handle, const TopoDS_Face& face,
                   const TopoDS_Face& extended) {
  for (const ObxEDGE& edge : get_all_edges(handle)) {
    if (!is_boundary_edge(edge)) continue;
    const auto side = TrySideOf(face, ShapeOf(edge));
    if (!side) continue;
    // Sides are compared by name, because the edge itself has moved: one at u = 2 may now lie at u
    // = 4, and both are kUMax.
    for (TopExp_Explorer made(extended, TopAbs_EDGE); made.More(); made.Next())
      if (TrySideOf(extended, TopoDS::Edge(made.Current())) == side) {
        change.Continue(edge, made.Current());
        break;
      }
  }
}

std::map<int, Lengths> LengthsByFace(const std::vector<TopoDS_Face>& faces,
                                     const std::vector<TopoDS_Edge>& edges, double length) {
  std::map<int, Lengths> lengths;
  for (const TopoDS_Edge& edge : edges) {
    // Counts the faces that hold the edge. Two means that it joins neighbours and none that it is
    // not of this sheet; both are refused. The break counts a face once, even if the edge occurs
    // in it twice, as a seam does.
    int owner = -1, owners = 0;
    for (size_t i = 0; i < faces.size(); ++i)
      for (TopExp_Explorer own(faces[i], TopAbs_EDGE); own.More(); own.Next())
        if (own.Current().IsSame(edge)) {
          owner = static_cast<int>(i);
          ++owners;
          break;
        }
    if (owners != 1) Fail(kNotAFreeEdge);
    // A new entry starts with four zeros, and zero leaves a side where it is. Choosing the edges
    // at kUMin and kVMax of one face with length 10 gives {10, 0, 0, 10}.
    lengths[owner][SideOf(faces[owner], edge)] = length;
  }
  return lengths;
}

}  // namespace

WyxResult ObxSheetExtend::compute() const {
  return Commit([&](Change& change) -> WyxResult {
    const TopoDS_Shape whole = change.Use(sheet);
    const TopoDS_Shape bound = termination == kToLimit ? change.Use(limit) : TopoDS_Shape();
    // The negated comparison refuses zero, negative and NaN distances alike.
    if (termination == kByDistance && !(distance > get_distance_tolerance()))
      return WyxResult(kInvalidResult, kKernelSource);
    change.SetTagManager(tags);

    // handles and faces run in parallel, and the keys of lengths are positions in both, so none of
    // them may be reordered or filtered alone.
    const std::vector<ObxFACE> handles = get_all_faces(sheet);
    std::vector<TopoDS_Face> faces;
    for (const ObxFACE& face : handles) faces.push_back(ShapeOf(face));
    std::vector<TopoDS_Edge> chosen;
    for (const ObxEDGE& edge : edges) chosen.push_back(ShapeOf(edge));
    // To a limit, go on past it, whichever way it lies.
    const double length =
        termination == kByDistance ? distance : 2 * (Diagonal(whole) + Diagonal(bound));

    std::vector<TopoDS_Shape> made;
    const std::map<int, Lengths> lengths = LengthsByFace(faces, chosen, length);
    for (size_t i = 0; i < faces.size(); ++i) {
      const auto found = lengths.find(static_cast<int>(i));
      // A face without a chosen edge still goes into the result, which replaces the whole sheet.
      if (found == lengths.end()) {
        made.push_back(faces[i]);
        continue;
      }
      TopoDS_Face extended =
          extension == kLinear ? Linear(faces[i], found->second) : Natural(faces[i], found->second);
      // Sides are carried on only when extending by distance, as a limit may cut them away or
      // reshape them.
      if (termination == kToLimit)
        extended = TrimmedByLimit(faces[i], extended, bound);
      else
        ContinueSides(change, handles[i], faces[i], extended);
      change.Continue(handles[i], extended);
      made.push_back(extended);
    }

    TopoDS_Shape result = CompoundOf(made);
    if (made.size() > 1) {
      // Neighbours are extended separately, so their borders may no longer match exactly; sewing
      // accepts gaps up to ten times the usual tolerance.
      BRepBuilderAPI_Sewing sewing(get_distance_tolerance() * 10);
      sewing.Add(result);
      sewing.Perform();
      // Sewing may replace the faces and edges that were continued above, so the change is told
      // how to find their images in the sewn shape.
      change.Follow([&](const TopoDS_Shape& shape) {
        TopTools_ListOfShape images;
        images.Append(sewing.ModifiedSubShape(shape));
        return images;
      });
      result = sewing.SewedShape();
    }
    // Checked before Replace, so an invalid result is refused while the sheet has not yet been
    // replaced.
    if (!change.Checks(result)) return WyxResult(kInvalidResult, kKernelSource);
    change.Replace(sheet, result);
    return {};
  });
}

namespace obx {

WyxResult make_sheet_beyond_face(const ObxFACE& face, double margin, ObxBODY& body,
                                 const ObxPartition& partition) {
  return make_sheet_beyond_faces({face}, margin, body, partition);
}

// Clamping lets a closed surface stop at a full turn where compute would refuse. The grown faces
// are gathered in a compound without sewing, even where they touch, and the outlines and holes of
// the source faces are not carried over.
WyxResult make_sheet_beyond_faces(const std::vector<ObxFACE>& faces, double margin, ObxBODY& body,
                                  const ObxPartition& partition) {
  return Commit([&](Change& change) -> WyxResult {
    if (faces.empty()) return WyxResult(kNullEntity, kKernelSource);
    std::vector<TopoDS_Shape> sheets;
    for (const ObxFACE& face : faces)
      sheets.push_back(
          Natural(TopoDS::Face(change.Use(face)), {margin, margin, margin, margin}, true));
    change.Create(partition, CompoundOf(sheets), body);
    return {};
  });
}

WyxResult make_sheet_across_edges(const std::vector<std::pair<ObxFACE, ObxEDGE>>& sides,
                                  double margin, ObxBODY& body, const ObxPartition& partition) {
  return Commit([&](Change& change) -> WyxResult {
    if (sides.empty()) return WyxResult(kNullEntity, kKernelSource);
    std::vector<TopoDS_Shape> sheets;
    for (const auto& [face, edge] : sides) {
      const TopoDS_Face shape = TopoDS::Face(change.Use(face));
      const Side side = SideOf(shape, ShapeOf(edge));
      // Grown on every side, then cut back to what lies beyond the edge.
      const TopoDS_Face grown = Natural(shape, {margin, margin, margin, margin}, true);
      const Range own = RangeOf(shape);
      Range range = RangeOf(grown);
      // Only the near side of the grown range is moved, to the old boundary. On a plane with u
      // from 0 to 4 and a margin of 1, the grown range is -1 to 5; for kUMax the strip keeps u
      // from 4 to 5, while v keeps its margin at both ends.
      switch (side) {
        case kUMin:
          range.u1 = own.u0;
          break;
        case kUMax:
          range.u0 = own.u1;
          break;
        case kVMin:
          range.v1 = own.v0;
          break;
        case kVMax:
          range.v0 = own.v1;
          break;
      }
      BRepBuilderAPI_MakeFace made(BRep_Tool::Surface(shape), range.u0, range.u1, range.v0,
                                   range.v1, get_distance_tolerance());
      if (!made.IsDone()) Fail(kCannotExtendAlongEdge);
      sheets.push_back(made.Face());
    }
    change.Create(partition, CompoundOf(sheets), body);
    return {};
  });
}

bool group_contiguous_edges(const std::vector<ObxEDGE>& edges,
                            std::vector<std::vector<ObxEDGE>>& groups) {
  groups.clear();
  std::vector<bool> placed(edges.size(), false);
  // Edges meet when they share a vertex handle; ends that merely lie close together do not count.
  const auto meet = [](const ObxEDGE& a, const ObxEDGE& b) {
    const std::vector<ObxVERTEX> ends = get_all_vertices(b);
    for (const ObxVERTEX& end : get_all_vertices(a))
      if (std::ranges::count(ends, end) > 0) return true;
    return false;
  };
  for (size_t first = 0; first < edges.size(); ++first) {
    if (placed[first]) continue;
    placed[first] = true;
    std::vector<ObxEDGE> group{edges[first]};
    // Passes repeat until one adds nothing, because an edge may connect only through a later one.
    // For a, b, c where a touches c and c touches b, the first pass adds c and the second adds b,
    // so the group reads a, c, b.
    for (bool grew = true; grew;) {
      grew = false;
      for (size_t i = 0; i < edges.size(); ++i)
        if (!placed[i] &&
            std::ranges::any_of(group, [&](const ObxEDGE& e) { return meet(e, edges[i]); })) {
          placed[i] = true;
          group.push_back(edges[i]);
          grew = true;
        }
    }
    groups.push_back(std::move(group));
  }
  return !groups.empty();
}

}  // namespace obx
