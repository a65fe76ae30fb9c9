// Body initializers of the time before parts held several bodies come to list the part's solid.
#include <gmock/gmock.h>

#include <algorithm>

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/bodies/copier_state.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/tree/body_feature_types.h"
#include "module/storage/feature_revisions.h"
#include "platform/derive/copier.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/styles/ff_color.h"
#include "tests/support/old_records.h"
#include "tests/support/solids.h"
#include "tests/support/test_derive.h"

namespace {

constexpr uint32_t kRevisionBeforeSeveralBodies = TvxFeatureRevision::kBodyInitializerOneState - 1;

TEST(BodyInitializerUpgrade, ListsThePartsSolid) {
  TestPart part;
  const auto box = part.Box({0, 0, 0}, {1, 2, 3});
  const auto initializer = part.Add(QoxBodyInitializer::g_guid, {});
  initializer->SetRevision(kRevisionBeforeSeveralBodies);
  part.SaveAndReload();
  const auto listed = initializer->GetState<QoxBodyStateSet>(QoxBodyInitializer::kBodies);
  ASSERT_TRUE(listed);
  EXPECT_THAT(listed->GetBodies(), testing::ElementsAre(part.Part()->GetStoredSolidBody()));
  EXPECT_TRUE(IsStableSolid(part, box, 6));
}

// A derived part as a release before several bodies left it: its initializer held the derived
// body and made the part's solid of it; no derived-body feature did.
struct OldDerive {
  OldDerive(TestPart& source, TestPart& target, bool broken_link) : derive(target, source) {
    EXPECT_TRUE(solids::Ok(target.Recompute()));
    const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
    const auto folder =
        ZmoCast<QoxDerivedBodyFolderKeyBuilder>(copier->FindFolderKey(FolderType::kSolidBodies));
    initializer = folder ? folder->GetTaggingFeature() : nullptr;
    if (broken_link) {
      EXPECT_TRUE(solids::Ok(derive.Copier()->BreakLink()));
    }
    const auto copies = target.Fragment()->GetNodesOf<QoxFeature>();
    const auto copy =
        std::ranges::find(copies, QoxDerivedBodyCopier::g_guid, &QoxFeature::GetTemplateGUID);
    if (!initializer || copy == copies.end()) {
      ADD_FAILURE() << "The derive has no initializer or no body feature.";
      return;
    }
    derived_body = (*copy)->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody);
    initializer->ClearAllStates();
    initializer->SetState(QoxBodyInitializer::kBodies, derived_body);
    Zmo::New<QoxFFColor>(initializer, initializer, QoxFFColor::kFeature, L"Red");
    QoxFeatureUtil::DeleteNodes({*copy});
  }

  // The feature records as that release wrote them.
  ZmoSaveOptions OldFeatures() const {
    return ZmoSaveOptions().LayRecord<QoxFeature>(0, [this](QoxFeature& feature, ZmoStream& out) {
      OldRecord(out).U32(ZmoRef(&feature) == initializer ? kRevisionBeforeSeveralBodies
                                                         : feature.GetRevision());
    });
  }

  TestDerive derive;
  ZmoRef<QoxFeature> initializer;
  ZmoRef<QoxBody> derived_body;
};

std::vector<ZmoRef<QoxFeature>> BodyFeaturesOf(const TestPart& part) {
  auto features = part.Fragment()->GetNodesOf<QoxFeature>();
  std::erase_if(features, [](const auto& feature) {
    return feature->GetTemplateGUID() != QoxDerivedBodyCopier::g_guid;
  });
  return features;
}

// With its link broken, nothing would make the body again: a feature of today takes it over.
TEST(BodyInitializerUpgrade, GivesABrokenDeriveAFeatureThatKeepsItsBody) {
  TestPart source("Block.qzk"), target("Target.qzk", source.Folder());
  source.Box({0, 0, 0}, {1, 2, 3});
  OldDerive old(source, target, /*broken_link=*/true);
  target.SaveAndReload(old.OldFeatures());

  const auto features = BodyFeaturesOf(target);
  ASSERT_EQ(features.size(), 1u);
  const auto& feature = features.front();
  const auto solid = target.Part()->GetStoredSolidBody();
  EXPECT_EQ(feature->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody), old.derived_body);
  EXPECT_EQ(feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody), solid);
  const auto copier_state = feature->GetState<QoxDPCState>(QoxDerivedBodyCopier::kCopierState);
  ASSERT_TRUE(copier_state);
  EXPECT_EQ(copier_state->Get(), old.derive.Copier());

  // The initializer only tags, at the end of the derive and out of sight; its colour has moved.
  const auto listed = old.initializer->GetState<QoxBodyStateSet>(QoxBodyInitializer::kBodies);
  ASSERT_TRUE(listed);
  EXPECT_THAT(listed->GetBodies(), testing::ElementsAre(solid));
  const auto children = QoxBrowserUtil::GetBrowserChildren(old.derive.Collector());
  ASSERT_FALSE(children.empty());
  EXPECT_EQ(children.front(), feature);
  EXPECT_EQ(children.back(), old.initializer);
  EXPECT_TRUE(QoxBrowserUtil::IsHidden(old.initializer));
  EXPECT_FALSE(QoxBrowserUtil::IsHidden(feature));
  EXPECT_FALSE(feature->GetBrowserLabel().empty());
  EXPECT_FALSE(QoxFFColor::Of(old.initializer));
  const auto colour = QoxFFColor::Of(feature);
  ASSERT_TRUE(colour);
  EXPECT_EQ(colour->GetColorName(), L"Red");

  EXPECT_TRUE(IsStableSolid(target, solid, 6));
}

// A live derive makes its body features again when it next updates, so none is made on loading.
TEST(BodyInitializerUpgrade, LeavesALiveDeriveToItsUpdate) {
  TestPart source("Block.qzk"), target("Target.qzk", source.Folder());
  source.Box({0, 0, 0}, {1, 2, 3});
  OldDerive old(source, target, /*broken_link=*/false);
  target.SaveAndReload(old.OldFeatures());
  EXPECT_TRUE(BodyFeaturesOf(target).empty());
  const auto listed = old.initializer->GetState<QoxBodyStateSet>(QoxBodyInitializer::kBodies);
  ASSERT_TRUE(listed);
  EXPECT_THAT(listed->GetBodies(), testing::ElementsAre(target.Part()->GetStoredSolidBody()));
}

}  // namespace
