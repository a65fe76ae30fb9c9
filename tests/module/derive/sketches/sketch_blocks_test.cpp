/*
 * Checks how block definitions and the instances that place them travel from a source part to a
 * target part when a derive scales, mirrors or recomputes them. The fixtures build the source
 * blocks once per test, and except in the family test, which builds its own tree, Derive opens the
 * link from the chosen objects. A test then changes the source and calls Update, and asks for the
 * copies by their source objects. Repeated computes and reloads show that copies are updated in
 * place, without a second scaling or a new name.
 */
#include <numbers>
#include <set>

#include "module/derive/family/famlet.h"
#include "module/derive/sketches/block_def_keys.h"
#include "module/derive/sketches/block_instance_keys.h"
#include "platform/derive/copier.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/parameters/real.h"
#include "platform/model/sketches/patterns.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_derive.h"

namespace {

using namespace sketches;
using namespace QoxSketchUtil;
using std::numbers::pi;
using Definition = ZmoRef<QoxSketchRigidSetDef>;

// Block1 holds a line of length 10, an arc of radius 2 and one distance constraint on the line.
// Block2 holds nothing but an instance of Block1 at (1, 1). Expectations throughout the tests are
// worked out from these numbers, so a change here reaches far.
class DerivedBlocks : public testing::Test {
 protected:
  DerivedBlocks() {
    block1_ = NewSketchBlockDef(source_.Fragment());
    block1_->SetBrowserLabel(L"Block1");
    line_ = AddLines(block1_, {{0, 0}, {10, 0}}).front();
    arc_ = AddArc(block1_, {0, 0}, {2, 0}, {0, 2});
    // Kept as a member so that a test can edit the value later through the same parameter that the
    // constraint holds.
    length_ = source_.New<QoxReal>(10.0);
    block1_->AddConstraint(source_.New<QoxConstraint2>(QoxConstraint2::Kind::kDistance,
                                                       QoxGeometries{line_}, length_));
    block2_ = NewSketchBlockDef(source_.Fragment());
    block2_->SetBrowserLabel(L"Block2");
    block2_->NewGeometry<QoxRigidSetInstance2>(block1_, ZuGeMatrix2d::translation({1, 1}));
  }

  // Derives the objects given, and leaves out every other sketch and block.
  void Derive(const std::wstring& scale, const std::vector<ZmoRef<QoxNode>>& chosen,
              DerivedMirrorPlane mirror = DerivedMirrorPlane::kNone) {
    // A failed assertion in this helper leaves only the helper; the calling test goes on to its
    // own assertions.
    ASSERT_TRUE(solids::Ok(source_.Recompute()));
    derive_.emplace(target_, source_, [&](auto& root) {
      root.SetScaleExpression(scale);
      root.SetMirrorPlane(mirror);
      // Block definitions count as planar sketches too, so this loop leaves out blocks as well as
      // sketches. It has to run before the chosen objects are included, or it would exclude them
      // again.
      for (const auto& node : source_.Fragment()->GetNodesOf<QoxPlanarSketch>())
        Exclude(root, node);
      for (const auto& node : chosen) Include(root, node);
    });
    ASSERT_TRUE(solids::Ok(target_.Result()));
  }
  // The source goes first, because the target's compute reads what the source's compute has
  // settled.
  void Update() {
    ASSERT_TRUE(solids::Ok(source_.Recompute()));
    ASSERT_TRUE(solids::Ok(target_.Recompute()));
  }
  template <class T>
  ZmoRef<T> CopyOf(const ZmoRef<T>& original) const {
    // The copy is looked up at every call. After a SaveAndReload the tests ask again here instead
    // of relying on a reference taken before it.
    return derive_->TargetOf<T>(original);
  }
  // Gives null for a definition that the copier no longer tracks, which is how a test sees that a
  // link was broken.
  ZmoRef<QoxSketchBlockDefKeyBuilder> KeyOf(const Definition& derived) const {
    return ZmoCast<QoxSketchBlockDefKeyBuilder>(derive_->Copier()->FindKeyOfTarget(derived));
  }
  // Answers -1 unless there is exactly one constraint, so comparing the result with a length also
  // checks that no constraint was lost or doubled. It fits Block1 of the base fixture only; the
  // pattern fixture adds more constraints.
  static double DimensionOf(const Definition& definition) {
    const auto constraints = definition->GetConstraints();
    return constraints.size() == 1
               ? ZmoCast<QoxConstraint2>(constraints[0])->GetParameter()->GetValue()
               : -1;
  }

  // The order of these members matters: target_ is built from the folder of source_, and derive_,
  // declared after both parts, is destroyed before them.
  TestPart source_{"Source.qzk"};
  TestPart target_{"Target.qzk", source_.Folder()};
  // Empty until Derive fills it, so that a test can finish its source first. CopyOf and KeyOf need
  // it filled.
  std::optional<TestDerive> derive_;
  Definition block1_, block2_;
  ZmoRef<QoxLine2> line_;
  ZmoRef<QoxArc2> arc_;
  ZmoRef<QoxReal> length_;
};

TEST_F(DerivedBlocks, ComeAlongWithASketchThatPlacesThemAndAreScaled) {
  const Sketch sketch = SketchAt(source_.Part());
  PlaceBlock(sketch, block2_, ZuGeMatrix2d::translation({3, 0}));
  // Only the sketch is chosen. Block2 comes because the sketch places it, and Block1 because
  // Block2 nests it, although Derive excluded both.
  Derive(L"2", {sketch});

  const Definition block1 = CopyOf(block1_), block2 = CopyOf(block2_);
  ASSERT_TRUE(block1 && block2);
  // Gathered in one lambda so that the same state can be demanded after the first compute and
  // again after several more.
  const auto expect_scaled = [&] {
    EXPECT_EQ(block1->GetBrowserLabel(), L"Block1_2.0X");
    EXPECT_EQ(block2->GetBrowserLabel(), L"Block2_2.0X");
    const auto nested = block2->GetNestedInstances();
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0]->GetDefinition(), block1);
    // The offset of the nested instance scales along with the geometry, from (1, 1) to (2, 2).
    // Left unscaled, Block1 would sit in the wrong place inside a Block2 twice as large.
    EXPECT_EQ(nested[0]->GetTransform().origin(), ZuGePoint2d(2, 2));
    EXPECT_EQ(CopyOf(line_)->GetSegment().endPoint(), ZuGePoint2d(20, 0));
    // The value has to grow with the line, 10 to 20, or the constraint would contradict the
    // geometry it holds.
    EXPECT_DOUBLE_EQ(DimensionOf(block1), 20);
    // The copied constraint must hold the copied line; a reference to the source's line would
    // reach across the parts.
    EXPECT_EQ(block1->GetConstraints()[0]->GetNodes(), QoxGeometries{CopyOf(line_)});
    // The sketch's instance places the derived definition, in the scaled sketch.
    const auto placed = CopyOf(sketch)->GetGeometriesOf<QoxRigidSetInstance2>();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->GetDefinition(), block2);
    // The origin of Block1 goes to (1, 1) in Block2 and on to (4, 1) in the sketch, by the shift
    // of (3, 0). Scale 2 makes that (8, 2).
    EXPECT_EQ(placed[0]->GetPlacedPoints().front(), ZuGePoint2d(8, 2));
  };
  expect_scaled();
  // Neither definition was chosen, so both keys must be marked as having come by dependency.
  EXPECT_TRUE(KeyOf(block1)->IsDerivedByDep() && KeyOf(block2)->IsDerivedByDep());
  EXPECT_TRUE(block1->IsFlagOn(QoxBlockDefFlag::kDerivedBlock | QoxBlockDefFlag::kMadeByDerive));
  // Both definitions came along with a sketch that still places Block2, and the link cannot be
  // broken even for the two together. An empty list is refused as well.
  EXPECT_FALSE(QoxSketchBlockDefKeyBuilder::CanBreakLinkDerivedSBDef({block1, block2}));
  EXPECT_FALSE(QoxSketchBlockDefKeyBuilder::CanBreakLinkDerivedSBDef({}));

  // Several rounds expose a scale applied to the copy instead of the source: the length would go
  // from 20 to 40, 80 and 160.
  for (int compute = 0; compute < 3; ++compute) {
    block1_->MarkEdited();
    Update();
  }
  expect_scaled();
  // The definition is still the same object, so whatever refers to it in the target stays valid
  // across computes.
  EXPECT_EQ(CopyOf(block1_), block1);
  target_.SaveAndReload();
  EXPECT_EQ(CopyOf(block1_)->GetBrowserLabel(), L"Block1_2.0X");
  EXPECT_DOUBLE_EQ(DimensionOf(CopyOf(block1_)), 20);
  EXPECT_EQ(KeyOf(CopyOf(block1_))->GetConstraints().size(), 1u);

  // The label follows the scale as the length does. At scale 1 it still carries a suffix, and the
  // length is back at the source's 10.
  derive_->Copier()->GetDerivedTransform()->GetScale()->EditValue(1);
  Update();
  EXPECT_EQ(CopyOf(block1_)->GetBrowserLabel(), L"Block1_1.0X");
  EXPECT_DOUBLE_EQ(DimensionOf(CopyOf(block1_)), 10);
}

// The definitions that came only because a sketch places them go when the sketch is left out.
TEST_F(DerivedBlocks, DefinitionsThatCameWithASketchGoWithIt) {
  const Sketch sketch = SketchAt(source_.Part());
  PlaceBlock(sketch, block2_, ZuGeMatrix2d::translation({3, 0}));
  Derive(L"2", {sketch});
  ASSERT_TRUE(CopyOf(block1_) && CopyOf(block2_));

  // The definitions were never chosen themselves, so once the sketch is out nothing asks for them
  // any longer.
  derive_->Edit([&](auto& root) { Exclude(root, sketch); });
  ASSERT_TRUE(solids::Ok(target_.Result()));
  EXPECT_FALSE(CopyOf(sketch));
  EXPECT_FALSE(CopyOf(block1_));
  EXPECT_FALSE(CopyOf(block2_));
  // Searches the whole target, since a definition that had merely lost its key would escape the
  // lookups by source.
  EXPECT_TRUE(target_.Fragment()->GetNodesOf<QoxSketchRigidSetDef>().empty());
}

TEST_F(DerivedBlocks, TakeAFreeLabelAndKeepItAtEveryCompute) {
  // An unrelated parameter takes the label that the derived block would get, before the derive is
  // opened.
  const auto other = target_.New<QoxReal>(1.0);
  QoxBrowserUtil::MakeBrowserVisible(other);
  other->SetBrowserLabel(L"Block1_2.0X");
  Derive(L"2", {block1_});
  const Definition block1 = CopyOf(block1_);
  ASSERT_TRUE(block1);
  EXPECT_EQ(block1->GetBrowserLabel(), L"Block1_2.0X_1");
  for (int compute = 0; compute < 2; ++compute) {
    block1_->MarkEdited();
    Update();
    // The copy's own label must not count as taken when it is computed again, or the name would
    // move on to another number with each compute.
    EXPECT_EQ(block1->GetBrowserLabel(), L"Block1_2.0X_1");
  }
}

TEST_F(DerivedBlocks, APlacementThatMirrorsIsFollowedPointByPoint) {
  const Sketch sketch = SketchAt(source_.Part(), 4);
  // The x axis points backwards while y stays, so the placement itself reflects: the line's end
  // (10, 0) lands at (-5, 1). Together with the mirroring derive, two reflections meet in one
  // instance.
  const auto reflected = ZuGeMatrix2d::coordSystem({5, 1}, {-1, 0}, {0, 1});
  const auto placed = PlaceBlock(sketch, block1_, reflected);
  // The expected map in space, written out independently of the derive: it takes (x, y, z) to (2x,
  // -2y, 2z).
  const ZuGeMatrix3d derive =
      ZuGeMatrix3d::scaling(2) * ZuGeMatrix3d::mirroring(ZuGePlane::kZXPlane);
  Derive(L"2", {sketch}, DerivedMirrorPlane::kZX);

  const Sketch copy = CopyOf(sketch);
  const auto copies = copy->GetGeometriesOf<QoxRigidSetInstance2>();
  ASSERT_EQ(copies.size(), 1u);
  // The copy's sketch may have other axes than the source's, so 2D coordinates are not comparable.
  // Each point is lifted into space by its own sketch's placement first.
  const auto to_space = [](const Sketch& in, const ZuGePoint2d& point) {
    return in->GetPlacement() * ZuGePoint3d(point.x, point.y, 0);
  };
  const auto source_points = placed->GetPlacedPoints();
  const auto derived_points = copies[0]->GetPlacedPoints();
  ASSERT_EQ(derived_points.size(), source_points.size());
  // Points are compared index by index, so the copy must also keep their order, not just cover the
  // same places.
  for (size_t i = 0; i < source_points.size(); ++i)
    EXPECT_TRUE(
        to_space(copy, derived_points[i]).isEqualTo(derive * to_space(sketch, source_points[i])))
        << i;
  const auto curves = copies[0]->GetPlacedCurves();
  ASSERT_EQ(curves.size(), 2u);
  // Reflection reverses the sense of an arc. One drawn the wrong way round between the same end
  // points would measure 6 pi, which the length shows.
  EXPECT_NEAR(curves[1]->length(), 2 * pi, 1e-9);  // a quarter of a circle of radius 4
}

// A member of a part family numbers the instances that it derives afresh, each apart from the
// others and from the source's, keeps those numbers from compute to compute and through a reload,
// and takes the definitions over scaled and without their constraints.
TEST_F(DerivedBlocks, AFamilyMemberNumbersItsInstancesAfreshAndTakesNoConstraints) {
  const Sketch sketch = SketchAt(source_.Part());
  // Two placements of one definition, so that the derived indices can be checked against each
  // other as well as against the source's.
  PlaceBlock(sketch, block2_, ZuGeMatrix2d::translation({3, 0}));
  PlaceBlock(sketch, block2_, ZuGeMatrix2d::translation({30, 0}));
  const auto table = source_.New<QoxDeselTable>(QoxDeselRow{QoxDeselTableField(L"Sketch1")});
  table->SetMember(L"Plain", QoxDeselRow{QoxDeselTableField(L"Include")});
  ASSERT_TRUE(solids::Ok(source_.Recompute()));

  TvxRootFamletNode root;
  // The member is set before InitializeFrom, and the scale and the choice of the sketch come after
  // it but before Build.
  ASSERT_TRUE(root.SetDeselMember(table, L"Plain"));
  ASSERT_TRUE(root.InitializeFrom(source_.Part(), target_.Fragment()));
  root.SetScaleExpression(L"2");
  Include(root, sketch);
  QoxNodeSet nodes;
  const auto collector = root.Build(nodes);
  ASSERT_TRUE(collector);
  ASSERT_TRUE(ZmoIs<QoxFamletCopier>(collector->GetDerivedCopier()));
  ASSERT_TRUE(solids::Ok(target_.Recompute()));
  // Stands in for CopyOf, which cannot be used here because this test never fills derive_.
  const auto copy_of = [&](const ZmoRef<QoxNode>& original) {
    ZmoRef<> derived;
    collector->GetDerivedCopier()->GetDerivedObj(original, derived);
    return ZmoCast<QoxNode>(derived);
  };
  const Definition block1 = ZmoCast<QoxSketchRigidSetDef>(copy_of(block1_));
  const auto placed =
      ZmoCast<QoxPlanarSketch>(copy_of(sketch))->GetGeometriesOf<QoxRigidSetInstance2>();
  ASSERT_TRUE(block1);
  ASSERT_EQ(placed.size(), 2u);
  const std::set<uint32_t> source_indices = {1, 2};
  // Those that the derived sketch holds, found afresh after a reload.
  const auto indices = [&] {
    // A set drops duplicates, so two instances that shared a number would show up as a size of 1.
    std::set<uint32_t> found;
    // Definitions are planar sketches as well; without this test the instance nested in Block2
    // would be counted too.
    for (const auto& held : target_.Fragment()->GetNodesOf<QoxPlanarSketch>())
      if (!ZmoIs<QoxSketchRigidSetDef>(held))
        for (const auto& instance : held->GetGeometriesOf<QoxRigidSetInstance2>())
          found.insert(instance->GetInstanceIndex());
    return found;
  };
  const std::set<uint32_t> fresh = indices();
  EXPECT_EQ(fresh.size(), 2u);
  for (const uint32_t index : fresh) EXPECT_FALSE(source_indices.contains(index)) << index;
  EXPECT_EQ(block1->GetBrowserLabel(), L"Block1_2.0X");
  EXPECT_EQ(ZmoCast<QoxLine2>(copy_of(line_))->GetSegment().endPoint(), ZuGePoint2d(20, 0));
  EXPECT_TRUE(block1->GetConstraints().empty());

  for (int compute = 0; compute < 3; ++compute) {
    // Marks the copier, not the source, so the copying is done again although nothing in the
    // source has changed.
    collector->GetDerivedCopier()->MarkEdited();
    ASSERT_TRUE(solids::Ok(target_.Recompute()));
  }
  EXPECT_EQ(indices(), fresh);
  EXPECT_TRUE(block1->GetConstraints().empty());
  target_.SaveAndReload();
  EXPECT_EQ(indices(), fresh);
}

TEST_F(DerivedBlocks, FollowADeletedSourceAndStayWhenTheLinkIsBroken) {
  Derive(L"1", {block1_, block2_});
  const Definition block1 = CopyOf(block1_), block2 = CopyOf(block2_);
  ASSERT_TRUE(block1 && block2);
  // Block1 is placed by the derived Block2.
  EXPECT_FALSE(QoxSketchBlockDefKeyBuilder::CanBreakLinkDerivedSBDef({block1}));

  QoxNodeSet doomed;
  doomed.Add(block2_);
  QoxFeatureUtil::DeleteNodes(doomed);
  // References to a destroyed node turn null, so block2 itself tells that the copy is gone. Block1
  // was chosen in its own right and stays.
  Update();
  EXPECT_FALSE(block2);
  EXPECT_EQ(CopyOf(block1_), block1);
  EXPECT_EQ(target_.Fragment()->GetNodesOf<QoxSketchRigidSetDef>(), std::vector{block1});

  // With Block2 gone nothing places Block1 any more, and the answer that was false above turns
  // true.
  ASSERT_TRUE(QoxSketchBlockDefKeyBuilder::CanBreakLinkDerivedSBDef({block1}));
  EXPECT_TRUE(QoxSketchBlockDefKeyBuilder::BreakLinkDerivedSBDef({block1}).Succeeded());
  ASSERT_TRUE(block1);
  EXPECT_FALSE(KeyOf(block1));
  EXPECT_FALSE(block1->IsFlagOn(QoxBlockDefFlag::kDerivedBlock));
  EXPECT_FALSE(block1->GetConstraints()[0]->IsFlagOn(QoxBlockDefFlag::kDerivedConstraint));
  // The line and its dimension are shortened together so that the source stays consistent. The
  // former copy must keep its 10, as it no longer follows.
  line_->GetEndPoint()->SetPosition({5, 0});
  length_->EditValue(5);
  Update();
  ASSERT_TRUE(block1);
  EXPECT_DOUBLE_EQ(DimensionOf(block1), 10);
  // A definition that is not derived has no link left to break.
  EXPECT_FALSE(QoxSketchBlockDefKeyBuilder::CanBreakLinkDerivedSBDef({block1}));
}

}  // namespace

namespace {

TEST_F(DerivedBlocks, AnInstanceStandsUnderItsDerivedSketchWithTheInstancesNestedInIt) {
  const Sketch sketch = SketchAt(source_.Part());
  const auto placed = PlaceBlock(sketch, block2_, ZuGeMatrix2d::translation({3, 0}));
  Derive(L"2", {sketch});

  const auto copy = CopyOf(sketch)->GetGeometriesOf<QoxRigidSetInstance2>();
  ASSERT_EQ(copy.size(), 1u);
  // The placed instance has a key of its own, besides those of the sketch and the definitions, and
  // that key leads back to the source's instance.
  const auto key = derive_->Copier()->FindKeyOfTarget(copy[0]);
  ASSERT_TRUE(ZmoIs<QoxSBInstanceKeyBuilder>(key));
  EXPECT_EQ(ZmoCast<QoxSBInstanceKeyBuilder>(key)->GetSrcNode(), placed);
  const auto expect_shown = [&] {
    EXPECT_EQ(QoxBrowserUtil::GetBrowserParent(copy[0]), CopyOf(sketch));
    // The child shown is the very instance that the derived Block2 holds, not a copy made for this
    // placement. Repeated computes must not list it twice.
    EXPECT_EQ(QoxBrowserUtil::GetBrowserChildren(copy[0]),
              (QoxBrowserUtil::Nodes{CopyOf(block2_)->GetNestedInstances()[0]}));
  };
  expect_shown();
  for (int compute = 0; compute < 2; ++compute) {
    placed->MarkEdited();
    Update();
    expect_shown();
  }

  // Without its source the instance goes, and its entry with it; the definitions stay derived.
  sketch->DeleteGeometry({placed});
  Update();
  EXPECT_FALSE(copy[0]);
  // The sketch's key has to drop its entry as well, or it would go on listing geometry that no
  // longer exists.
  EXPECT_TRUE(ZmoCast<QoxSketch2dKeyBuilder>(derive_->Copier()->FindKeyOfTarget(CopyOf(sketch)))
                  ->GetSketchGeom()
                  .empty());
}

}  // namespace

namespace {

TEST_F(DerivedBlocks, AnOlderFileHasTheNestedInstancesShownAgain) {
  const Sketch sketch = SketchAt(source_.Part());
  PlaceBlock(sketch, block2_, ZuGeMatrix2d::translation({3, 0}));
  Derive(L"2", {sketch});
  const auto instance = CopyOf(sketch)->GetGeometriesOf<QoxRigidSetInstance2>().at(0);
  const auto nested = CopyOf(block2_)->GetNestedInstances().at(0);
  // The first revision stored no field of its own, and showed no nested instances.
  QoxBrowserUtil::RemoveBrowserChild(instance, nested);
  // Confirms that the list is empty before saving; otherwise the last check could pass without the
  // reload having done anything.
  ASSERT_TRUE(QoxBrowserUtil::GetBrowserChildren(instance).empty());
  // Writes the instance key's record as version 0 with an empty body, which is how the older file
  // is imitated. Loading it must bring the nested instance back.
  target_.SaveAndReload(
      ZmoSaveOptions().LayRecord<QoxSBInstanceKeyBuilder>(0, [](auto&, ZmoStream&) {}));
  const auto derived_sketch = CopyOf(sketch);
  ASSERT_TRUE(derived_sketch);
  const auto outer = derived_sketch->GetGeometriesOf<QoxRigidSetInstance2>().at(0);
  const auto inner = CopyOf(block2_)->GetNestedInstances().at(0);
  EXPECT_EQ(QoxBrowserUtil::GetBrowserChildren(outer), (QoxBrowserUtil::Nodes{inner}));
}

}  // namespace

namespace {

TEST_F(DerivedBlocks, DropTheCopyOfAConstraintWhoseSourceIsGoneAndKeepItsParameter) {
  Derive(L"3", {block1_});
  const Definition block1 = CopyOf(block1_);
  ASSERT_TRUE(block1);
  ASSERT_EQ(block1->GetConstraints().size(), 1u);
  const auto copy = ZmoCast<QoxConstraint2>(block1->GetConstraints()[0]);
  const auto parameter = copy->GetParameter();
  EXPECT_DOUBLE_EQ(parameter->GetValue(), 30);
  EXPECT_TRUE(copy->IsFlagOn(QoxBlockDefFlag::kDerivedConstraint));

  // Only the constraint is destroyed; length_ and the line remain in the source. Marking the block
  // edited makes the next compute take it up.
  Zmo::Destroy(block1_->GetConstraints()[0]);
  block1_->MarkEdited();
  Update();
  EXPECT_FALSE(copy);
  EXPECT_TRUE(block1->GetConstraints().empty());
  EXPECT_TRUE(KeyOf(block1)->GetConstraints().empty());
  // The parameter's copy outlives the constraint's copy, and the line keeps its scaled length of
  // 30 without a dimension to hold it.
  EXPECT_TRUE(parameter);
  EXPECT_EQ(CopyOf(line_)->GetSegment().endPoint(), ZuGePoint2d(30, 0));
}

}  // namespace

namespace {

// Block1 with a second line, a pattern of the two lines held by a parallel constraint, and the
// pattern's count 3, spacing 5 and angle of a quarter turn.
class DerivedPatterns : public DerivedBlocks {
 protected:
  // The base constructor has already run, so Block1 with its first line and dimension is there to
  // be added to. The second line lies 5 above the first, in keeping with the spacing of 5.
  DerivedPatterns() {
    const auto copy = AddLines(block1_, {{0, 5}, {10, 5}}).front();
    pattern_ = source_.New<QoxSketchPattern2>(QoxGeometries{line_, copy});
    const auto parallel =
        source_.New<QoxConstraint2>(QoxConstraint2::Kind::kParallel, QoxGeometries{line_, copy});
    pattern_->AddPatternConstraint(parallel);
    count_ = source_.New<QoxReal>(3.0);
    const auto dimension = [&](QoxConstraint2::Kind kind, double value) {
      return source_.New<QoxPatternDim2>(kind, pattern_, source_.New<QoxReal>(value));
    };
    // Built without the lambda because the test edits count_ later, whereas the lambda makes
    // parameters that nothing else refers to.
    count_dimension_ = source_.New<QoxPatternDim2>(QoxConstraint2::Kind::kCount, pattern_, count_);
    spacing_dimension_ = dimension(QoxConstraint2::Kind::kDistance, 5);
    angle_dimension_ = dimension(QoxConstraint2::Kind::kAngle, pi / 2);
    // The dimensions first: the pattern and its constraint come along with them.
    for (const ZmoRef<QoxSketchConstraint>& constraint :
         {ZmoRef<QoxSketchConstraint>(count_dimension_),
          ZmoRef<QoxSketchConstraint>(spacing_dimension_),
          ZmoRef<QoxSketchConstraint>(angle_dimension_), ZmoRef<QoxSketchConstraint>(pattern_),
          ZmoRef<QoxSketchConstraint>(parallel)})
      block1_->AddConstraint(constraint);
  }

  std::vector<ZmoRef<QoxSketchPattern2>> Patterns(const Definition& definition) const {
    std::vector<ZmoRef<QoxSketchPattern2>> found;
    for (const auto& constraint : definition->GetConstraints())
      if (const auto pattern = ZmoCast<QoxSketchPattern2>(constraint)) found.push_back(pattern);
    return found;
  }
  // The value of each pattern dimension's copy, by the kind of the dimension.
  std::map<QoxConstraint2::Kind, double> Values(const Definition& definition) const {
    // Only pattern dimensions enter the map. The line's own length is a distance too and would
    // otherwise clash with the spacing under the same kind.
    std::map<QoxConstraint2::Kind, double> values;
    for (const auto& constraint : definition->GetConstraints())
      if (const auto dimension = ZmoCast<QoxPatternDim2>(constraint)) {
        // A copied dimension must point at the copied pattern. With no pattern in the definition,
        // at throws and the test fails.
        EXPECT_EQ(dimension->GetPattern(), Patterns(definition).at(0));
        values[dimension->GetKind()] = dimension->GetParameter()->GetValue();
      }
    return values;
  }

  ZmoRef<QoxSketchPattern2> pattern_;
  ZmoRef<QoxReal> count_;
  ZmoRef<QoxPatternDim2> count_dimension_, spacing_dimension_, angle_dimension_;
};

using enum QoxConstraint2::Kind;

TEST_F(DerivedPatterns, ScaleTheirSpacingOnceAndTakeTheirCountAndAngleAsTheyAre) {
  Derive(L"2", {block1_});
  const Definition block1 = CopyOf(block1_);
  ASSERT_TRUE(block1);
  // Only the spacing is a length and doubles, 5 to 10; a count of 6 or a half turn would be a
  // different pattern.
  const std::map<QoxConstraint2::Kind, double> scaled = {
      {kCount, 3}, {kDistance, 10}, {kAngle, pi / 2}};
  // The line's own dimension of 10, the pattern, its constraint and its three dimensions.
  EXPECT_EQ(block1->GetConstraints().size(), 6u);
  ASSERT_EQ(Patterns(block1).size(), 1u);
  EXPECT_EQ(Patterns(block1)[0]->GetPatternConstraints().size(), 1u);
  EXPECT_EQ(Values(block1), scaled);
  for (int compute = 0; compute < 3; ++compute) {
    block1_->MarkEdited();
    Update();
  }
  EXPECT_EQ(Values(block1), scaled);

  // A count that the source changes reaches the copy as it is.
  count_->EditValue(5);
  Update();
  const std::map<QoxConstraint2::Kind, double> recounted = {
      {kCount, 5}, {kDistance, 10}, {kAngle, pi / 2}};
  EXPECT_EQ(Values(block1), recounted);
  target_.SaveAndReload();
  EXPECT_EQ(Values(CopyOf(block1_)), recounted);
}

TEST_F(DerivedPatterns, ADimensionWhosePatternWasDeletedInTheTargetIsCopiedAgainWithIt) {
  Derive(L"2", {block1_});
  const Definition block1 = CopyOf(block1_);
  ASSERT_TRUE(block1);
  ASSERT_EQ(Patterns(block1).size(), 1u);
  const auto first_copy = Patterns(block1)[0];
  // Destroyed in the target only, so the source still has its pattern and the next compute has to
  // supply a new copy.
  Zmo::Destroy(first_copy);
  ASSERT_FALSE(first_copy);

  count_->EditValue(4);
  Update();
  ASSERT_EQ(Patterns(block1).size(), 1u);
  // The new pattern must take up the line copies that are already there and not bring in lines of
  // its own.
  EXPECT_EQ(Patterns(block1)[0]->GetNodes(),
            (QoxGeometries{CopyOf(line_), CopyOf(ZmoCast<QoxLine2>(pattern_->GetNodes()[1]))}));
  EXPECT_EQ(block1->GetConstraints().size(), 6u);
  EXPECT_EQ(Values(block1), (std::map<QoxConstraint2::Kind, double>{
                                {kCount, 4}, {kDistance, 10}, {kAngle, pi / 2}}));
  EXPECT_EQ(KeyOf(block1)->GetConstraints().size(), 6u);
  // The right number of entries is not enough: one could still refer to the destroyed pattern, so
  // each must lead to a living copy.
  for (const auto& [id, copy] : KeyOf(block1)->GetConstraints()) EXPECT_TRUE(copy) << id;
}

}  // namespace
