#include "platform/kernel/internal/validity.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRepCheck_Solid.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box2d.hxx>
#include <OSD_Parallel.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

#include "platform/kernel/internal/shape_access.h"

namespace obx::internal {
namespace {

// A face of fewer wires is checked as the kernel checks it: its pairs of wires cost little.
constexpr int kManyWires = 16;
// A body of more faces is checked face by face on threads, whatever its holes, with its copies of
// one face or solid checked once.
constexpr int kFacesWorthThreads = 512;
// A piece of a face of many holes holds at least this many of them, beside its outer wire, so that
// the outer wire is not checked again for each hole.
constexpr size_t kFewestHolesInAPiece = 16;
// Faces are checked this many to a task: a check of a few faces on a thread costs little beside
// the handing out of its task, and neighbours in a body share edges, which are then checked once.
constexpr size_t kFacesInATask = 16;

bool NoFault(const BRepCheck_ListOfStatus& statuses) {
  return std::ranges::all_of(statuses,
                             [](BRepCheck_Status status) { return status == BRepCheck_NoError; });
}

// On the shape itself and in each context in which it was checked.
bool NoFault(const Handle(BRepCheck_Result) & result) {
  if (!NoFault(result->Status())) return false;
  for (result->InitContextIterator(); result->MoreShapeInContext(); result->NextShapeInContext())
    if (!NoFault(result->StatusOnShape())) return false;
  return true;
}

int WireCount(const TopoDS_Shape& face) {
  int wires = 0;
  for (TopoDS_Iterator child(face); child.More(); child.Next()) ++wires;
  return wires;
}

// Of a wire on a face, with room for the tolerances of its edges.
struct WireBox {
  double low_u, high_u, low_v, high_v;

  bool Meets(const WireBox& other) const {
    return low_u <= other.high_u && other.low_u <= high_u && low_v <= other.high_v &&
           other.low_v <= high_v;
  }
  bool Holds(const WireBox& other) const {
    return low_u <= other.low_u && other.high_u <= high_u && low_v <= other.low_v &&
           other.high_v <= high_v;
  }
};

struct FaceWires {
  std::vector<TopoDS_Shape> wires;  // as the face holds them
  std::vector<WireBox> boxes;
};

// Null where the face holds something other than distinct wires, or a wire has no place on it;
// the kernel's check then says what is wrong.
std::optional<FaceWires> WiresOf(const TopoDS_Face& face) {
  FaceWires found;
  TopTools_MapOfShape distinct;
  double tolerance = BRep_Tool::Tolerance(face);
  for (TopoDS_Iterator child(face); child.More(); child.Next()) {
    if (child.Value().ShapeType() != TopAbs_WIRE || !distinct.Add(child.Value()))
      return std::nullopt;
    found.wires.push_back(child.Value());
    for (TopExp_Explorer edge(child.Value(), TopAbs_EDGE); edge.More(); edge.Next())
      tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(edge.Current())));
  }
  const BRepAdaptor_Surface surface(face, /*R=*/false);
  // Twice the tolerance, and more than the kernel's own boxes, which it takes without any.
  const double room_u = 2 * surface.UResolution(tolerance) + Precision::PConfusion();
  const double room_v = 2 * surface.VResolution(tolerance) + Precision::PConfusion();
  for (const TopoDS_Shape& wire : found.wires) {
    Bnd_Box2d box;
    BRepTools::AddUVBounds(face, TopoDS::Wire(wire), box);
    if (box.IsVoid()) return std::nullopt;
    double low_u, low_v, high_u, high_v;
    box.Get(low_u, low_v, high_u, high_v);
    if (!std::isfinite(low_u) || !std::isfinite(high_u) || !std::isfinite(low_v) ||
        !std::isfinite(high_v))
      return std::nullopt;
    found.boxes.push_back({low_u - room_u, high_u + room_u, low_v - room_v, high_v + room_v});
  }
  return found;
}

// The one wire whose box holds all the others'; none where there is no such wire.
std::optional<size_t> OuterOf(const FaceWires& face) {
  const auto holds_all = [&](size_t outer) {
    for (size_t i = 0; i < face.boxes.size(); ++i)
      if (i != outer && !face.boxes[outer].Holds(face.boxes[i])) return false;
    return true;
  };
  size_t widest = 0;
  for (size_t i = 1; i < face.boxes.size(); ++i) {
    const WireBox& box = face.boxes[i];
    const WireBox& best = face.boxes[widest];
    if (box.high_u - box.low_u + box.high_v - box.low_v >
        best.high_u - best.low_u + best.high_v - best.low_v)
      widest = i;
  }
  return holds_all(widest) ? std::optional(widest) : std::nullopt;
}

// The holes in groups, such that no two holes of different groups have boxes that meet: a sweep
// along u that joins each hole to those whose u-ranges it overlaps and whose boxes it meets.
std::vector<std::vector<size_t>> GroupsOfHoles(const FaceWires& face, size_t outer) {
  std::vector<size_t> holes;
  for (size_t i = 0; i < face.boxes.size(); ++i)
    if (i != outer) holes.push_back(i);
  std::ranges::sort(holes, {}, [&](size_t i) { return face.boxes[i].low_u; });

  std::vector<size_t> root(face.boxes.size());
  std::iota(root.begin(), root.end(), 0);
  const auto find = [&](size_t i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  std::vector<size_t> open;  // holes whose u-ranges reach the current one
  for (const size_t hole : holes) {
    const WireBox& box = face.boxes[hole];
    std::erase_if(open, [&](size_t other) { return face.boxes[other].high_u < box.low_u; });
    for (const size_t other : open)
      if (box.Meets(face.boxes[other])) root[find(hole)] = find(other);
    open.push_back(hole);
  }

  // In the order of the sweep, so that neighbours share a group.
  std::vector<std::vector<size_t>> groups;
  std::vector<size_t> group_of(face.boxes.size(), SIZE_MAX);
  for (const size_t hole : holes) {
    size_t& group = group_of[find(hole)];
    if (group == SIZE_MAX) {
      group = groups.size();
      groups.emplace_back();
    }
    groups[group].push_back(hole);
  }
  return groups;
}

// The outer wire and `holes` on a face of their own, on the same surface and placed alike, so that
// the curves of the edges on it are those on the face.
TopoDS_Face PieceOf(const TopoDS_Face& face, const FaceWires& wires, size_t outer,
                    const std::vector<size_t>& holes) {
  TopoDS_Face piece = TopoDS::Face(face.EmptyCopied());
  BRep_Builder builder;
  builder.Add(piece, wires.wires[outer]);
  for (const size_t hole : holes) builder.Add(piece, wires.wires[hole]);
  return piece;
}

// The faces that stand in for those of a shape in its check.
struct Checks {
  std::vector<TopoDS_Face> faces;
  std::vector<TopoDS_Face> pieces;  // of faces of many holes
};

// The faces to check in the place of `face`: itself, or where it has many holes, its pieces, each a
// face with the outer wire and some holes.
void AddChecksOf(const TopoDS_Face& face, Checks& checks) {
  const std::optional<FaceWires> wires =
      WireCount(face) > kManyWires ? WiresOf(face) : std::nullopt;
  const std::optional<size_t> outer = wires ? OuterOf(*wires) : std::nullopt;
  if (!outer) return checks.faces.push_back(face);
  // The outer wire is checked once for each piece, so the larger it is, the more holes a piece
  // takes.
  size_t outer_edges = 0;
  for (TopExp_Explorer edge(wires->wires[*outer], TopAbs_EDGE); edge.More(); edge.Next())
    ++outer_edges;
  const size_t holes_in_a_piece =
      std::max(kFewestHolesInAPiece, static_cast<size_t>(std::sqrt(outer_edges)));
  std::vector<size_t> piece;
  for (const std::vector<size_t>& group : GroupsOfHoles(*wires, *outer)) {
    piece.insert(piece.end(), group.begin(), group.end());
    if (piece.size() < holes_in_a_piece) continue;
    checks.pieces.push_back(PieceOf(face, *wires, *outer, piece));
    piece.clear();
  }
  if (!piece.empty()) checks.pieces.push_back(PieceOf(face, *wires, *outer, piece));
}

bool HasManyHoles(const TopoDS_Shape& shape) {
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next())
    if (WireCount(face.Current()) > kManyWires) return true;
  return false;
}

// Whether neighbouring faces of the shell agree in orientation: each edge between two faces runs
// one way in one and the other way in the other. The kernel's own test walks, for each edge of a
// face, all the edges of the face beyond it, and so grows as the square of the edges of a face of
// many holes. Null where the shell is not so simple: a face in it twice, or an edge of three faces.
std::optional<bool> FacesAgree(const TopoDS_Shape& shell) {
  struct Use {
    int face;
    TopAbs_Orientation orientation;
  };
  TopTools_IndexedMapOfShape faces, edges;
  std::vector<std::vector<Use>> uses;
  for (TopoDS_Iterator face(shell); face.More(); face.Next()) {
    const TopAbs_Orientation facing = face.Value().Orientation();
    if (facing != TopAbs_FORWARD && facing != TopAbs_REVERSED) return std::nullopt;
    const int known = faces.Extent();
    if (faces.Add(face.Value()) == known) return std::nullopt;
    for (TopExp_Explorer edge(face.Value(), TopAbs_EDGE); edge.More(); edge.Next()) {
      const size_t position = edges.Add(edge.Current()) - 1;
      if (position == uses.size()) uses.emplace_back();
      uses[position].push_back({known, edge.Current().Orientation()});
    }
  }
  for (int i = 1; i <= edges.Extent(); ++i) {
    if (BRep_Tool::Degenerated(TopoDS::Edge(edges(i)))) continue;
    std::vector<Use>& along = uses[i - 1];
    // A seam bounds one face twice, once each way, and meets no other.
    if (along.size() == 2 && along[0].face == along[1].face) continue;
    if (along.size() > 2) return std::nullopt;
    if (along.size() == 2 && along[0].orientation == along[1].orientation) return false;
  }
  return true;
}

bool IsRigid(const TopLoc_Location& location) {
  const gp_Trsf& move = location.Transformation();
  return std::abs(move.ScaleFactor() - 1) < Precision::Confusion() && !move.IsNegative();
}

// One of each shape that differs from the others by more than a rigid move: the copies of a pin
// that a boolean left as they were share their faces and solid, placed apart, and pass or fail the
// check alike.
template <typename Shape>
std::vector<Shape> Distinct(const TopTools_IndexedMapOfShape& shapes) {
  std::set<std::pair<const TopoDS_TShape*, TopAbs_Orientation>> met;
  std::vector<Shape> distinct;
  for (int i = 1; i <= shapes.Extent(); ++i) {
    const TopoDS_Shape& shape = shapes(i);
    if (!IsRigid(shape.Location()) || met.emplace(shape.TShape().get(), shape.Orientation()).second)
      distinct.push_back(static_cast<const Shape&>(shape));
  }
  return distinct;
}

// What the kernel's check holds of shells and solids beyond their faces: that each shell is one
// connected piece, that a solid's shells close and agree in orientation, and that they do not
// cross or enclose each other wrongly. Each is a task of its own, as those of a shell of thousands
// of faces take as long as a good share of its faces.
std::vector<std::function<bool()>> ChecksOfShellsAndSolids(const TopoDS_Shape& shape) {
  std::vector<std::function<bool()>> checks;
  TopTools_IndexedMapOfShape solids;
  TopExp::MapShapes(shape, TopAbs_SOLID, solids);
  for (const TopoDS_Solid& solid : Distinct<TopoDS_Solid>(solids)) {
    checks.emplace_back([solid] { return NoFault(new BRepCheck_Solid(solid)); });
    for (TopoDS_Iterator child(solid); child.More(); child.Next()) {
      const TopoDS_Shell shell = TopoDS::Shell(child.Value());
      const bool own_orientation_test = HasManyHoles(shell);
      checks.emplace_back([shell, own_orientation_test] {
        const Handle(BRepCheck_Shell) check = new BRepCheck_Shell(shell);
        if (!NoFault(check) || check->Closed() != BRepCheck_NoError) return false;
        // As the kernel has it in a solid: a shell that closes is then tested for its orientation.
        return own_orientation_test || check->Orientation() == BRepCheck_NoError;
      });
      // Where the shell does not close, the task above finds it so, whatever this one says.
      if (own_orientation_test)
        checks.emplace_back([shell] {
          if (const std::optional<bool> agree = FacesAgree(shell)) return *agree;
          const Handle(BRepCheck_Shell) check = new BRepCheck_Shell(shell);
          return check->Closed() != BRepCheck_NoError || check->Orientation() == BRepCheck_NoError;
        });
    }
  }
  for (TopExp_Explorer shell(shape, TopAbs_SHELL, TopAbs_SOLID); shell.More(); shell.Next())
    checks.emplace_back(
        [shell = TopoDS::Shell(shell.Current())] { return NoFault(new BRepCheck_Shell(shell)); });
  return checks;
}

// The kernel's check of `faces` at once, so that an edge or vertex that they share is checked once,
// in the context of each face that it bounds, as a check of each face alone would.
bool FacesAreValid(const std::vector<TopoDS_Face>& faces, size_t first, size_t count) {
  TopoDS_Compound together;
  BRep_Builder builder;
  builder.MakeCompound(together);
  for (size_t i = first; i < std::min(first + count, faces.size()); ++i)
    builder.Add(together, faces[i]);
  return BRepCheck_Analyzer(together).IsValid();
}

size_t TasksFor(size_t faces) { return (faces + kFacesInATask - 1) / kFacesInATask; }

// Each on a thread of the kernel's pool, the shells and solids first, then the pieces, as they take
// longest: the faces share only what the checks read.
bool AllAreValid(const Checks& checks, const TopoDS_Shape& shape) {
  std::atomic<bool> valid = true;
  const std::vector<std::function<bool()>> structure = ChecksOfShellsAndSolids(shape);
  const int shells = static_cast<int>(structure.size());
  const int pieces = static_cast<int>(checks.pieces.size());
  const int tasks = shells + pieces + static_cast<int>(TasksFor(checks.faces.size()));
  OSD_Parallel::For(0, tasks, [&](int task) {
    if (!valid.load(std::memory_order_relaxed)) return;
    bool task_is_valid = false;
    const bool survived = SurvivesOffThread([&] {
      if (task < shells)
        task_is_valid = structure[task]();
      else if (task < shells + pieces)
        task_is_valid = BRepCheck_Analyzer(checks.pieces[task - shells]).IsValid();
      else
        task_is_valid =
            FacesAreValid(checks.faces, (task - shells - pieces) * kFacesInATask, kFacesInATask);
    });
    if (!survived || !task_is_valid) valid = false;
  });
  return valid;
}

// Whether the shape is made only of solids of shells, shells of faces, and loose wires, edges and
// vertices beside them, as the pieces above take it.
bool IsCheckableInPieces(const TopoDS_Shape& shape, std::vector<TopoDS_Shape>& loose) {
  switch (shape.ShapeType()) {
    case TopAbs_COMPOUND:
    case TopAbs_COMPSOLID:
      for (TopoDS_Iterator child(shape); child.More(); child.Next())
        if (!IsCheckableInPieces(child.Value(), loose)) return false;
      return true;
    case TopAbs_SOLID:
      for (TopoDS_Iterator child(shape); child.More(); child.Next())
        if (child.Value().ShapeType() != TopAbs_SHELL) return false;
      return true;
    case TopAbs_SHELL:
      for (TopoDS_Iterator child(shape); child.More(); child.Next())
        if (child.Value().ShapeType() != TopAbs_FACE) return false;
      return true;
    case TopAbs_FACE:
      return true;
    default:
      loose.push_back(shape);
      return true;
  }
}

}  // namespace

bool IsValidShape(const TopoDS_Shape& shape) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  const bool has_many_holes = std::any_of(faces.cbegin(), faces.cend(), [](const TopoDS_Shape& f) {
    return WireCount(f) > kManyWires;
  });
  std::vector<TopoDS_Shape> loose;
  if ((!has_many_holes && faces.Extent() < kFacesWorthThreads) ||
      !IsCheckableInPieces(shape, loose))
    return PassesWholeKernelCheck(shape);
  Checks checks;
  for (const TopoDS_Face& face : Distinct<TopoDS_Face>(faces)) AddChecksOf(face, checks);
  return AllAreValid(checks, shape) && std::ranges::all_of(loose, [](const TopoDS_Shape& piece) {
           return BRepCheck_Analyzer(piece).IsValid();
         });
}

bool PassesWholeKernelCheck(const TopoDS_Shape& shape) {
  return BRepCheck_Analyzer(shape).IsValid();
}

}  // namespace obx::internal
