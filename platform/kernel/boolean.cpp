/*
 * Combines, splits and cleans up bodies. Operations that change shapes run inside Commit, where a
 * Change is told which bodies are replaced, created or consumed. A boolean is either deferred on
 * its blank or computed at once, by trimming where a one-sided sheet stands for a half space. A
 * split runs one splitter over all tools, sorts the outcome into connected pieces, rejoins
 * needlessly divided faces and builds a body of each piece, with one Lineage following the shapes
 * throughout.
 */
#include "platform/kernel/boolean.h"

#include <BOPAlgo_Splitter.hxx>
#include <BRepClass3d.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <algorithm>

#include "platform/kernel/internal/boolean_values.h"
#include "platform/kernel/internal/box_tree.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/face_merger.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/marks.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

// Subtracting a one-sided sheet from a solid trims it. The same sheet made two-sided, or a wire as
// the blank, goes the general way, and so does every union.
bool StandsForHalfSpace(const BodyValue& tool, const BodyValue& blank, ObxBooleanType type) {
  const int dimension = blank.table->Dimension();
  return type != ObxBooleanType::kUnite && tool.table->Dimension() == 2 && !tool.two_sided &&
         (dimension == 3 || (dimension == 2 && blank.two_sided));
}

// Null when it has no effect.
ValuePtr ComputeNow(const ValuePtr& tool, const BodyValue& blank, ObxBooleanType type,
                    const ObxBooleanOptions& options) {
  // Keeps the ids of both bodies apart. If the blank's next id is 40 and the tool's 25, the tool's
  // part 3 counts as 43, and new ids start at 65.
  const uint32_t id_offset = blank.table->NextId();
  const BooleanRequest request{
      type, options, {{tool, id_offset}}, id_offset + tool->table->NextId()};
  return StandsForHalfSpace(*tool, blank, type) ? TrimBySheet(blank, request)
                                                : ComputeBoolean(blank, request);
}

// A tool that ends inside a solid leaves faces within it, which bound nothing.
TopoDS_Shape WithoutInnerFaces(const TopoDS_Shape& solid) {
  BRep_Builder builder;
  TopoDS_Compound shells;
  builder.MakeCompound(shells);
  for (TopExp_Explorer shell(solid, TopAbs_SHELL); shell.More(); shell.Next()) {
    // The first face answers for its whole shell. Shells around cavities are not internal in this
    // sense and stay.
    const TopExp_Explorer face(shell.Current(), TopAbs_FACE);
    if (face.More() && face.Current().Orientation() != TopAbs_INTERNAL)
      builder.Add(shells, shell.Current());
  }
  return OutwardSolid(shells);
}

// The faces of a split sheet, in groups that hang together without crossing the cut.
std::vector<TopoDS_Shape> SheetPieces(const TopoDS_Shape& split, const BOPAlgo_Splitter& splitter) {
  TopTools_MapOfShape cut;
  // A tool face that was itself divided is found in the split only through its images, one left
  // whole only as itself, so both go in.
  for (const TopoDS_Shape& tool : splitter.Tools()) {
    TopExp::MapShapes(tool, cut);
    for (TopExp_Explorer face(tool, TopAbs_FACE); face.More(); face.Next())
      if (const TopTools_ListOfShape* images = splitter.Images().Seek(face.Current()))
        for (const TopoDS_Shape& image : *images) TopExp::MapShapes(image, cut);
  }
  TopTools_IndexedDataMapOfShapeListOfShape faces_on;
  TopExp::MapShapesAndAncestors(split, TopAbs_EDGE, TopAbs_FACE, faces_on);

  std::vector<TopoDS_Shape> pieces;
  TopTools_MapOfShape taken;
  for (TopExp_Explorer seed(split, TopAbs_FACE); seed.More(); seed.Next()) {
    // Each face not yet taken starts a piece, which then grows across shared edges. Of faces A, B
    // and C in a row, with the cut between B and C, A gathers B, and C starts a piece of its own.
    if (!taken.Add(seed.Current())) continue;
    std::vector<TopoDS_Shape> faces{seed.Current()};
    // By index, as the list grows while it is walked.
    for (size_t i = 0; i < faces.size(); ++i) {
      for (TopExp_Explorer edge(faces[i], TopAbs_EDGE); edge.More(); edge.Next()) {
        if (cut.Contains(edge.Current())) continue;
        for (const TopoDS_Shape& neighbour : faces_on.FindFromKey(edge.Current()))
          if (taken.Add(neighbour)) faces.push_back(neighbour);
      }
    }
    pieces.push_back(CompoundOf(faces));
  }
  return pieces;
}

std::vector<TopoDS_Shape> PiecesOf(const BOPAlgo_Splitter& splitter) {
  std::vector<TopoDS_Shape> pieces, sheets;
  // A split sheet can still come as one connected shell, so shells are set aside and divided along
  // the cut by SheetPieces. Wires pass as they are.
  for (const TopoDS_Shape& lump : LumpsOf(splitter.Shape())) {
    const TopAbs_ShapeEnum type = lump.ShapeType();
    (type == TopAbs_SHELL ? sheets : pieces)
        .push_back(type == TopAbs_SOLID ? WithoutInnerFaces(lump) : lump);
  }
  std::ranges::copy(SheetPieces(CompoundOf(sheets), splitter), std::back_inserter(pieces));
  // Makes the order of the pieces depend on where they lie and not on how the splitter lists them.
  std::ranges::stable_sort(pieces, {}, PlaceOf);
  return pieces;
}

// The solids all at once, as neighbours share the faces along the cut. The cut divides faces of
// the blank, and a seam that it leaves must not, so only pieces of one face join up.
std::vector<TopoDS_Shape> Rejoined(const std::vector<TopoDS_Shape>& pieces, Lineage& lineage) {
  std::vector<TopoDS_Shape> solids, rejoined;
  for (const TopoDS_Shape& piece : pieces)
    (piece.ShapeType() == TopAbs_SOLID ? solids : rejoined).push_back(piece);
  if (solids.empty()) return pieces;
  const TopoDS_Shape merged =
      RejoinFaces(CompoundOf(solids), {}, ObxBooleanOptions{.merge_faces = false}, lineage);
  size_t count = 0;
  for (TopoDS_Iterator piece(merged); piece.More(); piece.Next(), ++count)
    rejoined.push_back(piece.Value());
  // Pieces are matched to bodies by nothing but this list, so three solids going in and two coming
  // out is refused.
  if (count != solids.size()) throw Refusal{WyxResult(kBooleanFailed, kKernelSource)};
  // The solids were appended behind all other pieces, which broke the order.
  std::ranges::stable_sort(rejoined, {}, PlaceOf);
  return rejoined;
}

TopoDS_Shape Filled(const TopoDS_Shape& solid) {
  // A solid made of the outer shell alone has no cavities.
  const TopoDS_Shell outside = BRepClass3d::OuterShell(TopoDS::Solid(solid));
  if (outside.IsNull()) throw Refusal{WyxResult(kInvalidResult, kKernelSource)};
  return OutwardSolid(outside);
}

// One vertex decides for the whole lump, which relies on the lumps of a body not crossing. A
// vertex on the boundary does not count as inside, nor does a lump without vertices.
bool LiesInside(const TopoDS_Shape& lump, BRepClass3d_SolidClassifier& solid) {
  const TopExp_Explorer vertex(lump, TopAbs_VERTEX);
  if (!vertex.More()) return false;
  solid.Perform(BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current())), Precision::Confusion());
  return solid.State() == TopAbs_IN;
}

// The children of a solid are its shells: one is the outside, and any more bound cavities.
bool HasVoids(const TopoDS_Shape& lump) {
  return lump.ShapeType() == TopAbs_SOLID && lump.NbChildren() > 1;
}

}  // namespace

WyxResult boolean(const ObxBODY& tool, const ObxBODY& blank, ObxBooleanType type,
                  const ObxBooleanOptions& options, bool* had_effect) {
  bool changed = false;
  const WyxResult result = Commit([&](Change& change) -> WyxResult {
    const ValuePtr tool_value = Operand(tool);
    if (tool == blank) return WyxResult(kSameBody, kKernelSource);
    // A caller who asks for the effect needs the answer now, so nothing is deferred for it. Defer
    // returns null when the boolean has to be computed here.
    ValuePtr value = had_effect ? nullptr : Defer(blank, tool_value, type, options);
    if (!value) value = ComputeNow(tool_value, *Operand(blank), type, options);
    // Null means no effect: the blank keeps its value and handles, but the tool is consumed all
    // the same.
    changed = value != nullptr;
    if (changed) change.Replace(blank, std::move(value));
    change.Consume(tool);
    return {};
  });
  // A failure must not be taken for a tool that missed.
  if (had_effect) *had_effect = changed || !result.Succeeded();
  return result;
}

WyxResult combine_bodies(const std::vector<ObxBODY>& bodies, const ObxBODY& target) {
  return Commit([&](Change& change) -> WyxResult {
    std::vector<TopoDS_Shape> shapes{change.Use(target)};
    // Starts with the target, so that naming it among the bodies is refused just like naming one
    // twice.
    std::set<ObxBODY> seen{target};
    for (const ObxBODY& body : bodies) {
      if (!seen.insert(body).second) return WyxResult(kSameBody, kKernelSource);
      shapes.push_back(change.Use(body));
      change.Consume(body);
    }
    change.Replace(target, CompoundOf(shapes));
    return {};
  });
}

WyxResult split_body(const ObxBODY& blank, const std::vector<ObxBODY>& tools,
                     std::vector<ObxBODY>& pieces, const ObxPartition& partition,
                     bool along_silhouette) {
  // Filled apart from `pieces`, which receives the new bodies only after the commit has succeeded
  // and is emptied otherwise.
  std::vector<ObxBODY> made;
  const WyxResult result = Commit([&](Change& change) -> WyxResult {
    const ValuePtr whole = Operand(blank);
    Lineage lineage;
    BOPAlgo_Splitter splitter;
    lineage.AddBody(*whole, kNoOwner);
    splitter.AddArgument(whole->Shape());
    for (const ObxBODY& tool : tools) {
      if (!tool) continue;
      if (tool == blank) return WyxResult(kSameBody, kKernelSource);
      lineage.AddBody(*Operand(tool), kNoOwner);
      splitter.AddTool(ShapeOf(tool));
      change.Consume(tool);
    }
    // Reached with no tools at all, or with nothing but null ones.
    if (splitter.Tools().IsEmpty()) return WyxResult(kNullEntity, kKernelSource);
    // With the gap of 1e-4, a rim that stops 0.00005 short of the body still divides it.
    if (along_silhouette) splitter.SetFuzzyValue(kSilhouetteGap);
    Run(splitter, lineage);

    const std::vector<TopoDS_Shape> shapes = Rejoined(PiecesOf(splitter), lineage);
    // Sized before the loop, as Create is given references to the elements and growing the vector
    // would move them.
    made.resize(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
      const ValuePtr piece = lineage.Build(shapes[i], kNoOwner, 1);
      piece->placement = Placement(ZuGeMatrix3d::kIdentity);  // apart from its neighbours' faces
      piece->body_attributes = whole->body_attributes;
      piece->two_sided = whole->two_sided;
      change.Create(partition, piece, made[i]);
    }
    change.Consume(blank);
    return {};
  });
  pieces = result.Succeeded() ? std::move(made) : std::vector<ObxBODY>();
  return result;
}

WyxResult remove_internal_voids(const ObxBODY& body) {
  return Commit([&](Change& change) -> WyxResult {
    const ValuePtr value = Operand(body);
    std::vector<TopoDS_Shape> lumps;
    for (const ShapeTable::Entry& lump : value->table->Entries(kLumps))
      lumps.push_back(value->placement.Place(lump.shape));
    // Returning before any Replace leaves the body and its handles alone.
    if (std::ranges::none_of(lumps, HasVoids)) return {};

    // The boxes come from the table, which knows no placement, while the lumps are placed. That
    // does no harm, as boxes are compared only with each other; they match the lumps by index.
    const std::vector<Bnd_Box>& boxes = value->table->LumpBoxes();
    const BoxTree tree(boxes);
    for (size_t i = 0; i < lumps.size(); ++i) {
      if (lumps[i].IsNull() || !HasVoids(lumps[i])) continue;
      lumps[i] = Filled(lumps[i]);
      // Built on the filled solid: a lump in a cavity lies outside the solid as it was, and inside
      // only once the cavity is closed.
      BRepClass3d_SolidClassifier filled(lumps[i]);
      for (const size_t other : tree.Meeting(boxes[i]))
        if (other != i && !lumps[other].IsNull() && LiesInside(lumps[other], filled))
          lumps[other].Nullify();
    }
    std::erase_if(lumps, [](const TopoDS_Shape& lump) { return lump.IsNull(); });
    change.Use(body);
    change.Replace(body, CompoundOf(lumps));
    return {};
  });
}

WyxResult merge_faces(const ObxBODY& body) {
  return Commit([&](Change& change) {
    change.Replace(body, change.MergeFaces(change.Use(body)));
    return WyxResult();
  });
}

WyxResult add_no_merge_attributes(const ObxBODY& body) {
  return Guarded([&] {
    // Holding the table keeps its entries alive while marks are set on the body. The edges are
    // gathered first for the same reason.
    const std::shared_ptr<const ShapeTable> table = Operand(body)->table;
    std::vector<uint32_t> dividing;
    for (const ShapeTable::Entry& edge : table->Entries(kEdges)) {
      const std::vector<uint32_t>& faces = table->Parents(kEdges, edge.id);
      // An edge on a sheet's rim has one face, and one where three faces meet divides no single
      // pair.
      if (faces.size() == 2 && LieOnOneSurface(table->Find(kFaces, faces[0])->shape,
                                               table->Find(kFaces, faces[1])->shape))
        dividing.push_back(edge.id);
    }
    const ObxAttributePtr mark = make_mark(kNoMergeMark);
    for (const uint32_t edge : dividing) set_attrib(find_entity(body, edge), mark);
    return WyxResult();
  });
}

bool boxes_may_overlap(const ObxBODY& a, const ObxBODY& b) {
  // A failure answers true, so that a caller never skips a boolean because a box could not be
  // computed.
  return a && b &&
         GuardedOr(true, [&] { return !LooseBox(*PeekValue(a)).IsOut(LooseBox(*PeekValue(b))); });
}

}  // namespace obx
