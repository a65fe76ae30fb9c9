/*
 * Builds a plate with pins by Open CASCADE booleans, times them, and checks the shape that comes
 * out. The work runs either as one boolean over the whole plate or as a grid of tiles that are
 * combined on threads and then glued into one. Both ways take their pins from the same helper and
 * hand the finished shape back through an optional pointer, which a caller can pass on to the
 * mismatch check. A separate reader keeps the joined plate as bytes in memory and times how long
 * the kernel takes to load it.
 */
#include "bench/bare_kernel.h"

#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BinTools.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <sstream>
#include <string>
#include <thread>

namespace bare_kernel {
namespace {

// Of the volume, both as the kernel integrates it and as the result may differ from the board's.
constexpr double kRelativeVolumeError = 1e-8;
// A hundred times the integration error above, so a difference that is reported comes from the
// shape and not from the integral.
constexpr double kVolumeTolerance = 1e-6;

// Only the location changes: the moved shape shares its geometry with the given one, so many pins
// cost one cylinder.
TopoDS_Shape Moved(const TopoDS_Shape& shape, double x, double y, double z) {
  gp_Trsf move;
  move.SetTranslation(gp_Vec(x, y, z));
  return shape.Moved(move);
}

// Of the pins whose middles lie in the square from `low` to `high`.
TopTools_ListOfShape PinsIn(const PinBoard& board, const ZuGeVector3d& low,
                            const ZuGeVector3d& high) {
  TopTools_ListOfShape pins;
  const TopoDS_Shape pin = BRepPrimAPI_MakeCylinder(board.pin_radius, PinBoard::kPinHeight).Shape();
  // The lower bounds are inclusive and the upper ones exclusive, so a pin whose middle lies on the
  // line between two tiles goes to one of them and not to both. Height is not compared.
  for (const ZuGeVector3d& place : board.Places())
    if (place.x >= low.x && place.x < high.x && place.y >= low.y && place.y < high.y)
      pins.Append(Moved(pin, place.x, place.y, place.z));
  return pins;
}

TopoDS_Shape Combined(const PinBoard& board, DerivedState state,
                      Threads threads = Threads::kParallel) {
  TopTools_ListOfShape plate;
  plate.Append(BRepPrimAPI_MakeBox(board.Side(), board.Side(), PinBoard::kThickness).Shape());
  // The whole plate is passed as a single square, so the same pin filter serves here and for the
  // tiles.
  return bare_kernel::Combined(
      plate, PinsIn(board, {0, 0, 0}, {board.Side(), board.Side(), PinBoard::kThickness}), state,
      threads);
}

// A tile of the plate, with its own pins, on a thread of its own.
TopoDS_Shape CombinedTile(const PinBoard& board, DerivedState state, int row, int column) {
  const double side = board.Side() / kTilesPerSide;
  // With a side of 100 and four tiles per side a tile measures 25, and row 1, column 2 runs from
  // (50, 25) to (75, 50).
  const ZuGeVector3d low(column * side, row * side, 0), high = low + ZuGeVector3d(side, side, 0);
  TopTools_ListOfShape tile;
  tile.Append(
      Moved(BRepPrimAPI_MakeBox(side, side, PinBoard::kThickness).Shape(), low.x, low.y, 0));
  // No parallel run is asked for, since each tile already has its thread, and no faces are merged,
  // since the caller does that once after the glue.
  BRepAlgoAPI_BooleanOperation boolean;
  boolean.SetOperation(state == DerivedState::kJoin ? BOPAlgo_FUSE : BOPAlgo_CUT);
  boolean.SetArguments(tile);
  boolean.SetTools(PinsIn(board, low, high));
  boolean.Build();
  return boolean.Shape();
}

}  // namespace

TopoDS_Shape Combined(const TopTools_ListOfShape& blank, const TopTools_ListOfShape& tools,
                      DerivedState state, Threads threads) {
  BRepAlgoAPI_BooleanOperation boolean;
  boolean.SetOperation(state == DerivedState::kJoin ? BOPAlgo_FUSE : BOPAlgo_CUT);
  boolean.SetArguments(blank);
  boolean.SetTools(tools);
  boolean.SetRunParallel(threads == Threads::kParallel);
  boolean.Build();
  if (state == DerivedState::kJoin) boolean.SimplifyResult();
  return boolean.Shape();
}

// The tiles only share faces, so gluing them needs no intersection of their faces.
Timing TiledBooleanTiming(const PinBoard& board, DerivedState state, TopoDS_Shape* result) {
  return TimingOf([&] {
    // Sized before the threads start and never resized while they run: each thread writes its own
    // element, so no lock is needed. Row 1, column 2 goes to element 6.
    std::vector<TopoDS_Shape> tiles(kTilesPerSide * kTilesPerSide);
    std::vector<std::thread> threads;
    for (int row = 0; row < kTilesPerSide; ++row)
      for (int column = 0; column < kTilesPerSide; ++column)
        threads.emplace_back([&, row, column] {
          tiles[row * kTilesPerSide + column] = CombinedTile(board, state, row, column);
        });
    // The glue reads every tile, so all the threads must have ended first.
    for (std::thread& thread : threads) thread.join();
    TopTools_ListOfShape arguments, tools;
    arguments.Append(tiles.front());
    for (size_t tile = 1; tile < tiles.size(); ++tile) tools.Append(tiles[tile]);
    BRepAlgoAPI_Fuse glue;
    glue.SetArguments(arguments);
    glue.SetTools(tools);
    glue.SetGlue(BOPAlgo_GlueShift);
    glue.SetRunParallel(true);
    glue.Build();
    // Merges the faces that the tile borders split, after a cut as well as after a join.
    glue.SimplifyResult();
    if (result) *result = glue.Shape();
  });
}

Timing BooleanTiming(const PinBoard& board, DerivedState state, Threads threads,
                     TopoDS_Shape* result) {
  return TimingOf([&] {
    TopoDS_Shape combined = Combined(board, state, threads);
    if (result) *result = std::move(combined);
  });
}

std::string MismatchOf(const TopoDS_Shape& result, const PinBoard& board, DerivedState state,
                       size_t faces) {
  TopTools_IndexedMapOfShape solids, result_faces;
  TopExp::MapShapes(result, TopAbs_SOLID, solids);
  TopExp::MapShapes(result, TopAbs_FACE, result_faces);
  // The cheap counts come first. The volume is integrated only for a single valid solid.
  if (solids.Extent() != 1) return std::to_string(solids.Extent()) + " solids";
  if (!BRepCheck_Analyzer(result).IsValid()) return "not valid";
  // A solid whose shell faces in has a negative volume.
  GProp_GProps properties;
  BRepGProp::VolumeProperties(result, properties, kRelativeVolumeError);
  const double expected = board.Volume(state);
  if (std::abs(properties.Mass() - expected) > kVolumeTolerance * expected)
    return "a volume of " + std::to_string(properties.Mass()) + ", not " + std::to_string(expected);
  if (static_cast<size_t>(result_faces.Extent()) != faces)
    return std::to_string(result_faces.Extent()) + " faces, where our derive has " +
           std::to_string(faces);
  return {};
}

Reading::Reading(const PinBoard& board) {
  std::ostringstream bytes;
  BinTools::Write(Combined(board, DerivedState::kJoin), bytes);
  bytes_ = bytes.str();
}

double Reading::Seconds() const {
  // A new stream for each call starts at the first byte, and it is made outside the timing.
  std::istringstream bytes(bytes_);
  TopoDS_Shape shape;
  return SecondsOf([&] { BinTools::Read(shape, bytes); });
}

}  // namespace bare_kernel
