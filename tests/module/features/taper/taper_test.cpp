/*
 * Checks the features that lean faces against a pull direction: the taper edge with its several
 * kinds, and the separate taper shadow. The usual start is a block of 10 by 6 by 4, volume 240. A
 * test names the few choices that differ from the defaults, a helper turns them into the
 * positional list of states, and the part adds and computes the feature. Volume and face count are
 * then compared with figures worked out by hand. Other tests put back the states of older
 * revisions and reload, or run the feature through a preview packet or a compute context of their
 * own.
 */
#include "module/features/taper/taper.h"

#include <cmath>
#include <numbers>

#include "module/features/taper/angle_dimension.h"
#include "module/features/taper/preview_packet.h"
#include "module/features/taper/taper_checks.h"
#include "module/features/taper/taper_states.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/taper.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/compute/engine.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/interfaces/interface_geometry.h"
#include "platform/model/profiles/profile.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/references/vector_ids.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/split_enums.h"
#include "platform/naming/name_util.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxTaperEdge;
using std::numbers::pi;
using Type = QoxTaperType;
using Direction = QoxTaperDirection;

// The angles are chosen by their tangents to keep the figures simple. Over the block's height of 4
// a face moves by 1 at kQuarter and by 2 at kHalf.
const double kQuarter = std::atan(0.25), kHalf = std::atan(0.5);
const ZuGeVector3d kUp(0, 0, 1);

// The states of a taper edge, as a user sets them; each test changes what it needs.
struct Choices {
  // Tests fill these by designated initializers, which must follow the order of declaration, so
  // moving a field breaks their calls. The defaults give a one-sided taper about fixed edges, with
  // no faces and no edges chosen yet.
  Type type = Type::kFixedEdges;
  std::vector<ObxFACE> faces;
  std::vector<ObxEDGE> edges;
  double angle = kQuarter, angle2 = 0;
  Direction direction = Direction::kOneSide;
  QoxTaperFixedObject fixed_object = QoxTaperFixedObject::kNone;
  // Null unless a test gives them, and passed on as they are, so a null here is a null state in
  // the feature.
  ZmoRef<QoxState> fixed_plane, fixed_faces;
  QoxSplitToolKind split_tool = QoxSplitToolKind::kNone;
  ZuGeVector3d pull = kUp;
};

QoxStates StatesFor(const TestPart& part, const ZmoRef<QoxBody>& body, const Choices& c);

struct Block {
  TestPart part;
  // Has to stay below part: members are initialised in the order of declaration, and this one
  // already calls part.
  ZmoRef<QoxBody> body = part.Box({0, 0, 0}, {10, 6, 4});

  // The tests pass the middle of a face's extent, which need not lie on the face: a ridge top that
  // reaches from z = 4 to 5.6 is asked for at 4.8. The body is read anew on each call, so a lookup
  // after a recompute finds the face as it then is.
  ObxFACE FaceAt(ZuGePoint3d middle) const {
    return solids::FaceAt(body->GetModelerBody(), middle);
  }
  ObxEDGE EdgeAt(ZuGePoint3d middle) const {
    return solids::EdgeAt(body->GetModelerBody(), middle);
  }
  // The floor and the top are left out; these four are the faces that run along the pull.
  std::vector<ObxFACE> Sides() const {
    return {FaceAt({0, 3, 2}), FaceAt({10, 3, 2}), FaceAt({5, 0, 2}), FaceAt({5, 6, 2})};
  }
  ZmoRef<QoxPlane> Plane(double z) const {
    return QoxSketchUtil::NewWorkPlane(part.Fragment(), {{0, 0, z}, kUp});
  }

  QoxStates StatesOf(const Choices& c) const { return StatesFor(part, body, c); }
  ZmoRef<QoxFeature> Taper(const Choices& choices) {
    return part.Add(QoxTaperEdge::g_guid, StatesOf(choices));
  }
};

// The order is that of the feature's state indices, so an entry put in or left out shifts all that
// follow. Choices covers only part of the list; for the rest, such as kReblend or kMaterialAdd, a
// test overwrites the entry by its index afterwards.
QoxStates StatesFor(const TestPart& part, const ZmoRef<QoxBody>& body, const Choices& c) {
  return {part.New<QoxVector3>(c.pull),
          part.New<QoxFaceSet>(c.faces),
          part.New<QoxEdgeSet>(c.edges),
          part.New<QoxReal>(c.angle, kQoxRadian),
          part.Matched({body}),
          part.New<QoxFeatureDimInfoState>(),
          part.New<QoxTaperTypeEnum>(c.type),
          part.New<QoxBool>(false),
          part.New<QoxReal>(c.angle2, kQoxRadian),
          part.New<QoxTaperFixedObjectTypeEnum>(c.fixed_object),
          c.fixed_faces,
          c.fixed_plane,
          nullptr,
          nullptr,
          part.New<QoxBool>(false),
          part.New<QoxSplitToolEnum>(c.split_tool),
          part.New<QoxTaperDirectionEnum>(c.direction),
          part.New<QoxBool>(false),
          part.New<QoxBool>(true),
          part.New<QoxBool>(false),
          part.New<QoxBool>(true)};
}

// Counts the angle dimensions that the last compute left on the feature: one for each angle it
// used, or none where it offers nothing to edit.
size_t DimensionsOf(const ZmoRef<QoxFeature>& feature) {
  return feature->GetState<QoxFeatureDimInfoState>(kDimensions)->GetFeatureDimInfo().size();
}

TEST(TaperEdge, LeansAllSidesOfABlockAboutItsFloor) {
  // The floor as a work plane, as the face on it, or as the plane through the origin that a taper
  // without a fixed object has.
  for (const auto fixed : {QoxTaperFixedObject::kWorkPlane, QoxTaperFixedObject::kPlanarFaces,
                           QoxTaperFixedObject::kNone}) {
    Block block;
    const auto feature =
        block.Taper({.type = Type::kFixedPlane,
                     .faces = block.Sides(),
                     .fixed_object = fixed,
                     .fixed_plane = block.Plane(0),
                     .fixed_faces = block.part.New<QoxMatchedFace>(block.FaceAt({5, 3, 0}))});
    // Each side comes in by 1 at the top, so the section shrinks from 10 by 6 to 8 by 4. With t =
    // z / 4 it is (10 - 2t)(6 - 2t), whose mean is 60 - 16 + 4/3 = 136/3; times the height of 4
    // that gives 544/3.
    EXPECT_TRUE(IsStableSolid(block.part, block.body, {544.0 / 3, 6}));
    EXPECT_NEAR(solids::Area(block.FaceAt({5, 3, 4})), 32, 1e-6);
    EXPECT_EQ(DimensionsOf(feature), 1u);
  }
}

// The leaning block is halved by x = 5.
TEST(TaperEdge, MakesASolidThatBooleansRead) {
  Block block;
  // The fixed object stays kNone here. The plane given at z = 0 is also the one through the
  // origin, so the volume is the same as in the test above.
  block.Taper({.type = Type::kFixedPlane, .faces = block.Sides(), .fixed_plane = block.Plane(0)});
  EXPECT_TRUE(
      CombinesWithABox(block.part, block.body, 544.0 / 3, {{5, -1, -1}, {12, 7, 5}, 272.0 / 3}));
}

TEST(TaperEdge, LeansAFaceAboutItsFixedEdge) {
  Block block;
  const auto feature =
      block.Taper({.faces = {block.FaceAt({10, 3, 2})}, .edges = {block.EdgeAt({10, 3, 0})}});
  // The face turns about its floor edge and comes in by 1 at the top. That removes a wedge of 0.5
  // * 4 * 1 * 6 = 12 from 240.
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {228, 6}));
  ASSERT_EQ(DimensionsOf(feature), 1u);
  const QoxFeatureDimInfo& dimension =
      feature->GetState<QoxFeatureDimInfoState>(kDimensions)->GetFeatureDimInfo().front();
  EXPECT_EQ(dimension.type, QoxDimType::kAngular);
  EXPECT_EQ(dimension.points.size(), 5u);
}

// The block with its edge at x = 10, y = 6 rounded by 1. The face at x = 10 runs smoothly into the
// round, so it leans about its floor edge only when the round is made again, and is refused
// otherwise: between the leaning
// face and the face at y = 6, still square to each other, the round takes 1 - pi/4 of the section
// along an edge of length sqrt(17).
TEST(TaperEdge, RebuildsTheRoundBesideALeaningFace) {
  for (const bool reblend : {false, true}) {
    SCOPED_TRACE(reblend);
    TestPart part;
    ObxBODY rounded = solids::Box({0, 0, 0}, {10, 6, 4});
    // Cuts the square corner away and puts a cylinder of radius 1 into its place. Just a quarter
    // of the cylinder shows, and it meets the faces at x = 10 and y = 6 smoothly.
    ASSERT_TRUE(solids::Ok(obx::subtract(solids::Box({9, 5, -1}, {11, 7, 5}), rounded)));
    ASSERT_TRUE(solids::Ok(obx::unite(solids::Cylinder({9, 5, 0}, 1, 4), rounded)));
    const auto body = part.Import(rounded);
    const ZuGePoint3d round_middle(9.5, 5.5, 2);
    // The name is taken before the taper, because the face itself may be replaced when the round
    // is made again.
    const FqxName round =
        FqxNameUtil::GetName(solids::FaceAt(body->GetModelerBody(), round_middle));
    // The rounding shortens the face at x = 10 to y from 0 to 5, so its middle and that of its
    // floor edge lie at y = 2.5.
    QoxStates states = StatesFor(part, body,
                                 {.faces = {solids::FaceAt(body->GetModelerBody(), {10, 2.5, 2})},
                                  .edges = {solids::EdgeAt(body->GetModelerBody(), {10, 2.5, 0})}});
    // Choices has no field for this, so the state is replaced in the finished list.
    states[kReblend] = part.New<QoxBool>(reblend);
    const auto feature = part.Add(QoxTaperEdge::g_guid, states);
    // The round removes 1 - pi/4 of the section, a unit square less a quarter disc, over the
    // height of 4.
    const double before = 240 - 4 * (1 - pi / 4);
    if (!reblend) {
      EXPECT_TRUE(FailsWith(feature, obx::kSmoothNeighbourStays));
      EXPECT_TRUE(IsStableSolid(part, body, {before, 7}));
      continue;
    }
    EXPECT_TRUE(feature->IsHealthy());
    // The sharp leaning block has 228. The edge between the two faces rises 4 while it runs in by
    // 1, which makes its length sqrt(16 + 1).
    EXPECT_TRUE(IsStableSolid(part, body, {228 - (1 - pi / 4) * std::sqrt(17.0), 7}));
    // The round is the one it was, under its name.
    const auto faces = obx::get_all_faces(body->GetModelerBody());
    // Exactly one face may have the name: none would mean that the round was named anew, and two
    // that the name no longer tells faces apart.
    EXPECT_EQ(std::ranges::count_if(
                  faces, [&](const ObxFACE& face) { return FqxNameUtil::GetName(face) == round; }),
              1);
  }
}

TEST(TaperEdge, DraftsACylinderAboutItsBaseIntoAFrustum) {
  TestPart part;
  const auto body = part.Cylinder({0, 0, 0}, 2, 5);
  // The radius at the top end is what remains of 2 after leaning in over the height of 5, about
  // 1.56 at 5 degrees.
  const double angle = 5 * pi / 180, top = 2 - 5 * std::tan(angle);
  // The middle of a cylinder's side lies on its axis, and that of the base circle at its centre.
  const auto side = solids::FaceAt(body->GetModelerBody(), {0, 0, 2.5});
  const auto base = solids::EdgeAt(body->GetModelerBody(), {0, 0, 0});
  // The list is written out here, in the same order as in StatesFor.
  const auto feature = part.Add(QoxTaperEdge::g_guid,
                                {part.New<QoxVector3>(kUp),
                                 part.New<QoxFaceSet>(std::vector{side}),
                                 part.New<QoxEdgeSet>(std::vector{base}),
                                 part.New<QoxReal>(angle, kQoxRadian),
                                 part.Matched({body}),
                                 part.New<QoxFeatureDimInfoState>(),
                                 part.New<QoxTaperTypeEnum>(Type::kFixedEdges),
                                 part.New<QoxBool>(false),
                                 part.New<QoxReal>(0.0),
                                 part.New<QoxTaperFixedObjectTypeEnum>(QoxTaperFixedObject::kNone),
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 part.New<QoxBool>(false),
                                 part.New<QoxSplitToolEnum>(QoxSplitToolKind::kNone),
                                 part.New<QoxTaperDirectionEnum>(Direction::kOneSide),
                                 part.New<QoxBool>(false),
                                 part.New<QoxBool>(true),
                                 part.New<QoxBool>(false),
                                 part.New<QoxBool>(true)});
  EXPECT_TRUE(feature->IsHealthy());
  // The volume of a frustum is pi * h / 3 * (R * R + R * r + r * r), with h = 5, R = 2 and r the
  // top radius. The three faces are the side and the two ends.
  EXPECT_TRUE(IsStableSolid(part, body, {pi * 5 / 3 * (4 + 2 * top + top * top), 3}));
  EXPECT_TRUE(obx::is_CONE(solids::FaceAt(body->GetModelerBody(), {0, 0, 2.5})));
}

TEST(TaperEdge, LeansEachSideOfAPlaneItsOwnWay) {
  Block block;
  const auto feature = block.Taper({.type = Type::kFixedPlane,
                                    .faces = {block.FaceAt({10, 3, 2})},
                                    .angle2 = kHalf,
                                    .direction = Direction::kBothSidesApart,
                                    .fixed_object = QoxTaperFixedObject::kWorkPlane,
                                    .fixed_plane = block.Plane(1),
                                    .split_tool = QoxSplitToolKind::kWorkPlane});
  // Above the plane the face leans in by 0.25 over a height of 3, which takes 0.5 * 3 * 0.75 * 6 =
  // 6.75. Below it the second angle takes 0.5 * 1 * 0.5 * 6 = 1.5. That leaves 231.75, and the
  // divided face makes seven out of six.
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {231.75, 7}));
  EXPECT_EQ(DimensionsOf(feature), 2u);
}

TEST(TaperEdge, KeepsTheFacesThatTheCutDividedInADocumentOfAnOlderRelease) {
  // The cut at z = 1 divides the faces at x = 0, y = 0 and y = 6, which the taper leaves alone;
  // older releases left them in two.
  Block block;
  // Has to be set before the taper is added, as it decides how that taper computes.
  block.part.Part()->SetUsesLegacyOffsets(true);
  block.Taper({.type = Type::kFixedPlane,
               .faces = {block.FaceAt({10, 3, 2})},
               .angle2 = kHalf,
               .direction = Direction::kBothSidesApart,
               .fixed_object = QoxTaperFixedObject::kWorkPlane,
               .fixed_plane = block.Plane(1),
               .split_tool = QoxSplitToolKind::kWorkPlane});
  // The volume is that of the test above. The three untouched faces stay in two pieces each, which
  // brings seven faces to ten.
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {231.75, 10}));
}

TEST(TaperEdge, LeansFacesThatAllLieBehindThePlaneByTheFirstAngle) {
  // The plane is above the block, so the face lies behind it: the sides change places, and the
  // face goes on leaning in along the pull by the first angle, out to 11.25 at the floor.
  Block block;
  const auto feature = block.Taper({.type = Type::kFixedPlane,
                                    .faces = {block.FaceAt({10, 3, 2})},
                                    .angle2 = kHalf,
                                    .direction = Direction::kBothSidesApart,
                                    .fixed_object = QoxTaperFixedObject::kWorkPlane,
                                    .fixed_plane = block.Plane(5),
                                    .split_tool = QoxSplitToolKind::kWorkPlane});
  // At height z the face stands out by 0.25 * (5 - z). Summed from z = 0 to 4 that is 0.25 * (20 -
  // 8) = 3, and along the 6 of y it adds 18 to the volume.
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {240 + 6 * 0.25 * (20 - 8), 6}));
  const auto& dimensions =
      feature->GetState<QoxFeatureDimInfoState>(kDimensions)->GetFeatureDimInfo();
  // The second angle leans no face here, so it gets no dimension, and the one that remains edits
  // the first angle.
  ASSERT_EQ(dimensions.size(), 1u);
  EXPECT_EQ(dimensions.front().parameter, feature->GetState<QoxState>(kAngle));
}

TEST(TaperEdge, LeansEachSideOfAFixedFace) {
  // A step on the block, whose top at z = 1 is the fixed face: the face above it leans in along
  // the pull, and the end of the step below it along the other way by the second angle.
  Block block;
  // The step adds 2 * 6 * 1 = 12 to the block. Joined, the two have eight faces, because the floor
  // and both long sides run through.
  block.part.Combine(block.body, {block.part.Box({10, 0, 0}, {12, 6, 1})}, QoxOperation::kJoin);
  const auto feature =
      block.Taper({.type = Type::kFixedPlane,
                   .faces = {block.FaceAt({10, 3, 2.5}), block.FaceAt({12, 3, 0.5})},
                   .angle2 = kHalf,
                   .direction = Direction::kBothSidesApart,
                   .fixed_object = QoxTaperFixedObject::kPlanarFaces,
                   .fixed_faces = block.part.New<QoxMatchedFace>(block.FaceAt({11, 3, 1})),
                   .split_tool = QoxSplitToolKind::kSurface});
  EXPECT_TRUE(feature->IsHealthy());
  // The upper face loses 0.5 * 3 * 0.75 * 6 = 6.75 over its height of 3. The end of the step loses
  // 0.5 * 1 * 0.5 * 6 = 1.5 over its height of 1. No face is divided, so the count stays at eight.
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {252 - 0.5 * 9 * 0.25 * 6 - 0.5 * 0.5 * 6, 8}));
  EXPECT_EQ(DimensionsOf(feature), 2u);
}

TEST(TaperEdge, RefusesAnAngleOfARightAngleOrMoreAndLeavesTheBody) {
  // The limit lies a little short of the right angle, as the third value shows, and it holds for
  // both signs.
  for (const double angle : {pi / 2, -pi / 2, pi / 2 - 1e-7, 2.0}) {
    Block block;
    const auto feature = block.Taper(
        {.faces = {block.FaceAt({10, 3, 2})}, .edges = {block.EdgeAt({10, 3, 0})}, .angle = angle});
    EXPECT_TRUE(FailsWith(feature, TvxMessage::kTaperTooLarge)) << angle;
    EXPECT_TRUE(IsStableSolid(block.part, block.body, {240, 6}));
  }
  // So does a second angle of its own, and the template's angle, which nobody is meant to keep.
  Block block;
  EXPECT_TRUE(FailsWith(block.Taper({.type = Type::kFixedPlane,
                                     .faces = {block.FaceAt({10, 3, 2})},
                                     .angle2 = pi / 2,
                                     .direction = Direction::kBothSidesApart,
                                     .split_tool = QoxSplitToolKind::kWorkPlane}),
                        TvxMessage::kTaperTooLarge));
  // With a null angle the feature fills the state from its template. The value is 10 radians, far
  // beyond a right angle, so a taper that was not given an angle fails.
  QoxStates states =
      block.StatesOf({.faces = {block.FaceAt({10, 3, 2})}, .edges = {block.EdgeAt({10, 3, 0})}});
  states[kAngle] = nullptr;
  const auto by_template = block.part.Add(QoxTaperEdge::g_guid, states);
  EXPECT_DOUBLE_EQ(by_template->GetState<QoxReal>(kAngle)->GetValue(), 10.0);
  EXPECT_TRUE(FailsWith(by_template, TvxMessage::kTaperTooLarge));
  // Just inside either way is fine.
  const auto steep = block.Taper(
      {.faces = {block.FaceAt({10, 3, 2})}, .edges = {block.EdgeAt({10, 3, 0})}, .angle = -0.2});
  EXPECT_TRUE(steep->IsHealthy());
  // A negative angle leans the face out. At the top it moves by 4 * tan(0.2), about 0.81, and so
  // adds about 9.73 to the volume. That the block started at 240 also shows that the refused
  // tapers above left nothing behind.
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {240 + 0.5 * 16 * std::tan(0.2) * 6, 6}));
}

TEST(TaperEdge, SaysWhatIsMissingAndLeavesTheBody) {
  Block block;
  const auto other = block.part.Box({20, 0, 0}, {22, 2, 2});
  const ObxFACE right = block.FaceAt({10, 3, 2});
  // A face of another body, so the two chosen faces do not share one.
  const ObxFACE elsewhere = solids::FaceAt(other->GetModelerBody(), {22, 1, 1});
  EXPECT_TRUE(
      FailsWith(block.Taper({.faces = {right, elsewhere}, .edges = {block.EdgeAt({10, 3, 0})}}),
                TvxMessage::kNotOneBody));
  EXPECT_TRUE(FailsWith(block.Taper({.faces = {right}}), TvxMessage::kNothingToTaper));
  // The edge lies on the opposite side of the block, so the face to lean has no fixed edge of its
  // own.
  EXPECT_TRUE(FailsWith(block.Taper({.faces = {right}, .edges = {block.EdgeAt({0, 3, 0})}}),
                        obx::kNoFixedEdgeOfFace));
  // The kind asks for fixed faces while that state is null.
  EXPECT_TRUE(FailsWith(block.Taper({.type = Type::kFixedPlane,
                                     .faces = {right},
                                     .fixed_object = QoxTaperFixedObject::kPlanarFaces}),
                        0xE004040B));
  // A fixed face that is round, and fixed faces of two planes, which only a preview can give.
  const auto knob = block.part.Cylinder({5, 3, 4}, 1, 1);
  // The knob gives the block a round face to offer as the fixed one. It adds pi to the volume,
  // which the last check on this block counts in.
  block.part.Combine(block.body, {knob}, QoxOperation::kJoin);
  EXPECT_TRUE(FailsWith(
      block.Taper({.type = Type::kFixedPlane,
                   .faces = {right},
                   .fixed_object = QoxTaperFixedObject::kPlanarFaces,
                   .fixed_faces = block.part.New<QoxMatchedFace>(block.FaceAt({5, 3, 4.5}))}),
      0xE004040C));
  // This taper is sound. The preview needs a feature to run on, and its result of 228 has to
  // survive the refused preview.
  const auto feature = block.Taper({.faces = {right}, .edges = {block.EdgeAt({10, 3, 0})}});
  QoxTaperEdgePreviewPacket packet;
  packet.SetTaperType(static_cast<uint32_t>(Type::kFixedPlane));
  packet.SetFixedObjectType(static_cast<uint32_t>(QoxTaperFixedObject::kPlanarFaces));
  packet.SetFaceVectors({{right}});
  packet.SetDraftVector(kUp);
  packet.SetAngle(kQuarter);
  packet.SetBlankBodies({block.body});
  // The floor and the side at x = 0 are both flat but stand square to each other, so they give no
  // single plane to lean about.
  packet.SetFixedFaceVec({block.FaceAt({5, 3, 0}), block.FaceAt({0, 3, 2})});
  EXPECT_EQ(QoxComputeEngine::Preview(feature, &packet, [] {}).Code(), 0xE0040407u);
  EXPECT_TRUE(IsStableSolid(block.part, block.body, 228 + pi));

  // A sphere cannot lean.
  TestPart part;
  const auto ball = part.Import(solids::Sphere({0, 0, 0}, 2));
  // A ball of radius 2 has the volume 32 * pi / 3, and keeps it when the taper is refused.
  EXPECT_TRUE(FailsWith(part.Add(QoxTaperEdge::g_guid,
                                 StatesFor(part, ball,
                                           {.type = Type::kFixedPlane,
                                            .faces = obx::get_all_faces(ball->GetModelerBody())})),
                        obx::kCannotTaperSurface));
  EXPECT_TRUE(IsStableSolid(part, ball, 32 * pi / 3));
}

TEST(TaperShadow, FillsUnderARoundRidgeDownToTheBlock) {
  for (const bool as_edge : {false, true}) {
    Block block;
    // The ridge lies along y with its axis at z = 4.6, so its lowest 0.4 is sunk into the block,
    // and its ends are flush with the block's faces at y = 0 and y = 6.
    const auto ridge = block.part.Import(
        solids::Made(obx::make_cylinder, ZuGePoint3d(5, 0, 4.6), ZuGeVector3d(0, 6, 0), 1.0));
    block.part.Combine(block.body, {ridge}, QoxOperation::kJoin);
    const ObxFACE round = block.FaceAt({5, 3, 4.8});
    // The tangent of 0.75 gives a sine of 0.6 and a cosine of 0.8, so the points where the walls
    // touch the ridge come out as round numbers.
    const double angle = std::atan(0.75);
    ZmoRef<QoxFeature> feature;
    if (as_edge) {
      feature = block.Taper({.type = Type::kShadow, .faces = {round}, .angle = angle});
    } else {
      // The separate feature reads the same list of states, cut to its own count, and takes a
      // plain body in place of the matched one.
      QoxStates states = block.StatesOf({.faces = {round}, .angle = angle});
      states.resize(QoxTaperShadow::kCount);
      states[QoxTaperShadow::kBody] = block.body;
      feature = block.part.Add(QoxTaperShadow::g_guid, states);
    }
    EXPECT_TRUE(feature->IsHealthy());
    // The walls touch the ridge 0.8 to either side of its axis and 0.6 above it, at z = 5.2.
    // Falling 1.2 to the block they move out by 0.9 to 1.7. The section above the block is then a
    // sector of pi/2 - angle and two four-sided pieces of 1.26 each. Of the ten faces, two are
    // walls, one is the round, and the divided top counts twice.
    EXPECT_TRUE(IsStableSolid(block.part, block.body, {240 + 6 * (pi / 2 - angle + 2.52), 10}));
    // The walls stand 3.4 apart on the top of the block.
    EXPECT_NEAR(solids::Area(block.FaceAt({1.65, 3, 4})), 3.3 * 6, 1e-6);
    EXPECT_NEAR(solids::Area(block.FaceAt({8.35, 3, 4})), 3.3 * 6, 1e-6);
    EXPECT_EQ(DimensionsOf(feature), 1u);
    // The walls are named after the ridge, and apart.
    const FqxName left = FqxNameUtil::GetName(block.FaceAt({3.75, 3, 4.6}));
    const FqxName right = FqxNameUtil::GetName(block.FaceAt({6.25, 3, 4.6}));
    ASSERT_TRUE(left && right);
    // The role marks them as faces swept from the ridge. With the role and the source alike,
    // something else in the names has to tell the two walls apart.
    EXPECT_EQ(left->role, ObxRole::kLateral);
    EXPECT_NE(left, right);
  }
}

// Leaves the states of a taper edge as they were stored at a revision before 45: the pull, faces,
// fixed edges, angle and a plain body, and nothing after them.
void StoreAsOfRevision20(const ZmoRef<QoxFeature>& feature, const ZmoRef<QoxBody>& body) {
  // The old layout held the body itself where the current one has a matched body.
  feature->SetState(kBody, body);
  // Clears the rest up to kAbsoluteAngle, which has to remain the last index for this to reach
  // them all.
  for (size_t index = kDimensions; index <= kAbsoluteAngle; ++index) feature->SetNullState(index);
  feature->SetRevision(20);
}

TEST(TaperEdge, UpgradesOneStoredBeforeItHadKindsAndComputesAsBefore) {
  Block block;
  const auto feature =
      block.Taper({.faces = {block.FaceAt({10, 3, 2})}, .edges = {block.EdgeAt({10, 3, 0})}});
  // Suppressing the taper puts the block back as it was, so what is stored is the input of the old
  // feature and not its result.
  feature->SetDirectlySuppressed();
  ASSERT_TRUE(block.part.Recompute().Succeeded());
  StoreAsOfRevision20(feature, block.body);
  // The version was recorded by the current code. It has to be unknown again, or the load would
  // keep it and not give the feature the version 0 expected below.
  if (const auto versions = feature->FindAttribute<QoxTaggingSchemeVersionAttribute>())
    versions->SetVersionNumber(kTaggingKey, QoxTaggingSchemeVersionAttribute::kUnknownVersion);
  block.part.SaveAndReload();

  EXPECT_TRUE(feature->GetState<QoxFeatureDimInfoState>(kDimensions));
  EXPECT_EQ(feature->GetState<QoxTaperTypeEnum>(kType)->Get(), Type::kFixedEdges);
  EXPECT_EQ(feature->GetState<QoxTaperFixedObjectTypeEnum>(kFixedObjectType)->Get(),
            QoxTaperFixedObject::kNone);
  EXPECT_FALSE(feature->GetState<QoxBool>(kFlag7)->GetValue());
  // The second angle is a state that is there but has no value, unlike the states checked next,
  // which are missing altogether.
  const auto unset = feature->GetState<QoxReal>(kSecondAngle);
  ASSERT_TRUE(unset);
  EXPECT_TRUE(unset->IsNull());
  for (const size_t index : {kFixedFaces, kFixedPlane, kSplitBody, kPartingLine, kMaterialAdd})
    EXPECT_FALSE(feature->GetState<QoxState>(index)) << index;
  // The plain body has been wrapped into a matched one that names just this body.
  EXPECT_EQ(feature->GetState<QoxMatchedBody>(kBody)->GetBodies(), QoxBodies{block.body});
  EXPECT_EQ(feature->GetState<QoxSplitToolEnum>(kSplitTool)->Get(), QoxSplitToolKind::kNone);
  EXPECT_EQ(feature->GetState<QoxTaperDirectionEnum>(kDirection)->Get(), Direction::kOneSide);
  for (const size_t index : {kReblend, kReverse, kAbsoluteAngle})
    EXPECT_FALSE(feature->GetState<QoxBool>(index)->GetValue()) << index;
  EXPECT_TRUE(feature->GetState<QoxBool>(kFlag18)->GetValue());
  EXPECT_EQ(QoxTaggingSchemeVersionAttribute::VersionOf(feature, kTaggingKey, 99), 0u);

  feature->SetUnsuppressed();
  ASSERT_TRUE(block.part.Recompute().Succeeded());
  EXPECT_TRUE(feature->IsHealthy());
  // The upgraded feature takes the same wedge of 12 off the block as a new one would.
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {228, 6}));
}

TEST(TaperEdge, UpgradesOnlyWhatCameAfterItsRevision) {
  Block block;
  const auto feature =
      block.Taper({.faces = {block.FaceAt({10, 3, 2})}, .edges = {block.EdgeAt({10, 3, 0})}});
  const auto material_add = feature->GetState<QoxBool>(kMaterialAdd);
  // Takes away just the last state, and gives the feature a revision that already had the others.
  // The upgrade then has to fill this one in and keep the very object that stands for
  // kMaterialAdd.
  feature->SetNullState(kAbsoluteAngle);
  feature->SetRevision(147);
  block.part.SaveAndReload();
  EXPECT_EQ(feature->GetState<QoxBool>(kMaterialAdd), material_add);
  EXPECT_FALSE(feature->GetState<QoxBool>(kAbsoluteAngle)->GetValue());
  EXPECT_TRUE(block.part.RecomputeAll().Succeeded());
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {228, 6}));
}

// A derive hands the feature the names that its walls have in the source, under the derive's
// identity; both kinds of taper give them to the walls, and keep them through a recompute and a
// reload.
TEST(TaperShadow, NamesItsWallsWithTheNamesItWasHanded) {
  for (const bool as_edge : {false, true}) {
    SCOPED_TRACE(as_edge);
    Block block;
    const auto ridge = block.part.Import(
        solids::Made(obx::make_cylinder, ZuGePoint3d(5, 0, 4.6), ZuGeVector3d(0, 6, 0), 1.0));
    block.part.Combine(block.body, {ridge}, QoxOperation::kJoin);
    const double angle = std::atan(0.75);
    const ObxFACE round = block.FaceAt({5, 3, 4.8});
    ZmoRef<QoxFeature> feature;
    if (as_edge) {
      feature = block.Taper({.type = Type::kShadow, .faces = {round}, .angle = angle});
    } else {
      QoxStates states = block.StatesOf({.faces = {round}, .angle = angle});
      states.resize(QoxTaperShadow::kCount);
      states[QoxTaperShadow::kBody] = block.body;
      feature = block.part.Add(QoxTaperShadow::g_guid, states);
    }
    // Looks the walls up afresh each time, left one first, because a recompute or a reload
    // replaces the faces. The order matters: the names are handed over and compared in it.
    const auto walls = [&] {
      return std::vector{FqxNameUtil::GetName(block.FaceAt({3.75, 3, 4.6})),
                         FqxNameUtil::GetName(block.FaceAt({6.25, 3, 4.6}))};
    };
    // The first pair stands in for the derive, under an arbitrary node number; the second is the
    // taper itself. The rest of each name is kept, so the two walls still differ after the change.
    const FqxFeatureIdentifier derived({{77, kFqxNoIndex}, {feature->GetNodeId(), kFqxNoIndex}});
    FqxGeneratedNames handed;
    for (const FqxName& name : walls()) {
      ASSERT_TRUE(name);
      FqxBrepName renamed = *name;
      renamed.identifier = derived;
      handed.Add(FqxName(std::move(renamed)));
    }
    // A face of the block carries this one already, so no wall is given it.
    const FqxName outside = FqxNameUtil::GetName(block.FaceAt({5, 3, 0}));
    handed.Add(outside);
    // Attaches the names to the feature. The walls already have names by now, so the recompute is
    // needed for the new ones to take effect.
    Zmo::New<QoxGeneratedNameAttribute>(feature, feature, handed);

    ASSERT_TRUE(block.part.RecomputeAll().Succeeded());
    // Just the two wall names are expected; the third name handed over belongs to the floor and
    // stays there.
    const std::vector<FqxName> expected(handed.begin(), handed.begin() + 2);
    EXPECT_EQ(walls(), expected);
    EXPECT_EQ(FqxNameUtil::GetName(block.FaceAt({5, 3, 0})), outside);
    EXPECT_TRUE(IsStableSolid(block.part, block.body, {240 + 6 * (pi / 2 - angle + 2.52), 10}));
    // Asked once more because the names have to hold after the check above as well as after the
    // first compute.
    EXPECT_EQ(walls(), expected);
    // Marks that the matching of names puts on faces must not remain on the finished body.
    for (const ObxFACE& face : obx::get_all_faces(block.body->GetModelerBody()))
      EXPECT_FALSE(FqxNameUtil::HasMatchedAttrib(face));
  }
}

TEST(TaperShadow, UpgradesOneStoredWithTheOldLayout) {
  Block block;
  const auto ridge = block.part.Import(
      solids::Made(obx::make_cylinder, ZuGePoint3d(5, 0, 4.6), ZuGeVector3d(0, 6, 0), 1.0));
  block.part.Combine(block.body, {ridge}, QoxOperation::kJoin);
  const double angle = std::atan(0.75);
  QoxStates states = block.StatesOf({.faces = {block.FaceAt({5, 3, 4.8})}, .angle = angle});
  states.resize(QoxTaperShadow::kCount);
  states[QoxTaperShadow::kBody] = block.body;
  const auto feature = block.part.Add(QoxTaperShadow::g_guid, states);
  // As with the taper edge, the body has to be stored as it was before the feature changed it.
  feature->SetDirectlySuppressed();
  ASSERT_TRUE(block.part.Recompute().Succeeded());
  // Before revision 45: the angle, the body and the dimensions came right after the faces.
  const auto old_angle = feature->GetState<QoxReal>(QoxTaperShadow::kAngle);
  // The old list starts with the pull and the faces, which stay where they are. From index 2 on
  // the states move, so index 2, now the fixed edges, held the angle, and all after index 4 was
  // empty.
  feature->SetState(2, old_angle);
  feature->SetState(3, block.body);
  feature->SetState(4, block.part.New<QoxFeatureDimInfoState>());
  for (size_t index = 5; index < QoxTaperShadow::kCount; ++index) feature->SetNullState(index);
  feature->SetRevision(30);
  block.part.SaveAndReload();

  // The angle has to leave the place of the fixed edges, which a shadow does not have. Angle and
  // body are compared as objects: the upgrade moves them and makes no copies.
  EXPECT_FALSE(feature->GetState<QoxState>(kFixedEdges));
  EXPECT_EQ(feature->GetState<QoxReal>(QoxTaperShadow::kAngle), old_angle);
  EXPECT_EQ(feature->GetState<QoxBody>(QoxTaperShadow::kBody), block.body);
  EXPECT_EQ(feature->GetState<QoxTaperTypeEnum>(kType)->Get(), Type::kShadow);
  EXPECT_TRUE(feature->GetState<QoxBool>(kFlag18)->GetValue());
  feature->SetUnsuppressed();
  ASSERT_TRUE(block.part.Recompute().Succeeded());
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {240 + 6 * (pi / 2 - angle + 2.52), 10}));
}

TEST(TaperEdge, LeansEachSideOfAPartingLine) {
  struct Case {
    const char* what;
    bool material_add;
    uint32_t birthday;
    Direction direction;
    double volume;
    size_t faces, dimensions;
  };
  // At z = 1 the first angle accounts for 6.75 above the line and the second for 1.5 below it.
  // Alike, the lower side leans by the first angle too and loses 0.75, which leaves 232.5. Adding
  // material turns the signs round: 240 + 8.25 = 248.25, or 246.75 with the upper part alone.
  for (const Case& c : {
           Case{"both sides", false, kQoxCurrentBirthday, Direction::kBothSidesApart, 231.75, 7, 2},
           {"alike", false, kQoxCurrentBirthday, Direction::kBothSidesAlike,
            240 - 6.75 - 0.5 * 0.25 * 6, 7, 2},
           // Material is added without a dimension, and one-sided above the line only.
           {"adding material", true, kQoxCurrentBirthday, Direction::kBothSidesApart, 248.25, 7, 0},
           {"adding material above", true, kQoxCurrentBirthday, Direction::kOneSide, 246.75, 7, 0},
           {"an old one, which adds none", true, 2001, Direction::kBothSidesApart, 231.75, 7, 2},
           {"one side, which changes nothing", false, kQoxCurrentBirthday, Direction::kOneSide, 240,
            6, 0},
       }) {
    Block block;
    QoxStates states = block.StatesOf({.type = Type::kPartingLine,
                                       .faces = {block.FaceAt({10, 3, 2})},
                                       .angle2 = kHalf,
                                       .direction = c.direction,
                                       .fixed_plane = block.Plane(1),
                                       .split_tool = QoxSplitToolKind::kWorkPlane});
    // Not among the choices, so it is replaced in the list before the feature is added.
    states[kMaterialAdd] = block.part.New<QoxBool>(c.material_add);
    const auto feature = block.part.Add(QoxTaperEdge::g_guid, states);
    // The birthday can be changed only once the feature exists, so the recompute that follows is
    // what brings it into play.
    feature->SetBirthday(c.birthday);
    ASSERT_TRUE(block.part.RecomputeAll().Succeeded()) << c.what;
    EXPECT_TRUE(feature->IsHealthy()) << c.what;
    EXPECT_TRUE(IsStableSolid(block.part, block.body, {c.volume, c.faces})) << c.what;
    EXPECT_EQ(DimensionsOf(feature), c.dimensions) << c.what;
  }
}

TEST(TaperEdge, LeansAboutAPartingLineDrawnOnTheFace) {
  Block block;
  const auto sketch = QoxSketchUtil::NewSketch3d(block.part.Fragment());
  // The line crosses the face at x = 10 from one side to the other at z = 1, so it divides the
  // face just as the plane at z = 1 does, and the figures are the same.
  QoxSketchUtil::AddLines(sketch, {{10, 0, 1}, {10, 6, 1}});
  QoxStates states = block.StatesOf({.type = Type::kPartingLine,
                                     .faces = {block.FaceAt({10, 3, 2})},
                                     .angle2 = kHalf,
                                     .direction = Direction::kBothSidesApart,
                                     .split_tool = QoxSplitToolKind::kWire3d});
  // The feature takes the set of wires of a path, so the sketch is first made into one.
  states[kPartingLine] = QoxProfileUtil::NewPath(sketch)->GetWireSet();
  const auto feature = block.part.Add(QoxTaperEdge::g_guid, states);
  EXPECT_TRUE(feature->IsHealthy());
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {231.75, 7}));

  // One that misses the faces says so, and leaves the body.
  Block apart;
  const auto away = QoxSketchUtil::NewSketch3d(apart.part.Fragment());
  // This line is 10 away from the block and touches none of the chosen faces.
  QoxSketchUtil::AddLines(away, {{20, 0, 1}, {20, 6, 1}});
  states = apart.StatesOf({.type = Type::kPartingLine,
                           .faces = {apart.FaceAt({10, 3, 2})},
                           .direction = Direction::kBothSidesAlike,
                           .split_tool = QoxSplitToolKind::kWire3d});
  states[kPartingLine] = QoxProfileUtil::NewPath(away)->GetWireSet();
  EXPECT_TRUE(FailsWith(apart.part.Add(QoxTaperEdge::g_guid, states), 0xE01201E1));
  EXPECT_TRUE(IsStableSolid(apart.part, apart.body, {240, 6}));
}

// A sketch's profile on the face divides it as a wire drawn there does, and both lean it alike.
TEST(TaperEdge, LeansAboutASketchProfileOnTheFaceAsAboutAWire) {
  // Only the kind of tool differs between the two runs; line, angles and expected figures are the
  // same.
  for (const auto kind : {QoxSplitToolKind::kSketch, QoxSplitToolKind::kWire3d}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Block block;
    const auto sketch = QoxSketchUtil::NewSketch3d(block.part.Fragment());
    QoxSketchUtil::AddLines(sketch, {{10, 0, 1}, {10, 6, 1}});
    QoxStates states = block.StatesOf({.type = Type::kPartingLine,
                                       .faces = {block.FaceAt({10, 3, 2})},
                                       .angle2 = kHalf,
                                       .direction = Direction::kBothSidesApart,
                                       .split_tool = kind});
    states[kPartingLine] = QoxProfileUtil::NewPath(sketch)->GetWireSet();
    const auto feature = block.part.Add(QoxTaperEdge::g_guid, states);
    EXPECT_TRUE(feature->IsHealthy());
    EXPECT_TRUE(IsStableSolid(block.part, block.body, {231.75, 7}));
  }
}

TEST(TaperEdge, LeansAboutAPartingLineThatRunsUpAcrossTheFace) {
  Block block;
  // A sheet that cuts the face along z = 1 + y/6.
  const auto sheet = block.part.Import(solids::Made(
      obx::make_polygon,
      std::vector<ZuGePoint3d>{
          {9, -1, 1 - 1.0 / 6}, {11, -1, 1 - 1.0 / 6}, {11, 7, 1 + 7.0 / 6}, {9, 7, 1 + 7.0 / 6}}));
  QoxStates states = block.StatesOf({.type = Type::kPartingLine,
                                     .faces = {block.FaceAt({10, 3, 2})},
                                     .angle2 = kHalf,
                                     .direction = Direction::kBothSidesApart,
                                     .split_tool = QoxSplitToolKind::kSurface});
  // The cutting sheet is a state of its own, set here because Choices does not cover it. It
  // reaches 1 past the block at both ends of y and past the face on both sides of x, so it divides
  // the face completely.
  states[kSplitBody] = sheet;
  const auto feature = block.part.Add(QoxTaperEdge::g_guid, states);
  EXPECT_TRUE(feature->IsHealthy());
  // Each side turns about the sloping line until it makes its angle with the pull. Across y the
  // height above the line is 3 - y/6, and below it 1 + y/6; each section loses a triangle.
  const auto lean = [](double angle) {
    // along_z is the z part of the unit vector along the line. The plane must contain the line and
    // make the given angle with the pull; the value returned is how far it moves in x for each
    // unit of z. With a level line this is just the tangent. Here it is slightly more, about
    // 0.2502 in place of 0.25 and 0.5017 in place of 0.5.
    const double slope = 1.0 / 6, along_z = slope / std::sqrt(1 + slope * slope);
    const double sine = std::sin(angle);
    return sine / std::sqrt(1 - sine * sine / (1 - along_z * along_z));
  };
  // 38 is the square of 3 - y/6 summed over y from 0 to 6, and 14 that of 1 + y/6. The two wedges
  // take about 4.75 and 3.51, which leaves about 231.73.
  const double above = 0.5 * lean(kQuarter) * 38, below = 0.5 * lean(kHalf) * 14;
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {240 - above - below, 7}));
}

// A compute of the feature alone, as a host runs it to gather the bodies that features make.
struct Gathering {
  // Tells the context which feature is being computed, and in which component, since no part
  // recompute is there to do so.
  explicit Gathering(const ZmoRef<QoxFeature>& feature) {
    context.AddAttribute<QoxComputeContextThisPtrAttribute>(feature);
    context.AddAttribute<QoxComputeContextFeatureTagAttribute>(
        feature->GetIdentifier(), ZmoCast<QoxComponent>(feature->GetFragment()->GetContainer()));
  }
  // Adds the list in which the features report themselves. It is left to the caller, because the
  // compute with a comatose input runs without it.
  const QoxComputeContextBodyAccumulatorAttribute& Accumulate() {
    return context.AddAttribute<QoxComputeContextBodyAccumulatorAttribute>(nullptr);
  }
  QoxComputeContext context;
};

// Makes the round ridge on the block and a taper shadow over it, with the body put into the
// shadow's own place for it. It changes the block that it is given.
ZmoRef<QoxFeature> ShadowOf(Block& block, double angle) {
  const auto ridge = block.part.Import(
      solids::Made(obx::make_cylinder, ZuGePoint3d(5, 0, 4.6), ZuGeVector3d(0, 6, 0), 1.0));
  block.part.Combine(block.body, {ridge}, QoxOperation::kJoin);
  QoxStates states = block.StatesOf({.faces = {block.FaceAt({5, 3, 4.8})}, .angle = angle});
  states.resize(QoxTaperShadow::kCount);
  states[QoxTaperShadow::kBody] = block.body;
  return block.part.Add(QoxTaperShadow::g_guid, states);
}

TEST(Taper, OnlyReportsItselfToAGatheringButChecksItsAngleFirst) {
  Block block;
  const auto edge =
      block.Taper({.faces = {block.FaceAt({10, 3, 2})}, .edges = {block.EdgeAt({10, 3, 0})}});
  const auto shadow = ShadowOf(block, 0.5);
  // As the body was before them.
  edge->SetDirectlySuppressed();
  // Both are suppressed together, so the block with its ridge is back to what they started from,
  // and the volume read below is that of an untouched body.
  shadow->SetDirectlySuppressed();
  ASSERT_TRUE(block.part.Recompute().Succeeded());
  const double volume = obx::get_volume(block.body->GetModelerBody());
  for (const auto& feature : {edge, shadow}) {
    // A new context for each compute, so the list starts empty and its one entry must come from
    // this feature.
    Gathering gathering(feature);
    const auto& accumulator = gathering.Accumulate();
    const WyxResult gathered = feature->Compute(&gathering.context);
    EXPECT_TRUE(gathered.Succeeded()) << std::hex << gathered.Code();
    ASSERT_EQ(accumulator.GetData().size(), 1u);
    // The entry names the feature but no body, and the block has to keep its volume: in a
    // gathering the taper does no modelling.
    EXPECT_FALSE(accumulator.GetData()[0].body);
    EXPECT_EQ(accumulator.GetData()[0].feature, feature);
    EXPECT_NEAR(obx::get_volume(block.body->GetModelerBody()), volume, 1e-9);

    // The same compute with a right angle has to fail, although the gathering would not have used
    // the angle. kAngle serves for both features.
    feature->GetState<QoxReal>(kAngle)->EditValue(pi / 2);
    Gathering again(feature);
    again.Accumulate();
    EXPECT_EQ(feature->Compute(&again.context).Code(), TvxMessage::kTaperTooLarge);
  }
}

TEST(Taper, AComatoseInputGivesEachItsOwnStatus) {
  Block block;
  const auto edge =
      block.Taper({.faces = {block.FaceAt({10, 3, 2})}, .edges = {block.EdgeAt({10, 3, 0})}});
  const auto shadow = ShadowOf(block, 0.5);
  // The same cause gives two results: the taper edge passes on that the input is comatose, while
  // the shadow reports it as missing.
  for (const auto& [feature, code] :
       {std::pair{edge, Wyx::kComatose.code}, {shadow, Wyx::kInputMissing.code}}) {
    feature->GetState<QoxFaceSet>(kFaces)->SetComatose();
    Gathering gathering(feature);
    EXPECT_EQ(feature->Compute(&gathering.context).Code(), code);
  }
}

TEST(TaperEdge, PreviewsFromItsPacketAndLeavesItsStates) {
  // A packet that nobody filled stands for a taper about fixed edges with an angle of 0 and no
  // faces.
  QoxTaperEdgePreviewPacket fresh;
  EXPECT_EQ(fresh.GetTaperType(), static_cast<uint32_t>(Type::kFixedEdges));
  EXPECT_TRUE(fresh.IsAbsoluteDraftAngle());
  EXPECT_EQ(fresh.GetAngle(), 0.0);
  EXPECT_TRUE(fresh.GetFaceVectors().empty());

  Block block;
  const std::vector<ObxFACE> sides = block.Sides();
  const auto feature =
      block.Taper({.faces = {block.FaceAt({10, 3, 2})}, .edges = {block.EdgeAt({10, 3, 0})}});
  QoxTaperEdgePreviewPacket packet;
  packet.SetTaperType(static_cast<uint32_t>(Type::kFixedPlane));
  packet.SetFixedObjectType(static_cast<uint32_t>(QoxTaperFixedObject::kWorkPlane));
  packet.SetFixedPlane(block.Plane(0));
  packet.SetFaceVectors({sides});
  packet.SetDraftVector(kUp);
  packet.SetAngle(kQuarter);
  packet.SetBlankBodies({block.body});
  // The preview then runs from a copy, so a field that copying lost would show in the figures.
  packet = QoxTaperEdgePreviewPacket(packet);
  // The packet asks for all four sides about the floor, where the stored feature leans one face.
  // The callback sees the previewed body, 544/3 with six faces.
  EXPECT_TRUE(QoxComputeEngine::Preview(feature, &packet, [&] {
                EXPECT_TRUE(HasFigures(block.body, {544.0 / 3, 6}));
              }).Succeeded());
  // After the preview the body is back at the result of the feature's own states, and so is its
  // single dimension.
  EXPECT_TRUE(HasFigures(block.body, {228, 6}));
  EXPECT_EQ(DimensionsOf(feature), 1u);
}

TEST(TaperEdge, DependsOnTheFeaturesThatMadeItsEdges) {
  Block block;
  const auto feature =
      block.Taper({.faces = {block.FaceAt({10, 3, 2})}, .edges = {block.EdgeAt({10, 3, 0})}});
  const auto* interface = feature->GetInterface();
  QoxNodeSet candidates;
  QoxFeatExtLib::PredecessorMatch match;
  // With no candidates the fixed edge has no maker among them, so the taper matches itself and
  // brings one node along.
  EXPECT_TRUE(interface->MatchPredecessors(feature, candidates, 0, match));
  EXPECT_EQ(match.feature, feature);
  EXPECT_EQ(match.nodes.size(), 1u);
  // Once the feature that made the body is among the candidates, there is nothing left for the
  // taper to bring.
  candidates.Add(block.part.MakerOf(block.body));
  EXPECT_FALSE(interface->MatchPredecessors(feature, candidates, 0, match));

  // The front of two boxes side by side is one face, which took in that of the second box.
  Block pair;
  const auto second = pair.part.Box({10, 0, 0}, {20, 6, 4});
  pair.part.Combine(pair.body, {second}, QoxOperation::kJoin);
  const auto maker = pair.part.MakerOf(second);
  const auto front = pair.Taper({.type = Type::kFixedPlane, .faces = {pair.FaceAt({10, 0, 2})}});
  // The joined front is 20 long, and leaning in by 1 at the top it loses 0.5 * 4 * 1 * 20 = 40 of
  // 480.
  EXPECT_TRUE(IsStableSolid(pair.part, pair.body, {480 - 0.5 * 16 * 0.25 * 20, 6}));
  QoxNodeSet makers;
  // Asked of the faces as the taper found them.
  front->SetDirectlySuppressed();
  ASSERT_TRUE(pair.part.Recompute().Succeeded());
  // An empty set of makers gives no dependency. With the maker of the second box in it there is
  // one, although the face is found on the body of the first.
  EXPECT_FALSE(front->GetInterface()->HasMergedFaceDependency(front, makers));
  makers.Add(maker);
  EXPECT_TRUE(front->GetInterface()->HasMergedFaceDependency(front, makers));
}

TEST(TaperEdge, TakesItsPullFromWhatKeepsItAndDependsOnWhatThatStandsOn) {
  enum class From { kEdge, kLine, kFace, kWorkPlane, kPlaneOfAFace };
  struct Case {
    From from;
    // Faces come and go with their body: only an edge, here or under a work line, ties the taper.
    bool ties_to_the_post;
  };
  for (const auto& [from, ties] :
       {Case{From::kEdge, true}, Case{From::kLine, true}, Case{From::kFace, false},
        Case{From::kWorkPlane, false}, Case{From::kPlaneOfAFace, false}}) {
    SCOPED_TRACE(static_cast<int>(from));
    Block block;
    const auto post = block.part.Box({20, 0, 0}, {21, 1, 5});
    const ObxEDGE upright = solids::EdgeAt(post->GetModelerBody(), {20, 0, 2.5});
    // An edge may run either way along z. The flag turns the direction round when it runs down, so
    // that the pull comes out pointing up.
    const bool downward = obx::edge_start_position(upright).z > obx::edge_end_position(upright).z;
    const ObxFACE top = solids::FaceAt(post->GetModelerBody(), {20.5, 0.5, 5});
    const auto& fragment = block.part.Fragment();
    const ZmoPlace place(block.part.Part());
    // Wrong until the constraint that keeps it has computed.
    const auto pull = block.part.New<QoxVector3>(ZuGeVector3d(1, 0, 0));
    // The objects made here are not kept in a variable. Each is made with the vector that it has
    // to set, and this vector is what the taper takes as its pull.
    switch (from) {
      case From::kEdge:
        Zmo::New<QoxEdgeVectorId>(place, block.part.New<QoxEdgeId>(upright), pull, downward);
        break;
      case From::kLine:
        Zmo::New<QoxLineVectorId>(place, QoxGeomUtil::MakeLine(fragment, upright), pull, downward);
        break;
      case From::kFace:
        Zmo::New<QoxFaceVectorId>(place, block.part.New<QoxFaceId>(top), pull);
        break;
      case From::kWorkPlane:
        Zmo::New<QoxPlaneVectorId>(place, block.Plane(7), pull);
        break;
      case From::kPlaneOfAFace:
        Zmo::New<QoxPlaneToVectorAdapter>(place, QoxGeomUtil::MakePlane(fragment, top), pull);
        break;
    }
    QoxStates states = block.StatesOf(
        {.type = Type::kFixedPlane, .faces = block.Sides(), .fixed_plane = block.Plane(0)});
    // The list holds a vector of its own by default. This puts the kept one there instead, which
    // starts along x.
    states[kPull] = pull;
    const auto feature = block.part.Add(QoxTaperEdge::g_guid, states);
    // The vector has turned from x to z by the time the taper is in, and the volume of 544/3 shows
    // that the taper used the new direction and not the old one.
    EXPECT_TRUE(pull->GetVector().isEqualTo(kUp));
    EXPECT_TRUE(IsStableSolid(block.part, block.body, {544.0 / 3, 6}));

    const auto* interface = feature->GetInterface();
    QoxNodeSet candidates;
    QoxFeatExtLib::PredecessorMatch match;
    EXPECT_EQ(interface->MatchPredecessors(feature, candidates, 0, match), ties);
    if (ties) {
      // The node brought along is the reference to the edge itself, also where the pull comes from
      // a line that stands on that edge.
      ASSERT_EQ(match.nodes.size(), 1u);
      EXPECT_TRUE(ZmoIs<QoxEdgeId>(match.nodes.front()));
      // Patterned together with the post, the taper brings nothing along.
      candidates.Add(block.part.MakerOf(post));
      QoxFeatExtLib::PredecessorMatch none;
      EXPECT_FALSE(interface->MatchPredecessors(feature, candidates, 0, none));
    }
  }
}

TEST(TaperAngleDimension, StandsOnTheFaceAtTheAngle) {
  Block block;
  const ObxFACE face = block.FaceAt({10, 3, 2});
  const ObxEDGE edge = block.EdgeAt({10, 3, 0});
  const auto dimensions = block.part.New<QoxFeatureDimInfoState>();
  // All calls write into the same state, so it is cleared first. The lambda returns a copy, which
  // is why leaning below stays valid when the next call clears the state.
  const auto at = [&](double value, bool flip = false) {
    dimensions->ClearFeatureDimInfo();
    AddTaperAngleDimInfo(face, {.edge = edge, .use_edge = true, .flip = flip}, kUp,
                         block.part.New<QoxReal>(value, kQoxRadian), dimensions);
    return dimensions->GetFeatureDimInfo();
  };
  // From the middle of the edge up the face, and over to the side that leans.
  const auto leaning = at(kQuarter);
  ASSERT_EQ(leaning.size(), 1u);
  const std::vector<ZuGePoint3d>& points = leaning.front().points;
  ASSERT_EQ(points.size(), 5u);
  EXPECT_TRUE(points[0].isEqualTo({10, 3, 0}));
  EXPECT_TRUE(points[1].isEqualTo({10, 3, 0.1}));
  // The arms are 0.1 long along the pull, and a slope of 0.25 moves this end 0.025 into the block,
  // to x = 9.975. Flipped, it goes the same way outside, to 10.025.
  EXPECT_TRUE(points[3].isEqualTo({9.975, 3, 0.1}));
  EXPECT_EQ(points[2], points[0]);
  // Flipped, it stays on the outside of a face that leans toward the pull.
  EXPECT_TRUE(at(kQuarter, true).front().points[3].isEqualTo({10.025, 3, 0.1}));

  // At 0 the two sides coincide, and the plane of the drawing still stands.
  const auto flat = at(0);
  ASSERT_EQ(flat.size(), 1u);
  const std::vector<ZuGePoint3d>& zero = flat.front().points;
  ASSERT_EQ(zero.size(), 5u);
  EXPECT_TRUE(zero[1].isEqualTo({10, 3, 0.1}));
  // The third point lies just under the second, 0.000025 lower, and not on it, so there are still
  // distinct points to work with when the angle is 0.
  EXPECT_TRUE(zero[2].isEqualTo({10, 3, 0.1 - 0.1 * 0.1 * 0.0025}));
  EXPECT_EQ(zero[3], zero[0]);
  // The lean happens in the plane of x and z, so the drawing has to stand square to y. At an angle
  // of 0 the points are all on one line and could not give that direction.
  EXPECT_TRUE(flat.front().matrix.axis(2).isParallelTo(ZuGeVector3d::kYAxis));

  // Nothing for an angle that nobody edits.
  const auto hidden = block.part.New<QoxReal>(kQuarter, kQoxRadian);
  // An internal parameter is one that nobody edits, so the list, cleared just before the call, has
  // to stay empty.
  hidden->SetInternalParameter(true);
  dimensions->ClearFeatureDimInfo();
  AddTaperAngleDimInfo(face, {}, kUp, hidden, dimensions);
  EXPECT_TRUE(dimensions->GetFeatureDimInfo().empty());
}

TEST(Taper, NamesAnArgumentOfAnotherTemplateByItsOwnTexts) {
  // The argument is a plain real and belongs to neither taper template. The name and description
  // handed in have to come back unchanged, even a description that is a single space.
  const QoxTemplateArg arg = QoxInputArg<QoxReal>();
  const auto info = CreateTemplateArgInfo(Zmo::TemplateSegment(), arg, L"Extent", L" ");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->GetArg().type, QoxReal::StaticMeta());
  EXPECT_EQ(info->GetName(), L"Extent");
  EXPECT_EQ(info->GetDescription(), L" ");
}

}  // namespace
