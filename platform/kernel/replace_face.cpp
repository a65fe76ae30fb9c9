/*
 * Turns cells of space between void and material until the incoming faces bound the blank.
 * compute() has one volume maker cut the blank and the sheets by one another, and Describe notes
 * for each closed cell whether it is material and which incoming faces it lies behind or in front
 * of. Choose picks the cells to turn, and BuildSolids makes solids from the walls that then part
 * material from void. The Origins maps lead from cut pieces back to the faces they came from.
 */
#include "platform/kernel/replace_face.h"

#include <BOPAlgo_BuilderSolid.hxx>
#include <BOPAlgo_MakerVolume.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <set>

#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/face_sample.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/proximity.h"
#include "platform/kernel/topology.h"

namespace {

using namespace obx;
using namespace obx::internal;

void Require(bool condition, uint32_t failure) {
  if (!condition) throw Refusal{WyxResult(failure, kKernelSource)};
}

// For each piece of a body's faces, the face that it is a piece of.
using Origins = NCollection_DataMap<TopoDS_Shape, ObxFACE, TopTools_ShapeMapHasher>;

// The face itself is bound as well as its pieces, because Modified gives an empty list for a face
// that the maker left whole. Lookups ignore orientation, so the cells on either side of a wall
// both find its origin.
Origins OriginsIn(BOPAlgo_MakerVolume& maker, const ObxBODY& body) {
  Origins origins;
  for (const ObxFACE& face : get_all_faces(body)) {
    origins.Bind(ShapeOf(face), face);
    for (const TopoDS_Shape& piece : maker.Modified(ShapeOf(face))) origins.Bind(piece, face);
  }
  return origins;
}

// Faces that the blank had apart stay apart.
bool MayMerge(const TopoDS_Shape& a, const TopoDS_Shape& b, const Origins& old_faces) {
  const ObxFACE *first = old_faces.Seek(a), *second = old_faces.Seek(b);
  return !first || !second || *first == *second;
}

// `wall` is oriented out of its cell.
bool IsCellBehind(const TopoDS_Shape& wall, const ObxFACE& origin) {
  // The wall's outward normal is held against the origin's normal at the nearest place. If both
  // point up, the product is positive and the cell lies below, behind the face; if the wall points
  // down, the cell lies in front.
  const FaceSample sample = SampleInside(TopoDS::Face(wall)).value();
  const TopoDS_Face face = ShapeOf(origin);
  return SampleAt(face, ParametersNear(face, sample.point)).normal.Dot(sample.normal) > 0;
}

struct Cell {
  TopoDS_Shape solid;
  bool is_material = false;
  std::set<ObxFACE> is_behind, is_in_front_of;  // incoming faces
};

Cell Describe(const TopoDS_Shape& solid, const ObxBODY& blank, const Origins& old_faces,
              const Origins& incoming) {
  Cell cell{solid};
  // Stays empty until a wall from the blank settles it: the blank's faces face out of its
  // material, so a cell behind one is material. The first such wall is enough.
  std::optional<bool> is_material;
  for (TopExp_Explorer walls(solid, TopAbs_FACE); walls.More(); walls.Next()) {
    const TopoDS_Shape& wall = walls.Current();
    if (const ObxFACE* origin = incoming.Seek(wall))
      (IsCellBehind(wall, *origin) ? cell.is_behind : cell.is_in_front_of).insert(*origin);
    if (const ObxFACE* origin = old_faces.Seek(wall); origin && !is_material)
      is_material = IsCellBehind(wall, *origin);
  }
  // No wall comes from the blank, so the cell lies wholly inside or wholly outside it, and a point
  // on one wall tells which.
  if (!is_material) {
    const FaceSample sample =
        SampleInside(TopoDS::Face(TopExp_Explorer(solid, TopAbs_FACE).Current())).value();
    is_material = point_in_body(PointFrom(sample.point), blank) == ObxContainment::kInside;
  }
  cell.is_material = *is_material;
  return cell;
}

// The cells that turn from void to material, or back.
struct Choice {
  void Add(const Choice& more) {
    cells.insert(more.cells.begin(), more.cells.end());
    used.insert(more.used.begin(), more.used.end());
  }
  double Volume() const {
    double volume = 0;
    for (const Cell* cell : cells) {
      GProp_GProps properties;
      BRepGProp::VolumeProperties(cell->solid, properties);
      volume += properties.Mass();
    }
    return volume;
  }

  // These point into the vector that compute() fills, which must not grow or go away while a
  // Choice is in use.
  std::set<const Cell*> cells;
  std::set<ObxFACE> used;
};

using Side = std::set<ObxFACE> Cell::*;
enum class Filling { kVoid, kMaterial };

Choice CellsOn(const std::vector<Cell>& cells, Side side, Filling filling) {
  Choice choice;
  for (const Cell& cell : cells)
    if (cell.is_material == (filling == Filling::kMaterial) && !(cell.*side).empty())
      choice.Add({{&cell}, cell.*side});
  return choice;
}

// An incoming face that closes no gap cuts into the material instead.
Choice ChooseOnOneSide(const std::vector<Cell>& cells, Side side) {
  Choice choice = CellsOn(cells, side, Filling::kVoid);
  // Copied before the loop, which adds to choice.used. Say a void cell lies on face A: a material
  // cell on A and B is left alone, while one on B alone is cut, and so is a second on B, which the
  // growing set would hold back.
  const std::set<ObxFACE> raised = choice.used;
  for (const Cell* cell : CellsOn(cells, side, Filling::kMaterial).cells)
    if (std::ranges::none_of(cell->*side,
                             [&](const ObxFACE& face) { return raised.contains(face); }))
      choice.Add({{cell}, cell->*side});
  return choice;
}

Choice ChooseOnBothSides(const std::vector<Cell>& cells) {
  Choice behind = CellsOn(cells, &Cell::is_behind, Filling::kVoid);
  Choice in_front = CellsOn(cells, &Cell::is_in_front_of, Filling::kVoid);
  const bool fills_behind = !behind.cells.empty(), fills_in_front = !in_front.cells.empty();
  behind.Add(CellsOn(cells, &Cell::is_in_front_of, Filling::kMaterial));
  in_front.Add(CellsOn(cells, &Cell::is_behind, Filling::kMaterial));
  if (fills_behind != fills_in_front) return fills_behind ? behind : in_front;
  // Both ways fill a gap, or neither does. A way that changes no cell loses to the other; if both
  // are empty, so is the choice, and compute() refuses it.
  if (behind.cells.empty() || in_front.cells.empty())
    return behind.cells.empty() ? in_front : behind;
  return behind.Volume() <= in_front.Volume() ? behind : in_front;
}

Choice Choose(const std::vector<Cell>& cells, ObxReplaceLogic logic) {
  if (logic == ObxReplaceLogic::kSidesBothWays) return ChooseOnBothSides(cells);
  if (logic == ObxReplaceLogic::kFacingOut) {
    Choice choice = CellsOn(cells, &Cell::is_behind, Filling::kVoid);
    choice.Add(CellsOn(cells, &Cell::is_in_front_of, Filling::kMaterial));
    return choice;
  }
  return ChooseOnOneSide(
      cells, logic == ObxReplaceLogic::kSidesBehind ? &Cell::is_behind : &Cell::is_in_front_of);
}

// From the walls that have material on one side only.
TopoDS_Shape BuildSolids(const std::vector<Cell>& cells, const Choice& choice) {
  TopTools_ListOfShape walls;
  TopTools_MapOfShape seen, inner;
  for (const Cell& cell : cells) {
    // Equal flags mean void in the result: material that is chosen turns to void, and void that is
    // not chosen stays so.
    if (cell.is_material == choice.cells.contains(&cell)) continue;
    for (TopExp_Explorer wall(cell.solid, TopAbs_FACE); wall.More(); wall.Next()) {
      walls.Append(wall.Current());
      // A wall met a second time, whichever way it faces, has material on both sides and must not
      // bound the result.
      if (!seen.Add(wall.Current())) inner.Add(wall.Current());
    }
  }
  TopTools_ListOfShape boundary;
  for (const TopoDS_Shape& wall : walls)
    if (!inner.Contains(wall)) boundary.Append(wall);

  BOPAlgo_BuilderSolid builder;
  builder.SetShapes(boundary);
  builder.Perform();
  Require(!builder.HasErrors() && !builder.Areas().IsEmpty(), kInvalidResult);
  std::vector<TopoDS_Shape> solids;
  for (const TopoDS_Shape& area : builder.Areas()) {
    solids.push_back(OutwardSolid(area));
    Require(!solids.back().IsNull(), kInvalidResult);
  }
  return CompoundOf(solids);
}

}  // namespace

WyxResult ObxReplaceFace::compute() const {
  return Commit([&](Change& change) -> WyxResult {
    BOPAlgo_MakerVolume maker;
    maker.AddArgument(change.Use(blank));
    // The faces of one argument are not cut by one another, and lumps of sheets may cross.
    for (const ObxBODY& sheets : {incoming, sides})
      if (sheets)
        for (const TopoDS_Shape& lump : LumpsOf(change.Use(sheets))) maker.AddArgument(lump);
    change.SetTagManager(tags);
    maker.SetNonDestructive(true);
    // A sheet that juts into a cell without dividing it would otherwise turn up among its walls.
    maker.SetAvoidInternalShapes(true);
    maker.Perform();
    Require(!maker.HasErrors(), kBooleanFailed);
    const Origins old_faces = OriginsIn(maker, blank), new_faces = OriginsIn(maker, incoming);
    std::vector<Cell> cells;
    for (TopExp_Explorer solid(maker.Shape(), TopAbs_SOLID); solid.More(); solid.Next())
      cells.push_back(Describe(solid.Current(), blank, old_faces, new_faces));
    const Choice choice = Choose(cells, logic);
    // `used` holds whole incoming faces, however many pieces each was cut into, so the counts
    // agree only if each face borders a chosen cell. With three incoming faces and two used, this
    // fails.
    Require(!choice.cells.empty() && choice.used.size() == get_all_faces(incoming).size(),
            kFacesDoNotClose);

    change.Follow(*maker.History());
    const TopoDS_Shape result = change.MergeFaces(
        BuildSolids(cells, choice),
        [&](const TopoDS_Shape& a, const TopoDS_Shape& b) { return MayMerge(a, b, old_faces); });
    Require(change.Checks(result), kInvalidResult);
    change.Replace(blank, result);
    return {};
  });
}
