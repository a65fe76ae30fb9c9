/*
 * Checks the thicken feature end to end on small solids whose volumes can be worked out by hand. A
 * test builds bodies in a test part, adds a thicken through a positional list of states, and
 * compares the outcome with expected volume, face count, area or height, often again after a
 * recompute and a reload. The two helpers that build the feature differ in whether single faces or
 * a whole quilt are thickened. Later tests look past the geometry at interface answers, the
 * preview, composer-driven diameters, threads and the upgrade of old data.
 */
#include "module/features/thicken/thicken.h"

#include <numbers>

#include "module/features/thicken/composer.h"
#include "module/features/thicken/preview_packet.h"
#include "module/features/thicken/thicken_util.h"
#include "module/features/thread/thread.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/construct.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/topology.h"
#include "platform/model/compute/engine.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/offset_states.h"
#include "platform/model/features/thread_attribute.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/name_util.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxThicken;
using std::numbers::pi;
using enum QoxOperation;

// The code that a diagnosis carries when the slab changes nothing. It is compared with the codes
// found on a feature that is sick rather than failed.
constexpr uint32_t kBooleanHadNoEffect = 0xA00401D9;

// The inputs that vary between tests; the defaults give a join of thickness 1 on the outer side of
// the faces. Tests fill it with designated initializers, which must keep the order of the fields,
// so a new field belongs where existing initializers still follow that order.
struct Thicken {
  std::vector<ObxFACE> faces;
  double thickness = 1;
  QoxOperation operation = kJoin;
  bool reverse = false;
  bool two_way = false;
  bool auto_blend = false;
  bool reblend = false;
  bool auto_chain = false;
  int32_t approximation = 0;  // and its compute type, with a tolerance of 10 percent
  int32_t approximate_first = 0;
};

// The point is the middle of the face, which need not lie on it: the side of a cylinder is found
// by a point on its axis. The search runs on the body's current geometry, so call it again after a
// recompute instead of keeping an old face.
ObxFACE FaceAt(const ZmoRef<QoxBody>& body, ZuGePoint3d middle) {
  return solids::FaceAt(body->GetModelerBody(), middle);
}

// Surfaces go into `output`, all else into `bodies`.
ZmoRef<QoxFeature> Add(TestPart& part, const Thicken& t, const QoxBodies& bodies,
                       const ZmoRef<QoxBody>& output = {}) {
  // Puts the faces and their thickness into one override, so they share a single value. Tests that
  // need another value replace the whole override set afterwards.
  const auto faces =
      part.New<QoxThicknessOverride>(part.New<QoxFaceSet>(t.faces), part.New<QoxReal>(t.thickness));
  // The states are positional, so their order must match the indices by which the feature reads
  // them, such as kOverrides, kOperation and kDimensions. AddQuilt fills the same list; a state
  // added here needs its place there too. The first null is the slot where AddQuilt passes its
  // quilt.
  return part.Add(g_guid, {part.New<QoxThicknessOverrideSet>(QoxStates{faces}),
                           part.New<QoxOperationEnum>(t.operation), part.New<QoxBool>(t.reverse),
                           part.New<QoxBool>(t.two_way), part.New<QoxBool>(t.auto_chain), nullptr,
                           part.New<QoxReal>(0.0), part.New<QoxBool>(false), nullptr,
                           part.New<QoxFeatureDimInfoState>(), part.New<QoxBool>(false), output,
                           part.New<QoxReal>(10.0), part.New<QoxApproxOffsetEnum>(t.approximation),
                           part.New<QoxApproxOffsetComputeTypeEnum>(t.approximate_first),
                           part.New<QoxBodyStateSet>(bodies), part.New<QoxBool>(t.auto_blend),
                           part.New<QoxBool>(t.reblend)});
}

// A block of volume 10 * 6 * 4 = 240 whose top has area 60, so a slab of thickness 1 on the top is
// worth 60. Top looks at z = 4 and therefore fits only while the block has its first height; after
// a join of 1 the top lies at z = 5.
struct Block {
  TestPart part;
  ZmoRef<QoxBody> body = part.Box({0, 0, 0}, {10, 6, 4});
  ObxFACE Top() const { return FaceAt(body, {5, 3, 4}); }
  ObxFACE Bottom() const { return FaceAt(body, {5, 3, 0}); }
};

// Checks a flat sheet three times: as it stands, after a recompute, and after a save and reload.
// The lowest and highest z must both equal the given height, which proves the sheet flat as well
// as rightly placed. The part stays in its reloaded state afterwards.
testing::AssertionResult IsStableSheet(TestPart& part, const ZmoRef<QoxBody>& sheet, double area,
                                       double z) {
  for (int stage = 0; stage < 3; ++stage) {
    // The result is dropped because only the sheet counts here; another feature of the part may
    // fail without spoiling the check.
    if (stage == 1) (void)part.RecomputeAll();
    if (stage == 2) part.SaveAndReload();
    // Fetched anew at each stage, since a recompute or reload may give the sheet a new modeler
    // body.
    const ObxBODY body = sheet->GetModelerBody();
    const BBox box = obx::get_entity_box(body);
    if (!obx::is_valid_body(body) || std::abs(obx::get_area(body) - area) > 1e-4 ||
        std::abs(box.min.z - z) > 1e-6 || std::abs(box.max.z - z) > 1e-6)
      return testing::AssertionFailure()
             << "at stage " << stage << " area " << obx::get_area(body) << " z " << box.min.z;
  }
  return testing::AssertionSuccess();
}

std::vector<QoxFeatureDimInfo> DimensionsOf(const ZmoRef<QoxFeature>& thicken) {
  return thicken->GetState<QoxFeatureDimInfoState>(kDimensions)->GetFeatureDimInfo();
}

// The slab is 60. Outside the block, a join or new body gives 240 + 60 = 300; reversed, it lies
// inside, so a cut leaves 240 - 60 = 180 and an intersection leaves the slab itself, 60. Automatic
// blending must not alter the figures, as a box has no rounds to rebuild.
TEST(Thicken, JoinsOrCutsTheSlabOfTheTopOfABox) {
  const struct {
    QoxOperation operation;
    bool reverse, auto_blend;
    double volume;
  } cases[] = {
      {kJoin, false, false, 300}, {kCut, true, false, 180},      {kJoin, false, true, 300},
      {kCut, true, true, 180},    {kNewBody, false, false, 300}, {kIntersect, true, false, 60},
  };
  for (const auto& [operation, reverse, auto_blend, volume] : cases) {
    SCOPED_TRACE(testing::Message() << int(operation) << reverse << auto_blend);
    Block block;
    const auto thicken = Add(block.part,
                             {.faces = {block.Top()},
                              .operation = operation,
                              .reverse = reverse,
                              .auto_blend = auto_blend},
                             {block.body});
    EXPECT_TRUE(thicken->IsHealthy()) << Wyx::ToUtf8(block.part.Result().Text());
    // The figures are the volume and the number of faces. Six faces mean that the slab's sides
    // merged with those of the block instead of leaving seams.
    EXPECT_TRUE(IsStableSolid(block.part, block.body, {volume, 6}));
    // The right half of it, whatever its height.
    EXPECT_TRUE(
        CombinesWithABox(block.part, block.body, volume, {{5, -1, -1}, {12, 7, 6}, volume / 2}));
  }
}

TEST(Thicken, ApproximatesFirstWhenAskedExceptInADocumentOfAnOlderRelease) {
  // Never too thin by up to 10 percent, tried first: the slab aims at the middle of that band.
  for (const auto& [legacy, volume] : {std::pair{false, 240 + 60 * 1.05}, {true, 300.0}}) {
    Block block;
    // Set before the feature is added, so that its first computation already follows the chosen
    // behaviour.
    block.part.Part()->SetUsesLegacyOffsets(legacy);
    // With a thickness of 1 the allowed band runs from 1 to 1.1, so the slab comes out 1.05 thick
    // and the volume is 240 + 63 = 303. The legacy document gets the exact 300 from the same
    // inputs.
    Add(block.part, {.faces = {block.Top()}, .approximation = 2, .approximate_first = 1},
        {block.body});
    EXPECT_TRUE(IsStableSolid(block.part, block.body, {volume, 6})) << legacy;
  }
}

// A derive hands the feature the name that the top of its slab has in the source, under the
// derive's identity; the top takes it, also after a reload.
TEST(Thicken, NamesTheTopOfItsSlabWithTheNameItWasHanded) {
  Block block;
  const auto thicken = Add(block.part, {.faces = {block.Top()}}, {block.body});
  // A lambda, so that each comparison reads the name from the face the body has at that moment.
  // The slab raised the top from z = 4 to z = 5.
  const auto top = [&] { return FqxNameUtil::GetName(FaceAt(block.body, {5, 3, 5})); };
  ASSERT_TRUE(top());
  FqxBrepName renamed = *top();
  // Puts a made-up node, 77, ahead of the thicken's own node, as the identity of a derive would
  // be. The rest of the name stays as the top had it.
  renamed.identifier =
      FqxFeatureIdentifier({{77, kFqxNoIndex}, {thicken->GetNodeId(), kFqxNoIndex}});
  const FqxName handed(std::move(renamed));
  FqxGeneratedNames names;
  names.Add(handed);
  // The attribute only hands over the name; the recompute that follows is what puts it on the
  // face.
  Zmo::New<QoxGeneratedNameAttribute>(thicken, thicken, names);
  ASSERT_TRUE(block.part.RecomputeAll().Succeeded());
  EXPECT_EQ(top(), handed);
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {300, 6}));
  // Asked again because the stability check in between has recomputed and reloaded the part.
  EXPECT_EQ(top(), handed);
}

// A cut that is not reversed has its slab at z 4 to 5, above the block, and a reversed join has it
// at z 3 to 4, within the block. Neither changes anything, so the feature turns sick with a
// readable diagnosis and the block keeps its 240.
TEST(Thicken, SaysSoWhenTheSlabMissesTheBodyOrLiesInIt) {
  for (const auto& [operation, reverse] : {std::pair{kCut, false}, {kJoin, true}}) {
    Block block;
    const auto thicken =
        Add(block.part, {.faces = {block.Top()}, .operation = operation, .reverse = reverse},
            {block.body});
    EXPECT_TRUE(thicken->IsSick());
    const auto diagnoses = WyxHospital::DiagnosesOf(thicken);
    EXPECT_TRUE(std::ranges::any_of(diagnoses, [](const auto& d) {
      return d.Code() == kBooleanHadNoEffect && !d.Text().empty();
    }));
    EXPECT_TRUE(IsStableSolid(block.part, block.body, {240, 6}));
    // Repeated after the stability check, so the sickness must survive it and not vanish on a
    // later computation.
    EXPECT_TRUE(thicken->IsSick());
  }
}

TEST(Thicken, FailsWhenItsIntersectionLeavesNothing) {
  // The slab of the top of a box that lies apart from the block.
  Block block;
  const auto apart = block.part.Box({20, 0, 0}, {21, 1, 1});
  const auto thicken =
      Add(block.part, {.faces = {FaceAt(apart, {20.5, 0.5, 1})}, .operation = kIntersect},
          {block.body});
  // Unlike a cut or join without effect, an empty intersection is a failure, and the block keeps
  // its former shape instead of becoming empty.
  EXPECT_TRUE(FailsWith(thicken, TvxMessage::kNothingLeft));
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {240, 6}));
}

TEST(Thicken, MakesAnOffsetSurfaceOfFacesThatHangTogether) {
  Block block;
  const auto surface = block.part.New<QoxBody>(Gyx::BodyType::kSurface);
  // No bodies take part; the result goes into the separate surface body. The top at z = 4 moves
  // out by 1, which gives a sheet of area 60 at z = 5 and leaves the block untouched.
  const auto offset = Add(block.part, {.faces = {block.Top()}, .operation = kSurface}, {}, surface);
  EXPECT_TRUE(offset->IsHealthy()) << Wyx::ToUtf8(block.part.Result().Text());
  EXPECT_TRUE(IsStableSheet(block.part, surface, 60, 5));
  EXPECT_TRUE(HasFigures(block.body, {240, 6}));

  const auto apart = block.part.New<QoxBody>(Gyx::BodyType::kSurface);
  const auto both =
      Add(block.part, {.faces = {block.Top(), block.Bottom()}, .operation = kSurface}, {}, apart);
  // Top and bottom share no edge, so their offsets would be two separate sheets. The feature
  // refuses them and its output body stays null.
  EXPECT_TRUE(FailsWith(both, TvxMessage::kFacesNotOneSheet));
  EXPECT_TRUE(apart->IsNull());
}

// Radius 2 grows to 3 at height 5, so the volume goes from 20 pi to 9 * 5 * pi = 45 pi, with the
// side and two caps as faces. The side must remain a true cylinder, not an approximating surface.
TEST(Thicken, GrowsTheSideOfACylinder) {
  for (const bool auto_blend : {false, true}) {
    TestPart part;
    const auto body = part.Cylinder({0, 0, 0}, 2, 5);
    Add(part, {.faces = {FaceAt(body, {0, 0, 2.5})}, .auto_blend = auto_blend}, {body});
    EXPECT_TRUE(IsStableSolid(part, body, {45 * pi, 3}));
    // The box starts at x = 0, the plane through the axis, and so takes exactly half of the
    // cylinder.
    EXPECT_TRUE(CombinesWithABox(part, body, 45 * pi, {{0, -4, -1}, {4, 4, 6}, 45 * pi / 2}, 1e-5));
    const auto side = FaceAt(body, {0, 0, 2.5});
    ASSERT_TRUE(obx::is_CylindricalFace(side));
    EXPECT_NEAR(obx::get_cylinder_radius(side), 3, 1e-9);
  }
}

// With thickness 2 and the top at z = 4, the slab spans z 4 to 6, or 3 to 5 when split both ways,
// or 2 to 4 when reversed. Only the part above 4 adds volume: 120, 60 or nothing. The reversed
// join has no effect on the block, so its health is not checked, yet the dimension must still be
// recorded.
TEST(Thicken, ThickensBothWaysAndRecordsWhereTheThicknessLies) {
  for (const auto& [two_way, reverse, volume, high, low] :
       {std::tuple{false, false, 360.0, 6.0, 4.0},
        {true, false, 300.0, 5.0, 3.0},
        {false, true, 240.0, 4.0, 2.0}}) {
    Block block;
    const auto thicken = Add(block.part,
                             {.faces = {block.Top()},
                              .thickness = 2,
                              .operation = kJoin,
                              .reverse = reverse,
                              .two_way = two_way},
                             {block.body});
    EXPECT_TRUE(IsStableSolid(block.part, block.body, {volume, 6}));
    const auto dimensions = DimensionsOf(thicken);
    ASSERT_EQ(dimensions.size(), 1u);
    ASSERT_EQ(dimensions[0].points.size(), 2u);
    // The first point is the upper end of the thickness and the second the lower, in the reversed
    // case too.
    EXPECT_NEAR(dimensions[0].points[0].z, high, 1e-9);
    EXPECT_NEAR(dimensions[0].points[1].z, low, 1e-9);
  }
}

TEST(Thicken, CutsEveryBodyThatTakesPart) {
  TestPart part;
  const QoxBodies bars{part.Box({0, 0, 0}, {2, 2, 2}), part.Box({3, 0, 0}, {5, 2, 2}),
                       part.Box({6, 0, 0}, {8, 2, 2})};
  // The plate only lends its bottom face and is not among the bodies to cut. That face looks down,
  // so the slab fills z 1 to 2 and takes 2 * 2 * 1 = 4 from each bar of volume 8.
  const auto plate = part.Box({0, 0, 2}, {8, 2, 3});
  const auto thicken = Add(part, {.faces = {FaceAt(plate, {4, 1, 2})}, .operation = kCut}, bars);
  EXPECT_TRUE(thicken->IsHealthy()) << Wyx::ToUtf8(part.Result().Text());
  for (const auto& bar : bars) EXPECT_TRUE(IsStableSolid(part, bar, {4, 6}));
  QoxFeatExtLib::QoxFeatureInterface::Bodies targets;
  QoxFeatureInterfaceThicken().GetTargetBodies(thicken, targets);
  // Compares the order as well as the members: the targets come back as they were handed in.
  EXPECT_EQ(targets, bars);
}

// Moving the top must carry the round beside it along. The seventh face is that round; without the
// rebuild the result would have another shape and volume.
TEST(Thicken, RebuildsTheRoundBesideAMovedFace) {
  TestPart part;
  ObxBODY bar = solids::Box({0, 0, 0}, {10, 6, 4});
  // Cuts a 1 by 1 strip off the long edge at y = 0, z = 4. The tool overshoots the bar so that no
  // outer faces coincide.
  ASSERT_TRUE(solids::Ok(obx::subtract(solids::Box({-1, -1, 3}, {11, 1, 5}), bar)));
  // A cylinder of radius 1 along the strip's inner edge fills a quarter circle of it, which leaves
  // the edge rounded and tangent to both neighbours.
  ASSERT_TRUE(solids::Ok(obx::unite(
      solids::Made(obx::make_cylinder, ZuGePoint3d{0, 1, 3}, ZuGeVector3d{10, 0, 0}, 1.0), bar)));
  const auto body = part.Import(bar);
  // The strip had volume 10 and the quarter circle gives back 10 * pi / 4, so the round costs
  // about 2.15.
  const double rounded = 240 - (1 - pi / 4) * 10;
  // The middle lies at y = 3.5 because the round leaves the top only y 1 to 6. The slab over it
  // adds 50, and the side that grows up under the moved round adds the other 10.
  Add(part, {.faces = {FaceAt(body, {5, 3.5, 4})}, .auto_blend = true, .reblend = true}, {body});
  EXPECT_TRUE(IsStableSolid(part, body, {rounded + 60, 7}));
  // Starting at y = 2 keeps clear of the round, so the common part is a plain 10 by 4 by 5 block.
  EXPECT_TRUE(CombinesWithABox(part, body, rounded + 60, {{-1, 2, -1}, {11, 7, 6}, 10 * 4 * 5}));
}

// A quilt thickened whole, into a new body or as an offset surface.
ZmoRef<QoxFeature> AddQuilt(TestPart& part, const ZmoRef<QoxBody>& quilt, QoxOperation operation,
                            const ZmoRef<QoxBody>& into) {
  // Decides where the result goes: an offset surface uses the output slot and has no bodies, while
  // the other operations leave that slot null and put the target in the body set. The thickness
  // stands in its own state here, since the override set is empty.
  const bool surface = operation == kSurface;
  return part.Add(
      g_guid,
      {part.New<QoxThicknessOverrideSet>(), part.New<QoxOperationEnum>(operation),
       part.New<QoxBool>(false), part.New<QoxBool>(false), part.New<QoxBool>(false), quilt,
       part.New<QoxReal>(1.0), part.New<QoxBool>(true), nullptr, part.New<QoxFeatureDimInfoState>(),
       part.New<QoxBool>(false), surface ? into : nullptr, part.New<QoxReal>(10.0),
       part.New<QoxApproxOffsetEnum>(0), part.New<QoxApproxOffsetComputeTypeEnum>(0),
       part.New<QoxBodyStateSet>(surface ? QoxBodies() : QoxBodies{into}), part.New<QoxBool>(false),
       part.New<QoxBool>(false)});
}

TEST(Thicken, ThickensAWholeQuilt) {
  TestPart part;
  // The corners run counterclockwise seen from above, so the normal points up: the solid fills z 0
  // to 1 and the offset sheet lies at z = 1.
  const auto quilt = part.Import(solids::Made(
      obx::make_polygon, std::vector<ZuGePoint3d>{{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}}));
  const auto solid = part.Part()->NewBody();
  const auto thicken = AddQuilt(part, quilt, kNewBody, solid);
  ASSERT_TRUE(thicken->IsHealthy()) << Wyx::ToUtf8(part.Result().Text());
  EXPECT_TRUE(IsStableSolid(part, solid, {60, 6}));
  EXPECT_TRUE(CombinesWithABox(part, solid, 60, {{5, -1, -1}, {12, 7, 2}, 30}));
  EXPECT_EQ(DimensionsOf(thicken).size(), 1u);
  const auto surface = part.New<QoxBody>(Gyx::BodyType::kSurface);
  const auto offset = AddQuilt(part, quilt, kSurface, surface);
  // This attribute makes the browser show the feature as an offset surface; the thicken below,
  // which lacks it, keeps its own kind.
  Zmo::New<QoxSurfaceFeatureAttr>(offset, offset);
  EXPECT_TRUE(IsStableSheet(part, surface, 60, 1));
  EXPECT_EQ(offset->GetTemplate()->GetBrowserRep(offset).kind, g_guidOffsetSurface);
  EXPECT_EQ(thicken->GetTemplate()->GetBrowserRep(thicken).kind, g_guid);
  // The quilt is only read by both features and must still be there at its full area.
  EXPECT_NEAR(obx::get_area(quilt->GetModelerBody()), 60, 1e-9);
}

// The three bodies are the same in each case, so the number of targets depends on the operation
// alone: a join takes one, a cut or intersection takes all three, a surface takes none. The
// feature has no faces because only the interface's answers matter, not a computed shape.
TEST(Thicken, AnswersForItsOperation) {
  TestPart part;
  const QoxBodies bodies{part.Box({0, 0, 0}, {1, 1, 1}), part.Box({2, 0, 0}, {3, 1, 1}),
                         part.Box({4, 0, 0}, {5, 1, 1})};
  const QoxFeatureInterfaceThicken answers;
  using QoxFeatExtLib::TypeOfBody;
  const struct {
    std::optional<QoxOperation> operation;
    size_t targets;
    TypeOfBody output;
    uint32_t body_index;
    bool several;
  } cases[] = {
      {kJoin, 1, TypeOfBody::kAsInput, kBodies, false},
      {kCut, 3, TypeOfBody::kAsInput, kBodies, true},
      {kIntersect, 3, TypeOfBody::kAsInput, kBodies, true},
      {kSurface, 0, TypeOfBody::kSurface, QoxFeatExtLib::kNoBodyIndex, false},
      {std::nullopt, 0, TypeOfBody::kSolid, kBodies, false},
  };
  for (const auto& [operation, targets, output, body_index, several] : cases) {
    const auto thicken = Add(part, {.faces = {}, .operation = operation.value_or(kJoin)}, bodies);
    // The helper needs some operation to build the feature, so the missing one is made by clearing
    // the state afterwards.
    if (!operation) thicken->SetNullState(kOperation);
    QoxFeatExtLib::QoxFeatureInterface::Bodies found;
    answers.GetTargetBodies(thicken, found);
    EXPECT_EQ(found.size(), targets);
    EXPECT_EQ(answers.TypeOfOutputBody(thicken), output);
    EXPECT_EQ(answers.GetBodyIndex(thicken), body_index);
    EXPECT_EQ(answers.MultipleBodiesAllowed(thicken), several);
    EXPECT_EQ(answers.GetFeatureOperation(thicken) == QoxFeatExtLib::OperationEnum::kNone,
              !operation);
  }
}

// A join needs exactly one body: with none the feature goes comatose, and with two it fails with a
// code of its own. The block stays as it was in both cases.
TEST(Thicken, FailsWithoutABodyToChange) {
  Block block;
  EXPECT_TRUE(FailsWith(Add(block.part, {.faces = {block.Top()}}, {}), Wyx::kComatose.code));
  const auto other = block.part.Box({20, 0, 0}, {21, 1, 1});
  EXPECT_TRUE(
      FailsWith(Add(block.part, {.faces = {block.Top()}}, {block.body, other}), 0xE0040437));
  EXPECT_TRUE(HasFigures(block.body, {240, 6}));
}

TEST(Thicken, PreviewsItsPacketAndLeavesTheBody) {
  Block block;
  // Taken before the feature is added, because the join moves the top away from z = 4.
  const ObxFACE top = block.Top();
  const auto thicken = Add(block.part, {.faces = {top}}, {block.body});
  QoxThickenPreviewPacket packet;
  packet.SetOperationType(int32_t(kCut));
  packet.SetIsReverse(true);
  packet.SetIsAutomaticBlending(false);
  packet.SetBlankBodies({block.body});
  // The packet has no faces yet, so there is nothing to preview.
  EXPECT_EQ(QoxComputeEngine::Preview(thicken, &packet), Wyx::kComatose);
  packet.SetFaceOffsetPairList({{{top}, 2}});
  // The preview works from the block without the feature: cutting 2 deep gives 240 - 120 = 120,
  // not 300 - 120. The callback runs while the preview is in place; afterwards the block is back
  // at the join's 300.
  EXPECT_TRUE(QoxComputeEngine::Preview(thicken, &packet, [&] {
                EXPECT_TRUE(HasFigures(block.body, {120, 6}));
              }).Succeeded());
  EXPECT_TRUE(HasFigures(block.body, {300, 6}));
}

// A diameter of 6 means radius 3. The outer side shrinks from 4, and the hole widens from 2, which
// also moves its face against its outward normal, so both offsets are -1. The flat ends get no
// entry, hence two entries from four faces.
TEST(Thicken, GivesEachCylinderItsOwnOffsetForADiameter) {
  TestPart part;
  ObxBODY ring = solids::Cylinder({0, 0, 0}, 4, 2);
  ASSERT_TRUE(solids::Ok(obx::subtract(solids::Cylinder({0, 0, -1}, 4.0 / 2, 4), ring)));
  const auto body = part.Import(ring);
  const ObxFACE outer = FaceAt(body, {0, 0, 1}),
                inner = solids::FaceAt(body->GetModelerBody(), {0, 0, 1});
  QoxThickenFaceOffsetList list;
  ThickenUtil::CreateThickenFaceOffsetList(false, EThickenValueType::kDiameter,
                                           obx::get_all_faces(body->GetModelerBody()), 6, list);
  ASSERT_EQ(list.size(), 2u);
  // Adding the offsets makes the check independent of the order in which the faces come.
  EXPECT_NEAR(list[0].offset + list[1].offset, -1 + -1, 1e-9);
  list.clear();
  ThickenUtil::CreateThickenFaceOffsetList(true, EThickenValueType::kRadius, {outer, inner}, 3,
                                           list);
  // With these arguments the value is passed on as it is, in a single entry for the faces given.
  EXPECT_EQ(list, (QoxThickenFaceOffsetList{{{outer, inner}, 3}}));
}

TEST(Thicken, SizesACylinderThatAComposerDrivesByItsDiameter) {
  TestPart part;
  ObxBODY ring = solids::Cylinder({0, 0, 0}, 4, 2);
  ASSERT_TRUE(solids::Ok(obx::subtract(solids::Cylinder({0, 0, -1}, 2, 4), ring)));
  const auto body = part.Import(ring);
  const auto other = part.Box({20, 0, 0}, {21, 1, 1});
  const auto outer = solids::FaceAt(body->GetModelerBody(), {0, 0, 1});
  const auto diameter = part.New<QoxReal>(10.0), thickness = part.New<QoxReal>(0.0);
  // The composer and the override below share the same thickness state: the composer derives it
  // from the diameter, here 10 / 2 - 4 = 1, and the override reads it. Its starting value of 0
  // must not survive the recompute.
  part.New<QoxThickenComposer>(EThickenValueType::kDiameter, diameter, thickness);
  const auto faces =
      part.New<QoxThicknessOverride>(part.New<QoxFaceSet>(std::vector{outer}), thickness);
  const auto thicken = Add(part, {.faces = {outer}}, {other});
  thicken->SetState(kOverrides, part.New<QoxThicknessOverrideSet>(QoxStates{faces}));
  ASSERT_TRUE(part.RecomputeAll().Succeeded()) << Wyx::ToUtf8(part.Result().Text());
  // The ring that owns the face grows to radius 5, although the feature was given the other box as
  // its body. That box keeps its volume of 1.
  EXPECT_TRUE(IsStableSolid(part, body, {pi * (25 - 4) * 2, 4}));
  EXPECT_TRUE(HasFigures(other, {1, 6}));
  const auto dimensions = DimensionsOf(thicken);
  ASSERT_EQ(dimensions.size(), 1u);
  EXPECT_EQ(dimensions[0].type, QoxDimType::kDiameter);
  ASSERT_EQ(dimensions[0].points.size(), 2u);
  // A diameter is recorded from the axis to the side, so the points lie at distance 0 and 5 from
  // the axis.
  EXPECT_NEAR(std::hypot(dimensions[0].points[0].x, dimensions[0].points[0].y), 0, 1e-9);
  EXPECT_NEAR(std::hypot(dimensions[0].points[1].x, dimensions[0].points[1].y), 5, 1e-9);
}

TEST(Thicken, LeavesACylinderThatCarriesAThreadAtItsSize) {
  // A new diameter would leave the thread's size wrong, so the composer's thicken stays comatose.
  TestPart part;
  ObxBODY ring = solids::Cylinder({0, 0, 0}, 4, 2);
  ASSERT_TRUE(solids::Ok(obx::subtract(solids::Cylinder({0, 0, -1}, 2, 4), ring)));
  const auto body = part.Import(ring);
  const auto outer = solids::FaceAt(body->GetModelerBody(), {0, 0, 1});
  const auto thread = part.Add(
      QoxThread::g_guid,
      {part.New<QoxFaceSet>(std::vector{outer}), part.New<QoxBool>(true), part.New<QoxBool>(true),
       part.New<QoxReal>(0.0), part.New<QoxReal>(0.0), part.New<QoxEdgeSet>(std::vector<ObxEDGE>()),
       part.New<QoxBool>(false), part.Matched({body}), part.New<QoxFeatureDimInfoState>()});
  Zmo::New<QoxThreadAttribute>(thread, thread, L"M80x6",
                               QoxThreadAttribute::Sizes{L"80", L"", L"73.5", L"76.1", L""});
  ASSERT_TRUE(part.RecomputeAll().Succeeded());
  // Makes sure the thread itself works first, so that the comatose thicken below cannot be put
  // down to a broken thread.
  ASSERT_TRUE(thread->IsHealthy());

  const auto diameter = part.New<QoxReal>(10.0), thickness = part.New<QoxReal>(0.0);
  part.New<QoxThickenComposer>(EThickenValueType::kDiameter, diameter, thickness);
  // Looks the face up again because the recompute with the thread may have replaced the body's
  // faces.
  const auto faces = part.New<QoxThicknessOverride>(
      part.New<QoxFaceSet>(std::vector{solids::FaceAt(body->GetModelerBody(), {0, 0, 1})}),
      thickness);
  const auto thicken = Add(part, {.faces = {outer}}, {body});
  thicken->SetState(kOverrides, part.New<QoxThicknessOverrideSet>(QoxStates{faces}));
  (void)part.RecomputeAll();
  EXPECT_TRUE(thicken->IsComatose());
  // The ring keeps radii 4 and 2 at height 2, so its volume is still 24 pi.
  EXPECT_TRUE(IsStableSolid(part, body, {pi * (16 - 4) * 2, 4}));
}

TEST(Thicken, UpgradesAFeatureOfTheFirstReleases) {
  Block block;
  const auto thicken = Add(block.part, {.faces = {block.Top()}}, {block.body});
  // Mimics old data: the two blend states are missing and the revision is low, so the reload has
  // to fill both with false. The recompute afterwards must still give 300.
  thicken->SetNullState(kAutoBlend);
  thicken->SetNullState(kReblend);
  thicken->SetRevision(120);
  block.part.SaveAndReload();
  EXPECT_FALSE(thicken->GetState<QoxBool>(kAutoBlend)->GetValue());
  EXPECT_FALSE(thicken->GetState<QoxBool>(kReblend)->GetValue());
  ASSERT_TRUE(block.part.RecomputeAll().Succeeded());
  EXPECT_TRUE(HasFigures(block.body, {300, 6}));

  bool changed = false;
  // Starts at something other than 0, so the 0 expected below proves that the upgrade wrote it.
  uint32_t status = 7;
  // Called directly with a much older revision, which must also add the tagging scheme, the
  // tolerance of 10 and the state for vertical faces. The last call, with revision 141, finds
  // nothing left to change.
  changed = ThickenStateUpgrade(thicken.Get(), 30, &status);
  EXPECT_TRUE(changed);
  EXPECT_EQ(status, 0u);
  const auto scheme = thicken->FindAttribute<QoxTaggingSchemeVersionAttribute>();
  ASSERT_TRUE(scheme);
  EXPECT_EQ(thicken->GetState<QoxReal>(kApproxTolerance)->GetValue(), 10.0);
  EXPECT_TRUE(thicken->GetState<QoxBool>(kVerticalFaces));
  EXPECT_FALSE(ThickenStateUpgrade(thicken.Get(), 141, &status));
}

}  // namespace
