// Derived sketches of older releases could lack the note that a point is the centre of its arc;
// a copier stored by such a release gives it back as the document loads.
#include <gmock/gmock.h>

#include <algorithm>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/other_occ_node.h"
#include "module/derive/tree/component/comp_src_key.h"
#include "platform/model/sketches/arc2.h"
#include "platform/model/sketches/point2.h"
#include "tests/support/old_records.h"
#include "tests/support/sketches.h"
#include "tests/support/test_assembly.h"

namespace {

using namespace QoxSketchUtil;

template <typename Curve>
long CentreUsesOf(const TestPart& part, uint32_t curve_id) {
  const auto curve = ZmoCast<Curve>(part.Fragment()->GetNode(curve_id));
  EXPECT_TRUE(curve && curve->GetCenter());
  if (!curve || !curve->GetCenter()) return -1;
  const auto uses = curve->GetCenter()->GetCenterUses();
  return std::ranges::count(uses, ZmoRef<QoxCurve2>(curve));
}

// An assembly whose part has an arc and an elliptic arc in a sketch, and a part that derives that
// sketch through the assembly.
struct DerivedArcs {
  DerivedArcs() {
    part_.Box({0, 0, 0}, {1, 1, 1});
    const auto sketch = NewSketch(part_.Fragment());
    arc_ = AddArc(sketch, {3, 0}, {4, 0}, {3, 1});
    ellipse_ =
        sketch->NewGeometry<QoxEllipticArc2>(PointAt(sketch, {-4, 1}), ZuGeVector2d(2, 1), 1);
    EXPECT_TRUE(solids::Ok(part_.Recompute()));
    EXPECT_TRUE(solids::Ok(source_.Recompute()));
    const QoxPassiveOccPath path = source_.Place("Plate", {10, 0, 0});
    EXPECT_TRUE(solids::Ok(source_.Recompute()));
    derive_.emplace(target_, source_.Assembly(), [&](TvxRootDANode& root) {
      const TvxAllowNonShared allow(root);
      const TvxDerivedCompSrcKey* occurrence = root.GetPrimaryOthersKey()->FindCompKeyOf(path);
      ASSERT_TRUE(dynamic_cast<TvxOtherOccMultiNode&>(*occurrence->GetParent()).Setup());
      occurrence->FindSrcKeyOf(sketch)->GetParent()->SetState(DerivedState::kDerived);
    });
    EXPECT_TRUE(solids::Ok(target_.Result()));
    const auto arc = derive_->TargetOf<QoxArc2>(arc_);
    const auto ellipse = derive_->TargetOf<QoxEllipticArc2>(ellipse_);
    EXPECT_TRUE(arc && ellipse);
    if (arc) arc_id_ = arc->GetNodeId();
    if (ellipse) ellipse_id_ = ellipse->GetNodeId();
  }

  // The derived arc loses its centre's note, as an older release left it, or keeps it.
  void ForgetCentres() const {
    for (const uint32_t id : {arc_id_, ellipse_id_}) {
      const auto curve = ZmoCast<QoxConic2>(target_.Fragment()->GetNode(id));
      curve->GetCenter()->RemoveCenterUse(curve);
    }
  }

  // Saves the copier as a release of that revision wrote it, whose layout after the framework's
  // part holds only the record of repairs, and opens the target again.
  void ReloadWithCopierAt(uint16_t revision) {
    ZmoSaveOptions options;
    options.LayRecord<QoxDerivedAssemblyCopier>(
        revision, [](QoxDerivedAssemblyCopier& copier, ZmoStream& out) {
          OldRecord(out).Ref(copier.GetInvalidNodeRefs());
        });
    target_.SaveAndReload(options);
  }

  TestAssembly source_;
  TestPart& part_ = source_.NewPart("Plate");
  TestPart target_{"Target.qzk", source_.Folder()};
  std::optional<TestAssemblyDerive> derive_;
  ZmoRef<QoxArc2> arc_;
  ZmoRef<QoxEllipticArc2> ellipse_;
  uint32_t arc_id_ = 0;
  uint32_t ellipse_id_ = 0;
};

TEST(SketchCentresUpgrade, AreNotedOnceForCopiersOfTheReleasesThatLostThem) {
  struct Case {
    uint16_t revision;
    bool forgotten;
    long uses;
  };
  for (const auto& [revision, forgotten, uses] :
       {Case{12, true, 1}, Case{12, false, 1}, Case{13, true, 0}}) {
    SCOPED_TRACE("copier revision " + std::to_string(revision) + (forgotten ? ", lost" : ", kept"));
    DerivedArcs arcs;
    if (forgotten) arcs.ForgetCentres();
    arcs.ReloadWithCopierAt(revision);
    EXPECT_EQ(CentreUsesOf<QoxArc2>(arcs.target_, arcs.arc_id_), uses);
    EXPECT_EQ(CentreUsesOf<QoxEllipticArc2>(arcs.target_, arcs.ellipse_id_), uses);
  }
}

}  // namespace
