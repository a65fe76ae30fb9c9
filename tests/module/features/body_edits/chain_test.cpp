// A history of several kinds of feature, edited at its start.
#include "platform/model/compute/engine.h"
#include "platform/model/parameters/real.h"
#include "tests/module/features/body_edits/edits.h"
#include "tests/support/program.h"
#include "tests/support/sketches.h"

namespace {

using namespace edits;

// A block with a lug on its right, open on its left, and then raised. At first the two are equally
// high, so that their tops are one face.
struct Chain : testing::Test {
  // The lug comes first, so an edit of the block leaves it untouched and affects only what
  // follows: the join, the shell and the move.
  Chain() {
    const auto lug = sketches::ExtrudeBox(part.Part(), {8, 0, 0}, {14, 6, 3});
    block = sketches::ExtrudeBox(part.Part(), {0, 0, 0}, {10, 6, 3});
    EXPECT_TRUE(part.Recompute().Succeeded());
    body = QoxExtrusion::BodyOf(block);
    part.Combine(body, {QoxExtrusion::BodyOf(lug)}, QoxOperation::kJoin);
    shell = Shell(part, {body}, {FaceAt(body, {0, 3, 1.5})}, 0.5);
    Move(part, {body}, {ZuGeMatrix3d::translation({0, 0, 10})});
  }

  // The number of features that this computes.
  uint64_t Edit(const ZmoRef<QoxReal>& parameter, double value) {
    // The count runs on across all computes, so only the difference belongs to this edit.
    const uint64_t before = QoxComputeEngine::FeatureComputeCount();
    parameter->EditValue(value);
    EXPECT_TRUE(part.Recompute().Succeeded());
    return QoxComputeEngine::FeatureComputeCount() - before;
  }
  ZmoRef<QoxReal> Height() const { return block->GetState<QoxReal>(QoxExtrusion::kDistance); }

  // The whole is 14 by 6 by 3. With walls of 0.5 and the left side open, the hollow is 13.5 by 5
  // by 2.
  const SolidFigures kFlush{14 * 6 * 3 - 13.5 * 5 * 2, 11};
  // At a height of 5 the block has 300, and the lug adds 4 * 6 * 3 = 72 beyond it. The hollow is
  // 9.5 long and 4 high, then 4 long and 2 high; the step adds two faces outside and two inside.
  const SolidFigures kStepped{300 + 72 - (9.5 * 5 * 4 + 4 * 5 * 2), 15};
  TestPart part;
  ZmoRef<QoxBody> body;
  ZmoRef<QoxFeature> block, shell;
};

TEST_F(Chain, OpensTheSameFaceWhenAnEditChangesTheNumberOfFaces) {
  EXPECT_TRUE(HasFigures(body, kFlush));
  EXPECT_EQ(Edit(Height(), 5), 4u);
  EXPECT_TRUE(IsStableSolid(part, body, kStepped));
  // The opened side is 6 by 5 with a 5 by 4 opening, so a rim of 10 is left.
  EXPECT_NEAR(solids::Area(FaceAt(body, {0, 3, 12.5})), 30 - 20, 1e-9);
  Edit(Height(), 3);
  EXPECT_TRUE(HasFigures(body, kFlush));
  // Only the shell and the move after it are computed. Walls of 1 leave a hollow of 13 by 4 by 1.
  EXPECT_EQ(Edit(shell->GetState<QoxReal>(QoxShell::kThickness), 1), 2u);
  EXPECT_TRUE(HasFigures(body, {252 - 13 * 4, 11}));
}

TEST_F(Chain, GivesItsFirstResultAgainAfterSuppressionAndAPreview) {
  shell->SetDirectlySuppressed();
  EXPECT_TRUE(part.Recompute().Succeeded());
  EXPECT_TRUE(HasFigures(body, {252, 6}));
  shell->SetUnsuppressed();
  EXPECT_TRUE(part.Recompute().Succeeded());
  EXPECT_TRUE(HasFigures(body, kFlush));

  const auto entities = obx::get_all_entities(body->GetModelerBody());
  // The preview shows the body as it is at the shell, before the move, so it still starts at z =
  // 0. Afterwards the very same entities must be back, not equal ones built again.
  EXPECT_TRUE(QoxComputeEngine::Preview(shell, nullptr, [&] {
                EXPECT_TRUE(Spans(body, {0, 0, 0}, {14, 6, 3}));
              }).Succeeded());
  EXPECT_EQ(obx::get_all_entities(body->GetModelerBody()), entities);
  EXPECT_TRUE(Spans(body, {0, 0, 10}, {14, 6, 13}));
}

TEST_F(Chain, IsRecomputedAlikeByAnotherProcess) {
  // Saved without a recompute, so the stepped figures found below have to come from the other
  // process.
  Height()->EditValue(5);
  part.Save();
  part.Close();
  const ProgramRun update = RunTvqo({"update", Wyx::ToUtf8(part.Path())});
  EXPECT_EQ(update.status, 0) << update.err;
  (void)part.Document();
  EXPECT_TRUE(HasFigures(body, kStepped));
}

}  // namespace
