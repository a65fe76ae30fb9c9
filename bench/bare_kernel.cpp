#include "bench/bare_kernel.h"

#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BinTools.hxx>
#include <sstream>
#include <thread>

namespace bare_kernel {
namespace {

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
  for (const ZuGeVector3d& place : board.Places())
    if (place.x >= low.x && place.x < high.x && place.y >= low.y && place.y < high.y)
      pins.Append(Moved(pin, place.x, place.y, place.z));
  return pins;
}

TopoDS_Shape Combined(const PinBoard& board, DerivedState state,
                      Threads threads = Threads::kParallel) {
  TopTools_ListOfShape plate;
  plate.Append(BRepPrimAPI_MakeBox(board.Side(), board.Side(), PinBoard::kThickness).Shape());
  return bare_kernel::Combined(
      plate, PinsIn(board, {0, 0, 0}, {board.Side(), board.Side(), PinBoard::kThickness}), state,
      threads);
}

// A tile of the plate, with its own pins, on a thread of its own.
TopoDS_Shape CombinedTile(const PinBoard& board, DerivedState state, int row, int column) {
  const double side = board.Side() / kTilesPerSide;
  const ZuGeVector3d low(column * side, row * side, 0), high = low + ZuGeVector3d(side, side, 0);
  TopTools_ListOfShape tile;
  tile.Append(
      Moved(BRepPrimAPI_MakeBox(side, side, PinBoard::kThickness).Shape(), low.x, low.y, 0));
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
Timing TiledBooleanTiming(const PinBoard& board, DerivedState state) {
  return TimingOf([&] {
    std::vector<TopoDS_Shape> tiles(kTilesPerSide * kTilesPerSide);
    std::vector<std::thread> threads;
    for (int row = 0; row < kTilesPerSide; ++row)
      for (int column = 0; column < kTilesPerSide; ++column)
        threads.emplace_back([&, row, column] {
          tiles[row * kTilesPerSide + column] = CombinedTile(board, state, row, column);
        });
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
    glue.SimplifyResult();
  });
}

Timing BooleanTiming(const PinBoard& board, DerivedState state, Threads threads) {
  return TimingOf([&] { Combined(board, state, threads); });
}

Reading::Reading(const PinBoard& board) {
  std::ostringstream bytes;
  BinTools::Write(Combined(board, DerivedState::kJoin), bytes);
  bytes_ = bytes.str();
}

double Reading::Seconds() const {
  std::istringstream bytes(bytes_);
  TopoDS_Shape shape;
  return SecondsOf([&] { BinTools::Read(shape, bytes); });
}

}  // namespace bare_kernel
