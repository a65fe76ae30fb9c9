/*
 * Checks the compute engine on a short history: two features combine imported boxes into one base
 * body, and the tests edit, suppress, reorder, delete, preview or roll back parts of it. After a
 * recompute, the volume of the base tells which features took effect, and a count of computes
 * tells how much work was done. A probe feature registered here records what the engine puts in a
 * feature's compute context. The last tests leave the shared history aside and cover booleans of
 * separate bodies, the older offset scheme and imported bodies that change between sheet and
 * solid.
 */
#include "platform/model/compute/engine.h"

#include "module/features/combine/combine.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/core/stop_node.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/templates/template_factory.h"
#include "platform/services/document_services.h"
#include "platform/storage/transaction.h"
#include "tests/support/program.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using enum QoxOperation;

// A cube of 64, less a slot of 16, with a cap of 16 that does not reach the slot.
class History : public testing::Test {
 protected:
  // Takes the difference of a running count, so computes made while the fixture was built do not
  // matter. Both those that act sets off itself and those of the recompute after it are counted.
  uint64_t ComputesOf(const std::function<void()>& act) {
    const uint64_t before = QoxComputeEngine::FeatureComputeCount();
    act();
    (void)part.Recompute();
    return QoxComputeEngine::FeatureComputeCount() - before;
  }

  // The members are built in this order, and each feature needs the bodies above it. The volume of
  // base goes 64, then 64 - 16 = 48 after cut, then 48 + 16 = 64 after join. The slot tool is 5
  // high, 1 more than the cube, so its own volume is 20 and it would cut into the cap if cut came
  // after join.
  TestPart part;
  ZmoRef<QoxBody> base = part.Box({0, 0, 0}, {4, 4, 4});
  ZmoRef<QoxBody> slot = part.Box({0, 0, 0}, {1, 4, 5});
  ZmoRef<QoxFeature> cut = part.Combine(base, {slot}, kCut);
  ZmoRef<QoxBody> cap = part.Box({0, 0, 4}, {4, 4, 5});
  ZmoRef<QoxFeature> join = part.Combine(base, {cap}, kJoin);
};

TEST_F(History, OnlyWhatFollowsAnEditIsComputed) {
  EXPECT_TRUE(HasFigures(base, 64));
  const WyxGUID stamp = part.Part()->GetChangeStamp();
  EXPECT_EQ(ComputesOf([] {}), 0u);
  EXPECT_EQ(ComputesOf([&] { part.SaveAndReload(); }), 0u);
  EXPECT_EQ(part.Part()->GetChangeStamp(), stamp);

  // The cap is now 2 high and adds 32 to the 48 left by cut, which gives 80.
  part.Reimport(cap, solids::Box({0, 0, 4}, {4, 4, 6}));
  EXPECT_TRUE(HasFigures(base, 80));
  EXPECT_NE(part.Part()->GetChangeStamp(), stamp);
  // The import of the cap and the join that uses it are computed; cut comes earlier and is left
  // alone. The cap adds 48, so the base is 96.
  EXPECT_EQ(ComputesOf([&] { part.Reimport(cap, solids::Box({0, 0, 4}, {4, 4, 7})); }), 2u);
  EXPECT_TRUE(IsStableSolid(part, base, 96));
}

TEST_F(History, SuppressingStoppingAndReorderingCanBeUndone) {
  const auto stop = part.Part()->GetStopNode();
  const auto maker = part.MakerOf(slot);
  // Without cut, or without the body it cuts with, the base is 64 + 16 = 80. With the stop before
  // join it is 48. With cut after join the tool takes 20 from 80, its top reaching into the cap,
  // which leaves 60. Moving the stop before a null node puts it back at the end.
  const struct {
    std::function<void()> act, undo;
    double volume;
  } cases[] = {
      {[&] { cut->SetDirectlySuppressed(); }, [&] { cut->SetUnsuppressed(); }, 80},
      {[&] { maker->SetDirectlySuppressed(); }, [&] { maker->SetUnsuppressed(); }, 80},
      {[&] { stop->MoveBefore(join); }, [&] { stop->MoveBefore({}); }, 48},
      {[&] { QoxBrowserUtil::DoReorderSurgery(cut, join, QoxBrowserUtil::kAfter); },
       [&] { QoxBrowserUtil::DoReorderSurgery(cut, maker, QoxBrowserUtil::kAfter); }, 60},
  };
  for (const auto& [act, undo, volume] : cases) {
    act();
    EXPECT_TRUE(solids::Ok(part.Recompute()));
    EXPECT_TRUE(IsStableSolid(part, base, volume));
    undo();
    EXPECT_TRUE(solids::Ok(part.Recompute()));
    EXPECT_TRUE(HasFigures(base, 64));
  }
}

TEST_F(History, DeletingAFeatureGivesItsToolBackAndTakesItsStates) {
  const auto operation = cut->GetState(QoxCombine::kOperation);
  // Join has the higher id of the two deleted features. A feature made afterwards must still get a
  // greater one, so ids of deleted nodes are not given out again.
  const uint32_t last_id = join->GetNodeId();
  QoxFeatureUtil::DeleteNodes({cut, join});
  EXPECT_TRUE(solids::Ok(part.Recompute()));
  // The reference taken before the deletion now tests false, as the state went with its feature.
  EXPECT_FALSE(operation);
  EXPECT_TRUE(IsStableSolid(part, base, {64, 6}));
  EXPECT_TRUE(HasFigures(slot, 20));
  EXPECT_GT(part.Combine(base, {slot}, kCut)->GetNodeId(), last_id);
}

TEST_F(History, AFailedInputIsNamedInTheDiagnosisUntilItIsMended) {
  // An empty body makes the import fail. The reload shows that the diagnosis is stored with the
  // document and not just held in memory.
  part.Reimport(slot, {});
  part.SaveAndReload();
  ASSERT_TRUE(cut->IsComatose());
  EXPECT_EQ(WyxHospital::DiagnosesOf(cut).at(0).Children(),
            WyxHospital::DiagnosesOf(part.MakerOf(slot)));
  EXPECT_TRUE(join->IsHealthy());
  // Join still runs on the uncut cube: 64 + 16 = 80.
  EXPECT_TRUE(HasFigures(base, 80));

  // The new slot takes 2 × 4 × 4 = 32, so the base is 64 - 32 + 16 = 48.
  part.Reimport(slot, solids::Box({0, 0, 0}, {2, 4, 4}));
  EXPECT_TRUE(cut->IsHealthy());
  EXPECT_FALSE(WyxHospital::IsPatient(cut));
  EXPECT_TRUE(HasFigures(base, 48));
}

TEST_F(History, APreviewAndAnAbortedEditLeaveTheDocumentAsItWas) {
  // The second round works on a document read from its file, where nothing is left over from the
  // computes that built it.
  for (const bool reloaded : {false, true}) {
    if (reloaded) part.SaveAndReload();
    part.Save();
    const std::string saved = ReadWholeFile(Wyx::ToUtf8(part.Path()));

    // Within the preview of cut the base stands as cut leaves it, at 48, before join adds the cap.
    EXPECT_TRUE(solids::Ok(
        QoxComputeEngine::Preview(cut, nullptr, [&] { EXPECT_TRUE(HasFigures(base, 48)); })));
    {
      // Never committed, so leaving the block undoes the edit, the deletion and the recomputed
      // bodies. The intersection keeps the part of the slot tool inside the cube, 1 × 4 × 4 = 16.
      const ZmoTransaction aborted;
      cut->GetState<QoxOperationEnum>(QoxCombine::kOperation)->Set(kIntersect);
      QoxFeatureUtil::DeleteNodes({join});
      EXPECT_TRUE(solids::Ok(part.Recompute()));
      EXPECT_TRUE(HasFigures(base, 16));
    }
    EXPECT_EQ(ComputesOf([] {}), 0u);
    part.Save();
    // Compared inside EXPECT_TRUE, so that a failure does not print both files whole.
    EXPECT_TRUE(ReadWholeFile(Wyx::ToUtf8(part.Path())) == saved);
    EXPECT_TRUE(IsStableSolid(part, base, 64));
  }
}

TEST_F(History, DeletingWhatFollowsTheStopLeavesTheRestBeyondIt) {
  // With cut gone and join still beyond the stop, the base is the plain cube of 64 with 6 faces.
  part.Part()->GetStopNode()->MoveBefore(cut);
  QoxFeatureUtil::DeleteNodes({cut});
  EXPECT_TRUE(solids::Ok(part.Recompute()));
  EXPECT_TRUE(IsStableSolid(part, base, {64, 6}));
  part.Save();
  EXPECT_NE(RunTvqo({"show", Wyx::ToUtf8(part.Path())}).out.find("Combine2 [beyond the stop]"),
            std::string::npos);
}

TEST_F(History, TellsThePartOfBodiesChangedWhileTheHistoryIsRolledBack) {
  EXPECT_FALSE(part.Part()->IsRolledBack());
  EXPECT_FALSE(part.Part()->GetBodyChanges().under_rollback);
  part.Part()->GetStopNode()->MoveBefore(join);
  EXPECT_TRUE(part.Part()->IsRolledBack());
  // The flag is set by a recompute that changes bodies while the stop stands before join, and
  // cleared by one made with the stop at the end.
  ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
  EXPECT_TRUE(HasFigures(base, 48));
  EXPECT_TRUE(part.Part()->GetBodyChanges().under_rollback);

  // A preview keeps nothing, so it changes nothing under the rollback either.
  ASSERT_TRUE(solids::Ok(QoxComputeEngine::Preview(
      cut, nullptr, [&] { EXPECT_FALSE(part.Part()->GetBodyChanges().under_rollback); })));

  part.Part()->GetStopNode()->MoveBefore({});
  ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
  EXPECT_FALSE(part.Part()->GetBodyChanges().under_rollback);
}

// What a compute of the probe feature found in its context.
struct Found {
  // Null or empty means that the context did not hold the attribute, which differs from a flag
  // that is false.
  ZmoRef<QoxComponent> brep_component;
  std::optional<bool> rolled_back, real_rollback;
};
Found g_found;

constexpr WyxGUID kProbe{"{0D6E1C55-3B39-4D2B-9C4B-5B8E2F0A7C11}"};

WyxResult ProbeComputer(QoxComputeContext* context, QoxStates& /*states*/) {
  // Cleared first, so that values from an earlier compute cannot pass for those of this one.
  g_found = {};
  if (const auto* type = context->GetAttribute<QoxComputeContextFeatureTypeAttribute>())
    g_found.brep_component = type->GetBrepComponent();
  if (const auto* rollback = context->GetAttribute<QoxComputeStateRollbackAttribute>()) {
    g_found.rolled_back = rollback->GetFlag();
    g_found.real_rollback = rollback->IsRealRollback();
  }
  return {};
}

ZmoRef<QoxTemplate> ProbeTemplate(ZmoSegment* segment) {
  return Zmo::New<QoxPrimitiveTemplate>(
      segment, QoxTemplateInfo{.guid = kProbe, .name = 0x600400DD, .compute = ProbeComputer});
}
// Built before the tests run, so the probe's GUID is known by the time a test adds the feature.
const QoxTemplateFactory probe_factory(kProbe, 0x600400DD, ProbeTemplate);

TEST_F(History, GivesEachFeatureItsPartAndWhetherItsHistoryIsRolledBack) {
  const auto probe = part.Add(kProbe, {});
  EXPECT_EQ(g_found.brep_component, part.Part());
  EXPECT_EQ(g_found.rolled_back, false);

  part.Part()->GetStopNode()->MoveBefore(join);
  // The probe is put ahead of the stop, so that the recompute reaches it.
  QoxBrowserUtil::DoReorderSurgery(probe, cut, QoxBrowserUtil::kAfter);
  ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
  EXPECT_EQ(g_found.rolled_back, true);
  EXPECT_EQ(g_found.real_rollback, true);
  // A preview counts as rolled back too, but not as a real rollback.
  ASSERT_TRUE(solids::Ok(QoxComputeEngine::Preview(probe, nullptr)));
  EXPECT_EQ(g_found.rolled_back, true);
  EXPECT_EQ(g_found.real_rollback, false);
}

TEST_F(History, GivesAFeatureTheTagOptionsThatItStoredAndItsPartsNameTable) {
  constexpr uint32_t kKey = 530;
  FqxTagOptions options = QoxFeatureUtil::TagOptionsOf(cut, kKey, 1);
  EXPECT_EQ(options.naming_version, NamingVersion_LATEST());
  EXPECT_EQ(options.tagging_version, 1u);
  EXPECT_EQ(options.name_table, &part.Part()->GetNameTable());
  EXPECT_EQ(options.name_table, part.MakerOf(slot)->GetContainerNameTable());

  // The stored tagging version 0 wins over the 1 passed below. A key with nothing stored, such as
  // kKey + 1, gets the version that the caller passes.
  Zmo::New<QoxTaggingSchemeVersionAttribute>(cut, cut, kKey, 0, NamingVersion_R15(),
                                             MatchingVersion_R15());
  part.SaveAndReload();
  options = QoxFeatureUtil::TagOptionsOf(cut, kKey, 1, ObxTaggingScope::kFaces);
  EXPECT_EQ(options.naming_version, NamingVersion_R15());
  EXPECT_EQ(options.tagging_version, 0u);
  EXPECT_EQ(options.scope, ObxTaggingScope::kFaces);
  EXPECT_EQ(QoxFeatureUtil::TagOptionsOf(cut, kKey + 1, 7).tagging_version, 7u);
}

TEST(KernelModeler, SettlesBooleansOfBodiesApartAndLeavesTheRest) {
  // The boxes of 8 and 1 do not touch, so the join holds 9, the cut leaves 8 and the intersection
  // is empty. The tool is used up in all three cases.
  for (const auto& [operation, volume] : {std::pair{kJoin, 9.0}, {kCut, 8.0}, {kIntersect, 0.0}}) {
    const ObxBODY blank = solids::Box({0, 0, 0}, {2, 2, 2});
    const ObxBODY apart = solids::Box({5, 0, 0}, {6, 1, 1});
    bool handled = false;
    ASSERT_TRUE(
        solids::Ok(QoxKernelModeler::PerformSmartBoolean(operation, apart, blank, &handled)));
    EXPECT_TRUE(handled);
    EXPECT_TRUE(apart.IsNULL());
    EXPECT_NEAR(solids::Volume(blank), volume, 1e-9);

    // These boxes overlap in a unit cube. The call succeeds but must set handled, still true from
    // above, back to false and leave both bodies for a full boolean.
    const ObxBODY meeting = solids::Box({1, 1, 1}, {3, 3, 3});
    const ObxBODY other = solids::Box({0, 0, 0}, {2, 2, 2});
    ASSERT_TRUE(
        solids::Ok(QoxKernelModeler::PerformSmartBoolean(operation, meeting, other, &handled)));
    EXPECT_FALSE(handled);
    EXPECT_TRUE(meeting.IsNotNULL());
    EXPECT_TRUE(solids::IsSolid(other, 8, 6));
  }
}

TEST(DocumentData, SaysWhetherOffsetsKeepTheOlderSchemeAndAnOldDocumentAlwaysDoes) {
  TestPart part;
  EXPECT_FALSE(SvxDocumentData::IsLegacyOffsetDocument(part.Part()));
  EXPECT_FALSE(SvxDocumentData::IsLegacyOffsetDocument({}));
  part.Part()->SetUsesLegacyOffsets(true);
  EXPECT_TRUE(SvxDocumentData::Of(part.Part())->UsesLegacyOffsets());
  part.SaveAndReload();
  EXPECT_TRUE(SvxDocumentData::IsLegacyOffsetDocument(part.Part()));

  part.Part()->SetUsesLegacyOffsets(false);
  // Release 8 is the last of these to count as legacy. The answer then comes from the release of
  // the file, since the part's own flag stays false.
  for (const auto& [release, legacy] : {std::pair{8u, true}, {9u, false}, {23u, false}}) {
    ZmoSaveOptions options;
    options.release = WyxVersionInfo(release);
    part.SaveAndReload(options);
    EXPECT_FALSE(part.Part()->UsesLegacyOffsets());
    EXPECT_EQ(SvxDocumentData::IsLegacyOffsetDocument(part.Part()), legacy) << release;
  }
}

TEST(ImportedBody, IsASolidOrASurfaceAsItsLatestGeometryIs) {
  TestPart part;
  // Begins as a sheet and becomes a cube of 64; the cut of 16 works on it as a solid and leaves
  // 48. Once it is a sheet again, the part no longer lists it among its solids.
  const auto body = part.Import(solids::Square({}, 1, 1));
  part.Reimport(body, solids::Box({0, 0, 0}, {4, 4, 4}));
  part.Combine(body, {part.Box({0, 0, 0}, {1, 4, 4})}, kCut);
  EXPECT_TRUE(IsStableSolid(part, body, 48));
  part.Reimport(body, solids::Square({}, 1, 1));
  EXPECT_EQ(std::ranges::count(part.Part()->GetSolidBodies(), body), 0);
}

}  // namespace
