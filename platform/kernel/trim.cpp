/*
 * Splits a sheet by tool bodies, groups the resulting faces into regions and replaces the sheet by
 * the regions that the witness points touch. trim_sheet first works out which edges of the cut
 * shape descend from the sheet's own; Regions floods across those and stops at the others, and
 * Holds matches a witness to a region by distance. The splitter's history links the steps: it
 * gives the images of edges and faces, and the tool face behind a new edge.
 */
#include "platform/kernel/trim.h"

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <set>

#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

// How far a witness may lie from its region.
constexpr double kWitnessTolerance = 1e-4;

[[noreturn]] void Refuse(uint32_t code) { throw Refusal{WyxResult(code, kKernelSource)}; }

// The pieces of the cut sheet, each a list of faces that meet along edges the cut did not make.
std::vector<std::vector<TopoDS_Shape>> Regions(const TopoDS_Shape& cut,
                                               const TopTools_MapOfShape& old_edges) {
  TopTools_IndexedDataMapOfShapeListOfShape faces_of_edge;
  TopExp::MapShapesAndAncestors(cut, TopAbs_EDGE, TopAbs_FACE, faces_of_edge);
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(cut, TopAbs_FACE, faces);
  std::vector<int> region(faces.Extent() + 1, -1);
  std::vector<std::vector<TopoDS_Shape>> regions;
  for (int start = 1; start <= faces.Extent(); ++start) {
    if (region[start] >= 0) continue;
    const int number = static_cast<int>(regions.size());
    regions.emplace_back();
    std::vector<int> stack{start};
    region[start] = number;
    while (!stack.empty()) {
      const TopoDS_Shape face = faces(stack.back());
      stack.pop_back();
      regions.back().push_back(face);
      for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next()) {
        // An edge made by the cut is a wall: one square face cut right across gives two pieces
        // that share just the new edge, hence two regions.
        if (!old_edges.Contains(edge.Current())) continue;
        for (const TopoDS_Shape& other : faces_of_edge.FindFromKey(edge.Current())) {
          const int index = faces.FindIndex(other);
          if (region[index] >= 0) continue;
          // Marked when pushed rather than when popped, so that a face reached over two edges goes
          // on the stack once.
          region[index] = number;
          stack.push_back(index);
        }
      }
    }
  }
  return regions;
}

// The distance is taken to the bounded face, not to the surface under it. A null `within` admits
// every face; a failed search counts as no match.
bool Holds(const std::vector<TopoDS_Shape>& region, const ZuGePoint3d& witness,
           const TopTools_MapOfShape* within) {
  const TopoDS_Shape probe = BRepBuilderAPI_MakeVertex(PointOf(witness));
  for (const TopoDS_Shape& face : region) {
    if (within && !within->Contains(face)) continue;
    BRepExtrema_DistShapeShape distance(probe, face);
    if (distance.IsDone() && distance.Value() < kWitnessTolerance) return true;
  }
  return false;
}

}  // namespace

WyxResult trim_sheet(const ObxBODY& sheet, const std::vector<ObxBODY>& tools,
                     const std::vector<ObxTrimRegion>& keep, const ObxTagManager* tags) {
  return Commit([&](Change& change) -> WyxResult {
    const TopoDS_Shape shape = change.Use(sheet);
    change.SetTagManager(tags);
    if (!has_sheet_lumps(sheet) || tools.empty()) Refuse(kNullEntity);
    BRepAlgoAPI_Splitter splitter;
    TopTools_ListOfShape objects, cutters;
    objects.Append(shape);
    for (const ObxBODY& tool : tools) {
      if (!tool) Refuse(kNullEntity);
      cutters.Append(ShapeOf(tool));
    }
    splitter.SetArguments(objects);
    splitter.SetTools(cutters);
    splitter.Build();
    if (!splitter.IsDone() || splitter.HasErrors()) Refuse(kBooleanFailed);
    change.Follow(splitter);

    TopTools_MapOfShape old_edges;
    for (TopExp_Explorer edge(shape, TopAbs_EDGE); edge.More(); edge.Next()) {
      const TopTools_ListOfShape& images = splitter.Modified(edge.Current());
      // An empty list means the edge came through unsplit and stands for itself; an edge crossed
      // once has two images, and both count as old.
      if (images.IsEmpty()) old_edges.Add(edge.Current());
      for (const TopoDS_Shape& image : images) old_edges.Add(image);
    }
    const auto regions = Regions(splitter.Shape(), old_edges);
    // A tool that slits a connected sheet without running right through leaves one region, as the
    // flood goes round the end of the cut.
    if (regions.size() < 2) Refuse(kToolDoesNotDivide);

    std::vector<TopoDS_Shape> kept;
    std::set<size_t> taken;
    for (const ObxTrimRegion& region : keep) {
      TopTools_MapOfShape within;
      for (const ObxFACE& face : region.within) {
        // The caller names faces of the uncut sheet while the regions hold their pieces, so the
        // names are carried over first.
        const TopTools_ListOfShape& images = splitter.Modified(ShapeOf(face));
        if (images.IsEmpty()) within.Add(ShapeOf(face));
        for (const TopoDS_Shape& image : images) within.Add(image);
      }
      // No break after a match: a witness on a cut, within tolerance of both sides, takes both
      // regions. `taken` keeps two witnesses in one region from adding its faces twice.
      for (size_t i = 0; i < regions.size(); ++i)
        if (!taken.contains(i) &&
            Holds(regions[i], region.witness, region.within.empty() ? nullptr : &within)) {
          taken.insert(i);
          kept.insert(kept.end(), regions[i].begin(), regions[i].end());
        }
    }
    if (kept.empty()) Refuse(kTrimKeepsNothing);
    // A new edge is named after the tool face that cut it, so that it reads as that tool's work.
    TopTools_DataMapOfShapeInteger cut_by;
    std::vector<ObxFACE> tool_faces;
    for (const ObxBODY& tool : tools)
      for (const ObxFACE& face : get_all_faces(tool)) {
        // The number bound is the slot that this face is about to fill in tool_faces. Where two
        // tool faces made one edge, the first keeps it.
        for (const TopoDS_Shape& made : splitter.Generated(ShapeOf(face)))
          if (made.ShapeType() == TopAbs_EDGE && !cut_by.IsBound(made))
            cut_by.Bind(made, static_cast<int>(tool_faces.size()));
        tool_faces.push_back(face);
      }
    for (const TopoDS_Shape& face : kept)
      for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next())
        if (!old_edges.Contains(edge.Current())) {
          const int* by = cut_by.Seek(edge.Current());
          change.Generate(by ? tool_faces[*by] : ObxENTITY(), edge.Current(), ObxRole::kImprint);
        }
    change.Replace(sheet, CompoundOf(kept));
    return {};
  });
}

}  // namespace obx
