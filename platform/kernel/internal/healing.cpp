#include "platform/kernel/internal/healing.h"

#include <BOPAlgo_Alerts.hxx>
#include <BOPAlgo_RemoveFeatures.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Message_ProgressIndicator.hxx>
#include <Standard_ErrorHandler.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <atomic>
#include <gp_Pln.hxx>
#include <numeric>
#include <optional>
#include <thread>

#include "platform/kernel/delete_faces.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/progress.h"

namespace obx::internal {
namespace {

using Shapes = std::vector<TopoDS_Shape>;

// Below these a whole healing is quick, and tiles would only add their own cost.
constexpr int kFewestFacesForTiles = 60;
constexpr size_t kFewestGroupsForTiles = 4;
// A group that reaches further than this share of the solid along an axis is healed whole.
constexpr double kMostReachOfALocalGroup = 0.25;
// How far a cut keeps from a group, as a share of the group's own size, and from any vertex, as a
// share of the solid's size.
constexpr double kClearanceOfGroups = 0.1;
constexpr double kClearanceOfVertices = 1e-3;
constexpr int kMostCutsPerAxis = 3;

[[noreturn]] void Refuse() { throw Refusal{WyxResult(kCannotHeal, kKernelSource)}; }

// Lets a request to interrupt stop the kernel's algorithm where it next looks.
class Breaker : public Message_ProgressIndicator {
 public:
  Standard_Boolean UserBreak() override {
    return ObxKernelProgress::Current().IsInterruptRequested();
  }
  void Show(const Message_ProgressScope&, const Standard_Boolean) override {}
};

// The kernel's removal without its own merge of faces afterwards, which goes over every face of the
// solid: the caller merges only those that the removal changed.
class RemovalOnly : public BOPAlgo_RemoveFeatures {
 public:
  void Perform(const Message_ProgressRange& range) override {
    OCC_CATCH_SIGNALS
    try {
      Message_ProgressScope scope(range, "Removing features", 3);
      if (HasHistory()) myHistory = new BRepTools_History();
      CheckData();
      if (HasErrors()) return;
      PrepareFeatures(scope.Next());
      if (HasErrors()) return;
      RemoveFeatures(scope.Next());
      if (HasErrors()) return;
      UpdateHistory(scope.Next());
      if (HasErrors()) return;
      PostTreat();
    } catch (const Standard_Failure&) {
      AddError(new BOPAlgo_AlertRemoveFeaturesFailed());
    }
  }
};

// The removal as an algorithm whose history a change follows.
class Unmerged : public BRepBuilderAPI_MakeShape {
 public:
  void SetShape(const TopoDS_Shape& shape) { tool_.SetShape(shape); }
  void AddFaceToRemove(const TopoDS_Shape& face) { tool_.AddFaceToRemove(face); }

  void Build(const Message_ProgressRange& range) override {
    tool_.Perform(range);
    if (tool_.HasErrors()) return;
    myShape = tool_.Shape();
    Done();
  }
  const TopTools_ListOfShape& Modified(const TopoDS_Shape& shape) override {
    return tool_.Modified(shape);
  }
  const TopTools_ListOfShape& Generated(const TopoDS_Shape& shape) override {
    return tool_.Generated(shape);
  }
  Standard_Boolean IsDeleted(const TopoDS_Shape& shape) override { return tool_.IsDeleted(shape); }

 private:
  RemovalOnly tool_;
};

TopoDS_Shape ImageOf(const TopoDS_Shape& shape, BRepBuilderAPI_MakeShape& algorithm) {
  const TopTools_ListOfShape& images = algorithm.Modified(shape);
  return images.IsEmpty() ? shape : images.First();
}

// The faces go, whoever grows into their place; it reports done even where it kept some of them.
template <class Removal>
bool Removes(Removal& removal, const Shapes& faces, Gaps gaps) {
  return removal.IsDone() &&
         (gaps == Gaps::kWhereTheyCan ||
          std::ranges::all_of(faces,
                              [&](const TopoDS_Shape& face) { return removal.IsDeleted(face); })) &&
         TopExp_Explorer(removal.Shape(), TopAbs_SOLID).More();
}

template <class Removal>
void Remove(Removal& removal, const TopoDS_Shape& shape, const Shapes& faces) {
  removal.SetShape(shape);
  for (const TopoDS_Shape& face : faces) removal.AddFaceToRemove(face);
  const Handle(Breaker) breaker = new Breaker();
  removal.Build(breaker->Start());
}

Bnd_Box BoxOf(const Shapes& shapes) {
  Bnd_Box box;
  for (const TopoDS_Shape& shape : shapes) BRepBndLib::Add(shape, box, /*useTriangulation=*/false);
  return box;
}

struct Extent {
  double low, high;
};

Extent AlongOf(const Bnd_Box& box, int axis) {
  double low[3], high[3];
  box.Get(low[0], low[1], low[2], high[0], high[1], high[2]);
  return {low[axis], high[axis]};
}

// The groups of faces that touch along edges.
std::vector<Shapes> GroupsOf(const TopoDS_Shape& solid, const Shapes& faces) {
  TopTools_IndexedMapOfShape doomed;
  for (const TopoDS_Shape& face : faces) doomed.Add(face);
  std::vector<int> leaders(doomed.Extent() + 1);
  std::iota(leaders.begin(), leaders.end(), 0);
  const auto leader = [&](int member) {
    while (leaders[member] != member) member = leaders[member] = leaders[leaders[member]];
    return member;
  };
  TopTools_IndexedDataMapOfShapeListOfShape faces_on;
  TopExp::MapShapesAndUniqueAncestors(solid, TopAbs_EDGE, TopAbs_FACE, faces_on);
  for (int edge = 1; edge <= faces_on.Extent(); ++edge) {
    int first = 0;
    for (const TopoDS_Shape& face : faces_on(edge)) {
      const int member = doomed.FindIndex(face);
      if (member == 0) continue;
      if (first == 0) first = member;
      leaders[leader(member)] = leader(first);
    }
  }
  std::vector<Shapes> groups(doomed.Extent() + 1);
  for (int member = 1; member <= doomed.Extent(); ++member)
    groups[leader(member)].push_back(doomed(member));
  std::erase_if(groups, [](const Shapes& group) { return group.empty(); });
  return groups;
}

// Merges the faces that lie on one surface where a face that the removals made or changed meets
// another; the faces that they left alone stay as they were, and so do those `kept`, which become
// their images.
TopoDS_Shape MergeChanged(Change& change, const TopoDS_Shape& shape,
                          const TopTools_MapOfShape& untouched, Shapes& kept) {
  TopTools_MapOfShape fixed;
  for (const TopoDS_Shape& face : kept) fixed.Add(face);
  return change.MergeFaces(
      shape,
      [&](const TopoDS_Shape& a, const TopoDS_Shape& b) {
        return (!untouched.Contains(a) || !untouched.Contains(b)) && !fixed.Contains(a) &&
               !fixed.Contains(b);
      },
      kept);
}

// From the whole of the shape, which the caller has copied, and `carried` along. Where every gap
// must close, all at once; else each group by itself, so that a group that the algorithm gives up
// on keeps its faces and stops no other.
TopoDS_Shape RemoveFromWhole(Change& change, TopoDS_Shape shape, const Shapes& faces, Gaps gaps,
                             Shapes& carried) {
  const std::vector<Shapes> groups =
      gaps == Gaps::kAll ? std::vector<Shapes>{faces} : GroupsOf(shape, faces);
  std::vector<Shapes> images = groups;
  TopTools_MapOfShape untouched;
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next())
    untouched.Add(face.Current());
  ObxStepCounter counter(ObxLongStep::kRemovingFeatures, groups.size());
  for (size_t i = 0; i < images.size(); ++i) {
    Unmerged removal;
    Remove(removal, shape, images[i]);
    counter.StepDone();
    counter.CheckInterrupt();
    if (!Removes(removal, images[i], Gaps::kAll)) {
      if (gaps == Gaps::kAll) Refuse();
      continue;
    }
    change.Follow(removal);
    shape = removal.Shape();
    const auto follow = [&](Shapes& shapes) {
      std::erase_if(shapes, [&](const TopoDS_Shape& face) { return removal.IsDeleted(face); });
      for (TopoDS_Shape& face : shapes) face = ImageOf(face, removal);
    };
    for (size_t later = i + 1; later < images.size(); ++later) follow(images[later]);
    follow(carried);
  }
  // The faces carried along go later, and must stay as they are until then.
  return MergeChanged(change, shape, untouched, carried);
}

TopoDS_Shape HealWhole(Change& change, const TopoDS_Shape& shape, const Shapes& faces, Gaps gaps) {
  Shapes none;
  const TopoDS_Shape healed = RemoveFromWhole(change, shape, faces, gaps, none);
  if (!BRepCheck_Analyzer(healed).IsValid()) Refuse();
  return healed;
}

// Where the solid is cut into tiles, and which faces go in tiles and which from the whole.
struct Tiling {
  Shapes local, whole;
  std::vector<double> cuts[2];  // across x, and across y

  bool HasCuts() const { return !cuts[0].empty() || !cuts[1].empty(); }
};

// What a cut across one axis must keep clear of.
struct Obstacles {
  std::vector<Extent> groups;    // with their clearance
  std::vector<Extent> closed;    // faces that close on themselves: their pieces may not merge again
  std::vector<double> vertices;  // sorted
  std::vector<double> middles;   // of the groups, sorted
  double near_vertex = 0;
};

size_t CountCrossed(const std::vector<Extent>& extents, double cut) {
  return std::ranges::count_if(
      extents, [&](const Extent& extent) { return extent.low < cut && cut < extent.high; });
}

bool IsNearAVertex(const Obstacles& obstacles, double cut) {
  const auto next = std::ranges::lower_bound(obstacles.vertices, cut);
  return (next != obstacles.vertices.end() && *next - cut <= obstacles.near_vertex) ||
         (next != obstacles.vertices.begin() && cut - *std::prev(next) <= obstacles.near_vertex);
}

// The cuts of one axis: through no face that closes on itself, well clear of vertices, as near as
// may be to even shares of the groups, and through as few groups as that allows. A cut that leaves
// a share of the groups far from its even one saves the healings of about half of them, which is
// what a group that it goes through costs.
std::vector<double> CutsAlong(const Obstacles& obstacles, const Extent& solid) {
  // In each stretch free of groups and closed faces, the middle of its widest part between
  // vertices; then, for a cut that had better go through groups, halfway between any two vertices.
  std::vector<Extent> taken = obstacles.groups;
  taken.insert(taken.end(), obstacles.closed.begin(), obstacles.closed.end());
  std::ranges::sort(taken, {}, &Extent::low);
  std::vector<double> candidates;
  const auto add_widest = [&](double from, double to) {
    double widest = 0, best = 0;
    auto vertex = std::ranges::upper_bound(obstacles.vertices, from);
    for (double low = from;; ++vertex) {
      const bool is_last = vertex == obstacles.vertices.end() || *vertex >= to;
      const double high = is_last ? to : *vertex;
      if (high - low > widest) widest = high - low, best = (low + high) / 2;
      if (is_last) break;
      low = high;
    }
    if (widest > 2 * obstacles.near_vertex) candidates.push_back(best);
  };
  double free_from = solid.low;
  for (const Extent& extent : taken) {
    if (extent.low > free_from) add_widest(free_from, extent.low);
    free_from = std::max(free_from, extent.high);
  }
  if (free_from < solid.high) add_widest(free_from, solid.high);
  for (size_t i = 1; i < obstacles.vertices.size(); ++i) {
    const double cut = (obstacles.vertices[i - 1] + obstacles.vertices[i]) / 2;
    if (!IsNearAVertex(obstacles, cut) && CountCrossed(obstacles.closed, cut) == 0)
      candidates.push_back(cut);
  }
  std::erase_if(candidates, [&](double cut) {
    return cut <= solid.low + obstacles.near_vertex || cut >= solid.high - obstacles.near_vertex;
  });
  if (candidates.empty()) return {};

  const int wanted = std::min<int>(kMostCutsPerAxis, candidates.size());
  const std::vector<double>& middles = obstacles.middles;
  const double groups = middles.size();
  std::vector<double> cuts;
  for (int share = 1; share <= wanted; ++share) {
    const double even = static_cast<double>(share) / (wanted + 1);
    const auto best = std::ranges::min_element(candidates, {}, [&](double candidate) {
      const double before = std::ranges::lower_bound(middles, candidate) - middles.begin();
      return CountCrossed(obstacles.groups, candidate) +
             groups / 2 * std::abs(before / groups - even);
    });
    if (std::ranges::count(cuts, *best) == 0) cuts.push_back(*best);
  }
  std::ranges::sort(cuts);
  return cuts;
}

bool ClosesOnItself(const TopoDS_Shape& face) {
  for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next())
    if (BRep_Tool::IsClosed(TopoDS::Edge(edge.Current()), TopoDS::Face(face))) return true;
  return false;
}

// The groups of the solid, and what stands in the way of cuts between them.
struct Survey {
  std::vector<Shapes> local;  // each small beside the solid
  Shapes whole;
  Obstacles along[2];
  Extent extent[2];  // of the solid
  bool is_worth_tiles = false;
};

Survey SurveyOf(const TopoDS_Shape& solid, const Shapes& faces) {
  Survey survey;
  const Bnd_Box whole = BoxOf({solid});
  std::vector<Bnd_Box> boxes;
  for (Shapes& group : GroupsOf(solid, faces)) {
    const Bnd_Box box = BoxOf(group);
    bool is_local = true;
    for (const int axis : {0, 1}) {
      const Extent of_group = AlongOf(box, axis), of_solid = AlongOf(whole, axis);
      is_local &=
          of_group.high - of_group.low <= kMostReachOfALocalGroup * (of_solid.high - of_solid.low);
    }
    if (is_local) {
      survey.local.push_back(std::move(group));
      boxes.push_back(box);
    } else {
      survey.whole.insert(survey.whole.end(), group.begin(), group.end());
    }
  }
  TopTools_IndexedMapOfShape all_faces, vertices;
  TopExp::MapShapes(solid, TopAbs_FACE, all_faces);
  survey.is_worth_tiles =
      all_faces.Extent() >= kFewestFacesForTiles && boxes.size() >= kFewestGroupsForTiles;
  if (!survey.is_worth_tiles) return survey;

  TopExp::MapShapes(solid, TopAbs_VERTEX, vertices);
  TopTools_MapOfShape doomed;
  for (const TopoDS_Shape& face : faces) doomed.Add(face);
  std::vector<Bnd_Box> closed;
  for (int i = 1; i <= all_faces.Extent(); ++i)
    if (!doomed.Contains(all_faces(i)) && ClosesOnItself(all_faces(i)))
      closed.push_back(BoxOf({all_faces(i)}));
  for (const int axis : {0, 1}) {
    Obstacles& obstacles = survey.along[axis];
    for (const Bnd_Box& box : boxes) {
      const Extent extent = AlongOf(box, axis);
      const double clearance = kClearanceOfGroups * std::sqrt(box.SquareExtent());
      obstacles.groups.push_back({extent.low - clearance, extent.high + clearance});
      obstacles.middles.push_back((extent.low + extent.high) / 2);
    }
    for (const Bnd_Box& face : closed) obstacles.closed.push_back(AlongOf(face, axis));
    for (int i = 1; i <= vertices.Extent(); ++i)
      obstacles.vertices.push_back(BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).Coord(axis + 1));
    std::ranges::sort(obstacles.vertices);
    std::ranges::sort(obstacles.middles);
    survey.extent[axis] = AlongOf(whole, axis);
    obstacles.near_vertex =
        kClearanceOfVertices * (survey.extent[axis].high - survey.extent[axis].low);
  }
  return survey;
}

// The groups that the cuts go through are healed from the whole.
Tiling PlanTiles(const TopoDS_Shape& solid, const Shapes& faces) {
  const Survey survey = SurveyOf(solid, faces);
  Tiling tiling{.whole = survey.whole};
  if (survey.is_worth_tiles)
    for (const int axis : {0, 1})
      tiling.cuts[axis] = CutsAlong(survey.along[axis], survey.extent[axis]);
  for (size_t i = 0; i < survey.local.size(); ++i) {
    bool is_crossed = false;
    for (const int axis : {0, 1})
      for (const double cut : tiling.cuts[axis])
        is_crossed |= CountCrossed({survey.along[axis].groups[i]}, cut) > 0;
    Shapes& into = is_crossed ? tiling.whole : tiling.local;
    into.insert(into.end(), survey.local[i].begin(), survey.local[i].end());
  }
  return tiling;
}

// After the healing from the whole: keeps the cuts that still go through no group, no face that
// closes on itself and no vertex.
Tiling KeepClearCuts(const TopoDS_Shape& solid, const Shapes& faces, const Tiling& planned) {
  const Survey survey = SurveyOf(solid, faces);
  Tiling tiling{.local = faces};
  if (!survey.is_worth_tiles || !survey.whole.empty()) return tiling;
  for (const int axis : {0, 1}) {
    const Obstacles& obstacles = survey.along[axis];
    for (const double cut : planned.cuts[axis])
      if (!IsNearAVertex(obstacles, cut) && CountCrossed(obstacles.closed, cut) == 0 &&
          CountCrossed(obstacles.groups, cut) == 0)
        tiling.cuts[axis].push_back(cut);
  }
  return tiling;
}

TopTools_ListOfShape CuttingPlanes(const Tiling& tiling, const Bnd_Box& box) {
  double low[3], high[3];
  box.Get(low[0], low[1], low[2], high[0], high[1], high[2]);
  const double reach = std::sqrt(box.SquareExtent());
  const gp_Pnt middle((low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2);
  TopTools_ListOfShape planes;
  for (const int axis : {0, 1}) {
    for (const double cut : tiling.cuts[axis]) {
      gp_Pnt at = middle;
      at.SetCoord(axis + 1, cut);
      const gp_Pln plane(at, axis == 0 ? gp::DX() : gp::DY());
      planes.Append(BRepBuilderAPI_MakeFace(plane, -reach, reach, -reach, reach).Face());
    }
  }
  return planes;
}

// One tile, healed on a copy of its own, so that no two threads touch one shape.
struct Tile {
  TopoDS_Shape shape;
  Shapes faces;  // of `shape`
  std::optional<BRepBuilderAPI_Copy> copy;
  BRepAlgoAPI_Defeaturing removal;
  TopTools_IndexedMapOfShape parts;
  bool is_healed = false;

  const TopoDS_Shape& Result() { return faces.empty() ? shape : removal.Shape(); }

  TopTools_ListOfShape ImagesOf(const TopoDS_Shape& original) {
    if (faces.empty() || !parts.Contains(original)) return {};
    const TopoDS_Shape copied = copy->ModifiedShape(original);
    if (removal.IsDeleted(copied)) return {};
    TopTools_ListOfShape images = removal.Modified(copied);
    if (images.IsEmpty()) images.Append(copied);
    return images;
  }
};

void HealTiles(std::vector<Tile>& tiles, Gaps gaps, ObxStepCounter& counter) {
  std::atomic<size_t> next = 0;
  const auto work = [&] {
    for (size_t i = next++; i < tiles.size(); i = next++) {
      Tile& tile = tiles[i];
      if (tile.faces.empty()) continue;
      if (ObxKernelProgress::Current().IsInterruptRequested()) return;
      tile.is_healed = SurvivesOffThread([&] {
                         TopExp::MapShapes(tile.shape, tile.parts);
                         tile.copy.emplace(tile.shape);
                         Shapes copied;
                         for (const TopoDS_Shape& face : tile.faces)
                           copied.push_back(tile.copy->ModifiedShape(face));
                         Remove(tile.removal, tile.copy->Shape(), copied);
                         tile.is_healed = Removes(tile.removal, copied, gaps);
                       }) &&
                       tile.is_healed;
      counter.StepDone();
    }
  };
  const size_t threads =
      std::min<size_t>(tiles.size(), std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::jthread> workers;
  for (size_t i = 1; i < threads; ++i) workers.emplace_back(work);
  work();
  workers.clear();
}

// Null when the tiles cannot be made or put together again; the caller then heals the whole.
std::optional<TopoDS_Shape> HealInTiles(Change& change, const TopoDS_Shape& solid,
                                        const Tiling& tiling, Gaps gaps) {
  BRepAlgoAPI_Splitter splitter;
  TopTools_ListOfShape arguments;
  arguments.Append(solid);
  splitter.SetArguments(arguments);
  splitter.SetTools(CuttingPlanes(tiling, BoxOf({solid})));
  splitter.SetNonDestructive(true);
  splitter.Build();
  if (!splitter.IsDone()) return std::nullopt;

  std::vector<Tile> tiles;
  for (TopExp_Explorer tile(splitter.Shape(), TopAbs_SOLID); tile.More(); tile.Next())
    tiles.push_back({.shape = tile.Current()});
  if (tiles.size() < 2) return std::nullopt;
  std::vector<TopTools_IndexedMapOfShape> faces_of(tiles.size());
  for (size_t i = 0; i < tiles.size(); ++i)
    TopExp::MapShapes(tiles[i].shape, TopAbs_FACE, faces_of[i]);
  for (const TopoDS_Shape& face : tiling.local) {
    const TopTools_ListOfShape& images = splitter.Modified(face);
    if (images.Extent() > 1) return std::nullopt;  // a cut went through it after all
    const TopoDS_Shape image = images.IsEmpty() ? face : images.First();
    const auto holder =
        std::ranges::find_if(faces_of, [&](const auto& faces) { return faces.Contains(image); });
    if (holder == faces_of.end()) return std::nullopt;
    tiles[holder - faces_of.begin()].faces.push_back(image);
  }

  ObxStepCounter counter(
      ObxLongStep::kRemovingFeatures,
      std::ranges::count_if(tiles, [](const Tile& tile) { return !tile.faces.empty(); }));
  HealTiles(tiles, gaps, counter);
  counter.CheckInterrupt();
  if (!std::ranges::all_of(tiles,
                           [](const Tile& tile) { return tile.faces.empty() || tile.is_healed; }))
    return std::nullopt;

  BRepAlgoAPI_Fuse glue;
  TopTools_ListOfShape first, others;
  first.Append(tiles.front().Result());
  for (size_t i = 1; i < tiles.size(); ++i) others.Append(tiles[i].Result());
  glue.SetArguments(first);
  glue.SetTools(others);
  glue.SetGlue(BOPAlgo_GlueShift);
  glue.SetNonDestructive(true);
  glue.Build();
  if (!glue.IsDone()) return std::nullopt;
  TopExp_Explorer solids(glue.Shape(), TopAbs_SOLID);
  if (!solids.More()) return std::nullopt;
  const TopoDS_Shape joined = solids.Current();
  solids.Next();
  if (solids.More() || !BRepCheck_Analyzer(joined).IsValid()) return std::nullopt;

  change.Follow(splitter);
  change.Follow([&](const TopoDS_Shape& original) {
    TopTools_ListOfShape images;
    for (Tile& tile : tiles) {
      TopTools_ListOfShape of_tile = tile.ImagesOf(original);
      images.Append(of_tile);
    }
    return images;
  });
  change.Follow(glue);

  // The seams that the cuts left, and nothing else.
  const auto on_a_cut = [&](const TopoDS_Shape& face) {
    const Bnd_Box box = BoxOf({face});
    for (const int axis : {0, 1}) {
      const Extent extent = AlongOf(box, axis);
      for (const double cut : tiling.cuts[axis])
        if (extent.low <= cut && cut <= extent.high) return true;
    }
    return false;
  };
  return change.MergeFaces(joined, [&](const TopoDS_Shape& a, const TopoDS_Shape& b) {
    return on_a_cut(a) && on_a_cut(b);
  });
}

}  // namespace

TopoDS_Shape HealFaces(Change& change, const TopoDS_Shape& solid, const Shapes& faces, Gaps gaps) {
  BRepBuilderAPI_Copy copy(solid);  // the algorithm may widen the tolerances of what it is given
  change.Follow(copy);
  Shapes copied;
  for (const TopoDS_Shape& face : faces) copied.push_back(copy.ModifiedShape(face));
  TopoDS_Shape shape = copy.Shape();

  Tiling tiling = PlanTiles(shape, copied);
  if (!tiling.HasCuts() || tiling.local.empty()) return HealWhole(change, shape, copied, gaps);
  // What reaches across the solid or lies in the way of a cut goes first, from the whole; then the
  // rest, in tiles.
  if (!tiling.whole.empty()) {
    Shapes local = tiling.local;
    shape = RemoveFromWhole(change, shape, tiling.whole, gaps, local);
    tiling = KeepClearCuts(shape, local, tiling);
  }
  if (tiling.HasCuts())
    if (const std::optional<TopoDS_Shape> healed = HealInTiles(change, shape, tiling, gaps))
      return *healed;
  return HealWhole(change, shape, tiling.local, gaps);
}

}  // namespace obx::internal
