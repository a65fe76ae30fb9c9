#include "bench/bare_kernel.h"

#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BinTools.hxx>
#include <sstream>

namespace bare_kernel {
namespace {

TopoDS_Shape Combined(const PinBoard& board, DerivedState state,
                      Threads threads = Threads::kParallel) {
  TopTools_ListOfShape plate, pins;
  plate.Append(BRepPrimAPI_MakeBox(board.Side(), board.Side(), PinBoard::kThickness).Shape());
  const TopoDS_Shape pin = BRepPrimAPI_MakeCylinder(board.pin_radius, PinBoard::kPinHeight).Shape();
  for (const ZuGeVector3d& place : board.Places()) {
    gp_Trsf move;
    move.SetTranslation(gp_Vec(place.x, place.y, place.z));
    pins.Append(pin.Moved(move));
  }
  BRepAlgoAPI_BooleanOperation boolean;
  boolean.SetOperation(state == DerivedState::kJoin ? BOPAlgo_FUSE : BOPAlgo_CUT);
  boolean.SetArguments(plate);
  boolean.SetTools(pins);
  boolean.SetRunParallel(threads == Threads::kParallel);
  boolean.Build();
  if (state == DerivedState::kJoin) boolean.SimplifyResult();
  return boolean.Shape();
}

}  // namespace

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
