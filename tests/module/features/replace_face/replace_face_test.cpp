#include "module/features/replace_face/replace_face.h"

#include "platform/model/bodies/matched_body.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxReplaceFace;

struct Replacement {
  std::vector<ObxFACE> replaced;
  std::vector<ObxFACE> faces;
  std::vector<ZmoRef<QoxPlane>> planes;
};

ZmoRef<QoxFeature> Replace(TestPart& part, const Replacement& replacement) {
  return part.Add(g_guid, {part.New<QoxFaceSet>(replacement.faces),
                           part.New<QoxFaceSet>(replacement.replaced), part.Matched({}),
                           part.New<QoxPlaneSet>(replacement.planes), part.New<QoxBool>(false)});
}

struct Block {
  TestPart part;
  ZmoRef<QoxBody> body = part.Box({0, 0, 0}, {4, 3, 2});
  ObxFACE Top() const { return solids::FaceAt(body->GetModelerBody(), {2, 1.5, 2}); }
};

TEST(ReplaceFace, RaisesOrTiltsTheTopOfABlockToAPlane) {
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

TEST(ReplaceFace, TakesAFaceOfASurfaceFarAndWide) {
  Block block;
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

TEST(ReplaceFace, UpgradesOldOnes) {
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
