#include "platform/kernel/split_faces.h"

#include <algorithm>

#include <BRepAlgoAPI_Splitter.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>

#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/marks.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

constexpr std::string_view kNewEdgeMark = "JustImprinted";

struct Cut {
  ObxFACE face;
  TopoDS_Shape edge;
  uint32_t index;  // among those of its face
};

void RunSplitter(BRepAlgoAPI_Splitter& splitter, const TopoDS_Shape& blank,
                 const TopoDS_Shape& tool, double tolerance) {
  TopTools_ListOfShape blanks, tools;
  blanks.Append(blank);
  tools.Append(tool);
  splitter.SetArguments(blanks);
  splitter.SetTools(tools);
  splitter.SetNonDestructive(true);
  splitter.SetFuzzyValue(tolerance);
  splitter.Build();
  if (splitter.HasErrors()) throw Refusal{WyxResult(kBooleanFailed, kKernelSource)};
}

// Tries the tool on the faces alone, and keeps the edges that end up between two pieces of one
// face. Splitting the body itself by a sheet would cut through its material too.
std::vector<Cut> FindCuts(const ObxBODY& tool, const std::vector<ObxFACE>& faces,
                          double tolerance) {
  std::vector<TopoDS_Shape> shapes;
  for (const ObxFACE& face : faces) shapes.push_back(ShapeOf(face));
  BRepAlgoAPI_Splitter trial;
  RunSplitter(trial, CompoundOf(shapes), ShapeOf(tool), tolerance);

  std::vector<Cut> cuts;
  for (const ObxFACE& face : faces) {
    TopTools_IndexedDataMapOfShapeListOfShape pieces_at;
    const TopTools_ListOfShape& pieces = trial.Modified(ShapeOf(face));
    TopExp::MapShapesAndUniqueAncestors(CompoundOf({pieces.begin(), pieces.end()}), TopAbs_EDGE,
                                        TopAbs_FACE, pieces_at);
    TopTools_MapOfShape seams;
    for (TopExp_Explorer edge(ShapeOf(face), TopAbs_EDGE); edge.More(); edge.Next()) {
      seams.Add(edge.Current());
      for (const TopoDS_Shape& part : trial.Modified(edge.Current())) seams.Add(part);
    }
    uint32_t index = 0;
    for (int i = 1; i <= pieces_at.Extent(); ++i)
      if (pieces_at(i).Extent() > 1 && !seams.Contains(pieces_at.FindKey(i)))
        cuts.push_back({face, pieces_at.FindKey(i).Oriented(TopAbs_FORWARD), index++});
  }
  return cuts;
}

// A closed face also falls apart along its seam. That is wanted only where it makes the second of
// two pieces.
TopoDS_Shape CloseSeams(Change& change, BRepAlgoAPI_Splitter& splitter,
                        const std::vector<ObxFACE>& faces) {
  TopTools_DataMapOfShapeInteger origins;
  for (const ObxFACE& face : faces)
    if (const TopTools_ListOfShape& pieces = splitter.Modified(ShapeOf(face)); pieces.Extent() > 2)
      for (const TopoDS_Shape& piece : pieces) origins.Bind(piece, face.Id());
  return change.MergeFaces(splitter.Shape(), [&](const TopoDS_Shape& a, const TopoDS_Shape& b) {
    return origins.IsBound(a) && origins.IsBound(b) && origins(a) == origins(b);
  });
}

WyxResult Imprint(Change& change, const ObxBODY& tool, const ObxBODY& blank,
                  const ObxFaceSplit& split) {
  const TopoDS_Shape whole = change.Use(blank);
  if (!tool) return WyxResult(kNullEntity, kKernelSource);
  if (tool == blank) return WyxResult(kSameBody, kKernelSource);
  const std::vector<ObxFACE> faces = split.faces.empty() ? get_all_faces(blank) : split.faces;
  for (const ObxFACE& face : faces)
    if (get_body(face) != blank) return WyxResult(kNullEntity, kKernelSource);

  change.SetTagManager(split.tags);
  // Where the tool lies on a face it divides it exactly: a tolerance there would only draw the
  // tool onto edges of the face that it passes near. Only the faces it divides nowhere are tried
  // again with the tolerance.
  std::vector<Cut> cuts = FindCuts(tool, faces, 0);
  double tolerance = 0;
  if (split.tolerance > 0) {
    std::vector<ObxFACE> uncut;
    for (const ObxFACE& face : faces)
      if (std::ranges::none_of(cuts, [&](const Cut& cut) { return cut.face == face; }))
        uncut.push_back(face);
    if (!uncut.empty()) {
      std::vector<Cut> loose = FindCuts(tool, uncut, split.tolerance);
      if (!loose.empty()) tolerance = split.tolerance;
      cuts.insert(cuts.end(), loose.begin(), loose.end());
    }
  }
  std::vector<TopoDS_Shape> edges;
  for (const Cut& cut : cuts) {
    edges.push_back(cut.edge);
    change.Generate(cut.face, cut.edge, ObxRole::kImprint, cut.index);
    change.Attach(cut.edge, make_mark(kNoMergeMark));
    change.Attach(cut.edge, make_mark(kNewEdgeMark));
  }
  if (edges.empty()) return {};

  BRepAlgoAPI_Splitter splitter;
  RunSplitter(splitter, whole, CompoundOf(edges), tolerance);
  change.Follow(splitter);
  const TopoDS_Shape divided = CloseSeams(change, splitter, faces);
  if (!change.Checks(divided)) return WyxResult(kInvalidResult, kKernelSource);
  change.Replace(blank, divided);
  return {};
}

}  // namespace

WyxResult split_faces(const ObxBODY& tool, const ObxBODY& blank, const ObxFaceSplit& split,
                      std::vector<ObxEDGE>* edges) {
  const WyxResult result =
      Commit([&](Change& change) { return Imprint(change, tool, blank, split); });
  if (!result.Succeeded()) return result;
  for (const ObxEDGE& edge : get_all_edges(blank))
    if (edges && has_mark(edge, kNewEdgeMark)) edges->push_back(edge);
  strip_attribs(blank, kNewEdgeMark);
  return {};
}

}  // namespace obx

WyxResult ObxSplitFace::compute() {
  edges_.clear();
  if (!tool_ || !blank_) return Wyx::kInputMissing;
  return obx::split_faces(tool_, blank_, {faces_, wire_ ? kWireTolerance : 0, tags_}, &edges_);
}
