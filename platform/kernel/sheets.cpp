/*
 * Makes sheet and solid bodies from points or existing faces, takes faces off a body, closes holes
 * in faces and tests whether a body is closed. The makers put a new body in the given partition,
 * while unhook_faces and cover_face_holes replace the shape of the body they are given. Where
 * existing faces are used, they are gathered into one compound before the change is recorded.
 */
#include "platform/kernel/sheets.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <algorithm>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <set>

#include "platform/kernel/construct.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"

namespace obx {

using namespace internal;

WyxResult make_planar_disk(const ZuGePoint3d& center, const ZuGeVector3d& normal, double radius,
                           ObxBODY& body, const ObxPartition& partition) {
  // The comparison is negated so that a radius that is not a number is refused as well.
  if (!(radius > get_distance_tolerance())) return WyxResult(kInvalidResult, kKernelSource);
  return CommitNew(partition, body, [&] {
    const gp_Ax2 axes(PointOf(center), DirectionOf(normal));
    const TopoDS_Wire rim = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(axes, radius)));
    return BRepBuilderAPI_MakeFace(gp_Pln(axes), rim).Shape();
  });
}

WyxResult make_bounding_face(const ZuGePoint3d& corner, const ZuGePoint3d& first,
                             const ZuGePoint3d& second, ObxBODY& body,
                             const ObxPartition& partition) {
  // The third point lies opposite `corner`: from (0,0,0), (4,0,0) and (0,3,0) it is (4,3,0). It
  // has to stand between the other two in the list, or the outline would cross itself.
  return make_polygon({corner, first, first + (second - corner), second}, body, partition);
}

WyxResult make_sheet_from_faces(const std::vector<ObxFACE>& faces, ObxBODY& body,
                                const ObxPartition& partition) {
  return Commit([&](Change& change) -> WyxResult {
    if (faces.empty()) return WyxResult(kNullEntity, kKernelSource);
    std::vector<TopoDS_Shape> shapes;
    for (const ObxFACE& face : faces) shapes.push_back(change.Use(face));
    change.Create(partition, CompoundOf(shapes), body);
    return {};
  });
}

WyxResult make_body_from_faces(const std::vector<ObxFACE>& faces, ObxBODY& body,
                               const ObxPartition& partition) {
  return Commit([&](Change& change) -> WyxResult {
    if (faces.empty()) return WyxResult(kNullEntity, kKernelSource);
    std::vector<TopoDS_Shape> shapes;
    for (const ObxFACE& face : faces) shapes.push_back(change.Use(face));
    std::vector<TopoDS_Shape> lumps = LumpsOf(CompoundOf(shapes));
    // A closed shell can bound a solid; other lumps stay as they are. Six box faces that form one
    // closed shell become a solid, five do not.
    for (TopoDS_Shape& lump : lumps)
      if (lump.ShapeType() == TopAbs_SHELL && BRep_Tool::IsClosed(lump)) lump = OutwardSolid(lump);
    change.Create(partition, CompoundOf(lumps), body);
    return {};
  });
}

WyxResult unhook_faces(const ObxBODY& body, const std::vector<ObxFACE>& faces) {
  return Commit([&](Change& change) -> WyxResult {
    change.Use(body);
    const std::set<ObxFACE> doomed(faces.begin(), faces.end());
    const auto is_doomed = [&](const ObxFACE& face) { return doomed.contains(face); };
    std::vector<TopoDS_Shape> kept;
    for (const ObxLUMP& lump : get_all_lumps(body)) {
      std::vector<ObxFACE> own = get_all_faces(lump);
      // A lump that loses nothing is kept whole, so a solid stays solid. One that loses a face
      // goes in as its remaining faces: a box with one face taken off leaves five faces and no
      // solid.
      if (std::erase_if(own, is_doomed) == 0) {
        kept.push_back(ShapeOf(lump));
        continue;
      }
      for (const ObxFACE& face : own) kept.push_back(ShapeOf(face));
    }
    change.Replace(body, CompoundOf(kept));
    return {};
  });
}

bool is_solid_body_comprehensive_test(const ObxBODY& body) {
  // A lump is asked for first because a body with no edges has no open one either and would pass
  // the last test.
  return get_lump(body) && !has_sheet_lumps(body) && !contains_open_volume_comprehensive_test(body);
}

bool contains_open_volume_comprehensive_test(const ObxBODY& body) {
  return std::ranges::any_of(get_all_edges(body), is_boundary_edge);
}

namespace {

// The same surface, place and side, with the outer loop alone.
TopoDS_Face Covered(const TopoDS_Face& face) {
  const TopoDS_Wire outer = BRepTools::OuterWire(face);
  // The copy starts with no wires at all, so a hole goes by not being added.
  TopoDS_Face covered = TopoDS::Face(face.EmptyCopied());
  BRep_Builder builder;
  for (TopoDS_Iterator wire(face, /*cumOri=*/false, /*cumLoc=*/false); wire.More(); wire.Next())
    if (wire.Value().TShape() == outer.TShape()) builder.Add(covered, wire.Value());
  return covered;
}

}  // namespace

WyxResult cover_face_holes(const ObxBODY& sheet) {
  return Commit([&](Change& change) -> WyxResult {
    change.Use(sheet);
    std::vector<TopoDS_Shape> faces;
    bool covers = false;
    for (const ObxFACE& face : get_all_faces(sheet)) {
      const TopoDS_Face shape = TopoDS::Face(ShapeOf(face));
      // With fewer than two loops there is no hole to cover, so the face goes on unaltered.
      if (get_all_loops(face).size() < 2) {
        faces.push_back(shape);
        continue;
      }
      const TopoDS_Face covered = Covered(shape);
      change.Continue(face, covered);
      faces.push_back(covered);
      covers = true;
    }
    // With no holes found the sheet is left as it was, and the call still succeeds.
    if (covers) change.Replace(sheet, CompoundOf(faces));
    return {};
  });
}

}  // namespace obx
