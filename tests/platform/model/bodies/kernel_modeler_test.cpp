#include "platform/model/features/kernel_modeler.h"

#include "platform/kernel/errors.h"
#include "platform/kernel/offset_approximation.h"
#include "platform/kernel/split_faces.h"
#include "platform/kernel/thicken.h"
#include "platform/kernel/trim.h"
#include "platform/naming/name_util.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;

const FqxFeatureIdentifier kFeature = FqxFeatureIdentifier::OfNode(7);

ObxBODY Block() { return Box({0, 0, 0}, {10, 6, 4}); }
// The plane x = 4, standing across the block.
ObxBODY Across() {
  return Made(obx::make_polygon,
              std::vector<ZuGePoint3d>{{4, -1, -1}, {4, 7, -1}, {4, 7, 5}, {4, -1, 5}});
}

// Each of the four faces that the plane crosses is divided in two; the solid stays as it was.
TEST(KernelModeler, SplitsTheFacesThatAToolCrosses) {
  const ObxBODY block = Block();
  const FqxTagMgrSplit tags(kFeature);
  ASSERT_TRUE(Ok(QoxKernelModeler::SplitFaces(Across(), block, {}, &tags)));
  EXPECT_TRUE(IsSolid(block, 240, 10));
  EXPECT_NE(FqxNameUtil::GetName(EdgeAt(block, {4, 3, 4})), FqxName());

  // Only the faces asked for, and the edges made are told.
  const ObxBODY top_only = Block();
  ObxSplitFace split;
  split.set_face_set({FaceAt(top_only, {5, 3, 4})});
  split.set_split_tool(Across());
  split.set_blank_body(top_only);
  ASSERT_TRUE(Ok(split.compute()));
  EXPECT_TRUE(IsSolid(top_only, 240, 7));
  ASSERT_EQ(split.get_intersection_edges().size(), 1u);
  EXPECT_NEAR(Middle(split.get_intersection_edges()[0]).distanceTo({4, 3, 4}), 0, 1e-6);
}

// A curve drawn just off a face divides it only when it is taken for a wire on the faces.
TEST(KernelModeler, SplitsByACurveOnTheFacesWithinTheWireTolerance) {
  for (const auto& [wire, faces] : {std::pair{true, 7u}, {false, 6u}}) {
    SCOPED_TRACE(wire);
    const ObxBODY block = Block();
    ObxSplitFace split;
    split.set_split_tool(Polyline({{4, -1, 4.005}, {4, 7, 4.005}}));
    split.set_blank_body(block);
    split.set_wire_3d(wire);
    ASSERT_TRUE(Ok(split.compute()));
    EXPECT_TRUE(IsSolid(block, 240, faces));
  }
}

// A curve that lies on the faces divides them alike whether or not it is taken for a wire on them,
// even where it runs closer to an edge of the face than a wire may lie off it.
TEST(KernelModeler, SplitsByACurveLyingOnTheFacesAlikeWithOrWithoutTheWireTolerance) {
  const double near_edge = 10 - ObxSplitFace::kWireTolerance / 2;
  const struct {
    const char* what;
    std::vector<ZuGePoint3d> curve;
    size_t faces, edges;
  } cases[] = {
      {"across the top", {{4, -1, 4}, {4, 7, 4}}, 7, 1},
      {"over an edge and down a side", {{4, 0, 4}, {4, 6, 4}, {4, 6, 0}}, 8, 2},
      {"beside an edge", {{near_edge, -1, 4}, {near_edge, 7, 4}}, 7, 1},
  };
  for (const auto& c : cases) {
    for (const bool wire : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (wire ? ", as a wire" : ""));
      const ObxBODY block = Block();
      ObxSplitFace split;
      split.set_split_tool(Polyline(c.curve));
      split.set_blank_body(block);
      split.set_wire_3d(wire);
      ASSERT_TRUE(Ok(split.compute()));
      EXPECT_TRUE(IsSolid(block, 240, c.faces));
      EXPECT_EQ(split.get_intersection_edges().size(), c.edges);
      EXPECT_EQ(obx::get_all_edges(block).size(), 12 + 3 * c.edges - (c.edges > 1 ? 1 : 0));
      for (const ObxEDGE& edge : split.get_intersection_edges())
        EXPECT_NEAR(Middle(edge).x, c.curve.front().x, 1e-6);
    }
  }
}

TEST(KernelModeler, RefusesASplitWithoutToolAndLeavesTheBody) {
  const ObxBODY block = Block();
  ObxSplitFace split;
  split.set_blank_body(block);
  EXPECT_EQ(split.compute(), Wyx::kInputMissing);
  EXPECT_TRUE(IsSolid(block, 240, 6));
  EXPECT_FALSE(QoxKernelModeler::SplitFaces(ObxBODY(), block, {}).Succeeded());
  EXPECT_TRUE(IsSolid(block, 240, 6));
}

// A 10 by 6 sheet made 2 thick: in front of it, or across it when both ways.
TEST(KernelModeler, ThickensASheetOneWayOrBoth) {
  for (const auto& [two_way, low_z] : {std::pair{false, 0.0}, {true, -1.0}}) {
    SCOPED_TRACE(two_way);
    const ObxBODY sheet = Square({0, 0, 0}, 10, 6);
    ASSERT_TRUE(Ok(QoxKernelModeler::ThickenBody(kFeature, sheet, 2, two_way, {})));
    EXPECT_TRUE(IsSolid(sheet, 120, 6));
    EXPECT_NEAR(obx::get_entity_box(sheet).min.z, low_z, 1e-6);
    EXPECT_NEAR(obx::get_entity_box(sheet).max.z, low_z + 2, 1e-6);
    EXPECT_NE(FqxNameUtil::GetName(FaceAt(sheet, {5, 3, low_z + 2})), FqxName());
    // It takes its part in a boolean as its volume says.
    const ObxBODY box = Box({8, -1, -3}, {12, 7, 3});
    ASSERT_TRUE(Ok(obx::unite(sheet, box)));
    EXPECT_TRUE(IsSolid(box, 192 + 120 - 24, 11));
  }
}

TEST(KernelModeler, RefusesToThickenBySheetsThatAreNotThereAndLeavesTheSheet) {
  const ObxBODY sheet = Square({0, 0, 0}, 10, 6);
  EXPECT_FALSE(QoxKernelModeler::ThickenBody(kFeature, sheet, 0, false, {}).Succeeded());
  EXPECT_NEAR(Area(sheet), 60, 1e-9);
  EXPECT_EQ(obx::get_all_faces(sheet).size(), 1u);
}

// The plate is cut at x = 4; the region that holds the witness stays.
TEST(KernelModeler, TrimsASheetToTheRegionsAskedFor) {
  const ObxBODY plate = Square({0, 0, 0}, 10, 6), tool = Across();
  ASSERT_TRUE(Ok(QoxKernelModeler::PerformTrim(kFeature, {tool}, plate, {{{1, 1, 0}}})));
  EXPECT_TRUE(IsValid(plate));
  EXPECT_NEAR(Area(plate), 24, 1e-9);
  EXPECT_NEAR(Area(tool), 48, 1e-9);
  EXPECT_NE(FqxNameUtil::GetName(EdgeAt(plate, {4, 3, 0})), FqxName());

  const ObxBODY kept = Square({0, 0, 0}, 10, 6);
  EXPECT_EQ(QoxKernelModeler::PerformTrim(kFeature, {tool}, kept, {{{1, 1, 3}}}).Code(),
            obx::kTrimKeepsNothing);
  EXPECT_NEAR(Area(kept), 60, 1e-9);
}

}  // namespace
