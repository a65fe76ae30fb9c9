#include "platform/kernel/body.h"
#include "platform/kernel/delete_faces.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/progress.h"
#include "tests/support/featured_solids.h"

namespace {

using namespace solids;
using std::numbers::pi;

// The sieve of 8 by 8 bores, with a chamfer of 0.3 along the whole of its top front edge.
constexpr double kChamferVolume = 0.3 * 0.3 / 2 * 16, kBoreVolume = pi * 0.5 * 0.5;
ObxBODY ChamferedSieve() {
  const double half_side = 0.3 / std::numbers::sqrt2;
  const ObxBODY bevel = Box({-1, -half_side, -half_side}, {17, half_side, half_side});
  EXPECT_TRUE(Ok(obx::transform_body(
      ZuGeMatrix3d::translation({0, 0, 1}) * ZuGeMatrix3d::rotation(pi / 4, ZuGeVector3d::kXAxis),
      bevel)));
  return Less(Sieve(8), {bevel});
}

std::vector<ObxFACE> BoresOf(const ObxBODY& body, double below_x = 16) {
  std::vector<ObxFACE> bores;
  for (const ObxFACE& face : obx::get_all_faces(body))
    if (obx::is_CylindricalFace(face) && Middle(face).x < below_x) bores.push_back(face);
  return bores;
}

ObxFACE ChamferOf(const ObxBODY& body) { return FaceAt(body, {8, 0.15, 0.85}); }

// Counts the steps of the long healings, and may ask them to stop.
class Watch {
 public:
  explicit Watch(size_t interrupt_after = 0) {
    ObxKernelProgress::Current().SetObserver([=, this](ObxLongStep, size_t done, size_t in_all) {
      most_steps_ = std::max(most_steps_.load(), in_all);
      if (done == interrupt_after) ObxKernelProgress::Current().RequestInterrupt();
    });
  }
  ~Watch() {
    ObxKernelProgress::Current().SetObserver({});
    ObxKernelProgress::Current().WithdrawInterrupt();
  }
  size_t MostSteps() const { return most_steps_; }

 private:
  std::atomic<size_t> most_steps_ = 0;
};

TEST(Healing, ClosesManySmallGapsRegionByRegionAsTheWholeWouldBe) {
  const struct {
    const char* what;
    bool bores_left_of_8, all_bores, chamfer;
    double volume;
    size_t faces;
    bool in_regions;
  } cases[] = {
      {"every bore and the chamfer", false, true, true, 256, 6, true},
      {"the bores on the left", true, false, false, 256 - kChamferVolume - 32 * kBoreVolume, 39,
       true},
      {"the chamfer alone", false, false, true, 256 - 64 * kBoreVolume, 70, false},
  };
  for (const auto& [what, left, all, chamfer, volume, faces, in_regions] : cases) {
    const ObxBODY body = ChamferedSieve();
    ASSERT_TRUE(IsSolid(body, 256 - kChamferVolume - 64 * kBoreVolume, 71));
    std::vector<ObxFACE> doomed = all    ? BoresOf(body)
                                  : left ? BoresOf(body, 8)
                                         : std::vector<ObxFACE>();
    if (chamfer) doomed.push_back(ChamferOf(body));
    const Watch watch;
    EXPECT_TRUE(Ok(obx::delete_faces(body, doomed, ObxFaceDeletion::kHeal))) << what;
    EXPECT_TRUE(IsSolid(body, volume, faces)) << what;
    EXPECT_EQ(watch.MostSteps() > 1, in_regions) << what;
  }
}

// The featured block with a groove of 0.5 by 0.5 right across its top at x = 7, stretched to twice
// its length along x when `stretched`, which turns every face of it into a B-spline.
constexpr double kGrooveVolume = 0.5 * 0.5 * 8;
ObxBODY GroovedBlock(bool stretched) {
  const ObxBODY body = Less(FeaturedBlock(), {Box({7, -1, 3.5}, {7.5, 9, 5})});
  if (stretched) {
    ZuGeMatrix3d stretch = ZuGeMatrix3d::kIdentity;
    stretch(0, 0) = 2;
    EXPECT_TRUE(Ok(obx::transform_body_non_uniform_scale(stretch, body)));
  }
  return body;
}

// Where the gap of a feature closes, the faces grown into it merge with their own kind beyond it,
// and nothing else merges: the pocket's walls, which lie on the planes of no other face, stay.
TEST(Healing, MergesOnlyTheFacesThatTheRemovalGrew) {
  const double pocketed = kBlockVolume - kFilletVolume - solids::kChamferVolume - kPocketVolume;
  const struct {
    const char* what;
    bool stretched, groove, fillet, chamfer;
    double volume;
    size_t faces;
  } cases[] = {
      {"the groove", false, true, false, false, pocketed, 13},
      {"the groove, the fillet and the chamfer", false, true, true, true,
       kBlockVolume - kPocketVolume, 11},
      {"of splines, the fillet and the chamfer", true, false, true, true,
       2 * (kBlockVolume - kPocketVolume - kGrooveVolume), 15},
  };
  for (const auto& [what, stretched, groove, fillet, chamfer, volume, faces] : cases) {
    const ObxBODY body = GroovedBlock(stretched);
    const double x = stretched ? 2 : 1;
    ASSERT_TRUE(IsSolid(body, x * (pocketed - kGrooveVolume), 17)) << what;
    ASSERT_EQ(obx::is_PlanarFace(FaceAt(body, {x * 5, 4, 0})), !stretched) << what;
    std::vector<ObxFACE> doomed;
    if (groove)
      for (const ZuGePoint3d middle : {ZuGePoint3d{7, 4, 3.75}, {7.5, 4, 3.75}, {7.25, 4, 3.5}})
        doomed.push_back(FaceAt(body, middle));
    if (fillet) doomed.push_back(FaceAt(body, {x * 0.5, 0.5, 2}));
    if (chamfer) doomed.push_back(FaceAt(body, {x * 9.75, 7.75, 2}));
    EXPECT_TRUE(Ok(obx::delete_faces(body, doomed, ObxFaceDeletion::kHeal))) << what;
    EXPECT_TRUE(IsSolid(body, volume, faces)) << what;
  }
}

TEST(Healing, KeepsTheFacesOfAGapThatCannotCloseOnlyWhereAskedTo) {
  const ObxBODY body = ChamferedSieve();
  std::vector<ObxFACE> doomed = BoresOf(body);
  doomed.push_back(FaceAt(body, {16, 8, 0.5}));  // its neighbours stand square to it
  EXPECT_EQ(obx::delete_faces(body, doomed, ObxFaceDeletion::kHeal).Code(), obx::kCannotHeal);
  EXPECT_TRUE(IsSolid(body, 256 - kChamferVolume - 64 * kBoreVolume, 71));
  EXPECT_TRUE(Ok(obx::delete_faces(body, doomed, ObxFaceDeletion::kHealWhereItCan)));
  EXPECT_TRUE(IsSolid(body, 256 - kChamferVolume, 7));
}

TEST(Healing, StopsAtAnInterruptAndLeavesTheBodyAsItWas) {
  const ObxBODY body = ChamferedSieve();
  const double volume = Volume(body);
  {
    const Watch watch(/*interrupt_after=*/2);
    const WyxResult stopped = obx::delete_faces(body, BoresOf(body), ObxFaceDeletion::kHeal);
    EXPECT_EQ(stopped.Code(), obx::kInterrupted);
    EXPECT_TRUE(IsSolid(body, volume, 71));
    // Until it is withdrawn, every operation stops before it starts.
    EXPECT_EQ(obx::delete_faces(body, {ChamferOf(body)}, ObxFaceDeletion::kHeal).Code(),
              obx::kInterrupted);
  }
  EXPECT_TRUE(Ok(obx::delete_faces(body, BoresOf(body), ObxFaceDeletion::kHeal)));
  EXPECT_TRUE(IsSolid(body, 256 - kChamferVolume, 7));
}

}  // namespace
