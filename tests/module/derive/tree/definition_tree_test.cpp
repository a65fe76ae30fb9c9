/*
 * Checks the tree in which the objects of a source part are chosen for a derive, and how those
 * choices fare when either part changes later. A root is initialized from the source, states are
 * set on its nodes, Build turns them into a collector, and the target's compute makes the copies.
 * Setting a state returns the one that results, which may differ from the one asked for, and many
 * checks rest on that.
 */
#include <gmock/gmock.h>

#include "module/derive/tree/object/object_nodes.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/parameters/real.h"
#include "platform/model/sketches/sketch_on_plane.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/services/export.h"
#include "tests/support/solids.h"
#include "tests/support/test_derive.h"

namespace {

using enum DerivedState;
using solids::Ok;

class DefinitionTree : public testing::Test {
 protected:
  // The label is the same by default, so two planes made without one have equal names. The check
  // is an EXPECT because a fatal assertion cannot stand in a function that returns a value.
  ZmoRef<QoxPlane> Plane(double z, const std::wstring& label = L"Deck") {
    const auto plane =
        QoxSketchUtil::NewWorkPlane(source_.Fragment(), {{0, 0, z}, ZuGeVector3d::kZAxis});
    plane->SetBrowserLabel(label);
    EXPECT_TRUE(Ok(source_.Recompute()));
    return plane;
  }
  ZmoRef<QoxReal> Parameter(const std::wstring& name) {
    const auto parameter = source_.New<QoxReal>(1.0);
    parameter->SetFlag(QoxParameterFlag::kUser);
    parameter->SetName(name);
    EXPECT_TRUE(Ok(source_.Recompute()));
    return parameter;
  }
  // Goes from the object to its source key and from there to the node that holds the key. The
  // object must have a key in the tree.
  static HlxBaseDerivedNode& NodeOf(const TvxRootDPNode& root, const ZmoRef<>& object) {
    return *root.FindSrcKeyOf(object)->GetParent();
  }

  TestPart source_{"Source.qzk"};
  TestPart target_{"Target.qzk", source_.Folder()};
};

TEST_F(DefinitionTree, StartsWithWhatIsVisibleOrSharedAndFoldsStatesUp) {
  const auto shown = Plane(1), hidden = Plane(2);
  hidden->SetInvisible();
  const auto shared = Parameter(L"width"), kept_back = Parameter(L"depth");
  SvxExport::Get()->Export(shared);

  TvxRootDPNode root;
  ASSERT_TRUE(root.InitializeFrom(source_.Part(), target_.Fragment()));
  EXPECT_EQ(NodeOf(root, shown).GetState(), kDerived);
  EXPECT_EQ(NodeOf(root, hidden).GetState(), kExcluded);
  EXPECT_EQ(NodeOf(root, shared).GetState(), kDerived);
  // A click would normally turn an excluded node to derived; here it has no effect.
  EXPECT_EQ(NodeOf(root, kept_back).Click(), kExcluded) << "it is not shared";
  EXPECT_EQ(root.GetState(), kMixed);
  EXPECT_EQ(root.GetFolderNode(FolderType::kSketches)->SetState(kDerived), kExcluded) << "empty";
  EXPECT_EQ(root.GetFolderNode(FolderType::kReferenceDocParameters), nullptr);

  // With the switch on, even the hidden plane and the unshared parameter can be derived, so the
  // root reaches kDerived in full.
  root.SetCanDeriveNonSharedNodes(true);
  EXPECT_EQ(root.SetState(kDerived), kDerived) << "empty folders have no say";
  root.SetCanDeriveNonSharedNodes(false);
  EXPECT_TRUE(NodeOf(root, kept_back).IsLocked());
  // Neither plane was exported here, and their folder ends up excluded. Of the two parameters only
  // width was exported, which leaves that folder mixed.
  EXPECT_EQ(root.GetFolderNode(FolderType::kWorkGeometry)->GetState(), kExcluded);
  EXPECT_EQ(root.GetFolderNode(FolderType::kParameters)->GetState(), kMixed);
  EXPECT_EQ(root.GetPrimaryNode()->AddSrcKey(shared), nullptr) << "it has its node";
}

TEST_F(DefinitionTree, GivesAPlaneThatIsDerivedAgainItsOldNodeId) {
  const auto plane = Plane(1);
  TestDerive derive(target_, source_);
  // The number is kept, not a reference, because the derived plane goes away in between.
  const uint32_t id = derive.TargetOf(plane)->GetNodeId();

  derive.Edit([&](auto& root) { Exclude(root, plane); });
  EXPECT_FALSE(target_.Fragment()->GetNode(id));
  // The reload shows that the old id is remembered in the saved file and not just in memory.
  target_.SaveAndReload();
  derive.Edit([&](auto& root) { Include(root, plane); });
  ASSERT_TRUE(derive.TargetOf(plane));
  EXPECT_EQ(derive.TargetOf(plane)->GetNodeId(), id);
}

TEST_F(DefinitionTree, KeepsAPlaneThatHasASketchOnIt) {
  const auto plane = Plane(1);
  TestDerive derive(target_, source_);
  const auto derived = derive.TargetOf<QoxPlane>(plane);
  const auto sketch = QoxSketchOnPlane::NewSketch(derived);

  derive.Edit([&](auto& root) { EXPECT_EQ(Exclude(root, plane), kDerived); });
  // The exclusion refused above is now stored directly, past the check. The derived plane must
  // still survive and follow the source, since the sketch rests on it: its origin moves from 1 to
  // 7.
  derive.Edit([&](auto& root) { NodeOf(root, plane).StoreState(kExcluded); });
  plane->SetPlane({{0, 0, 7}, ZuGeVector3d::kZAxis});
  ASSERT_TRUE(Ok(source_.Recompute()));
  ASSERT_TRUE(Ok(target_.Recompute()));
  EXPECT_EQ(sketch->GetPlacement().origin().z, 7);

  // Without its source it is a plane like any other.
  QoxFeatureUtil::DeleteNodes({plane});
  ASSERT_TRUE(Ok(source_.Recompute()));
  EXPECT_TRUE(Ok(target_.Recompute()));
  ASSERT_TRUE(derived);
  EXPECT_FALSE(derive.Copier()->FindKeyOfTarget(derived));
}

TEST_F(DefinitionTree, MakesAPatientOfWhatTheSourceWithdrawsUntilItIsSharedAgain) {
  const auto plane = Plane(1);
  const TestDerive derive(target_, source_);
  const auto derived = derive.TargetOf(plane);

  SvxExport::Get()->Withdraw(plane);
  // The compute reports an error but does not remove the derived plane, which remains as a patient
  // and can recover.
  EXPECT_TRUE(target_.Recompute().IsError());
  EXPECT_TRUE(WyxHospital::IsPatient(derived));

  SvxExport::Get()->Export(plane);
  source_.Part()->NoteChanged();
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_FALSE(WyxHospital::IsPatient(derived));
  EXPECT_TRUE(derive.Collector()->IsHealthy());
}

TEST_F(DefinitionTree, KeepsItsChoicesWhenTheSourceChangesBeforeTheFirstCompute) {
  const auto plane = Plane(1);
  // Declared outside the block because the collector has to outlive the tree that builds it.
  ZmoRef<QoxDerivedCollector> collector;
  {
    TvxRootDPNode root;
    QoxNodeSet nodes;
    ASSERT_TRUE(root.InitializeFrom(source_.Part(), target_.Fragment()));
    collector = root.Build(nodes);
  }
  // This plane is visible and would be derived by default in a fresh tree. A count of 1 shows that
  // the first compute uses the stored choices.
  Plane(2, L"Later");
  ASSERT_TRUE(Ok(target_.Recompute()));
  EXPECT_EQ(collector->GetChildrenOf<QoxPlane>().size(), 1);
}

TEST_F(DefinitionTree, LabelsEqualNamesApartAndKeepsThem) {
  const auto first = Plane(1), second = Plane(2);
  // Deck_7 is already in the target, so the second plane gets Deck_8, one above the highest number
  // in use, although Deck_1 is free.
  QoxSketchUtil::NewWorkPlane(target_.Fragment(), {})->SetBrowserLabel(L"Deck_7");
  const TestDerive derive(target_, source_);
  source_.Part()->NoteChanged();
  ASSERT_TRUE(Ok(target_.Recompute()));
  EXPECT_EQ(derive.TargetOf(first)->GetBrowserLabel(), L"Deck");
  EXPECT_EQ(derive.TargetOf(second)->GetBrowserLabel(), L"Deck_8");
}

TEST_F(DefinitionTree, FollowsAnAssociativeDesignViewAgainstTheUser) {
  const auto plane = Plane(1);
  TestDerive derive(target_, source_, [&](auto& root) {
    root.SetAssocDV(true);
    // While the tree follows the design view, visibility decides and the exclusion is turned down.
    // Once the plane is hidden, including it is turned down in the same way.
    EXPECT_EQ(Exclude(root, plane), kDerived);
  });
  plane->SetInvisible();
  source_.Part()->NoteChanged();
  ASSERT_TRUE(Ok(target_.Recompute()));
  EXPECT_FALSE(derive.TargetOf(plane));
  derive.Edit([&](auto& root) { EXPECT_EQ(Include(root, plane), kExcluded); });

  // The source has no view of this name. The reopened tree then gives up following a view and
  // shows an empty name.
  derive.Collector()->SetDV(L"Gone");
  EXPECT_FALSE(derive.Reopen()->IsAssocDV());
  EXPECT_EQ(derive.Reopen()->GetDV(), L"");
}

TEST_F(DefinitionTree, LeavesWorkGeometryOutOfADeriveThatDistorts) {
  const auto plane = Plane(1);
  source_.Box({0, 0, 0}, {1, 2, 3});
  const TestDerive derive(target_, source_, [](auto& root) {
    ZuGeMatrix3d stretch;
    // Only x is stretched, which no uniform scale can express. The box of 1 by 2 by 3 becomes 2 by
    // 2 by 3, and its volume goes from 6 to 12.
    stretch(0, 0) = 2;
    root.SetTransformation(stretch, true, false);
  });
  EXPECT_FALSE(derive.TargetOf(plane));
  EXPECT_TRUE(HasFigures(target_.Part()->GetStoredSolidBody(), {12}));
}

TEST(ObjectWithChildren, AgreesWithThoseThatCannotChange) {
  // A click heads for the opposite of the node's own state, but a locked child may not follow.
  // From kDerived over a derived child full exclusion is out of reach, so it stops at kMixed; over
  // an excluded child it reaches kExcluded.
  const struct {
    DerivedState own, locked_child, next;
  } cases[] = {{kDerived, kDerived, kMixed},
               {kDerived, kExcluded, kExcluded},
               {kMixed, kDerived, kDerived},
               {kExcluded, kExcluded, kMixed}};
  for (const auto& [own, locked_child, next] : cases) {
    TvxLeafDerivedMultiNode node;
    // The node takes ownership of the child, and the plain pointer stays valid while the node
    // lives.
    auto* child =
        node.Add(std::make_unique<TvxLeafDerivedNode>(), std::make_unique<TvxDerivedObjSrcKey>(1));
    // The child gets its state before it is locked, and the node's own state is stored last, just
    // before the click.
    child->StoreState(locked_child);
    child->SetChangeable(false);
    node.StoreState(own);
    EXPECT_EQ(node.Click(), next);
    EXPECT_EQ(child->GetState(), locked_child);
  }
}

}  // namespace
