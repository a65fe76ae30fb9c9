#include "platform/kernel/internal/tiled_booleans.h"

#include <BOPAlgo_Alerts.hxx>
#include <BOPAlgo_BOP.hxx>
#include <BOPAlgo_PaveFiller.hxx>
#include <BOPAlgo_Splitter.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <Message_ProgressScope.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <gp_Pln.hxx>
#include <map>
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif
#include <memory>
#include <numeric>
#include <set>
#include <thread>

#include "platform/geometry/tolerance.h"
#include "platform/kernel/internal/algorithm_progress.h"
#include "platform/kernel/internal/boolean_values.h"
#include "platform/kernel/internal/face_merger.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/tile_seams.h"
#include "platform/kernel/operation_count.h"

namespace obx::internal {
namespace {

std::atomic<uint64_t> tiled_booleans = 0;

// Fewer tools are done by one boolean sooner than the tiles are cut and glued.
constexpr size_t kToolsWorthTiles = 200;
// A boolean's time and memory grow faster than its tools: on a board of spline parts a tile of 56
// took 10 s, one of 16 a sixth of that. So the tiles are as many as the grid allows, but for a
// tile with fewer tools than this, which would not repay its share of the glue.
constexpr size_t kToolsPerTile = 12;
constexpr int kMostTilesPerSide = 4;
// More threads than this only wait for each other, on the allocator and on shared handles, and
// burn processor time without finishing sooner.
constexpr size_t kMostTileThreads = 4;
// Where one tile would hold more than this share of the tools, the others would wait for it.
constexpr double kMostShareOfOneTile = 0.6;
// A cut keeps this far from every tool and from the ends of the body, so that no tile is left a
// sliver too thin for the kernel, and no tool comes near a cut face.
constexpr double kCutClearance = 10 * ZuGeTolerance::kShortestBody;

double Low(const Bnd_Box& box, int axis) { return box.CornerMin().Coord(axis + 1); }
double High(const Bnd_Box& box, int axis) { return box.CornerMax().Coord(axis + 1); }
double Middle(const Bnd_Box& box, int axis) { return (Low(box, axis) + High(box, axis)) / 2; }

struct Cut {
  int axis;
  double at;
};

// Where cuts across `axis` may pass: between the tools, and within the body.
std::vector<std::pair<double, double>> GapsAlong(int axis, const Bnd_Box& body,
                                                 const std::vector<const TiledLump*>& tools) {
  std::vector<std::pair<double, double>> taken;
  for (const TiledLump* tool : tools)
    taken.emplace_back(Low(tool->box, axis), High(tool->box, axis));
  std::ranges::sort(taken);
  std::vector<std::pair<double, double>> gaps;
  double free_from = Low(body, axis);
  for (const auto& [low, high] : taken) {
    if (low > free_from) gaps.emplace_back(free_from, low);
    free_from = std::max(free_from, high);
  }
  if (High(body, axis) > free_from) gaps.emplace_back(free_from, High(body, axis));
  return gaps;
}

// Cuts that divide the body into about `tiles` slices of equal width, each moved to the nearest
// place that no tool crosses.
std::vector<double> CutsAlong(int axis, int tiles, const Bnd_Box& body,
                              const std::vector<const TiledLump*>& tools) {
  const auto gaps = GapsAlong(axis, body, tools);
  std::set<double> cuts;
  const double width = (High(body, axis) - Low(body, axis)) / tiles;
  for (int tile = 1; tile < tiles; ++tile) {
    const double wanted = Low(body, axis) + tile * width;
    std::optional<double> best;
    for (const auto& [low, high] : gaps) {
      if (high - low < 2 * kCutClearance) continue;
      const double at = std::clamp(wanted, low + kCutClearance, high - kCutClearance);
      if (!best || std::abs(at - wanted) < std::abs(*best - wanted)) best = at;
    }
    if (best) cuts.insert(*best);
  }
  return {cuts.begin(), cuts.end()};
}

// The cuts, and which tile each place falls in.
class Grid {
 public:
  Grid(const Bnd_Box& body, const std::vector<const TiledLump*>& tools, size_t tiles_wanted) {
    std::array<int, 3> axes{0, 1, 2};
    const auto extent = [&](int axis) { return High(body, axis) - Low(body, axis); };
    std::ranges::sort(axes, std::greater{}, extent);
    const double aspect = extent(axes[0]) / std::max(extent(axes[1]), kCutClearance);
    const int along_first = std::clamp(
        static_cast<int>(std::lround(std::sqrt(tiles_wanted * aspect))), 1, kMostTilesPerSide);
    const int along_second =
        std::clamp(static_cast<int>(tiles_wanted / along_first), 1, kMostTilesPerSide);
    for (const auto& [axis, tiles] : {std::pair{axes[0], along_first}, {axes[1], along_second}})
      cuts_[axis] = CutsAlong(axis, tiles, body, tools);
  }

  size_t Tiles() const {
    size_t tiles = 1;
    for (const std::vector<double>& cuts : cuts_) tiles *= cuts.size() + 1;
    return tiles;
  }

  size_t TileOf(const Bnd_Box& box) const {
    size_t tile = 0;
    for (int axis = 0; axis < 3; ++axis) {
      const std::vector<double>& cuts = cuts_[axis];
      tile = tile * (cuts.size() + 1) +
             (std::ranges::upper_bound(cuts, Middle(box, axis)) - cuts.begin());
    }
    return tile;
  }

  std::vector<Cut> Cuts() const {
    std::vector<Cut> cuts;
    for (int axis = 0; axis < 3; ++axis)
      for (const double at : cuts_[axis]) cuts.push_back({axis, at});
    return cuts;
  }

 private:
  std::array<std::vector<double>, 3> cuts_;
};

// A face across the whole body, where it is to be cut.
TopoDS_Shape CuttingFace(const Cut& cut, const Bnd_Box& body) {
  gp_Pnt middle = (body.CornerMin().XYZ() + body.CornerMax().XYZ()) / 2;
  middle.SetCoord(cut.axis + 1, cut.at);
  const gp_Dir normal(cut.axis == 0, cut.axis == 1, cut.axis == 2);
  const double reach = std::sqrt(body.SquareExtent()) + 1;
  return BRepBuilderAPI_MakeFace(gp_Pln(middle, normal), -reach, reach, -reach, reach).Face();
}

// What a tile's boolean frees stays with the allocator's arena of its thread, in pieces that the
// next tile's boolean does not fit back into, so that each tile would add to the peak; handing it
// back after each tile keeps the peak to the tiles being combined at the time. A build whose
// allocator is the address checker's has no such arenas, and the trim would fault.
void ReturnFreedMemory() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  malloc_trim(0);
#endif
}

// One tile's pieces of the body and its tools, combined on a thread of its own.
struct Tile {
  std::map<size_t, std::vector<TopoDS_Shape>> lumps;  // by operand; 0 holds the body's pieces
  // Threads that read one geometry wait for each other on its handles, so each tile combines
  // copies of its tools: each tool's entities stand for their copies here.
  TopTools_DataMapOfShapeShape own_copies;
  // What the tile's boolean made of each entity it divided: the boolean itself, with what its
  // intersection left it, goes as soon as the tile is combined.
  TopTools_DataMapOfShapeListOfShape images;
  bool combined = false;  // not for a tile without tools
  TopoDS_Shape shape;
  Message_ProgressRange range;  // of the whole boolean's way, handed out before the threads start

  bool HasTools() const { return lumps.size() > 1; }

  // Tools placed from one shape share one copy of it, placed alike.
  TopoDS_Shape OwnCopy(
      const TopoDS_Shape& tool,
      NCollection_DataMap<TopoDS_Shape, TopoDS_Shape, TopTools_ShapeMapHasher>& copied) {
    const TopoDS_Shape unplaced = tool.Located(TopLoc_Location()).Oriented(TopAbs_FORWARD);
    if (!copied.IsBound(unplaced))
      copied.Bind(unplaced,
                  BRepBuilderAPI_Copy(unplaced, /*copyGeom=*/true, /*copyMesh=*/false).Shape());
    const TopoDS_Shape copy =
        copied(unplaced).Located(tool.Location()).Oriented(tool.Orientation());
    TopTools_IndexedMapOfShape originals, copies;
    TopExp::MapShapes(tool, originals);
    TopExp::MapShapes(copy, copies);
    if (originals.Extent() != copies.Extent()) throw Standard_Failure("copy differs");
    for (int i = 1; i <= originals.Extent(); ++i) own_copies.Bind(originals(i), copies(i));
    return copy;
  }

  bool Combine(BOPAlgo_Operation operation) {
    if (!HasTools()) {
      shape = CompoundOf(lumps.begin()->second);
      return true;
    }
    const auto boolean = std::make_unique<BOPAlgo_BOP>();
    boolean->SetOperation(operation);
    TopTools_ListOfShape operands;
    NCollection_DataMap<TopoDS_Shape, TopoDS_Shape, TopTools_ShapeMapHasher> copied;
    for (const auto& [operand, shapes] : lumps) {
      std::vector<TopoDS_Shape> own = shapes;
      if (operand != 0)
        for (TopoDS_Shape& tool : own) tool = OwnCopy(tool, copied);
      operands.Append(CompoundOf(own));
      if (operand == 0) {
        boolean->AddArgument(operands.Last());
      } else {
        boolean->AddTool(operands.Last());
      }
    }
    // Each tile is one thread's work already.
    BOPAlgo_PaveFiller intersection;
    intersection.SetArguments(operands);
    intersection.SetNonDestructive(true);
    intersection.SetRunParallel(false);
    // Tiles step at once: each adds up its own steps.
    const Handle(LocalProgress) progress = new LocalProgress(range);
    Message_ProgressScope steps(progress->Range(), nullptr, 2);
    intersection.Perform(steps.Next());
    if (intersection.HasErrors()) return false;
    boolean->SetRunParallel(false);
    boolean->SetNonDestructive(true);
    boolean->SetToFillHistory(false);
    // The operands are the caller's, and face out.
    boolean->SetCheckInverted(false);
    boolean->PerformWithFiller(intersection, steps.Next());
    if (boolean->HasErrors() ||
        boolean->HasWarning(STANDARD_TYPE(BOPAlgo_AlertSolidBuilderUnusedFaces)))
      return false;
    shape = boolean->Shape();
    for (TopTools_DataMapOfShapeListOfShape::Iterator image(boolean->Images()); image.More();
         image.Next()) {
      TopTools_ListOfShape pieces;
      for (const TopoDS_Shape& piece : image.Value()) pieces.Append(piece);
      images.Bind(image.Key(), pieces);
    }
    combined = true;
    return true;
  }
};

// The tiles of most tool faces go first, so that no thread is left with a large one when the others
// are done.
std::vector<size_t> LargestFirst(const std::vector<Tile>& tiles) {
  std::vector<size_t> faces(tiles.size());
  for (size_t tile = 0; tile < tiles.size(); ++tile)
    for (const auto& [operand, shapes] : tiles[tile].lumps)
      if (operand != 0)
        for (const TopoDS_Shape& tool : shapes)
          for (TopExp_Explorer face(tool, TopAbs_FACE); face.More(); face.Next()) ++faces[tile];
  std::vector<size_t> order(tiles.size());
  std::iota(order.begin(), order.end(), 0);
  std::ranges::stable_sort(order, std::greater{}, [&](size_t tile) { return faces[tile]; });
  return order;
}

bool CombineAtOnce(std::vector<Tile>& tiles, BOPAlgo_Operation operation) {
  const std::vector<size_t> order = LargestFirst(tiles);
  std::atomic<size_t> next = 0;
  std::atomic<bool> failed = false;
  const auto work = [&] {
    for (size_t taken = next++; taken < order.size() && !failed; taken = next++)
      if (!SurvivesOffThread([&] {
            failed = failed || !tiles[order[taken]].Combine(operation);
            ReturnFreedMemory();
          }))
        failed = true;
  };
  const size_t busy = std::ranges::count_if(tiles, &Tile::HasTools);
  const size_t threads = std::min<size_t>(
      {busy, kMostTileThreads, std::max<size_t>(1, std::thread::hardware_concurrency())});
  std::vector<std::jthread> workers;
  try {
    for (size_t i = 1; i < threads; ++i) workers.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads do the same work.
  }
  work();
  workers.clear();
  return !failed;
}

BOPAlgo_Operation OperationOf(ObxBooleanType type) {
  return type == ObxBooleanType::kUnite ? BOPAlgo_FUSE : BOPAlgo_CUT;
}

// Every edge between two faces at most and used once in each direction, and every face reached
// from any other across edges.
bool IsClosedAndConnected(const TopoDS_Shape& shell) {
  TopTools_IndexedDataMapOfShapeListOfShape faces_on;
  TopExp::MapShapesAndUniqueAncestors(shell, TopAbs_EDGE, TopAbs_FACE, faces_on);
  for (int i = 1; i <= faces_on.Extent(); ++i)
    if (faces_on(i).Extent() > 2) return false;
  if (!UsesEachEdgeOnceEachWay(shell)) return false;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shell, TopAbs_FACE, faces);
  if (faces.IsEmpty()) return false;
  std::vector<bool> reached(faces.Extent() + 1);
  std::vector<int> waiting{1};
  reached[1] = true;
  int count = 1;
  while (!waiting.empty()) {
    const int face = waiting.back();
    waiting.pop_back();
    for (TopExp_Explorer edge(faces(face), TopAbs_EDGE); edge.More(); edge.Next()) {
      for (const TopoDS_Shape& neighbour : faces_on.FindFromKey(edge.Current())) {
        const int next = faces.FindIndex(neighbour);
        if (next && !reached[next]) {
          reached[next] = true;
          ++count;
          waiting.push_back(next);
        }
      }
    }
  }
  return count == faces.Extent();
}

// Where the tiles' booleans left their cut faces as the cutting made them, each such face stands
// in two tiles, and the other faces close up into one solid without it. Nothing where they do not:
// a tile of solids apart, a cavity, a cut face that a boolean changed.
std::optional<TopoDS_Shape> SolidOfSharedFaces(const std::vector<TopoDS_Shape>& tiles) {
  TopTools_IndexedDataMapOfShapeListOfShape uses;  // of each face, as its solid holds it
  for (const TopoDS_Shape& tile : tiles) {
    for (const TopoDS_Shape& solid : LumpsOf(tile)) {
      TopExp_Explorer shells(solid, TopAbs_SHELL);
      if (solid.ShapeType() != TopAbs_SOLID || !shells.More()) return std::nullopt;
      if (shells.Next(); shells.More()) return std::nullopt;
      for (TopExp_Explorer face(solid, TopAbs_FACE); face.More(); face.Next()) {
        if (!uses.Contains(face.Current())) uses.Add(face.Current(), {});
        uses.ChangeFromKey(face.Current()).Append(face.Current());
      }
    }
  }
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  for (int i = 1; i <= uses.Extent(); ++i) {
    const TopTools_ListOfShape& held = uses(i);
    if (held.Extent() == 1) {
      builder.Add(shell, held.First());
    } else if (held.Extent() != 2 || held.First().Orientation() == held.Last().Orientation()) {
      return std::nullopt;
    }
  }
  if (!IsClosedAndConnected(shell)) return std::nullopt;
  shell.Closed(true);
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, shell);
  return CompoundOf({solid});
}

// The tiles share their cut faces, which the kernel need only find again.
TopoDS_Shape Glue(const std::vector<Tile>& tiles, Lineage& lineage,
                  const Message_ProgressRange& range) {
  std::vector<TopoDS_Shape> shapes;
  for (const Tile& tile : tiles)
    if (!LumpsOf(tile.shape).empty()) shapes.push_back(tile.shape);
  if (shapes.size() < 2) return CompoundOf(shapes);
  if (const std::optional<TopoDS_Shape> solid = SolidOfSharedFaces(shapes)) return *solid;
  BOPAlgo_BOP glue;
  glue.SetOperation(BOPAlgo_FUSE);
  glue.AddArgument(shapes.front());
  for (size_t i = 1; i < shapes.size(); ++i) glue.AddTool(shapes[i]);
  glue.SetGlue(BOPAlgo_GlueShift);
  glue.SetCheckInverted(false);
  glue.SetRunParallel(true);
  return Run(glue, lineage, nullptr, range);
}

bool OnACut(const TopoDS_Shape& entity, const std::vector<Cut>& cuts) {
  Bnd_Box box;
  BRepBndLib::Add(entity, box, /*useTriangulation=*/false);
  return std::ranges::any_of(cuts, [&](const Cut& cut) {
    return Low(box, cut.axis) > cut.at - kCutClearance &&
           High(box, cut.axis) < cut.at + kCutClearance;
  });
}

// Whether any entity that only the cutting made is left: a cut face, or an edge or vertex on one.
bool LeavesACut(const TopoDS_Shape& shape, const std::vector<Cut>& cuts, const Lineage& lineage) {
  for (const auto& [level, type] :
       {std::pair{kFaces, TopAbs_FACE}, {kEdges, TopAbs_EDGE}, {kVertices, TopAbs_VERTEX}}) {
    const TopTools_DataMapOfShapeInteger inherited = lineage.Ranks(level);
    TopTools_IndexedMapOfShape entities;
    TopExp::MapShapes(shape, type, entities);
    for (int i = 1; i <= entities.Extent(); ++i)
      if (!inherited.IsBound(entities(i)) && OnACut(entities(i), cuts)) return true;
  }
  return false;
}

class TiledRun {
 public:
  TiledRun(const std::vector<TiledLump>& lumps, ObxBooleanType type,
           const ObxBooleanOptions& options, Lineage& lineage)
      : type_(type), options_(options), lineage_(lineage) {
    for (const TiledLump& lump : lumps) {
      if (lump.operand == 0) {
        blank_.push_back(&lump);
        blank_box_.Add(lump.box);
      } else {
        tools_.push_back(&lump);
      }
    }
  }

  bool Pays() const {
    if (type_ != ObxBooleanType::kUnite && type_ != ObxBooleanType::kSubtract) return false;
    if (blank_.empty() || tools_.size() < kToolsWorthTiles) return false;
    const auto is_solid = [](const TiledLump* lump) {
      return lump->shape.ShapeType() == TopAbs_SOLID;
    };
    return std::ranges::all_of(blank_, is_solid) && std::ranges::all_of(tools_, is_solid);
  }

  std::optional<TopoDS_Shape> Run(const Message_ProgressRange& range) {
    const Grid grid(
        blank_box_, tools_,
        std::min<size_t>(tools_.size() / kToolsPerTile, kMostTilesPerSide * kMostTilesPerSide));
    if (grid.Tiles() < 2) return std::nullopt;
    tiles_.resize(grid.Tiles());
    for (const TiledLump* tool : tools_)
      tiles_[grid.TileOf(tool->box)].lumps[tool->operand].push_back(tool->shape);
    const auto most = std::ranges::max_element(tiles_, {}, &TiledRun::ToolsIn);
    if (ToolsIn(*most) > kMostShareOfOneTile * tools_.size()) return std::nullopt;

    cuts_ = grid.Cuts();
    if (!CutsCanBeJoined()) return std::nullopt;
    Message_ProgressScope steps(range, nullptr, static_cast<double>(tiles_.size() + 2));
    SplitBody(grid, steps.Next());
    if (std::ranges::any_of(tiles_, [](const Tile& tile) {
          return !tile.lumps.contains(0) && !tile.lumps.empty();
        }))
      return std::nullopt;
    std::erase_if(tiles_, [](const Tile& tile) { return tile.lumps.empty(); });
    for (Tile& tile : tiles_) tile.range = steps.Next();
    const bool combined = CombineAtOnce(tiles_, OperationOf(type_));
    // A range left unused in a tile would advance the progress after the steps are gone.
    for (Tile& tile : tiles_) tile.range.Close();
    if (!combined) return std::nullopt;
    if (type_ == ObxBooleanType::kUnite &&
        std::ranges::any_of(tiles_, [](const Tile& tile) { return LumpsOf(tile.shape).empty(); }))
      return std::nullopt;
    FollowTiles();
    ReleaseTileBooleans();
    const TopoDS_Shape glued = Glue(tiles_, lineage_, steps.Next());
    const std::optional<TopoDS_Shape> rejoined = RejoinCuts(glued);
    if (!rejoined) return std::nullopt;
    const TopoDS_Shape merged = MergeAsAPlainBooleanWould(*rejoined);
    if (LeavesACut(merged, cuts_, lineage_)) return std::nullopt;
    return merged;
  }

 private:
  static size_t ToolsIn(const Tile& tile) {
    size_t tools = 0;
    for (const auto& [operand, shapes] : tile.lumps) tools += operand == 0 ? 0 : shapes.size();
    return tools;
  }

  // Only the pieces of straight edges between planes are joined again; a body whose other edges a
  // cut would cross is better combined at once than tile by tile and then again.
  bool CutsCanBeJoined() const {
    for (const TiledLump* lump : blank_) {
      TopTools_IndexedDataMapOfShapeListOfShape faces_on;
      TopExp::MapShapesAndUniqueAncestors(lump->shape, TopAbs_EDGE, TopAbs_FACE, faces_on);
      for (int i = 1; i <= faces_on.Extent(); ++i) {
        if (!Crosses(faces_on.FindKey(i))) continue;
        if (BRepAdaptor_Curve(TopoDS::Edge(faces_on.FindKey(i))).GetType() != GeomAbs_Line)
          return false;
        for (const TopoDS_Shape& face : faces_on(i))
          if (BRepAdaptor_Surface(TopoDS::Face(face)).GetType() != GeomAbs_Plane) return false;
      }
    }
    return true;
  }

  bool Crosses(const TopoDS_Shape& edge) const {
    Bnd_Box box;
    BRepBndLib::Add(edge, box, /*useTriangulation=*/false);
    return std::ranges::any_of(cuts_, [&](const Cut& cut) {
      return Low(box, cut.axis) < cut.at && High(box, cut.axis) > cut.at;
    });
  }

  void SplitBody(const Grid& grid, const Message_ProgressRange& range) {
    BOPAlgo_Splitter splitter;
    for (const TiledLump* lump : blank_) splitter.AddArgument(lump->shape);
    for (const Cut& cut : cuts_) splitter.AddTool(CuttingFace(cut, blank_box_));
    splitter.SetRunParallel(false);
    const TopoDS_Shape pieces = obx::internal::Run(splitter, lineage_, nullptr, range);
    for (const TopoDS_Shape& piece : LumpsOf(pieces)) {
      Bnd_Box box;
      BRepBndLib::Add(piece, box, /*useTriangulation=*/false);
      tiles_[grid.TileOf(box)].lumps[0].push_back(piece);
    }
  }

  // What became of each piece in the boolean of its tile.
  void FollowTiles() {
    TopTools_DataMapOfShapeInteger tile_of;
    for (size_t tile = 0; tile < tiles_.size(); ++tile) {
      if (!tiles_[tile].combined) continue;
      for (const auto& [operand, shapes] : tiles_[tile].lumps) {
        for (const TopoDS_Shape& lump : shapes) {
          TopTools_IndexedMapOfShape parts;
          TopExp::MapShapes(lump, parts);
          for (int i = 1; i <= parts.Extent(); ++i)
            if (!tile_of.IsBound(parts(i))) tile_of.Bind(parts(i), static_cast<int>(tile));
        }
      }
    }
    const TopTools_DataMapOfShapeInteger face_ranks = lineage_.Ranks(kFaces);
    lineage_.Follow([&](const TopoDS_Shape& shape) {
      const int* tile = tile_of.Seek(shape);
      if (!tile) return TopTools_ListOfShape();
      const TopoDS_Shape* copy = tiles_[*tile].own_copies.Seek(shape);
      const TopTools_ListOfShape* images = tiles_[*tile].images.Seek(copy ? *copy : shape);
      if (images) {
        if (const int* rank = face_ranks.Seek(shape)) touched_.insert(*rank);
        return *images;
      }
      TopTools_ListOfShape stays;
      if (copy) stays.Append(*copy);
      return stays;
    });
    lineage_.ResolveOverlaps();
  }

  // Once the lineage has followed them, the tiles' booleans, their copies of the tools and their
  // pieces are no longer needed: only each tile's result is glued.
  void ReleaseTileBooleans() {
    for (Tile& tile : tiles_) {
      tile.images.Clear();
      tile.own_copies.Clear();
      tile.lumps.clear();
    }
    ReturnFreedMemory();
  }

  std::optional<TopoDS_Shape> RejoinCuts(const TopoDS_Shape& shape) {
    const TopTools_DataMapOfShapeInteger edge_ranks = lineage_.Ranks(kEdges),
                                         vertex_ranks = lineage_.Ranks(kVertices);
    return RejoinTiles(shape, lineage_, [&](const TopoDS_Shape& entity) {
      const auto& ranks = entity.ShapeType() == TopAbs_VERTEX ? vertex_ranks : edge_ranks;
      return !ranks.IsBound(entity) && OnACut(entity, cuts_);
    });
  }

  // Where faces are to be merged, neighbours on one surface of which the tiles' booleans touched
  // either, as after a plain boolean.
  TopoDS_Shape MergeAsAPlainBooleanWould(const TopoDS_Shape& shape) {
    const TopTools_DataMapOfShapeInteger ranks = lineage_.Ranks(kFaces);
    const auto untouched = [&](const TopoDS_Shape& face) {
      const int* rank = ranks.Seek(face);
      return rank && !touched_.contains(*rank);
    };
    return MergeFaces(shape, lineage_, [&](const TopoDS_Shape& a, const TopoDS_Shape& b) {
      const int *rank_a = ranks.Seek(a), *rank_b = ranks.Seek(b);
      if (rank_a && rank_b && *rank_a == *rank_b) return true;
      return options_.merge_faces && (!untouched(a) || !untouched(b));
    });
  }

  ObxBooleanType type_;
  ObxBooleanOptions options_;
  Lineage& lineage_;
  std::vector<const TiledLump*> blank_, tools_;
  Bnd_Box blank_box_;
  std::vector<Cut> cuts_;
  std::vector<Tile> tiles_;
  std::set<int> touched_;  // ranks of the faces that a tile's boolean changed
};

}  // namespace

std::optional<TopoDS_Shape> TiledBoolean(const std::vector<TiledLump>& lumps, ObxBooleanType type,
                                         const ObxBooleanOptions& options, Lineage& lineage,
                                         const Message_ProgressRange& range) {
  Lineage trial;
  TiledRun run(lumps, type, options, trial);
  if (!run.Pays()) return std::nullopt;
  trial = lineage;
  std::optional<TopoDS_Shape> result;
  if (!Survives([&] { result = run.Run(range); }) || !result) return std::nullopt;
  lineage = std::move(trial);
  ++tiled_booleans;
  return result;
}

}  // namespace obx::internal

uint64_t obx::tiled_boolean_count() { return obx::internal::tiled_booleans; }
