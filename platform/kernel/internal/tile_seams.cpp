#include "platform/kernel/internal/tile_seams.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include "platform/kernel/internal/groups.h"
#include "platform/kernel/internal/lineage.h"
#include "platform/kernel/internal/shape_table.h"

namespace obx::internal {
namespace {

struct NotJoinable {};

bool IsOnPlane(const TopoDS_Shape& face) {
  return !Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(TopoDS::Face(face))).IsNull();
}

class Rejoining {
 public:
  Rejoining(const TopoDS_Shape& shape, const Lineage& lineage,
            const std::function<bool(const TopoDS_Shape&)>& made_by_cut)
      : shape_(shape), made_by_cut_(made_by_cut) {
    TopExp::MapShapes(shape, TopAbs_FACE, faces_);
    TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_EDGE, TopAbs_FACE, faces_on_);
    face_ranks_ = lineage.Ranks(kFaces);
    edge_ranks_ = lineage.Ranks(kEdges);
  }

  // False when nothing was divided.
  bool Plan() {
    FindSeams();
    JoinEdges();
    return !seams_.IsEmpty() || !joined_edges_.IsEmpty();
  }

  TopoDS_Shape Build() {
    TopoDS_Compound result;
    builder_.MakeCompound(result);
    for (const TopoDS_Shape& solid : LumpsOf(shape_)) builder_.Add(result, Rebuilt(solid));
    CheckClosed(result);
    return result;
  }

  TopTools_ListOfShape ImagesOf(const TopoDS_Shape& shape) const {
    TopTools_ListOfShape images;
    if (const TopoDS_Shape* image = images_.Seek(shape)) images.Append(*image);
    return images;
  }

 private:
  bool SameRank(const TopTools_DataMapOfShapeInteger& ranks, const TopoDS_Shape& a,
                const TopoDS_Shape& b) const {
    const int *rank_a = ranks.Seek(a), *rank_b = ranks.Seek(b);
    return rank_a && rank_b && *rank_a == *rank_b;
  }

  // Edges that the cutting made between two pieces of one face.
  void FindSeams() {
    face_groups_.emplace(faces_.Extent() + 1);
    for (int i = 1; i <= faces_on_.Extent(); ++i) {
      const TopTools_ListOfShape& sides = faces_on_(i);
      if (sides.Extent() != 2 || !made_by_cut_(faces_on_.FindKey(i))) continue;
      if (!SameRank(face_ranks_, sides.First(), sides.Last())) continue;
      face_groups_->Join(faces_.FindIndex(sides.First()), faces_.FindIndex(sides.Last()));
      seams_.Add(faces_on_.FindKey(i));
    }
  }

  // Pieces of one straight edge, whose vertex between them only the cutting made.
  void JoinEdges() {
    TopTools_IndexedDataMapOfShapeListOfShape edges_at;
    TopExp::MapShapesAndUniqueAncestors(shape_, TopAbs_VERTEX, TopAbs_EDGE, edges_at);
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape_, TopAbs_EDGE, edges);
    Groups groups(edges.Extent() + 1);
    TopTools_IndexedMapOfShape pieces;
    for (int i = 1; i <= edges_at.Extent(); ++i) {
      if (!made_by_cut_(edges_at.FindKey(i))) continue;
      std::vector<TopoDS_Shape> kept;
      for (const TopoDS_Shape& edge : edges_at(i))
        if (!seams_.Contains(edge)) kept.push_back(edge);
      if (kept.empty()) continue;
      if (kept.size() != 2 || !SameRank(edge_ranks_, kept[0], kept[1]) ||
          !OnOneLine(kept[0], kept[1]))
        throw NotJoinable{};
      groups.Join(edges.FindIndex(kept[0]), edges.FindIndex(kept[1]));
      pieces.Add(kept[0]);
      pieces.Add(kept[1]);
    }
    std::map<int, std::vector<TopoDS_Edge>> by_group;
    for (int i = 1; i <= pieces.Extent(); ++i)
      by_group[groups.Of(edges.FindIndex(pieces(i)))].push_back(TopoDS::Edge(pieces(i)));
    for (const auto& [group, group_pieces] : by_group) {
      const TopoDS_Edge joined = Joined(group_pieces);
      for (const TopoDS_Edge& piece : group_pieces) {
        joined_edges_.Bind(piece, joined);
        images_.Bind(piece, joined);
      }
    }
  }

  bool OnOneLine(const TopoDS_Shape& a, const TopoDS_Shape& b) const {
    TopLoc_Location at_a, at_b;
    double first, last;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(a), at_a, first, last);
    if (curve.IsNull() || curve != BRep_Tool::Curve(TopoDS::Edge(b), at_b, first, last) ||
        at_a != at_b || BRepAdaptor_Curve(TopoDS::Edge(a)).GetType() != GeomAbs_Line)
      return false;
    for (const TopoDS_Shape& edge : {a, b})
      for (const TopoDS_Shape& face : faces_on_.FindFromKey(edge))
        if (!IsOnPlane(face)) return false;
    return true;
  }

  // One edge on the pieces' line, from the first of their ends to the last.
  TopoDS_Edge Joined(const std::vector<TopoDS_Edge>& pieces) {
    TopLoc_Location location;
    double first = INFINITY, last = -INFINITY, tolerance = 0;
    Handle(Geom_Curve) curve;
    TopoDS_Vertex start, end;
    for (const TopoDS_Edge& piece : pieces) {
      double from, to;
      curve = BRep_Tool::Curve(piece, location, from, to);
      const TopoDS_Edge forward = TopoDS::Edge(piece.Oriented(TopAbs_FORWARD));
      if (from < first) first = from, start = TopExp::FirstVertex(forward);
      if (to > last) last = to, end = TopExp::LastVertex(forward);
      tolerance = std::max(tolerance, BRep_Tool::Tolerance(piece));
    }
    TopoDS_Edge joined;
    builder_.MakeEdge(joined, curve, location, tolerance);
    builder_.Add(joined, start.Oriented(TopAbs_FORWARD));
    builder_.Add(joined, end.Oriented(TopAbs_REVERSED));
    builder_.Range(joined, first, last);
    return joined;
  }

  int GroupOf(const TopoDS_Shape& face) { return face_groups_->Of(faces_.FindIndex(face)); }

  bool NeedsRebuilding(const TopoDS_Shape& face) {
    if (seams_.IsEmpty() && joined_edges_.IsEmpty()) return false;
    for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next())
      if (seams_.Contains(edge.Current()) || joined_edges_.IsBound(edge.Current())) return true;
    return false;
  }

  // The face that the group of `face` becomes, made the first time it is asked for.
  TopoDS_Shape MergedFace(const TopoDS_Shape& face) {
    const int group = GroupOf(face);
    if (const auto made = merged_.find(group); made != merged_.end()) return made->second;
    std::vector<TopoDS_Shape> members;
    for (int i = 1; i <= faces_.Extent(); ++i)
      if (GroupOf(faces_(i)) == group) members.push_back(faces_(i));
    TopLoc_Location location;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(face), location);
    TopoDS_Face merged;
    double tolerance = 0;
    for (const TopoDS_Shape& member : members)
      tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Face(member)));
    builder_.MakeFace(merged, surface, location, tolerance);
    std::vector<TopoDS_Edge> loose;
    TopTools_MapOfShape added;
    for (const TopoDS_Shape& member : members) {
      TopLoc_Location at;
      if (BRep_Tool::Surface(TopoDS::Face(member), at) != surface || at != location)
        throw NotJoinable{};
      for (TopoDS_Iterator wire(member.Oriented(TopAbs_FORWARD)); wire.More(); wire.Next()) {
        if (!NeedsRebuilding(wire.Value())) {
          builder_.Add(merged, wire.Value());
          continue;
        }
        for (TopExp_Explorer edge(wire.Value(), TopAbs_EDGE); edge.More(); edge.Next()) {
          if (seams_.Contains(edge.Current())) continue;
          const TopoDS_Shape* joined = joined_edges_.Seek(edge.Current());
          const TopoDS_Shape used =
              joined ? joined->Oriented(edge.Current().Orientation()) : edge.Current();
          if (added.Add(used)) loose.push_back(TopoDS::Edge(used));
        }
      }
    }
    for (const TopoDS_Wire& wire : Chained(loose)) builder_.Add(merged, wire);
    for (const TopoDS_Shape& member : members) images_.Bind(member, merged);
    return merged_[group] = merged;
  }

  // Closed wires of the edges, each following on where the last one ends.
  static std::vector<TopoDS_Wire> Chained(const std::vector<TopoDS_Edge>& edges) {
    std::vector<bool> used(edges.size());
    std::vector<TopoDS_Wire> wires;
    for (size_t start = 0; start < edges.size(); ++start) {
      if (used[start]) continue;
      BRep_Builder builder;
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      const TopoDS_Vertex origin = TopExp::FirstVertex(edges[start], /*CumOri=*/true);
      for (size_t at = start;;) {
        used[at] = true;
        builder.Add(wire, edges[at]);
        const TopoDS_Vertex end = TopExp::LastVertex(edges[at], /*CumOri=*/true);
        if (end.IsSame(origin)) break;
        size_t next = 0;
        while (next < edges.size() &&
               (used[next] || !TopExp::FirstVertex(edges[next], /*CumOri=*/true).IsSame(end)))
          ++next;
        if (next == edges.size()) throw NotJoinable{};
        at = next;
      }
      wire.Closed(true);
      wires.push_back(wire);
    }
    return wires;
  }

  TopoDS_Shape Rebuilt(const TopoDS_Shape& solid) {
    TopoDS_Solid rebuilt;
    builder_.MakeSolid(rebuilt);
    for (TopExp_Explorer shell(solid, TopAbs_SHELL); shell.More(); shell.Next()) {
      TopoDS_Shell faces;
      builder_.MakeShell(faces);
      TopTools_MapOfShape added;
      for (TopExp_Explorer face(shell.Current(), TopAbs_FACE); face.More(); face.Next()) {
        const TopoDS_Shape& current = face.Current();
        if (!NeedsRebuilding(current)) {
          builder_.Add(faces, current);
        } else if (const TopoDS_Shape merged = MergedFace(current); added.Add(merged)) {
          builder_.Add(faces, merged.Oriented(current.Orientation()));
        }
      }
      faces.Closed(true);
      builder_.Add(rebuilt, faces);
    }
    return rebuilt;
  }

  // In a closed shell every edge is used once in each direction.
  static void CheckClosed(const TopoDS_Shape& shape) {
    for (TopExp_Explorer shell(shape, TopAbs_SHELL); shell.More(); shell.Next())
      if (!UsesEachEdgeOnceEachWay(shell.Current())) throw NotJoinable{};
  }

  TopoDS_Shape shape_;
  const std::function<bool(const TopoDS_Shape&)>& made_by_cut_;
  BRep_Builder builder_;
  TopTools_IndexedMapOfShape faces_;
  TopTools_IndexedDataMapOfShapeListOfShape faces_on_;
  TopTools_DataMapOfShapeInteger face_ranks_, edge_ranks_;
  std::optional<Groups> face_groups_;
  TopTools_MapOfShape seams_;
  TopTools_DataMapOfShapeShape joined_edges_;  // from each piece to the whole
  std::map<int, TopoDS_Shape> merged_;
  TopTools_DataMapOfShapeShape images_;
};

}  // namespace

std::optional<TopoDS_Shape> RejoinTiles(
    const TopoDS_Shape& solids, Lineage& lineage,
    const std::function<bool(const TopoDS_Shape&)>& made_by_cut) {
  try {
    Rejoining rejoining(solids, lineage, made_by_cut);
    if (!rejoining.Plan()) return solids;
    const TopoDS_Shape rejoined = rejoining.Build();
    lineage.Follow([&](const TopoDS_Shape& shape) { return rejoining.ImagesOf(shape); });
    return rejoined;
  } catch (const NotJoinable&) {
    return std::nullopt;
  }
}

bool UsesEachEdgeOnceEachWay(const TopoDS_Shape& shell) {
  TopTools_DataMapOfShapeInteger balance;
  for (TopExp_Explorer edge(shell, TopAbs_EDGE); edge.More(); edge.Next()) {
    const TopAbs_Orientation orientation = edge.Current().Orientation();
    if (orientation != TopAbs_FORWARD && orientation != TopAbs_REVERSED) continue;
    const int step = orientation == TopAbs_FORWARD ? 1 : -1;
    if (int* sum = balance.ChangeSeek(edge.Current())) {
      *sum += step;
    } else {
      balance.Bind(edge.Current(), step);
    }
  }
  for (TopTools_DataMapOfShapeInteger::Iterator sum(balance); sum.More(); sum.Next())
    if (sum.Value() != 0) return false;
  return true;
}

}  // namespace obx::internal
