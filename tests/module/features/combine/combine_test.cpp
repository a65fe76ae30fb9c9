/*
 * Joins, cuts and intersects boxes whose overlaps are easy to work out, and checks the volume left
 * in the base and what becomes of the tools. Bodies supplies the usual base and two tools that
 * overlap each other as well as the base, so material counted twice would show in the figures.
 * Other tests make the combine fail, through unsuitable bodies or an injected kernel fault, and
 * check that the bodies survive. The rest cover the cached tool, the naming of faces in older
 * features, and a tool that is suppressed and restored.
 */
#include "module/features/combine/combine.h"

#include "platform/kernel/operation_count.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/naming/name_util.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using enum QoxOperation;

// The part comes first because the boxes are made in it, and members are initialized in the order
// of declaration. Each tool holds 32 and they share 12, so united they hold 52, of which 16 + 8 -
// 4 = 20 lies in the base.
struct Bodies {
  TestPart part;
  ZmoRef<QoxBody> base = part.Box({0, 0, 0}, {4, 4, 4});
  QoxBodies tools{part.Box({2, 0, 0}, {6, 2, 4}), part.Box({3, 1, 0}, {7, 3, 4})};
};

TEST(Combine, GivesTheVolumeOfEachOperationAndKeepsOrConsumesItsTools) {
  // With 64 in the base, the join gives 64 + 52 - 20 = 96 and the cut 64 - 20 = 44. The
  // intersection is with the united tools; with each tool in turn it would leave just the 4 that
  // all three share.
  for (const auto& [operation, volume] :
       {std::pair{kJoin, 96.0}, {kCut, 44.0}, {kIntersect, 20.0}}) {
    for (const auto what_of_tools : {TestPart::kConsumeTools, TestPart::kKeepTools}) {
      auto [part, base, tools] = Bodies();
      part.Combine(base, tools, operation, what_of_tools);
      EXPECT_TRUE(IsStableSolid(part, base, volume));
      EXPECT_TRUE(part.Part()->GetBodyChanges().modified.contains(base->GetNodeId()));
      for (const auto& tool : tools) {
        if (what_of_tools == TestPart::kKeepTools)
          EXPECT_TRUE(HasFigures(tool, {32, 6}));
        else
          EXPECT_TRUE(tool->IsNull());
      }
    }
  }
}

// Each result is halved by x = 2.
TEST(Combine, MakesASolidThatBooleansRead) {
  for (const auto& [operation, low, high, volume] :
       {std::tuple{kJoin, ZuGePoint3d(1, 1, 4), ZuGePoint3d(3, 3, 6), 72.0},
        {kCut, ZuGePoint3d(1, 1, 2), ZuGePoint3d(3, 3, 5), 56.0},
        {kIntersect, ZuGePoint3d(1, -1, 1), ZuGePoint3d(3, 5, 3), 16.0}}) {
    TestPart part;
    const auto base = part.Box({0, 0, 0}, {4, 4, 4});
    part.Combine(base, {part.Box(low, high)}, operation);
    // The box starts at x = 2 and reaches past each result on the other sides, so it takes exactly
    // half.
    EXPECT_TRUE(CombinesWithABox(part, base, volume, {{2, -1, -1}, {10, 5, 7}, volume / 2}));
  }
}

TEST(Combine, SaysWhyItCannotAndLeavesTheBodies) {
  auto [part, base, tools] = Bodies();
  const auto distant = part.Box({20, 0, 0}, {21, 1, 1});
  const auto sheet = part.Import(solids::Square({0, 0, 1}, 9, 9));
  EXPECT_TRUE(FailsWith(part.Combine(base, {distant}, kCut), 0xA00401D9));
  EXPECT_TRUE(FailsWith(part.Combine(base, {tools[0], base}, kJoin), 0xE039019E));
  EXPECT_TRUE(FailsWith(part.Combine(base, {sheet}, kCut), 0xE00402BA));
  EXPECT_TRUE(FailsWith(part.Combine(sheet, tools, kCut), 0xE00402BA));
  // Gives the base but no state for the tools.
  EXPECT_TRUE(
      FailsWith(part.Add(QoxCombine::g_guid, {part.Matched({base})}), Wyx::kInputMissing.code));
  EXPECT_TRUE(IsStableSolid(part, base, {64, 6}));
  EXPECT_TRUE(HasFigures(distant, 1));

  // A sheet fails when it is the sole tool, but among solids it is dropped: the join succeeds, and
  // the feature's list afterwards holds the two boxes alone.
  const auto mixed = part.Combine(base, {tools[0], sheet, tools[1]}, kJoin);
  EXPECT_TRUE(HasFigures(base, 96));
  EXPECT_EQ(mixed->GetState<QoxBodyStateSet>(QoxCombine::kTools)->GetBodies(), tools);
}

// An intersection with nothing in common, or a cut that takes all, would leave an empty body.
TEST(Combine, ThatWouldLeaveNothingFailsAndLeavesTheBody) {
  // The tools are a box that misses the base, one equal to it and one that encloses it.
  for (const auto& [operation, low, high] :
       {std::tuple{kIntersect, ZuGePoint3d(20, 0, 0), ZuGePoint3d(21, 1, 1)},
        {kCut, ZuGePoint3d(0, 0, 0), ZuGePoint3d(4, 4, 4)},
        {kCut, ZuGePoint3d(-1, -1, -1), ZuGePoint3d(5, 5, 5)}}) {
    auto [part, base, tools] = Bodies();
    const auto tool = part.Box(low, high);
    EXPECT_TRUE(FailsWith(part.Combine(base, {tool}, operation), 0xE03901B8));
    EXPECT_TRUE(IsStableSolid(part, base, {64, 6}));
    EXPECT_FALSE(tool->IsNull());
  }
}

TEST(Combine, LosesNoToolWhicheverKernelOperationFails) {
  for (const auto what_of_tools : {TestPart::kConsumeTools, TestPart::kKeepTools}) {
    auto [part, base, tools] = Bodies();
    const auto combine = part.Combine(base, tools, kCut, what_of_tools);
    int failures = 0;
    for (uint64_t failing = 1; failing <= 5; ++failing) {
      // Without this mark the combine would count as up to date and the recompute would have no
      // reason to run it.
      combine->MarkEdited();
      {
        // The fault lives only in this block, so the checks that follow are not disturbed by it.
        const ObxInjectedFault fault(failing);
        (void)part.Recompute();
      }
      EXPECT_EQ(part.Result().IsError(), combine->IsComatose());
      // The engine tries a boolean that it had put off once more, and that succeeds.
      EXPECT_TRUE(HasFigures(base, combine->IsComatose() ? 64 : 44));
      if (!combine->IsComatose()) continue;
      ++failures;
      // Even when the tools are to be consumed, a failure must leave them whole.
      for (const auto& tool : tools) EXPECT_TRUE(HasFigures(tool, 32));
    }
    // Guards against a loop that passes because no fault ever reached the combine.
    EXPECT_GE(failures, 2);
    EXPECT_TRUE(part.RecomputeAll().Succeeded());
    EXPECT_TRUE(HasFigures(base, 44));
  }
}

TEST(Combine, LeavesItsUnitedToolInTheCache) {
  auto [part, base, tools] = Bodies();
  const auto combine = part.Combine(base, tools, kCut);
  const auto cache = Zmo::New<QoxToolBodyCacheAttribute>(combine, combine);
  ASSERT_TRUE(IsStableSolid(part, base, 44));
  ASSERT_EQ(cache->GetDataStack().size(), 1u);
  EXPECT_EQ(cache->GetDataStack()[0].operation, kCut);
  // The cache holds the two tools as one body, 32 + 32 - 12 = 52, and not the result of the cut.
  EXPECT_NEAR(solids::Volume(cache->GetDataStack()[0].body), 52, 1e-6);
}

TEST(Combine, AnOldOneKeepsItsFirstTaggingScheme) {
  // Revision 133 is the first to use the newer scheme. The revision is set before the save, so
  // that the reload reads the combine as an old one.
  for (const auto& [revision, version] : {std::pair{132u, 0u}, {133u, 1u}}) {
    auto [part, base, tools] = Bodies();
    const auto combine = part.Combine(base, tools, kJoin);
    combine->SetRevision(revision);
    part.SaveAndReload();
    EXPECT_EQ(QoxTaggingSchemeVersionAttribute::VersionOf(combine, QoxCombine::kTaggingKey, 1),
              version);
    EXPECT_TRUE(IsStableSolid(part, base, 96));
    if (const auto scheme = combine->FindAttribute<QoxTaggingSchemeVersionAttribute>()) {
      EXPECT_EQ(scheme->GetNamingVersionNumber(), NamingVersion_R15());
      EXPECT_EQ(scheme->GetMatchingVersionNumber(), MatchingVersion_R15());
    }
    // The far end of the second tool keeps the tool's name under the first scheme, and is the
    // combine's copy of it under the second; either way it answers to the tool's name.
    const ObxFACE end = solids::FaceAt(base->GetModelerBody(), {7, 2, 2});
    const FqxName name = FqxNameUtil::GetName(end);
    const FqxFeatureIdentifier tool_maker = part.MakerOf(tools[1])->GetIdentifier();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->identifier, version == 0 ? tool_maker : combine->GetIdentifier());
    EXPECT_EQ(name->role == ObxRole::kCopy, version != 0);
    // The merged names do not have to include the face's own name, so it is added before the
    // search.
    std::vector<FqxName> answers = FqxNameUtil::GetMergedFaceNames(end);
    answers.push_back(name);
    EXPECT_TRUE(std::ranges::any_of(
        answers, [&](const FqxName& each) { return each->identifier == tool_maker; }));
  }
}

TEST(Combine, TakesASuppressedToolBackWhenItIsRestored) {
  auto [part, base, tools] = Bodies();
  const auto maker = part.MakerOf(tools[1]);
  part.Combine(base, tools, kCut);
  maker->SetDirectlySuppressed();
  ASSERT_TRUE(part.Recompute().Succeeded());
  // With the second tool away, the cut removes only the first tool's share: 64 - 16 = 48.
  EXPECT_TRUE(IsStableSolid(part, base, 48));
  maker->SetUnsuppressed();
  ASSERT_TRUE(part.Recompute().Succeeded());
  EXPECT_TRUE(HasFigures(base, 44));
}

}  // namespace
