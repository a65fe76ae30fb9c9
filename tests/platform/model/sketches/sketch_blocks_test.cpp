/*
 * Builds two sketch block definitions, one nested in the other, places them in a sketch and checks
 * where their geometry lands. The Blocks fixture makes the definitions in the part's fragment; the
 * tests then call PlaceBlock and look at the instance, at the definitions' lists of instances, and
 * at what a reload or a clone brings back. The nested placement shifts by (1,1) before the outer
 * one applies, so expected points combine both. Several checks index into lists, so the order in
 * which the fixture and the tests create things matters.
 */
#include <numbers>

#include "platform/model/browser/browser_util.h"
#include "platform/model/parameters/real.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/storage/clone_commander.h"
#include "tests/support/sketches.h"
#include "tests/support/test_part.h"

namespace {

using namespace sketches;
using namespace QoxSketchUtil;
using std::numbers::pi;

// Block1 holds a line from (0,0) to (10,0) with its length as a dimension, and a quarter arc;
// Block2 holds Block1 placed at (1,1).
struct Blocks {
  explicit Blocks(const TestPart& part)
      : inner(NewSketchBlockDef(part.Fragment())), outer(NewSketchBlockDef(part.Fragment())) {
    line = AddLines(inner, {{0, 0}, {10, 0}}).front();
    arc = AddArc(inner, {0, 0}, {2, 0}, {0, 2});
    length = part.New<QoxReal>(10.0);
    inner->AddConstraint(
        part.New<QoxConstraint2>(QoxConstraint2::Kind::kDistance, QoxGeometries{line}, length));
    inner->SetDescription(L"a line");
    // The insert point is the line's own start point, not a separate one, so a reload has to
    // restore a reference to geometry inside the block.
    inner->SetInsertPoint(line->GetStartPoint());
    nested = outer->NewGeometry<QoxRigidSetInstance2>(inner, ZuGeMatrix2d::translation({1, 1}));
  }
  // Members are initialised in the order declared here, so inner is created before outer. The
  // reload test depends on this when it takes definitions[0] for inner.
  ZmoRef<QoxSketchRigidSetDef> inner, outer;
  ZmoRef<QoxLine2> line;
  ZmoRef<QoxArc2> arc;
  ZmoRef<QoxReal> length;
  ZmoRef<QoxRigidSetInstance2> nested;
};

// The x axis is reversed about an origin at x = 5, so (x, y) goes to (5 - x, y). The determinant
// is -1, which is what makes the placement a reflection.
const ZuGeMatrix2d kMirrored = ZuGeMatrix2d::coordSystem({5, 0}, {-1, 0}, {0, 1});

TEST(SketchBlocks, NestAndPlaceMirroredAndSurviveSaveAndReload) {
  TestPart part;
  Blocks blocks(part);
  const Sketch sketch = SketchAt(part.Part());
  const auto placed = PlaceBlock(sketch, blocks.outer, kMirrored);

  EXPECT_EQ(blocks.nested->GetGeometryEnum(), 30);
  // Without the flag the sketch lists just the definition placed in it; with the flag the one
  // nested inside follows.
  EXPECT_EQ(sketch->GetSketchBlockDefs(false), (std::vector{blocks.outer}));
  EXPECT_EQ(sketch->GetSketchBlockDefs(true), (std::vector{blocks.outer, blocks.inner}));
  EXPECT_EQ(blocks.inner->GetInstances(), std::vector{blocks.nested});
  EXPECT_EQ(blocks.outer->GetNestedInstances(), std::vector{blocks.nested});
  EXPECT_TRUE(placed->IsReflected());
  EXPECT_EQ(placed->GetBrowserLabel(), blocks.outer->GetBrowserLabel() + L":1");
  EXPECT_EQ(QoxBrowserUtil::GetBrowserParent(blocks.inner),
            GetSketchRigidSetsFolder(part.Fragment()));

  // Used before and after the reload. A failed ASSERT leaves only the lambda, and the test carries
  // on after the call.
  const auto expect_placed = [](const ZmoRef<QoxRigidSetInstance2>& placed) {
    // x -> 5 - (x + 1), y -> y + 1: the line runs from (4,1) to (-6,1).
    const auto points = placed->GetPlacedPoints();
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0], ZuGePoint2d(4, 1));
    EXPECT_EQ(points[1], ZuGePoint2d(-6, 1));
    const auto curves = placed->GetPlacedCurves();
    ASSERT_EQ(curves.size(), 2u);
    const auto arc = curves[1]->interval();
    EXPECT_NEAR(curves[1]->length(), pi, 1e-12);  // radius 2, a quarter
    // Counter-clockwise again: it starts at the mirror image of the arc's end.
    EXPECT_TRUE(curves[1]->evalPoint(arc.lower).isEqualTo({4, 3}));
    // The arc's own start (2,0) is shifted to (3,1) and mirrored to (2,1), which is now the upper
    // end.
    EXPECT_TRUE(curves[1]->evalPoint(arc.upper).isEqualTo({2, 1}));
  };
  expect_placed(placed);

  part.SaveAndReload();
  const auto definitions = part.Fragment()->GetNodesOf<QoxSketchRigidSetDef>();
  ASSERT_EQ(definitions.size(), 2u);
  const auto inner = definitions[0], outer = definitions[1];
  EXPECT_EQ(inner->GetDescription(), L"a line");
  ASSERT_TRUE(inner->GetInsertPoint());
  EXPECT_EQ(inner->GetInsertPoint()->GetPosition(), ZuGePoint2d(0, 0));
  const auto constraints = inner->GetConstraints();
  ASSERT_EQ(constraints.size(), 1u);
  EXPECT_DOUBLE_EQ(ZmoCast<QoxConstraint2>(constraints[0])->GetParameter()->GetValue(), 10);
  ASSERT_EQ(inner->GetInstances().size(), 1u);
  // A block definition takes the part of the sketch for what is nested in it, so the nested
  // instance answers with outer.
  EXPECT_EQ(inner->GetInstances()[0]->GetPlanarSketch(), outer);
  const auto instances = part.Fragment()->GetNodesOf<QoxRigidSetInstance2>();
  ASSERT_EQ(instances.size(), 2u);
  // The fixture's nested instance was created first, so the placed one comes second.
  EXPECT_EQ(instances[1]->GetTransform(), kMirrored);
  expect_placed(instances[1]);
}

TEST(SketchBlocks, CloneIntoAnotherDocumentWithTheirDefinitions) {
  TestPart part, other("Other.qzk", part.Folder());
  Blocks blocks(part);
  const Sketch sketch = SketchAt(part.Part());
  const auto placed = PlaceBlock(sketch, blocks.outer, kMirrored);

  ZmoCloneCommander commander;
  // Both mappings are needed before anything is added: they say what the source fragment and the
  // segment of the placed instance turn into on the other side.
  commander.Map(part.Fragment(), other.Fragment());
  commander.MapSegment(Zmo::SegmentOf(placed), Zmo::SegmentOf(other.Part()));
  // Just the placed instance is added. Its definition, the nested instance and the inner
  // definition have to follow by themselves.
  ASSERT_TRUE(commander.Add(placed));
  ASSERT_TRUE(commander.CloneObjects().Succeeded());
  const ZmoRef<QoxRigidSetInstance2> copy = commander.CloneOf(placed);
  ASSERT_TRUE(copy);
  const auto outer = copy->GetDefinition();
  ASSERT_TRUE(outer);
  EXPECT_NE(outer, blocks.outer);
  EXPECT_EQ(outer->GetFragment(), other.Fragment());
  // Each definition must list its own instance alone: the copy may not register with the original,
  // nor the original with the copy.
  EXPECT_EQ(outer->GetInstances(), std::vector{copy});
  EXPECT_EQ(blocks.outer->GetInstances(), std::vector{placed});
  const auto nested = outer->GetNestedInstances();
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(nested[0]->GetDefinition()->GetFragment(), other.Fragment());
  EXPECT_EQ(copy->GetPlacedPoints(), placed->GetPlacedPoints());
}

TEST(SketchBlocks, AnInstanceConstraintTiesEachGeometryOnceAndAnInstanceFollowsItsSketch) {
  TestPart part;
  Blocks blocks(part);
  const Sketch sketch = SketchAt(part.Part());
  const auto first = PlaceBlock(sketch, blocks.inner, {});
  const auto second = PlaceBlock(sketch, blocks.inner, ZuGeMatrix2d::translation({0, 5}));
  // Indices count from one over the instances of the same definition: nested is 1, first is 2,
  // second is 3.
  EXPECT_EQ(second->GetInstanceIndex(), 3u);  // the nested one is the first

  const auto tie = part.New<QoxRigidSetInstanceConstraint2>(first);
  tie->AddGeometry(second);
  // The constructor already tied first; adding second twice must leave it in the list once.
  tie->AddGeometry(second);
  EXPECT_EQ(tie->GetNodes(), (QoxGeometries{first, second}));

  // The definition is scaled with the sketch; the placement keeps its turn and moves.
  second->TransformBy(ZuGeMatrix2d::scaling(2));
  // The shift (0,5) doubles to (0,10), while the matrix itself takes on no factor of 2, which
  // would scale the instance twice.
  EXPECT_EQ(second->GetTransform(), ZuGeMatrix2d::translation({0, 10}));

  Zmo::Destroy(first);
  EXPECT_EQ(blocks.inner->GetInstances(), (std::vector{blocks.nested, second}));
}

}  // namespace
