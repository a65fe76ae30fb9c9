// Pending booleans must give what one by one gives, names and colours included.
#include <random>

#include "platform/kernel/operation_count.h"
#include "platform/naming/face_color.h"
#include "platform/naming/name_util.h"
#include "platform/naming/tag_managers.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;

using enum ObxBooleanType;

// One step of an assembly: a tool and how it is combined with the result so far. The type of the
// first step has no effect, because its body becomes the result.
struct Occurrence {
  ObxBooleanType type;
  ObxBODY body;
};
using Assembly = std::vector<Occurrence>;

// Runs the steps in order, tagging the tools as features 1, 2, 3 and so on, and colouring the even
// ones by their number. Whether the booleans run at once or stay pending depends on whether the
// caller has an ObxBooleanBatch alive, so the returned body may still have work outstanding.
ObxBODY Derive(const Assembly& assembly, ObxBooleanOptions options) {
  ObxBODY result;
  uint32_t feature = 0;
  for (const auto& [type, source] : assembly) {
    // A boolean uses up its tool, and the same assembly is derived several times, so the source
    // must stay untouched.
    const ObxBODY body = Copy(source);
    FqxTagMgrPrimitiveBody(FqxFeatureIdentifier::OfNode(++feature)).Tag(body);
    if (feature % 2 == 0)
      FqxFFColorUtil::AttachFFColorAttrib(body, {FqxFFColorKind::kFace, std::to_wstring(feature)});
    if (!result) {
      result = body;
    } else {
      EXPECT_TRUE(Ok(obx::boolean(body, result, type, options)));
    }
  }
  return result;
}

// A multiset ignores the order of the faces yet still counts two faces that agree in name, area
// and colour. Areas are compared as text with six decimals.
std::multiset<std::string> FacesOf(const ObxBODY& body) {
  std::multiset<std::string> faces;
  for (const ObxFACE& face : obx::get_all_faces(body)) {
    const auto color = FqxFFColorUtil::GetFFColorData(FqxFFColorKind::kFace, face);
    faces.insert(Wyx::ToUtf8(FqxNameUtil::GetName(face).ToString() + L" area " +
                             std::to_wstring(Area(face)) + L" " + (color ? color->name : L"")));
  }
  return faces;
}

void ExpectSameAsOneByOne(const Assembly& assembly) {
  for (const bool merge : {true, false}) {
    SCOPED_TRACE(merge ? "merged" : "unmerged");
    // This must come before the batch is created, or the reference body would be built from
    // pending booleans too.
    const ObxBODY expected = Derive(assembly, {merge});
    ObxBooleanBatch batch;
    const ObxBODY batched = Derive(assembly, {merge});
    // Settling first makes a failed pending boolean show here, not as a puzzling difference in
    // faces.
    ASSERT_TRUE(Ok(batch.Settle()));
    EXPECT_EQ(FacesOf(batched), FacesOf(expected));
    EXPECT_NEAR(Volume(batched), Volume(expected), 1e-9);
    EXPECT_EQ(obx::get_all_lumps(batched).size(), obx::get_all_lumps(expected).size());
  }
}

Occurrence Join(ZuGePoint3d low, ZuGePoint3d high) { return {kUnite, Box(low, high)}; }
Occurrence Cut(ZuGePoint3d low, ZuGePoint3d high) { return {kSubtract, Box(low, high)}; }

TEST(Batch, GivesTheFacesNamesAndColoursOfOneByOne) {
  const Occurrence plate = Join({0, 0, 0}, {8, 8, 1});
  // The cases vary how tools meet. In "touching", the boxes at x 8 to 9 and 10 to 11 stay apart
  // until the last one fills the gap; in "all cut away, then joined", the result is empty after
  // the second step and must still accept the third.
  const std::map<std::string, Assembly> assemblies{
      {"pins and holes",
       {plate,
        {kUnite, Cylinder({1, 1, 0.5}, 0.4, 2)},
        {kSubtract, Cylinder({3, 1, 0.5}, 0.4, 2)},
        {kUnite, Cylinder({5, 1, 0.5}, 0.4, 2)},
        {kSubtract, Cylinder({1, 1, -1}, 0.2, 5)}}},
      {"apart",
       {plate, Join({9, 0, 0}, {10, 1, 1}), Cut({20, 0, 0}, {21, 1, 1}),
        Join({11, 0, 0}, {12, 1, 1})}},
      {"touching",
       {plate, Join({8, 0, 0}, {9, 8, 1}), Join({10, 0, 0}, {11, 8, 1}),
        Join({9, 0, 0}, {10, 8, 1})}},
      {"overlapping", {plate, Join({6, 0, 0}, {10, 4, 1}), Join({7, 2, 0}, {12, 6, 2})}},
      {"coincident", {plate, plate, plate}},
      {"nested", {Join({2, 2, 0}, {3, 3, 1}), plate, Join({4, 4, 0.2}, {5, 5, 0.8})}},
      {"all cut away, then joined", {plate, {kSubtract, plate.body}, Join({0, 0, 0}, {1, 1, 1})}},
      {"intersected",
       {plate,
        Join({1, 1, 0}, {3, 3, 3}),
        {kIntersect, Box({2, 2, 0}, {5, 5, 2})},
        Cut({4, 4, 0}, {6, 6, 6})}},
      {"a face merged, then split elsewhere",
       {plate, Join({9, 0, 0}, {16, 8, 1}), Join({8, 0, 0}, {9, 8, 1}),
        Cut({12, -1, 0.5}, {13, 9, 2})}}};
  for (const auto& [name, assembly] : assemblies) {
    SCOPED_TRACE(name);
    ExpectSameAsOneByOne(assembly);
  }
}

TEST(Batch, GivesTheSameForBlocksOnAGrid) {
  for (int seed = 0; seed < 6; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    // The generator's sequence is fixed by the standard, so a seed gives the same blocks
    // everywhere.
    const auto up_to = [&](int limit) { return static_cast<double>(random() % limit); };
    Assembly assembly{Join({0, 0, 0}, {6, 6, 1})};
    for (int i = 0; i < 8; ++i) {
      // Corners fall on whole numbers, -1 to 6 in x and y, so blocks often share faces with each
      // other or with the plate. Braces evaluate left to right, which keeps the order of the draws
      // fixed.
      const ZuGePoint3d low{up_to(8) - 1, up_to(8) - 1, up_to(2)};
      const ZuGeVector3d size{1 + up_to(3), 1 + up_to(3), 1 + up_to(2)};
      assembly.push_back((up_to(3) == 0 ? Cut : Join)(low, low + size));
    }
    ExpectSameAsOneByOne(assembly);
  }
}

TEST(Batch, SettlesOnlyWhenLookedAtAndCanBeRolledBackToTheMiddle) {
  const ObxBODY body = Box({0, 0, 0}, {8, 1, 1}), far = Box({20, 0, 0}, {21, 1, 1});
  const ObxBODY first = Box({0, 0, 1}, {1, 1, 2}), second = Box({3, 0, 1}, {4, 1, 3});
  ObxBooleanBatch batch;
  ASSERT_TRUE(Ok(obx::unite(first, body)));
  // Taken while the first unite is still pending, so it has to stand for the body with first and
  // without second.
  const ObxSnapshot middle(body);
  ASSERT_TRUE(Ok(obx::unite(second, body)));

  const uint64_t operations = obx::operation_count();
  // The tool is gone as soon as the unite is called, though no operation has run yet; comparing
  // boxes does not start one either.
  EXPECT_TRUE(second.IsNULL() && body.IsNotNULL());
  EXPECT_FALSE(obx::boxes_may_overlap(body, far));
  EXPECT_EQ(obx::operation_count(), operations);
  // Measuring needs real geometry: 8 + 1 + 2 = 11, and both unites together count as one
  // operation.
  EXPECT_NEAR(Volume(body), 11, 1e-9);
  EXPECT_EQ(obx::operation_count(), operations + 1);

  ASSERT_TRUE(Ok(batch.Settle()));
  middle.Restore();
  // Back to 8 + 1 = 9, although the two unites were carried out together.
  EXPECT_NEAR(Volume(body), 9, 1e-9);
}

TEST(Batch, ReportsAFailureSoThatItCanBeReplayed) {
  const ObxBODY body = Box({0, 0, 0}, {8, 1, 1}), tool = Box({0, 0, 1}, {1, 1, 2});
  // Recording starts before the unite, so that a rollback also brings back the tool which the
  // unite uses up.
  ObxBodyRecorder recorder;
  ObxBooleanBatch batch;
  ASSERT_TRUE(Ok(obx::unite(tool, body)));
  {
    const ObxInjectedFault fault;
    // Asking for the faces forces the pending unite to run while the fault is in place; the result
    // is of no interest.
    obx::get_all_faces(body);
  }
  // The fault is gone by now, but the failure is remembered: the next operation and the settling
  // both report it.
  EXPECT_TRUE(obx::translate_body({1, 0, 0}, body).IsError());
  EXPECT_TRUE(batch.Settle().IsError());

  recorder.Rollback();
  ASSERT_TRUE(Ok(obx::unite(tool, body)));
  // The volume is 8 + 1 = 9, and the L-shaped solid has eight faces: six around the profile and
  // two ends.
  EXPECT_TRUE(IsSolid(body, 9, 8));
}

}  // namespace
