// A boolean with a one-sided sheet: split the blank along it, and keep the pieces on one side.
#include <BOPAlgo_Splitter.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <BOPTools_AlgoTools3D.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp_Face.hxx>
#include <BRep_Tool.hxx>
#include <IntTools_Context.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/geometry/tolerance.h"
#include "platform/kernel/internal/boolean_values.h"
#include "platform/kernel/internal/commit.h"

namespace obx::internal {
namespace {

[[noreturn]] void RefuseAsUndivided() {
  throw Refusal{WyxResult(kToolDoesNotDivide, kKernelSource)};
}

// Tells on which side of a sheet a piece of the split blank lies. It must be built after the
// splitter has run, since it collects the sheet's faces as the split left them, each oriented as
// in the sheet. Pieces that contain such a face are judged by its orientation, others by the
// nearest point of the sheet.
class SheetSides {
 public:
  SheetSides(const TopoDS_Shape& sheet, const BOPAlgo_Builder& splitter) : sheet_(sheet) {
    TopExp::MapShapes(sheet, TopAbs_EDGE, edges_);
    for (TopExp_Explorer face(sheet, TopAbs_FACE); face.More(); face.Next()) {
      const TopTools_ListOfShape* pieces = splitter.Images().Seek(face.Current());
      // A face without images was not split, and stands for itself.
      if (!pieces) AddPiece(face.Current());
      if (!pieces) continue;
      for (TopoDS_Shape piece : *pieces) {
        // A split piece may run against the face it came from. It is turned back here because
        // IsBehind compares orientations.
        if (BOPTools_AlgoTools::IsSplitToReverse(piece, face.Current(), context_)) piece.Reverse();
        AddPiece(piece);
      }
    }
  }

  // Edges are compared as well as faces, so a sheet blank counts as touched where the cut only
  // leaves a common edge.
  bool Touches(const TopoDS_Shape& piece) const {
    for (TopExp_Explorer edge(piece, TopAbs_EDGE); edge.More(); edge.Next())
      if (edges_.Contains(edge.Current())) return true;
    return false;
  }

  // A solid lies behind the sheet when the sheet's normals point out of it.
  bool IsBehind(const TopoDS_Shape& piece) const {
    std::set<bool> sides;
    for (TopExp_Explorer face(piece, TopAbs_FACE); face.More(); face.Next()) {
      const int position = faces_.FindIndex(face.Current());
      if (position == 0) continue;
      // A sheet face that ends inside the solid has the same material on both sides, and so
      // separates nothing.
      if (face.Current().Orientation() == TopAbs_INTERNAL) RefuseAsUndivided();
      // The lookup ignores orientation, so both sides of a cut find the same sheet face. The solid
      // that has it as the sheet does gives true, its neighbour false.
      sides.insert(face.Current().Orientation() == faces_(position).Orientation());
    }
    // Both answers in one piece mean that it reaches round the sheet from one side to the other.
    if (sides.size() > 1) RefuseAsUndivided();
    return sides.empty() ? IsBehind(PointIn(piece)) : *sides.begin();
  }

 private:
  void AddPiece(const TopoDS_Shape& face) {
    faces_.Add(face);
    TopExp::MapShapes(face, TopAbs_EDGE, edges_);
  }

  gp_Pnt PointIn(const TopoDS_Shape& piece) const {
    gp_Pnt point;
    gp_Pnt2d parameters;
    const TopExp_Explorer face(piece, TopAbs_FACE);
    // PointInFace returns 0 on success, so any other value is a failure.
    if (BOPTools_AlgoTools3D::PointInFace(TopoDS::Face(face.Current()), point, parameters,
                                          context_))
      throw Refusal{WyxResult(kBooleanFailed, kKernelSource)};
    return point;
  }

  // By the normals at the nearest point of the sheet, summed where that lies on an edge.
  bool IsBehind(const gp_Pnt& point) const {
    constexpr double kSameDistance = ZuGeTolerance::kEqualPoint;
    const TopoDS_Shape probe = BRepBuilderAPI_MakeVertex(point);
    const double least = BRepExtrema_DistShapeShape(probe, sheet_).Value();
    double height = 0;
    for (TopExp_Explorer each(sheet_, TopAbs_FACE); each.More(); each.Next()) {
      const TopoDS_Face& face = TopoDS::Face(each.Current());
      const BRepExtrema_DistShapeShape nearest(probe, face);
      if (nearest.Value() > least + kSameDistance) continue;
      const gp_Pnt2d at = ShapeAnalysis_Surface(BRep_Tool::Surface(face))
                              .ValueOfUV(nearest.PointOnShape2(1), kSameDistance);
      gp_Pnt foot;
      gp_Vec normal;
      BRepGProp_Face(face).Normal(at.X(), at.Y(), foot, normal);
      // Each nearest face adds the signed height of the point over it. Where two faces meet in an
      // edge, 2 and -0.5 add up to 1.5, which is in front.
      if (normal.Magnitude() > 0) height += normal.Normalized().Dot(gp_Vec(foot, point));
    }
    return height < 0;
  }

  TopoDS_Shape sheet_;
  TopTools_IndexedMapOfShape faces_, edges_;  // once split; the faces oriented as in the sheet
  Handle(IntTools_Context) context_ = new IntTools_Context;
};

}  // namespace

ValuePtr TrimBySheet(const BodyValue& blank, const BooleanRequest& request) {
  const Tool& tool = request.tools.front();
  Lineage lineage;
  lineage.AddBody(blank, kOperands);
  lineage.AddBody(*tool.value, kOperands, tool.id_offset);
  const TopTools_DataMapOfShapeInteger faces_before = lineage.Ranks(kFaces);

  BOPAlgo_Splitter splitter;
  splitter.AddArgument(blank.Shape());
  splitter.AddTool(tool.value->Shape());
  const TopoDS_Shape split = Run(splitter, lineage);
  const SheetSides sides(tool.value->Shape(), splitter);
  // Null stands for a sheet that leaves the blank as it is, here because they do not meet, and
  // further down because every piece is kept.
  if (!sides.Touches(split)) return nullptr;

  // An intersection keeps what lies behind the sheet; other types keep what lies in front.
  const bool keep_behind = request.type == ObxBooleanType::kIntersect;
  const bool is_solid = blank.table->Dimension() == 3;
  std::vector<TopoDS_Shape> kept;
  size_t count = 0;
  for (TopExp_Explorer piece(split, is_solid ? TopAbs_SOLID : TopAbs_FACE); piece.More();
       piece.Next(), ++count)
    if (sides.IsBehind(piece.Current()) == keep_behind) kept.push_back(piece.Current());

  if (kept.size() == count) return nullptr;
  // One solid cut in two gives a count of 2 against 1 entry. If nothing is kept, an undivided
  // blank is refused, while a divided one goes on with an empty compound.
  const bool was_divided = count > blank.table->Entries(is_solid ? kLumps : kFaces).size();
  if (kept.empty() && !was_divided) RefuseAsUndivided();
  return BuildBlank(blank, request, lineage,
                    RejoinFaces(CompoundOf(kept), faces_before, request.options, lineage));
}

}  // namespace obx::internal
