/*
 * Gives some faces of a solid new surfaces, taken from other faces. Each replacing surface is cut
 * to a window sized to the solid and turned to face as the old faces did, and the windows become
 * one temporary sheet. The surfaces of the remaining neighbours are extended across the shared
 * edges into a second sheet, and ObxReplaceFace then does the replacing with both. The geometric
 * helpers report failure by throwing through Fail, so they must be called inside Guarded or
 * Commit.
 */
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <set>

#include "platform/kernel/body.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/extend_sheet.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/replace_face.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"

namespace {

using namespace obx;
using namespace obx::internal;

[[noreturn]] void Fail(uint32_t code) { throw Refusal{WyxResult(code, kKernelSource)}; }

struct Place {
  gp_Pnt point;
  double u = 0, v = 0;
};

// The point of the face's surface nearest to `point`.
Place NearestOn(const TopoDS_Face& face, const gp_Pnt& point) {
  // This is the surface without the face's boundary, so the nearest point may lie outside the
  // face. Window depends on that when the solid is not opposite the face.
  GeomAPI_ProjectPointOnSurf projection(point, BRep_Tool::Surface(face));
  // A surface with limits may have no point from which a perpendicular reaches the given one.
  if (projection.NbPoints() == 0) Fail(kFacesDoNotClose);
  Place place{projection.NearestPoint()};
  projection.LowerDistanceParameters(place.u, place.v);
  return place;
}

// The cross product of the two tangents, turned over for a reversed face. Where a tangent
// vanishes, as at the apex of a cone, there is no normal and the operation is refused.
gp_Vec NormalAt(const TopoDS_Face& face, double u, double v) {
  gp_Pnt point;
  gp_Vec du, dv;
  BRep_Tool::Surface(face)->D1(u, v, point, du, dv);
  const gp_Vec normal = du.Crossed(dv);
  if (normal.Magnitude() < Precision::Confusion()) Fail(kFacesDoNotClose);
  return face.Orientation() == TopAbs_REVERSED ? -normal.Normalized() : normal.Normalized();
}

// The middle of the parameter range lies on the surface but not necessarily within the face: for a
// flat ring it falls in the hole. That is enough for comparing places and directions.
Place MiddleOf(const TopoDS_Face& face) {
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  const double u = (u0 + u1) / 2, v = (v0 + v1) / 2;
  return {BRep_Tool::Surface(face)->Value(u, v), u, v};
}

// The part of the face's surface within `reach` of the point nearest to `center`, as far as the
// surface goes: a disk of a work plane, say, cut down to the size of the solid.
TopoDS_Face Window(const TopoDS_Face& face, const gp_Pnt& center, double reach) {
  const Place near = NearestOn(face, center);
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  gp_Pnt point;
  gp_Vec du, dv;
  surface->D1(near.u, near.v, point, du, dv);
  // The lengths of the tangents are divisors below, so a point where one vanishes, such as the
  // pole of a sphere, is refused.
  if (du.Magnitude() < Precision::Confusion() || dv.Magnitude() < Precision::Confusion())
    Fail(kFacesDoNotClose);
  // Turns a length into a parameter step by the surface's speed at the nearest point. On a
  // cylinder of radius 5 a reach of 100 gives 20 radians either way, which fit then cuts to one
  // full turn.
  double u0 = near.u - reach / du.Magnitude(), u1 = near.u + reach / du.Magnitude();
  double v0 = near.v - reach / dv.Magnitude(), v1 = near.v + reach / dv.Magnitude();
  double su0 = 0, su1 = 0, sv0 = 0, sv1 = 0;
  surface->Bounds(su0, su1, sv0, sv1);
  const GeomAdaptor_Surface adaptor(surface);
  // A periodic direction has no ends to stop at, but more than one period would cover the surface
  // twice. Any other direction is held within the surface's own bounds.
  const auto fit = [](bool periodic, double period, double low, double high, double& from,
                      double& to) {
    if (periodic) {
      if (to - from > period) to = from + period;
    } else {
      from = std::max(from, low);
      to = std::min(to, high);
    }
  };
  fit(adaptor.IsUPeriodic(), adaptor.IsUPeriodic() ? adaptor.UPeriod() : 0, su0, su1, u0, u1);
  fit(adaptor.IsVPeriodic(), adaptor.IsVPeriodic() ? adaptor.VPeriod() : 0, sv0, sv1, v0, v1);
  BRepBuilderAPI_MakeFace made(surface, u0, u1, v0, v1, get_distance_tolerance());
  if (!made.IsDone()) Fail(kFacesDoNotClose);
  TopoDS_Face window = made.Face();
  // The new face starts out facing along its surface, so the orientation is copied for NormalAt to
  // read in FacingAs.
  window.Orientation(face.Orientation());
  return window;
}

// Turned to face as the nearest of the replaced faces does.
TopoDS_Face FacingAs(TopoDS_Face face, const std::vector<TopoDS_Face>& replaced) {
  // `replaced` must not be empty, since the nearest face is used without a test; compute refuses
  // an empty list early on.
  const TopoDS_Face* nearest = nullptr;
  double distance = 0;
  Place at;
  for (const TopoDS_Face& old : replaced) {
    const Place middle = MiddleOf(old);
    const Place place = NearestOn(face, middle.point);
    if (!nearest || place.point.Distance(middle.point) < distance) {
      nearest = &old;
      distance = place.point.Distance(middle.point);
      at = place;
    }
  }
  const Place middle = MiddleOf(*nearest);
  // If the old face looks along (0, 0, 1) and the new one along (0, 0, -1), the product is -1 and
  // the new one is reversed.
  if (NormalAt(face, at.u, at.v).Dot(NormalAt(*nearest, middle.u, middle.v)) < 0) face.Reverse();
  return face;
}

double Diagonal(const TopoDS_Shape& shape) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  return box.IsVoid() ? 0 : std::sqrt(box.SquareExtent());
}

gp_Pnt Center(const TopoDS_Shape& shape) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  if (box.IsVoid()) return {};
  double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  box.Get(x0, y0, z0, x1, y1, z1);
  return {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2};
}

// The neighbours of the replaced faces, each with an edge that it shares with one.
std::vector<std::pair<ObxFACE, ObxEDGE>> NeighboursOf(const std::vector<ObxFACE>& replaced) {
  const std::set<ObxFACE> gone(replaced.begin(), replaced.end());
  std::vector<std::pair<ObxFACE, ObxEDGE>> neighbours;
  for (const ObxFACE& face : replaced)
    for (const ObxEDGE& edge : get_all_edges(face)) {
      const ObxFACE neighbour = get_adjacent_face(edge, face);
      // A neighbour is listed once for each edge that it shares, and edges between two replaced
      // faces are left out.
      if (neighbour && !gone.contains(neighbour)) neighbours.emplace_back(neighbour, edge);
    }
  return neighbours;
}

// The faces, and those that meet them smoothly, found across edge after edge.
std::vector<ObxFACE> WithSmoothNeighbours(const std::vector<ObxFACE>& faces) {
  std::vector<ObxFACE> all = faces;
  std::set<ObxFACE> seen(faces.begin(), faces.end());
  // The list grows while it is walked, hence the index, and the copy of the face, which a
  // reference into the vector might not outlive. Each face is compared only with the one next to
  // it, so a long smooth chain may turn far from where it began.
  for (size_t next = 0; next < all.size(); ++next) {
    const ObxFACE face = all[next];
    for (const ObxEDGE& edge : get_all_edges(face)) {
      const ObxFACE neighbour = get_adjacent_face(edge, face);
      if (!neighbour || seen.contains(neighbour)) continue;
      const ZuGePoint3d middle = edge_mid_position(edge);
      const double turn = face_normal(face, middle).angleTo(face_normal(neighbour, middle));
      // The neighbour is not marked as seen here, so it can still be taken in across another edge.
      if (turn > ZuGeTolerance::kTangent) continue;
      seen.insert(neighbour);
      all.push_back(neighbour);
    }
  }
  return all;
}

}  // namespace

WyxResult ObxFaceReplacement::compute() const {
  if (!blank || replaced.empty() || replacing.empty()) return WyxResult(kNullEntity, kKernelSource);
  for (const ObxFACE& face : replaced)
    if (get_body(face) != blank) return WyxResult(kNullEntity, kKernelSource);
  // From here on this list hides the member of the same name, so the steps below work with the
  // widened set.
  const std::vector<ObxFACE> replaced =
      with_smooth_neighbours ? WithSmoothNeighbours(this->replaced) : this->replaced;
  const ObxPartition scratch;

  // Far enough for every neighbour to meet every replacing face near the solid.
  const TopoDS_Shape solid = ShapeOf(blank);
  const gp_Pnt center = Center(solid);
  double reach = Diagonal(solid);
  ScopedBody incoming;
  WyxResult result = Guarded([&] {
    // With a diagonal of 50 and a surface that passes 30 from the center, the reach is 80, and 320
    // after the factor of 4.
    for (const ObxFACE& face : replacing)
      reach = std::max(reach,
                       Diagonal(solid) + NearestOn(ShapeOf(face), center).point.Distance(center));
    return WyxResult();
  });
  reach *= 4;

  if (result.Succeeded())
    result = Commit([&](Change& change) -> WyxResult {
      std::vector<TopoDS_Face> old;
      // The old faces are collected first because FacingAs compares each window with all of them.
      for (const ObxFACE& face : replaced) old.push_back(ShapeOf(face));
      std::vector<TopoDS_Shape> windows;
      for (const ObxFACE& face : replacing) {
        const TopoDS_Face window =
            FacingAs(Window(TopoDS::Face(change.Use(face)), center, reach), old);
        change.Continue(face, window);
        windows.push_back(window);
      }
      change.Create(scratch, CompoundOf(windows), *incoming);
      return {};
    });
  ScopedBody sides;
  const auto neighbours = NeighboursOf(replaced);
  // Without neighbours, as when every face of the solid is replaced, there is nothing to extend
  // and no sheet of sides is made.
  if (result.Succeeded() && !neighbours.empty())
    result = make_sheet_across_edges(neighbours, reach, *sides, scratch);
  if (!result.Succeeded()) return result;
  // The first step that is asked to change the blank; a failure before it returns without coming
  // here. Both temporary sheets must live until it is done.
  return ObxReplaceFace{.blank = blank,
                        .incoming = *incoming,
                        .sides = *sides,
                        .logic = ObxReplaceLogic::kFacingOut,
                        .tags = tags}
      .compute();
}
