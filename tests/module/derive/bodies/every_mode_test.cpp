// What happens to a derive, under each way of deriving its solids.
#include <gmock/gmock.h>

#include "platform/model/core/stop_node.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_util.h"
#include "platform/storage/transaction.h"
#include "tests/module/derive/bodies/derived_bodies.h"
#include "tests/module/features/body_edits/edits.h"

namespace {

using solids::Ok;

// One way of deriving. The flags default to false, so the first entry of the table, with just a
// name, derives separate solids.
struct Mode {
  const char* name;
  bool single_body = false;
  bool work_surfaces = false;
  bool reduced_memory = false;
};

constexpr Mode kModes[] = {
    {"Separate"},
    {"Single", true},
    {"Surfaces", false, true},
    {"ReducedSeparate", false, false, true},
    {"ReducedSingle", true, false, true},
    {"ReducedSurfaces", false, true, true},
};

// Two blocks that stand apart, of 1 and 2; scaled, they come to 8 and 16.
class EveryMode : public DerivedBodies, public testing::WithParamInterface<Mode> {
 protected:
  // Sets each of the three switches in both directions, so that an edit to another mode leaves
  // nothing of the one before.
  static void Choose(TvxRootDPNode& root, const Mode& mode) {
    root.SetScaleExpression(L"2");
    root.SetMirrorPlane(DerivedMirrorPlane::kYZ);
    root.SetMSB(!mode.single_body);
    root.SetWorkingBodyMode(mode.work_surfaces);
    root.SetRMM(mode.reduced_memory);
  }

  // Sums over bodies of any type, since in the work surface modes the result is not made of
  // solids. Rounding makes exact comparison possible.
  double Total() const {
    double total = 0;
    for (const auto& body : target.Part()->GetBodies())
      total += solids::Volume(body->GetModelerBody());
    return std::round(total * 1e6) / 1e6;
  }
  // After an update, after a reload, and after a recompute of that.
  void ExpectTotal(double total) {
    EXPECT_TRUE(Ok(target.Recompute()));
    EXPECT_EQ(Total(), total);
    target.SaveAndReload();
    EXPECT_EQ(Total(), total);
    EXPECT_TRUE(Ok(target.RecomputeAll()));
    EXPECT_EQ(Total(), total);
    // Needs the collector of the first derive, so this helper is of no use once that has been
    // deleted.
    EXPECT_TRUE(derive.Collector()->IsHealthy());
  }
  void DeleteFromSource(const ZmoRef<QoxBody>& body) {
    QoxFeatureUtil::DeleteNodes({source.MakerOf(body)});
    EXPECT_TRUE(Ok(source.Recompute()));
  }

  // The order of these members matters: Derive includes the bodies that are in the source when it
  // runs, so both blocks must exist before it.
  ZmoRef<QoxBody> a = source.Box({0, 0, 0}, {1, 1, 1});
  ZmoRef<QoxBody> b = source.Box({3, 0, 0}, {5, 1, 1});
  TestDerive& derive = Derive([](auto& root) { Choose(root, GetParam()); });
};

TEST_P(EveryMode, LeadsToEveryOther) {
  for (const Mode& other : kModes) {
    SCOPED_TRACE(other.name);
    derive.Edit([&](auto& root) { Choose(root, other); });
    ExpectTotal(24);
    derive.Edit([](auto& root) { Choose(root, GetParam()); });
    EXPECT_EQ(Total(), 24);
  }
}

TEST_P(EveryMode, FollowsBodiesThatTheSourceCombinesAndPartsAgain) {
  source.Reimport(b, solids::Box({0.5, 0, 0}, {5, 1, 1}));
  // The second block now starts at 0.5 and takes half of the first, leaving 0.5, or 4 after
  // scaling. Once the cut is deleted and the block runs from 3 to 6, the sum is 8 times 1 + 3.
  const auto combine = source.Combine(a, {b}, QoxOperation::kCut);
  ExpectTotal(4);
  QoxFeatureUtil::DeleteNodes({combine});
  source.Reimport(b, solids::Box({3, 0, 0}, {6, 1, 1}));
  ExpectTotal(32);
}

TEST_P(EveryMode, LosesWhatTheSourceDeletes) {
  DeleteFromSource(a);
  ExpectTotal(16);
  DeleteFromSource(b);
  ExpectTotal(0);
}

TEST_P(EveryMode, ReportsABodyThatTheSourceSuppressesAndGetsItBack) {
  const auto maker = source.MakerOf(b);
  maker->SetDirectlySuppressed();
  EXPECT_TRUE(Ok(source.Recompute()));
  // A suppressed body is reported as an error, whereas one deleted for good is simply dropped, as
  // the test above shows.
  EXPECT_TRUE(target.Recompute().IsError());
  target.SaveAndReload();
  maker->SetUnsuppressed();
  EXPECT_TRUE(Ok(source.Recompute()));
  ExpectTotal(24);
}

TEST_P(EveryMode, IsSickWhileABodyInUseIsDeletedAndRecoversWhenItIsRestored) {
  const auto used = KeyOf(a)->GetTrgBody();
  // The move makes a later feature of the target depend on the derived body, which is why its
  // deletion in the source is now an error.
  edits::Move(target, {used}, {ZuGeMatrix3d::translation({0, 5, 0})});
  ASSERT_TRUE(Ok(target.Result()));
  // Saved before the deletion, so that closing without a save and opening again below brings the
  // body back.
  source.Save();
  DeleteFromSource(a);
  EXPECT_TRUE(target.Recompute().IsError());
  EXPECT_TRUE(derive.Collector()->IsSick());
  // In these modes the last geometry stays in place during the error.
  if (!GetParam().reduced_memory) {
    EXPECT_EQ(Total(), 24);
  }

  source.Close();  // its file still has the body
  source.Document();
  ExpectTotal(24);
}

TEST_P(EveryMode, FreezesOneBodyWhileItsLinkIsSuppressed) {
  ASSERT_TRUE(Copier()->SuppressLinkToDerivedObject(b, true));
  const auto feature = KeyOf(b)->GetFeature();
  source.Reimport(a, solids::Box({0, 0, 0}, {1, 1, 2}));
  source.Reimport(b, solids::Box({3, 0, 0}, {5, 1, 2}));
  // Both blocks doubled in the source. The first follows, from 8 to 16, and the second is held at
  // its old 16 until its link is restored and it reaches 32.
  ExpectTotal(16 + 16);
  ASSERT_TRUE(Copier()->SuppressLinkToDerivedObject(feature, false));
  ExpectTotal(16 + 32);
  // The cached body is kept except under reduced memory.
  EXPECT_EQ(KeyOf(b)->GetCachedBody()->IsNull(), GetParam().reduced_memory);

  ASSERT_TRUE(Copier()->SuppressLinkToDerivedObject(feature, true));
  DeleteFromSource(b);
  DeleteFromSource(a);
  // The frozen block outlives its source with 32. Restoring the link then lets the deletion
  // through, and nothing is left.
  ExpectTotal(32);
  ASSERT_TRUE(Copier()->SuppressLinkToDerivedObject(feature, false));
  ExpectTotal(0);
}

TEST_P(EveryMode, KeepsItsGeometryOnceTheLinkIsBrokenAndCanThenBeDeleted) {
  ASSERT_TRUE(Ok(Copier()->BreakLink()));
  DeleteFromSource(a);
  ExpectTotal(24);
  QoxFeatureUtil::DeleteNodes({derive.Collector()});
  EXPECT_TRUE(Ok(target.Recompute()));
  EXPECT_TRUE(target.Part()->GetAllFeatures().empty());
  EXPECT_EQ(Total(), 0);
}

TEST_P(EveryMode, CatchesUpOnWhatHappenedWhileItWasOutOfThePart) {
  const auto stop = target.Part()->GetStopNode();
  stop->MoveBefore(derive.Collector());
  EXPECT_TRUE(Ok(target.Recompute()));
  EXPECT_EQ(Total(), 0);
  source.Reimport(a, solids::Box({0, 0, 0}, {1, 1, 2}));
  EXPECT_TRUE(Ok(target.Recompute()));
  stop->MoveBefore({});
  // An empty argument puts the stop node back at the end. The change made in the meantime counts
  // now: 8 times 2 + 2.
  ExpectTotal(32);

  derive.Collector()->SetDirectlySuppressed();
  (void)target.Recompute();
  EXPECT_EQ(Total(), 0);
  source.Reimport(a, solids::Box({0, 0, 0}, {1, 1, 3}));
  (void)target.Recompute();
  // The change to a height of 3 has to be caught up on after a reload as well, giving 8 times 3 +
  // 2.
  target.SaveAndReload();
  derive.Collector()->SetUnsuppressed();
  ExpectTotal(40);
}

TEST_P(EveryMode, IsAsItWasAfterAnEditThatIsAborted) {
  {
    // Ends with its block and undoes the edit. Inside it the second block alone is left, unscaled,
    // with a volume of 2.
    const ZmoTransaction aborted;
    derive.Edit([&](auto& root) {
      Exclude(root, a);
      root.SetScaleExpression(L"1");
    });
    EXPECT_EQ(Total(), 2);
  }
  ExpectTotal(24);
}

TEST_P(EveryMode, OutlastsAnEarlierDeriveOfTheSameSource) {
  const TestDerive later(target, source, [](auto& root) { Choose(root, GetParam()); });
  ExpectTotal(48);
  QoxFeatureUtil::DeleteNodes({derive.Collector()});
  source.Reimport(a, solids::Box({0, 0, 0}, {1, 1, 2}));
  // Checked step by step without ExpectTotal, which would ask the deleted collector for its
  // health.
  EXPECT_TRUE(Ok(target.Recompute()));
  EXPECT_EQ(Total(), 32);
  target.SaveAndReload();
  EXPECT_TRUE(Ok(target.RecomputeAll()));
  EXPECT_EQ(Total(), 32);
}

TEST_P(EveryMode, FollowsASourceThatIsRolledBackAndForward) {
  const auto stop = source.Part()->GetStopNode();
  stop->MoveBefore(source.MakerOf(b));
  EXPECT_TRUE(Ok(source.Recompute()));
  // With the stop node before its maker, the second block is missing from the source for a while.
  // That is an error and must not lose the block for good.
  EXPECT_TRUE(target.Recompute().IsError());
  stop->MoveBefore({});
  EXPECT_TRUE(Ok(source.Recompute()));
  ExpectTotal(24);
}

TEST_P(EveryMode, TakesBackABodyThatWasExcluded) {
  derive.Edit([&](auto& root) { Exclude(root, a); });
  ExpectTotal(16);
  derive.Edit([&](auto& root) { Include(root, a); });
  ExpectTotal(24);
  derive.Edit([&](auto& root) { Exclude(root, b); });
  ExpectTotal(8);
}

TEST_P(EveryMode, PassesAChangeOnToADeriveOfItsOwnPart) {
  TestPart last("Last.qzk", source.Folder());
  // Sets no scale of its own, so the second derive must come to the same 32 and not be scaled
  // twice.
  const TestDerive second(last, target, [](auto& root) { root.SetRMM(GetParam().reduced_memory); });
  source.Reimport(a, solids::Box({0, 0, 0}, {1, 1, 2}));
  ExpectTotal(32);
  EXPECT_TRUE(Ok(last.Recompute()));
  double total = 0;
  for (const auto& body : last.Part()->GetBodies()) total += solids::Volume(body->GetModelerBody());
  EXPECT_NEAR(total, 32, 1e-6);
}

// Google Test uses the returned text in the test's name, so the mode names have to be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(DerivedSolids, EveryMode, testing::ValuesIn(kModes),
                         [](const auto& info) { return info.param.name; });

}  // namespace
