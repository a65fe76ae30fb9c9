// A part-family member's derive of the earlier architecture had an ordinary copier: as it loads,
// a member's copier takes its place, its node id and its body features.
#include <gmock/gmock.h>

#include "module/derive/bodies/copier_state.h"
#include "module/derive/family/famlet.h"
#include "module/derive/tree/body_feature_types.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/families/family_util.h"
#include "platform/model/features/feature.h"
#include "platform/model/units/unit_util.h"
#include "tests/support/old_records.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

QoxDeselRow Row(const wchar_t* cell) {
  QoxDeselRow row;
  row.emplace_back(cell);
  return row;
}

TEST(FamletMemberUpgrade, GetsAMembersCopierThatKeepsTheNodeIdAndTheBodies) {
  // A box 10 × 20 × 30 whose length is L; the member "Long" has L = 25.
  TestPart source("Family.qzk"), target("Member.qzk", source.Folder());
  ZmoRef<QoxReal> length;
  ASSERT_TRUE(QoxUnitUtil::CreateRealAndEqn(L"10", source.Fragment(), kQoxDistance, L"L", length)
                  .Succeeded());
  const auto box = sketches::Extrude(
      sketches::Rectangle(source.Part(), {0, 0}, {20, 30}, {{0, 0, 0}, ZuGeVector3d::kXAxis}), 10);
  ASSERT_TRUE(box->GetState<QoxReal>(QoxExtrusion::kDistance)->SetExpression(L"L").IsOk());
  const auto table = source.New<QoxDeselTable>(Row(L"L"), QoxDeselTable::kKeptNodeIds);
  table->SetMember(L"Long", Row(L"25"));
  ASSERT_TRUE(source.Recompute().Succeeded());

  TvxRootFamletNode root;
  ASSERT_TRUE(root.SetDeselMember(table, L"Long"));
  ASSERT_TRUE(root.InitializeFrom(source.Part(), target.Fragment()));
  QoxNodeSet made;
  const auto part = ZmoCast<QoxDerivedPart>(root.Build(made));
  ASSERT_TRUE(part);
  ASSERT_TRUE(solids::Ok(target.Recompute()));
  const auto member = ZmoCast<QoxFamletCopier>(part->GetDerivedCopier());
  ASSERT_TRUE(member);

  // The earlier architecture: an ordinary copier, no entity tree, and the row kept apart.
  const auto fragment = target.Fragment();
  const auto row = member->GetRowDescriptor();
  const uint32_t id = member->GetNodeId();
  const auto old =
      Zmo::New<QoxDerivedPartCopier>(fragment, fragment, member->GetCompDef(),
                                     member->GetTransform(), part, member->GetDerivedTransform());
  std::vector<std::pair<ZmoRef<QoxFeature>, ZmoRef<QoxBody>>> bodies;
  for (const auto& feature : fragment->GetNodesOf<QoxFeature>()) {
    if (feature->GetTemplateGUID() != QoxDerivedBodyCopier::g_guid) continue;
    feature->GetState<QoxDPCState>(QoxDerivedBodyCopier::kCopierState)->Set(old);
    bodies.emplace_back(feature, feature->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody));
  }
  ASSERT_EQ(bodies.size(), 1u);
  const uint32_t source_body = source.Part()->GetSolidBodies().front()->GetNodeId();
  part->SetDerivedCopier(old);
  Zmo::Destroy(member);
  ASSERT_TRUE(fragment->ResetNodeId(old, id));
  // A copier of the same member that its derive had already let go of.
  const auto orphan =
      Zmo::New<QoxDerivedPartCopier>(fragment, fragment, old->GetCompDef(), nullptr, nullptr,
                                     ZmoRef<QoxDerivedTransformConstraint>());
  source.Save();
  target.Save(ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(
      17, [&](QoxDerivedPartCopier&, ZmoStream& out) {
        OldRecord record(out);
        record.Bool(true).MapHead(0).MapHead(0).MapHead(0).MapHead(0).MapHead(0).I32(0);
        record.Ref(row).MapHead(0).Bool(false).MapHead(0).MapHead(0).Ref(ZmoRef<>()).MapHead(0);
        record.MapHead(1).U32(source_body).Ref(bodies.front().second);
        record.U16(0).U16(0x1101).Bool(true).MapHead(0);
      }));
  target.Close();
  target.Document();

  ASSERT_TRUE(part);
  const auto swapped = ZmoCast<QoxFamletCopier>(part->GetDerivedCopier());
  ASSERT_TRUE(swapped);
  EXPECT_FALSE(old) << "the ordinary copier is gone";
  EXPECT_FALSE(orphan) << "and so is the one without a derive";
  EXPECT_EQ(swapped->GetNodeId(), id);
  EXPECT_EQ(swapped->GetRowDescriptor(), row);
  EXPECT_TRUE(swapped->GetTransform()) << "the identity at least";
  const auto& feature = bodies.front().first;
  EXPECT_EQ(feature->GetState<QoxDPCState>(QoxDerivedBodyCopier::kCopierState)->Get(), swapped);
  EXPECT_TRUE(swapped->GetPrimaryKey());
  EXPECT_TRUE(IsStableSolid(target, feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody),
                            {15000, 6}));
}

}  // namespace
