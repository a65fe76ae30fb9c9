/*
 * Writes models to STEP files in a temporary folder and reads them back, comparing names,
 * structure, placements and measures. Other tests edit the written text to get variants and broken
 * files, and check that reading gives the same model or the expected refusal. The last group
 * covers interrupts and time limits, where a stopped write must leave the old file and a stopped
 * read must leave no body.
 */
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>

#include "platform/kernel/debug_dump.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/internal/step_screen.h"
#include "platform/kernel/operation_count.h"
#include "tests/support/featured_solids.h"
#include "tests/support/interrupt_after.h"
#include "tests/support/solids.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace solids;

// Binary mode keeps each byte as it is on disk, which the comparisons of whole files below rely
// on.
std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each relation of shapes that places a part, written from the assembly to the part instead.
std::string WithPlacementsReversed(const std::string& text) {
  // The two representations and the two items of the transformation must be swapped together.
  // Swapping only one pair would describe the inverse placement instead of the same one written
  // the other way round.
  const std::string reps =
      std::regex_replace(text, std::regex(R"(REPRESENTATION_RELATIONSHIP\('','',(#\d+),(#\d+)\))"),
                         "REPRESENTATION_RELATIONSHIP('','',$2,$1)");
  return std::regex_replace(reps,
                            std::regex(R"(ITEM_DEFINED_TRANSFORMATION\('','',(#\d+),(#\d+)\))"),
                            "ITEM_DEFINED_TRANSFORMATION('','',$2,$1)");
}

// With a shape placed inside a representation as well, which only the full reader of assemblies
// takes; this one is placed nowhere, so the model stays the same.
std::string WithAMappedItem(const std::string& text) {
  // Group 1 is the id of the shape representation and group 2 the id of its first item, which
  // serves as the origin of the map and as the target of the mapped item.
  std::smatch brep;
  EXPECT_TRUE(std::regex_search(
      text, brep, std::regex(R"((#\d+) = ADVANCED_BREP_SHAPE_REPRESENTATION\('',\((#\d+),)")));
  const std::string mapped = "#99990 = REPRESENTATION_MAP(" + brep.str(2) + "," + brep.str(1) +
                             ");\n#99991 = MAPPED_ITEM(''," + "#99990," + brep.str(2) + ");\n";
  // The header's ENDSEC is followed by DATA, so this pattern finds only the one that closes the
  // data, and the new entities go in just before it. Their ids must not occur in the text already.
  return std::regex_replace(text, std::regex("ENDSEC;\nEND-ISO"), mapped + "ENDSEC;\nEND-ISO");
}

TEST(Step, KeepsStructureNamesAndSharedParts) {
  const TempFolder folder;
  const auto turn = ZuGeMatrix3d::rotation(std::numbers::pi / 2, ZuGeVector3d::kZAxis, {5, 0, 0});
  const auto lift = ZuGeMatrix3d::translation({0, 0, 3});
  // An occurrence refers to its product by position in this list. Pair holds product 0 twice and
  // Rig holds product 1 twice, so the block of volume 6 appears four times, which gives the 24
  // checked below.
  ASSERT_TRUE(Ok(obx::write_step_products(
      folder / "rig.step", {{L"Block ä", Box({0, 0, 0}, {1, 2, 3}), {}},
                            {L"Pair", {}, {{L"Left", 0, {}}, {L"Right", 0, turn}}},
                            {L"Rig", {}, {{L"Lower", 1, {}}, {L"Upper", 1, lift}}}})));
  const std::string rig = ReadWholeFile(folder / "rig.step");
  // If the writer's text changed so that a pattern no longer matched, the variant would equal the
  // original and its case would test nothing new. These two checks catch that.
  ASSERT_NE(WithPlacementsReversed(rig), rig);
  ASSERT_NE(WithAMappedItem(rig), rig);
  for (const auto& [what, text] : {std::pair{"as written", rig},
                                   {"placed from the assembly", WithPlacementsReversed(rig)},
                                   {"with a mapped item", WithAMappedItem(rig)}}) {
    SCOPED_TRACE(what);
    std::ofstream(folder / "read.step", std::ios::binary) << text;
    ObxStepProducts read;
    ASSERT_TRUE(Ok(obx::read_step_products(folder / "read.step", read, {})));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].name, L"Block ä");
    EXPECT_TRUE(IsSolid(read[0].body, 6, 6));
    EXPECT_EQ(read[1].name, L"Pair");
    EXPECT_EQ(read[1].occurrences.at(1).name, L"Right");
    // The turn and the lift must come back as placements of the occurrences, with the block itself
    // stored once and unmoved.
    EXPECT_TRUE(read[1].occurrences.at(1).placement.isEqualTo(turn));
    EXPECT_EQ(read[2].name, L"Rig");
    EXPECT_EQ(read[2].occurrences.at(1).product, 1u);
    EXPECT_TRUE(read[2].occurrences.at(1).placement.isEqualTo(lift));
    EXPECT_NEAR(Volume(StepBody(folder / "read.step")), 24, 1e-6);
  }
}

TEST(Step, ABodyThatWasMovedIsStillOnePartWithItsName) {
  const TempFolder folder;
  const ObxBODY moved = Box({0, 0, 0}, {1, 2, 3});
  ASSERT_TRUE(Ok(obx::translate_body({3, 0, 0}, moved)));
  ASSERT_TRUE(Ok(obx::write_step_products(folder / "moved.step", {{L"Moved", moved, {}}})));

  ObxStepProducts read;
  ASSERT_TRUE(Ok(obx::read_step_products(folder / "moved.step", read, {})));
  // The move must not turn the part into an assembly that places it: there is one product, and its
  // own body lies at x = 3 to 4.
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].name, L"Moved");
  EXPECT_EQ(obx::get_entity_box(read[0].body), BBox({3, 0, 0}, {4, 2, 3}));
}

TEST(Step, WritesBodiesAsOnePartAndReportsFilesItCannotUse) {
  const TempFolder folder;
  const ObxBODY first = Box({0, 0, 0}, {1, 1, 1}), second = Copy(first);
  ASSERT_TRUE(Ok(obx::translate_body({3, 0, 0}, second)));
  ASSERT_TRUE(Ok(obx::write_step(folder / "two.step", {first, second})));

  ObxStepProducts read;
  ASSERT_TRUE(Ok(obx::read_step_products(folder / "two.step", read, {})));
  // Two separate bodies become one product named after the file, and its box spans both, from x =
  // 0 to 4.
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].name, L"two");
  EXPECT_EQ(obx::get_entity_box(read[0].body), BBox({0, 0, 0}, {4, 1, 1}));

  // The folder "no" does not exist, so the file cannot be created.
  EXPECT_EQ(obx::write_step(folder / "no/two.step", {first}).Code(), obx::kUnwritableFile);
  EXPECT_EQ(obx::read_step_products(folder / "none.step", read, {}).Code(), obx::kUnreadableFile);
}

TEST(Step, StopsWritingAtAnInterruptAndLeavesTheFileAsItWas) {
  const TempFolder folder;
  const std::filesystem::path file = folder / "sieve.step";
  const ObxBODY sieve = Sieve(6);
  // A small valid file is put there first, so that the interrupted writes have something to spoil.
  ASSERT_TRUE(Ok(obx::write_step(file, {Box({0, 0, 0}, {1, 1, 1})})));
  const std::string before = ReadWholeFile(file);
  for (const size_t after : {size_t{1}, size_t{50}}) {
    SCOPED_TRACE(after);
    // The count runs on over the whole process, so only its difference is compared.
    const uint64_t stopped = obx::stopped_operation_count();
    const InterruptAfter watch(after);
    EXPECT_EQ(obx::write_step(file, {sieve}).Code(), obx::kInterrupted);
    EXPECT_EQ(obx::stopped_operation_count() - stopped, 1u);
    EXPECT_EQ(watch.LastStep(), ObxLongStep::kWritingStep);
    // The write must stop at the very step where the interrupt comes, not some steps later.
    EXPECT_EQ(watch.MostDone(), after);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
    EXPECT_TRUE(ReadWholeFile(file) == before);
    // The one entry is the old file, so nothing half-written may stay beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

// What the file must give back of a body, through the import's reader of products and through the
// kernel's reader of one shape alike.
testing::AssertionResult ReadsBackAs(const std::filesystem::path& file, const ObxBODY& body) {
  ObxStepProducts products;
  // More than one product counts as a failure too, since a single body was written.
  if (!Ok(obx::read_step_products(file, products, {})) || products.size() != 1)
    return testing::AssertionFailure() << "not one product";
  for (const auto& [reader, read] :
       {std::pair{"the import", products.front().body}, {"the kernel", StepBody(file)}}) {
    const double volume = Volume(read), area = Area(read);
    const size_t faces = obx::get_all_faces(read).size(), edges = obx::get_all_edges(read).size();
    // Volume and area may differ by a millionth of their size, so small and large bodies are held
    // to the same standard. Face and edge counts must match exactly, which shows up a face that
    // was split or an edge that was doubled.
    if (!IsValid(read) || std::abs(volume - Volume(body)) > 1e-6 * Volume(body) ||
        std::abs(area - Area(body)) > 1e-6 * Area(body) ||
        faces != obx::get_all_faces(body).size() || edges != obx::get_all_edges(body).size())
      return testing::AssertionFailure()
             << "through " << reader << ": valid " << IsValid(read) << ", volume " << volume
             << ", area " << area << ", " << faces << " faces, " << edges << " edges";
  }
  return testing::AssertionSuccess();
}

// The writer is given the 2-D curves of the plate's edges and lengths in centimetres, which it
// turns into millimetres; the body that it writes is left as it was. A plane's coordinates, a
// cylinder's or cone's height along its axis and a torus's angles must each come back at its scale.
TEST(Step, BodiesOfEveryKindOfFaceReadBackAsTheyWereAndAreLeftAsTheyWere) {
  const TempFolder folder;
  const ObxBODY sieve = Sieve(6);
  // The plate has 6 sides and one face for each of the 36 bores. Checking it first keeps a wrong
  // model from passing as a faithful round trip.
  ASSERT_TRUE(IsSolid(sieve, 144 - 36 * std::numbers::pi * 0.25, 6 + 36));
  // The tilted axis and the turn below leave the cone in line with no coordinate axis, so a height
  // measured along the wrong direction would show.
  const ObxBODY turned_cone =
      Made(obx::make_cone, ZuGePoint3d(1, 2, 3), ZuGeVector3d(0, 2, 5), 3.0, 1.0);
  ASSERT_TRUE(Ok(obx::transform_body(
      ZuGeMatrix3d::rotation(0.3, ZuGeVector3d(1, 1, 0).normal(), {4, 0, 0}), turned_cone)));
  const std::pair<const char*, ObxBODY> bodies[] = {
      {"a plate of many bores", sieve},
      {"a block with a fillet, a chamfer and a pocket", FeaturedBlock()},
      {"a cone, moved and turned", turned_cone},
      {"a torus", Made(obx::make_torus, ZuGePoint3d(1, -2, 0.5), ZuGeVector3d::kZAxis, 3.0, 0.75)},
      {"a sphere", Sphere({0.5, 0, -1}, 2)},
      {"a part of surfaces of revolution and splines", SampleModel("occ/Pump_Nut.brep")},
  };
  for (const auto& [what, body] : bodies) {
    SCOPED_TRACE(what);
    // The body is dumped before and after the STEP write, and the dumps must agree byte for byte.
    // This catches changes that volume and area would miss, such as curves added to the edges.
    ASSERT_TRUE(Ok(obx::write_brep(folder / "before.brep", body)));
    ASSERT_TRUE(Ok(obx::write_step(folder / "body.step", {body})));
    EXPECT_TRUE(ReadsBackAs(folder / "body.step", body));
    ASSERT_TRUE(Ok(obx::write_brep(folder / "after.brep", body)));
    EXPECT_EQ(ReadWholeFile(folder / "after.brep"), ReadWholeFile(folder / "before.brep"));
  }
}

// A model of tens of thousands of entities, whose text is written in pieces, comes out as one:
// each entity once and in order, in one section of data, and the model reads back whole.
TEST(Step, ALargeModelIsWrittenWholeAndInOrder) {
  const TempFolder folder;
  std::vector<ObxBODY> blocks;
  // Blocks of side 1 stand 2 apart and so never touch. The 144 of them give a volume of 144 and
  // 144 * 6 = 864 faces.
  for (int row = 0; row < 12; ++row)
    for (int column = 0; column < 12; ++column)
      blocks.push_back(Box({2.0 * column, 2.0 * row, 0}, {2.0 * column + 1, 2.0 * row + 1, 1}));
  ASSERT_TRUE(Ok(obx::write_step(folder / "blocks.step", blocks)));

  const std::string text = ReadWholeFile(folder / "blocks.step");
  EXPECT_TRUE(text.starts_with("ISO-10303-21;\nHEADER;\n"));
  EXPECT_TRUE(text.ends_with("\nENDSEC;\nEND-ISO-10303-21;\n"));
  std::istringstream lines(text);
  int sections = 0;
  for (std::string line; std::getline(lines, line);)
    sections += line == "DATA;" || line == "ENDSEC;";
  // The three lines are the header's ENDSEC, DATA and the ENDSEC of the data. A second section of
  // data would add two more.
  EXPECT_EQ(sections, 3);
  const std::regex entity(R"(\n#(\d+) = )");
  int entities = 0;
  for (auto found = std::sregex_iterator(text.begin(), text.end(), entity);
       found != std::sregex_iterator(); ++found)
    ASSERT_EQ(std::stoi((*found)[1]), ++entities);
  EXPECT_GT(entities, 20000);
  // The regex is declared in the loop's head because its iterators keep a pointer to it and need
  // it alive throughout. A reference beyond the last id would point to an entity that was never
  // written.
  for (const std::regex reference(R"(#(\d+)[,)])");
       const auto& found : std::ranges::subrange(
           std::sregex_iterator(text.begin(), text.end(), reference), std::sregex_iterator()))
    ASSERT_LE(std::stoi(found[1]), entities);

  const ObxBODY read = StepBody(folder / "blocks.step");
  EXPECT_NEAR(Volume(read), 144, 1e-6 * 144);
  EXPECT_EQ(obx::get_all_faces(read).size(), 144u * 6);
  EXPECT_TRUE(IsValid(read));
}

TEST(DebugDump, WritesABodyThatReadsBack) {
  const TempFolder folder;
  // The variable names the folder for the dump and is removed straight after the call, so that
  // later tests in the same process do not dump as well.
  setenv("TVQO_DEBUG_DUMP", (folder / "").c_str(), /*overwrite=*/1);
  _OutputDebugBody(Box({0, 0, 0}, {1, 2, 3}), kDebugToolFile);
  unsetenv("TVQO_DEBUG_DUMP");
  EXPECT_TRUE(IsSolid(Made(obx::read_brep, folder / "Tool.brep"), 6, 6));
}

// Files as careless or hostile writers make them, from one that holds a 1 by 2 by 3 box.
std::string BoxStep(const TempFolder& folder) {
  EXPECT_TRUE(Ok(obx::write_step(folder / "box.step", {Box({0, 0, 0}, {1, 2, 3})})));
  return ReadWholeFile(folder / "box.step");
}

std::string WithFirstCoordinate(const std::string& text, const std::string& coordinate) {
  const std::regex point(R"re(CARTESIAN_POINT\('[^']*',\(([^,)]+))re");
  std::smatch found;
  EXPECT_TRUE(std::regex_search(text, found, point));
  // The match ends with the first coordinate, so its text is kept up to there, the new value goes
  // in, and the suffix carries on from the comma: (0.,0.,0.) with NaN becomes (NaN,0.,0.).
  // Subtracting the positions turns an offset in the whole text into one within the match.
  return found.prefix().str() + found.str().substr(0, found.position(1) - found.position(0)) +
         coordinate + found.suffix().str();
}

// The brackets stand inside the entity's own parenthesis, so the text is nested one level deeper
// than `depth`.
std::string Nested(size_t depth) {
  return "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=CARTESIAN_POINT(''," +
         std::string(depth, '(') + std::string(depth, ')') + ");\nENDSEC;\nEND-ISO-10303-21;\n";
}

TEST(Step, RefusesCraftedFilesWithTheirReason) {
  const TempFolder folder;
  const std::string box = BoxStep(folder);
  // A product with neither a body nor occurrences gives a file that is sound STEP but holds no
  // shape.
  ASSERT_TRUE(Ok(obx::write_step_products(folder / "hollow.step", {{L"Empty", {}, {}}})));
  const struct {
    const char* what;
    std::string text;
    uint32_t refusal;
  } cases[] = {
      {"empty", "", obx::kUnreadableFile},
      {"text", "neither a model nor STEP\n", obx::kUnreadableFile},
      {"an assembly of nothing", ReadWholeFile(folder / "hollow.step"), obx::kStepHoldsNoGeometry},
      {"a broken shell", std::regex_replace(box, std::regex(R"(CLOSED_SHELL\()"), "CLOSED_SHELL(("),
       obx::kStepHoldsNoGeometry},
      {"a point 1e14 mm away", WithFirstCoordinate(box, "1.E14"), obx::kStepPointOutOfRange},
      {"NaN", WithFirstCoordinate(box, "NaN"), obx::kStepNumberNotFinite},
      {"an exponent past a double's", WithFirstCoordinate(box, "1.E400"),
       obx::kStepNumberNotFinite},
      {"lists nested 100,000 deep", Nested(100'000), obx::kStepNestedTooDeep},
  };
  for (const auto& [what, text, refusal] : cases) {
    SCOPED_TRACE(what);
    std::ofstream(folder / "crafted.step", std::ios::binary) << text;
    ObxStepProducts products;
    ObxBODY body;
    // Both readers must give the same reason and hand back nothing. The products and the body are
    // new for each case, so nothing can be left over from the one before.
    EXPECT_EQ(obx::read_step_products(folder / "crafted.step", products, {}).Code(), refusal);
    EXPECT_EQ(obx::read_step(folder / "crafted.step", body, {}).Code(), refusal);
    EXPECT_TRUE(products.empty());
    EXPECT_TRUE(body.IsNULL());
  }
}

TEST(Step, ReadsWhatACraftedFileTrulyHolds) {
  const TempFolder folder;
  const std::string box = BoxStep(folder);
  ASSERT_TRUE(Ok(obx::write_step(folder / "sheet.step", {Square({0, 0, 0}, 2, 3)})));
  // A comment, and a text with a quote and a parenthesis in it, are not taken for nesting.
  std::string commented = std::regex_replace(box, std::regex("DATA;"),
                                             "DATA;\n/* ((((( NaN */\n#999=PRODUCT('it''s (',"
                                             "'',' ',());");
  std::ofstream(folder / "commented.step") << commented;
  EXPECT_NEAR(Area(StepBody(folder / "sheet.step")), 6, 1e-9);
  EXPECT_NEAR(Volume(StepBody(folder / "commented.step")), 6, 1e-9);
  // With the entity's own parenthesis this reaches exactly the deepest nesting allowed. The
  // brackets hold no real point, so the read may fail for another reason, just not for its depth.
  std::ofstream(folder / "deep.step") << Nested(obx::internal::kDeepestStepNesting - 1);
  ObxBODY body;
  EXPECT_NE(obx::read_step(folder / "deep.step", body, {}).Code(), obx::kStepNestedTooDeep);
}

TEST(Step, StopsAReaderThatTakesTooLong) {
  const std::filesystem::path model = "/usr/share/opencascade/data/step/linkrods.step";
  ObxBODY body;
  // The limit of 0.05 s is meant to run out while this model is being read, and the message must
  // quote it. The sample has to be installed at this path, since a missing file would give
  // kUnreadableFile instead.
  const WyxResult stopped = obx::read_step(model, body, {}, {.time = ObxStepLimits::Seconds(0.05)});
  EXPECT_EQ(stopped.Code(), obx::kStepReaderTimedOut);
  EXPECT_THAT(Wyx::ToUtf8(stopped.Text()), testing::HasSubstr("stopped after 0.05 s"));
  EXPECT_TRUE(body.IsNULL());
}

TEST(Step, StopsTheReaderAtAnInterrupt) {
  ObxBODY body;
  const uint64_t stopped = obx::stopped_operation_count();
  {
    const InterruptAfter watch(InterruptAfter::kNever);
    // The interrupt is already pending when the read starts, so the result does not hang on
    // timing. The watch itself is set never to interrupt.
    ObxKernelProgress::Current().RequestInterrupt();
    EXPECT_EQ(obx::read_step("/usr/share/opencascade/data/step/linkrods.step", body, {}).Code(),
              obx::kInterrupted);
  }
  EXPECT_EQ(obx::stopped_operation_count() - stopped, 1u);
  EXPECT_TRUE(body.IsNULL());
}

}  // namespace
