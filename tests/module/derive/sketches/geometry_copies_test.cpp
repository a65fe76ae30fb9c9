/*
 * Tests the steps of copying sketch and work geometry one level below a whole derive. The first
 * test goes through them by hand: it clones each geometry into another sketch, records the pair in
 * a map, lets the visitor work on the clone, replaces it where needed and finally joins curves and
 * points through the map. The other tests call SetWorkGeomToMatchBase on a base and a target and
 * look at what it changes.
 */
#include "module/derive/sketches/geometry_copies.h"

#include "module/derive/documents/derived_part.h"
#include "module/derive/sketches/curve_links.h"
#include "module/derive/sketches/geometry_visitor.h"
#include "module/derive/sketches/value_updater.h"
#include "platform/storage/clone_commander.h"
#include "tests/module/derive/sketches/every_curve.h"
#include "tests/support/solids.h"
#include "tests/support/test_derive.h"

namespace {

using namespace sketches;
using namespace QoxSketchUtil;
using namespace QoxDerivedUtil;

// As another module would: clone, visit, replace the splines, then tie the curves to their points.
TEST(GeometryVisitor, CopiesASketchIntoADerivedPart) {
  TestPart source("Source.qzk"), target("Target.qzk", source.Folder());
  const TestDerive derive(target, source);
  const Sketch from = SketchAt(source.Part()), to = SketchAt(target.Part());
  const auto circle = AddCircle(from, {5, 5}, 1.5);
  AddArc(from, {3, 0}, {4, 0}, {3, 1});
  AddLines(from, {{4, 0}, {9, 2}});
  from->NewGeometry<QoxEllipticArc2>(PointAt(from, {-4, 1}), ZuGeVector2d(2, 1), 1);
  const auto offset = from->NewGeometry<QoxOffsetCurve2>(circle, -0.5);

  QoxNodeSet made, doomed;
  QoxNodeIdMap clones;
  NodeIdGeomMap map(clones);
  QoxDerivedPartGeometryVisitor visitor(made, {}, ZmoCast<QoxDerivedPartCopier>(derive.Copier()));
  // Takes (x, y) to (1 - 2x, 2y), so the circle at (5, 5) with radius 1.5 belongs at (-9, 10) with
  // radius 3. The determinant is -4, hence the mirrored flag below.
  visitor.SetSketchTransform(ZuGeMatrix2d::coordSystem({1, 0}, {-2, 0}, {0, 2}));
  for (const auto& geometry : from->GetGeometriesOf<QoxGeometry2>()) {
    ZmoCloneCommander commander;
    auto clone = ZmoCast<QoxGeometry2>(visitor.CloneGeometry(geometry, commander));
    to->AddGeometry(clone);
    map.AddClone(geometry, clone);
    visitor.SetGeom2Src(geometry);
    clone->Accept(visitor);
    QoxDerivedPartUtil::ReplaceOptionallySplineTypeClone(
        clone, geometry, geometry, map, visitor.GetSketchTransform(), visitor, doomed);
  }
  // Done after the loop, when the map knows the clones of all points and curves; within it a curve
  // could come before its points.
  QoxDerivedPartUtil::UpdateCurveKeyPoints(map, from->GetGeometries(), /*mirrored=*/true);

  // Only the offset curve is replaced: the map leads to the node in made, and the offset clone it
  // supersedes is listed in doomed.
  EXPECT_EQ(made.Elements(), std::vector<ZmoRef<QoxNode>>{map.FindClone(offset)});
  EXPECT_TRUE(map.IsMarkedDerived(map.FindClone(offset)));
  EXPECT_TRUE(doomed.size() == 1 && ZmoIs<QoxOffsetCurve2>(doomed[0]));
  // The centre in the source still has its one use, so no clone has attached itself to it.
  EXPECT_EQ(circle->GetCenter()->GetCenterUses().size(), 1u);
  EXPECT_TRUE(IsTrueCopy(
      from, ZuGeMatrix3d::coordSystem({1, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, 0, 2}),
      [&](const ZmoRef<>& original) { return map.FindClone(ZmoCast<QoxGeometry2>(original)); }));
}

TEST(WorkGeometryCopy, EditsOnlyWhatDiffersFromItsBase) {
  TestPart part;
  const auto fragment = part.Fragment();
  const auto transform = ZuGeMatrix3d::translation({0, 0, 5}) * ZuGeMatrix3d::scaling(2);
  const auto plane = NewWorkPlane(fragment, {});
  const auto axis = NewWorkAxis(fragment, {}, {0, 0, 1});
  const auto point = NewWorkPoint(fragment, {});
  const std::pair<ZmoRef<QoxGeometry3>, ZmoRef<QoxGeometry3>> pairs[] = {
      {NewWorkPlane(fragment, {{1, 0, 0}, ZuGeVector3d::kXAxis}), plane},
      {NewWorkAxis(fragment, {0, 1, 0}, {3, 0, 0}), axis},
      {NewWorkPoint(fragment, {1, 1, 1}), point}};
  // The first pass changes the targets. The recompute then clears the edited marks, and the second
  // pass finds nothing to change: it still returns true but leaves the targets unedited.
  for (const bool differs : {true, false}) {
    ASSERT_TRUE(solids::Ok(part.Recompute()));
    for (const auto& [base, target] : pairs) {
      EXPECT_TRUE(SetWorkGeomToMatchBase(base, target, transform));
      EXPECT_EQ(target->IsEdited(), differs);
    }
  }
  // Scaled by 2 and then raised by 5, (1, 0, 0) becomes (2, 0, 5).
  EXPECT_EQ(plane->GetPlane(), ZuGePlane({2, 0, 5}, ZuGeVector3d::kXAxis));
  EXPECT_EQ(axis->GetRootPosition(), ZuGePoint3d(0, 2, 5));
  EXPECT_EQ(point->GetPoint(), ZuGePoint3d(2, 2, 7));
  // Pairs of different kinds are refused with false: a plane with an axis, a sketch point with a
  // work point.
  EXPECT_FALSE(SetWorkGeomToMatchBase(plane, axis, transform));
  EXPECT_FALSE(
      DerivedGeomValueUpdater(transform, {}).Update(PointAt(SketchAt(part.Part()), {}), point));
}

TEST(WorkGeometryCopy, LeavesASplineAloneWhenItsBaseHasNoCurve) {
  TestPart part;
  const auto empty = part.New<QoxRefSpline3>(nullptr, nullptr, nullptr);
  const auto spline = part.New<QoxSpline3>(ZuGeNurbCurve3d(), nullptr, nullptr);
  SetWorkGeomToMatchBase(empty, spline, ZuGeMatrix3d::scaling(2));
  // Had the spline been scaled, this end would be at (2, 0, 0).
  EXPECT_EQ(spline->GetSpline3().endPoint(), ZuGePoint3d(1, 0, 0));
}

}  // namespace
