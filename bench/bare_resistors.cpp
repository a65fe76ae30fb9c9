// The board of resistors on Open CASCADE directly: the resistor itself, and the yardstick's
// boolean, run in a process of its own so that its peak of memory is its own.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Precision.hxx>
#include <ShapeUpgrade_ShapeDivideClosed.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "bench/bare_kernel.h"
#include "bench/resistor_board.h"

namespace bare_kernel {
namespace {

// Relative to the expected volume, and a thousand times the error that the integration below is
// held to.
constexpr double kVolumeTolerance = 1e-6;

// The kernel's fixed rule misses the volume of these B-spline faces by a percent: integrate to a
// given error.
double VolumeOf(const TopoDS_Shape& shape) {
  constexpr double kRelativeError = 1e-9;
  GProp_GProps properties;
  BRepGProp::VolumeProperties(shape, properties, kRelativeError);
  return properties.Mass();
}

// The map holds a face once however often it is reached, so a shared face is not counted twice.
// The same face at another location counts as another one, so each placed resistor adds its own.
int FacesOf(const TopoDS_Shape& shape) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  return faces.Extent();
}

// The outline in the plane of x and z, closed along the axis, turned a whole turn about it.
TopoDS_Shape Resistor() {
  const auto outline = ResistorBoard::Outline();
  const double bottom = outline.front().base;
  const double top = outline.back().base + outline.back().stretch.length;
  BRepBuilderAPI_MakeWire wire;
  // The wire starts with the axis, from top to bottom, and the rest of the outline climbs back up
  // to the top. Each edge begins where the last one ended, as the wire needs.
  wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, top), gp_Pnt(0, 0, bottom)).Edge());
  gp_Pnt last(0, 0, bottom);
  for (const auto& [base, stretch] : outline) {
    // Only the first stretch starts away from where the one before it ended.
    if (const gp_Pnt start(stretch.radii[0], 0, base); !start.IsEqual(last, Precision::Confusion()))
      wire.Add(BRepBuilderAPI_MakeEdge(last, start).Edge());
    // The poles are evenly spaced in height, so the height grows linearly along the curve and the
    // radius is a plain cubic of it. A stretch of length 3 from base 10 has its poles at heights
    // 10, 11, 12 and 13.
    TColgp_Array1OfPnt poles(1, 4);
    for (int pole = 0; pole < 4; ++pole)
      poles.SetValue(pole + 1, gp_Pnt(stretch.radii[pole], 0, base + stretch.length * pole / 3));
    const Handle(Geom_BezierCurve) curve = new Geom_BezierCurve(poles);
    wire.Add(BRepBuilderAPI_MakeEdge(curve).Edge());
    last = poles.Value(4);
  }
  // Closes the wire from the last radius back to the axis.
  wire.Add(BRepBuilderAPI_MakeEdge(last, gp_Pnt(0, 0, top)).Edge());
  const TopoDS_Face profile = BRepBuilderAPI_MakeFace(wire.Wire(), /*OnlyPlane=*/true).Face();
  const TopoDS_Shape turned = BRepPrimAPI_MakeRevol(profile, gp::OZ()).Shape();
  TopExp_Explorer solid(turned, TopAbs_SOLID);
  // A null shape tells WriteResistor that the revolution gave no solid.
  if (!solid.More()) return {};
  // As a supplier's file has it: each face of revolution in quarters, and on B-splines.
  ShapeUpgrade_ShapeDivideClosed quarters(BRepBuilderAPI_NurbsConvert(solid.Current()).Shape());
  // Three cuts besides the seam give four pieces of 90 degrees.
  constexpr int kCutsOfAWholeTurn = 3;
  quarters.SetNbSplitPoints(kCutsOfAWholeTurn);
  quarters.Perform();
  return quarters.Result();
}

// One face on another kind of surface, such as a plane that was not converted, is enough to fail.
// A shape without faces passes, so the caller also checks that the shape is valid and has the
// right volume.
bool AllFacesAreBSplines(const TopoDS_Shape& shape) {
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next())
    if (Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(TopoDS::Face(face.Current())))
            .IsNull())
      return false;
  return true;
}

TopoDS_Shape Moved(const TopoDS_Shape& shape, const ZuGeVector3d& place) {
  gp_Trsf move;
  move.SetTranslation(gp_Vec(place.x, place.y, place.z));
  return shape.Moved(move);
}

// The child's work: it loads the resistor from the file, places it over the board and runs one
// boolean. The loading and the placing stay outside the timing, as do the volume and the face
// count, which are taken while the line is printed.
int RunBoolean(DerivedState state, Threads threads, const std::filesystem::path& file,
               int per_side) {
  TopoDS_Shape resistor;
  BRep_Builder builder;
  if (!BRepTools::Read(resistor, file.c_str(), builder)) return EXIT_FAILURE;
  const ResistorBoard board{.resistors_per_side = per_side};
  TopTools_ListOfShape plate, resistors;
  plate.Append(BRepPrimAPI_MakeBox(board.Side(), board.Side(), ResistorBoard::kThickness).Shape());
  for (const ZuGeVector3d& place : board.Places()) resistors.Append(Moved(resistor, place));
  TopoDS_Shape result;
  const Timing timing =
      TimingOf([&] { result = bare_kernel::Combined(plate, resistors, state, threads); });
  // ParseBoardResult reads these four values back in this order, separated by spaces, so the two
  // must change together.
  std::printf("%.6f %.6f %.9f %d\n", timing.wall, timing.processor, VolumeOf(result),
              FacesOf(result));
  return EXIT_SUCCESS;
}

}  // namespace

// Writes nothing unless the resistor is valid, lies wholly on B-splines and has the expected
// volume. The null test comes first, so that the other checks do not run on a null shape.
bool WriteResistor(const std::filesystem::path& file) {
  const TopoDS_Shape resistor = Resistor();
  if (resistor.IsNull() || !BRepCheck_Analyzer(resistor).IsValid() ||
      !AllFacesAreBSplines(resistor))
    return false;
  const double expected = ResistorBoard::ResistorVolume();
  if (std::abs(VolumeOf(resistor) - expected) > kVolumeTolerance * expected) return false;
  return BRepTools::Write(resistor, file.c_str());
}

// An empty result means that the process was not started as a child and its arguments are for
// someone else. Otherwise the value is the exit code, a failure where the arguments do not fit.
std::optional<int> RunBoardChild(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], kBoardChild) != 0) return std::nullopt;
  constexpr int kArguments = 6;
  // The program's name, the marker, and four more, of which the file is at index 4 and the
  // resistors per side at index 5.
  if (argc != kArguments) return EXIT_FAILURE;
  const std::vector<std::string> given(argv + 1, argv + argc);
  // Rather than parsing the state and the threading, this builds the argument list for each of the
  // four combinations and takes the one that equals what was given. The format thus stays in
  // BoardChildArguments alone.
  for (const DerivedState state : {DerivedState::kJoin, DerivedState::kCut})
    for (const Threads threads : {Threads::kParallel, Threads::kSerial})
      if (given == BoardChildArguments(state, threads, argv[4], std::atoi(argv[5])))
        return RunBoolean(state, threads, argv[4], std::atoi(argv[5]));
  return EXIT_FAILURE;
}

// Empty when any of the four values is missing or is not a number, as when the child failed before
// it printed.
std::optional<BoardResult> ParseBoardResult(const std::string& printed) {
  std::istringstream words(printed);
  BoardResult result;
  if (!(words >> result.boolean.wall >> result.boolean.processor >> result.volume >> result.faces))
    return std::nullopt;
  return result;
}

}  // namespace bare_kernel
