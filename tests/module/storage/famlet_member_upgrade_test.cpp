// A part-family member's derive of the earlier architecture had an ordinary copier: as it loads,
// a member's copier takes its place, its node id and its body features.
#include <gmock/gmock.h>

#include "module/derive/bodies/copier_state.h"
#include "module/derive/family/famlet.h"
#include "module/derive/tree/body_feature_types.h"
#include "module/storage/feature_revisions.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/browser/browser_info_attribute.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/families/family_util.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/units/unit_util.h"
#include "tests/support/old_records.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

// A table row with a single cell, used both for the heading L and for the value 25 of the member.
QoxDeselRow Row(const wchar_t* cell) {
  QoxDeselRow row;
  row.emplace_back(cell);
  return row;
}

// A box 10 × 20 × 30 whose length is L, whose member "Long" has L = 25, and a derive of that
// member.
struct Member {
  Member() {
    EXPECT_TRUE(QoxUnitUtil::CreateRealAndEqn(L"10", source.Fragment(), kQoxDistance, L"L", length)
                    .Succeeded());
    const auto box = sketches::Extrude(
        sketches::Rectangle(source.Part(), {0, 0}, {20, 30}, {{0, 0, 0}, ZuGeVector3d::kXAxis}),
        10);
    // Ties the extrusion distance to L, so the member changes the solid: the source has 20 × 30 ×
    // 10 = 6000, the member 20 × 30 × 25 = 15000. A derive that lost its member would show up in
    // the volume.
    EXPECT_TRUE(box->GetState<QoxReal>(QoxExtrusion::kDistance)->SetExpression(L"L").IsOk());
    const auto table = source.New<QoxDeselTable>(Row(L"L"), QoxDeselTable::kKeptNodeIds);
    table->SetMember(L"Long", Row(L"25"));
    EXPECT_TRUE(source.Recompute().Succeeded());
    TvxRootFamletNode root;
    // The member is chosen before the node is initialized and built, so the derive is made for
    // "Long" and not for the source as it is.
    EXPECT_TRUE(root.SetDeselMember(table, L"Long"));
    EXPECT_TRUE(root.InitializeFrom(source.Part(), target.Fragment()));
    QoxNodeSet made;
    part = ZmoCast<QoxDerivedPart>(root.Build(made));
    EXPECT_TRUE(part && solids::Ok(target.Recompute()));
    // A constructor cannot use the fatal ASSERT macros, so a failed build leaves `member` null and
    // the tests assert it again before they go on.
    member = part ? ZmoCast<QoxFamletCopier>(part->GetDerivedCopier()) : nullptr;
    EXPECT_TRUE(member);
  }

  // The earlier architecture: an ordinary copier in the member's place, and no entity tree.
  ZmoRef<QoxDerivedPartCopier> MakeOld() {
    const auto fragment = target.Fragment();
    // The id has to be read now, because the member's copier is destroyed further down.
    const uint32_t id = member->GetNodeId();
    const auto old =
        Zmo::New<QoxDerivedPartCopier>(fragment, fragment, member->GetCompDef(),
                                       member->GetTransform(), part, member->GetDerivedTransform());
    // The body features and the part are pointed at the new copier before the old one is
    // destroyed, so that none of them is left referring to a destroyed object.
    for (const auto& feature : fragment->GetNodesOf<QoxFeature>())
      if (feature->GetTemplateGUID() == QoxDerivedBodyCopier::g_guid)
        feature->GetState<QoxDPCState>(QoxDerivedBodyCopier::kCopierState)->Set(old);
    part->SetDerivedCopier(old);
    Zmo::Destroy(member);
    // The id can be given to the ordinary copier only after the member's copier, which held it, is
    // gone.
    EXPECT_TRUE(fragment->ResetNodeId(old, id));
    return old;
  }

  // The source is declared first because the target's initializer uses its folder.
  TestPart source{"Family.qzk"};
  TestPart target{"Member.qzk", source.Folder()};
  ZmoRef<QoxReal> length;
  ZmoRef<QoxDerivedPart> part;
  ZmoRef<QoxFamletCopier> member;
};

// Up to revision 13 a derive kept its one body beside its maps, and its body initializer started
// the part's solid from it. A member's derive of that layout gets its body feature and a member's
// copier that the feature follows.
TEST(FamletMemberUpgrade, GetsABodyFeatureThatFollowsTheMembersCopierFromTheSingleBodyLayout) {
  Member old;
  ASSERT_TRUE(old.member);
  const auto fragment = old.target.Fragment();
  // Row and id are read before MakeOld destroys the member's copier; after the load they show that
  // its replacement describes the same member under the same id.
  const auto row = old.member->GetRowDescriptor();
  const uint32_t id = old.member->GetNodeId();
  ZmoRef<QoxFeature> initializer, body_feature;
  for (const auto& child : old.part->GetChildren()) {
    const auto feature = ZmoCast<QoxFeature>(child);
    const WyxGUID type = feature ? feature->GetTemplateGUID() : WyxGUID();
    if (type == QoxBodyInitializer::g_guid) initializer = feature;
    if (type == QoxDerivedBodyCopier::g_guid) body_feature = feature;
  }
  ASSERT_TRUE(initializer && body_feature);
  // Taken before the body feature is deleted, since the initializer and the record both need the
  // body afterwards.
  const auto body = body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody);
  // Leaves the initializer with the body as its one state, the form in which it started the solid
  // itself.
  initializer->ClearAllStates();
  initializer->SetState(QoxBodyInitializer::kBodies, body);
  // With the feature gone, the load has to make a new one. Deleting it before MakeOld also means
  // that MakeOld finds no body feature to redirect.
  QoxFeatureUtil::DeleteNodes({body_feature});
  const auto copier = old.MakeOld();
  Zmo::Destroy(copier->GetRootEnt());
  // One below the revision that changed the initializer's states, so the feature counts as older
  // than that change.
  constexpr uint32_t kRevisionBeforeSeveralBodies =
      TvxFeatureRevision::kBodyInitializerOneState - 1;
  old.source.Save();
  old.target.Save(
      ZmoSaveOptions()
          .LayRecord<QoxDerivedPartCopier>(12,
                                           [&](QoxDerivedPartCopier&, ZmoStream& out) {
                                             OldRecord record(out);
                                             // Revision 12 still begins with the single body. The
                                             // maps of objects stay empty, so this reference and
                                             // the initializer's state are what leads to the body;
                                             // the family row further down names the member.
                                             record.Ref(body).Bool(true);  // each body apart
                                             record.MapHead(0).MapHead(0).MapHead(0);
                                             record.MapHead(0).MapHead(0).I32(0).Ref(row);
                                             record.MapHead(0).Bool(false).MapHead(0);
                                             record.MapHead(0).Ref(ZmoRef<>());
                                           })
          .LayRecord<QoxFeature>(0, [&](QoxFeature& feature, ZmoStream& out) {
            // This writer runs for the features of the target, not just for the initializer. The
            // others must write their own revision, or they would be upgraded as old ones too.
            OldRecord(out).U32(ZmoRef(&feature) == initializer ? kRevisionBeforeSeveralBodies
                                                               : feature.GetRevision());
          }));
  old.target.Close();
  old.target.Document();

  ASSERT_TRUE(old.part);
  const auto swapped = ZmoCast<QoxFamletCopier>(old.part->GetDerivedCopier());
  ASSERT_TRUE(swapped);
  EXPECT_EQ(swapped->GetNodeId(), id);
  EXPECT_EQ(swapped->GetRowDescriptor(), row);
  std::vector<ZmoRef<QoxFeature>> carriers;
  for (const auto& feature : fragment->GetNodesOf<QoxFeature>())
    if (feature->GetTemplateGUID() == QoxDerivedBodyCopier::g_guid) carriers.push_back(feature);
  // Exactly one: the upgrade has to create the body feature that was deleted, and must not create
  // a second one.
  ASSERT_EQ(carriers.size(), 1u);
  const auto state = carriers.front()->GetState<QoxDPCState>(QoxDerivedBodyCopier::kCopierState);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->Get(), ZmoRef<QoxDerivedPartCopier>(swapped));
  EXPECT_TRUE(IsStableSolid(old.target,
                            carriers.front()->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody),
                            {15000, 6}));
}

TEST(FamletMemberUpgrade, GetsAMembersCopierThatKeepsTheNodeIdAndTheBodies) {
  Member member;
  ASSERT_TRUE(member.member);
  const auto& part = member.part;
  const auto fragment = member.target.Fragment();
  const auto row = member.member->GetRowDescriptor();
  const uint32_t id = member.member->GetNodeId();
  // Pairs each body feature with its cached body before the copier is exchanged, for use in the
  // record and in the checks after the load.
  std::vector<std::pair<ZmoRef<QoxFeature>, ZmoRef<QoxBody>>> bodies;
  for (const auto& feature : fragment->GetNodesOf<QoxFeature>())
    if (feature->GetTemplateGUID() == QoxDerivedBodyCopier::g_guid)
      bodies.emplace_back(feature, feature->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody));
  ASSERT_EQ(bodies.size(), 1u);
  // The record keys its bodies by the node id in the source, so the id comes from the source's
  // solid and not from the derived one.
  const uint32_t source_body = member.source.Part()->GetSolidBodies().front()->GetNodeId();
  const auto old = member.MakeOld();
  // Its browser lost track of the body feature, and showed the tagging feature first: the upgrade
  // that finishes each derived part's copier puts it in today's order.
  ZmoRef<QoxNode> tagging;
  for (const auto& child : part->GetChildren())
    if (const auto feature = ZmoCast<QoxFeature>(child);
        feature && feature->GetTemplateGUID() == QoxBodyInitializer::g_guid)
      tagging = child;
  ASSERT_TRUE(tagging);
  QoxBrowserUtil::DoReorderSurgery(tagging, part, QoxBrowserUtil::kFirstChild);
  QoxBrowserUtil::UnHideBrowserChild(part, tagging);
  QoxBrowserUtil::RemoveBrowserChild(part, bodies.front().first);
  // A copier of the same member that its derive had already let go of.
  const auto orphan =
      Zmo::New<QoxDerivedPartCopier>(fragment, fragment, old->GetCompDef(), nullptr, nullptr,
                                     ZmoRef<QoxDerivedTransformConstraint>());
  member.source.Save();
  member.target.Save(ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(
      17, [&](QoxDerivedPartCopier&, ZmoStream& out) {
        OldRecord record(out);
        record.Bool(true).MapHead(0).MapHead(0).MapHead(0).MapHead(0).MapHead(0).I32(0);
        record.Ref(row).MapHead(0).Bool(false).MapHead(0).MapHead(0).Ref(ZmoRef<>()).MapHead(0);
        // One entry leads from the source body to the cached body, which lets the upgrade bind the
        // existing feature again instead of making a new one.
        record.MapHead(1).U32(source_body).Ref(bodies.front().second);
        record.U16(0).U16(0x1101).Bool(true).MapHead(0);
      }));
  member.target.Close();
  member.target.Document();

  ASSERT_TRUE(part);
  const auto swapped = ZmoCast<QoxFamletCopier>(part->GetDerivedCopier());
  ASSERT_TRUE(swapped);
  EXPECT_FALSE(old) << "the ordinary copier is gone";
  EXPECT_FALSE(orphan) << "and so is the one without a derive";
  // The id has now passed from the member's copier to the ordinary one and on to the new member's
  // copier, so whatever names the copier by id still finds it.
  EXPECT_EQ(swapped->GetNodeId(), id);
  EXPECT_EQ(swapped->GetRowDescriptor(), row);
  EXPECT_TRUE(swapped->GetTransform()) << "the identity at least";
  const auto& feature = bodies.front().first;
  // The feature is the one from before the save, and its state must follow the new copier, not the
  // ordinary one that was destroyed.
  EXPECT_EQ(feature->GetState<QoxDPCState>(QoxDerivedBodyCopier::kCopierState)->Get(), swapped);
  EXPECT_TRUE(swapped->GetPrimaryKey());
  const auto* browser = QoxBrowserInfoAttribute::Of(part);
  ASSERT_TRUE(browser && tagging);
  // Before the save the tagging feature was first and visible and the body feature was not listed;
  // the order and the hidden state must both be restored.
  EXPECT_THAT(browser->GetChildren(),
              testing::ElementsAre(ZmoRef<QoxNode>(bodies.front().first), tagging));
  EXPECT_TRUE(QoxBrowserUtil::IsHidden(tagging));
  EXPECT_TRUE(IsStableSolid(
      member.target, feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody), {15000, 6}));
}

}  // namespace
