/*
 * Tests copying sketches out of an assembly into a part, with the placement of the occurrence and
 * the scale and mirror of the derive applied. The fixture holds a source assembly with a part
 * named Plate, a target part and the derive between them. Derive() comes first, since IsCopied
 * looks up copies through derive_. Update() then recomputes part, assembly and target in that
 * order, so that a change travels down to the copy. Whole sketches are checked by handing the
 * expected matrix to IsTrueCopy.
 */
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/invalid_node_refs.h"
#include "module/derive/documents/assembly/other_occ_node.h"
#include "module/derive/sketches/assembly_sketch_key_builder.h"
#include "module/derive/tree/component/comp_src_key.h"
#include "platform/model/assembly/node_ref.h"
#include "platform/model/compute/compute_context.h"
#include "platform/model/states/transform.h"
#include "tests/module/derive/sketches/every_curve.h"
#include "tests/support/test_assembly.h"

namespace {

using namespace sketches;
using namespace QoxSketchUtil;

class SketchOfAssembly : public testing::Test {
 protected:
  // Derives the sketches of one occurrence; of the assembly itself for the empty path.
  void Derive(const QoxPassiveOccPath& path, const std::vector<ZmoRef<QoxNode>>& sketches,
              DerivedMirrorPlane mirror = DerivedMirrorPlane::kNone) {
    ASSERT_TRUE(solids::Ok(part_.Recompute()));
    ASSERT_TRUE(solids::Ok(source_.Recompute()));
    derive_.emplace(target_, source_.Assembly(), [&](TvxRootDANode& root) {
      root.SetScaleExpression(L"2");
      root.SetMirrorPlane(mirror);
      const TvxAllowNonShared allow(root);
      const TvxDerivedCompSrcKey* occurrence = root.GetPrimaryOthersKey()->FindCompKeyOf(path);
      // Setup() runs before the loop below asks the occurrence for the keys of its sketches. The
      // cast is to a reference, so a parent of another type throws std::bad_cast instead of giving
      // null. A failed ASSERT leaves just this lambda.
      ASSERT_TRUE(dynamic_cast<TvxOtherOccMultiNode&>(*occurrence->GetParent()).Setup());
      for (const auto& sketch : sketches)
        occurrence->FindSrcKeyOf(sketch)->GetParent()->SetState(DerivedState::kDerived);
    });
    ASSERT_TRUE(solids::Ok(target_.Result()));
  }
  void Update() {
    ASSERT_TRUE(solids::Ok(part_.Recompute()));
    ASSERT_TRUE(solids::Ok(source_.Recompute()));
    ASSERT_TRUE(solids::Ok(target_.Recompute()));
  }
  testing::AssertionResult IsCopied(const ZmoRef<QoxSketch>& sketch,
                                    const ZuGeMatrix3d& transform) const {
    return IsTrueCopy(sketch, transform, [&](const ZmoRef<>& original) {
      return derive_->TargetOf<QoxGeometry>(original);
    });
  }

  void SetUp() override { part_.Box({0, 0, 0}, {1, 1, 1}); }

  TestAssembly source_;
  TestPart& part_ = source_.NewPart("Plate");
  TestPart target_{"Target.qzk", source_.Folder()};
  std::optional<TestAssemblyDerive> derive_;
};

TEST_F(SketchOfAssembly, IsPlacedByItsOccurrenceAndThenScaled) {
  const auto sketch = NewSketch3d(part_.Fragment());
  const auto line = AddLines(sketch, {{1, 0, 0}, {1, 2, 3}}).front();
  Derive(source_.Place("Plate", {10, 0, 0}), {sketch});
  const auto copy = derive_->TargetOf<QoxLine3>(line);
  ASSERT_TRUE(copy);
  // Placed first and scaled afterwards: x = (1 + 10) * 2 = 22. The other order would give 1 * 2 +
  // 10 = 12.
  EXPECT_EQ(copy->GetStartPoint()->GetPoint(), ZuGePoint3d(22, 0, 0));
  EXPECT_EQ(copy->GetEndPoint()->GetPoint(), ZuGePoint3d(22, 4, 6));

  // A second occurrence of the same part changes the assembly, but not the occurrence that was
  // derived.
  source_.Place("Plate", {0, 9, 0});
  ASSERT_TRUE(solids::Ok(source_.Recompute()));
  QoxComputeContext context;
  // The copier is computed directly, because a full Recompute() clears the edited marks that are
  // read below.
  ASSERT_TRUE(solids::Ok(derive_->Copier()->Compute(&context)));
  for (const auto& node : copy->GetSketch3d()->GetNodes()) EXPECT_FALSE(node->IsEdited());
  EXPECT_FALSE(copy->GetSketch3d()->IsEdited());
}

TEST_F(SketchOfAssembly, CopiesEveryKindOfCurveAndFollowsAMovedOccurrence) {
  const Sketch flat = NewSketch(part_.Fragment(), kOddPlane);
  const auto spatial = NewSketch3d(part_.Fragment());
  DrawEveryCurve(flat);
  DrawEveryCurve(spatial);
  // The rightmost matrix acts first: in derive * position a point is placed, then mirrored, then
  // scaled.
  const auto derive = ZuGeMatrix3d::scaling(2) * ZuGeMatrix3d::mirroring(ZuGePlane::kXYPlane);
  auto position = ZuGeMatrix3d::rotation(0.8, {1, 2, 3}, {4, 0, 1});
  const QoxPassiveOccPath path = source_.Place(part_.Part(), position);
  Derive(path, {flat, spatial}, DerivedMirrorPlane::kXY);
  EXPECT_TRUE(IsCopied(flat, derive * position));
  EXPECT_TRUE(IsCopied(spatial, derive * position));

  source_.SaveAndReload(target_);
  position = ZuGeMatrix3d::translation({0, -7, 2});
  source_.Instance(path)->SetPosition(position);
  Update();
  EXPECT_TRUE(IsCopied(flat, derive * position));
  EXPECT_TRUE(IsCopied(spatial, derive * position));

  // A mirrored occurrence undoes the mirror of the derive, and the sketch stays right-handed.
  position = ZuGeMatrix3d::mirroring(ZuGePlane::kYZPlane);
  source_.Instance(path)->SetPosition(position);
  Update();
  EXPECT_TRUE(IsCopied(flat, derive * position));
  // The two mirrors and the scale give the factors -2, 2 and -2 along x, y and z; their product is
  // 8, so positive.
  EXPECT_GT(derive_->TargetOf<QoxPlanarSketch>(flat)->GetTransform()->GetTransform().det(), 0);

  // The expected matrix stays the same, since IsTrueCopy reads the source curves in space, where
  // the new placement is already included.
  flat->SetPlacement(ZuGeMatrix3d::translation({0, 0, 3}));
  Update();
  EXPECT_TRUE(IsCopied(flat, derive * position));
}

TEST_F(SketchOfAssembly, OfItsOwnBecomesAPlanarSketchThatLastsThroughUpdates) {
  source_.Place("Plate");
  const auto holder = NewAssemblySketch(source_.Assembly()->GetFragment(), kOddPlane);
  const auto circle = AddCircle(holder->GetSketch(), {1, 1}, 2);
  Derive({}, {holder});
  // The copied sketch is looked up by the holder, but its curves by those of the sketch inside,
  // hence holder->GetSketch() in the last check.
  const auto copy = derive_->TargetOf<QoxPlanarSketch>(holder);
  ASSERT_TRUE(copy);

  circle->SetRadius(3);
  Update();
  source_.SaveAndReload(target_);
  derive_->Edit([](auto&) {});
  EXPECT_EQ(derive_->TargetOf<QoxPlanarSketch>(holder), copy);
  EXPECT_TRUE(IsCopied(holder->GetSketch(), ZuGeMatrix3d::scaling(2)));
}

TEST_F(SketchOfAssembly, FindsItsSourceAndGeometryAgainWhenTheirIdsAreRepaired) {
  source_.Place("Plate");
  const auto holder = NewAssemblySketch(source_.Assembly()->GetFragment());
  const auto point = PointAt(holder->GetSketch(), {1, 1});
  Derive({}, {holder});
  const auto copier = ZmoCast<QoxDerivedAssemblyCopier>(derive_->Copier());
  const auto key = ZmoCast<QoxAssySketchKeyBuilder>(copier->FindSrcKeyOf(holder));
  const auto copy = key->GetDerivedEntity<QoxPoint2>(point);

  // Takes the point out of the key and zeroes the key's source id, so that the lookups below
  // depend on the refs put into the record.
  key->RemoveSketchGeom(point->GetNodeId());
  copier->RemoveFromDeletedNodes(copy);
  key->SetSrcNodeId(0);
  const auto record = copier->GetDAInvalidNodeRefMigr(QoxDerivedAssemblyCopier::kCreate);
  const auto source_key = [&](const ZmoRef<QoxNode>& node) {
    return Zmo::New<QoxSourceKey>(copier, QoxNodeRef(copier->GetCompDef(), {}, node->GetNodeId()));
  };
  // This ref names the sketch inside the holder, yet after the update the key's source id is that
  // of the holder.
  record->AddNodeRef(key, source_key(holder->GetSketch()));
  record->AddNodeRef(copy, source_key(point));
  // Both directions of the lookup must work before anything is recomputed.
  EXPECT_EQ(key->FindDerivedGeom(point), copy);
  EXPECT_EQ(key->GetSrcGeometry(copy), point);

  point->SetPosition({3, 4});
  Update();
  EXPECT_EQ(key->GetSrcNodeId(), holder->GetNodeId());
  EXPECT_EQ(copy->GetPosition3d(), ZuGePoint3d(6, 8, 0));
}

}  // namespace
