#include "platform/model/documents/part.h"
#include "tests/support/featured_solids.h"
#include "tests/support/program.h"
#include "tests/support/test_assembly.h"

namespace {

using namespace solids;
using std::numbers::pi;
using testing::HasSubstr;

class ShrinkwrapCommand : public testing::Test {
 protected:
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

  TestAssembly source_;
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
  EXPECT_NEAR(SavedVolume(), 488 + (100 - 4 * pi) + kBlockVolume, 1e-6);
  EXPECT_THAT(run.out,
              HasSubstr("\n  5 occurrences of Assembly.qzj: 2 excluded, 3 joined\n"
                        "  Left out as hidden: Core:1\n"
                        "  Left out as small: Crumb:1\n"
                        "  Filled or sharpened: 1 hole in Plate:1; 1 cut in Block:1; 1 fillet in "
                        "Block:1; 1 chamfer in Block:1\n"));

  TestPart& plate = source_.Part("Plate");
  plate.Reimport(plate.Part()->GetSolidBodies().front(), DrilledPlate(2));
  plate.Save();
  const ProgramRun update = RunTvqo({"update", target_});
  ASSERT_EQ(update.status, 0) << update.err;
  EXPECT_THAT(update.out, HasSubstr("  Filled or sharpened: 1 hole in Plate:1; 1 cut in Block:1;"));
  EXPECT_NEAR(SavedVolume(), 488 + 2 * (100 - 4 * pi) + kBlockVolume, 1e-6);

  ASSERT_EQ(Derive({}).status, 0);
  EXPECT_NEAR(SavedVolume(),
              488 + 64 + 0.125 + 2 * (100 - 4.25 * pi) + kBlockVolume - kFilletVolume -
                  kChamferVolume - kPocketVolume,
              1e-6);
}

TEST_F(ShrinkwrapCommand, RefusesALimitThatIsNoLength) {
  source_.PlaceNew("Plate", DrilledPlate());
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
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.err, HasSubstr("Motor.qzk keeps these features"));
  EXPECT_THAT(run.err, HasSubstr("Fillets with a radius of 1.000 cm"));
}

}  // namespace
