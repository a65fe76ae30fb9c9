/*
 * Puts new planes or surfaces in place of faces of small solids, and compares the outcome with
 * volumes worked out by hand. Replace packs a Replacement into the feature's states and adds it to
 * the part, which computes it at once; the tests then read the body, the part's result code or the
 * feature's health. Faces are found by a point that lies on them. The refusals also check that the
 * body keeps its volume and face count.
 */
#include "module/features/replace_face/replace_face.h"

#include "module/features/loft/loft.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/split_faces.h"
#include "platform/kernel/topology.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/profiles/wire.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxReplaceFace;

struct Replacement {
  std::vector<ObxFACE> replaced;
  std::vector<ObxFACE> faces;
  std::vector<ZmoRef<QoxPlane>> planes;
  bool with_smooth_neighbours = false;
};

// The states go by position: the new faces come before those they replace, the other way round
// from the fields of Replacement. The body slot starts as an empty match, and the compute fills it
// in with the body whose faces are replaced.
ZmoRef<QoxFeature> Replace(TestPart& part, const Replacement& replacement) {
  return part.Add(
      g_guid, {part.New<QoxFaceSet>(replacement.faces), part.New<QoxFaceSet>(replacement.replaced),
               part.Matched({}), part.New<QoxPlaneSet>(replacement.planes),
               part.New<QoxBool>(replacement.with_smooth_neighbours)});
}

// A block of volume 24 with 6 faces. The part has to be declared before the body, which is made in
// it. Top searches at the time of the call, so it serves while the top is still at z = 2.
struct Block {
  TestPart part;
  ZmoRef<QoxBody> body = part.Box({0, 0, 0}, {4, 3, 2});
  ObxFACE Top() const { return solids::FaceAt(body->GetModelerBody(), {2, 1.5, 2}); }
};

TEST(ReplaceFace, RaisesOrTiltsTheTopOfABlockToAPlane) {
  // The base is 4 x 3, so the volume is 12 times the mean height. The plane z = 5 gives 60; z = 1
  // + x rises from 1 to 5, mean 3, and gives 36; z = 1 gives 12, although its normal points down
  // into the block.
  for (const auto& [plane, volume] : {std::pair{ZuGePlane({0, 0, 5}, {0, 0, 1}), 60.0},
                                      {ZuGePlane({0, 0, 1}, {-1, 0, 1}), 36.0},
                                      {ZuGePlane({0, 0, 1}, {0, 0, -1}), 12.0}}) {
    Block block;
    const auto feature = Replace(
        block.part, {.replaced = {block.Top()}, .planes = {block.part.New<QoxPlane>(plane)}});
    EXPECT_TRUE(IsStableSolid(block.part, block.body, {volume, 6}));
    EXPECT_EQ(feature->GetState<QoxMatchedBody>(kBody)->GetBodies(), QoxBodies{block.body});
  }
}

TEST(ReplaceFace, TakesInTheFacesThatMeetItsFacesSmoothlyWhenAsked) {
  // The top of a 4 x 3 x 2 block in two halves, at x = 2; the half at x < 2 goes to the plane
  // z = 5. With its smooth neighbour, the other half, the whole top goes: 60, with 6 faces. Alone
  // it would need a wall at x = 2 that no neighbour gives, and the block stays as it was.
  for (const bool smooth : {true, false}) {
    TestPart part;
    ScopedBody geometry(solids::Box({0, 0, 0}, {4, 3, 2}));
    const ScopedBody cut(solids::Made(obx::make_bounding_face, ZuGePoint3d(2, -1, -1),
                                      ZuGePoint3d(2, 9, -1), ZuGePoint3d(2, -1, 9)));
    ASSERT_TRUE(solids::Ok(
        obx::split_faces(*cut, *geometry, {.faces = {solids::FaceAt(*geometry, {2, 1.5, 2})}})));
    const auto body = part.Import(geometry.Release());
    ASSERT_EQ(obx::get_all_faces(body->GetModelerBody()).size(), 7u);
    const auto feature =
        Replace(part, {.replaced = {solids::FaceAt(body->GetModelerBody(), {1, 1.5, 2})},
                       .planes = {part.New<QoxPlane>(ZuGePlane({0, 0, 5}, {0, 0, 1}))},
                       .with_smooth_neighbours = smooth});
    if (smooth) {
      EXPECT_TRUE(IsStableSolid(part, body, {60, 6}));
      continue;
    }
    EXPECT_FALSE(feature->IsHealthy());
    EXPECT_FALSE(part.Result().Succeeded());
    EXPECT_TRUE(solids::IsSolid(body->GetModelerBody(), 24, 7));
  }
}

TEST(ReplaceFace, TakesAFaceOfASurfaceFarAndWide) {
  Block block;
  // The sheet covers only 1 x 1 of the 4 x 3 top, yet its plane is followed past its edges: 4 x 3
  // x 4 = 48. The sheet itself keeps its area of 1.
  const auto sheet = block.part.Import(solids::Square({1, 1, 4}, 1, 1));
  Replace(block.part, {.replaced = {block.Top()},
                       .faces = {solids::FaceAt(sheet->GetModelerBody(), {1.5, 1.5, 4})}});
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {48, 6}));
  EXPECT_TRUE(HasSheetFigures(sheet, {1, 1}));
}

TEST(ReplaceFace, SaysWhyItCannot) {
  Block block;
  TestPart& part = block.part;
  const auto other = part.Box({10, 0, 0}, {11, 1, 1});
  const auto raise = part.New<QoxPlane>(ZuGePlane({0, 0, 5}, {0, 0, 1}));
  // The faces to replace lie on two bodies, which one feature does not take. The two cases that
  // follow, no face to replace and an unresolved plane beside a good one, share a code. The third
  // can find the top again because the first two left the block alone.
  Replace(part, {.replaced = {block.Top(), solids::FaceAt(other->GetModelerBody(), {10.5, 0.5, 1})},
                 .planes = {raise}});
  EXPECT_EQ(part.Result().Code(), 0xE0040437);
  Replace(part, {.planes = {raise}});
  EXPECT_EQ(part.Result().Code(), 0xE012016D);
  const auto feature = Replace(
      part, {.replaced = {block.Top()}, .planes = {raise, QoxPlane::Unresolved(part.Fragment())}});
  EXPECT_TRUE(FailsWith(feature, 0xE012016D));
  EXPECT_EQ(FailureKindOf(0xE012016D), 8u);
  EXPECT_EQ(FailureKindOf(0xE0120001), 6u);
  EXPECT_TRUE(IsStableSolid(part, block.body, {24, 6}));
}

TEST(ReplaceFace, RefusesASolidThatHasBeenOpened) {
  // A loft makes a frustum as a solid; once it counts as a surface it has no material to change.
  TestPart part;
  const auto square = [&](double half, double z) {
    return part.New<QoxLoftWire>(
        sketches::ProfileOf(sketches::Rectangle(part.Part(), {-half, -half}, {half, half},
                                                ZuGePlane({0, 0, z}, {0, 0, 1})))
            ->GetMembersOf<QoxWire>()
            .at(0));
  };
  const auto body = part.New<QoxBody>();
  // No index set below may be higher than kBodies, or the write would run past the end. The other
  // slots stay null, and the loft computes without them.
  QoxStates states(QoxLoft::kBodies + 1);
  states[QoxLoft::kSections] = part.New<QoxLoftWireSet>(std::vector{square(2, 0), square(1, 3)});
  states[QoxLoft::kOperation] = part.New<QoxOperationEnum>(QoxOperation::kNewBody);
  states[QoxLoft::kBodies] = part.New<QoxBodyStateSet>(QoxBodies{body});
  part.Add(QoxLoft::g_guid, states);
  ASSERT_TRUE(solids::IsSolid(body->GetModelerBody(), 28, 6));
  const auto raise = part.New<QoxPlane>(ZuGePlane({0, 0, 5}, {0, 0, 1}));
  const ObxFACE top = solids::FaceAt(body->GetModelerBody(), {0, 0, 3});
  body->SetType(Gyx::BodyType::kSurface);
  const auto feature = Replace(part, {.replaced = {top}, .planes = {raise}});
  EXPECT_TRUE(feature->IsComatose());
  EXPECT_EQ(part.Result().Code(), 0xE0040438);
  EXPECT_TRUE(solids::IsSolid(body->GetModelerBody(), 28, 6));
}

TEST(ReplaceFace, UpgradesOldOnes) {
  // Both revisions lack the flag and gain it on reload. Only at 100 is the plain body turned into
  // a matched one; at 142 it stays as it is, so the typed read gives null.
  for (const uint32_t revision : {100u, 142u}) {
    Block block;
    const auto feature = Replace(
        block.part, {.replaced = {block.Top()},
                     .planes = {block.part.New<QoxPlane>(ZuGePlane({0, 0, 5}, {0, 0, 1}))}});
    feature->SetState(kBody, block.body);
    feature->SetNullState(kFlag);
    feature->SetRevision(revision);
    block.part.SaveAndReload();
    EXPECT_TRUE(feature->GetState<QoxBool>(kFlag));
    EXPECT_EQ(feature->GetState<QoxMatchedBody>(kBody) != nullptr, revision == 100);
  }
}

}  // namespace
