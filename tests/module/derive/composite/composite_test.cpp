/*
 * Builds a composite under a derive's root and checks the bodies that an update makes from the
 * faces of its leaves. The fixture joins collector, copier and root, then lets the root turn a
 * node tree into the composite. A test sets faces on leaves and calls Update, which synchronizes
 * and then computes with the same node set. The last test goes the other way, from the reloaded
 * objects back to nodes.
 */
#include "module/derive/composite/composite_entities.h"
#include "module/derive/composite/composite_keys.h"
#include "module/derive/documents/derived_part.h"
#include "platform/kernel/operation_count.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using enum DerivedState;
using solids::Ok;

// A composite of the bodies 1 to 3, made from nodes that also list an excluded body 4.
class CompositeDerive : public testing::Test {
 protected:
  CompositeDerive() {
    collector->SetDerivedCopier(
        part.New<QoxDerivedPartCopier>(nullptr, nullptr, collector, nullptr));
    collector->GetDerivedCopier()->SetRootEnt(root);
    root->SetSrcInfo(Zmo::New<QoxCompositeSrcKey>(root, root));
    root->SetState(kMixed);

    node.SetSrcInfo(std::make_unique<HlxCompositeSrcKey>(kSource));
    // The ids go in out of order. Body 4 is excluded and gets no leaf, and the tree read back
    // later lists 1, 2, 3.
    for (const uint32_t id : {3, 1, 4, 2}) {
      node.Add(std::make_unique<HlxCompositeLeafDerivedNode>(),
               std::make_unique<HlxModlrBodySrcKey>(id))
          ->SetState(id == 4 ? kExcluded : kDerived);
    }
    composite = ZmoCast<QoxCompositeDerivedEnt>(root->AddNode(&node, HlxCreate::kAlone));
  }

  ZmoRef<QoxCompositeLeafDerivedEnt> Leaf(size_t index) const {
    return ZmoCast<QoxCompositeLeafDerivedEnt>(composite->GetChildren().at(index));
  }
  WyxResult Update() {
    QoxNodeSet nodes;
    EXPECT_TRUE(composite->PostSynchronize(&node, nodes));
    return composite->Compute(&node, nullptr, nodes);
  }

  const QoxNodeRef kSource{{}, {5, 6}, 7};
  // Members are built in this order: the collector needs the part, and the root needs the
  // collector.
  TestPart part;
  ZmoRef<QoxDerivedPart> collector = part.New<QoxDerivedPart>(L"Skin");
  ZmoRef<QoxMultiDerivedEnt> root = Zmo::New<QoxMultiDerivedEnt>(collector);
  HlxCompositeNode node;
  ZmoRef<QoxCompositeDerivedEnt> composite;
  ObxBODY box = solids::Box({0, 0, 0}, {2, 2, 2});
};

TEST_F(CompositeDerive, MakesASolidOfAllFacesAndASheetOfSome) {
  ASSERT_EQ(composite->GetChildren().size(), 3u);
  std::vector<ObxFACE> faces = obx::get_all_faces(box);
  // Six faces close into a solid. Five of them, each 2 x 2, leave an open sheet of area 5 * 4 =
  // 20.
  Leaf(0)->SetFaces(faces);
  faces.pop_back();
  Leaf(1)->SetFaces(faces);

  // The second pass shows that an update can be repeated on its own result.
  for (int update = 0; update < 2; ++update) {
    EXPECT_TRUE(Ok(Update()));
    const std::vector<ObxBODY> bodies = composite->GetBodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_NE(bodies[0], box);
    EXPECT_TRUE(solids::IsSolid(bodies[0], 8, 6));
    EXPECT_TRUE(obx::has_sheet_lumps(bodies[1]));
    EXPECT_NEAR(solids::Area(bodies[1]), 20, 1e-9);
    // The leaf without faces keeps an empty slot, so the indexes of bodies and leaves stay in
    // step.
    EXPECT_FALSE(bodies[2]);
  }
}

TEST_F(CompositeDerive, ReportsABodyThatCannotBeMade) {
  Leaf(0)->SetFaces({obx::get_face(box)});
  const ObxInjectedFault fault(1, ObxInjectedFault::Kind::kException, 2);
  EXPECT_TRUE(Update().IsError());
  // One entry fewer than the three that a successful update leaves.
  EXPECT_EQ(composite->GetBodies().size(), 2u);
}

TEST_F(CompositeDerive, ReopensAsATreeThatCanBeCloned) {
  Leaf(0)->SetFaces(obx::get_all_faces(box));
  EXPECT_TRUE(Ok(Update()));
  ZmoCast<QoxCompositeSrcKey>(composite->GetSrcInfo())->SetTargetNodeId(9);
  part.SaveAndReload();
  // Bodies are not there after a reload until an update makes them again, whereas the key keeps
  // its target id.
  EXPECT_TRUE(composite->GetBodies().empty());
  EXPECT_EQ(ZmoCast<QoxCompositeSrcKey>(composite->GetSrcInfo())->GetTargetNodeId(), 9u);

  HlxRootCorvaneNode reopened;
  ASSERT_TRUE(reopened.InitFromCorvaneObject(collector));
  ASSERT_EQ(reopened.GetChildCount(), 1u);
  const auto clone = reopened.GetChildren()[0]->Clone();
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetKeyAs<HlxCompositeSrcKey>()->GetNodeRef(), kSource);
  std::vector<uint32_t> ids;
  for (const auto& leaf : clone->AsMulti()->GetChildren()) {
    ids.push_back(leaf->GetKeyAs<HlxModlrBodySrcKey>()->GetModelerBodyId());
    EXPECT_EQ(leaf->GetState(), kDerived);
  }
  EXPECT_THAT(ids, testing::ElementsAre(1, 2, 3));
}

}  // namespace
