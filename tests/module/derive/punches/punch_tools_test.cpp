/*
 * Tests how a part offers the wires of its punch features and how a derive carries them into
 * another part. The tests add punches to the source, recompute it and read the wires back, mostly
 * through PunchWires, from the source or from a target derived from it. The callback of a derive
 * gathers the wires of the source, so the source is recomputed before the derive is made. Compared
 * are the wire's body and its QoxAltRepWireAttribute, which holds the hole index and the feature
 * tag.
 */
#include "module/derive/punches/punch_keys.h"
#include "module/derive/tree/body_feature_types.h"
#include "platform/kernel/construct.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/topology.h"
#include "platform/model/features/punch.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/services/punch_tool_util.h"
#include "tests/support/solids.h"
#include "tests/support/test_derive.h"

namespace {

// A closed square wire in the plane z = 0.
ObxBODY Square(double x, double y, double side) {
  // A fatal ASSERT needs a function that returns void, so a failure here is recorded and the wire
  // is returned as it stands. The first point is repeated as the last to close the square, which
  // leaves four vertices, not five.
  ObxBODY wire;
  EXPECT_TRUE(
      obx::make_polyline(
          {{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0}, {x, y, 0}}, wire,
          {})
          .Succeeded());
  return wire;
}

std::vector<ZmoRef<QoxWire>> PunchWires(const TestPart& part) {
  std::vector<ZmoRef<QoxWire>> wires;
  // The call is expected to succeed also when there is nothing to offer, as for the still empty
  // source in the first test.
  EXPECT_TRUE(TvxDerivedPunchFolderSrcKey::GetVisiblePunchWires(part.Part(), wires));
  return wires;
}

class DerivedPunches : public testing::Test {
 protected:
  // Declared before target_, whose initializer asks it for its folder, and so destroyed after it.
  TestPart source_{"Source.qzk"};
  TestPart target_{"Target.qzk", source_.Folder()};
};

TEST_F(DerivedPunches, OfferTheWiresOfPunchesThatAreOnAndOffered) {
  EXPECT_TRUE(PunchWires(source_).empty());
  const auto kept = QoxPunchFeature::Add(source_.Part(), Square(1, 0, 1), 7);
  const auto suppressed = QoxPunchFeature::Add(source_.Part(), Square(5, 0, 1));
  const auto withheld = QoxPunchFeature::Add(source_.Part(), Square(9, 0, 1));
  // A punch that carries no word on being offered is offered.
  const auto unmarked = QoxPunchFeature::Add(source_.Part(), Square(13, 0, 1));
  suppressed->SetDirectlySuppressed();
  withheld->FindAttribute<QoxTemplatePunchInfoAttr>()->SetOffered(false);
  unmarked->DeleteAttribute(unmarked->FindAttribute<QoxTemplatePunchInfoAttr>());
  ASSERT_TRUE(solids::Ok(source_.Recompute()));
  const auto wires = PunchWires(source_);
  // Wires come in the order in which their punches were added: suppressed and withheld drop out,
  // so kept is first and unmarked second.
  ASSERT_EQ(wires.size(), 2u);
  EXPECT_EQ(wires[0], SvxPunchToolUtil::Get()->GetPunchWire(kept));
  EXPECT_EQ(wires[1], SvxPunchToolUtil::Get()->GetPunchWire(unmarked));
  EXPECT_TRUE(obx::get_entity_box(ZmoCast<QoxWire3d>(wires[0])->GetModelerBody())
                  .Center()
                  .isEqualTo({1.5, 0.5, 0}));
}

TEST_F(DerivedPunches, GatherOneScaledMirroredWireInTheWireSetOfTheDerive) {
  QoxPunchFeature::Add(source_.Part(), Square(1, 0, 1), 7);
  QoxPunchFeature::Add(source_.Part(), Square(5, 0, 1))->SetDirectlySuppressed();
  ASSERT_TRUE(solids::Ok(source_.Recompute()));
  TestDerive derive(target_, source_, [&](auto& root) {
    for (const auto& wire : PunchWires(source_)) Include(root, wire);
    root.SetScaleExpression(L"2");
    root.SetMirrorPlane(DerivedMirrorPlane::kYZ);
  });
  ASSERT_TRUE(solids::Ok(target_.Result()));

  // A failed ASSERT returns from this lambda alone; the test around it goes on.
  const auto expect_one_wire = [&] {
    const auto wires = PunchWires(target_);
    ASSERT_EQ(wires.size(), 1u);
    const auto wire = ZmoCast<QoxWire3d>(wires[0]);
    ASSERT_TRUE(wire && wire->GetModelerBody());
    const BBox box = obx::get_entity_box(wire->GetModelerBody());
    // In the source x runs from 1 to 2. Scaled it runs from 2 to 4, and mirrored from -4 to -2,
    // while y just grows from 0..1 to 0..2.
    EXPECT_TRUE(box.min.isEqualTo({-4, 0, 0})) << box.min.x;
    EXPECT_TRUE(box.max.isEqualTo({-2, 2, 0})) << box.max.x;
    EXPECT_EQ(obx::get_all_vertices(wire->GetModelerBody()).size(), 4u);
    const auto alternative = wire->FindAttribute<QoxAltRepWireAttribute>();
    ASSERT_TRUE(alternative);
    EXPECT_EQ(alternative->GetHoleIndex(), 7);
    EXPECT_TRUE(alternative->IsVisible());
  };
  expect_one_wire();
  // An edit that changes nothing must neither leave a second wire beside the first nor lose the
  // scale, the mirror or the hole index.
  for (int compute = 0; compute < 2; ++compute) {
    derive.Edit([](auto&) {});
    ASSERT_TRUE(solids::Ok(target_.Recompute()));
    expect_one_wire();
  }
  target_.SaveAndReload();
  expect_one_wire();
  ASSERT_TRUE(solids::Ok(target_.Recompute()));
  expect_one_wire();
}

// Beside derived bodies a wire answers to the derive's tagging feature first, then to its source.
TEST_F(DerivedPunches, AWireBesideDerivedBodiesAnswersToTheTaggingFeatureFirst) {
  source_.Import(solids::Box({0, 0, -1}, {20, 4, 0}));
  const auto punch = QoxPunchFeature::Add(source_.Part(), Square(1, 0, 1), 3);
  const FqxFeatureTag source_tag{{punch->GetNodeId(), 2}};
  // Set before the derive is made, so that the copy has a source tag to carry on.
  SvxPunchToolUtil::Get()
      ->GetPunchWire(punch)
      ->FindAttribute<QoxAltRepWireAttribute>()
      ->SetFeatureTag(source_tag);
  ASSERT_TRUE(solids::Ok(source_.Recompute()));
  TestDerive derive(target_, source_, [&](auto& root) {
    for (const auto& wire : PunchWires(source_)) Include(root, wire);
  });
  ASSERT_TRUE(solids::Ok(target_.Result()));
  const auto tagging = target_.Fragment()->GetNodesOf<QoxFeature>();
  const auto initializer = std::ranges::find_if(tagging, [](const auto& feature) {
    return feature->GetTemplateGUID() == QoxBodyInitializer::g_guid;
  });
  ASSERT_NE(initializer, tagging.end());

  const auto wires = PunchWires(target_);
  ASSERT_EQ(wires.size(), 1u);
  const auto alternative = wires[0]->FindAttribute<QoxAltRepWireAttribute>();
  ASSERT_TRUE(alternative);
  // The initializer of the derive comes first, without an index, and the source's own entry, the
  // punch id with 2, comes second.
  const FqxFeatureTag expected{{(*initializer)->GetNodeId(), kFqxNoIndex}, source_tag[0]};
  EXPECT_EQ(alternative->GetFeatureTag(), expected);
  EXPECT_EQ(alternative->GetHoleIndex(), 3);
  // A copy: the part that holds the reference goes with the reload.
  const ZmoRef<QoxBody> body = target_.Part()->GetStoredSolidBody();
  // The box measures 20 by 4 by 1, hence 80; the wire adds nothing to the volume.
  EXPECT_TRUE(IsStableSolid(target_, body, 80));
  EXPECT_EQ(PunchWires(target_).size(), 1u);
}

TEST_F(DerivedPunches, AWireOfAnOlderFileHasNoBodyUntilItsFeatureComputes) {
  const auto punch = QoxPunchFeature::Add(source_.Part(), Square(1, 0, 1));
  ASSERT_TRUE(solids::Ok(source_.Recompute()));
  // The first revision of a wire in space stored nothing of its own.
  source_.SaveAndReload(ZmoSaveOptions().LayRecord<QoxWire3d>(0, [](auto&, ZmoStream&) {}));
  const auto features = source_.Part()->GetAllFeatures();
  ASSERT_EQ(features.size(), 1u);
  const auto wire = QoxPunchFeature::WireOf(features[0]);
  ASSERT_TRUE(wire);
  EXPECT_FALSE(wire->GetModelerBody());
  // The wire is there after the reload, but without a body. Marking the feature as edited has the
  // recompute run it, and that fills in the body of this same wire.
  features[0]->MarkEdited();
  ASSERT_TRUE(solids::Ok(source_.Recompute()));
  ASSERT_TRUE(wire->GetModelerBody());
  EXPECT_NEAR(obx::get_entity_box(wire->GetModelerBody()).Diagonal().length(), std::sqrt(2.0),
              1e-9);
}

}  // namespace
