/*
 * Extends the edges of sheet bodies through the extend feature and checks the area that results.
 * Each test builds a sheet in a fresh part, picks edges by a point in space, and passes both to
 * the Extend helper, which packs an Extension into the feature's states. The feature changes the
 * sheet it is given, so the checks read that same body afterwards. Where an extension can't be
 * made, the tests expect a comatose feature, an error code in the part's result and a sheet of
 * unchanged area.
 */
#include "module/features/extend/extend.h"

#include <numbers>

#include "platform/geometry/arc.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/wire.h"
#include "platform/model/core/node_set.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/parameters/real.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/termination_enum.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxExtend;
using std::numbers::pi;

// The tests set either the plane or the face; extend_face is passed on as a state of its own and
// matters in the face case.
struct Limit {
  std::optional<ZuGePlane> plane;
  ObxFACE face;
  bool extend_face = false;
};

struct Extension {
  double distance = 0;
  std::optional<Limit> limit;
  QoxEdgeExtension type = QoxEdgeExtension::kNatural;
};

// The feature reads its states by position, so their order here must stay as it is. The mere
// presence of a limit chooses the termination: with one it is kToLimit and distance stays at its
// default 0, without one it is kDistance and the face is a default one. A plane that isn't given
// still takes its place in the list as an unresolved one.
ZmoRef<QoxFeature> Extend(TestPart& part, const ZmoRef<QoxBody>& body,
                          const std::vector<ObxEDGE>& edges, const Extension& extension) {
  const Limit limit = extension.limit.value_or(Limit{});
  return part.Add(
      ExtendUtil::GetExtendGuid(),
      {part.New<QoxEdgeSet>(edges), part.New<QoxEdgeExtensionEnum>(extension.type),
       part.New<QoxTerminationEnum>(extension.limit ? QoxTermination::kToLimit
                                                    : QoxTermination::kDistance),
       part.New<QoxReal>(extension.distance), part.New<QoxMatchedFace>(limit.face),
       limit.plane ? part.New<QoxPlane>(*limit.plane) : QoxPlane::Unresolved(part.Fragment()),
       part.New<QoxBool>(limit.extend_face), body});
}

// Radius 2 about the z axis, from x round to y, z 0 to 5.
ObxBODY QuarterCylinder() {
  // The arc is 2 * pi / 2 = pi long, so the sheet swept from it over a height of 5 has an area of
  // 5 * pi.
  const ZuGeCircArc3d arc({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, 0, pi / 2);
  ObxBODY body;
  EXPECT_TRUE(solids::Ok(obx::build_wire({&arc}, body, {})));
  EXPECT_TRUE(solids::Ok(obx::sweep_profile_vec_to_single_sided_sheet(body, {0, 0, 5})));
  return body;
}

TEST(Extend, LengthensASheetByADistance) {
  for (const auto type : {QoxEdgeExtension::kNatural, QoxEdgeExtension::kLinear}) {
    TestPart part;
    const auto sheet = part.Import(solids::Square({0, 0, 0}, 4, 3));
    const ObxBODY geometry = sheet->GetModelerBody();
    const auto feature = Extend(
        part, sheet, {solids::EdgeAt(geometry, {0, 1.5, 0}), solids::EdgeAt(geometry, {4, 1.5, 0})},
        {.distance = 2, .type = type});
    // Both edges at x = 0 and x = 4 move out by 2, so 4 by 3 becomes 8 by 3, an area of 24. The
    // sheet is flat, which is why both extension types give the same figure.
    EXPECT_TRUE(IsStableSheet(part, sheet, {24, 1}));
    // It reaches outside the candidates through the first edge that none of them made; once the
    // sheet's maker is a candidate, through none.
    QoxNodeSet candidates;
    QoxFeatExtLib::PredecessorMatch match;
    EXPECT_TRUE(feature->GetInterface()->MatchPredecessors(feature, candidates, 0, match));
    EXPECT_EQ(match.feature, feature);
    EXPECT_EQ(match.nodes.size(), 1u);
    // Reset so that nothing from the first match carries over into the second call.
    match = {};
    candidates.Add(part.MakerOf(sheet));
    EXPECT_FALSE(feature->GetInterface()->MatchPredecessors(feature, candidates, 0, match));
  }
}

TEST(Extend, TakesACylinderUpToAPlane) {
  TestPart part;
  const auto sheet = part.Import(QuarterCylinder());
  // The point (1, 1, 5) is the middle of the chord of the top arc, not a point on the arc, which
  // runs at radius 2.
  const ObxEDGE top = solids::EdgeAt(sheet->GetModelerBody(), {1, 1, 5});
  const auto feature =
      Extend(part, sheet, {top}, {.limit = Limit{.plane = ZuGePlane({0, 0, 8}, {0, 0, 1})}});
  EXPECT_TRUE(feature->GetInterface()->IsNonIntersectOperation(feature));
  // The height grows from 5 to 8 along an arc of length pi.
  EXPECT_TRUE(IsStableSheet(part, sheet, {8 * pi, 1}));
}

TEST(Extend, TakesASheetUpToAFaceOrWhereItsSurfaceGoesOn) {
  for (const bool extend_face : {false, true}) {
    TestPart part;
    const auto sheet = part.Import(solids::Square({0, 0, 0}, 4, 3));
    // Its face at x = 7 lies to the side of the sheet, out of its reach.
    const auto box = part.Box({7, 10, 5}, {8, 11, 6});
    const ObxFACE limit = solids::FaceAt(box->GetModelerBody(), {7, 10.5, 5.5});
    const auto feature = Extend(part, sheet, {solids::EdgeAt(sheet->GetModelerBody(), {4, 1.5, 0})},
                                {.limit = Limit{.face = limit, .extend_face = extend_face}});
    EXPECT_FALSE(feature->GetInterface()->IsNonIntersectOperation(feature));
    if (extend_face) {
      // The edge at x = 4 reaches the plane of the face at x = 7, giving 7 * 3 = 21.
      EXPECT_TRUE(IsStableSheet(part, sheet, {21, 1}));
    } else {
      EXPECT_TRUE(feature->IsComatose());
      EXPECT_EQ(part.Result().Code(), obx::kExtensionMissesLimit);
      EXPECT_TRUE(HasSheetFigures(sheet, {12, 1}));
    }
    EXPECT_TRUE(HasFigures(box, {1, 6}));
  }
}

TEST(Extend, FailsWhereItsEdgesAreGone) {
  TestPart part;
  const auto sheet = part.Import(solids::Square({0, 0, 0}, 4, 3));
  // With no edges at all the feature fails before the sheet is touched: the area is still 4 * 3 =
  // 12.
  const auto feature = Extend(part, sheet, {}, {.distance = 2});
  EXPECT_TRUE(feature->IsComatose());
  EXPECT_EQ(part.Result().Code(), 0xE0390198);
  EXPECT_TRUE(IsStableSheet(part, sheet, {12, 1}));

  // An edge of a solid lies between two faces, unlike the rim of a sheet, and this one isn't even
  // on the body to be extended.
  const ObxBODY cube = part.Box({5, 0, 0}, {6, 1, 1})->GetModelerBody();
  EXPECT_TRUE(
      Extend(part, sheet, {solids::EdgeAt(cube, {5.5, 0, 0})}, {.distance = 1})->IsComatose());
  EXPECT_EQ(part.Result().Code(), obx::kNotAFreeEdge);
  EXPECT_TRUE(HasSheetFigures(sheet, {12, 1}));
}

}  // namespace
