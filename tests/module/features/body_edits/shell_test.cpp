/*
 * Exercises the shell feature, which hollows bodies to walls of a given thickness. Most tests
 * shell the 10 x 6 x 4 block from edits.h and compare volume and face count with figures worked
 * out by hand; an imported ball stands for walls that cannot be formed exactly. Others follow what
 * the feature leaves beside the solid: its dimensions, the names of its walls, its health, and how
 * documents of older releases load. Shell from edits.h adds the feature and computes it, so a test
 * can inspect the body right after the call.
 */
#include "module/features/shell/preview_packet.h"
#include "platform/kernel/hollow.h"
#include "platform/model/compute/engine.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/naming/name_util.h"
#include "tests/module/features/body_edits/edits.h"

namespace {

using namespace edits;
using enum QoxOffsetType;

std::vector<QoxFeatureDimInfo> DimensionsOf(const ZmoRef<QoxFeature>& shell) {
  return shell->GetState<QoxFeatureDimInfoState>(QoxShell::kDimensions)->GetFeatureDimInfo();
}

TEST(Shell, PutsItsWallsAndTheirDimensionOnTheChosenSide) {
  // The top is open, so the height loses or gains one wall only. Inward the cavity is 9 x 5 x 3.5
  // = 157.5, and 240 - 157.5 = 82.5. Outward the hull is 11 x 7 x 4.5 = 346.5, less 240. Both ways
  // it is 10.5 x 6.5 x 4.25 less 9.5 x 5.5 x 3.75 = 94.125. The 11 faces are five outside, five
  // inside and the rim.
  for (const auto& [type, volume, outside] :
       {std::tuple{kInward, 82.5, 0.0}, {kOutward, 106.5, 0.5}, {kBothWays, 94.125, 0.25}}) {
    auto [part, body] = Block();
    const auto shell = Shell(part, {body}, {FaceAt(body, kTop)}, 0.5, type);
    EXPECT_TRUE(IsStableSolid(part, body, {volume, 11}));
    const auto dimensions = DimensionsOf(shell);
    ASSERT_EQ(dimensions.size(), 1u);
    ASSERT_EQ(dimensions[0].points.size(), 2u);
    // The dimension starts on the outer side of the wall at x = 0, which has moved out by 0.5,
    // 0.25 or nothing, and runs inward across the full thickness.
    EXPECT_NEAR(dimensions[0].points[0].x, -outside, 1e-9);
    EXPECT_EQ(dimensions[0].points[1] - dimensions[0].points[0], ZuGeVector3d(0.5, 0, 0));
  }
}

// The walls are halved by x = 5.
std::set<FqxName> WallNames(const ZmoRef<QoxBody>& body) {
  // A set, so two walls sharing a name would count once; the test below relies on this when it
  // asks for five distinct names.
  std::set<FqxName> names;
  for (const ObxFACE& face : obx::get_all_faces(body->GetModelerBody()))
    if (const FqxName name = FqxNameUtil::GetName(face); name && name->role == ObxRole::kOffset)
      names.insert(name);
  return names;
}

// A derive hands the feature the names that its walls have in the source, under the derive's
// identity; the walls take them, and keep them when the thickness changes and the file reopens.
TEST(Shell, NamesItsWallsWithTheNamesItWasHanded) {
  auto [part, body] = Block();
  const auto shell = Shell(part, {body}, {FaceAt(body, kTop)}, 0.5);
  const std::set<FqxName> own = WallNames(body);
  ASSERT_EQ(own.size(), 5u);
  const FqxFeatureIdentifier derived({{77, kFqxNoIndex}, {shell->GetNodeId(), kFqxNoIndex}});
  FqxGeneratedNames handed;
  for (const FqxName& name : own) {
    FqxBrepName renamed = *name;
    renamed.identifier = derived;
    handed.Add(FqxName(std::move(renamed)));
  }
  // One that stands for nothing the shell makes, and one that a face of the block carries: neither
  // is given to a wall.
  handed.Add(FqxName({.identifier = derived, .role = ObxRole::kBlend}));
  const FqxName outside = FqxNameUtil::GetName(FaceAt(body, kBottom));
  handed.Add(outside);
  // The attribute has to be on the shell before the thickness is edited, as the recompute after
  // that edit is what hands the names to the walls.
  Zmo::New<QoxGeneratedNameAttribute>(shell, shell, handed);

  shell->GetState<QoxReal>(QoxShell::kThickness)->EditValue(0.75);
  ASSERT_TRUE(part.Recompute().Succeeded());
  // The five renamed walls were added first, so they are the first five names handed over; the two
  // extras after them must not show up on walls.
  const std::set<FqxName> expected(handed.begin(), handed.begin() + 5);
  EXPECT_EQ(WallNames(body), expected);
  EXPECT_EQ(FqxNameUtil::GetName(FaceAt(body, kBottom)), outside);
  // Walls of 0.75 leave a cavity of 10 - 1.5, 6 - 1.5 and 4 - 0.75. IsStableSolid also recomputes
  // and reloads, so the names are compared once more after it.
  EXPECT_TRUE(IsStableSolid(part, body, {240 - 8.5 * 4.5 * 3.25, 11}));
  EXPECT_EQ(WallNames(body), expected);
  for (const ObxFACE& face : obx::get_all_faces(body->GetModelerBody()))
    EXPECT_FALSE(FqxNameUtil::HasMatchedAttrib(face));
}

TEST(Shell, MakesASolidThatBooleansRead) {
  for (const auto& [type, volume, outside] :
       {std::tuple{kInward, 82.5, 0.0}, {kOutward, 106.5, 0.5}, {kBothWays, 94.125, 0.25}}) {
    auto [part, body] = Block();
    Shell(part, {body}, {FaceAt(body, kTop)}, 0.5, type);
    // The shelled block is symmetric about x = 5, where the box begins, and the box reaches past
    // it on the other sides even with outward walls. The overlap is therefore half the volume.
    EXPECT_TRUE(CombinesWithABox(part, body, volume, {{5, -1, -1}, {12, 7, 5}, volume / 2}));
  }
}

TEST(Shell, GivesAFaceItsOwnThickness) {
  // With a bottom of 1 the inward cavity is 9 x 5 x 3 = 135, which leaves 105. Both ways the
  // bottom grows by 0.5 to each side, so the hull is 4.5 high and the cavity 3.5.
  for (const auto& [type, volume] :
       {std::pair{kInward, 105.0}, {kBothWays, 10.5 * 6.5 * 4.5 - 9.5 * 5.5 * 3.5}}) {
    auto [part, body] = Block();
    const auto thick = part.New<QoxThicknessOverride>(
        part.New<QoxFaceSet>(std::vector{FaceAt(body, kBottom)}), part.New<QoxReal>(1.0));
    const auto shell = Shell(part, {body}, {FaceAt(body, kTop)}, 0.5, type, {thick});
    EXPECT_TRUE(IsStableSolid(part, body, {volume, 11}));
    ASSERT_EQ(DimensionsOf(shell).size(), 2u);
    // The dimension of the override comes first and refers to the override's own thickness state,
    // so editing that dimension edits the right parameter.
    EXPECT_EQ(DimensionsOf(shell)[0].parameter, thick->GetThickness());
  }
}

TEST(Shell, HollowsEachBodyWithItsOwnOpenings) {
  auto [part, body] = Block();
  const auto cube = part.Box({20, 0, 0}, {23, 3, 3}), bystander = part.Box({30, 0, 0}, {32, 2, 2});
  // Openings are sorted by the body they lie on. The block gets none and becomes a closed hollow,
  // 240 - 9 x 5 x 3 = 105 with 12 faces; the cube keeps 27 - 2 x 2 x 2.5 = 17. The bystander's
  // face is listed, but its body is not, so it stays as it was.
  Shell(part, {body, cube}, {FaceAt(cube, {21.5, 1.5, 3}), FaceAt(bystander, {31, 1, 2})}, 0.5);
  EXPECT_TRUE(IsStableSolid(part, body, {105, 12}));
  EXPECT_TRUE(HasFigures(cube, {17, 11}));
  EXPECT_TRUE(HasFigures(bystander, {8, 6}));
}

TEST(Shell, FailsForAnyBodyThatIsTooThinAndLeavesAllWhole) {
  auto [part, body] = Block();
  const auto large = part.Box({20, 0, 0}, {40, 20, 20});
  // Two walls of 3 use up the whole depth of 6 in the block, while the cube of side 20 has room to
  // spare. The failure of one must still leave both unhollowed.
  EXPECT_TRUE(FailsWith(Shell(part, {body, large}, {FaceAt(body, kTop)}, 3), obx::kCannotHollow));
  EXPECT_EQ(part.Result().Code(), obx::kCannotHollow);
  EXPECT_TRUE(FailsWith(Shell(part, {body}, {}, 0.5, QoxOffsetType{7}), obx::kBadWallThickness));
  EXPECT_TRUE(FailsWith(Shell(part, {}, {}, 0.5), 0xE00403E1));
  EXPECT_TRUE(IsStableSolid(part, body, {240, 6}));
  EXPECT_TRUE(HasFigures(large, {8000, 6}));
}

TEST(Shell, ApproximatesTheWallsOfAnImportedPartOnEachSideThatItIsAllowed) {
  // Its exact walls cannot be formed; the tolerance of 10 percent gives a band 0.007 wide.
  constexpr double kThickness = 0.07;
  const ObxBODY model = solids::SampleModel("occ/Ball.brep");
  // Measured before any hollowing, as the reference for the wall estimate below. The model is
  // copied for each import, since it is needed again.
  const double area = solids::Area(model);
  {
    TestPart part;
    const auto ball = part.Import(solids::Copy(model));
    EXPECT_TRUE(FailsWith(Shell(part, {ball}, {}, kThickness), obx::kCannotHollow));
  }
  struct Case {
    int32_t type, compute_type;
    double least, most;  // the wall, as a share of the thickness
  };
  // The three types place the band of 0.1 around, above or below the nominal thickness. For type 2
  // the wall may measure 0.07 to 0.077; the checks below add 1 percent of slack for the estimate.
  for (const auto& [type, compute_type, least, most] :
       {Case{1, 1, 0.95, 1.05}, {2, 1, 1.0, 1.1}, {3, 1, 0.9, 1.0}}) {
    SCOPED_TRACE(type);
    TestPart part;
    const auto ball = part.Import(solids::Copy(model));
    const auto shell = Shell(part, {ball}, {}, kThickness, kInward, {}, {type, 10.0, compute_type});
    EXPECT_TRUE(shell->IsHealthy());
    // A thin wall holds its thickness times the area of one of its sides.
    const double wall = solids::Volume(ball->GetModelerBody()) / area;
    EXPECT_GE(wall, least * kThickness * 0.99);
    EXPECT_LE(wall, most * kThickness * 1.01);
    // One of them again after a recompute and a reload; each hollowing takes seconds.
    const SolidFigures figures{solids::Volume(ball->GetModelerBody()), 34};
    EXPECT_TRUE(type == 1 ? IsStableSolid(part, ball, figures) : HasFigures(ball, figures));
  }
}

TEST(Shell, KeepsExactWallsInADocumentOfAReleaseThatKnewNoOtherOrThatAsksForThem) {
  for (const bool asks : {false, true}) {
    SCOPED_TRACE(asks);
    TestPart part;
    const auto ball = part.Import(solids::SampleModel("occ/Ball.brep"));
    const auto shell = Shell(part, {ball}, {}, 0.07, kInward, {}, {.type = 1, .compute_type = 1});
    ASSERT_TRUE(shell->IsHealthy());
    // The shell has succeeded with approximate walls by now. Either the part's flag or a save as
    // an older release must make the next full recompute insist on exact walls, which this ball
    // does not allow.
    if (asks)
      part.Part()->SetUsesLegacyOffsets(true);
    else
      part.SaveAndReload({.release = WyxVersionInfo(8)});
    (void)part.RecomputeAll();
    EXPECT_TRUE(FailsWith(shell, obx::kCannotHollow));
  }
}

TEST(Shell, GoesOnSickWithoutAFaceThatIsLost) {
  auto [part, body] = Block();
  // The cut takes everything above z = 3, so the shell's opening is a face that exists only while
  // the notch does. Suppressing the notch brings back the full block and loses the opening: the
  // shell then makes a closed hollow of 240 - 135 = 105.
  const auto notch = part.Combine(body, {part.Box({-1, -1, 3}, {11, 7, 5})}, QoxOperation::kCut);
  const auto shell = Shell(part, {body}, {FaceAt(body, {5, 3, 3})}, 0.5);
  notch->SetDirectlySuppressed();
  (void)part.Recompute();
  EXPECT_TRUE(shell->IsSick());
  EXPECT_TRUE(WyxHospital::IsPatient(shell));
  EXPECT_TRUE(HasFigures(body, {105, 12}));
}

TEST(Shell, PreviewsAPacketWithAThicknessForEachOverride) {
  Block block;
  QoxShellPreviewPacket packet;
  packet.SetBlankBodies({block.body});
  packet.SetDefaultThickness(0.5);
  packet.SetRemovalFaces({FaceAt(block.body, kTop)});
  packet.SetOverrideFaces({FaceAt(block.body, kBottom)});
  packet.SetOverrideThicknesses({1});
  // The feature itself asks for walls of 1 and no opening, giving 240 - 8 x 4 x 2 = 176. The
  // preview must show the packet's 105 instead and then return to 176. The packet's faces were
  // picked before this call, from the solid block.
  const auto shell = Shell(block.part, {block.body}, {}, 1);
  EXPECT_TRUE(QoxComputeEngine::Preview(shell, &packet, [&] {
                EXPECT_TRUE(HasFigures(block.body, {105, 11}));
              }).Succeeded());
  // Two override faces with a single thickness do not pair up, so the preview is refused and the
  // body and its dimension stay as computed.
  packet.SetOverrideFaces({FaceAt(block.body, kBottom), FaceAt(block.body, {0, 3, 2})});
  EXPECT_EQ(QoxComputeEngine::Preview(shell, &packet), Wyx::kInputMissing);
  EXPECT_TRUE(HasFigures(block.body, {176, 12}));
  EXPECT_EQ(DimensionsOf(shell).size(), 1u);
}

TEST(Shell, OneOfTheFirstReleasesComputesAfterLoading) {
  auto [part, body] = Block();
  const auto shell =
      part.Add(QoxShell::g_guid,
               {part.New<QoxShellTypeEnum>(kInward),
                part.New<QoxFaceSet>(std::vector{FaceAt(body, kTop)}), nullptr, nullptr, body});
  EXPECT_TRUE(FailsWith(shell, Wyx::kInputMissing.code));
  shell->SetRevision(21);
  part.SaveAndReload();
  ASSERT_TRUE(part.RecomputeAll().Succeeded());
  // The cavity of 9.5 x 5.5 x 3.75 corresponds to walls of 0.25, the thickness the loaded feature
  // has to end up with.
  EXPECT_TRUE(HasFigures(body, {240 - 9.5 * 5.5 * 3.75, 11}));
  EXPECT_EQ(shell->GetState<QoxBodyStateSet>(QoxShell::kBodies)->GetBodies(), QoxBodies{body});
  EXPECT_EQ(DimensionsOf(shell).size(), 1u);
}

TEST(Shell, DrawsItsDimensionThroughACurvedWall) {
  for (const bool is_ball : {false, true}) {
    TestPart part;
    const auto body =
        part.Import(is_ball ? solids::Sphere({}, 2) : solids::Cylinder({0, 0, -3}, 2, 6));
    // The cylinder loses both ends and becomes a tube, while the ball stays closed.
    const auto ends = is_ball ? std::vector<ObxFACE>()
                              : std::vector{FaceAt(body, {0, 0, -3}), FaceAt(body, {0, 0, 3})};
    const auto shell = Shell(part, {body}, ends, 0.5);
    ASSERT_TRUE(shell->IsHealthy());
    const Points points = DimensionsOf(shell).at(0).points;
    // Distances are taken from the z axis. On the ball a distance of 2 is reached only at the
    // equator, so the dimension must lie in that plane.
    EXPECT_NEAR(std::hypot(points.at(0).x, points.at(0).y), 2, 1e-9);
    EXPECT_NEAR(std::hypot(points.at(1).x, points.at(1).y), 1.5, 1e-9);
  }
}

}  // namespace
