/*
 * Puts thread features on a small rod or block and checks what each computation leaves behind: the
 * health of the feature, the mark on the threaded face and the spans of its dimensions. Most tests
 * build through Rod, whose Thread() adds the feature, gives it a size and recomputes; Marked() and
 * SpansOf() then read the results back from the face and the feature. A thread is only recorded on
 * its face, so the solid keeps its volume and face count.
 */
#include "module/features/thread/thread.h"

#include <numbers>

#include "module/features/transformation/transformation.h"
#include "platform/kernel/measure.h"
#include "platform/model/compute/engine.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/thread_attribute.h"
#include "platform/model/parameters/real.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/transform.h"
#include "platform/naming/thread_util.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxThread;
using std::numbers::pi;

// An M10 thread, in millimetres: major, basic major, minor, pitch and basic pitch diameters.
const QoxThreadAttribute::Sizes kM10{L"10", L"", L"8.376", L"9.026", L""};
// Twice the diameter of the rod, 20 mm against 10 mm, so this size cannot match its side face.
const QoxThreadAttribute::Sizes kM20{L"20", L"", L"17.294", L"18.376", L""};

// A cylinder of radius 0.5 and height 4. Its diameter of 1.0 stands for the 10 mm of kM10, and its
// volume is pi * 0.25 * 4 = pi. `part` must stay declared before `body`, whose initialiser uses
// it.
struct Rod {
  TestPart part;
  ZmoRef<QoxBody> body = part.Cylinder({0, 0, 0}, 0.5, 4);

  // Looked up anew on each call, so no face is held across a recompute or reload. The centre of
  // the box moves with the body and is 0.5 from the side but 2 from either cap.
  ObxFACE Side() const {
    return solids::FaceAt(body->GetModelerBody(),
                          obx::get_entity_box(body->GetModelerBody()).Center());
  }
  // The default point is the centre of the top circle, 0.5 from that edge and over 4 from the
  // bottom one. A moved rod needs a moved point.
  ObxEDGE TopEdge(ZuGePoint3d at = {0, 0, 4}) const {
    return solids::EdgeAt(body->GetModelerBody(), at);
  }

  // Partial unless `length` is empty.
  ZmoRef<QoxFeature> Thread(std::optional<double> length, double offset = 0.5,
                            const QoxThreadAttribute::Sizes& sizes = kM10,
                            ZuGePoint3d edge_at = {0, 0, 4}) {
    // States go in by position. A full-length thread gets a length of 0 and an empty edge set; a
    // partial one gets its start edge.
    const auto thread = part.Add(
        g_guid,
        {part.New<QoxFaceSet>(std::vector{Side()}), part.New<QoxBool>(!length),
         part.New<QoxBool>(true), part.New<QoxReal>(length.value_or(0)), part.New<QoxReal>(offset),
         part.New<QoxEdgeSet>(length ? std::vector{TopEdge(edge_at)} : std::vector<ObxEDGE>()),
         part.New<QoxBool>(false), part.Matched({body}), part.New<QoxFeatureDimInfoState>()});
    // Add() has already computed the feature without a size, so the part must be computed again
    // once the size is attached. That result is dropped because some tests want a failure and read
    // it from the feature.
    Zmo::New<QoxThreadAttribute>(thread, thread, L"M10x1.5", sizes);
    (void)part.RecomputeAll();
    return thread;
  }

  std::optional<FqxThreadAttrib> Marked() const { return FqxThreadUtil::GetThreadAttrib(Side()); }
};

// Gives the offset first, then the length. A dimension without exactly two points yields -1, which
// equals no expected span, so the comparison fails instead of reading a missing point.
std::vector<double> SpansOf(const ZmoRef<QoxFeature>& thread) {
  std::vector<double> spans;
  for (const auto& dimension :
       thread->GetState<QoxFeatureDimInfoState>(kDimensions)->GetFeatureDimInfo())
    spans.push_back(
        dimension.points.size() == 2 ? dimension.points[0].distanceTo(dimension.points[1]) : -1);
  return spans;
}

TEST(Thread, MarksThePartOfTheFaceFromTheStartEdgeAndRecordsItsSpans) {
  Rod rod;
  const auto thread = rod.Thread(2);
  ASSERT_TRUE(thread->IsHealthy()) << Wyx::ToUtf8(rod.part.Result().Text());
  // The first pass checks the fresh result, the second the reloaded one through the same handles.
  for (int reloaded = 0; reloaded < 2; ++reloaded) {
    EXPECT_TRUE(IsStableSolid(rod.part, rod.body, {pi, 3}));
    EXPECT_EQ(SpansOf(thread), (std::vector{0.5, 2.0}));
    const auto marked = rod.Marked();
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->display.flags & ThreadDisplayInfo::kDisplayed, ThreadDisplayInfo::kDisplayed);
    EXPECT_EQ(marked->version, 2u);
    EXPECT_EQ(marked->feature, thread->GetNodeId());
    // Measured down from the top edge: 4 - 0.5 = 3.5 for the start, then 3.5 - 2 = 1.5 for the
    // end.
    EXPECT_NEAR(marked->display.start.z, 3.5, 1e-9);
    EXPECT_NEAR(marked->display.end.z, 1.5, 1e-9);
    EXPECT_NEAR(marked->thread.size1, 1.0, 1e-12);
    rod.part.SaveAndReload();
  }
}

TEST(Thread, OverTheFullLengthNeedsNoEdgeAndHasNoDimensions) {
  Rod rod;
  const auto thread = rod.Thread(std::nullopt);
  ASSERT_TRUE(thread->IsHealthy()) << Wyx::ToUtf8(rod.part.Result().Text());
  EXPECT_TRUE(SpansOf(thread).empty());
  const auto marked = rod.Marked();
  ASSERT_TRUE(marked);
  // The default offset of 0.5 is still passed in, yet the mark must span the whole height.
  EXPECT_NEAR(marked->display.start.distanceTo(marked->display.end), 4, 1e-9);
  EXPECT_TRUE(marked->display.starts_at_edge || marked->display.start.z == 0);
}

TEST(Thread, WithoutLengthIsComatose) {
  Rod rod;
  // Zero is not the same as empty: it asks for a partial thread with no length, where std::nullopt
  // asks for the full one.
  const auto thread = rod.Thread(0);
  EXPECT_TRUE(FailsWith(thread, QoxThreadLengthZero::kCode));
  QoxFeaturePreviewPacket other;  // of no thread: the compute reads its states
  EXPECT_EQ(QoxComputeEngine::Preview(thread, &other), Wyx::kComatose);
  EXPECT_FALSE(rod.Marked());
}

TEST(Thread, ThatDoesNotFitItsFacesFails) {
  Rod rod;
  // Offset and length add up to 0.5 + 3.8 = 4.3, more than the height of 4.
  EXPECT_FALSE(rod.Thread(3.8)->IsHealthy());
  EXPECT_FALSE(rod.Marked());
}

TEST(Thread, OfAnotherSizeIsSickButMarksItsFaces) {
  Rod rod;
  const auto thread = rod.Thread(2, 0.5, kM20);
  // A wrong size is milder than a wrong length: the feature is sick, but the mark stays.
  EXPECT_TRUE(thread->IsSick());
  EXPECT_TRUE(rod.Marked());
}

TEST(Thread, OnAMovedCylinderWorksAsOnOneNeverMoved) {
  Rod rod;
  ZuGeMatrix3d move;
  move.setToTranslation({5, 0, 0});
  rod.part.Add(QoxTransformation::g_guid,
               {rod.part.New<QoxBodyStateSet>(QoxBodies{rod.body}),
                rod.part.New<QoxTransformSet>(QoxStates{rod.part.New<QoxTransform>(move)}),
                rod.part.New<QoxFeatureDimInfoState>()});
  ASSERT_TRUE(HasFigures(rod.body, {pi, 3}));
  const auto thread = rod.Thread(2, 0.5, kM10, {5, 0, 4});
  ASSERT_TRUE(thread->IsHealthy()) << Wyx::ToUtf8(rod.part.Result().Text());
  EXPECT_EQ(SpansOf(thread), (std::vector{0.5, 2.0}));
  ASSERT_TRUE(rod.Marked());
  EXPECT_NEAR(rod.Marked()->display.start.x, 5, 1e-9);
  EXPECT_NEAR(rod.Marked()->display.start.z, 3.5, 1e-9);
  rod.part.SaveAndReload();
  ASSERT_TRUE(rod.Marked());
  EXPECT_NEAR(rod.Marked()->display.end.x, 5, 1e-9);
}

TEST(Thread, OfTheFirstReleasesIsUpgradedAndChecksOnlyItsFirstFace) {
  Rod rod;
  const auto thread = rod.Thread(2);
  const QoxStates current = thread->GetStates();
  // The first releases had one more state before the reversal.
  QoxStates old(current.begin(), current.begin() + kReversed);
  // The extra state moves the reversal and the body back by one place, and the dimensions are left
  // out.
  old.push_back(rod.part.New<QoxBool>(true));
  old.push_back(current[kReversed]);
  old.push_back(current[kBody]);
  thread->ClearAllStates();
  for (size_t i = 0; i < old.size(); ++i) thread->SetState(i, old[i]);
  thread->SetRevision(15);
  rod.part.SaveAndReload();
  // The old list had nine entries too, so the count alone does not show an upgrade. The typed
  // lookups do, as they find the body and the dimensions at their current places.
  ASSERT_EQ(thread->GetStates().size(), 9u);
  EXPECT_TRUE(thread->GetState<QoxMatchedBody>(kBody));
  EXPECT_TRUE(thread->GetState<QoxFeatureDimInfoState>(kDimensions));
  EXPECT_TRUE(thread->FindAttribute<QoxThreadMigrationAttribute>());
  ASSERT_TRUE(rod.part.RecomputeAll().Succeeded()) << Wyx::ToUtf8(rod.part.Result().Text());
  EXPECT_EQ(SpansOf(thread), (std::vector{0.5, 2.0}));

  // Starts at a nonzero value to show that the call writes it.
  uint32_t status = 5;
  EXPECT_TRUE(ThreadStateUpgrade(thread.Get(), 25, &status));
  EXPECT_EQ(status, 0u);
  EXPECT_FALSE(ThreadStateUpgrade(thread.Get(), 107, &status));
}

TEST(Thread, OnAFlatFaceIsComatose) {
  TestPart part;
  const auto block = part.Box({0, 0, 0}, {2, 2, 2});
  // A full-length thread, so length, offset and edge may be null and the flat top face is the only
  // thing wrong.
  const auto thread = part.Add(
      g_guid,
      {part.New<QoxFaceSet>(std::vector{solids::FaceAt(block->GetModelerBody(), {1, 1, 2})}),
       part.New<QoxBool>(true), part.New<QoxBool>(true), nullptr, nullptr, nullptr,
       part.New<QoxBool>(false), part.Matched({block}), part.New<QoxFeatureDimInfoState>()});
  Zmo::New<QoxThreadAttribute>(thread, thread, L"M10x1.5", kM10);
  (void)part.RecomputeAll();
  EXPECT_TRUE(FailsWith(thread, QoxThreadTypeInvalid::kCode));
}

TEST(Thread, NeedsItsSize) {
  Rod rod;
  // No size is attached and nothing is recomputed by hand, so the error read below comes from
  // Add() itself.
  const auto thread = rod.part.Add(
      g_guid, {rod.part.New<QoxFaceSet>(std::vector{rod.Side()}), rod.part.New<QoxBool>(true),
               rod.part.New<QoxBool>(true), nullptr, nullptr, nullptr, rod.part.New<QoxBool>(false),
               rod.part.Matched({rod.body}), rod.part.New<QoxFeatureDimInfoState>()});
  EXPECT_EQ(rod.part.Result().Code(), 0xE0040211);
  EXPECT_FALSE(thread->IsHealthy());
}

}  // namespace
