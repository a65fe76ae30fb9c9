/*
 * Covers or sweeps a wire profile and replaces the profile's body with the result. Each operation
 * runs inside Commit: it registers the profile, sets the tag manager, builds the shape, records
 * which new faces and edges came from which old ones, and ends with Replace. Require throws a
 * Refusal out of that work when a condition fails. ObxExtrude::compute builds sheets with leaning
 * sides itself and hands straight ones to sweep_profile_vec_to_single_sided_sheet.
 */
#include "platform/kernel/extrude.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <TopExp_Explorer.hxx>
#include <cmath>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Check.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <gp_Pln.hxx>

#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"

namespace obx {
namespace {

using namespace internal;

void Require(bool condition, uint32_t failure) {
  if (!condition) throw Refusal{WyxResult(failure, kKernelSource)};
}

gp_Pln PlaneOfClosed(const ObxBODY& profile) {
  const auto plane = wire_plane_pr(profile);
  // An open wire is refused with the same code as one that is not flat. The dereferences below
  // rely on this check.
  Require(plane && is_closed_wire(profile), kProfileNotFlat);
  return gp_Ax3(PointOf(plane->pointOnPlane()), DirectionOf(plane->normal()),
                DirectionOf(plane->xAxis()));
}

TopoDS_Face Cover(const ObxBODY& profile, const gp_Pln& plane) {
  // With Inside false, the library does not turn the wire round to enclose a finite area, so the
  // wire and the plane's normal must already agree.
  return BRepBuilderAPI_MakeFace(plane, TopoDS::Wire(ShapeOf(get_wire(profile))), /*Inside=*/false);
}

// Walks the edges of the profile as it still stands, so it must run before Replace changes the
// body behind the handle. The list it returns tells Taper which faces are to lean.
TopTools_ListOfShape GenerateSides(Change& change, const ObxBODY& profile,
                                   BRepPrimAPI_MakePrism& prism) {
  TopTools_ListOfShape sides;
  for (const ObxEDGE& edge : get_all_edges(profile)) {
    for (const TopoDS_Shape& side : prism.Generated(ShapeOf(edge))) {
      change.Generate(edge, side, ObxRole::kLateral);
      sides.Append(side);
    }
  }
  return sides;
}

// A cone that is swept through its apex passes the general checks, though it is inside out beyond.
bool HasApexWithin(const TopoDS_Shape& face) {
  const BRepAdaptor_Surface surface(TopoDS::Face(face));
  if (surface.GetType() != GeomAbs_Cone) return false;
  const auto radius_at = [cone = surface.Cone()](double v) {
    return cone.RefRadius() + v * std::sin(cone.SemiAngle());
  };
  // The signed radius is linear in v, so ends of opposite sign have the apex between them. With a
  // reference radius of 3 and a sine of -0.5, v from 0 to 10 gives 3 and -2, and the product -6
  // reveals it. A face that just reaches the apex gives about 0 and counts too.
  return radius_at(surface.FirstVParameter()) * radius_at(surface.LastVParameter()) <=
         Precision::SquareConfusion();
}

TopoDS_Shape Taper(Change& change, const TopoDS_Shape& solid, const TopTools_ListOfShape& sides,
                   const gp_Pln& neutral, const gp_Dir& pull, double angle) {
  BRepOffsetAPI_DraftAngle draft(solid);
  // The algorithm takes a face's orientation in the solid for the side that has the material.
  for (TopExp_Explorer faces(solid, TopAbs_FACE); faces.More(); faces.Next()) {
    const TopoDS_Face& face = TopoDS::Face(faces.Current());
    // IsSame disregards orientation, which may differ between the prism's list of sides and the
    // solid. Faces not in the list, such as the two ends, are left undrafted.
    if (std::none_of(sides.begin(), sides.end(),
                     [&](const TopoDS_Shape& side) { return side.IsSame(face); }))
      continue;
    const GeomAbs_SurfaceType type = BRepAdaptor_Surface(face).GetType();
    Require(type == GeomAbs_Plane || type == GeomAbs_Cylinder, kCannotTaper);
    // Each face pivots about the line where it meets the neutral plane. That is the profile's own
    // plane, so the start outline keeps its size and the far end changes.
    draft.Add(face, pull, -angle, neutral);
    Require(draft.AddDone(), kCannotTaper);
  }
  draft.Build();
  Require(draft.IsDone() && BRepAlgoAPI_Check(draft.Shape()).IsValid(), kCannotTaper);
  for (const TopoDS_Shape& side : sides)
    Require(!HasApexWithin(draft.ModifiedShape(side)), kCannotTaper);
  change.Follow([&](const TopoDS_Shape& shape) {
    TopTools_ListOfShape images;
    if (shape.ShapeType() == TopAbs_FACE) images.Append(draft.ModifiedShape(shape));
    return images;
  });
  return draft.Shape();
}

}  // namespace

WyxResult cover_planar_wire(const ObxBODY& profile, const ObxTagManager* tags) {
  return Commit([&](Change& change) -> WyxResult {
    change.Use(profile);
    change.SetTagManager(tags);
    const TopoDS_Face face = Cover(profile, PlaneOfClosed(profile));
    change.Generate({}, face, ObxRole::kCover);
    change.Replace(profile, face);
    return {};
  });
}

WyxResult sweep_profile_vec(const ObxBODY& profile, const ZuGeVector3d& sweep, double taper,
                            const ObxTagManager* tags) {
  return Commit([&](Change& change) -> WyxResult {
    change.Use(profile);
    change.SetTagManager(tags);
    const gp_Pln plane = PlaneOfClosed(profile);
    // Only the part of the sweep along the normal gives the solid thickness. For a profile in the
    // XY plane, (5, 0, 0) is refused, while (5, 0, 2) passes with a height of 2.
    Require(std::abs(VectorOf(sweep).Dot(plane.Axis().Direction())) > Precision::Confusion(),
            kSweepInProfilePlane);

    BRepPrimAPI_MakePrism prism(Cover(profile, plane), VectorOf(sweep));
    // An edge of a solid is known by the faces that meet in it, not by the curve that it was.
    for (const ObxEDGE& edge : get_all_edges(profile)) change.Forget(ShapeOf(edge));
    for (const ObxVERTEX& vertex : get_all_vertices(profile)) change.Forget(ShapeOf(vertex));
    change.Generate({}, prism.FirstShape(), ObxRole::kStart);
    change.Generate({}, prism.LastShape(), ObxRole::kEnd);
    const TopTools_ListOfShape sides = GenerateSides(change, profile, prism);
    // A taper within tolerance of zero bypasses Taper, so its limit to planar and cylindrical
    // sides does not affect straight sweeps.
    const bool is_tapered = std::abs(taper) > ZuGeContext::gTol.equalVector();
    change.Replace(
        profile, is_tapered ? Taper(change, prism.Shape(), sides, plane, DirectionOf(sweep), taper)
                            : prism.Shape());
    return {};
  });
}

WyxResult sweep_profile_vec_to_single_sided_sheet(const ObxBODY& profile, const ZuGeVector3d& sweep,
                                                  const ObxTagManager* tags) {
  return Commit([&](Change& change) -> WyxResult {
    change.Use(profile);
    change.SetTagManager(tags);
    Require(sweep.length() > Precision::Confusion(), kSweepInProfilePlane);
    Require(is_WireBody(profile), kNullEntity);

    // Sweeping the wire itself, not a covered face, leaves the result open at both ends.
    BRepPrimAPI_MakePrism prism(ShapeOf(get_wire(profile)), VectorOf(sweep));
    GenerateSides(change, profile, prism);
    for (const ObxEDGE& edge : get_all_edges(profile)) {
      // Each profile edge is also recorded as the origin of its copies at the two ends; in the
      // solid sweep, edges are forgotten instead.
      change.Generate(edge, prism.LastShape(ShapeOf(edge)), ObxRole::kEnd);
      change.Generate(edge, prism.FirstShape(ShapeOf(edge)), ObxRole::kStart);
    }
    for (const ObxVERTEX& vertex : get_all_vertices(profile))
      change.Generate(vertex, prism.Generated(ShapeOf(vertex)), ObxRole::kLateral);
    change.Replace(profile, prism.Shape());
    return {};
  });
}

}  // namespace obx

WyxResult ObxExtrude::compute() const {
  using namespace obx;
  using namespace obx::internal;
  // A straight sweep needs no offset wire, so this path does not ask for a flat profile.
  if (std::abs(angle) <= ZuGeContext::gTol.equalVector())
    return sweep_profile_vec_to_single_sided_sheet(profile, sweep, tags);
  return Commit([&](Change& change) -> WyxResult {
    change.Use(profile);
    change.SetTagManager(tags);
    Require(sweep.length() > Precision::Confusion(), kSweepInProfilePlane);
    Require(is_WireBody(profile) && std::abs(angle) < M_PI / 2, kCannotTaper);
    const auto plane = wire_plane_pr(profile);
    Require(plane.has_value(), kProfileNotFlat);
    const TopoDS_Wire wire = TopoDS::Wire(ShapeOf(get_wire(profile)));

    // Seen along the sweep, a wire that runs counter-clockwise widens outwards.
    const double lean =
        sweep.length() * std::tan(angle) * (plane->normal().dotProduct(sweep) < 0 ? -1 : 1);
    // A sweep of length 10 at 30 degrees leans by 10 * tan 30°, about 5.77. Intersection joins
    // keep the corners sharp instead of rounding them with arcs, which would add edges that the
    // profile does not have.
    BRepOffsetAPI_MakeOffset offset(wire, GeomAbs_Intersection, !is_closed_wire(profile));
    offset.Perform(lean);
    Require(offset.IsDone(), kCannotTaper);
    std::vector<TopoDS_Shape> far_wires;
    for (TopExp_Explorer far(offset.Shape(), TopAbs_WIRE); far.More(); far.Next())
      far_wires.push_back(far.Current());
    // An inward offset can break the outline into several wires or consume it, and the ruled sides
    // need exactly one at the far end.
    Require(far_wires.size() == 1, kCannotTaper);
    gp_Trsf move;
    move.SetTranslation(VectorOf(sweep));
    // The offset was made in the profile's plane, so the far wire still has to be moved by the
    // whole sweep.
    const TopoDS_Wire far = TopoDS::Wire(BRepBuilderAPI_Transform(far_wires.front(), move).Shape());

    BRepOffsetAPI_ThruSections sides(/*isSolid=*/false, /*ruled=*/true);
    sides.AddWire(wire);
    sides.AddWire(far);
    // With the compatibility check off, the library does not adapt the two wires to each other, so
    // their edges must already correspond in number and order.
    sides.CheckCompatibility(false);
    sides.Build();
    Require(sides.IsDone(), kCannotTaper);
    for (const ObxEDGE& edge : get_all_edges(profile))
      change.Generate(edge, sides.GeneratedFace(ShapeOf(edge)), ObxRole::kLateral);
    Require(change.Checks(sides.Shape()), kCannotTaper);
    change.Replace(profile, sides.Shape());
    return {};
  });
}
