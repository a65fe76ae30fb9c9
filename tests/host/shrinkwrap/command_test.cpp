/*
 * Derives a single part from a test assembly, then checks its volume, the printed report and the
 * files left on disk. Some tests go through the command line with RunTvqo, while those that
 * interrupt the work midway call `::Derive` in this process, where they can also ask whether it
 * was interrupted. The interrupt tests first derive once without interruption, so that a finished
 * target is among the files that must stay unchanged.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include "host/commands/derive.h"
#include "host/progress_line.h"
#include "platform/kernel/operation_count.h"
#include "platform/kernel/progress.h"
#include "platform/model/documents/part.h"
#include "tests/support/featured_solids.h"
#include "tests/support/interrupt_after.h"
#include "tests/support/program.h"
#include "tests/support/test_assembly.h"

namespace {

using namespace solids;
using std::numbers::pi;
using testing::HasSubstr;

class ShrinkwrapCommand : public testing::Test {
 protected:
  // Saves the assembly first, so the command finds its current state on disk. Each call writes to
  // the same target, so a second one replaces the first result. Inside the tests this method hides
  // the free function, which is why they write `::Derive`.
  ProgramRun Derive(std::vector<std::string> options) {
    source_.Save();
    options.insert(options.begin(), {"derive", Wyx::ToUtf8(source_.Path()), "-o", target_});
    return RunTvqo(options);
  }
  double SavedVolume() const {
    NlxDocument* document = nullptr;
    EXPECT_TRUE(Ok(NlxDocument::Open(Wyx::FromUtf8(target_), document)));
    if (!document) return 0;
    double volume = 0;
    for (const ObxBODY& solid : ZmoCast<QoxPart>(document->GetComponent())->GetSolidModelerBodies())
      volume += Volume(solid);
    NlxDocument::Close(*document);
    return volume;
  }

  // The bytes of every file in the folder.
  std::map<std::string, std::string> Files() const {
    // Keyed by file name, so comparing two of these maps reveals added and missing files as well
    // as changed bytes.
    std::map<std::string, std::string> files;
    for (const auto& file : std::filesystem::directory_iterator(source_.Folder()->Path()))
      files[file.path().filename()] = ReadWholeFile(file.path());
    return files;
  }

  TestAssembly source_;
  // Its initializer uses the folder of `source_`, so it has to be declared after it.
  std::string target_ = *source_.Folder() / "Wrapped.qzk";
};

TEST_F(ShrinkwrapCommand, TakesEveryOptionAndKeepsThemForUpdates) {
  source_.PlaceNew("Housing", Housing(false));
  source_.PlaceNew("Core", Box({3, 3, 3}, {7, 7, 7}));
  source_.PlaceNew("Crumb", Box({11, 0, 0}, {11.5, 0.5, 0.5}));
  source_.NewPart("Plate").Import(DrilledPlate());
  source_.Place("Plate", {0, 0, 12});
  source_.NewPart("Block").Import(FeaturedBlock());
  source_.Place("Block", {0, 0, 15});
  const ProgramRun run =
      Derive({"--remove-hidden", "--remove-small-parts", "0.05", "--patch-holes", "50 mm",
              "--remove-cuts", "4 in", "--remove-fillets", "1", "--remove-chamfers", "5 mm"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Core (4 x 4 x 4 = 64) and Crumb (0.5 cubed = 0.125) add nothing. The plate counts as 100 - 4
  // pi instead of 100 - 4.25 pi, as the filled hole gives back 0.25 pi.
  EXPECT_NEAR(SavedVolume(), 488 + (100 - 4 * pi) + kBlockVolume, 1e-6);
  EXPECT_THAT(run.out,
              HasSubstr("\n  5 occurrences of Assembly.qzj: 2 excluded, 3 joined\n"
                        "  Left out as hidden: Core:1\n"
                        "  Left out as small: Crumb:1\n"
                        "  Filled or sharpened: 1 hole in Plate:1; 1 cut in Block:1; 1 fillet in "
                        "Block:1; 1 chamfer in Block:1\n"));

  TestPart& plate = source_.Part("Plate");
  // The plate becomes twice as thick, and the update, given no options of its own, must still fill
  // the hole and leave out the same parts.
  plate.Reimport(plate.Part()->GetSolidBodies().front(), DrilledPlate(2));
  plate.Save();
  const ProgramRun update = RunTvqo({"update", target_});
  ASSERT_EQ(update.status, 0) << update.err;
  EXPECT_THAT(update.out, HasSubstr("  Filled or sharpened: 1 hole in Plate:1; 1 cut in Block:1;"));
  EXPECT_NEAR(SavedVolume(), 488 + 2 * (100 - 4 * pi) + kBlockVolume, 1e-6);

  // A new derive without options does not take over those stored in the target: Core, Crumb and
  // the open hole return, and the block again lacks what its fillet, chamfer and pocket take away.
  ASSERT_EQ(Derive({}).status, 0);
  EXPECT_NEAR(SavedVolume(),
              488 + 64 + 0.125 + 2 * (100 - 4.25 * pi) + kBlockVolume - kFilletVolume -
                  kChamferVolume - kPocketVolume,
              1e-6);
}

TEST_F(ShrinkwrapCommand, StopsAtAnInterruptAndLeavesEveryFileAsItWas) {
  source_.PlaceNew("Sieve", Sieve(8));
  ASSERT_EQ(Derive({}).status, 0);
  const auto before = Files();
  DeriveOptions options{.source = Wyx::ToUtf8(source_.Path()), .target = target_};
  options.shrinkwrap.max_hole_perimeter = "5 cm";
  {
    const InterruptAfter interrupt(1);
    EXPECT_FALSE(::Derive(options).IsOk());
    EXPECT_TRUE(WasInterrupted());
  }
  NlxDocument::CloseAll();
  EXPECT_EQ(Files(), before);
  // The same options succeed once the interrupt's scope has ended, so the stopped run leaves
  // nothing behind that blocks the next one.
  ASSERT_TRUE(::Derive(options).IsOk());
  NlxDocument::CloseAll();
  EXPECT_NEAR(SavedVolume(), 256, 1e-6);
}

TEST_F(ShrinkwrapCommand, StopsMidwayThroughALongJoinAndLeavesEveryFileAsItWas) {
  constexpr int kPinsPerSide = 12;
  constexpr double kPinArea = pi * 0.4 * 0.4, kPinAbove = 1.5;
  source_.PlaceNew("Plate", Box({0, 0, 0}, {2 * kPinsPerSide, 2 * kPinsPerSide, 1}));
  source_.PlaceNew("Pin", Cylinder({1, 1, 0.5}, 0.4, 2));
  // Starts at 1 because PlaceNew has already placed the first pin. Pin 13, for example, moves by 2
  // x (13 % 12) = 2 and 2 x (13 / 12) = 2, which puts its axis at (3, 3). Neighbours are 2 apart
  // with a radius of 0.4, so pins never overlap.
  for (int pin = 1; pin < kPinsPerSide * kPinsPerSide; ++pin)
    source_.Place("Pin", {2.0 * (pin % kPinsPerSide), 2.0 * (pin / kPinsPerSide), 0});
  ASSERT_EQ(Derive({"--single-body"}).status, 0);
  const auto before = Files();
  const DeriveOptions options{
      .source = Wyx::ToUtf8(source_.Path()), .target = target_, .single_body = true};
  {
    // The count may already be above zero from earlier work, so only the difference is checked. A
    // difference of one shows that the interrupt stopped an operation under way in the kernel.
    const uint64_t stopped = obx::stopped_operation_count();
    const InterruptAfter interrupt(5);
    EXPECT_FALSE(::Derive(options).IsOk());
    EXPECT_TRUE(WasInterrupted());
    EXPECT_EQ(obx::stopped_operation_count() - stopped, 1u);
  }
  NlxDocument::CloseAll();
  // A plain comparison keeps a failure from printing the bytes of every file.
  EXPECT_TRUE(Files() == before);
  ASSERT_TRUE(::Derive(options).IsOk());
  NlxDocument::CloseAll();
  const double side = 2 * kPinsPerSide;
  // Pins reach from 0.5 to 2.5 and the plate ends at 1, so each adds only the 1.5 above it: 576 +
  // 144 x 0.16 pi x 1.5, about 684.6.
  EXPECT_NEAR(SavedVolume(), side * side + kPinsPerSide * kPinsPerSide * kPinArea * kPinAbove,
              1e-6 * side * side);
}

TEST_F(ShrinkwrapCommand, AnInterruptFromTheTerminalEndsItAndSaysSo) {
  source_.PlaceNew("Sieve", Sieve(8));
  ASSERT_EQ(Derive({}).status, 0);
  source_.Save();
  const auto before = Files();
  const std::string said = *source_.Folder() / "said";
  // Waiting for the program from its start, as if it had been pressed at once.
  const pid_t run = StartTvqo({"update", target_, "--break-link"}, [&] {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    // Must come before raise: a blocked SIGINT stays pending instead of ending the process, and
    // both the mask and the pending signal survive an exec.
    sigprocmask(SIG_BLOCK, &interrupt, nullptr);
    raise(SIGINT);
    const int file = open(said.c_str(), O_WRONLY | O_CREAT, 0600);
    dup2(file, STDERR_FILENO);
  });
  int status = 0;
  ASSERT_EQ(waitpid(run, &status, 0), run);
  // The program has to exit by itself with 128 + 2 = 130; being killed by the signal would fail
  // WIFEXITED.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT);
  EXPECT_EQ(ReadWholeFile(said), "tvqo: Interrupted; every file is as it was.\n");
  // This file lies in the folder that Files reads and was not there for `before`, so it has to go
  // first.
  std::filesystem::remove(said);
  EXPECT_EQ(Files(), before);
}

TEST_F(ShrinkwrapCommand, RefusesALimitThatIsNoLength) {
  source_.PlaceNew("Plate", DrilledPlate());
  // No number, an angle, and a length of zero. Each must be quoted in the error, and no target may
  // appear.
  for (const char* limit : {"abc", "12 deg", "0 mm"}) {
    const ProgramRun run = Derive({"--patch-holes", limit});
    EXPECT_NE(run.status, 0);
    EXPECT_THAT(run.err, HasSubstr(limit));
    EXPECT_FALSE(std::filesystem::exists(target_));
  }
}

TEST_F(ShrinkwrapCommand, ReportsAFeatureThatHasToStay) {
  source_.PlaceNew("Motor", SampleModel("occ/Motor-c.brep"));
  const ProgramRun run = Derive({"--remove-fillets", "1 cm"});
  // A feature that cannot be removed is reported on standard error, but the derive still succeeds.
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.err, HasSubstr("Motor.qzk keeps these features"));
  EXPECT_THAT(run.err, HasSubstr("Fillets with a radius of 1.000 cm"));
}

}  // namespace
