#include "platform/kernel/thicken.h"

#include <BRepAlgoAPI_Check.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepOffset_MakeOffset.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Solid.hxx>
#include <cmath>

#include "platform/kernel/flat_map.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/face_sample.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

void Require(bool condition) {
  if (!condition) throw Refusal{WyxResult(kCannotThicken, kKernelSource)};
}

// An offset beyond a face's centre of curvature comes back well formed, but from the far side.
bool LiesAtDistance(const TopoDS_Face& made, const TopoDS_Face& source, double distance) {
  const auto sample = SampleInside(made);
  if (!sample) return false;
  const FaceSample foot = SampleAt(source, ParametersNear(source, sample->point));
  return std::abs(gp_Vec(foot.point, sample->point).Dot(foot.normal) - distance) <
         get_fit_tolerance();
}

TopoDS_Shape ThickenLump(Change& change, const ObxLUMP& lump, double thickness) {
  BRepBuilderAPI_Copy copy(ShapeOf(lump));  // the algorithm alters the edges that it is given
  BRepOffset_MakeOffset offset;
  offset.Initialize(copy.Shape(), thickness, get_distance_tolerance(), BRepOffset_Skin,
                    /*Intersection=*/false, /*SelfInter=*/false, GeomAbs_Intersection,
                    /*Thickening=*/true);
  offset.MakeOffsetShape();
  Require(offset.IsDone());
  const TopExp_Explorer solids(offset.Shape(), TopAbs_SOLID);
  Require(solids.More());
  const TopoDS_Solid solid = OutwardSolid(solids.Current());
  // A lone plane, cylinder or cone cannot run into itself, and the search for that raises false
  // alarms along fitted edges.
  const bool may_cross_itself =
      get_all_faces(lump).size() > 1 || !ObxDevelopable::Of(get_face(lump));
  Require(!solid.IsNull() &&
          BRepAlgoAPI_Check(solid, /*bTestSE=*/false, may_cross_itself).IsValid());

  for (const ObxFACE& face : get_all_faces(lump)) {
    const TopoDS_Shape own = copy.ModifiedShape(ShapeOf(face));
    const TopTools_ListOfShape images = offset.Generated(own);
    for (const TopoDS_Shape& image : images)
      Require(LiesAtDistance(TopoDS::Face(image), ShapeOf(face), thickness));
    change.Generate(face, own, ObxRole::kStart);
    change.Generate(face, images, ObxRole::kOffset);
  }
  for (const ObxEDGE& edge : get_all_edges(lump))
    for (const TopoDS_Shape& made : offset.Generated(copy.ModifiedShape(ShapeOf(edge))))
      if (is_boundary_edge(edge) && made.ShapeType() == TopAbs_FACE)
        change.Generate(edge, made, ObxRole::kRim);
  return solid;
}

TopoDS_Shape OffsetLump(Change& change, const ObxLUMP& lump, double distance) {
  BRepBuilderAPI_Copy copy(ShapeOf(lump));
  BRepOffset_MakeOffset offset;
  offset.Initialize(copy.Shape(), distance, get_distance_tolerance(), BRepOffset_Skin,
                    /*Intersection=*/false, /*SelfInter=*/false, GeomAbs_Intersection,
                    /*Thickening=*/false);
  offset.MakeOffsetShape();
  Require(offset.IsDone() && !offset.Shape().IsNull());
  const BRepCheck_Analyzer check(offset.Shape());
  Require(check.IsValid());
  for (const ObxFACE& face : get_all_faces(lump)) {
    const TopTools_ListOfShape images = offset.Generated(copy.ModifiedShape(ShapeOf(face)));
    Require(!images.IsEmpty());
    for (const TopoDS_Shape& image : images)
      Require(LiesAtDistance(TopoDS::Face(image), ShapeOf(face), distance));
    change.Generate(face, images, ObxRole::kOffset);
  }
  return offset.Shape();
}

}  // namespace

WyxResult offset_sheet(const ObxBODY& sheet, double distance, const ObxTagManager* tags) {
  return Commit([&](Change& change) -> WyxResult {
    change.Use(sheet);
    change.SetTagManager(tags);
    Require(has_sheet_lumps(sheet) && std::abs(distance) > get_distance_tolerance());
    std::vector<TopoDS_Shape> sheets;
    for (const ObxLUMP& lump : get_all_lumps(sheet))
      sheets.push_back(OffsetLump(change, lump, distance));
    change.Replace(sheet, CompoundOf(sheets));
    return {};
  });
}

WyxResult thicken_body(const ObxBODY& sheet, double thickness, const ObxTagManager* tags) {
  return Commit([&](Change& change) -> WyxResult {
    change.Use(sheet);
    change.SetTagManager(tags);
    Require(has_sheet_lumps(sheet) && std::abs(thickness) > get_distance_tolerance());
    std::vector<TopoDS_Shape> solids;
    for (const ObxLUMP& lump : get_all_lumps(sheet))
      solids.push_back(ThickenLump(change, lump, thickness));
    change.Replace(sheet, CompoundOf(solids));
    return {};
  });
}

}  // namespace obx
