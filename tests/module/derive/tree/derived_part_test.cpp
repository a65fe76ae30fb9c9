/*
 * Checks a part derived from another part through its whole life: made with a scale, mirror or
 * matrix, updated, edited, cut off from its source and deleted. Tests change the source, which
 * leaves the target stale until it is recomputed, and then compare volume, number of faces and
 * position with worked figures. Where an option cannot be carried out, they check that the body
 * and the document stay as they were. The second fixture has two overlapping bodies, to show how
 * they are kept apart, united, chosen and lost.
 */
#include <gmock/gmock.h>

#include "module/derive/tree/body_feature_types.h"
#include "platform/base/message.h"
#include "platform/derive/entities/key_builder.h"
#include "platform/derive/messages.h"
#include "platform/derive/transform_constraint.h"
#include "platform/geometry/tolerance.h"
#include "platform/kernel/operation_count.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/compute/engine.h"
#include "platform/model/diagnoses/derived_source_missing.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/parameters/real.h"
#include "platform/naming/name_util.h"
#include "platform/services/export.h"
#include "platform/services/sheet_metal.h"
#include "tests/module/features/body_edits/edits.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_derive.h"

namespace {

using solids::Ok;
using testing::HasSubstr;

// Takes every point down to z = 0.
const ZuGeMatrix3d kFlattened = ZuGeMatrix3d::projection(ZuGePlane::kXYPlane, ZuGeVector3d::kZAxis);

// The names come in the kernel's order of faces, so they are to be compared without regard to
// order.
std::vector<FqxName> FaceNames(const ZmoRef<QoxBody>& body) {
  std::vector<FqxName> names;
  for (const ObxFACE& face : obx::get_all_faces(body->GetModelerBody()))
    names.push_back(FqxNameUtil::GetName(face));
  return names;
}

class DerivedPart : public testing::Test {
 protected:
  // The extrusion is only defined when the members are built. It has to be computed before a
  // derive can take its body.
  void SetUp() override { ASSERT_TRUE(Ok(source_.Recompute())); }

  // Recomputes the source only. The target is left behind on purpose, so that a test can look at
  // it before its own update.
  void SetHeight(double height) {
    extrusion_->GetState<QoxReal>(QoxExtrusion::kDistance)->EditValue(height);
    ASSERT_TRUE(Ok(source_.Recompute()));
  }
  // A wrong number of solids is recorded as a failure, and with none at all the result is null, so
  // callers that go on must expect that.
  ZmoRef<QoxBody> SoleSolid() const {
    const QoxBodies solids = target_.Part()->GetSolidBodies();
    EXPECT_EQ(solids.size(), 1);
    return solids.empty() ? nullptr : solids.front();
  }
  // Takes (x, y, z) to (-2x, 2y, 2z). The volume grows eightfold, from 24 to 192 for the block of
  // the fixture.
  static void DoubledAndMirrored(TvxRootDPNode& root) {
    root.SetScaleExpression(L"2");
    root.SetMirrorPlane(DerivedMirrorPlane::kYZ);
  }

  TestPart source_{"Block.qzk"};
  TestPart target_{"Target.qzk", source_.Folder()};
  // Declared after the source because it is built in it. The block is 2 by 3 by 4.
  ZmoRef<QoxFeature> extrusion_ = sketches::ExtrudeBox(source_.Part(), {0, 0, 0}, {2, 3, 4});
};

TEST_F(DerivedPart, IsScaledAndMirroredAndFollowsItsSourceWithTheSameFaceNames) {
  const TestDerive derive(target_, source_, DoubledAndMirrored);
  ASSERT_TRUE(Ok(target_.Result()));
  const auto body = SoleSolid();
  ASSERT_TRUE(HasFigures(body, {192, 6}));
  // The middle of the source, (1, 1.5, 2), goes to (-2, 3, 4), which shows both the factor and the
  // side of the mirror.
  const BBox box = obx::get_entity_box(body->GetModelerBody());
  EXPECT_LT(box.Center().distanceTo({-2, 3, 4}), 1e-6);
  EXPECT_EQ(derive.Collector()->GetBrowserLabel(), L"Block.qzk");

  // One feature of this template must be there for the derived body, and the browser must not show
  // it.
  auto tagging = target_.Part()->GetAllFeatures();
  std::erase_if(tagging,
                [](auto& f) { return f->GetTemplateGUID() != QoxBodyInitializer::g_guid; });
  ASSERT_EQ(tagging.size(), 1);
  EXPECT_TRUE(QoxBrowserUtil::IsHidden(tagging.front()));

  // The names are what later features use to find a face again, so an update must give back the
  // same set.
  const std::vector<FqxName> names = FaceNames(body);
  SetHeight(5);
  EXPECT_TRUE(derive.Collector()->IsOutOfDate());
  // The source has changed but the target has not been recomputed: it knows that it is out of date
  // and still shows the old volume. After the update it is 2 * 3 * 5 * 8 = 240.
  EXPECT_TRUE(HasFigures(body, {192}));
  ASSERT_TRUE(Ok(target_.Recompute()));
  EXPECT_FALSE(derive.Collector()->IsOutOfDate());
  EXPECT_TRUE(IsStableSolid(target_, body, {240, 6}));
  EXPECT_THAT(FaceNames(body), testing::UnorderedElementsAreArray(names));
}

TEST_F(DerivedPart, CarriesAShellOnItsBodyThroughUpdates) {
  for (const bool reduced_memory : {false, true}) {
    SCOPED_TRACE(reduced_memory);
    // The pass before left the source at a height of 5, so each pass starts by putting it back.
    SetHeight(4);
    TestPart target("Shelled.qzk", source_.Folder());
    const TestDerive derive(target, source_, [&](auto& root) {
      DoubledAndMirrored(root);
      root.SetRMM(reduced_memory);
    });
    const auto body = target.Part()->GetSolidBodies().at(0);
    // The doubled body reaches from x = -4 to 0, y = 0 to 6 and z = 0 to 8, so this point is the
    // middle of its top. Opening the top leaves a hollow of 3 by 5 by 7.5, and five inner faces
    // join the six outer ones.
    edits::Shell(target, {body}, {edits::FaceAt(body, {-2, 3, 8})}, 0.5);
    ASSERT_TRUE(HasFigures(body, {192 - 3 * 5 * 7.5, 11}));

    target.SaveAndReload();
    // The derived body becomes 10 high and the hollow 9.5. The shell must find its opened face
    // again on the updated body, after a reload.
    SetHeight(5);
    ASSERT_TRUE(Ok(target.Recompute()));
    EXPECT_TRUE(IsStableSolid(target, body, {240 - 3 * 5 * 9.5, 11}));
  }
}

TEST_F(DerivedPart, LinksTheSheetMetalStylesOfItsSourceOnlyWhenAsked) {
  // Stands in for the sheet metal service and records what the derive asks of it: the styles taken
  // over and the node they are told to follow.
  struct Styles : SvxSheetMetalStyles {
    std::vector<ZmoRef<QoxNode>> GetAllStyles() const override { return all; }
    // Takes the source's own nodes rather than new ones, which is enough for the test to count
    // them.
    Copies CopyStylesFrom(const ZmoRef<QoxComponent>& source) override {
      all = Of(source)->GetAllStyles();
      return {};
    }
    void FollowDerive(QoxComputeContext*, const ZmoRef<QoxNode>& derive) override {
      followed = derive;
    }
    std::vector<ZmoRef<QoxNode>> all;
    ZmoRef<QoxNode> followed;
  };
  const SvxDocumentOffer offer(Styles::kId, [](auto&) { return std::make_shared<Styles>(); });
  // The cast holds because the offer above makes every service under this id a Styles.
  const auto styles_of = [](const TestPart& part) {
    return static_cast<Styles*>(Styles::Of(part.Part()));
  };
  const ZmoRef<QoxNode> rule = source_.New<QoxReal>(0.2);
  styles_of(source_)->all = {rule};

  TestDerive derive(target_, source_, [](auto& root) { root.SetSyncSheetMetalStyles(false); });
  // With the option off, nothing may reach the target, nor may the source's rule be marked as
  // shared.
  EXPECT_TRUE(styles_of(target_)->all.empty());
  EXPECT_FALSE(SvxExport::Get()->IsShared(rule));

  // Switching the option on in an edit must do all that a new derive would: take the styles, tie
  // them to the collector and share the rule.
  derive.Edit([](auto& root) { root.SetSyncSheetMetalStyles(true); });
  EXPECT_EQ(styles_of(target_)->all.size(), 1);
  EXPECT_EQ(styles_of(target_)->followed, derive.Collector());
  EXPECT_TRUE(SvxExport::Get()->IsShared(rule));
}

TEST_F(DerivedPart, FindsOnOpeningThatItsSourceChangedAndComputesNothingUntilAsked) {
  const TestDerive derive(target_, source_, DoubledAndMirrored);
  const auto body = SoleSolid();
  target_.Save();
  // The target is closed before the source changes, so it cannot learn of the change until it is
  // opened again.
  target_.Close();
  SetHeight(5);
  source_.Save();
  source_.Close();

  // Read before the target is opened, so that anything computed on opening would show in the
  // count.
  const uint64_t computes = QoxComputeEngine::FeatureComputeCount();
  target_.Document();
  EXPECT_TRUE(derive.Collector()->IsOutOfDate());
  EXPECT_TRUE(HasFigures(body, {192}));
  EXPECT_EQ(QoxComputeEngine::FeatureComputeCount(), computes);
  ASSERT_TRUE(Ok(target_.Recompute()));
  EXPECT_TRUE(HasFigures(body, {240}));

  // The update has to be stored along with its source's state, or the target would seem outdated
  // again after the reload.
  target_.SaveAndReload();
  EXPECT_FALSE(target_.Fragment()->IsBehind());
}

TEST_F(DerivedPart, TakesANewTransformFromAnEditOrFromItsScaleParameter) {
  TestDerive derive(target_, source_, DoubledAndMirrored);
  const auto body = SoleSolid();
  derive.Edit([](auto& root) {
    // An edit begins with the options in force, not with the defaults.
    EXPECT_EQ(root.GetTransformation().mirror_plane, DerivedMirrorPlane::kYZ);
    root.SetScaleExpression(L"1 / 2");
    root.SetMirrorPlane(DerivedMirrorPlane::kXY);
  });
  // Half the size gives 24 / 8 = 3. The new mirror replaces the old one, so x is positive again
  // and z negative: (1, 1.5, 2) goes to (0.5, 0.75, -1).
  EXPECT_TRUE(HasFigures(body, {3}));
  EXPECT_LT(solids::Middle(body->GetModelerBody()).distanceTo({0.5, 0.75, -1}), 1e-6);

  // The parameter is edited directly, without an edit of the derive, so an ordinary recompute has
  // to pick it up: 24 * 27 = 648.
  derive.Reopen()->GetScaleParameter()->EditValue(3);
  ASSERT_TRUE(Ok(target_.Recompute()));
  EXPECT_TRUE(HasFigures(body, {648}));

  derive.Edit([](auto& root) {
    // The matrix takes the place of scale and mirror together. The middle is that of the unscaled
    // source moved by 10, at (11, 1.5, 2).
    root.SetTransformation(ZuGeMatrix3d::translation({10, 0, 0}), true, false);
  });
  EXPECT_LT(solids::Middle(body->GetModelerBody()).distanceTo({11, 1.5, 2}), 1e-6);
}

TEST_F(DerivedPart, ThatCannotBeBuiltLeavesTheTargetAsItWas) {
  // Counted once, before all cases. An object left behind by one case would therefore also show in
  // those that follow.
  const size_t objects = target_.Document().MainSegment()->ObjectCount();
  const std::pair<const char*, TestDerive::Choose> cases[] = {
      {"zero", [](auto& root) { root.SetScaleExpression(L"0"); }},
      {"negative", [](auto& root) { root.SetScaleExpression(L"-2"); }},
      {"unknown", [](auto& root) { root.SetScaleExpression(L"no_such_parameter"); }},
      {"flat", [](auto& root) { root.SetTransformation(kFlattened, true, false); }},
      {"flat alone", [](auto& root) { root.SetTransformation(kFlattened, false, true); }}};
  for (const auto& [name, choose] : cases) {
    TvxRootDPNode root;
    // The source itself is accepted, so that the failure below can come only from the chosen
    // transform.
    ASSERT_TRUE(root.InitializeFrom(source_.Part(), target_.Fragment()));
    choose(root);
    QoxNodeSet nodes;
    EXPECT_FALSE(root.Build(nodes)) << name;
    EXPECT_EQ(target_.Document().MainSegment()->ObjectCount(), objects) << name;
  }
}

TEST_F(DerivedPart, RefusesAnEditThatWouldFlattenItOrScaleItBelowZero) {
  // This derive is moved without being scaled, so its volume stays 24, and a refused edit must not
  // lose the move.
  const auto moved = [](auto& root) {
    root.SetTransformation(ZuGeMatrix3d::translation({10, 0, 0}), false, true);
  };
  const struct {
    const char* name;
    TestDerive::Choose made, edited;
    double volume;
  } cases[] = {
      {"flat", DoubledAndMirrored,
       [](auto& root) { root.SetTransformation(kFlattened, true, false); }, 192},
      {"flat alone", moved, [](auto& root) { root.SetTransformation(kFlattened, false, true); },
       24},
      {"negative", DoubledAndMirrored, [](auto& root) { root.SetScaleExpression(L"-1"); }, 192}};
  for (const auto& [name, made, edited, volume] : cases) {
    SCOPED_TRACE(name);
    // Each case has a target of its own, so a failure in one cannot disturb the next.
    TestPart target(std::string(name) + ".qzk", source_.Folder());
    TestDerive derive(target, source_, made);
    const auto body = target.Part()->GetStoredSolidBody();
    const BBox box = obx::get_entity_box(body->GetModelerBody());
    {
      // The root is gone at the end of this block, before the target is recomputed.
      const auto root = derive.Reopen();
      edited(*root);
      QoxNodeSet nodes;
      EXPECT_FALSE(root->Commit(nodes));
    }
    // The source has not changed, so the derive is marked as out of date to make it compute again.
    // If the refused transform had been stored, it would show now.
    derive.Collector()->SetOutOfDate();
    EXPECT_TRUE(Ok(target.Recompute()));
    EXPECT_TRUE(IsStableSolid(target, body, {volume, 6}));
    // The volume alone would not reveal a lost mirror or move, so the position is compared too.
    EXPECT_LT(obx::get_entity_box(body->GetModelerBody()).Center().distanceTo(box.Center()), 1e-6);
  }
}

TEST_F(DerivedPart, WhoseScaleIsSetToNothingOrBelowKeepsItsBodyUntilTheScaleIsMended) {
  TestDerive derive(target_, source_, DoubledAndMirrored);
  const auto body = SoleSolid();
  const auto transform = derive.Copier()->GetDerivedTransform();
  for (const double scale : {0.0, -1.0}) {
    SCOPED_TRACE(scale);
    // A parameter can take any value without passing the checks of an edit, so the update itself
    // has to refuse it.
    derive.Reopen()->GetScaleParameter()->EditValue(scale);
    EXPECT_EQ(target_.Recompute().Code(), Hlx::kBadTransform);
    EXPECT_TRUE(transform->IsSick());
    // The failed update must keep the last good body, 192, and both the body and the sickness must
    // outlive a reload. The second value starts from this state, with the derive already sick.
    EXPECT_TRUE(HasFigures(body, {192, 6}));
    target_.SaveAndReload();
    EXPECT_TRUE(transform->IsSick());
    EXPECT_TRUE(HasFigures(body, {192, 6}));
  }
  // A usable value is all that is needed to heal the transform: 24 * 27 = 648.
  derive.Reopen()->GetScaleParameter()->EditValue(3);
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_TRUE(transform->IsHealthy());
  EXPECT_TRUE(IsStableSolid(target_, body, {648, 6}));
}

TEST_F(DerivedPart, WhoseScaleWouldTakeItBelowTheKernelsToleranceKeepsItsBody) {
  TestDerive derive(target_, source_, DoubledAndMirrored);
  const auto body = SoleSolid();
  // The source is 2 by 3 by 4 across.
  const double smallest = ZuGeTolerance::kShortestBody / std::sqrt(29.0);
  // The last value lies only a factor of two under the limit, and the final check uses one twice
  // above it, so the limit is tested from both sides.
  for (const double scale : {1e-12, 1e-20, smallest / 2}) {
    SCOPED_TRACE(scale);
    derive.Reopen()->GetScaleParameter()->EditValue(scale);
    const WyxResult result = target_.Recompute();
    EXPECT_TRUE(result.IsError());
    EXPECT_TRUE(derive.Collector()->IsSick());
    // The message has to name the smallest scale that would do, so that the user can choose
    // another.
    EXPECT_NE(result.Message()->FullText().find(L"at least 1.85695e-05"), std::wstring::npos)
        << result.Message()->FullText();
    EXPECT_TRUE(HasFigures(body, {192, 6}));
    target_.SaveAndReload();
    EXPECT_TRUE(HasFigures(body, {192, 6}));
  }
  derive.Reopen()->GetScaleParameter()->EditValue(smallest * 2);
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_TRUE(HasFigures(body, {24 * std::pow(smallest * 2, 3), 6, 1e-3}));

  // The same limit holds for an edit, which is refused before anything is built.
  const auto root = derive.Reopen();
  root->SetScaleExpression(L"1e-12");
  QoxNodeSet nodes;
  EXPECT_FALSE(root->Commit(nodes));
}

TEST_F(DerivedPart, CannotComeFromItselfHoweverIndirectly) {
  const TestDerive derive(target_, source_);
  // The source would come from itself directly in the first case, and by way of the target in the
  // second. Both are refused when the source is chosen.
  for (const TestPart* from : {&source_, &target_}) {
    TvxRootDPNode root;
    EXPECT_FALSE(root.InitializeFrom(from->Part(), source_.Fragment()));
    EXPECT_THAT(root.GetSourceProblem().Text(), HasSubstr(L"derived from itself"));
  }
}

TEST_F(DerivedPart, KeepsItsGeometryWhileItsSourceIsMissing) {
  const TestDerive derive(target_, source_);
  const auto body = SoleSolid();
  source_.Save();
  source_.Close();
  // The file is moved rather than deleted, so that it can be put back for the second half of the
  // test.
  const std::filesystem::path file = source_.Path(), away = *source_.Folder() / "Away.qzk";
  std::filesystem::rename(file, away);

  // With the source closed and its file away, the reload is where the derive finds that it is
  // missing. The body must stay at 24 through the reload and a full recompute.
  target_.SaveAndReload();
  EXPECT_TRUE(derive.Collector()->Has(CollectorFlag::kSourceMissing));
  EXPECT_THAT(target_.RecomputeAll().Text(), HasSubstr(L"Block.qzk"));
  EXPECT_TRUE(HasFigures(body, {24}));

  std::filesystem::rename(away, file);
  // Reloading with the file in its place clears the fault without an edit of the derive.
  target_.SaveAndReload();
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_TRUE(derive.Collector()->IsHealthy());
}

TEST_F(DerivedPart, IgnoresItsSourceWhileTheLinkIsSuppressedAndForGoodOnceItIsBroken) {
  for (const bool reduced_memory : {false, true}) {
    SCOPED_TRACE(reduced_memory);
    // The pass before ended with a height of 6.
    SetHeight(4);
    TestPart target("Linked.qzk", source_.Folder());
    const TestDerive derive(target, source_, [&](auto& root) { root.SetRMM(reduced_memory); });
    const auto body = target.Part()->GetStoredSolidBody();

    ASSERT_TRUE(Ok(derive.Copier()->SuppressLink(true)));
    // The source now has a volume of 30, but the suppressed link keeps the target at 24 until it
    // is restored.
    SetHeight(5);
    EXPECT_TRUE(IsStableSolid(target, body, {24, 6}));
    ASSERT_TRUE(Ok(derive.Copier()->SuppressLink(false)));
    ASSERT_TRUE(Ok(target.Recompute()));
    EXPECT_TRUE(HasFigures(body, {30, 6}));

    // Breaking is final: the next change, to 36, does not arrive, and no definition of a derive
    // remains in the target.
    ASSERT_TRUE(Ok(derive.Copier()->BreakLink()));
    SetHeight(6);
    EXPECT_TRUE(IsStableSolid(target, body, {30, 6}));
    EXPECT_TRUE(Nlx::DefinitionsIn(target.Part()).empty());
  }
}

TEST_F(DerivedPart, WhenDeletedLeavesNothingBehind) {
  // Taken before the derive exists, so that equality at the end means that all the nodes it
  // brought are gone.
  const size_t nodes = target_.Fragment()->GetNodes().size();
  const TestDerive derive(target_, source_);
  QoxFeatureUtil::DeleteNodes({derive.Collector()});
  ASSERT_TRUE(Ok(target_.Recompute()));
  EXPECT_TRUE(target_.Part()->GetBodies().empty());
  EXPECT_EQ(target_.Fragment()->GetNodes().size(), nodes);
  // Key builders are looked for in the document's segment, as the count of nodes in the fragment
  // need not include them.
  EXPECT_TRUE(target_.Document().MainSegment()->ObjectsOf<QoxDerivedKeyBuilder>().empty());
}

class TwoDerivedBodies : public testing::Test {
 protected:
  TestPart source_{"Pair.qzk"};
  TestPart target_{"Target.qzk", source_.Folder()};
  // The boxes overlap between x = 5 and x = 10. Apart they have 1000 each, united 1500, so the
  // volume tells which was made.
  ZmoRef<QoxBody> first_ = source_.Box({0, 0, 0}, {10, 10, 10});
  ZmoRef<QoxBody> second_ = source_.Box({5, 0, 0}, {15, 10, 10});
};

TEST_F(TwoDerivedBodies, StayApartOrUniteAsTheOptionsSay) {
  TestDerive derive(target_, source_, [](auto& root) { root.SetScaleExpression(L"2"); });
  const auto solids = [&] { return target_.Part()->GetSolidBodies(); };
  ASSERT_EQ(solids().size(), 2);
  // Doubling multiplies each volume by 8: 8000 apart, and 12000 when united below.
  for (const auto& body : solids()) EXPECT_TRUE(IsStableSolid(target_, body, {8000, 6}));

  derive.Edit([](auto& root) { root.SetMSB(false); });
  ASSERT_EQ(solids().size(), 1);
  EXPECT_TRUE(IsStableSolid(target_, solids().front(), {12000, 6}));

  derive.Edit([](auto& root) { root.SetRMM(true); });
  ASSERT_EQ(solids().size(), 1);
  EXPECT_TRUE(IsStableSolid(target_, solids().front(), {12000, 6}));
  // With reduced memory, the separate bodies that went into the union may not keep their geometry.
  for (const auto& body : target_.Fragment()->GetNodesOf<QoxBody>())
    EXPECT_TRUE(body->IsNull() || body == solids().front()) << "a cached body is left";

  derive.Edit([](auto& root) {
    root.SetRMM(false);
    root.SetMSB(true);
  });
  ASSERT_EQ(solids().size(), 2);
  for (const auto& body : solids()) EXPECT_TRUE(HasFigures(body, {8000, 6}));
}

TEST_F(TwoDerivedBodies, SurviveAFaultInAnyKernelOperationOfAnUpdate) {
  for (const bool reduced_memory : {false, true}) {
    TestPart target("Faulty.qzk", source_.Folder());
    const TestDerive derive(target, source_, [&](auto& root) {
      root.SetScaleExpression(L"2");
      root.SetMSB(false);
      root.SetRMM(reduced_memory);
    });
    const auto body = target.Part()->GetSolidBodies().at(0);
    // The n-th kernel operation fails in round n. The loop ends in the first round that has fewer
    // operations than that, so each operation of the update has failed once.
    for (uint64_t n = 1;; ++n) {
      SCOPED_TRACE(testing::Message() << "operation " << n << ", reduced " << reduced_memory);
      // A new length in every round gives the update something to do and the result a volume of
      // its own: 100 * length, times 8 for the scale.
      const double length = 15.0 + n;
      source_.Reimport(second_, solids::Box({5, 0, 0}, {length, 10, 10}));
      {
        const ObxInjectedFault fault(n);
        const WyxResult result = target.Recompute();
        if (!fault.Fired()) {
          // At least one fault must have struck, or the test would have shown nothing.
          EXPECT_GT(n, 1);
          break;
        }
        // Some operations are tried again in another way.
        EXPECT_TRUE(!result.IsOk() || HasFigures(body, {800 * length, 6}));
        // Whether or not the update got through, there must still be a body.
        EXPECT_FALSE(body->IsNull());
      }
      // The fault ended with the block above. A plain recompute must now reach the right result
      // from whatever the failed one left.
      derive.Collector()->SetOutOfDate();
      EXPECT_TRUE(Ok(target.Recompute()));
      EXPECT_TRUE(derive.Collector()->IsHealthy());
      ASSERT_TRUE(HasFigures(body, {800 * length, 6}));
    }
  }
}

TEST_F(TwoDerivedBodies, ComeAndGoWithTheUsersChoiceAndWithTheirSource) {
  TestDerive derive(target_, source_, [&](auto& root) { Exclude(root, second_); });
  EXPECT_EQ(target_.Part()->GetSolidBodies().size(), 1);
  derive.Edit([&](auto& root) { Include(root, second_); });
  EXPECT_EQ(target_.Part()->GetSolidBodies().size(), 2);

  // Nothing in the target uses this body, so it goes with its source and the update still
  // succeeds.
  QoxFeatureUtil::DeleteNodes({source_.MakerOf(second_)});
  ASSERT_TRUE(Ok(source_.Recompute()));
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_EQ(target_.Part()->GetSolidBodies().size(), 1);

  // With the last body excluded, no feature may stay, hidden ones included.
  derive.Edit([&](auto& root) { Exclude(root, first_); });
  EXPECT_TRUE(target_.Part()->GetAllFeatures().empty());
}

TEST_F(TwoDerivedBodies, MakeTheDeriveSickWhileOneThatIsInUseHasLostItsSource) {
  const TestDerive derive(target_, source_);
  const auto feature = derive.TargetOf<QoxFeature>(second_);
  const auto used = feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody);
  // The cut makes a later feature depend on the derived body. It removes the slab from x = 5 to 6,
  // and so 100 of 1000.
  target_.Combine(used, {target_.Box({5, 0, 0}, {6, 10, 10})}, QoxOperation::kCut);
  ASSERT_TRUE(HasFigures(used, {900}));

  // Saved before the deletion, so that the file keeps the body while the open document loses it.
  source_.Save();
  QoxFeatureUtil::DeleteNodes({source_.MakerOf(second_)});
  ASSERT_TRUE(Ok(source_.Recompute()));
  // Has to exist before the recompute, whose messages are looked for in it below.
  WyxResultMessageParent messages;
  EXPECT_TRUE(target_.Recompute().IsError());
  EXPECT_THAT(
      messages.Messages(),
      testing::Contains(testing::Pointee(testing::Property(&WyxMessage::Code, 0xE03801F9))));
  target_.SaveAndReload();
  EXPECT_TRUE(derive.Collector()->IsSick());
  EXPECT_TRUE(WyxHospital::HasDiagnosis<QoxDiagDerivedSourceMissingFailure>(feature));
  // The body that the cut needs is kept with its last geometry, where an unused one would have
  // been removed.
  EXPECT_TRUE(HasFigures(used, {900}));

  source_.Close();  // its file still has the body
  source_.Document();
  // The source read from its file has the body again, so the derive recovers by a recompute alone.
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_TRUE(derive.Collector()->IsHealthy());
  EXPECT_FALSE(WyxHospital::IsPatient(feature));
  EXPECT_TRUE(IsStableSolid(target_, used, {900}));
}

}  // namespace
