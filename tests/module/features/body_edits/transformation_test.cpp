/*
 * Exercises the transformation feature, which applies a list of matrices to a set of bodies. Move
 * from edits.h adds it, and Spans then compares the bounding box of the moved block with corners
 * worked out by hand. Direct edits attach a composer to the feature's transform, so that a
 * distance or an angle drives the matrix and shows up as a dimension. Further tests cover
 * birthdays, previews, older revisions and bodies that have failed.
 */
#include <numbers>

#include "platform/model/compute/engine.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/direct_edit.h"
#include "platform/model/features/feature_attributes.h"
#include "tests/module/features/body_edits/edits.h"

namespace {

using namespace edits;
using namespace QoxTransformation;
using std::numbers::pi;

TEST(Transformation, AppliesItsFirstTransformFirst) {
  auto [part, body] = Block();
  const auto matrices = {ZuGeMatrix3d::translation({1, 0, 0}),
                         ZuGeMatrix3d::rotation(pi / 2, ZuGeVector3d::kZAxis)};
  Move(part, {body}, matrices);
  // The shift puts the block at x = 1 to 11, and the quarter turn takes (x, y) to (-y, x), which
  // gives x = -6 to 0 and y = 1 to 11. In the other order x would run from -5 to 1. The second
  // check shows that recomputes do not apply the move twice.
  EXPECT_TRUE(Spans(body, {-6, 1, 0}, {0, 11, 4}));
  EXPECT_TRUE(IsStableSolid(part, body, {240, 6}));
  EXPECT_TRUE(Spans(body, {-6, 1, 0}, {0, 11, 4}));
  EXPECT_EQ(part.Part()->GetBodyChanges().moved.at(body->GetNodeId()).origin(),
            ZuGePoint3d(0, 1, 0));
}

TEST(Transformation, StretchesOnlyFromTheBirthdayThatAllowsIt) {
  auto [part, body] = Block();
  ZuGeMatrix3d stretch;
  // Doubles x only, so the volume goes from 240 to 480. A birthday of 2000 allows this and 1999
  // does not; the refused move leaves the body as it was and reports no motion.
  stretch(0, 0) = 2;
  const auto feature = Move(part, {body}, {stretch});
  feature->SetBirthday(2000);
  EXPECT_TRUE(IsStableSolid(part, body, {480, 6}));

  feature->SetBirthday(1999);
  (void)part.RecomputeAll();
  EXPECT_TRUE(FailsWith(feature, 0xE00403E1));
  EXPECT_TRUE(HasFigures(body, 240));
  EXPECT_TRUE(part.Part()->GetBodyChanges().moved.empty());
  EXPECT_TRUE(FailsWith(Move(part, {}, {stretch}), 0xE00403E1));
}

TEST(Transformation, KeepsACylinderThatOnlyMoves) {
  TestPart part;
  const auto body = part.Cylinder({}, 1, 2);
  Move(part, {body}, {ZuGeMatrix3d::translation({3, 0, 0})})->SetBirthday(2000);
  EXPECT_TRUE(IsStableSolid(part, body, {2 * pi, 3}));
  // The birthday would allow stretching, yet a plain move must keep the wall a true cylinder.
  EXPECT_TRUE(obx::is_CylindricalFace(FaceAt(body, {3, 0, 1})));
}

TEST(Transformation, FollowsAndDimensionsTheParameterOfADirectEdit) {
  auto [part, body] = Block();
  const auto feature = Move(part, {body}, {{}});
  const auto distance = part.New<QoxReal>(2.0);
  // The direction has length 5, but only its sense counts: a distance of 3 lifts the block by 3,
  // to z = 3 to 7. The edit after the reload shows that the link to the parameter was stored.
  part.New<QoxMoveComposer>(QoxDirectComposer::Motion{{1, 1, 1}, {0, 0, 5}, distance},
                            feature->GetState<QoxTransformSet>(kTransforms)->GetTransforms()[0]);
  ASSERT_TRUE(part.Recompute().Succeeded());
  part.SaveAndReload();
  distance->EditValue(3);
  ASSERT_TRUE(part.Recompute().Succeeded());
  EXPECT_TRUE(Spans(body, {0, 0, 3}, {10, 6, 7}));
  const auto dimensions =
      feature->GetState<QoxFeatureDimInfoState>(kDimensions)->GetFeatureDimInfo();
  ASSERT_EQ(dimensions.size(), 1u);
  EXPECT_EQ(dimensions[0].points, (Points{{1, 1, 1}, {1, 1, 4}}));

  const auto name = [feature] { return feature->GetTemplate()->GetBrowserRep(feature).name; };
  Zmo::New<QoxSnapToWallsFeatureAttribute>(feature, feature);
  // With both attributes present the direct edit decides the name, hence the second check after
  // adding it.
  EXPECT_EQ(name(), L"Snap to Walls");
  Zmo::New<QoxDirectFeatureChildAttr>(feature, feature, QoxDirectFeatureChildAttr::Kind::kMove);
  EXPECT_EQ(name(), L"Move");
}

// Each box holds half of the moved block.
TEST(Transformation, MovesTurnsAndMirrorsASolidThatBooleansStillRead) {
  for (const auto& [matrix, overlap] :
       {std::pair{ZuGeMatrix3d::translation({1, 2, 3}), Overlap{{6, 0, 0}, {12, 10, 10}, 120}},
        {ZuGeMatrix3d::rotation(pi / 2, ZuGeVector3d::kZAxis), {{-3, -1, -1}, {1, 11, 5}, 120}},
        {ZuGeMatrix3d::mirroring({{}, ZuGeVector3d::kXAxis}), {{-5, -1, -1}, {3, 7, 5}, 120}}}) {
    auto [part, body] = Block();
    Move(part, {body}, {matrix});
    EXPECT_TRUE(CombinesWithABox(part, body, 240, overlap));
  }
}

TEST(Transformation, PreviewsThePacketAndUpgradesWithoutDimensions) {
  Block block;
  const auto feature = Move(block.part, {block.body}, {ZuGeMatrix3d::translation({1, 0, 0})});
  QoxTransformationPreviewPacket packet;
  packet.SetBodies({block.body});
  packet.SetTransform(ZuGeMatrix3d::translation({0, 0, 9}));
  // The packet's shift starts from the unmoved block and replaces the feature's own shift instead
  // of adding to it.
  EXPECT_TRUE(QoxComputeEngine::Preview(feature, &packet, [&] {
                EXPECT_TRUE(Spans(block.body, {0, 0, 9}, {10, 6, 13}));
              }).Succeeded());
  EXPECT_TRUE(Spans(block.body, {1, 0, 0}, {11, 6, 4}));

  // Only a document older than revision 140 gets the dimension state on loading; at 140 a null
  // state stays null.
  for (const uint32_t revision : {140, 139}) {
    feature->SetNullState(kDimensions);
    feature->SetRevision(revision);
    block.part.SaveAndReload();
    EXPECT_EQ(feature->GetState(kDimensions).IsNull(), revision == 140);
  }
}

TEST(Transformation, SaysSoWhenOneOfItsBodiesHasFailed) {
  auto [part, body] = Block();
  const auto other = part.Box({20, 0, 0}, {21, 1, 1});
  const auto feature = Move(part, {body, other}, {ZuGeMatrix3d::translation({1, 0, 0})});
  // An empty body makes the import fail. The move then does nothing at all, not even to the
  // healthy block.
  part.Reimport(other, {});
  EXPECT_TRUE(feature->IsComatose());
  EXPECT_TRUE(WyxHospital::IsPatient(feature));
  EXPECT_TRUE(Spans(body, {0, 0, 0}, {10, 6, 4}));
  EXPECT_TRUE(part.Part()->GetBodyChanges().moved.empty());
}

TEST(Transformation, TurnsByTheAngleOfADirectEdit) {
  auto [part, body] = Block();
  const auto feature = Move(part, {body}, {{}});
  part.New<QoxRotateComposer>(
      QoxDirectComposer::Motion{{10, 0, 0}, {0, 0, 2}, part.New<QoxReal>(pi / 2)},
      feature->GetState<QoxTransformSet>(kTransforms)->GetTransforms()[0]);
  ASSERT_TRUE(part.Recompute().Succeeded());
  // Relative to the pivot (10, 0, 0) the block spans x = -10 to 0 and y = 0 to 6. A quarter turn
  // makes that x = -6 to 0 and y = -10 to 0, and adding the pivot gives the corners. The axis
  // length of 2 does not alter the angle.
  EXPECT_TRUE(Spans(body, {4, -10, 0}, {10, 0, 4}));
  const auto dimension =
      feature->GetState<QoxFeatureDimInfoState>(kDimensions)->GetFeatureDimInfo().at(0);
  const Points& at = dimension.points;
  // Swapping the two ends of the angle would turn this product to -z.
  EXPECT_EQ((at.at(1) - at.at(0)).crossProduct(at.at(2) - at.at(0)), ZuGeVector3d::kZAxis);
}

}  // namespace
