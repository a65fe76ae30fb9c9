// A derived assembly among the other things that its part holds and has done to it.
#include <gmock/gmock.h>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "platform/kernel/operation_count.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/representations/design_view.h"
#include "platform/model/styles/render_styles.h"
#include "platform/naming/face_color.h"
#include "tests/module/features/body_edits/edits.h"
#include "tests/support/test_assembly.h"

namespace {

using enum DerivedState;
using solids::Ok;
using testing::ElementsAre;

// Two blocks of 4 x 2 x 2 that overlap to a length of 7. The parameter is reduced memory.
class AssemblyInAPart : public testing::TestWithParam<bool> {
 protected:
  // May be called more than once for the same target, and each call gives a derive of its own. The
  // callback passed in runs last and can override the settings made here.
  TestAssemblyDerive Derive(const TestAssemblyDerive::Choose& more = {}) {
    return TestAssemblyDerive(target_, source_.Assembly(), [&](TvxRootDANode& root) {
      root.SetMSB(false);
      root.SetRMM(GetParam());
      if (more) more(root);
    });
  }
  // Sets the position outright and adds nothing to the last one. The source has to be recomputed
  // before the target, which takes the new position from it.
  void MoveSecond(double x) {
    source_.Instance(second_)->SetPosition(ZuGeMatrix3d::translation({x, 0, 0}));
    EXPECT_TRUE(Ok(source_.Recompute()));
    EXPECT_TRUE(Ok(target_.Recompute()));
  }
  // Rounded and sorted, so the checks depend neither on the order of the bodies nor on small
  // numeric noise.
  std::vector<long> Volumes() const {
    std::vector<long> volumes;
    for (const ObxBODY& body : target_.Part()->GetSolidModelerBodies())
      volumes.push_back(std::lround(solids::Volume(body)));
    std::ranges::sort(volumes);
    return volumes;
  }
  static ZmoRef<QoxDerivedOccFeature> Feature(const TestAssemblyDerive& derive, size_t index) {
    return ZmoCast<QoxDerivedOccFeature>(
        ZmoCast<QoxDerivedAssembly>(derive.Collector())->GetOccurrenceFeatures().at(index));
  }

  // These initializers run in the order of declaration. The part Block must exist before it is
  // placed, and the target needs the source's folder.
  TestAssembly source_;
  ZmoRef<QoxBody> block_ = source_.NewPart("Block").Box({0, 0, 0}, {4, 2, 2});
  QoxPassiveOccPath first_ = source_.Place("Block");
  QoxPassiveOccPath second_ = source_.Place("Block", {3, 0, 0});
  TestPart target_{"Target.qzk", source_.Folder()};
};

TEST_P(AssemblyInAPart, CarriesAShellThroughUpdatesAndABrokenLink) {
  auto derive = Derive();
  const auto body = target_.Part()->GetSolidBodies().at(0);
  // Opens the end face at x = 7 and leaves walls of 0.5. The cavity is 6.5 x 1 x 1, so 28 - 6.5
  // remain, with 6 outer and 5 inner faces.
  edits::Shell(target_, {body}, {edits::FaceAt(body, {7, 1, 1})}, 0.5);
  ASSERT_TRUE(HasFigures(body, {28 - 6.5, 11}));
  source_.SaveAndReload(target_);
  MoveSecond(2);
  EXPECT_TRUE(IsStableSolid(target_, body, {24 - 5.5, 11}));

  // This box lies wholly inside the first block, so neither joining nor excluding it may change
  // the volume. What is tested is that the shell still finds its face when an occurrence comes or
  // goes.
  const auto bump = source_.PlaceNew("Inside", solids::Box({1, 0.5, 0.5}, {2, 1, 1}));
  MoveSecond(1);
  EXPECT_TRUE(HasFigures(body, {20 - 4.5, 11}));
  derive.Edit([&](auto& root) { root.FindBodyNode(bump)->SetState(kExcluded); });
  EXPECT_TRUE(HasFigures(body, {20 - 4.5, 11}));

  EXPECT_TRUE(Ok(derive.Copier()->BreakLink()));
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_TRUE(IsStableSolid(target_, body, {20 - 4.5, 11}));
}

TEST_P(AssemblyInAPart, LeavesOtherBodiesAloneAndTakesItsOwnWhenItGoes) {
  target_.Box({0, 0, 0}, {1, 1, 1});
  // Counted after the unrelated box is made and before any derive, so the comparison at the end
  // shows whether a deleted derive left nodes behind.
  const size_t nodes_before = target_.Fragment()->GetNodesOf<QoxNode>().size();
  const auto joined = Derive();
  const auto cut = Derive([&](auto& root) { root.FindBodyNode(second_)->SetState(kCut); });
  // The unit box gives 1. The first block less the overlap from 3 to 4 gives 3 x 2 x 2 = 12, and
  // the joined pair gives 7 x 2 x 2 = 28.
  EXPECT_THAT(Volumes(), ElementsAre(1, 12, 28));
  MoveSecond(2);
  EXPECT_THAT(Volumes(), ElementsAre(1, 8, 24));

  QoxFeatureUtil::DeleteNodes({joined.Collector()});
  MoveSecond(1);
  EXPECT_THAT(Volumes(), ElementsAre(1, 4));
  QoxFeatureUtil::DeleteNodes({cut.Collector()});
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_THAT(Volumes(), ElementsAre(1));
  EXPECT_EQ(target_.Fragment()->GetNodesOf<QoxNode>().size(), nodes_before);
}

TEST_P(AssemblyInAPart, CanBeSuppressedAndCatchesUpAfterASuppressedLink) {
  const auto derive = Derive();
  derive.Collector()->SetDirectlySuppressed();
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_THAT(Volumes(), ElementsAre());
  derive.Collector()->SetUnsuppressed();
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_THAT(Volumes(), ElementsAre(28));

  EXPECT_TRUE(Ok(derive.Copier()->SuppressLink(true)));
  // While the link is suppressed the move must not arrive, not even through a reload and a full
  // recompute. Lifting the suppression brings it with an ordinary recompute: 6 x 2 x 2 = 24.
  MoveSecond(2);
  source_.SaveAndReload(target_);
  EXPECT_TRUE(Ok(target_.RecomputeAll()));
  EXPECT_THAT(Volumes(), ElementsAre(28));
  EXPECT_TRUE(Ok(derive.Copier()->SuppressLink(false)));
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_THAT(Volumes(), ElementsAre(24));
}

TEST_P(AssemblyInAPart, AnOccurrenceKeptApartFollowsItsSourceAndGoesWithIt) {
  const auto derive = Derive([](auto& root) { root.SetCopyBodyOnJoinFail(true); });
  // Which operation is the join is not known beforehand, so each one is failed in turn until the
  // feature reports a failed boolean. The limit of 20 keeps the loop from running forever if that
  // never happens.
  for (int operation = 1; !Feature(derive, 1)->IsFailedBooleanOperation(); ++operation) {
    ASSERT_LT(operation, 20);
    // Without this mark the feature would have no reason to compute again in the next round.
    Feature(derive, 1)->MarkEdited();
    const ObxInjectedFault fault(operation);
    (void)target_.Recompute();
  }
  EXPECT_TRUE(Ok(target_.RecomputeAll()));
  // Even a full recompute without a fault leaves the occurrence apart: 16 and 16, not the 28 of a
  // join.
  EXPECT_THAT(Volumes(), ElementsAre(16, 16));

  source_.SaveAndReload(target_);
  source_.Part("Block").Document();
  source_.Part("Block").Reimport(block_, solids::Box({0, 0, 0}, {5, 2, 2}));
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_THAT(Volumes(), ElementsAre(20, 20));

  source_.Assembly()->Remove(source_.Instance(second_));
  EXPECT_TRUE(Ok(source_.Recompute()));
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_THAT(Volumes(), ElementsAre(20));
  EXPECT_EQ(target_.Part()->GetBodies().size(), 1u);
}

TEST_P(AssemblyInAPart, ABoxedSubAssemblyFollowsWhatIsInIt) {
  TestAssembly top("Top.qzj", source_.Folder()), middle("Middle.qzj", source_.Folder());
  middle.Place(source_.Assembly());
  const auto placed = top.Place(middle.Assembly());
  const TestAssemblyDerive derive(target_, top.Assembly(), [&](auto& root) {
    root.SetRMM(GetParam());
    root.FindBodyNode(placed)->SetState(kBoundingBox);
  });
  EXPECT_THAT(Volumes(), ElementsAre(28));
  // The box now spans x from 0 to 14, so the gap between the blocks counts too: 14 x 2 x 2 = 56.
  // Blocks of height 1 halve that to 28.
  MoveSecond(10);
  EXPECT_THAT(Volumes(), ElementsAre(56));
  source_.Part("Block").Reimport(block_, solids::Box({0, 0, 0}, {4, 2, 1}));
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_THAT(Volumes(), ElementsAre(28));
  source_.Place("Block", {0, 4, 0});
  // The position is unchanged; the call serves to recompute source and target. The third block
  // widens the box to y = 6, and 14 x 6 x 1 = 84.
  MoveSecond(10);
  EXPECT_THAT(Volumes(), ElementsAre(84));
}

TEST_P(AssemblyInAPart, NoKernelFailureIsPassedOffAsAResult) {
  // Gives the part a second body that overlaps the first, so each occurrence of it is 3 high and
  // brings more than one body to the derive.
  source_.Part("Block").Box({0, 0, 1}, {4, 2, 3});
  const auto boxed = source_.PlaceNew("Rod", solids::Cylinder({8, 1, 0}, 1, 3));
  const auto slab = source_.PlaceNew("Slab", solids::Box({1, -1, -1}, {8, 3, 4}));
  auto derive = Derive([&](auto& root) {
    root.SetScaleExpression(L"2");
    root.SetRemoveInternalVoids(true);
    root.FindBodyNode(boxed)->SetState(kBoundingBox);
    root.FindBodyNode(slab)->SetState(kIntersect);
  });
  // Blocks and boxed rod reach from x = 0 to 9, and the slab keeps 1 to 8. That is 7 x 2 x 3 = 42,
  // and the scale of 2 multiplies it by 8 to give 336.
  constexpr long kVolume = 7 * 2 * 3 * 8;
  int failures = 0;
  for (int operation = 1; operation < 30; ++operation) {
    SCOPED_TRACE(operation);
    derive.Collector()->SetOutOfDate();
    {
      const ObxInjectedFault fault(operation);
      (void)target_.RecomputeAll();
    }
    // A fault may go unreported only if the result is right all the same. Any wrong volume in a
    // healthy derive fails the test.
    if (derive.Collector()->IsHealthy())
      EXPECT_THAT(Volumes(), ElementsAre(kVolume));
    else
      ++failures;
  }
  // Guards against a test that passes because the faults hit nothing.
  EXPECT_GT(failures, 10);
  derive.Edit([](auto&) {});
  EXPECT_TRUE(Ok(target_.Result()));
  EXPECT_THAT(Volumes(), ElementsAre(kVolume));
}

TEST_P(AssemblyInAPart, AnOverrideColoursOnlyItsOwnOccurrenceInTheOneBody) {
  QoxRenderStyles::Define(source_.Assembly(), L"Blue", {.blue = 1});
  QoxDesignView::FindOrAdd(source_.Assembly(), {})->SetColor({second_}, L"Blue");
  auto derive = Derive();
  // Looks for a colour on the face itself first and then for one from its feature, and gives an
  // empty name when there is neither.
  const auto color_at = [&](ZuGePoint3d middle) {
    const ObxFACE face = solids::FaceAt(target_.Part()->GetSolidModelerBodies().at(0), middle);
    for (const auto kind : {FqxFFColorKind::kFace, FqxFFColorKind::kFeature})
      if (const auto color = FqxFFColorUtil::GetFFColorData(kind, face)) return color->name;
    return std::wstring();
  };
  EXPECT_EQ(color_at({7, 1, 1}), L"Blue");
  EXPECT_EQ(color_at({0, 1, 1}), L"");
  // The colour is stored on the face by name, so the style must have come into the target part as
  // well.
  EXPECT_TRUE(QoxRenderStyles::Find(target_.Part(), L"Blue"));

  QoxDesignView::FindOrAdd(source_.Assembly(), {})->SetColor({second_}, L"");
  derive.Edit([](auto&) {});
  EXPECT_EQ(color_at({7, 1, 1}), L"");
}

// Runs each test twice, with reduced memory off and on, against the same expected figures.
INSTANTIATE_TEST_SUITE_P(Memory, AssemblyInAPart, testing::Bool());

}  // namespace
