/*
 * Runs each tvqo command as a user would and checks its exit status, its output and the files it
 * leaves. Many tests take a picture of a folder with FilesIn, run a command that must fail or do
 * nothing, and compare the folder with the picture. Others import or derive twice to show what a
 * second run keeps, and read volumes back from STEP files or from what show prints. The DemoFiles
 * tests start from the documents that the demo writes.
 */
#include <gmock/gmock.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <numbers>
#include <set>

#include <fmt/core.h>

#include "tests/support/program.h"
#include "tests/support/test_assembly.h"

namespace {

namespace fs = std::filesystem;
using solids::Box;
using solids::Ok;
using testing::AllOf;
using testing::HasSubstr;

double VolumeOfStep(const fs::path& file) { return solids::Volume(solids::StepBody(file)); }

// Maps each path below the folder to its contents, with an empty string for a directory. Comparing
// two such maps shows files added, removed or changed, but not times of change, which tests check
// on their own.
std::map<fs::path, std::string> FilesIn(const TempFolder& folder) {
  std::map<fs::path, std::string> files;
  for (const auto& file : fs::recursive_directory_iterator(folder.Path()))
    files[file.path()] = file.is_regular_file() ? ReadWholeFile(file.path()) : "";
  return files;
}

TEST(Host, TheDemoLeavesAPartThatFollowedItsSource) {
  const TempFolder folder;
  // The second time over the first.
  for (const bool replace : {false, true}) {
    std::vector<std::string> arguments{"demo", folder / "demo"};
    if (replace) arguments.push_back("--replace");
    const ProgramRun demo = RunTvqo(arguments);
    EXPECT_EQ(demo.status, 0);
    EXPECT_EQ(demo.err, "");
    // The two volumes are the bracket before and after its plate grows from 1 to 2 thick: 96 +
    // 5.625π and 192 + 4.5π. In between, the part is shown as out of date.
    EXPECT_THAT(demo.out, AllOf(HasSubstr("volume 113.671459 "), HasSubstr("[out of date]"),
                                HasSubstr("volume 206.137167 ")));
    EXPECT_NEAR(VolumeOfStep(folder / "demo/Bracket.step"), 192 + 4.5 * std::numbers::pi, 1e-6);
  }
}

TEST(Host, APartGoesInAndComesOutWhole) {
  const TempFolder folder;
  // The model comes with OpenCASCADE's installed data files, which must be present for this test
  // to run.
  EXPECT_EQ(
      RunTvqo({"import", "/usr/share/opencascade/data/step/screw.step", "-o", folder / "screw.qzk"})
          .status,
      0);
  EXPECT_THAT(RunTvqo({"show", folder / "screw.qzk"}).out,
              AllOf(HasSubstr("volume 3.7882"), HasSubstr("10 faces")));
  EXPECT_EQ(RunTvqo({"export", folder / "screw.qzk", "-o", folder / "out.step"}).status, 0);
  EXPECT_NEAR(VolumeOfStep(folder / "out.step"), 3.78827, 1e-4);
}

TEST(Host, AnUpdateWithNothingToDoWritesNothing) {
  const TempFolder folder;
  const fs::path screw = folder / "screw.qzk", part = folder / "part.qzk";
  ASSERT_EQ(RunTvqo({"import", "/usr/share/opencascade/data/step/screw.step", "-o", screw}).status,
            0);
  ASSERT_EQ(RunTvqo({"derive", screw, "-o", part}).status, 0);
  // The file is dated back an hour, so that even a rewrite with the same bytes, made within the
  // clock's resolution, would show as a change of time.
  const auto earlier = fs::last_write_time(part) - std::chrono::hours(1);
  fs::last_write_time(part, earlier);
  const std::string bytes = ReadWholeFile(part);
  const ProgramRun update = RunTvqo({"update", part});
  EXPECT_EQ(update.status, 0);
  EXPECT_THAT(update.out, HasSubstr("up to date"));
  EXPECT_EQ(fs::last_write_time(part), earlier);
  EXPECT_TRUE(ReadWholeFile(part) == bytes);
}

// Latin-1 names, as an older system may have left them: bytes that are not UTF-8.
TEST(Host, FileNamesKeepTheirBytesAndShowAsReplacementCharacters) {
  const TempFolder folder;
  const fs::path model = folder / "scr\xFFw.step";
  // The literal is split because a hexadecimal escape takes as many digits as follow it: the c and
  // e of the name would otherwise become part of the escape.
  const fs::path source = folder /
                          "pi\xE8"
                          "ce.qzk";
  const fs::path target = folder / "d\xE9riv\xE9.qzk";
  fs::copy_file("/usr/share/opencascade/data/step/screw.step", model);

  const ProgramRun imported = RunTvqo({"import", model, "-o", source});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_THAT(imported.out, HasSubstr("pi\uFFFDce.qzk"));
  const ProgramRun derived = RunTvqo({"derive", source, "-o", target});
  EXPECT_EQ(derived.status, 0) << derived.err;
  const ProgramRun updated = RunTvqo({"update", target});
  EXPECT_EQ(updated.status, 0) << updated.err;
  EXPECT_EQ(updated.err, "");

  const ProgramRun shown = RunTvqo({"show", target});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_THAT(shown.out, AllOf(HasSubstr("d\uFFFDriv\uFFFD.qzk"), HasSubstr("pi\uFFFDce.qzk"),
                               HasSubstr("volume 3.7882")));
  // Printed text is UTF-8 throughout, and every file has the name it was given.
  for (const std::string& text : {imported.out, derived.out, shown.out, shown.err})
    EXPECT_EQ(Wyx::ToUtf8(Wyx::FromUtf8(text)), text);
  // Comparing the whole set also catches an extra file, such as one written under the name with
  // replacement characters.
  std::set<fs::path> files;
  for (const auto& file : fs::directory_iterator(folder.Path())) files.insert(file.path());
  EXPECT_EQ(files, (std::set<fs::path>{model, source, target}));
}

TEST(Host, ImportingAnAssemblyAgainEditsIt) {
  const TempFolder folder;
  fs::create_directory(folder / "in");
  // Writes a model and imports it. Occurrences name their product by its index in the list: both
  // halves of Pair are the cube at 0, and each Row is the Pair at 1. The name ../Cube must not
  // lead the part's file out of the folder.
  const auto import = [&](double height, int pairs) {
    ObxStepProducts products{
        {L"../Cube", Box({0, 0, 0}, {1, 1, height})},
        {L"Pair", {}, {{L"Left", 0}, {L"Right", 0, ZuGeMatrix3d::translation({2, 0, 0})}}},
        {L"Top"}};
    for (int i = 0; i < pairs; ++i)
      products.back().occurrences.push_back(
          {L"Row", 1, ZuGeMatrix3d::translation({0, 2.0 * i, 0})});
    ASSERT_TRUE(Ok(obx::write_step_products(folder / "model.step", products)));
    EXPECT_EQ(RunTvqo({"import", folder / "model.step", "-o", folder / "in/Top.qzj"}).status, 0);
  };
  // Reads the node ids of the top assembly's instances from the saved file, and closes it again so
  // that the next import is not hidden by a document still open here.
  const auto instance_ids = [&] {
    NlxDocument* top = nullptr;
    EXPECT_TRUE(Ok(NlxDocument::Open(Wyx::FromFilePath(folder / "in/Top.qzj"), top)));
    std::vector<uint32_t> ids;
    for (const auto& instance : ZmoCast<QoxAssembly>(top->GetComponent())->GetInstances())
      ids.push_back(instance->GetNodeId());
    NlxDocument::CloseAll();
    return ids;
  };

  import(1, 3);
  EXPECT_EQ(FilesIn(folder).size(), 5u)
      << "the model, the folder, two assemblies and one shared part";
  EXPECT_THAT(RunTvqo({"show", folder / "in/Top.qzj"}).out, HasSubstr("  Row_2\n    Left\n"));
  const std::vector<uint32_t> first_ids = instance_ids();

  import(5, 2);
  // The second import drops the third row and keeps the other two as they were, ids included. New
  // ids would mean that the instances had been made again and not edited.
  EXPECT_THAT(instance_ids(), testing::ElementsAre(first_ids.at(0), first_ids.at(1)));
  EXPECT_EQ(RunTvqo({"export", folder / "in/Top.qzj", "-o", folder / "out.step"}).status, 0);
  // Two rows of two cubes, each 1 × 1 × 5, make 20.
  EXPECT_NEAR(VolumeOfStep(folder / "out.step"), 20, 1e-6);
  EXPECT_THAT(ReadWholeFile(folder / "out.step"), HasSubstr("PRODUCT('_Cube'"));
}

// Every document keeps its bytes and its time of change, so nothing derived from them is behind.
TEST(Host, ImportingAnUnchangedModelAgainWritesNothing) {
  const TempFolder folder;
  const auto write_model = [&](double height) {
    const ObxStepProducts products{
        {L"Block", Box({0, 0, 0}, {1, 1, height})},
        {L"Row", {}, {{L"A", 0}, {L"B", 0, ZuGeMatrix3d::translation({0.5, 0, 0.5})}}}};
    ASSERT_TRUE(Ok(obx::write_step_products(folder / "row.step", products)));
  };
  const auto import = [&] {
    const ProgramRun run = RunTvqo({"import", folder / "row.step", "-o", folder / "Row.qzj"});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  };
  write_model(1);
  import();
  ASSERT_EQ(
      RunTvqo({"derive", folder / "Row.qzj", "-o", folder / "Joined.qzk", "--single-body"}).status,
      0);
  // All three documents are dated back, so that any write during the second import or the update
  // shows in their times.
  const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {"Block.qzk", "Row.qzj", "Joined.qzk"})
    fs::last_write_time(folder / name, earlier);
  const auto before = FilesIn(folder);

  EXPECT_THAT(import(), HasSubstr("nothing was written"));
  EXPECT_EQ(FilesIn(folder), before);
  for (const char* name : {"Block.qzk", "Row.qzj"})
    EXPECT_EQ(fs::last_write_time(folder / name), earlier) << name;
  EXPECT_THAT(RunTvqo({"update", folder / "Joined.qzk"}).out, HasSubstr("up to date"));
  EXPECT_EQ(fs::last_write_time(folder / "Joined.qzk"), earlier);

  // A model that did change is still followed.
  write_model(2);
  // Both the block and the assembly are written this time, and the derived part follows at the
  // next update.
  EXPECT_THAT(import(), HasSubstr("Wrote 2 documents"));
  EXPECT_THAT(RunTvqo({"update", folder / "Joined.qzk"}).out, HasSubstr("Updated"));
  // Each block is now 2, and the second is shifted by 0.5 in x and z. They share 0.5 × 1 × 1.5 =
  // 0.75, which leaves 4 - 0.75 = 3.25.
  EXPECT_THAT(RunTvqo({"show", folder / "Joined.qzk"}).out, HasSubstr("volume 3.25 cm³"));
}

TEST(Host, ShowsWhyAFeatureFailed) {
  TestPart part;
  const auto base = part.Box({0, 0, 0}, {1, 1, 2});
  // The tool lies well away from the base, so the cut has nothing to remove and fails. The base
  // has to stay as it was, with a volume of 2.
  part.Combine(base, {part.Box({5, 5, 5}, {6, 6, 6})}, QoxOperation::kCut);
  part.Save();
  EXPECT_THAT(
      RunTvqo({"show", Wyx::ToUtf8(part.Path())}).out,
      AllOf(HasSubstr("Combine1 [comatose]\n    ! "), HasSubstr("Solid1: volume 2 cm³, 6 faces")));
}

TEST(Host, BadInputGetsOneLineAndChangesNoFile) {
  TestPart empty;
  empty.Save();
  const TempFolder& folder = *empty.Folder();
  const std::string part = Wyx::ToUtf8(empty.Path()), junk = folder / "junk.qzk",
                    step = folder / "cube.step";
  // The folder holds an empty part, a file of junk and a valid STEP file. Cases with a bad option
  // or destination can thus fail for that reason and not for want of an input.
  std::ofstream(junk) << "neither a document nor STEP";
  ASSERT_TRUE(Ok(obx::write_step(step, {Box({0, 0, 0}, {1, 1, 1})})));
  const auto before = FilesIn(folder);

  // Destinations are either files that exist and must survive, such as the part and the junk, or
  // new ones that must not appear. The numeric options are tried with values that parse but make
  // no sense, such as nan, inf, 0 and -2.
  const std::vector<std::string> cases[] = {
      {},
      {"frobnicate"},
      {"show"},
      {"show", junk},
      {"show", folder / "missing.qzk"},
      {"show", folder.Path()},
      {"import", junk, "-o", part},
      {"import", folder / "missing.step", "-o", folder / "new.qzj"},
      {"import", step, "-o", junk},
      {"import", step, "-o", folder / "new.txt"},
      {"import", step, "-o", folder / "nowhere/new.qzk"},
      {"export", part, "-o", step},
      {"export", part, "-o", part},
      {"demo", junk},
      {"demo", folder.Path()},
      {"derive", part, "-o", folder / "new.qzk", "--remove-small-parts", "nan"},
      {"derive", part, "-o", folder / "new.qzk", "--remove-small-parts", "-inf"},
      {"derive", part, "-o", folder / "new.qzk", "--scale", "1/0"},
      {"derive", part, "-o", folder / "new.qzk", "--scale", "2 mm"},
      {"derive", part, "-o", folder / "new.qzk", "--scale", "2 zz"},
      {"derive", part, "-o", folder / "new.qzk", "--scale", "-2"},
      {"derive", part, "-o", folder / "new.qzk", "--patch-holes", "2 deg"},
      {"derive", folder / "missing.qzk", "-o", folder / "new.qzk"},
      {"import", step, "-o", folder / "nowhere/new.qzj"},
      {"import", step, "-o", folder / "new.qzj", "--step-time-limit", "nan"},
      {"import", step, "-o", folder / "new.qzj", "--step-time-limit", "inf"},
      {"import", step, "-o", folder / "new.qzj", "--step-time-limit", "0"},
      {"import", step, "-o", folder / "new.qzj", "--step-memory-limit", "nan"},
      {"import", step, "-o", folder / "new.qzj", "--step-time-limit", "0.01"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const ProgramRun run = RunTvqo(arguments);
    EXPECT_GT(run.status, 0);
    // MatchesRegex has to match the whole text, so this demands exactly one line with something
    // after the prefix.
    EXPECT_THAT(run.err, testing::MatchesRegex("tvqo: [^\n]+\n"));
    // Nor a word of the code: a unit as the user writes it, no class, no message number.
    EXPECT_THAT(run.err, testing::Not(testing::ContainsRegex("\\bul\\b|Qox|Tvx|Wyx|Hlx|0x")));
    // Takes the text up to the first full stop that a space follows and looks for it again from
    // the second character on. Where there is no such stop the whole text is taken, which cannot
    // occur again.
    const size_t end = run.err.find(". ");
    const std::string first_sentence =
        run.err.substr(0, end == std::string::npos ? run.err.size() : end + 1);
    EXPECT_EQ(run.err.find(first_sentence, 1), std::string::npos) << "said twice";
    EXPECT_EQ(run.out, "");
    // Compared inside EXPECT_TRUE, so that a failure does not print the contents of every file.
    EXPECT_TRUE(FilesIn(folder) == before);
  }

  // A misspelt unit is named, beside the units that there are.
  EXPECT_THAT(RunTvqo({"derive", part, "-o", folder / "new.qzk", "--scale", "2 zz"}).err,
              HasSubstr("\"zz\" is not a unit; the units are cm, mm, m, in, ft, micron, rad "
                        "and deg."));
}

TEST(Host, ACraftedStepFileIsRefusedInTimeAndWritesNothing) {
  const TempFolder folder;
  const std::string deep = folder / "deep.step", nan = folder / "nan.step";
  // A list nested 100,000 deep, which would exhaust the stack of a reader that recursed once for
  // each parenthesis.
  std::ofstream(deep) << "ISO-10303-21;\nDATA;\n#1=CARTESIAN_POINT(''," << std::string(100'000, '(')
                      << std::string(100'000, ')') << ");\nENDSEC;\nEND-ISO-10303-21;\n";
  ASSERT_TRUE(Ok(obx::write_step(folder / "box.step", {Box({0, 0, 0}, {1, 1, 1})})));
  std::string box = ReadWholeFile(folder / "box.step");
  // Swaps one corner of a well-formed box for a point with NaN in it, so that nothing else is
  // wrong with the file. If the writer no longer printed the point this way, find would give npos
  // and replace would throw.
  box.replace(box.find("(0.,0.,0.)"), 10, "(NaN,0.,0.)");
  std::ofstream(nan) << box;
  const auto before = FilesIn(folder);
  for (const std::string& model : {deep, nan})
    for (const char* output : {"out.qzj", "out.qzk"}) {
      SCOPED_TRACE(model + " as " + output);
      const auto start = std::chrono::steady_clock::now();
      const ProgramRun run =
          RunTvqo({"import", model, "-o", folder / output, "--step-time-limit", "60"});
      // The refusal must come before the limit of 60 seconds that the command was given, so it is
      // not the time limit that ends the import.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
      EXPECT_EQ(run.status, 1);
      // The message has to name the cause, deep nesting or the NaN, and the line where it stands.
      EXPECT_THAT(run.err, testing::MatchesRegex(
                               "tvqo: \"[^\n]+\" (nests lists|holds \"NaN\").+ line [0-9].+\n"));
      EXPECT_TRUE(FilesIn(folder) == before);
    }
}

TEST(Host, TwoExportsToOneFileLeaveWhatOneOfThemWrote) {
  const TempFolder folder;
  const std::string small = folder / "small.step", large = folder / "large.step";
  ASSERT_TRUE(Ok(obx::write_step(small, {Box({0, 0, 0}, {1, 1, 1})})));
  ASSERT_TRUE(Ok(obx::write_step(large, {Box({0, 0, 0}, {2, 2, 2})})));
  for (const auto& [model, part] : {std::pair{small, "small.qzk"}, {large, "large.qzk"}})
    ASSERT_EQ(RunTvqo({"import", model, "-o", folder / part}).status, 0);
  const std::string output = folder / "out.step";
  // A file with a name that a careless export might pick for its temporary output. It must come
  // through all rounds with its contents intact.
  std::ofstream(output + ".part") << "a file of the user's";
  constexpr int kRounds = 6;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::future<ProgramRun>> exports;
    for (const char* part : {"small.qzk", "large.qzk"})
      exports.push_back(std::async(std::launch::async, [&, part] {
        // The part is captured by value because the loop variable changes before the thread need
        // have read it. The folder and the output path outlive both futures, so references to them
        // will do.
        return RunTvqo({"export", folder / part, "-o", output});
      }));
    std::vector<int> statuses;
    for (auto& run : exports) statuses.push_back(run.get().status);
    // One of two exports that collide may fail, but not both.
    ASSERT_THAT(statuses, testing::Contains(0));
    const double volume = VolumeOfStep(output);
    // The file must be wholly the small cube, 1, or wholly the large one, 8. A mixture of the two
    // writes would fail to read or give some other volume.
    EXPECT_TRUE(std::abs(volume - 1) < 1e-9 || std::abs(volume - 8) < 1e-9) << volume;
  }
  EXPECT_EQ(ReadWholeFile(output + ".part"), "a file of the user's");
  // No hidden file may remain in the folder once the exports have ended.
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

TEST(Host, TheDemoLeavesTheDocumentsOfAnEarlierOneUnlessToldToReplaceThem) {
  const TempFolder folder;
  ASSERT_EQ(RunTvqo({"demo", folder / "demo"}).status, 0);
  const auto before = FilesIn(folder);
  const ProgramRun again = RunTvqo({"demo", folder / "demo"});
  EXPECT_EQ(again.status, 1);
  EXPECT_THAT(again.err, HasSubstr("--replace"));
  // The refusal has to come before anything is written, so the earlier demo's files are all
  // unchanged.
  EXPECT_TRUE(FilesIn(folder) == before);
}

// A rig of two blocks, which many exporters would both call "Block", under a root called "Rig".
void WriteRig(const fs::path& file, const ObxBODY& first, const ObxBODY& second) {
  // A failed ASSERT in a helper returns from the helper only. The calling test goes on and then
  // fails at its import.
  ASSERT_TRUE(Ok(obx::write_step_products(
      file,
      {{L"Block", first, {}},
       {L"Block", second, {}},
       {L"Rig", {}, {{L"Left", 0, {}}, {L"Right", 1, ZuGeMatrix3d::translation({10, 0, 0})}}}})));
}

// Adds up every volume that show prints for the document, where 7 is the length of "volume " and
// stod stops at the unit. The exit status is not looked at: a document that cannot be shown counts
// as 0.
double VolumeOf(const fs::path& document) {
  const ProgramRun shown = RunTvqo({"show", document});
  double volume = 0;
  for (size_t at = shown.out.find("volume "); at != std::string::npos;
       at = shown.out.find("volume ", at + 1))
    volume += std::stod(shown.out.substr(at + 7));
  return volume;
}

TEST(Host, AnImportNeverChangesThePartsOfAnotherModel) {
  const TempFolder folder;
  // The first rig has volumes of 6 and 1, the second of 8 and 27. No two are alike, so a sum tells
  // at once if a part of one model has got into the other.
  WriteRig(folder / "first.step", Box({0, 0, 0}, {1, 2, 3}), Box({0, 0, 0}, {1, 1, 1}));
  WriteRig(folder / "second.step", Box({0, 0, 0}, {2, 2, 2}), Box({0, 0, 0}, {3, 3, 3}));
  ASSERT_EQ(RunTvqo({"import", folder / "first.step", "-o", folder / "First.qzj"}).status, 0);
  ASSERT_EQ(RunTvqo({"derive", folder / "First.qzj", "-o", folder / "Derived.qzk"}).status, 0);
  const auto first_parts = FilesIn(folder);

  const ProgramRun second =
      RunTvqo({"import", folder / "second.step", "-o", folder / "Second.qzj"});
  EXPECT_EQ(second.status, 0);
  EXPECT_THAT(second.out,
              HasSubstr("Block.qzk belongs to another model, so this one's is Block_3.qzk."));
  // Both names for a block are taken by the first model, so the second has to go on to Block_3.
  // The files of the first, and the part derived from it, must keep their bytes.
  for (const char* part : {"Block.qzk", "Block_2.qzk", "First.qzj", "Derived.qzk"})
    EXPECT_EQ(FilesIn(folder).at(folder / part), first_parts.at(folder / part)) << part;
  EXPECT_NEAR(VolumeOf(folder / "Second.qzj"), 8 + 27, 1e-6);
  ASSERT_EQ(RunTvqo({"update", folder / "Derived.qzk"}).status, 0);
  EXPECT_NEAR(VolumeOf(folder / "Derived.qzk"), 6 + 1, 1e-6);

  // The first model, changed and imported into its own assembly again, reaches its derive.
  WriteRig(folder / "first.step", Box({0, 0, 0}, {1, 2, 4}), Box({0, 0, 0}, {1, 1, 1}));
  // Imported into the assembly that it made before, the first model owns Block.qzk and may change
  // it. Its block grows from 6 to 8, and the derived part follows to 9.
  const ProgramRun again = RunTvqo({"import", folder / "first.step", "-o", folder / "First.qzj"});
  EXPECT_EQ(again.status, 0);
  EXPECT_THAT(again.out, testing::Not(HasSubstr("belongs to another")));
  ASSERT_EQ(RunTvqo({"update", folder / "Derived.qzk"}).status, 0);
  EXPECT_NEAR(VolumeOf(folder / "Derived.qzk"), 8 + 1, 1e-6);
  EXPECT_NEAR(VolumeOf(folder / "Second.qzj"), 8 + 27, 1e-6);
}

TEST(Host, AnImportThatFailsPartWayChangesNoDocument) {
  const TempFolder folder;
  // The first block's document is small, the second's, of many faces, large.
  WriteRig(folder / "rig.step", Box({0, 0, 0}, {1, 1, 1}), solids::Sieve(6));
  ASSERT_EQ(RunTvqo({"import", folder / "rig.step", "-o", folder / "Rig.qzj"}).status, 0);
  const auto small = fs::file_size(folder / "Block.qzk"),
             large = fs::file_size(folder / "Block_2.qzk");
  // Makes sure that there is room between the two sizes for the limit set below.
  ASSERT_LT(2 * small, large);
  WriteRig(folder / "rig.step", Box({0, 0, 0}, {2, 1, 1}), solids::Sieve(5));
  const auto before = FilesIn(folder);

  // The limit lets the small document be written and stops the large one, so the import fails
  // after part of its output has been produced. Only the soft limit is lowered.
  const rlimit between{static_cast<rlim_t>((small + large) / 2), RLIM_INFINITY};
  const pid_t import = StartTvqo({"import", folder / "rig.step", "-o", folder / "Rig.qzj"}, [&] {
    signal(SIGXFSZ, SIG_IGN);  // so that the write fails instead
    setrlimit(RLIMIT_FSIZE, &between);
  });
  int status = 0;
  ASSERT_EQ(waitpid(import, &status, 0), import);
  // The command has to end by itself with status 1. Being killed by a signal would not count as a
  // reported failure.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  // The first block's document had changes to take and was small enough to write, and still it
  // must hold its old bytes.
  EXPECT_TRUE(FilesIn(folder) == before);
}

TEST(Host, ListsEachFeatureTypeOnceUnderAHeader) {
  const std::string listed = RunTvqo({"features"}).out;
  EXPECT_TRUE(listed.starts_with("Feature type         GUID\n"));
  EXPECT_THAT(listed, HasSubstr("\nCombine              {C0236733-CBEA-407E-9E66-FF2EF887DD9A}\n"));
  std::set<std::string> guids;
  // A GUID in braces is 38 characters long: 32 digits, 4 hyphens and the 2 braces. insert reports
  // false for one that is already in the set, which fails the test and prints it.
  for (size_t at = listed.find('{'); at != std::string::npos; at = listed.find('{', at + 1))
    EXPECT_TRUE(guids.insert(listed.substr(at, 38)).second) << listed.substr(at, 38);
  EXPECT_GE(guids.size(), 20u);
}

// The demo's assembly, and the part derived from it, in a folder of their own.
class DemoFiles : public testing::Test {
 protected:
  // A fatal failure here keeps the body of the test from running, so the tests can rely on the
  // demo's files being there.
  void SetUp() override { ASSERT_EQ(RunTvqo({"demo", folder_ / "demo"}).status, 0); }
  std::string File(const char* name) const { return folder_ / "demo" / name; }

  TempFolder folder_;
};

TEST_F(DemoFiles, ADeriveNamesEachPartThatItLeftOutAsSmall) {
  const ProgramRun derived = RunTvqo({"derive", File("Fixture.qzj"), "-o", File("Small.qzk"),
                                      "--single-body", "--remove-small-parts", "0.35"});
  EXPECT_EQ(derived.status, 0);
  // Nothing is asked to cut, so the bores are joined like the plate: 5 occurrences less the 2
  // bosses left out make 3 joined.
  EXPECT_THAT(derived.out,
              AllOf(HasSubstr(": 1 solid of 206.137167 cm³, in "),
                    HasSubstr("\n  5 occurrences of Fixture.qzj: 2 excluded, 3 joined\n"
                              "  Left out as small: Boss:1, Boss:2\n")));
  EXPECT_THAT(RunTvqo({"show", File("Small.qzk")}).out,
              HasSubstr("    Plate:1 [joined]\n    Boss:1 [excluded as small]\n    Bore:1 "
                        "[joined]\n    Boss:2 [excluded as small]\n"));
}

TEST_F(DemoFiles, ABodyThatARedefinitionBringsBackHasTheNameThatItHad) {
  using Names = std::set<std::string>;
  // Collects the text between each "= " and the next colon, so that the line "= Solid1: volume 2"
  // gives Solid1. The set drops order and repeats.
  const auto names_shown = [&](const std::string& part) {
    const std::string shown = RunTvqo({"show", part}).out;
    Names names;
    for (size_t at = shown.find("= "); at != std::string::npos; at = shown.find("= ", at + 1))
      names.insert(shown.substr(at + 2, shown.find(':', at) - at - 2));
    return names;
  };
  const auto derive = [&](const std::string& source, const std::string& part,
                          const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"derive", source, "-o", part};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunTvqo(arguments).status;
  };
  const Names all{"Solid1", "Solid2", "Solid3", "Solid4", "Solid5"};
  // The five occurrences of the assembly, and a part of five bodies made of them.
  const std::string five_bodies = File("Five.qzk");
  ASSERT_EQ(derive(File("Fixture.qzj"), five_bodies, {}), 0);
  // The order of the rows matters, as each one redefines the part that the rows before it left.
  // Solid2 and Solid3 go when Boss:1 and Bore:1 are excluded. When Bore:1 comes back alone it must
  // be Solid3 again and not take the free name Solid2.
  const struct {
    std::string source;
    std::vector<std::string> options;
    Names names;
  } redefinitions[] = {
      {File("Fixture.qzj"), {}, all},
      {File("Fixture.qzj"),
       {"--exclude", "Boss:1", "--exclude", "Bore:1"},
       {"Solid1", "Solid4", "Solid5"}},
      {File("Fixture.qzj"), {"--exclude", "Boss:1"}, {"Solid1", "Solid3", "Solid4", "Solid5"}},
      {File("Fixture.qzj"), {"--single-body"}, {"Solid1"}},
      {File("Fixture.qzj"), {}, all},
      {five_bodies, {}, all},
      {five_bodies, {"--single-body"}, {"Solid1"}},
      {five_bodies, {}, all},
  };
  for (const auto& [source, options, names] : redefinitions) {
    SCOPED_TRACE(source + " " + testing::PrintToString(options));
    // Derives from the assembly and from the five-body part go to separate files, since a part
    // refuses a second source unless told to add it.
    const std::string part = source == five_bodies ? File("FromPart.qzk") : File("FromAssy.qzk");
    ASSERT_EQ(derive(source, part, options), 0);
    EXPECT_EQ(names_shown(part), names);
  }
}

TEST_F(DemoFiles, APartTakesADeriveOfASecondSourceOnlyWhenAskedTo) {
  const auto before = ReadWholeFile(File("Bracket.qzk"));
  const ProgramRun refused = RunTvqo({"derive", File("Boss.qzk"), "-o", File("Bracket.qzk")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err, HasSubstr("already holds a derive of Fixture.qzj. Give --add"));
  EXPECT_EQ(ReadWholeFile(File("Bracket.qzk")), before);

  const ProgramRun added =
      RunTvqo({"derive", File("Boss.qzk"), "-o", File("Bracket.qzk"), "--add"});
  EXPECT_EQ(added.status, 0);
  // The bracket's 206.137 and the boss, π × 1.5² × 2 = 14.137, add up to 220.274. The boss stays a
  // solid of its own.
  EXPECT_THAT(added.out, HasSubstr(": 2 solids of 220.274334 cm³, in "));
  // The same source again takes new options, and needs no --add.
  EXPECT_EQ(RunTvqo({"derive", File("Boss.qzk"), "-o", File("Bracket.qzk"), "--scale", "2"}).status,
            0);
}

TEST_F(DemoFiles, WarnsOfAnIntersectThatLeavesThePartEmpty) {
  // The boss only touches the plate.
  const ProgramRun derived =
      RunTvqo({"derive", File("Fixture.qzj"), "-o", File("Empty.qzk"), "--intersect", "Boss:1",
               "--exclude", "Bore:1", "--exclude", "Bore:2"});
  EXPECT_EQ(derived.status, 0);
  EXPECT_THAT(derived.out, HasSubstr(": no body, in "));
  EXPECT_EQ(derived.err,
            "tvqo: warning: Empty.qzk holds no body now: what it intersects meets nothing.\n");
}

TEST_F(DemoFiles, AMissingSourceIsAdvisedOfBreakingTheLinkOnlyWhereThatCanBeDone) {
  ASSERT_EQ(RunTvqo({"derive", File("Boss.qzk"), "-o", File("Kept.qzk")}).status, 0);
  // A part derived with reduced memory needs its source to break the link, so the advice given for
  // Kept.qzk would lead nowhere here. With the source present, breaking such a link does work.
  ASSERT_EQ(
      RunTvqo({"derive", File("Boss.qzk"), "-o", File("Lean.qzk"), "--reduced-memory"}).status, 0);
  fs::rename(File("Boss.qzk"), File("Boss.away"));
  const ProgramRun kept = RunTvqo({"update", File("Kept.qzk")});
  EXPECT_EQ(kept.status, 1);
  EXPECT_THAT(kept.err, HasSubstr("or break the link with tvqo update --break-link."));
  const ProgramRun lean = RunTvqo({"update", File("Lean.qzk")});
  EXPECT_EQ(lean.status, 1);
  EXPECT_THAT(lean.err, AllOf(HasSubstr("the link cannot be broken without it"),
                              testing::Not(HasSubstr("--break-link"))));
  // The advice given above is followed, and it works while the source is still missing.
  EXPECT_EQ(RunTvqo({"update", File("Kept.qzk"), "--break-link"}).status, 0);
}

TEST_F(DemoFiles, WorkSurfacesAreShownByAreaAndExportedAsShells) {
  ASSERT_EQ(RunTvqo({"derive", File("Boss.qzk"), "-o", File("Skin.qzk"), "--work-surfaces"}).status,
            0);
  // The boss is a cylinder of radius 1.5 and height 2: two discs and the wall, 4.5π + 6π = 10.5π,
  // on 3 faces.
  const double area = 2 * std::numbers::pi * 1.5 * 1.5 + 2 * std::numbers::pi * 1.5 * 2;
  EXPECT_THAT(RunTvqo({"show", File("Skin.qzk")}).out,
              HasSubstr(fmt::format("= Surface1: area {:.9g} cm², 3 faces, valid\n", area)));
  ASSERT_EQ(RunTvqo({"export", File("Skin.qzk"), "-o", File("skin.step")}).status, 0);
  const std::string written = ReadWholeFile(File("skin.step"));
  // The skin has to be written as open shells. A solid entity in the file would mean that the
  // export had closed it into a body.
  EXPECT_THAT(written, HasSubstr("SHELL_BASED_SURFACE_MODEL"));
  EXPECT_THAT(written, testing::Not(HasSubstr("MANIFOLD_SOLID_BREP")));
}

}  // namespace
