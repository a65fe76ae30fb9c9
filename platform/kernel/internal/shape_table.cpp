/*
 * Breaks any shape down into lumps, faces, edges and vertices, and keeps them under ids in a
 * table. LumpsOf makes the lumps, VisibleEntities lists what is in a compound of them, and
 * ShapeTable holds such a compound with its entries in the order of their ids. The contents may
 * come from a future, so whatever reads the entries calls Ready() first, which adopts them once.
 * Positions, parents, boxes, facing and figures are worked out on first demand and then kept.
 */
#include "platform/kernel/internal/shape_table.h"

#include <BOPTools_AlgoTools.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <NCollection_IncAllocator.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <algorithm>
#include <climits>

#include "platform/kernel/internal/solid_maker.h"

namespace obx::internal {
namespace {

struct Parts {
  std::vector<TopoDS_Shape> lumps, faces, edges;
};

void Sort(const TopoDS_Shape& shape, Parts& parts) {
  switch (shape.ShapeType()) {
    case TopAbs_COMPOUND:
    case TopAbs_COMPSOLID:
      for (TopoDS_Iterator child(shape); child.More(); child.Next()) Sort(child.Value(), parts);
      return;
    case TopAbs_FACE:
      return parts.faces.push_back(shape);
    case TopAbs_EDGE:
      return parts.edges.push_back(shape);
    case TopAbs_VERTEX:
      return;
    default:
      // Solids, shells and wires end up here; one without children is dropped, so that it does not
      // become an empty lump.
      if (shape.NbChildren() > 0) parts.lumps.push_back(shape);
  }
}

// Faces that are linked through common edges go into one shell. Of three faces where only two
// share an edge, two shells come out.
void GatherShells(const std::vector<TopoDS_Shape>& faces, std::vector<TopoDS_Shape>& lumps) {
  TopTools_ListOfListOfShape blocks;
  TopTools_IndexedDataMapOfShapeListOfShape connections;
  BOPTools_AlgoTools::MakeConnexityBlocks(CompoundOf(faces), TopAbs_EDGE, TopAbs_FACE, blocks,
                                          connections);
  for (const TopTools_ListOfShape& block : blocks) {
    TopoDS_Shell shell;
    BRep_Builder().MakeShell(shell);
    for (const TopoDS_Shape& face : block) BRep_Builder().Add(shell, face);
    shell.Closed(BRep_Tool::IsClosed(shell));
    lumps.push_back(shell);
  }
}

void GatherWires(const std::vector<TopoDS_Shape>& edges, std::vector<TopoDS_Shape>& lumps) {
  Handle(TopTools_HSequenceOfShape) loose = new TopTools_HSequenceOfShape, wires;
  for (const TopoDS_Shape& edge : edges) loose->Append(edge);
  constexpr bool kBySharedVertices = true;
  // In this mode edges are joined only where they have the same vertex; ends that merely lie close
  // together stay apart.
  ShapeAnalysis_FreeBounds::ConnectEdgesToWires(loose, Precision::Confusion(), kBySharedVertices,
                                                wires);
  for (const TopoDS_Shape& wire : wires->Sequence()) lumps.push_back(wire);
}

// A seam bounds one face twice and no other.
struct EdgeUse {
  // The number of the face that used the edge first, counted from 1, or 0 for a wire.
  int face = 0;
  int count = 0;
  bool shared = false;
  bool IsSeam() const { return count > 1 && !shared; }
};

// The edges of faces and wires, each with its uses, in the order in which an explorer finds them.
struct EdgeUses {
  // Walks `owner` as an explorer would, yet without a stack on the heap for each face.
  void Note(const TopoDS_Shape& owner, int face) {
    for (TopoDS_Iterator child(owner); child.More(); child.Next()) {
      const TopoDS_Shape& shape = child.Value();
      // Shape types are numbered from the compound up to the vertex, so those below the edge are
      // the ones that can hold edges.
      if (shape.ShapeType() < TopAbs_EDGE) Note(shape, face);
      if (shape.ShapeType() != TopAbs_EDGE) continue;
      const size_t position = edges.Add(shape) - 1;
      // Add returns the index of an edge, counted from 1, whether it is new or not. The position
      // equals the size of `uses` only for a new edge, which keeps the two containers parallel.
      if (position == uses.size()) uses.push_back({.face = face});
      ++uses[position].count;
      // A seam that face 3 uses twice has a count of 2 and is not shared. An edge between faces 3
      // and 4 has a count of 2 as well, but the second use marks it as shared. An edge of a wire
      // is shared from the start, so it never passes for a seam.
      uses[position].shared |= face == 0 || uses[position].face != face;
    }
  }

  TopTools_IndexedMapOfShape edges;
  std::vector<EdgeUse> uses;
};

int DimensionOf(const TopoDS_Shape& lump) {
  return lump.ShapeType() == TopAbs_SOLID ? 3 : lump.ShapeType() == TopAbs_SHELL ? 2 : 1;
}

}  // namespace

// Bodies, loops and coedges have no level, as no table entry stands for them; ShapeOf builds their
// shapes from other entities.
std::optional<Level> LevelOf(ObxKind kind) {
  switch (kind) {
    case ObxKind::kLump:
    case ObxKind::kWire:
      return kLumps;
    case ObxKind::kFace:
      return kFaces;
    case ObxKind::kEdge:
      return kEdges;
    case ObxKind::kVertex:
      return kVertices;
    default:
      return std::nullopt;
  }
}

std::optional<Level> LevelOf(const TopoDS_Shape& shape) { return LevelOf(KindOf(shape)); }

ObxKind KindOf(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return ObxKind::kNone;
  switch (shape.ShapeType()) {
    case TopAbs_SOLID:
    case TopAbs_SHELL:
      return ObxKind::kLump;
    case TopAbs_WIRE:
      return ObxKind::kWire;
    case TopAbs_FACE:
      return ObxKind::kFace;
    case TopAbs_EDGE:
      return ObxKind::kEdge;
    case TopAbs_VERTEX:
      return ObxKind::kVertex;
    default:
      return ObxKind::kNone;
  }
}

TopoDS_Shape CompoundOf(const std::vector<TopoDS_Shape>& shapes) {
  TopoDS_Compound compound;
  BRep_Builder builder;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& shape : shapes) builder.Add(compound, shape);
  return compound;
}

// Lumps that the shape already has come first, then the shells made of loose faces, then the wires
// made of loose edges. A null shape gives an empty list.
std::vector<TopoDS_Shape> LumpsOf(const TopoDS_Shape& shape) {
  Parts parts;
  if (!shape.IsNull()) Sort(shape, parts);
  if (!parts.faces.empty()) GatherShells(parts.faces, parts.lumps);
  if (!parts.edges.empty()) GatherWires(parts.edges, parts.lumps);
  return std::move(parts.lumps);
}

PerLevel<TopTools_IndexedMapOfShape> VisibleEntities(const TopoDS_Shape& compound,
                                                     size_t expected) {
  // The maps are filled once and dropped whole, which a bump allocator does best.
  const Handle(NCollection_IncAllocator) allocator = new NCollection_IncAllocator;
  PerLevel<TopTools_IndexedMapOfShape> found;
  // Clear with an allocator is how a map that already exists is handed another one, so it has to
  // come before anything is added.
  for (TopTools_IndexedMapOfShape& map : found) map.Clear(allocator);
  EdgeUses edges;
  edges.edges.Clear(allocator);
  // A closed body has about as many vertices as faces, and half as many again edges.
  if (const int third = static_cast<int>(std::min<size_t>(expected / 3, INT_MAX / 2)); third > 0) {
    // With 300 expected, there is room for 100 faces, 150 edges and 100 vertices. This is only a
    // hint: the maps grow when it is too low.
    found[kFaces].ReSize(third);
    found[kEdges].ReSize(third * 3 / 2);
    found[kVertices].ReSize(third);
    edges.edges.ReSize(third * 3 / 2);
  }
  for (TopoDS_Iterator lump(compound); lump.More(); lump.Next()) {
    found[kLumps].Add(lump.Value());
    if (lump.Value().ShapeType() == TopAbs_WIRE) edges.Note(lump.Value(), 0);
    for (TopExp_Explorer face(lump.Value(), TopAbs_FACE); face.More(); face.Next()) {
      const int known = found[kFaces].Extent();
      // The index exceeds the old extent only for a new face. A face met again must not be noted
      // twice, or its unshared edges would reach a count of 2 and be taken for seams.
      if (found[kFaces].Add(face.Current()) > known) edges.Note(face.Current(), known + 1);
    }
  }
  for (int i = 1; i <= edges.edges.Extent(); ++i) {
    const TopoDS_Shape& edge = edges.edges(i);
    // Vertices are gathered from the edges that remain, so one that lies only on skipped edges is
    // not listed either. A full sphere, bounded by a seam and two degenerate edges, has no visible
    // edge or vertex.
    if (edges.uses[i - 1].IsSeam() || BRep_Tool::Degenerated(TopoDS::Edge(edge))) continue;
    // The map ignores orientation when it compares, and keeps the shape that came first. Storing
    // edges forward makes the result independent of which face led to them.
    found[kEdges].Add(edge.Oriented(TopAbs_FORWARD));
    for (TopoDS_Iterator vertex(edge); vertex.More(); vertex.Next())
      found[kVertices].Add(vertex.Value().Oriented(TopAbs_FORWARD));
  }
  return found;
}

ShapeTable::ShapeTable(TopoDS_Shape compound, PerLevel<std::vector<Entry>> entries,
                       uint32_t next_id)
    : next_id_(next_id), facing_(Facing::kOut) {
  Adopt({std::move(compound), std::move(entries)});
}

ShapeTable::ShapeTable(Contents contents, uint32_t next_id) : next_id_(next_id) {
  Adopt(std::move(contents));
}

ShapeTable::ShapeTable(std::future<Contents> contents, uint32_t next_id)
    : pending_(std::move(contents)), next_id_(next_id) {}

const ShapeTable& ShapeTable::Ready() const {
  // Only the first call adopts, yet a table that other threads share is const to them all.
  std::call_once(adopted_, [this] {
    // Only a table built from a future has something pending. A future gives up its value once,
    // and threads that arrive meanwhile wait in call_once until the entries are in place.
    if (pending_.valid()) const_cast<ShapeTable*>(this)->Adopt(pending_.get());
  });
  return *this;
}

void ShapeTable::Adopt(Contents contents) {
  shape_ = std::move(contents.compound);
  entries_ = std::move(contents.entries);
  readable_ = contents.readable;
  // Find searches by halves and needs this order. Positions and parents refer to entries by index,
  // so the order must not change after this.
  for (auto& level : entries_)
    if (!std::ranges::is_sorted(level, {}, &Entry::id)) std::ranges::sort(level, {}, &Entry::id);
  for (const Entry& lump : entries_[kLumps])
    dimension_ = std::max(dimension_, DimensionOf(lump.shape));
}

const std::shared_ptr<const ShapeTable>& ShapeTable::Empty() {
  // Ids start at 1, because 0 stands for no entity.
  static const std::shared_ptr<const ShapeTable> empty =
      std::make_shared<ShapeTable>(CompoundOf({}), PerLevel<std::vector<Entry>>(), 1);
  return empty;
}

bool ShapeTable::SolidsFaceOut() const {
  Facing facing = facing_.load();
  if (facing == Facing::kUnknown) {
    // A shape without solids counts as facing out. Threads that get here together each do the walk
    // and store the same answer.
    facing = Facing::kOut;
    for (TopExp_Explorer solid(Shape(), TopAbs_SOLID); solid.More(); solid.Next())
      if (!IsOutwardSolid(solid.Current())) {
        facing = Facing::kNotOut;
        break;
      }
    facing_.store(facing);
  }
  return facing == Facing::kOut;
}

const ShapeTable::Entry* ShapeTable::Find(Level level, uint32_t id) const {
  Ready();
  // The search stops at the first id that is not smaller, so it must still be compared: among ids
  // 2, 5 and 9, a search for 6 stops at 9 and gives null.
  const auto entry = std::ranges::lower_bound(entries_[level], id, {}, &Entry::id);
  return entry != entries_[level].end() && entry->id == id ? &*entry : nullptr;
}

uint32_t ShapeTable::IdOf(const TopoDS_Shape& shape) const {
  const std::optional<Level> level = LevelOf(shape);
  if (!level) return 0;
  Ready();
  TopTools_IndexedMapOfShape& positions = positions_[*level];
  // Filled in the order of the entries, so that index 1 in the map is entry 0. This relies on no
  // shape occurring twice in a level, as the map would skip the second and shift all that follow.
  if (positions.IsEmpty())
    for (const Entry& entry : entries_[*level]) positions.Add(entry.shape);
  const int position = positions.FindIndex(shape);
  return position ? entries_[*level][position - 1].id : 0;
}

// The level must be edges or vertices, the two that FindParents fills, and the id must belong to
// it.
const std::vector<uint32_t>& ShapeTable::Parents(Level level, uint32_t id) const {
  Ready();
  if (!parents_) FindParents();
  return (*parents_)[level][Find(level, id) - entries_[level].data()];
}

void ShapeTable::FindParents() const {
  parents_.emplace();
  for (const auto& [level, type, parent_level] :
       {std::tuple{kEdges, TopAbs_EDGE, kFaces}, {kVertices, TopAbs_VERTEX, kEdges}}) {
    (*parents_)[level].resize(entries_[level].size());
    for (const Entry& parent : entries_[parent_level]) {
      for (TopExp_Explorer child(parent.shape, type); child.More(); child.Next()) {
        const Entry* entry = Find(level, IdOf(child.Current()));
        // Seams and degenerate edges have no entry, and so get no parents.
        if (!entry) continue;
        std::vector<uint32_t>& parents = (*parents_)[level][entry - entries_[level].data()];
        // A closed edge holds its one vertex twice, yet is to be listed there once.
        if (std::ranges::count(parents, parent.id)) continue;
        const bool runs_along = level == kEdges && child.Current().Orientation() == TopAbs_FORWARD;
        // The explorer combines the edge's orientation with that of its face. If face 7 has the
        // edge reversed and face 9 has it forward, the list goes from 7 to 9, 7.
        parents.insert(runs_along ? parents.begin() : parents.end(), parent.id);
      }
    }
  }
}

const std::vector<Bnd_Box>& ShapeTable::LumpBoxes() const {
  Ready();
  if (!lump_boxes_.empty()) return lump_boxes_;
  // Built aside, so that an exception halfway leaves no partial list behind for the next call to
  // return.
  std::vector<Bnd_Box> boxes(entries_[kLumps].size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    constexpr bool kUseMesh = false;
    BRepBndLib::Add(entries_[kLumps][i].shape, boxes[i], kUseMesh);
    boxes[i].Enlarge(Precision::Confusion());
  }
  return lump_boxes_ = std::move(boxes);
}

double ShapeTable::FigureOf(Figure figure,
                            const std::function<double(const TopoDS_Shape&)>& measure) const {
  // Seeing the flag with acquire guarantees that the value stored before it is seen too. A figure
  // already known is returned without waiting for pending contents.
  if (measured_[figure].load(std::memory_order_acquire))
    return figures_[figure].load(std::memory_order_relaxed);
  // If `measure` throws, the flag stays unset and the next caller measures again.
  const double value = measure(Shape());
  figures_[figure].store(value, std::memory_order_relaxed);
  measured_[figure].store(true, std::memory_order_release);
  return value;
}

// Neither measures nor waits: a figure that nobody has asked for yet is left empty.
ShapeTable::Figures ShapeTable::KnownFigures() const {
  Figures known;
  for (size_t figure = 0; figure < kFigures; ++figure)
    if (measured_[figure].load(std::memory_order_acquire))
      known[figure] = figures_[figure].load(std::memory_order_relaxed);
  return known;
}

void ShapeTable::Know(const Figures& figures) const {
  for (size_t figure = 0; figure < kFigures; ++figure)
    if (figures[figure]) {
      // The value goes in before its flag, as in FigureOf, so that no reader finds the flag set
      // and the figure missing.
      figures_[figure].store(*figures[figure], std::memory_order_relaxed);
      measured_[figure].store(true, std::memory_order_release);
    }
}

}  // namespace obx::internal
