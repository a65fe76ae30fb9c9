/*
 * Builds forward solids from shells and turns shells until the largest faces out and the rest face
 * in. Each shell's facing is found by testing it alone: FacesOut wraps it in a solid of its own
 * and asks where infinity lies. SkinOf picks the skin by bounding box, and both IsOutwardSolid and
 * OutwardSolid hold every shell against that choice. WithOutwardSolids applies the two to the
 * solids inside a larger shape.
 */
#include "platform/kernel/internal/solid_maker.h"

#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <algorithm>
#include <vector>

#include "platform/kernel/internal/shape_table.h"

namespace obx::internal {
namespace {

TopoDS_Solid SolidOf(const std::vector<TopoDS_Shape>& shells) {
  BRep_Builder builder;
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  for (const TopoDS_Shape& shell : shells) builder.Add(solid, shell);
  solid.Closed(true);
  return solid;
}

// Whether the shell, alone, bounds what lies within it rather than all space outside it.
bool FacesOut(const TopoDS_Shape& shell) {
  BRepClass3d_SolidClassifier classifier(SolidOf({shell}));
  // Infinity lies outside a shell that bounds a finite region; the same shell turned inside out
  // has infinity within, and the state is no longer TopAbs_OUT.
  classifier.PerformInfinitePoint(Precision::Confusion());
  return classifier.State() == TopAbs_OUT;
}

double BoxSize(const TopoDS_Shape& shell) {
  Bnd_Box box;
  BRepBndLib::Add(shell, box, /*useTriangulation=*/false);
  return box.IsVoid() ? 0 : box.SquareExtent();
}

// As found in the shape, each with the orientation that it has there.
std::vector<TopoDS_Shape> ClosedShells(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Shape> shells;
  if (shape.IsNull()) return shells;
  if (shape.ShapeType() == TopAbs_SHELL) {
    if (BRep_Tool::IsClosed(shape)) shells.push_back(shape);
    return shells;
  }
  for (TopExp_Explorer shell(shape, TopAbs_SHELL); shell.More(); shell.Next())
    if (BRep_Tool::IsClosed(shell.Current())) shells.push_back(shell.Current());
  return shells;
}

// The skin encloses every void, so its box is the largest.
size_t SkinOf(const std::vector<TopoDS_Shape>& shells) {
  const auto sizes = [&] {
    std::vector<double> each;
    for (const TopoDS_Shape& shell : shells) each.push_back(BoxSize(shell));
    return each;
  }();
  // Equal boxes give the first of them. An empty list would give 0, so callers rule that out
  // before they index with the result.
  return static_cast<size_t>(std::ranges::max_element(sizes) - sizes.begin());
}

}  // namespace

bool IsOutwardSolid(const TopoDS_Shape& solid) {
  if (solid.IsNull() || solid.ShapeType() != TopAbs_SOLID || solid.Orientation() != TopAbs_FORWARD)
    return false;
  std::vector<TopoDS_Shape> shells;
  for (TopExp_Explorer shell(solid, TopAbs_SHELL); shell.More(); shell.Next())
    shells.push_back(shell.Current());
  if (shells.empty()) return false;
  const size_t skin = SkinOf(shells);
  for (size_t i = 0; i < shells.size(); ++i)
    if (FacesOut(shells[i]) != (i == skin)) return false;
  return true;
}

TopoDS_Shape WithOutwardSolids(const TopoDS_Shape& shape) {
  bool sound = true;
  for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More() && sound; solid.Next())
    sound = IsOutwardSolid(solid.Current());
  if (sound) return shape;
  std::vector<TopoDS_Shape> lumps = LumpsOf(shape);
  for (TopoDS_Shape& lump : lumps)
    if (lump.ShapeType() == TopAbs_SOLID) lump = OutwardSolid(lump);
  // OutwardSolid gives a null solid for a lump without a closed shell; it is dropped before the
  // compound is made.
  std::erase_if(lumps, [](const TopoDS_Shape& lump) { return lump.IsNull(); });
  return CompoundOf(lumps);
}

TopoDS_Solid OutwardSolid(const TopoDS_Shape& shell_or_solid) {
  if (!shell_or_solid.IsNull() && shell_or_solid.ShapeType() == TopAbs_SOLID &&
      IsOutwardSolid(shell_or_solid))
    return TopoDS::Solid(shell_or_solid);
  std::vector<TopoDS_Shape> shells = ClosedShells(shell_or_solid);
  if (shells.empty()) return {};
  const size_t skin = SkinOf(shells);
  // Only the skin may face out. In a solid flagged reversed over a well-turned skin, the explorer
  // yields that skin reversed, so FacesOut is false where true is wanted and Reverse turns it
  // back.
  for (size_t i = 0; i < shells.size(); ++i)
    if (FacesOut(shells[i]) != (i == skin)) shells[i].Reverse();
  std::swap(shells[0], shells[skin]);  // the skin first, as readers of the solid expect
  return SolidOf(shells);
}

}  // namespace obx::internal
