/*
 * Sews bodies together along one path: copies of the input shapes are sewn, the lumps of the
 * result become solids where they are closed, and the whole takes the body's place once it passes
 * the change's check. The two entry points differ in what becomes of the other bodies: one
 * consumes its tool, the other leaves its sheets alone and can measure the edges that are still
 * free afterwards.
 */
#include "platform/kernel/stitch.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Solid.hxx>
#include <algorithm>

#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/proximity.h"
#include "platform/kernel/topology.h"

namespace obx {

using namespace internal;

namespace {

// The lumps of the shapes sewn together, followed by the change; closed shells become solids unless
// sheets are to be kept.
std::vector<TopoDS_Shape> SewnLumps(Change& change, const std::vector<TopoDS_Shape>& shapes,
                                    double tolerance, bool keep_sheets) {
  // Sewing alters the edges that it is given.
  BRepBuilderAPI_Copy copy(CompoundOf(shapes));
  change.Follow(copy);

  BRepBuilderAPI_Sewing sewing(tolerance);
  sewing.Add(copy.Shape());
  sewing.Perform();
  // The sewing tool gives one image for a shape rather than a list, so the image is wrapped in the
  // list that Follow expects. It is asked about the copies, hence the copy is followed first.
  change.Follow([&](const TopoDS_Shape& shape) {
    TopTools_ListOfShape images;
    images.Append(sewing.ModifiedSubShape(shape));
    return images;
  });

  std::vector<TopoDS_Shape> lumps = LumpsOf(sewing.SewedShape());
  // An open shell stays a sheet here too, since it bounds no volume.
  if (!keep_sheets)
    for (TopoDS_Shape& lump : lumps)
      if (lump.ShapeType() == TopAbs_SHELL && BRep_Tool::IsClosed(lump)) lump = OutwardSolid(lump);
  return lumps;
}

// Replaces the body by what was sewn, if that is valid.
WyxResult ReplaceBySewn(Change& change, const ObxBODY& body,
                        const std::vector<TopoDS_Shape>& lumps) {
  const TopoDS_Shape stitched = CompoundOf(lumps);
  if (!change.Checks(stitched)) return WyxResult(kInvalidResult, kKernelSource);
  change.Replace(body, stitched);
  return {};
}

}  // namespace

WyxResult stitch(const ObxBODY& body, const ObxBODY& tool, double tolerance) {
  return Commit([&](Change& change) -> WyxResult {
    // A body sewn to itself would be replaced and then consumed. Two null handles are equal as
    // well, hence the test for a body first.
    if (body && body == tool) return WyxResult(kSameBody, kKernelSource);
    const auto lumps = SewnLumps(change, {change.Use(body), change.Use(tool)}, tolerance,
                                 /*keep_sheets=*/false);
    if (WyxResult replaced = ReplaceBySewn(change, body, lumps); !replaced.Succeeded())
      return replaced;
    change.Consume(tool);
    return {};
  });
}

}  // namespace obx

namespace obx {
namespace {

using namespace internal;

bool Touches(const ObxEDGE& edge, const ObxEDGE& other) {
  for (const ObxVERTEX& end : get_all_vertices(edge))
    if (std::ranges::count(get_all_vertices(other), end) > 0) return true;
  return false;
}

// Keeps `edges` and `gaps` in step, one gap for each edge. A lone square sheet of side 10 gives
// four gaps of 10: the sides next to an edge touch it, so the opposite side is what counts.
ObxOpenEdges OpenEdgesOf(const ObxBODY& body) {
  ObxOpenEdges open;
  for (const ObxEDGE& edge : get_all_edges(body))
    if (is_boundary_edge(edge)) open.edges.push_back(edge);
  for (const ObxEDGE& edge : open.edges) {
    const ZuGePoint3d middle = edge_mid_position(edge);
    double gap = 0;
    bool found = false;
    for (const ObxEDGE& other : open.edges) {
      if (other == edge || Touches(edge, other)) continue;
      if (const auto nearest = find_nearest_point_on_entity(other, middle)) {
        const double distance = middle.distanceTo(*nearest);
        gap = found ? std::min(gap, distance) : distance;
        found = true;
      }
    }
    open.gaps.push_back(gap);
  }
  return open;
}

}  // namespace

}  // namespace obx

WyxResult ObxSheetStitch::compute() const {
  using namespace obx;
  using namespace obx::internal;
  const WyxResult result = Commit([&](Change& change) -> WyxResult {
    std::vector<TopoDS_Shape> shapes{change.Use(body)};
    for (const ObxBODY& sheet : sheets) {
      if (sheet == body) return WyxResult(kSameBody, kKernelSource);
      shapes.push_back(change.Use(sheet));
    }
    change.SetTagManager(tags);
    return ReplaceBySewn(change, body, SewnLumps(change, shapes, tolerance, keep_sheets));
  });
  // Measured after the commit, on the sewn body. After a failure `open` keeps what it held.
  if (result.Succeeded() && open) *open = OpenEdgesOf(body);
  return result;
}
