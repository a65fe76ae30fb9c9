/*
 * Runs tvqo's derive and update commands on real files and checks the exit status, the messages
 * and the volumes of the bodies that end up on disk. The fixture keeps a 2 × 3 × 4 source block
 * saved and closed between steps, so that each command reads what was last written. Tests follow
 * one pattern: derive the target, change, move or damage a source, then update and compare.
 * Assemblies built in the source's folder cover placement, occurrence names, levels of detail and
 * warnings.
 */
#include <gmock/gmock.h>

#include <fstream>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/parameters/parameter_copier.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/instance.h"
#include "platform/model/representations/level_of_detail.h"
#include "tests/module/features/body_edits/edits.h"
#include "tests/support/program.h"
#include "tests/support/solids.h"
#include "tests/support/test_assembly.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

class DeriveCommands : public testing::Test {
 protected:
  void SetUp() override { SaveSource(); }

  void SaveSource() {
    source_.Save();
    source_.Close();
  }
  // Gives the block a new upper corner and saves it again, which is what puts a target derived
  // from it behind. With {2, 3, 5} the volume goes from 24 to 30.
  void ReshapeSource(ZuGePoint3d high) {
    source_.Document();
    source_.Reimport(block_, solids::Box({0, 0, 0}, high));
    SaveSource();
  }
  // The fixed arguments go in front of the options, so a test passes only what differs. The same
  // target file is used each time, and a second call therefore edits the part that the first one
  // made.
  ProgramRun Derive(std::vector<std::string> options = {}) const {
    options.insert(options.begin(), {"derive", source_file_, "-o", target_file_});
    return RunTvqo(options);
  }
  // Of each body in the file, rounded.
  static std::vector<long> Volumes(const fs::path& file) {
    NlxDocument* document = nullptr;
    std::vector<long> volumes;
    // A file that does not open gives an empty list, which fails an ElementsAre with volumes in it
    // instead of crashing the test.
    if (!NlxDocument::Open(file.wstring(), document).IsOk()) return volumes;
    for (const auto& body : ZmoCast<QoxPart>(document->GetComponent())->GetBodies())
      volumes.push_back(std::lround(solids::Volume(body->GetModelerBody())));
    // Closes every document open in this process, not just the one opened here, so that a later
    // call reads the file afresh after tvqo has changed it.
    NlxDocument::CloseAll();
    return volumes;
  }

  // The order of these members matters: the block and both paths are initialised from source_,
  // which must therefore be declared first.
  TestPart source_{"Block.qzk"};
  ZmoRef<QoxBody> block_ = source_.Box({0, 0, 0}, {2, 3, 4});
  fs::path source_file_ = source_.Path();
  fs::path target_file_ = *source_.Folder() / "Target.qzk";
};

TEST_F(DeriveCommands, DeriveAndUpdateWorkOnFilesThatMoveTogether) {
  const std::string source_bytes = ReadWholeFile(source_file_);
  // Scaling by 2 multiplies the volume by 2³, so 24 becomes 192. Mirroring leaves the volume
  // alone.
  ASSERT_EQ(Derive({"--scale", "2", "--mirror", "yz"}).status, 0);
  EXPECT_THAT(Volumes(target_file_), ElementsAre(192));
  EXPECT_EQ(ReadWholeFile(source_file_), source_bytes);

  const std::string target_bytes = ReadWholeFile(target_file_);
  EXPECT_THAT(RunTvqo({"update", target_file_}).out, HasSubstr("up to date"));
  EXPECT_EQ(ReadWholeFile(target_file_), target_bytes);

  ReshapeSource({2, 3, 5});
  const TempFolder elsewhere;
  for (const fs::path& file : {source_file_, target_file_})
    fs::rename(file, elsewhere / file.filename());
  const fs::path moved = elsewhere / "Target.qzk";
  // Moving the files changes nothing in them: the target keeps 192 until the update, which has to
  // find the reshaped source in the new folder and brings 30 × 8 = 240.
  EXPECT_THAT(Volumes(moved), ElementsAre(192));
  EXPECT_EQ(RunTvqo({"update", moved}).status, 0);
  EXPECT_THAT(Volumes(moved), ElementsAre(240));
}

TEST_F(DeriveCommands, AShellOnTheDerivedBodyFollowsAnUpdateInAnotherProcessAndFolder) {
  ASSERT_EQ(Derive({"--scale", "2", "--mirror", "yz"}).status, 0);
  {
    TestPart shelled("Shelled.qzk", source_.Folder());
    // Closed before the derived part is renamed over its file, so that the next call to Part()
    // loads the derived part and not the empty one.
    shelled.Close();
    fs::rename(target_file_, shelled.Path());
    const auto body = shelled.Part()->GetStoredSolidBody();
    // Scaled and mirrored, the block spans x from -4 to 0, y from 0 to 6 and z from 0 to 8. The
    // point lies in the middle of its top face, which the shell opens, leaving walls 1 thick.
    edits::Shell(shelled, {body}, {edits::FaceAt(body, {-2, 3, 8})}, 1);
    shelled.Save();
    target_file_ = shelled.Path();
  }
  ReshapeSource({2, 3, 5});
  const TempFolder elsewhere;
  for (const fs::path& file : {source_file_, target_file_})
    fs::rename(file, elsewhere / file.filename());
  const ProgramRun run = RunTvqo({"update", elsewhere / "Shelled.qzk"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The updated block is 4 × 6 × 10. Walls and a floor of 1 leave a cavity of 2 × 4 × 9, open at
  // the top, so the result is 240 - 72 = 168.
  EXPECT_THAT(Volumes(elsewhere / "Shelled.qzk"), ElementsAre(240 - 2 * 4 * 9));
}

TEST_F(DeriveCommands, ACircleOfLinksThatComesOfExchangingFilesIsRefused) {
  ASSERT_EQ(Derive().status, 0);
  const TempFolder elsewhere;
  const fs::path away = elsewhere / "Block.qzk";
  fs::rename(source_file_, away);
  // The block is away from its usual place while it is made to derive from the target. Moving it
  // back closes the circle, with each file now derived from the other.
  ASSERT_EQ(RunTvqo({"derive", target_file_, "-o", away}).status, 0);
  fs::rename(away, source_file_);
  // The two folders are siblings, so the new link leads to the target from either.
  for (const fs::path& file : {target_file_, source_file_}) {
    const ProgramRun run = RunTvqo({"update", file});
    EXPECT_EQ(run.status, 1) << file;
    EXPECT_THAT(run.err, HasSubstr("derived from itself"));
  }
  // The refused updates have left the target's geometry as it was.
  EXPECT_THAT(Volumes(target_file_), ElementsAre(24));

  // The circle is opened at the source first. After that the target is an ordinary derive again
  // and updates without complaint.
  EXPECT_EQ(RunTvqo({"update", source_file_, "--break-link"}).status, 0);
  EXPECT_EQ(RunTvqo({"update", target_file_}).status, 0);
}

TEST_F(DeriveCommands, EachOptionReachesTheDeriveAndASecondRunEditsIt) {
  // The second box overlaps the first by 1 × 3 × 4 = 12, so the two make 24 + 24 - 12 = 36 when
  // joined into a single body.
  source_.Box({1, 0, 0}, {3, 3, 4});
  SaveSource();
  const struct {
    std::vector<std::string> options;
    std::vector<long> volumes;
    bool has_seams;
    bool is_solid;
  } cases[] = {{{}, {24, 24}, false, true},
               {{"--single-body"}, {36}, false, true},
               {{"--single-body", "--no-merge-faces"}, {36}, true, true},
               {{"--single-body", "--reduced-memory"}, {36}, false, true},
               {{"--work-surfaces"}, {24, 24}, false, false}};
  // Every case derives into the same target, so each one after the first also shows that the
  // options of the run before are replaced and do not linger.
  for (const auto& [options, volumes, has_seams, is_solid] : cases) {
    SCOPED_TRACE(testing::PrintToString(options));
    const ProgramRun run = Derive(options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Volumes(target_file_), volumes);
    NlxDocument* document = nullptr;
    ASSERT_TRUE(solids::Ok(NlxDocument::Open(target_file_.wstring(), document)));
    const auto part = ZmoCast<QoxPart>(document->GetComponent());
    // The joined box has 6 faces once coplanar ones are merged. More than 6 means that the seams
    // between the two boxes were kept.
    EXPECT_EQ(obx::get_all_faces(part->GetBodies().at(0)->GetModelerBody()).size() > 6, has_seams);
    EXPECT_EQ(part->GetSolidBodies().empty(), !is_solid);
    NlxDocument::CloseAll();
  }
}

TEST_F(DeriveCommands, ASourceThatCannotBeOpenedIsNamedAndTheGeometryStays) {
  ASSERT_EQ(Derive().status, 0);
  const std::string good = ReadWholeFile(source_file_), target = ReadWholeFile(target_file_);
  // The source is in turn missing, cut off half way, and replaced by a different document of the
  // same name. The last one opens well, so the name alone must not be enough to accept it as the
  // source.
  const std::function<void()> mishaps[] = {
      [&] { fs::remove(source_file_); },
      [&] { std::ofstream(source_file_) << good.substr(0, good.size() / 2); },
      [&] {
        TestPart stranger("Block.qzk", source_.Folder());
        stranger.Box({0, 0, 0}, {1, 1, 1});
        stranger.Save();
      }};
  for (const auto& mishap : mishaps) {
    // Clears what the mishap before left behind. The first mishap then removes a file that is
    // already gone, which fs::remove answers with false and not with an exception.
    fs::remove(source_file_);
    mishap();
    const ProgramRun run = RunTvqo({"update", target_file_});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("Block.qzk"));
    EXPECT_EQ(ReadWholeFile(target_file_), target);
  }
  // The stranger, with a volume of 1, still lies where the source was. The volume of 24 below
  // shows that breaking the link kept the target's own geometry.
  EXPECT_EQ(RunTvqo({"update", target_file_, "--break-link"}).status, 0);
  EXPECT_EQ(RunTvqo({"update", target_file_}).status, 0);
  EXPECT_THAT(Volumes(target_file_), ElementsAre(24));
}

TEST_F(DeriveCommands, AParameterThatIsLinkedAloneReportsItsSourceUntilItsLinkIsBroken) {
  TestPart target("Target.qzk", source_.Folder());
  const auto width = source_.New<QoxReal>(5.0);
  width->SetName(L"w");
  // Only the parameter is linked, with no body derived, so the update has to find the source's
  // link through the parameter copier alone.
  const auto copier = target.New<QoxDerivedParameterCopier>(
      QoxComponentDef::Create(target.Fragment(), source_.Part()), QoxScalars{width});
  ASSERT_TRUE(solids::Ok(target.Recompute()));
  const auto derived = copier->GetDerivedNode(width);
  target.Save();
  target.Close();
  SaveSource();
  fs::remove(source_file_);

  const ProgramRun run = RunTvqo({"update", target_file_});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("Block.qzk"));
  // Breaking the link works with the source gone. The parameter stays in the target with its last
  // value, 5, and is no longer fixed.
  EXPECT_EQ(RunTvqo({"update", target_file_, "--break-link"}).status, 0);
  EXPECT_TRUE(Nlx::DefinitionsIn(target.Part()).empty());
  ASSERT_TRUE(derived);
  EXPECT_EQ(derived->GetValue(), 5);
  EXPECT_FALSE(derived->IsFixed());
}

TEST_F(DeriveCommands, BreakingTheLinkUpdatesFirst) {
  ASSERT_EQ(Derive({"--reduced-memory"}).status, 0);
  ReshapeSource({2, 3, 5});
  ASSERT_EQ(RunTvqo({"update", target_file_, "--break-link"}).status, 0);
  // The volume tells when the update happened: 24 would mean that the link was broken without one,
  // 36 that it was never broken, and 30 that the update came first.
  ReshapeSource({2, 3, 6});
  EXPECT_EQ(RunTvqo({"update", target_file_}).status, 0);
  EXPECT_THAT(Volumes(target_file_), ElementsAre(30));
}

TEST_F(DeriveCommands, WhatCannotBeDerivedIsRefusedAndNothingIsWritten) {
  const ProgramRun flat = Derive({"--scale", "0"});
  EXPECT_EQ(flat.status, 1);
  EXPECT_THAT(flat.err, HasSubstr("scale"));
  EXPECT_FALSE(fs::exists(target_file_));

  ASSERT_EQ(Derive().status, 0);
  const std::string bytes = ReadWholeFile(source_file_);
  // The source is derived into itself, first directly and then by way of the target, which already
  // derives from it. Both must be refused before anything is written to the source.
  for (const fs::path& from : {source_file_, target_file_}) {
    const ProgramRun run = RunTvqo({"derive", from, "-o", source_file_});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("derived from itself"));
  }
  EXPECT_EQ(ReadWholeFile(source_file_), bytes);
}

TEST_F(DeriveCommands, AnAssemblyThatOldFilesPutInsideItselfIsRefused) {
  TestAssembly outer("Outer.qzj", source_.Folder()), inner("Inner.qzj", source_.Folder());
  const fs::path outer_file = outer.Path(), backup = *source_.Folder() / "backup";
  outer.Place(source_.Part());
  const auto placed = outer.Place(inner.Assembly());
  inner.Save();
  outer.Save();
  ASSERT_EQ(RunTvqo({"derive", outer_file, "-o", target_file_}).status, 0);
  // Keeps the outer assembly as it is while it still holds the inner one. Put back at the end, it
  // closes a circle that neither assembly had when it was saved.
  fs::copy_file(outer_file, backup);
  // The inner assembly leaves the outer one before the outer is placed in it, so the circle exists
  // only between the files and not among the open documents. The outer assembly is not saved after
  // this.
  outer.Assembly()->Remove(outer.Instance(placed));
  inner.Place(outer.Assembly());
  ASSERT_TRUE(solids::Ok(inner.Recompute()));
  inner.Save();
  NlxDocument::CloseAll();
  fs::rename(backup, outer_file);

  const fs::path other = *source_.Folder() / "Other";
  const std::vector<std::string> commands[] = {
      {"show", outer_file},
      {"export", outer_file, "-o", other.string() + ".step"},
      {"derive", outer_file, "-o", other.string() + ".qzk"},
      {"update", target_file_}};
  for (const auto& command : commands) {
    const ProgramRun run = RunTvqo(command);
    EXPECT_EQ(run.status, 1) << command.front();
    EXPECT_THAT(run.err, HasSubstr("Outer.qzj is placed inside itself")) << command.front();
  }
}

TEST_F(DeriveCommands, OccurrencesOfAnAssemblyDoWhatTheyAreToldByName) {
  {
    TestAssembly pins("Pins.qzj", source_.Folder()), top("Top.qzj", source_.Folder());
    pins.PlaceNew("Pin", solids::Cylinder({1, 1, 0}, 1, 10));
    top.PlaceNew("Plate", solids::Box({0, 0, 0}, {20, 10, 10}));
    // The first Pins stands inside the plate and its pin runs through the full height of 10. The
    // second stands at x = 40, clear of the plate.
    top.Place(pins.Assembly(), ZuGeMatrix3d::translation({2, 2, 0}));
    top.Place(pins.Assembly(), ZuGeMatrix3d::translation({40, 2, 0}));
    ASSERT_TRUE(solids::Ok(pins.Recompute()) && solids::Ok(top.Recompute()));
    pins.Save();
    top.Save();
    source_file_ = top.Path();
  }
  // A pin is 10π, about 31.4. Cutting it from the plate gives 2000 - 31.4, which rounds to 1969,
  // and intersecting leaves the pin itself. A pin replaced by its box is 2 × 2 × 10 = 40.
  const std::pair<std::vector<std::string>, std::vector<long>> cases[] = {
      {{}, {2000, 31, 31}},
      {{"--cut", "Pins:1/Pin:1", "--exclude", "Pins:2"}, {1969}},
      {{"--intersect", "Pins:1", "--exclude", "Pins:2"}, {31}},
      {{"--box", "Pins:1", "--box", "Pins:2/Pin:1", "--exclude", "Plate:1"}, {40, 40}}};
  for (const auto& [options, volumes] : cases) {
    SCOPED_TRACE(testing::PrintToString(options));
    const ProgramRun run = Derive(options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(Volumes(target_file_), testing::UnorderedElementsAreArray(volumes));
  }
  // Both occurrences of Pins hold a Pin:1, so the bare name fits more than one and is refused. The
  // full path, Pins:1/Pin:1, is what tells them apart.
  EXPECT_THAT(Derive({"--cut", "Pin:1"}).err, HasSubstr("Several"));
  EXPECT_THAT(Derive({"--cut", "Bolt:1"}).err, HasSubstr("no occurrence Bolt:1"));

  fs::remove(*source_.Folder() / "Pin.qzk");
  // The target of the earlier cases has to go, or its presence would say nothing about whether the
  // failed derive wrote one.
  fs::remove(target_file_);
  EXPECT_THAT(Derive().err, HasSubstr("Pin.qzk"));
  EXPECT_FALSE(fs::exists(target_file_));
}

// The source's path goes from the command line to the derive's link as one path: bytes of its
// folder that are not UTF-8 and its level of detail both arrive.
TEST_F(DeriveCommands, ASourceInAFolderOfAnyBytesIsLinkedWithItsLevelOfDetail) {
  const fs::path folder = *source_.Folder() / "\xff\xfe models";
  ASSERT_TRUE(fs::create_directory(folder));
  {
    TestAssembly top("\xff\xfe models/Top.qzj", source_.Folder());
    top.PlaceNew("Plate", solids::Box({0, 0, 0}, {20, 10, 10}));
    // The pin stands apart from the plate and has a volume of 10. Suppressed in Outline, it must
    // be absent from the derive, which leaves a single body of 2000.
    const QoxPassiveOccPath pin = top.PlaceNew("Pin", solids::Box({30, 0, 0}, {31, 1, 10}));
    QoxLevelOfDetail::FindOrAdd(top.Assembly(), L"Outline")->SetSuppressed(pin, true);
    ASSERT_TRUE(solids::Ok(top.Recompute()));
    top.Save();
  }
  const fs::path top = folder / "Top.qzj";
  const ProgramRun run = RunTvqo({"derive", top.string() + "<Outline>", "-o", target_file_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(Volumes(target_file_), ElementsAre(2000));

  NlxDocument* document = nullptr;
  ASSERT_TRUE(NlxDocument::Open(target_file_.wstring(), document).IsOk());
  const auto part = ZmoCast<QoxPart>(document->GetComponent());
  const auto derives = part->GetFragment()->GetNodesOf<QoxDerivedAssembly>();
  ASSERT_EQ(derives.size(), 1u);
  const auto& link = derives[0]->GetCompDef()->GetNlxInstance();
  // The link keeps the file's path and the level of detail apart: the path comes back without the
  // suffix in angle brackets, and the name comes back on its own.
  EXPECT_EQ(link->PathLoc().SystemPath(), fs::absolute(top).lexically_normal());
  EXPECT_EQ(link->GetLevelOfDetail(), L"Outline");
  NlxDocument::CloseAll();
}

// What an update leaves out without being asked is said, once, on standard error.
TEST_F(DeriveCommands, AnUpdateWarnsOfWhatItLeavesOutUnasked) {
  TestAssembly pins("Pins.qzj", source_.Folder()), top("Top.qzj", source_.Folder());
  pins.PlaceNew("Pin", solids::Cylinder({1, 1, 0}, 1, 10));
  pins.Place("Pin", {5, 0, 0});
  top.PlaceNew("Plate", solids::Box({0, 0, 0}, {20, 10, 10}));
  top.Place(pins.Assembly(), ZuGeMatrix3d::translation({2, 2, 0}));
  const auto bolt = top.PlaceNew("Bolt", solids::Cylinder({15, 5, 0}, 1, 10));
  ASSERT_TRUE(solids::Ok(pins.Recompute()) && solids::Ok(top.Recompute()));
  pins.Save();
  top.Save();
  source_file_ = top.Path();
  const ProgramRun derived = Derive({"--exclude", "Pins:1/Pin:2", "--cut", "Bolt:1"});
  ASSERT_EQ(derived.status, 0) << derived.err;
  // Leaving out Pin:2 was asked for, so the derive has nothing to warn of.
  EXPECT_EQ(derived.err, "");

  // A third pin comes into the partly excluded assembly, and the bolt that cut the plate goes.
  pins.Place("Pin", {10, 0, 0});
  top.Assembly()->Remove(top.Instance(bolt));
  ASSERT_TRUE(solids::Ok(pins.Recompute()) && solids::Ok(top.Recompute()));
  pins.Save();
  top.Save();
  const ProgramRun updated = RunTvqo({"update", target_file_});
  ASSERT_EQ(updated.status, 0) << updated.err;
  EXPECT_EQ(updated.err,
            "tvqo: warning: Pins:1/Pin:3 is new in Top.qzj, and is left out as Pins:1 is partly "
            "excluded. Derive Top.qzj into Target.qzk again to take it.\n"
            "tvqo: warning: Bolt:1 cut Target.qzk, and is gone from Top.qzj: the part is no longer "
            "cut by it.\n");
  EXPECT_THAT(RunTvqo({"show", target_file_}).out,
              AllOf(HasSubstr("Pin:2 [excluded]"), HasSubstr("Pin:3 [excluded]"),
                    testing::Not(HasSubstr("Bolt"))));
  // Said once: the next update has nothing new to tell.
  EXPECT_EQ(RunTvqo({"update", target_file_}).err, "");
}

}  // namespace
