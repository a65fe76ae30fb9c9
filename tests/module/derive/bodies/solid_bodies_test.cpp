/*
 * Derives solids from a source part into a target part and checks volumes, face counts, features
 * and names after each change. A test changes the options through Edit on the derive, or the
 * source through Reimport, Combine or deletion, and then recomputes the target. KeyOf leads from a
 * source body to its key in the derive, and from there to the target body and the feature that
 * makes it. Some tests make the kernel fail at its n-th operation, with n rising until an update
 * runs through without reaching the fault. References held across an update show whether a node
 * was kept or destroyed.
 */
#include <numeric>

#include "module/derive/bodies/body_collector.h"
#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/bodies/body_placement.h"
#include "module/derive/bodies/body_successors.h"
#include "module/resources/message_ids.h"
#include "platform/base/message.h"
#include "platform/kernel/operation_count.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/diagnoses/derived_source_missing.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/states/state_collector.h"
#include "platform/naming/name_util.h"
#include "tests/module/derive/bodies/derived_bodies.h"

namespace {

using solids::Ok;
using testing::ElementsAre;
using testing::IsEmpty;

// Two cubes that overlap by half.
class DerivedSolids : public DerivedBodies {
 protected:
  // Each cube has a volume of 1000. They share x from 5 to 10, which is 500, so joined they are a
  // box of 15 x 10 x 10 with 1500.
  ZmoRef<QoxBody> a = source.Box({0, 0, 0}, {10, 10, 10});
  ZmoRef<QoxBody> b = source.Box({5, 0, 0}, {15, 10, 10});

  // Takes a unit cube out of the corner at `x`.
  ZmoRef<QoxFeature> Notch(const ZmoRef<QoxBody>& body, double x) {
    // The tool spans x - 1 to x and starts at y = z = 0, so it has to lie inside the body to take
    // away exactly 1. With x = 10 it does so for both cubes: at a corner of `a` and along an edge
    // of `b`, each of which drops from 1000 to 999.
    return target.Combine(body, {target.Box({x - 1, 0, 0}, {x, 1, 1})}, QoxOperation::kCut);
  }
};

// Joins the derived solids into one body; with the flag set they stay apart.
void AsSingleBody(TvxRootDPNode& root) { root.SetMSB(false); }

TEST_F(DerivedSolids, FollowEachChangeOfModeAndLeaveNothingBehind) {
  TestDerive& derive = Derive();
  // Counted before the first change of mode and compared after the last, so a node that a mode
  // forgets to remove shows up.
  const size_t nodes = target.Fragment()->GetNodes().size();
  const auto solid = target.Part()->GetStoredSolidBody();
  EXPECT_THAT(Volumes(), ElementsAre(1000, 1000));

  derive.Edit(AsSingleBody);
  EXPECT_THAT(Volumes(), ElementsAre(1500));
  // The joined solid has to land in the stored solid body of the part, and with merged faces the
  // box has 6.
  EXPECT_TRUE(IsStableSolid(target, solid, {1500, 6}));

  derive.Edit([](auto& root) { root.SetMergeFaces(false); });
  // Unmerged, the two end faces stay whole and each of the four long sides is in two pieces: 2 + 4
  // * 2 = 10.
  EXPECT_TRUE(IsStableSolid(target, solid, {1500, 10}));

  // As work surfaces the bodies no longer count as solids, so no volumes are left. Each cube
  // becomes a surface body of 6 * 100 = 600, unjoined although the single body option is still
  // off.
  derive.Edit([](auto& root) { root.SetWorkingBodyMode(true); });
  EXPECT_THAT(Volumes(), IsEmpty());
  ASSERT_EQ(target.Part()->GetBodies().size(), 2u);
  for (const auto& surface : target.Part()->GetBodies())
    EXPECT_NEAR(solids::Area(surface->GetModelerBody()), 600, 1e-6);
  EXPECT_TRUE(Folder()->GetTaggingFeature()->IsSurfaceFeature());

  // Both options are set in one edit. The face option is left as it was, which does not matter
  // while the solids stay apart.
  derive.Edit([](auto& root) {
    root.SetWorkingBodyMode(false);
    root.SetMSB(true);
  });
  EXPECT_TRUE(Ok(target.Result()));
  EXPECT_THAT(Volumes(), ElementsAre(1000, 1000));
  EXPECT_FALSE(Folder()->GetTaggingFeature()->IsSurfaceFeature());
  EXPECT_EQ(target.Fragment()->GetNodes().size(), nodes);
}

TEST_F(DerivedSolids, KeepOutOfABodyThatThePartHasMade) {
  // This cube lies wholly inside the place where `a` arrives, so a join with it would swallow it.
  // It must remain as a body of 1 next to the derived 1500.
  const auto own = target.Box({0, 0, 0}, {1, 1, 1});
  Derive(AsSingleBody);
  EXPECT_TRUE(HasFigures(own, 1));
  EXPECT_THAT(Volumes(), ElementsAre(1, 1500));
}

TEST_F(DerivedSolids, ThatAreAddedLaterAreTaggedToo) {
  TestDerive& derive = Derive([&](auto& root) { Exclude(root, b); });
  derive.Edit([&](auto& root) { Include(root, b); });

  const auto tagging = Folder()->GetTaggingFeature();
  // The tagging feature has to stay behind the feature of the body added later, or that body would
  // be made after the tagging had run.
  EXPECT_EQ(target.Part()->GetAllFeatures().back(), tagging);
  EXPECT_TRUE(QoxBrowserUtil::IsHidden(tagging));
  for (const auto& body : {a, b}) {
    const ObxFACE original = obx::get_face(body->GetModelerBody());
    const ObxFACE copy = obx::get_face(KeyOf(body)->GetTrgBody()->GetModelerBody());
    // A derived face bears the name of its original, prefixed with the tag of the tagging feature
    // and not with that of the feature that brought the body.
    EXPECT_EQ(FqxNameUtil::GetName(copy),
              FqxNameUtil::GetName(original).Prefixed(tagging->GetIdentifier().GetFeatureTag()));
  }

  // With the last body gone the tagging feature has to go as well, so the list of features is
  // empty.
  derive.Edit([&](auto& root) {
    Exclude(root, a);
    Exclude(root, b);
  });
  EXPECT_THAT(target.Part()->GetAllFeatures(), IsEmpty());
  EXPECT_THAT(Volumes(), IsEmpty());
}

// The tagging feature reads its list from a state collector that the update refills, never from one
// made anew.
TEST_F(DerivedSolids, AreListedForTaggingByOneCollectorThatFollowsTheChoice) {
  TestDerive& derive = Derive();
  const auto Collected = [&] {
    const auto collector = Folder()->GetTaggingKey()->GetTaggingStateCollector();
    EXPECT_TRUE(collector);
    // An ASSERT cannot be used in a lambda that returns a value, so a missing collector is
    // reported above and an empty list is returned in place of a null access.
    if (!collector) return QoxBodies();
    const auto tagging = Folder()->GetTaggingFeature();
    // The feature and the collector must share one state set. If the update made a new one for
    // either, the feature would go on reading the old list.
    EXPECT_EQ(collector->StateSet(), tagging->GetState(QoxBodyInitializer::kBodies));
    EXPECT_EQ(ZmoCast<QoxBodyStateSet>(collector->StateSet())->GetBodies(),
              collector->GetStatesOf<QoxBody>());
    return collector->GetStatesOf<QoxBody>();
  };
  const auto target_a = KeyOf(a)->GetTrgBody(), target_b = KeyOf(b)->GetTrgBody();
  EXPECT_THAT(Collected(), ElementsAre(target_a, target_b));
  const size_t nodes = target.Fragment()->GetNodes().size();

  target.SaveAndReload();
  // An edit that changes nothing still runs the update. The same list and the same number of nodes
  // show that the collector was filled again without a second one or a doubled entry.
  derive.Edit([](auto&) {});
  EXPECT_THAT(Collected(), ElementsAre(target_a, target_b));
  EXPECT_EQ(target.Fragment()->GetNodes().size(), nodes);

  derive.Edit([&](auto& root) { Exclude(root, a); });
  EXPECT_THAT(Collected(), ElementsAre(KeyOf(b)->GetTrgBody()));
  EXPECT_THAT(Volumes(), ElementsAre(1000));
}

// Naming looks for the faces of a derived body in the source while the link holds.
TEST_F(DerivedSolids, GiveNamingTheirSourceFragmentOnlyWhileTheLinkHolds) {
  TestDerive& derive = Derive();
  auto feature = KeyOf(a)->GetFeature();
  ASSERT_TRUE(feature->GetInterface());
  // Asks the type of `by`, which need not be that of `asked`.
  const auto Nested = [&](const ZmoRef<QoxFeature>& asked, bool wanted,
                          const ZmoRef<QoxFeature>& by = {}) {
    // Starts as the target's fragment and not as null, so that an empty result below proves that
    // the call has cleared it.
    ZmoRef<QoxFragment> fragment = target.Fragment();
    bool is_nested = false;
    const auto* type = (by ? by : asked)->GetInterface();
    const bool answered = type->HasNestedFragmentForNaming(asked, fragment, is_nested, wanted);
    EXPECT_TRUE(is_nested);
    return std::pair(answered, fragment);
  };
  EXPECT_EQ(Nested(feature, true), std::pair(true, source.Fragment()));
  // When the fragment is not wanted the question is still answered, but no fragment is given.
  EXPECT_EQ(Nested(feature, false), std::pair(true, ZmoRef<QoxFragment>()));
  const auto own = target.Box({20, 0, 0}, {21, 1, 1});
  // The feature before the target's own box is no part of the derive. Asked through the interface
  // of a derived feature, it has to be turned down, since the type must go by the feature it is
  // given.
  const auto outside = target.Fragment()->GetImmediateKindOfPredecessor<QoxFeature>(own);
  EXPECT_EQ(Nested(outside, true, feature), std::pair(false, ZmoRef<QoxFragment>()));

  // A derive stored by a later release keeps the names of its work bodies, not of its solids.
  derive.Collector()->SetFuture(true);
  EXPECT_EQ(Nested(feature, true), std::pair(true, ZmoRef<QoxFragment>()));
  derive.Collector()->SetFuture(false);
  derive.Edit([](auto& root) { root.SetWorkingBodyMode(true); });
  const auto work_feature = KeyOf(a)->GetFeature();
  // The change of mode has replaced the kind of feature, so the features are looked up anew after
  // each switch; one fetched before it must not be used for the next question.
  ASSERT_TRUE(QoxDerivedBodyUtil::IsOfType(work_feature, QoxWorkBodyInitializer::g_guid));
  derive.Collector()->SetFuture(true);
  EXPECT_EQ(Nested(work_feature, true), std::pair(true, source.Fragment()));
  derive.Collector()->SetFuture(false);
  derive.Edit([](auto& root) { root.SetWorkingBodyMode(false); });
  feature = KeyOf(a)->GetFeature();

  // Suppressing the link hides the source fragment for a while, and lifting that brings it back.
  // Breaking the link has no way back, so it comes last.
  ASSERT_TRUE(Ok(Copier()->SuppressLink(true)));
  EXPECT_EQ(Nested(feature, true), std::pair(true, ZmoRef<QoxFragment>()));
  ASSERT_TRUE(Ok(Copier()->SuppressLink(false)));
  EXPECT_EQ(Nested(feature, true), std::pair(true, source.Fragment()));
  ASSERT_TRUE(Ok(Copier()->BreakLink()));
  EXPECT_EQ(Nested(feature, true), std::pair(true, ZmoRef<QoxFragment>()));
}

TEST_F(DerivedSolids, KeepNoCopiesInReducedMemoryModeUntilTheLinkIsBroken) {
  TestDerive& derive = Derive([](auto& root) {
    root.SetMSB(false);
    root.SetRMM(true);
  });
  // Runs the update a second time, so that the figures below also hold for a derive that already
  // has its reduced memory feature.
  derive.Edit([](auto&) {});
  const auto solid = target.Part()->GetStoredSolidBody();
  EXPECT_TRUE(IsStableSolid(target, solid, {1500, 6}));
  // Two bodies, the one that stands for them, and the tagging feature.
  EXPECT_EQ(target.Part()->GetAllFeatures().size(), 4u);
  for (const auto& body : {a, b}) {
    // No copy is cached per body in this mode, and the features of the single bodies are hidden
    // behind the one that stands for them.
    EXPECT_TRUE(KeyOf(body)->GetCachedBody()->IsNull());
    EXPECT_TRUE(QoxBrowserUtil::IsHidden(KeyOf(body)->GetFeature()));
  }
  EXPECT_EQ(Folder()->GetRMMFeature()->GetBrowserLabel(),
            derive.Collector()->GetLabel() + L" (reduced memory)");

  // `b` now ends at x = 20, so the joined box grows from 15 to 20 long and its volume to 2000.
  source.Reimport(b, solids::Box({5, 0, 0}, {20, 10, 10}));
  EXPECT_TRUE(Ok(target.Recompute()));
  EXPECT_TRUE(HasFigures(solid, {2000, 6}));

  EXPECT_TRUE(Ok(Copier()->BreakLink()));
  // The source is closed once the link is broken, so the solid has to hold its 2000 on its own.
  source.Close();
  EXPECT_TRUE(IsStableSolid(target, solid, {2000, 6}));
}

// The feature that stands for the bodies adds nothing to them: the mode saves memory, not work.
TEST_F(DerivedSolids, InReducedMemoryModeFollowTheirSourceWithNoMoreKernelOperations) {
  for (const bool separate : {true, false}) {
    SCOPED_TRACE(separate);
    const std::string suffix = separate ? "Separate.qzk" : "Single.qzk";
    // Both parts derive from the same source and differ in the memory mode alone, so a difference
    // in the count can come from nothing else.
    TestPart kept("Kept" + suffix, source.Folder()), reduced("Reduced" + suffix, source.Folder());
    const auto derive = [&](TestPart& part, bool reduced_memory) {
      return TestDerive(part, source, [&](auto& root) {
        for (const auto& body : {a, b}) Include(root, body);
        root.SetMSB(separate);
        root.SetRMM(reduced_memory);
      });
    };
    const TestDerive keeps = derive(kept, false), saves = derive(reduced, true);
    const auto operations_to_update = [](TestPart& part) {
      // The counter runs on from whatever came before, so the difference is taken around the
      // update alone.
      const uint64_t before = obx::operation_count();
      EXPECT_TRUE(Ok(part.Recompute()));
      return obx::operation_count() - before;
    };

    // The source lives on through both passes, so the second needs another length to be a real
    // change. Separate bodies give 1000 and 15 * 100 = 1500; joined ones reach from 0 to 25, which
    // is 2500.
    source.Reimport(b, solids::Box({5, 0, 0}, {separate ? 20.0 : 25.0, 10, 10}));
    EXPECT_EQ(operations_to_update(reduced), operations_to_update(kept));
    const std::vector<double> volumes =
        separate ? std::vector{1000.0, 1500.0} : std::vector{2500.0};
    for (const TestPart* part : {&kept, &reduced}) EXPECT_EQ(VolumesOf(*part), volumes);
  }
}

TEST_F(DerivedSolids, InReducedMemoryModeOutlastAMissingSource) {
  TestDerive& derive = Derive([](auto& root) { root.SetRMM(true); });
  target.Save();
  // Both documents are saved and closed before the file is moved, so that the recompute has to
  // look for the source on disk.
  target.Close();
  source.Save();
  source.Close();
  const std::filesystem::path path = source.Path(), away = source.Path() + L".away";
  std::filesystem::rename(path, away);
  EXPECT_TRUE(target.RecomputeAll().IsError());
  EXPECT_THAT(Volumes(), ElementsAre(1000, 1000));
  // Marks the derive as out of date so that a plain recompute tries the missing source again. It
  // has to report the error and keep both solids once more.
  derive.Collector()->SetOutOfDate();
  EXPECT_TRUE(target.Recompute().IsError());
  EXPECT_THAT(Volumes(), ElementsAre(1000, 1000));

  std::filesystem::rename(away, path);
  // Opens the source from its restored file before it is edited.
  source.Document();
  source.Reimport(b, solids::Box({0, 0, 0}, {1, 1, 1}));
  EXPECT_TRUE(Ok(target.Recompute()));
  EXPECT_THAT(Volumes(), ElementsAre(1000, 1));
}

TEST_F(DerivedSolids, ThatTheSourceOpensAreKeptOnlyWhileInUse) {
  TestDerive& derive = Derive();
  const auto used = KeyOf(a)->GetTrgBody();
  // Puts `a` in use and leaves `b` unused; that difference decides which of the two outlasts the
  // loss of its solid.
  Notch(used, 10);
  for (const auto& body : {a, b}) {
    const ObxBODY open = solids::Square({0, 0, 0}, 1, 1);
    FqxNameUtil::SetDeleteFaceOpenSolid(open);
    source.Reimport(body, open);
  }
  EXPECT_TRUE(target.Recompute().IsError());
  // Both sources are now open sheets. The body in use keeps its last good shape, 1000 - 1 = 999,
  // and is the one patient; the unused one goes without a patient of its own.
  EXPECT_THAT(Volumes(), ElementsAre(999));
  ASSERT_EQ(derive.Collector()->GetPatients().size(), 1u);
  EXPECT_TRUE(derive.Collector()->GetPatients()[0].Has(QoxDerivedObjDiagnosis::kBodyUnusable));

  // The new boxes of 10 x 2 x 2 have a volume of 40 and still contain the notch, so the bodies
  // come to 39 and 40, and the body that had gone is back.
  for (const auto& body : {a, b}) source.Reimport(body, solids::Box({0, 0, 0}, {10, 2, 2}));
  EXPECT_TRUE(Ok(target.Recompute()));
  EXPECT_TRUE(derive.Collector()->IsHealthy());
  EXPECT_THAT(Volumes(), ElementsAre(39, 40));
}

TEST_F(DerivedSolids, LoseTheReducedMemoryFeatureWithTheMode) {
  // One edit turns the mode on and the next turns it off. The cached copies must come back and the
  // features must show again, as nothing stands for them any longer.
  Derive([](auto& root) { root.SetRMM(true); }).Edit([](auto& root) { root.SetRMM(false); });
  EXPECT_FALSE(Folder()->GetRMMFeature());
  EXPECT_FALSE(KeyOf(a)->GetCachedBody()->IsNull());
  EXPECT_FALSE(QoxBrowserUtil::IsHidden(KeyOf(a)->GetFeature()));
  EXPECT_TRUE(IsStableSolid(target, KeyOf(b)->GetTrgBody(), 1000));
}

TEST_F(DerivedSolids, FollowASourceBodyIntoTheOneThatConsumedIt) {
  // Just `b` is derived at first. When the source joins it into `a`, the derive has to go over to
  // `a` and take the 1500.
  TestDerive& derive = Derive([&](auto& root) { Exclude(root, a); });
  const auto tool = KeyOf(b);
  const auto combine = source.Combine(a, {b}, QoxOperation::kJoin);
  EXPECT_TRUE(Ok(target.Recompute()));
  EXPECT_THAT(Volumes(), ElementsAre(1500));

  // The answers come from the target alone, so they are the same after a reload.
  target.SaveAndReload();
  ASSERT_TRUE(tool->IsConsumed());
  EXPECT_TRUE(QoxBrowserUtil::IsHidden(tool->GetFeature()));
  QoxBodies outputs, consumed;
  tool->GetOutputBodies(outputs);
  tool->GetConsumedBodies(consumed);
  // The consumed key names the target body of its heir as output and its own as consumed.
  EXPECT_THAT(outputs, ElementsAre(KeyOf(a)->GetTrgBody()));
  EXPECT_THAT(consumed, ElementsAre(tool->GetTrgBody()));

  // With the join suppressed `b` exists again. Its key was kept, so it returns beside `a`, and
  // both have 1000.
  combine->SetDirectlySuppressed();
  EXPECT_TRUE(Ok(source.Recompute()));
  EXPECT_TRUE(Ok(target.Recompute()));
  EXPECT_THAT(Volumes(), ElementsAre(1000, 1000));
  EXPECT_FALSE(QoxBrowserUtil::IsHidden(tool->GetFeature()));

  combine->SetUnsuppressed();
  EXPECT_TRUE(Ok(source.Recompute()));
  EXPECT_TRUE(Ok(target.Recompute()));
  derive.Edit([](auto&) {});
  // After an edit that finds the body consumed, its key is gone for good and the reference to it
  // has turned null.
  EXPECT_FALSE(tool);
  EXPECT_THAT(Volumes(), ElementsAre(1500));
}

TEST_F(DerivedSolids, ThatThePartCombinesAreRecordedOnTheirHeirOnce) {
  using Record = QoxBodySuccessorAttribute;
  Derive();
  const auto heir = KeyOf(a)->GetTrgBody(), tool = KeyOf(b)->GetTrgBody();
  target.Combine(heir, {tool}, QoxOperation::kJoin);
  // The records are attached twice, and the lists below must still hold each body once.
  for (int run = 0; run < 2; ++run) QoxDerivedPartUtil::AttachBodySuccessorAttributes(Copier());
  target.SaveAndReload();

  const uint32_t id = KeyOf(b)->GetFeature()->GetNodeId();
  QoxBodies consumed, heirs, valid;
  // Selecting by the first role finds the body that was consumed, and by the second role the one
  // that took it over, both through the id of the feature of `b`.
  Record::Select({heir, tool}, Record::kFirst, {id, true}, consumed);
  Record::Select({heir, tool}, Record::kSecond, {id}, heirs);
  EXPECT_THAT(consumed, ElementsAre(tool));
  EXPECT_THAT(heirs, ElementsAre(heir));

  const auto sheet = target.Import(solids::Square({0, 0, 0}, 1, 1));
  for (const auto wanted :
       {QoxBodyKeyBuilder::Wanted::kSurfaces, QoxBodyKeyBuilder::Wanted::kCompositeSurfaces,
        QoxBodyKeyBuilder::Wanted::kSolids})
    EXPECT_TRUE(QoxBodyKeyBuilder::GetValidBodies(target.Part(), valid, wanted));
  // The three calls share one list, which has to end with the sheet and the heir once each. The
  // consumed tool is not valid for any of them.
  EXPECT_THAT(valid, ElementsAre(sheet, heir));
}

// The first solid of a part outlasts its feature as an empty node; any other is destroyed.
class DeletedSolid : public DerivedSolids, public testing::WithParamInterface<bool> {
 protected:
  // True deletes the first solid and false the second. The initialiser may read `a` and `b`
  // because members of a base class are built before those of the derived class.
  ZmoRef<QoxBody> deleted = GetParam() ? a : b;

  void DeleteFromSource() {
    // Deletes the feature that makes the body, not the body itself, and recomputes the source so
    // that the target finds it settled.
    QoxFeatureUtil::DeleteNodes({source.MakerOf(deleted)});
    EXPECT_TRUE(Ok(source.Recompute()));
  }
};

TEST_P(DeletedSolid, GoesWhenNothingUsesIt) {
  Derive();
  const auto feature = KeyOf(deleted)->GetFeature();
  DeleteFromSource();
  EXPECT_TRUE(Ok(target.Recompute()));
  // The reference turns null when its node is destroyed, so this shows that the feature has gone
  // and is not merely hidden.
  EXPECT_FALSE(feature);
  EXPECT_THAT(Volumes(), ElementsAre(1000));
}

TEST_P(DeletedSolid, StaysAsAPatientWhileItIsInUse) {
  TestDerive& derive = Derive();
  const auto key = KeyOf(deleted);
  const auto notch = Notch(key->GetTrgBody(), 10);
  // A body that a later feature uses cannot be excluded: the attempt leaves its state at derived.
  EXPECT_EQ(Exclude(*derive.Reopen(), deleted), DerivedState::kDerived);

  DeleteFromSource();
  EXPECT_TRUE(target.Recompute().IsError());
  EXPECT_TRUE(derive.Collector()->IsSick());
  EXPECT_TRUE(WyxHospital::HasDiagnosis<QoxDiagDerivedSourceMissingFailure>(key->GetFeature()));
  ASSERT_EQ(derive.Collector()->GetPatients().size(), 1u);
  EXPECT_TRUE(derive.Collector()->GetPatients()[0].Has(QoxDerivedObjDiagnosis::kBodyRemoved));
  // The last good solid remains for the notch to work on: 1000 - 1 = 999.
  EXPECT_TRUE(HasFigures(key->GetTrgBody(), 999));

  // Once the notch is gone nothing uses the body, and the next update may drop its key and the
  // patient with it.
  QoxFeatureUtil::DeleteNodes({notch});
  derive.Edit([](auto&) {});
  EXPECT_FALSE(key);
  EXPECT_TRUE(derive.Collector()->IsHealthy());
}

INSTANTIATE_TEST_SUITE_P(FirstOrNot, DeletedSolid, testing::Bool());

TEST_F(DerivedSolids, AreNeverLostSilentlyWhenTheKernelFails) {
  TestDerive& derive = Derive([](auto& root) {
    // Scaling by 2 multiplies the volume by 8, so the joined 1500 becomes 12000. An update that
    // leaves out the scale or a body would show.
    root.SetScaleExpression(L"2");
    root.SetMSB(false);
  });
  int failures = 0;
  for (uint64_t operation = 1;; ++operation) {
    const ObxInjectedFault fault(operation);
    derive.Edit([](auto&) {});
    // When the fault has not fired, n has passed the last operation of the update. That edit ran
    // undisturbed and also heals what the one before it left, which the check for health at the
    // end relies on.
    if (!fault.Fired()) break;
    ASSERT_EQ(Volumes().size(), 1u);
    // An update may get over a failed operation, but then the result has to be right. Otherwise
    // the derive has to be sick, so that no wrong body passes without notice.
    if (target.Result().Succeeded()) {
      EXPECT_THAT(Volumes(), ElementsAre(12000)) << operation;
    } else {
      ++failures;
      EXPECT_TRUE(derive.Collector()->IsSick()) << operation;
    }
  }
  // Guards against a loop that ends before any fault has had an effect.
  EXPECT_GE(failures, 2);
  EXPECT_TRUE(derive.Collector()->IsHealthy());
}

TEST_F(DerivedSolids, StopFollowingOneByOne) {
  for (const bool reduced_memory : {false, true}) {
    source.Reimport(a, solids::Box({0, 0, 0}, {1, 1, 1}));
    source.Reimport(b, solids::Box({0, 0, 0}, {1, 1, 2}));
    TestDerive& derive = Derive([&](auto& root) { root.SetRMM(reduced_memory); });
    // The link of `a` is broken while its volume is 1. Of the later changes to 3 and 4 it must
    // take none, while `b` follows to 4.
    EXPECT_TRUE(Ok(Folder()->BreakLinkOnBody(KeyOf(a)->GetFeature(), {.recompute = true})));

    source.Reimport(a, solids::Box({0, 0, 0}, {1, 1, 3}));
    source.Reimport(b, solids::Box({0, 0, 0}, {1, 1, 4}));
    EXPECT_TRUE(Ok(target.Recompute()));
    EXPECT_TRUE(IsStableSolid(target, KeyOf(a)->GetTrgBody(), 1));
    EXPECT_TRUE(IsStableSolid(target, KeyOf(b)->GetTrgBody(), 4));
    // The derive is deleted so that the pass in the other memory mode starts from a part without
    // it.
    QoxFeatureUtil::DeleteNodes({derive.Collector()});
  }
}

TEST_F(DerivedSolids, BreakTheLinkOfABodyWhollyOrNotAtAll) {
  // The cube of `a` lies inside that of `b`, so the joined volume equals that of `b`: 2 here and 3
  // after the last change.
  source.Reimport(a, solids::Box({0, 0, 0}, {1, 1, 1}));
  source.Reimport(b, solids::Box({0, 0, 0}, {1, 1, 2}));
  Derive([](auto& root) {
    root.SetRMM(true);
    root.SetMSB(false);
  });
  const auto feature = KeyOf(a)->GetFeature();
  // Where each node of the part stands in the browser.
  const auto layout = [&] {
    std::vector<std::pair<ZmoRef<QoxNode>, ZmoRef<QoxNode>>> parents;
    for (const auto& node : target.Fragment()->GetNodes())
      parents.emplace_back(node, QoxBrowserUtil::GetBrowserParent(node));
    return std::pair(parents, target.Part()->GetAllFeatures());
  };
  // Taken before the first attempt. Each failed one has to give back the same nodes, browser
  // parents, order of features and volumes.
  const auto before = layout();
  const auto volumes = Volumes();
  int failures = 0;
  for (uint64_t n = 1;; ++n) {
    SCOPED_TRACE(testing::Message() << "operation " << n);
    WyxResultMessageParent messages;
    const ObxInjectedFault fault(n);
    const WyxResult result = Folder()->BreakLinkOnBody(feature, {});
    // The loop also ends when the fault fired and the link was broken nevertheless. In both cases
    // the link must be broken below.
    if (!fault.Fired() || result.IsOk()) break;
    ++failures;
    EXPECT_EQ(result.Code(), TvxMessage::kBodyLinkNotBroken);
    EXPECT_NE(result.Text().find(feature->GetBrowserLabel()), std::wstring::npos) << result.Text();
    EXPECT_FALSE(KeyOf(a)->IsBrokenLink());
    EXPECT_TRUE(layout() == before);
    EXPECT_EQ(Volumes(), volumes);
  }
  EXPECT_GE(failures, 1);
  ASSERT_TRUE(KeyOf(a)->IsBrokenLink());

  source.Reimport(b, solids::Box({0, 0, 0}, {1, 1, 3}));
  EXPECT_TRUE(Ok(target.Recompute()));
  // `b` still follows to 3, and the detached cube inside it adds nothing. One value shows that the
  // bodies are still joined.
  EXPECT_EQ(Volumes(), std::vector<double>{3});
}

TEST_F(DerivedSolids, HaveLabelsThatStayTheSame) {
  // Both bodies have the same label, and it contains the separator itself. The name of the derive
  // goes after the whole of it, and the second body gets a number.
  a->SetBrowserLabel(L"Left::Top");
  b->SetBrowserLabel(L"Left::Top");
  TestDerive& derive = Derive();
  const std::wstring label = L"Left::Top::" + derive.Collector()->GetLabel();
  for (int update = 0; update < 3; ++update) {
    EXPECT_EQ(KeyOf(a)->GetFeature()->GetBrowserLabel(), label);
    EXPECT_EQ(KeyOf(b)->GetFeature()->GetBrowserLabel(), label + L"_1");
    // Each update must find the labels already given and keep them; adding the suffix or the
    // number again would make them grow.
    derive.Edit([](auto&) {});
  }
}

TEST_F(DerivedSolids, HandTaggedCopiesToAnAccumulator) {
  Derive();
  const auto feature = KeyOf(a)->GetFeature();
  // Computes one feature by hand, with a context that has an accumulator. The feature and its tag
  // are added first because Compute reads what it needs from the context.
  QoxComputeContext context;
  context.AddAttribute<QoxComputeContextThisPtrAttribute>(feature);
  context.AddAttribute<QoxComputeContextFeatureTagAttribute>(feature->GetIdentifier(),
                                                             target.Part());
  const auto& accumulator =
      context.AddAttribute<QoxComputeContextBodyAccumulatorAttribute>(nullptr);
  EXPECT_TRUE(Ok(feature->Compute(&context)));

  ASSERT_EQ(accumulator.GetData().size(), 1u);
  const ObxBODY handed = accumulator.GetData()[0].body;
  EXPECT_TRUE(solids::IsSolid(handed, 1000, 6));
  // The body handed over must already have the face name that the finished body has in the part.
  EXPECT_EQ(FqxNameUtil::GetName(obx::get_face(handed)),
            FqxNameUtil::GetName(obx::get_face(KeyOf(a)->GetTrgBody()->GetModelerBody())));
}

TEST_F(DerivedSolids, InAnOldFolderGiveItTheirSuppression) {
  TestDerive& derive = Derive(AsSingleBody);
  // Builds the layout by hand: a folder under the derive that holds the features of both bodies.
  // The label in the browser after the reload is not the one stored in the folder.
  const auto folder = target.New<QoxDerivedBodyCollector>();
  derive.Collector()->AddChild(folder);
  for (const auto& body : {a, b}) folder->AddChild(KeyOf(body)->GetFeature());
  folder->SetLabel(L"Kept");
  target.SaveAndReload();
  EXPECT_EQ(folder->GetBrowserLabel(), L"Derived Body1");
  EXPECT_EQ(folder->GetLabel(), L"Kept");
  EXPECT_EQ(folder->GetOutputBody(), target.Part()->GetStoredSolidBody());

  KeyOf(a)->GetFeature()->SetDirectlySuppressed();
  (void)target.Recompute();
  // One suppressed body leaves the folder healthy. It takes over the suppression when both of its
  // bodies have it.
  EXPECT_TRUE(folder->IsHealthy());
  KeyOf(b)->GetFeature()->SetDirectlySuppressed();
  (void)target.Recompute();
  EXPECT_TRUE(folder->IsDirectlySuppressed() && folder->IsComatose());
}

// A plate with nine pins on it, each its own body in the source.
class PlateWithPins : public DerivedBodies {
 protected:
  PlateWithPins() {
    // The pins stand on the plate from z = 1 to 3, 2 each and 18 together. The plate is a member
    // with an initialiser, so it is built before this body runs and is the first solid of the
    // source.
    for (const double x : {1, 4, 7})
      for (const double y : {1, 4, 7}) source.Box({x, y, 1}, {x + 1, y + 1, 3});
  }
  static double TotalOf(const std::vector<double>& volumes) {
    return std::accumulate(volumes.begin(), volumes.end(), 0.0);
  }

  ZmoRef<QoxBody> plate = source.Box({0, 0, 0}, {10, 10, 1});
};

// An update that the kernel fails at any of its operations leaves the part as it was, whole, and
// the next one brings the change.
TEST_F(PlateWithPins, KeepsItsBodyWhenAnUpdateFailsAtAnyOperation) {
  for (const bool single_body : {true, false}) {
    TestPart part("Pinned.qzk", source.Folder());
    // The pass before has left the plate thicker, so it is set back to 1 to match the thickness
    // that this pass starts from.
    source.Reimport(plate, solids::Box({0, 0, 0}, {10, 10, 1}));
    const TestDerive derive(part, source, [&](auto& root) {
      for (const auto& body : source.Part()->GetBodies()) Include(root, body);
      root.SetMSB(!single_body);
    });
    ASSERT_TRUE(Ok(part.Result()));
    double thickness = 1;
    for (uint64_t n = 1;; ++n) {
      SCOPED_TRACE(testing::Message() << "operation " << n << ", one body " << single_body);
      const auto before = VolumesOf(part);
      ASSERT_EQ(before.size(), single_body ? 1u : 10u);
      const double next = thickness + 1;
      // The plate grows downwards and its top stays at z = 1, so the pins keep touching it. With a
      // thickness of 2 it spans -1 to 1, and the total is 200 + 18 = 218.
      source.Reimport(plate, solids::Box({0, 0, 1 - next}, {10, 10, 1}));
      const double expected = 100 * next + 18;
      {
        // The fault lives in this block alone and has to be gone before the recompute below, which
        // must succeed.
        const ObxInjectedFault fault(n);
        const WyxResult result = part.Recompute();
        if (!fault.Fired()) {
          // The first two operations at least must have been made to fail; an update with fewer
          // would prove little.
          EXPECT_GT(n, 2u);
          EXPECT_NEAR(TotalOf(VolumesOf(part)), expected, 1e-6);
          break;
        }
        if (result.IsOk()) {
          EXPECT_NEAR(TotalOf(VolumesOf(part)), expected, 1e-6);
        } else {
          // After an error the volumes must equal those before the update exactly, body by body,
          // so a half changed part does not pass.
          EXPECT_EQ(VolumesOf(part), before);
          EXPECT_TRUE(derive.Collector()->IsSick());
        }
      }
      // The source has not changed since the failed update, so the derive is marked by hand to
      // make it run again.
      derive.Collector()->SetOutOfDate();
      EXPECT_TRUE(Ok(part.Recompute()));
      EXPECT_TRUE(derive.Collector()->IsHealthy());
      // An ASSERT, since the next round starts from this thickness and would only repeat the
      // failure.
      ASSERT_NEAR(TotalOf(VolumesOf(part)), expected, 1e-6);
      thickness = next;
    }
    QoxFeatureUtil::DeleteNodes({derive.Collector()});
  }
}

}  // namespace
