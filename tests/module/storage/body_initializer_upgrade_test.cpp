// Body initializers of the time before parts held several bodies come to list the part's solid.
#include <gmock/gmock.h>

#include <stdexcept>

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/tree/body_feature_types.h"
#include "module/storage/feature_revisions.h"
#include "platform/derive/copier.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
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

// A derive whose link is broken keeps its body only through a feature of its own, which cannot
// be made of the old initializer yet.
TEST(BodyInitializerUpgrade, IsRefusedWhereABrokenDeriveWouldLoseItsBody) {
  TestPart source("Block.qzk"), target("Target.qzk", source.Folder());
  source.Box({0, 0, 0}, {1, 2, 3});
  const TestDerive derive(target, source);
  ASSERT_TRUE(solids::Ok(target.Recompute()));
  const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
  const auto folder =
      ZmoCast<QoxDerivedBodyFolderKeyBuilder>(copier->FindFolderKey(FolderType::kSolidBodies));
  const auto tagging = folder ? folder->GetTaggingFeature() : nullptr;
  ASSERT_TRUE(tagging);

  ASSERT_TRUE(solids::Ok(derive.Copier()->BreakLink()));
  tagging->SetRevision(kRevisionBeforeSeveralBodies);
  target.Save();
  target.Close();
  EXPECT_THAT([&] { target.Document(); },
              testing::ThrowsMessage<std::runtime_error>(
                  testing::HasSubstr("QoxFeature that is too old to be upgraded: the body of its "
                                     "derived part, whose link is broken, would be lost.")));
}

}  // namespace
