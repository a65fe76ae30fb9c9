#include <gmock/gmock.h>

#include <fstream>
#include <numbers>

#include "tests/support/program.h"
#include "tests/support/test_assembly.h"

namespace {

namespace fs = std::filesystem;
using solids::Box;
using solids::Ok;
using testing::AllOf;
using testing::HasSubstr;

double VolumeOfStep(const fs::path& file) {
  return solids::Volume(solids::StepBody(file));
}

std::map<fs::path, std::string> FilesIn(const TempFolder& folder) {
  std::map<fs::path, std::string> files;
  for (const auto& file : fs::recursive_directory_iterator(folder.Path()))
    files[file.path()] = file.is_regular_file() ? ReadWholeFile(file.path()) : "";
  return files;
}

TEST(Host, TheDemoLeavesAPartThatFollowedItsSource) {
  const TempFolder folder;
  for (int run = 0; run < 2; ++run) {
    const ProgramRun demo = RunTvqo({"demo", folder / "demo"});
    EXPECT_EQ(demo.status, 0);
    EXPECT_EQ(demo.err, "");
    EXPECT_THAT(demo.out, AllOf(HasSubstr("volume 113.671459 "), HasSubstr("[out of date]"),
                                HasSubstr("volume 206.137167 ")));
    EXPECT_NEAR(VolumeOfStep(folder / "demo/Bracket.step"), 192 + 4.5 * std::numbers::pi, 1e-6);
  }
}

TEST(Host, APartGoesInAndComesOutWhole) {
  const TempFolder folder;
  EXPECT_EQ(
      RunTvqo({"import", "/usr/share/opencascade/data/step/screw.step", "-o", folder / "screw.qzk"})
          .status,
      0);
  EXPECT_THAT(RunTvqo({"show", folder / "screw.qzk"}).out,
              AllOf(HasSubstr("volume 3.7882"), HasSubstr("10 faces")));
  EXPECT_EQ(RunTvqo({"export", folder / "screw.qzk", "-o", folder / "out.step"}).status, 0);
  EXPECT_NEAR(VolumeOfStep(folder / "out.step"), 3.78827, 1e-4);
}

TEST(Host, ImportingAnAssemblyAgainEditsIt) {
  const TempFolder folder;
  fs::create_directory(folder / "in");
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
  EXPECT_THAT(instance_ids(), testing::ElementsAre(first_ids.at(0), first_ids.at(1)));
  EXPECT_EQ(RunTvqo({"export", folder / "in/Top.qzj", "-o", folder / "out.step"}).status, 0);
  EXPECT_NEAR(VolumeOfStep(folder / "out.step"), 20, 1e-6);
  EXPECT_THAT(ReadWholeFile(folder / "out.step"), HasSubstr("PRODUCT('_Cube'"));
}

TEST(Host, ShowsWhyAFeatureFailed) {
  TestPart part;
  const auto base = part.Box({0, 0, 0}, {1, 1, 2});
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
  std::ofstream(junk) << "neither a document nor STEP";
  ASSERT_TRUE(Ok(obx::write_step(step, {Box({0, 0, 0}, {1, 1, 1})})));
  const auto before = FilesIn(folder);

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
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const ProgramRun run = RunTvqo(arguments);
    EXPECT_GT(run.status, 0);
    EXPECT_THAT(run.err, testing::MatchesRegex("tvqo: [^\n]+\n"));
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(FilesIn(folder) == before);
  }
}

TEST(Host, ListsItsFeatureTypes) {
  EXPECT_THAT(RunTvqo({"features"}).out, HasSubstr("547 {C0236733-CBEA-407E-9E66-FF2EF887DD9A}"));
}

}  // namespace
