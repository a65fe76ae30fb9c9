// A machined bracket of a few hundred faces, written to STEP by the bare kernel and imported as
// any other model is, so that it has no history and its faces are as a reader gives them; then
// each shrinkwrap option on an assembly that places it once, through the `tvqo derive` command.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools_Modifier.hxx>
#include <BRepTools_NurbsConvertModification.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include <functional>
#include <string>
#include <vector>

#include "bench/pin_board.h"
#include "host/commands/derive.h"
#include "host/commands/import.h"
#include "platform/base/text.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/topology.h"
#include "platform/model/documents/document.h"
#include "platform/model/documents/part.h"
#include "tests/support/temp_folder.h"

namespace {

// In millimetres, as the file has them.
constexpr double kLength = 160, kWidth = 100, kHeight = 30;
// Cubed where volumes are compared: 1000 cubic millimetres are one cubic centimetre, so the plain
// 160 by 100 by 30 block of 480000 is 480.
constexpr double kMillimetresPerCentimetre = 10;

using EdgeTest = std::function<bool(const TopoDS_Edge&, const TopTools_ListOfShape& faces)>;

// The plane's axis may point up or down, since parallel here takes in the opposite direction. As
// the plane is level, the height of its one located point is the height of the whole face.
bool IsHorizontalPlane(const TopoDS_Shape& face, double z) {
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(face));
  const auto plane = Handle(Geom_Plane)::DownCast(surface);
  return !plane.IsNull() && plane->Axis().Direction().IsParallel(gp::DZ(), 1e-9) &&
         std::abs(plane->Location().Z() - z) < 1e-6;
}

// True when at least one of the faces that meet at an edge lies at that height, so it picks the
// edges around a level face.
bool IsOnPlane(const TopTools_ListOfShape& faces, double z) {
  return std::ranges::any_of(faces,
                             [&](const TopoDS_Shape& face) { return IsHorizontalPlane(face, z); });
}

// An arc counts as well as a full circle, so the rounded corners of an outline pass too unless the
// radii rule them out. Both bounds are inclusive.
bool IsCircle(const TopoDS_Edge& edge, double least_radius = 0, double most_radius = 1e9) {
  const BRepAdaptor_Curve curve(edge);
  return curve.GetType() == GeomAbs_Circle && curve.Circle().Radius() >= least_radius &&
         curve.Circle().Radius() <= most_radius;
}

bool IsUpright(const TopoDS_Edge& edge) {
  const BRepAdaptor_Curve curve(edge);
  return curve.GetType() == GeomAbs_Line && curve.Line().Direction().IsParallel(gp::DZ(), 1e-9);
}

// Collects each edge once, with the faces that meet there. An edge with one face, such as the seam
// of a cylinder, is passed over before the test, because there is no second face to blend it with.
std::vector<TopoDS_Edge> EdgesWhere(const TopoDS_Shape& shape, const EdgeTest& test) {
  TopTools_IndexedDataMapOfShapeListOfShape faces_on;
  TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_EDGE, TopAbs_FACE, faces_on);
  std::vector<TopoDS_Edge> edges;
  // The map counts from 1, not from 0.
  for (int i = 1; i <= faces_on.Extent(); ++i)
    if (faces_on(i).Extent() == 2 && test(TopoDS::Edge(faces_on.FindKey(i)), faces_on(i)))
      edges.push_back(TopoDS::Edge(faces_on.FindKey(i)));
  return edges;
}

// A null shape goes straight through, here and in the three helpers below. A blend that fails
// early in the chain therefore reaches the end as a null shape, and one check there is enough.
TopoDS_Shape Rounded(const TopoDS_Shape& shape, double radius, const EdgeTest& test) {
  if (shape.IsNull()) return shape;
  BRepFilletAPI_MakeFillet fillet(shape);
  for (const TopoDS_Edge& edge : EdgesWhere(shape, test)) fillet.Add(radius, edge);
  fillet.Build();
  return fillet.IsDone() ? fillet.Shape() : TopoDS_Shape();
}

TopoDS_Shape Bevelled(const TopoDS_Shape& shape, double distance, const EdgeTest& test) {
  if (shape.IsNull()) return shape;
  BRepFilletAPI_MakeChamfer chamfer(shape);
  // One distance sets the bevel back equally on both faces.
  for (const TopoDS_Edge& edge : EdgesWhere(shape, test)) chamfer.Add(distance, edge);
  chamfer.Build();
  return chamfer.IsDone() ? chamfer.Shape() : TopoDS_Shape();
}

TopoDS_Shape Cut(const TopoDS_Shape& shape, const TopoDS_Shape& tool) {
  return shape.IsNull() ? shape : BRepAlgoAPI_Cut(shape, tool).Shape();
}

TopoDS_Shape Fused(const TopoDS_Shape& shape, const TopoDS_Shape& tool) {
  return shape.IsNull() ? shape : BRepAlgoAPI_Fuse(shape, tool).Shape();
}

// By default the cylinder runs from 1 below the bottom to 41, past the boss tops at 38. Ending
// beyond the part keeps the tool's end faces off the part's own faces. The bosses are made with it
// too, as fused cylinders.
TopoDS_Shape Drill(double x, double y, double radius, double z = -1, double depth = kHeight + 12) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, z), gp::DZ()), radius, depth).Shape();
}

// A pocket of rounded corners and a blended floor, opening in the top.
TopoDS_Shape PocketTool(double x, double y, double length, double width, double depth,
                        double corner) {
  // The box rises 5 above the top of the plate, so the cut opens cleanly there. A depth of 10
  // gives a tool from height 20 to 35.
  const TopoDS_Shape box =
      BRepPrimAPI_MakeBox(gp_Pnt(x, y, kHeight - depth), length, width, depth + 5).Shape();
  const double floor = kHeight - depth;
  // The upright edges go first, so that the outline of the floor is already smooth when it is
  // blended. The corners of 4 and 5 leave room for the floor's radius of 1.
  const TopoDS_Shape cornered =
      Rounded(box, corner,
              [](const TopoDS_Edge& edge, const TopTools_ListOfShape&) { return IsUpright(edge); });
  return Rounded(cornered, 1, [floor](const TopoDS_Edge&, const TopTools_ListOfShape& faces) {
    return IsOnPlane(faces, floor);
  });
}

// The bracket: rounded and bevelled outside, eight bosses, three pockets, 54 drillings, two
// counterbores and a closed cavity. The bosses have blended feet, and they and the holes bevelled
// rims. A blend that the kernel cannot make leaves no shape.
TopoDS_Shape MachinedBracket() {
  TopoDS_Shape part = BRepPrimAPI_MakeBox(kLength, kWidth, kHeight).Shape();
  // Done while the part is still a plain box, whose only upright edges are its four corners. Later
  // features would add edges that this test and the next two also match.
  part = Rounded(part, 8, [](const TopoDS_Edge& edge, const TopTools_ListOfShape&) {
    return IsUpright(edge);
  });
  part = Rounded(part, 1.5, [](const TopoDS_Edge&, const TopTools_ListOfShape& faces) {
    return IsOnPlane(faces, 0);
  });
  part = Bevelled(part, 1, [](const TopoDS_Edge&, const TopTools_ListOfShape& faces) {
    return IsOnPlane(faces, kHeight);
  });

  constexpr double kBossHeight = 8;
  constexpr struct {
    double x, y, radius, bore;
  } kBosses[] = {{20, 20, 7, 3},   {140, 20, 7, 3},   {20, 80, 7, 3},    {140, 80, 7, 3},
                 {93, 52, 4, 1.5}, {105, 52, 4, 1.5}, {117, 52, 4, 1.5}, {129, 52, 4, 1.5}};
  // Each cylinder starts 1 below the top, at 29, so that it overlaps the plate instead of merely
  // touching it, and ends at 38.
  for (const auto& boss : kBosses)
    part = Fused(part, Drill(boss.x, boss.y, boss.radius, kHeight - 1, kBossHeight + 1));
  // The least radius of 3.9 lets in the feet of the narrow bosses, whose radius is 4.
  part = Rounded(part, 1.5, [](const TopoDS_Edge& edge, const TopTools_ListOfShape& faces) {
    return IsCircle(edge, 3.9) && IsOnPlane(faces, kHeight);
  });
  // The bosses are still solid here, so the circles at height 38 are their outer rims. The bores
  // are cut later and keep sharp edges at that end.
  part = Bevelled(part, 0.5, [](const TopoDS_Edge& edge, const TopTools_ListOfShape& faces) {
    return IsCircle(edge) && IsOnPlane(faces, kHeight + kBossHeight);
  });

  // The floors lie at heights 20, 24 and 15. Holes drilled through a floor start there and not at
  // the top of the plate.
  part = Cut(part, PocketTool(40, 15, 30, 25, 10, 4));
  part = Cut(part, PocketTool(40, 60, 80, 25, 6, 5));
  part = Cut(part, PocketTool(95, 15, 30, 30, 15, 4));

  // The depth of 40 from -1 ends at 39, 1 above the boss.
  for (const auto& boss : kBosses)
    part = Cut(part, Drill(boss.x, boss.y, boss.bore, -1, kHeight + kBossHeight + 2));
  // Six holes in a row at x from 30 to 70, in the land between the pockets.
  for (int column = 0; column < 6; ++column) part = Cut(part, Drill(30 + 8 * column, 50, 1.5));
  // These nine go through the floor of the long pocket, and the three after them through the floor
  // of the first one.
  for (int column = 0; column < 9; ++column) part = Cut(part, Drill(48 + 8 * column, 72.5, 2));
  for (int column = 0; column < 3; ++column) part = Cut(part, Drill(47 + 8 * column, 27.5, 1.75));
  // Two columns of four holes, at y from 18 to 45. The lower two rows have a radius of 1.5 and the
  // upper two 2.5.
  for (int row = 0; row < 4; ++row)
    for (const double x : {78.0, 87.0})
      part = Cut(part, Drill(x, 18 + 9 * row, row < 2 ? 1.5 : 2.5));
  // Rows along the two long sides, at x from 16 to 142.5. The radii alternate here, and in the
  // next row every third hole is the wider one.
  for (int column = 0; column < 12; ++column)
    part = Cut(part, Drill(16 + 11.5 * column, 7, column % 2 ? 1.25 : 2));
  for (int column = 0; column < 12; ++column)
    part = Cut(part, Drill(16 + 11.5 * column, 93, column % 3 ? 1.6 : 2.2));
  const double counterbores[][2] = {{8, 50}, {152, 50}};
  for (const auto& [x, y] : counterbores) {
    // The narrow hole goes right through. The wide one runs from height 25 to 35, so it leaves a
    // step 5 below the top.
    part = Cut(part, Drill(x, y, 2.75));
    part = Cut(part, Drill(x, y, 4.5, kHeight - 5, 10));
  }
  // This comes after the drilling, so one pass reaches the rims at the top and the bottom. The
  // limit of 3.5 takes the bores of radius 3, but leaves out the counterbores of 4.5 and the
  // pocket corners of 4 and 5, whose arcs also lie in the top face. Rims on a pocket floor or on a
  // boss are at other heights and stay sharp.
  part = Bevelled(part, 0.5, [](const TopoDS_Edge& edge, const TopTools_ListOfShape& faces) {
    return IsCircle(edge, 0, 3.5) && (IsOnPlane(faces, kHeight) || IsOnPlane(faces, 0));
  });
  // The sphere spans heights 6 to 18 and meets no pocket or hole, so it leaves an inner shell that
  // nothing opens into.
  part = Cut(part, BRepPrimAPI_MakeSphere(gp_Pnt(135, 40, 12), 6).Shape());
  return part;
}

// Converts every curved surface to a B-spline, as many exporters write a blend or a bore, and
// leaves the planes as they are.
class CurvesAsSplines : public BRepTools_NurbsConvertModification {
 public:
  // Called by the modifier for each face. Only surfaces are treated differently here, while curves
  // and points keep the handling of the base class.
  Standard_Boolean NewSurface(const TopoDS_Face& face, Handle(Geom_Surface) & surface,
                              TopLoc_Location& location, Standard_Real& tolerance,
                              Standard_Boolean& reverse_wires,
                              Standard_Boolean& reverse_face) override {
    // False tells the modifier that the face keeps the surface it has.
    if (Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face))) return Standard_False;
    return BRepTools_NurbsConvertModification::NewSurface(face, surface, location, tolerance,
                                                          reverse_wires, reverse_face);
  }
};

// Whether the curved faces stay the cylinders, cones and the like that the kernel made, or are
// converted to B-splines before the export.
enum class Surfaces { kAnalytic, kSplines };

TopoDS_Shape BracketOf(Surfaces surfaces) {
  const TopoDS_Shape bracket = MachinedBracket();
  // The null test keeps the modifier from being given a bracket that could not be made.
  if (surfaces == Surfaces::kAnalytic || bracket.IsNull()) return bracket;
  BRepTools_Modifier modifier(bracket, new CurvesAsSplines());
  return modifier.IsDone() ? modifier.ModifiedShape(bracket) : TopoDS_Shape();
}

// What the host prints, which a workload should not wait for.
class Quiet {
 public:
  // Keeps duplicates of both outputs so that they can be put back. The flushes come before the
  // switch, so that text already buffered still reaches the real output.
  Quiet() : out_(dup(STDOUT_FILENO)), err_(dup(STDERR_FILENO)) {
    std::fflush(stdout);
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    // The two outputs hold their own duplicates of it by now.
    close(nowhere);
  }
  // Flushes first, while the outputs still lead nowhere. Otherwise text that the host left in the
  // buffers would appear once they are put back.
  ~Quiet() {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(out_, STDOUT_FILENO);
    dup2(err_, STDERR_FILENO);
    close(out_);
    close(err_);
  }
  // A copy would restore and close the same descriptors a second time.
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  int out_, err_;
};

// What one import leaves for the runs: the assembly to derive from, and the part's size before any
// option. The import adds to the counts, so it needs a new object each time.
struct Imported {
  TempFolder folder;
  std::string assembly;
  size_t faces = 0;
  double volume = 0;  // in cubic centimetres
};

// The bracket, from its STEP file, in an assembly of its own.
bool ImportBracket(Imported& imported, Surfaces surfaces) {
  // Makes and checks the bracket, writes it to STEP, imports that, then opens the imported part
  // and compares its volume with the original. False at any step means there is nothing sound to
  // time.
  const TopoDS_Shape bracket = BracketOf(surfaces);
  if (bracket.IsNull() || !BRepCheck_Analyzer(bracket).IsValid()) return false;
  const std::string step = (imported.folder / "Bracket.step").string();
  imported.assembly = (imported.folder / "Bracket.qzj").string();
  {
    // The block ends the silence as soon as the writer and the import are done.
    const Quiet quiet;
    // The writer is made before the settings, because making it registers the STEP parameters that
    // they set.
    STEPControl_Writer writer;
    Interface_Static::SetCVal("write.step.unit", "MM");
    Interface_Static::SetCVal("write.step.product.name", "Bracket");
    if (writer.Transfer(bracket, STEPControl_AsIs) != IFSelect_RetDone ||
        writer.Write(step.c_str()) != IFSelect_RetDone)
      return false;
    if (!Import({.model = step, .output = imported.assembly}).IsOk()) return false;
  }
  // The import names the part after its product, as the writer put it.
  std::filesystem::path part_file;
  // The part's file name is chosen by the import, so the folder is searched by extension.
  for (const auto& entry : std::filesystem::directory_iterator(imported.folder.Path()))
    if (entry.path().extension() == ".qzk") part_file = entry.path();
  NlxDocument* part = nullptr;
  if (!NlxDocument::Open(Wyx::FromFilePath(part_file), part).IsOk()) return false;
  for (const ObxBODY& solid : ZmoCast<QoxPart>(part->GetComponent())->GetSolidModelerBodies()) {
    imported.faces += obx::get_all_faces(solid).size();
    imported.volume += obx::get_volume(solid);
  }
  NlxDocument::CloseAll();
  constexpr double kVolumeTolerance = 1e-6;
  // Integrated to within a tenth of that, which the kernel's quick rule misses on splines.
  GProp_GProps properties;
  BRepGProp::VolumeProperties(bracket, properties, kVolumeTolerance / 10);
  const double expected = properties.Mass() / std::pow(kMillimetresPerCentimetre, 3);
  // The import measures in cubic centimetres, hence the division. For a volume of 480 the two may
  // differ by 0.00048.
  return std::abs(imported.volume - expected) <= kVolumeTolerance * expected;
}

// The size of a derived part, summed over its solid bodies.
struct Outcome {
  size_t faces = 0;
  double volume = 0;
};

// Leaves both values at zero when the file cannot be opened, and the counters then show zero.
Outcome ReadResult(const std::filesystem::path& file) {
  Outcome outcome;
  NlxDocument* target = nullptr;
  if (!NlxDocument::Open(Wyx::FromFilePath(file), target).IsOk()) return outcome;
  for (const ObxBODY& solid : ZmoCast<QoxPart>(target->GetComponent())->GetSolidModelerBodies()) {
    outcome.faces += obx::get_all_faces(solid).size();
    outcome.volume += obx::get_volume(solid);
  }
  NlxDocument::CloseAll();
  return outcome;
}

// An odd number, so that one run is the middle one.
constexpr int kBracketRuns = 3;

// One option of the shrinkwrap, three times; each run derives into a new part. Reports the
// median, the least and the most, and the faces and volume that the option leaves.
void ShrinkwrapTheBracket(benchmark::State& state, ShrinkwrapOptions shrinkwrap, bool remove_voids,
                          Surfaces surfaces = Surfaces::kAnalytic) {
  for (auto _ : state) {
    // Made anew in each iteration. The import takes no part in the reported time, which is set by
    // hand below.
    Imported imported;
    if (!ImportBracket(imported, surfaces)) {
      state.SkipWithError("the bracket was not made");
      return;
    }
    std::vector<double> seconds, processor_seconds;
    Outcome outcome;
    for (int run = 0; run < kBracketRuns; ++run) {
      // The runs write Wrapped0.qzk to Wrapped2.qzk next to the assembly, so no run finds a target
      // that an earlier one left.
      const std::filesystem::path target =
          imported.folder / ("Wrapped" + std::to_string(run) + ".qzk");
      // The removal of voids is an option of the derive itself and not of the shrinkwrap, so it is
      // set apart from the others.
      DeriveOptions options{.source = imported.assembly, .target = target.string()};
      options.shrinkwrap = shrinkwrap;
      options.remove_voids = remove_voids;
      bool done = false;
      const Timing timing = TimingOf([&] {
        const Quiet quiet;
        done = Derive(options).IsOk();
      });
      seconds.push_back(timing.wall);
      processor_seconds.push_back(timing.processor);
      // The runs share one process, so documents are closed after each one, before its result is
      // read and the next run begins. This also happens when the derive failed.
      NlxDocument::CloseAll();
      if (!done) return state.SkipWithError("the derive failed");
      // Overwritten by each run, so the counters below describe the last one.
      outcome = ReadResult(target);
    }
    // The benchmark reports this single median as its time, not the sum of the three runs.
    state.SetIterationTime(MedianOf(seconds));
    state.counters["least_s"] = *std::ranges::min_element(seconds);
    state.counters["most_s"] = *std::ranges::max_element(seconds);
    // A median of its own, which may come from another run than the median of the wall time.
    state.counters["processor_s"] = MedianOf(processor_seconds);
    state.counters["faces_before"] = static_cast<double>(imported.faces);
    state.counters["faces_after"] = static_cast<double>(outcome.faces);
    state.counters["volume_cm3"] = outcome.volume;
    state.counters["volume_before_cm3"] = imported.volume;
  }
}

// Manual time makes the benchmark take what SetIterationTime gives it. One iteration is enough,
// since it already holds several runs and rebuilds the bracket.
void OnceInSeconds(benchmark::internal::Benchmark* workload) {
  workload->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}

// Sets the one limit that the member pointer names and leaves the other options at their defaults.
// The length is text with its unit, such as "2 mm".
ShrinkwrapOptions Limited(std::optional<std::string> ShrinkwrapOptions::*limit,
                          const std::string& length) {
  ShrinkwrapOptions options;
  options.*limit = length;
  return options;
}

// The baseline for the other workloads: a derive with no shrinkwrap option set.
BENCHMARK_CAPTURE(ShrinkwrapTheBracket, no_option, ShrinkwrapOptions(), false)
    ->Apply(OnceInSeconds);
// The limit lies between the blends of 1 and 1.5 and the corners of 4, 5 and 8.
BENCHMARK_CAPTURE(ShrinkwrapTheBracket, remove_fillets_2mm,
                  Limited(&ShrinkwrapOptions::max_fillet_radius, "2 mm"), false)
    ->Apply(OnceInSeconds);
// The bevels measure 0.5 and 1, so the larger ones lie exactly at the limit.
BENCHMARK_CAPTURE(ShrinkwrapTheBracket, remove_chamfers_1mm,
                  Limited(&ShrinkwrapOptions::max_chamfer_distance, "1 mm"), false)
    ->Apply(OnceInSeconds);
BENCHMARK_CAPTURE(ShrinkwrapTheBracket, patch_holes_20mm,
                  Limited(&ShrinkwrapOptions::max_hole_perimeter, "20 mm"), false)
    ->Apply(OnceInSeconds);
// The largest pocket, 80 by 25, is less than 210 around and so below the limit, while the outline
// of the bracket, at about 500, is above it.
BENCHMARK_CAPTURE(ShrinkwrapTheBracket, remove_cuts_300mm,
                  Limited(&ShrinkwrapOptions::max_cut_perimeter, "300 mm"), false)
    ->Apply(OnceInSeconds);
// The cavity of radius 6 holds about 0.905 cubic centimetres, so filling it would raise volume_cm3
// over volume_before_cm3 by that much.
BENCHMARK_CAPTURE(ShrinkwrapTheBracket, remove_voids, ShrinkwrapOptions(), true)
    ->Apply(OnceInSeconds);
BENCHMARK_CAPTURE(ShrinkwrapTheBracket, remove_hidden, ShrinkwrapOptions{.remove_hidden = true},
                  false)
    ->Apply(OnceInSeconds);
BENCHMARK_CAPTURE(ShrinkwrapTheBracket, remove_small_parts,
                  ShrinkwrapOptions{.small_part_ratio = 0.05}, false)
    ->Apply(OnceInSeconds);

// The same bracket with its curved faces as B-splines, as an import of a real part gives them.
void ShrinkwrapTheSplineBracket(benchmark::State& state, ShrinkwrapOptions shrinkwrap,
                                bool remove_voids, Surfaces surfaces) {
  // A function of its own gives these workloads their own name in the report, while the measuring
  // stays in one place.
  ShrinkwrapTheBracket(state, std::move(shrinkwrap), remove_voids, surfaces);
}

// From here on the cases repeat those above, with the same names and limits, so that each can be
// compared with its analytic twin. A limit changed in one set must be changed in the other.
BENCHMARK_CAPTURE(ShrinkwrapTheSplineBracket, no_option, ShrinkwrapOptions(), false,
                  Surfaces::kSplines)
    ->Apply(OnceInSeconds);
BENCHMARK_CAPTURE(ShrinkwrapTheSplineBracket, remove_fillets_2mm,
                  Limited(&ShrinkwrapOptions::max_fillet_radius, "2 mm"), false, Surfaces::kSplines)
    ->Apply(OnceInSeconds);
BENCHMARK_CAPTURE(ShrinkwrapTheSplineBracket, remove_chamfers_1mm,
                  Limited(&ShrinkwrapOptions::max_chamfer_distance, "1 mm"), false,
                  Surfaces::kSplines)
    ->Apply(OnceInSeconds);
BENCHMARK_CAPTURE(ShrinkwrapTheSplineBracket, patch_holes_20mm,
                  Limited(&ShrinkwrapOptions::max_hole_perimeter, "20 mm"), false,
                  Surfaces::kSplines)
    ->Apply(OnceInSeconds);
BENCHMARK_CAPTURE(ShrinkwrapTheSplineBracket, remove_cuts_300mm,
                  Limited(&ShrinkwrapOptions::max_cut_perimeter, "300 mm"), false,
                  Surfaces::kSplines)
    ->Apply(OnceInSeconds);
BENCHMARK_CAPTURE(ShrinkwrapTheSplineBracket, remove_voids, ShrinkwrapOptions(), true,
                  Surfaces::kSplines)
    ->Apply(OnceInSeconds);
BENCHMARK_CAPTURE(ShrinkwrapTheSplineBracket, remove_hidden,
                  ShrinkwrapOptions{.remove_hidden = true}, false, Surfaces::kSplines)
    ->Apply(OnceInSeconds);
BENCHMARK_CAPTURE(ShrinkwrapTheSplineBracket, remove_small_parts,
                  ShrinkwrapOptions{.small_part_ratio = 0.05}, false, Surfaces::kSplines)
    ->Apply(OnceInSeconds);

}  // namespace
