#include "platform/kernel/stitch.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Solid.hxx>

#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/internal/solid_maker.h"

namespace obx {

using namespace internal;

WyxResult stitch(const ObxBODY& body, const ObxBODY& tool, double tolerance) {
  return Commit([&](Change& change) -> WyxResult {
    if (body && body == tool) return WyxResult(kSameBody, kKernelSource);
    // Sewing alters the edges that it is given.
    BRepBuilderAPI_Copy copy(CompoundOf({change.Use(body), change.Use(tool)}));
    change.Follow(copy);

    BRepBuilderAPI_Sewing sewing(tolerance);
    sewing.Add(copy.Shape());
    sewing.Perform();
    change.Follow([&](const TopoDS_Shape& shape) {
      TopTools_ListOfShape images;
      images.Append(sewing.ModifiedSubShape(shape));
      return images;
    });

    std::vector<TopoDS_Shape> lumps = LumpsOf(sewing.SewedShape());
    for (TopoDS_Shape& lump : lumps)
      if (lump.ShapeType() == TopAbs_SHELL && BRep_Tool::IsClosed(lump)) lump = OutwardSolid(lump);
    const TopoDS_Shape stitched = CompoundOf(lumps);
    if (!BRepCheck_Analyzer(stitched).IsValid()) return WyxResult(kInvalidResult, kKernelSource);
    change.Replace(body, stitched);
    change.Consume(tool);
    return {};
  });
}

}  // namespace obx
