/*
 * Tests sketches of one part derived into another: scale and mirror, updates after the source has
 * changed, and what becomes of things built on a copy. A test draws in source_, calls Derive() to
 * include the sketches drawn so far, changes something and often calls Update(), which recomputes
 * the source before the target. derive_ is empty until Derive() has run, so CopyOf and IsCopied
 * need that call first. Refs to copies are held across updates: one that tests false shows that
 * its node is gone, and one that still equals CopyOf shows that the node was reused.
 */
#include <numbers>

#include "platform/derive/transform_constraint.h"
#include "platform/model/compute/compute_context.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/parameters/real.h"
#include "platform/model/sketches/constraints.h"
#include "platform/model/sketches/projection.h"
#include "tests/module/derive/sketches/every_curve.h"
#include "tests/support/solids.h"
#include "tests/support/test_derive.h"

namespace {

using namespace sketches;
using namespace QoxSketchUtil;
using QoxExtrusion::BodyOf;
using std::numbers::pi;

class DerivedSketch : public testing::Test {
 protected:
  // Derives all the sketches of the source.
  void Derive(const std::wstring& scale = L"1",
              DerivedMirrorPlane mirror = DerivedMirrorPlane::kNone) {
    ASSERT_TRUE(solids::Ok(source_.Recompute()));
    derive_.emplace(target_, source_, [&](auto& root) {
      root.SetScaleExpression(scale);
      root.SetMirrorPlane(mirror);
      for (const auto& sketch : source_.Fragment()->GetNodesOf<QoxSketch>()) Include(root, sketch);
    });
    ASSERT_TRUE(solids::Ok(target_.Result()));
  }
  void Update() {
    ASSERT_TRUE(solids::Ok(source_.Recompute()));
    ASSERT_TRUE(solids::Ok(target_.Recompute()));
  }
  template <class T>
  ZmoRef<T> CopyOf(const ZmoRef<T>& original) const {
    // Looked up anew on each call, so it gives the present copy even after a node was replaced.
    return derive_->TargetOf<T>(original);
  }
  testing::AssertionResult IsCopied(const ZmoRef<QoxSketch>& sketch,
                                    const ZuGeMatrix3d& transform) const {
    return IsTrueCopy(sketch, transform, [&](const ZmoRef<>& original) {
      return derive_->TargetOf<QoxGeometry>(original);
    });
  }
  // Ties a constraint of the target to a copy, so that something in the target depends on that
  // copy.
  void AddDimension(const ZmoRef<QoxSketch>& sketch, const ZmoRef<QoxGeometry>& geometry) {
    sketch->AddConstraint(target_.New<QoxConstraint2>(
        QoxConstraint2::Kind::kDistance, QoxGeometries{geometry}, target_.New<QoxReal>(1.0)));
  }

  TestPart source_{"Source.qzk"};
  TestPart target_{"Target.qzk", source_.Folder()};
  std::optional<TestDerive> derive_;
};

TEST_F(DerivedSketch, IsScaledAndFollowsItsSourceWithWhatIsBuiltOnIt) {
  const Sketch sketch = SketchAt(source_.Part(), 5);
  AddRectangle(sketch, {0, 0}, {4, 3});
  const auto circle = AddCircle(sketch, {2, 1}, 0.5);
  Derive(L"2");

  const Sketch copy = CopyOf(sketch);
  ASSERT_TRUE(copy);
  // The plane is scaled along with the drawing: height 5 becomes 10.
  EXPECT_TRUE(copy->GetPlacement().isEqualTo(ZuGeMatrix3d::translation({0, 0, 10})));
  EXPECT_EQ(CopyOf(PointAt(sketch, {4, 3}))->GetPosition(), ZuGePoint2d(8, 6));
  const auto profile = QoxProfileUtil::NewProfile(copy);
  // The rectangle grows to 8 by 6 and the circle cut out of it to radius 1, which leaves 48 - pi.
  EXPECT_NEAR(profile->GetArea(), 48 - pi, 1e-9);
  // The height of 3 belongs to the target and is not scaled.
  const auto extrusion = QoxExtrusion::Add(target_.Part(), profile->GetWireSet(), 3);
  Update();
  EXPECT_TRUE(IsStableSolid(target_, BodyOf(extrusion), 3 * (48 - pi)));

  const auto derived_circle = CopyOf(circle);
  ZmoRef<> found;
  EXPECT_TRUE(derive_->Copier()->GetSourceObj(derived_circle, found) && found == circle);
  // The centre goes up as the radius grows: with radius 1 at (2, 1) the circle would touch the
  // bottom edge of the rectangle.
  circle->GetCenter()->SetPosition({2, 1.5});
  circle->SetRadius(1);
  Update();
  EXPECT_NEAR(derived_circle->GetRadius(), 2, 1e-12);
  EXPECT_TRUE(IsStableSolid(target_, BodyOf(extrusion), 3 * (48 - 4 * pi)));
  EXPECT_EQ(CopyOf(circle), derived_circle);
  EXPECT_NEAR(derived_circle->GetRadius(), 2, 1e-12);

  // At scale 1 the rectangle is 4 by 3 and the circle has radius 1, so the area is 12 - pi.
  derive_->Copier()->GetDerivedTransform()->GetScale()->EditValue(1);
  Update();
  EXPECT_TRUE(HasFigures(BodyOf(extrusion), 3 * (12 - pi)));
}

TEST_F(DerivedSketch, KeepsAMirroredArcCounterClockwise) {
  const Sketch sketch = SketchAt(source_.Part());
  const auto arc = AddArc(sketch, {3, 0}, {4, 0}, {3, 1});
  Derive(L"1", DerivedMirrorPlane::kYZ);
  const auto expect_arc = [&](ZuGePoint3d start, ZuGePoint3d end) {
    EXPECT_EQ(CopyOf(arc)->GetStartPoint()->GetPosition3d(), start);
    EXPECT_EQ(CopyOf(arc)->GetEndPoint()->GetPosition3d(), end);
    EXPECT_NEAR(CopyOf(arc)->AllocZuGeCurve3d()->length(), pi / 2, 1e-12);
    EXPECT_EQ(CopyOf(sketch)->GetNormal()->GetVector(), ZuGeVector3d::kZAxis);
  };
  // The mirror takes the start (4, 0) to (-4, 0) and the end (3, 1) to (-3, 1), which reverses the
  // sense of the arc. The ends are therefore swapped; left as they were, the counter-clockwise arc
  // between them would be three quarters of the circle, 3 * pi / 2 long.
  expect_arc({-3, 1, 0}, {-4, 0, 0});
  // An edit that changes nothing must not swap the ends once more.
  derive_->Edit([](auto&) {});
  expect_arc({-3, 1, 0}, {-4, 0, 0});
  derive_->Edit([](auto& root) { root.SetMirrorPlane(DerivedMirrorPlane::kNone); });
  expect_arc({4, 0, 0}, {3, 1, 0});
}

TEST_F(DerivedSketch, CopiesEveryKindOfCurveUnderScaleAndMirror) {
  const Sketch flat = NewSketch(source_.Fragment(), kOddPlane);
  const auto spatial = NewSketch3d(source_.Fragment());
  DrawEveryCurve(flat);
  DrawEveryCurve(spatial);
  Derive(L"3", DerivedMirrorPlane::kZX);
  const auto mirrored = ZuGeMatrix3d::scaling(3) * ZuGeMatrix3d::mirroring(ZuGePlane::kZXPlane);
  EXPECT_TRUE(IsCopied(flat, mirrored));
  EXPECT_TRUE(IsCopied(spatial, mirrored));

  // Compared further down, to show that a reload and a new scale and mirror neither add nor drop
  // nodes.
  const auto nodes = target_.Fragment()->GetNodes();
  target_.SaveAndReload();
  EXPECT_TRUE(IsCopied(flat, mirrored));
  EXPECT_TRUE(IsCopied(spatial, mirrored));

  derive_->Edit([](auto& root) {
    root.SetScaleExpression(L"0.5");
    root.SetMirrorPlane(DerivedMirrorPlane::kNone);
  });
  EXPECT_TRUE(IsCopied(flat, ZuGeMatrix3d::scaling(0.5)));
  EXPECT_TRUE(IsCopied(spatial, ZuGeMatrix3d::scaling(0.5)));
  EXPECT_EQ(target_.Fragment()->GetNodes(), nodes);

  flat->DeleteGeometry(flat->GetGeometries());
  spatial->DeleteGeometry(spatial->GetGeometries());
  Update();
  EXPECT_TRUE(CopyOf(flat)->GetGeometries().empty());
  EXPECT_TRUE(CopyOf(spatial)->GetGeometries().empty());
}

TEST_F(DerivedSketch, KeepsWhatCarriesADimensionWhenItsSourceGoes) {
  const Sketch sketch = SketchAt(source_.Part());
  const auto lines = AddLines(sketch, {{0, 0}, {4, 0}, {4, 3}, {0, 3}});
  Derive();
  const auto kept = CopyOf(lines[0]), dropped = CopyOf(lines[1]);
  AddDimension(CopyOf(sketch), kept);

  // Both end points of the kept line go too, yet its copy must stay bounded, so it cannot lose the
  // copies of those points.
  sketch->DeleteGeometry({lines[0], lines[1], lines[0]->GetStartPoint(), lines[0]->GetEndPoint()});
  Update();
  EXPECT_FALSE(dropped);
  ASSERT_TRUE(kept);
  // Without a source to follow, the line becomes ordinary geometry of the target.
  EXPECT_FALSE(kept->IsGeomFlagOn(QoxGeomFlag::kDerived | QoxGeomFlag::kReference));
  EXPECT_TRUE(kept->IsBounded() && IsWellLinked<QoxCurve2>(kept));
  // IsTrueCopy walks the curves left in the source, so the kept line plays no part here.
  EXPECT_TRUE(IsCopied(sketch, {}));
}

TEST_F(DerivedSketch, RepairsAProfileWhoseCurvesAreReplaced) {
  const Sketch sketch = Rectangle(source_.Part(), {0, 0}, {4, 2});
  Derive();
  const auto extrusion = Extrude(CopyOf(sketch), 1);
  Update();
  // This is the right side, from (4, 0) to (4, 2). The arc closes the gap and bulges outwards by
  // half a disc of radius 1, which adds pi / 2 to the volume of 4 * 2 * 1 = 8.
  sketch->DeleteGeometry({sketch->GetGeometriesOf<QoxLine2>()[1]});
  AddArc(sketch, {4, 1}, {4, 0}, {4, 2});
  Update();
  EXPECT_TRUE(IsStableSolid(target_, BodyOf(extrusion), {8 + pi / 2, 6}));
  derive_->Edit([](auto& root) { root.SetMirrorPlane(DerivedMirrorPlane::kYZ); });
  EXPECT_TRUE(HasFigures(BodyOf(extrusion), {8 + pi / 2, 6}));
}

TEST_F(DerivedSketch, FollowsPointsOnCurvesAndLeavesThoseOfTheUser) {
  const Sketch sketch = SketchAt(source_.Part());
  const auto arc = AddArc(sketch, {}, {2, 0}, {-2, 0});
  const auto top = PointAt(sketch, {0, 2});
  QoxUses::Connect(arc, top);
  Derive();
  // Lies on the arc, as 1.2 * 1.2 + 1.6 * 1.6 = 2 * 2, and has no counterpart in the source.
  const auto own = PointAt(CopyOf(sketch), {1.2, 1.6});
  QoxUses::Connect(CopyOf(arc), own);

  // Fetched while the arc still has a start.
  const auto former_start = arc->GetStartPoint();
  QoxUses::Disconnect(arc, top);
  arc->MakeCircle();
  arc->MarkEdited();
  Update();
  EXPECT_TRUE(CopyOf(arc)->IsCircle());
  // The start, the end and top have gone from the copy; own, which was connected in the target,
  // remains.
  EXPECT_EQ(CopyOf(arc)->GetPointUses(), std::vector{own});
  EXPECT_TRUE(CopyOf(former_start)->GetCurveUses().empty());
}

TEST_F(DerivedSketch, ReplacesASplineThatWasGivenHandles) {
  const Sketch sketch = SketchAt(source_.Part());
  const auto spline = sketch->NewGeometry<QoxSpline2>(
      QoxCurve2::Points{PointAt(sketch, {0, 0}), PointAt(sketch, {1, 2}), PointAt(sketch, {3, 0})});
  Derive();
  const Sketch copy = CopyOf(sketch);
  const auto first = CopyOf(spline);
  // These handles exist in the target alone. When the source point moves, the update does not keep
  // this spline but puts a new one in its place, so first tests false while the sketch is still a
  // true copy.
  first->SetHandles(copy->NewGeometry<QoxHandle2>(PointAt(copy, {-1, 0}), PointAt(copy, {1, 0})),
                    {});

  PointAt(sketch, {1, 2})->SetPosition({1, 4});
  Update();
  EXPECT_FALSE(first);
  EXPECT_TRUE(IsCopied(sketch, {}));
}

TEST_F(DerivedSketch, LeavesIndependentSketchesWhenTheLinkIsBroken) {
  const Sketch flat = SketchAt(source_.Part());
  const auto spatial = NewSketch3d(source_.Fragment());
  DrawEveryCurve(flat);
  DrawEveryCurve(spatial);
  Derive();
  const std::vector<ZmoRef<QoxSketch>> copies = {CopyOf(flat), CopyOf(spatial)};
  const auto point = CopyOf(PointAt(flat, {4, 2}));

  ASSERT_TRUE(solids::Ok(derive_->Copier()->BreakLink()));
  // With the link still in place, this would take the copy of the point to (8, 4).
  PointAt(flat, {4, 2})->SetPosition({8, 4});
  Update();
  // Closed before the target is reloaded, so the target has to stand by itself.
  source_.Close();
  target_.SaveAndReload();
  EXPECT_EQ(point->GetPosition(), ZuGePoint2d(4, 2));
  for (const auto& copy : copies) {
    EXPECT_FALSE(
        copy->IsFlagOn(QoxSketchFlag::kDerived | QoxSketchFlag::kCopiesPointUses | kQoxLinkedFlag));
    for (const auto& geometry : copy->GetGeometries())
      EXPECT_FALSE(geometry->IsGeomFlagOn(QoxGeomFlag::kDerived | QoxGeomFlag::kReference));
  }
}

TEST_F(DerivedSketch, GoesWhenExcludedAndComesBackWithItsNodeIds) {
  const Sketch sketch = Circle(source_.Part(), {1, 1}, 2);
  const auto circle = sketch->GetGeometriesOf<QoxArc2>().front();
  Derive();
  const auto first = CopyOf(circle);
  // Read now, since first is null once the sketch is excluded.
  const uint32_t id = first->GetNodeId();

  derive_->Edit([&](auto& root) { Exclude(root, sketch); });
  EXPECT_FALSE(first);
  derive_->Edit([&](auto& root) { Include(root, sketch); });
  EXPECT_EQ(CopyOf(circle)->GetNodeId(), id);

  // From here on the copy is in use. The circle has radius 2 and the height is 1, so the solid
  // keeps a volume of 4 * pi.
  const auto extrusion = Extrude(CopyOf(sketch), 1);
  Update();
  derive_->Edit([&](auto& root) { Exclude(root, sketch); });
  EXPECT_TRUE(HasFigures(BodyOf(extrusion), 4 * pi)) << "A sketch in use stays.";
  // The results of the two recomputes that follow are ignored, as the check is just that the solid
  // outlasts the loss of the source.
  QoxFeatureUtil::DeleteNodes({sketch});
  (void)source_.Recompute();
  (void)target_.RecomputeAll();
  EXPECT_TRUE(HasFigures(BodyOf(extrusion), 4 * pi)) << "Also when its source is gone.";
}

TEST_F(DerivedSketch, InSpaceSkipsReferenceGeometryKeepsWhatIsUsedAndFollowsBends) {
  const auto sketch = NewSketch3d(source_.Fragment());
  const auto lines = AddLines(sketch, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {4, 3, 5}, {0, 3, 5}});
  // This line runs from (4, 3, 5) to (0, 3, 5). Its start is also the end of lines[2], so that
  // point is copied all the same.
  lines[3]->SetFlag(QoxGeomFlag::kReference);
  const auto corner = PointAt(sketch, {4, 3, 0}), tangent = PointAt(sketch, {4, 3, 5});
  corner->MarkAsBendCorner(true);
  const auto bend = Zmo::New<QoxBendCornerAttr>(tangent, tangent, corner);
  Derive();
  EXPECT_FALSE(CopyOf(lines[3]));
  EXPECT_TRUE(CopyOf(corner)->IsBendCorner());
  // The attribute on the copy must name the copied corner, not the one in the source.
  EXPECT_EQ(CopyOf(tangent)->FindAttribute<QoxBendCornerAttr>()->GetCornerPoint(), CopyOf(corner));

  const auto kept = CopyOf(lines[0]), dropped = CopyOf(lines[1]);
  CopyOf(sketch)->AddConstraint(target_.New<QoxBendConstraint>(QoxGeometries{kept}));
  sketch->DeleteGeometry({lines[0], lines[1], lines[0]->GetStartPoint()});
  corner->MarkAsBendCorner(false);
  tangent->DeleteAttribute(bend);
  Update();
  EXPECT_FALSE(dropped);
  // Unlike the kept line in the planar sketch above, this one stays marked as derived.
  EXPECT_TRUE(kept->IsGeomFlagOn(QoxGeomFlag::kDerived) && kept->IsBounded() &&
              IsWellLinked<QoxCurve3>(kept));
  EXPECT_FALSE(CopyOf(corner)->IsBendCorner());
  EXPECT_FALSE(CopyOf(tangent)->FindAttribute<QoxBendCornerAttr>());
}

TEST_F(DerivedSketch, TakesThePlaceOfSketchesThatHoldOnlyTheProjectedOrigin) {
  const auto origin = NewWorkPoint(target_.Fragment(), {});
  origin->SetFlag(QoxGeomFlag::kOrigin);
  const Sketch empty = SketchAt(target_.Part()), drawn = Circle(target_.Part(), {}, 1);
  for (const Sketch& sketch : {empty, drawn})
    Zmo::New<QoxReferenceWorkPointId>(sketch, origin, PointAt(sketch, {}));
  Circle(source_.Part(), {}, 1);
  Derive();
  // Both sketches hold the projected origin; what saves drawn is its circle.
  EXPECT_FALSE(empty);
  EXPECT_TRUE(drawn && origin);
}

TEST_F(DerivedSketch, IsNotTouchedByAnUpdateThatLeavesItsSourceAsItWas) {
  const Sketch flat = Rectangle(source_.Part(), {0, 0}, {4, 3});
  const auto spatial = NewSketch3d(source_.Fragment());
  DrawEveryCurve(spatial);
  Derive(L"2");
  QoxProfileUtil::NewProfile(CopyOf(flat));
  // Settles the new profile, so that it is not still marked as edited when the marks are read.
  Update();

  // Gives the source a change that has nothing to do with its sketches.
  source_.New<QoxReal>(1.0);
  ASSERT_TRUE(solids::Ok(source_.Recompute()));
  QoxComputeContext context;
  // Called directly, as a full recompute of the target would clear the marks that the loop reads.
  ASSERT_TRUE(solids::Ok(derive_->Copier()->Compute(&context)));
  for (const auto& node : target_.Fragment()->GetNodes()) {
    const bool is_of_sketch =
        ZmoIs<QoxSketch>(node) || ZmoIs<QoxGeometry>(node) || ZmoIs<QoxProfile>(node);
    EXPECT_FALSE(is_of_sketch && node->IsEdited()) << node->Dump_Name();
  }
}

}  // namespace
