/*
 * Exercises face deletion on a 10 x 10 x 2 plate, from healing and leaving open to refusals,
 * previews and upgrades. The tests build a fresh part, add deletions mostly through Delete from
 * edits.h, and then compare volume, area and face count, or a failure code. Reloads and recomputes
 * in between show that a result comes from the stored feature and not only from its first run.
 */
#include "platform/kernel/delete_faces.h"
#include "platform/model/compute/engine.h"
#include "tests/module/features/body_edits/edits.h"

namespace {

using namespace edits;

struct Plate {
  TestPart part;
  ZmoRef<QoxBody> body = part.Box({0, 0, 0}, {10, 10, 2});

  ObxFACE Drill() {
    // The cylinder runs from z = -1 to 3, past both sides of the plate, so the cut goes right
    // through. The bore is then looked up by its middle (5, 5, 1), which lies on its axis and not
    // on the face.
    part.Combine(body, {part.Cylinder({5, 5, -1}, 1, 4)}, QoxOperation::kCut);
    return FaceAt(body, {5, 5, 1});
  }
};

TEST(DeleteFace, HealsABore) {
  Plate plate;
  const ObxFACE bore = plate.Drill();
  // A face listed twice counts once: the healed plate is back at 10 x 10 x 2 = 200 with 6 faces.
  Delete(plate.part, {plate.body}, {bore, bore}, kHeal);
  EXPECT_TRUE(IsStableSolid(plate.part, plate.body, {200, 6}));
  EXPECT_TRUE(CombinesWithABox(plate.part, plate.body, 200, {{5, -1, -1}, {12, 11, 5}, 100}));
}

TEST(DeleteFace, LeavesAnOpenBodyThatNoShellTakes) {
  auto [part, body] = Plate();
  const auto feature = Delete(part, {body}, {FaceAt(body, {5, 5, 2})}, kLeaveOpen);
  part.SaveAndReload();
  ASSERT_TRUE(part.RecomputeAll().Succeeded());
  EXPECT_EQ(obx::get_all_faces(body->GetModelerBody()).size(), 5u);
  // The bottom, 100, and four walls of 10 x 2 = 20 each remain.
  EXPECT_NEAR(solids::Area(body->GetModelerBody()), 180, 1e-9);
  EXPECT_EQ(feature->GetInterface()->TypeOfOutputBody(feature),
            QoxFeatExtLib::TypeOfBody::kSurface);
  EXPECT_TRUE(FailsWith(Shell(part, {body}, {}, 0.1), 0xE00403F6));
}

TEST(DeleteFace, SaysWhyItCannotAndLeavesTheBody) {
  auto [part, body] = Plate();
  const auto other = part.Box({20, 0, 0}, {22, 2, 2});
  // The walls around the top are parallel, so extending them never closes the gap.
  EXPECT_TRUE(FailsWith(Delete(part, {body}, {FaceAt(body, {5, 5, 2})}, kHeal), obx::kCannotHeal));
  EXPECT_TRUE(FailsWith(Delete(part, {body}, {}, kHeal), 0xE00401C4));
  EXPECT_TRUE(
      FailsWith(Delete(part, {body}, {FaceAt(body, {5, 5, 2}), FaceAt(other, {21, 1, 2})}, kLumps),
                0xE0040437));
  EXPECT_TRUE(FailsWith(part.Add(QoxDeleteFace::g_guid, {}), Wyx::kInputMissing.code));
  EXPECT_TRUE(IsStableSolid(part, body, {200, 6}));
}

TEST(DeleteFace, FindsTheBodyOfItsFacesAmongThoseOfThePart) {
  for (const Deletion how : {kLumps, kHeal}) {
    auto [part, body] = Plate();
    const auto other = part.Box({20, 0, 0}, {22, 2, 2});
    part.Combine(body, {other}, QoxOperation::kJoin);
    // The feature is handed the consumed box, but the face now belongs to the joined body, and
    // that body is what it must resolve to. Dropping the lump leaves 200 of 208; the heal changes
    // nothing.
    const auto feature = Delete(part, {other}, {FaceAt(body, {21, 1, 2})}, how);
    EXPECT_EQ(feature->GetState<QoxMatchedBody>(QoxDeleteFace::kBody)->GetBodies(),
              QoxBodies{body});
    EXPECT_TRUE(HasFigures(body, how == kLumps ? 200 : 208));
    feature->SetDirectlySuppressed();
    EXPECT_TRUE(part.Recompute().Succeeded());
    EXPECT_TRUE(IsStableSolid(part, body, 208));
  }
}

TEST(DeleteFace, PreviewsUpgradesAndNamesTheFaceThatItDependsOn) {
  Plate plate;
  QoxDeleteFacePreviewPacket packet;
  packet.SetFaces({{plate.Drill()}});
  packet.SetBlankBodies({plate.body});
  const auto feature =
      Delete(plate.part, {plate.body}, {FaceAt(plate.body, {0, 5, 1})}, kLeaveOpen);
  // The packet's bore replaces the feature's own side face while the callback runs. Afterwards the
  // body is the open sheet again.
  EXPECT_TRUE(QoxComputeEngine::Preview(feature, &packet, [&] {
                EXPECT_TRUE(HasFigures(plate.body, {200, 6}));
              }).Succeeded());
  EXPECT_TRUE(obx::has_sheet_lumps(plate.body->GetModelerBody()));

  QoxNodeSet set;
  QoxFeatExtLib::PredecessorMatch match;
  EXPECT_TRUE(feature->GetInterface()->MatchPredecessors(feature, set, 0, match));
  EXPECT_EQ(match.nodes.size(), 1u);
  // Once the maker of the body is in the set, no predecessor is left to report.
  set.Add(plate.part.MakerOf(plate.body));
  EXPECT_FALSE(feature->GetInterface()->MatchPredecessors(feature, set, 0, match));

  // Stores the body itself where Delete stores a matched one, so loading revision 109 has to cope
  // with that form.
  feature->SetState(QoxDeleteFace::kBody, plate.body);
  feature->SetRevision(109);
  plate.part.SaveAndReload();
  EXPECT_TRUE(plate.part.RecomputeAll().Succeeded());
  EXPECT_TRUE(obx::has_sheet_lumps(plate.body->GetModelerBody()));
}

}  // namespace
