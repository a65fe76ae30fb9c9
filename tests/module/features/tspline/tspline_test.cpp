/*
 * Builds T-spline features on two known control nets, a closed ring and an open dish, and checks
 * volumes, areas, face names, health, upgrades, migration and distances against them. The expected
 * numbers are worked out from these nets, so a change to Ring or Dish carries over to the volume,
 * the area and the nearest points further down. The feature tests share the TSplineFeature
 * fixture, which fills the input with both bodies in a fixed order and whose Add puts a feature on
 * top with the outputs a test chooses. Distance and migration tests that need geometry build their
 * part by hand with the dish alone.
 */
#include "module/features/tspline/tspline.h"

#include "module/features/tspline/mini_distance.h"

#include <cmath>
#include <numbers>

#include "platform/kernel/body.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/tspline.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/bodies/tspline_input_body.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/compute/engine.h"
#include "platform/model/core/node_event.h"
#include "platform/model/diagnoses/feature_diagnoses.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/feature_interface/feature_interface_map.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/name_util.h"
#include "platform/storage/migrator.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxTSplineFeature;

// x, y = 0..3, the rim at z = 5 and the inner four at z = 1: one bicubic patch.
ObxTSplineGrid Dish() {
  ObxTSplineGrid grid;
  // Rows run along y and columns along x, so row 1, column 2 is the point (2, 1, 1). Only where x
  // and y are both 1 or 2 is z = 1: four points, against twelve on the rim.
  for (int y = 0; y < 4; ++y) {
    auto& row = grid.rows.emplace_back();
    for (int x = 0; x < 4; ++x) row.emplace_back(x, y, x > 0 && x < 3 && y > 0 && y < 3 ? 1 : 5);
  }
  return grid;
}

// Closed both ways: a ring tube of square section.
ObxTSplineGrid Ring() {
  // Both directions are periodic, so no point is given twice: the fourth row joins the first
  // again, and so does the eighth column. That is why the loop ends at column 7, at 315 degrees.
  ObxTSplineGrid grid{.periodic_u = true, .periodic_v = true};
  for (const auto& [radius, z] : {std::pair{3.0, -1.0}, {5.0, -1.0}, {5.0, 1.0}, {3.0, 1.0}}) {
    auto& row = grid.rows.emplace_back();
    for (int column = 0; column < 8; ++column) {
      const double angle = 2 * std::numbers::pi * column / 8;
      row.emplace_back(radius * std::cos(angle), radius * std::sin(angle), z);
    }
  }
  return grid;
}

// Worked out apart, by the divergence theorem over the uniform B-spline (see the kernel's test).
constexpr double kRingVolume = 55.414694;
// The bicubic patch's area, by a 20-point Gauss rule on the closed form.
double DishArea() {
  // Called with (s, 0, 1) this is the derivative of lift: b1 + b2 = 3(1 - s)^2 - 3s^2 = 3 - 6s,
  // which is 3 at s = 0 and 0 at s = 1/2.
  const auto slope = [](double s, double rim, double inner) {
    // d/ds of the Bernstein sum of (rim, inner, inner, rim).
    const double b0 = -3 * (1 - s) * (1 - s), b1 = 3 * (1 - s) * (1 - s) - 6 * s * (1 - s),
                 b2 = 6 * s * (1 - s) - 3 * s * s, b3 = 3 * s * s;
    return rim * (b0 + b3) + inner * (b1 + b2);
  };
  const auto lift = [](double s) { return 3 * s * (1 - s); };  // B1 + B2
  double area = 0;
  constexpr int kSteps = 400;
  for (int i = 0; i < kSteps; ++i)
    for (int j = 0; j < kSteps; ++j) {
      const double u = (i + 0.5) / kSteps, v = (j + 0.5) / kSteps;
      // z = 5 - 4 a(u) a(v); x = 3u, y = 3v.
      const double zu = -4 * (slope(u, 0, 1)) * lift(v), zv = -4 * lift(u) * slope(v, 0, 1);
      // The area element is the length of the cross product of (3, 0, zu) and (0, 3, zv), which is
      // (-3 zu, -3 zv, 9). Where the patch is level, at u = v = 1/2, it comes to 9, the area of
      // the 3 by 3 base.
      area += std::sqrt(9 * 9 + 9 * zu * zu + 9 * zv * zv) / (kSteps * kSteps);
    }
  return area;
}

struct TSplineFeature {
  // Must come first: members are initialised in the order of declaration, and the three below are
  // made through part.
  TestPart part;
  ZmoRef<QoxTSplineInputBody> input = part.New<QoxTSplineInputBody>();
  ZmoRef<QoxBody> closed = part.New<QoxBody>();
  ZmoRef<QoxBody> open = part.New<QoxBody>();

  TSplineFeature() {
    // The ring goes in first and the dish second. Results pair with the input's bodies by
    // position, so the outputs have to be listed as closed, open.
    for (const auto& grid : {Ring(), Dish()}) {
      ObxTSpline net;
      EXPECT_TRUE(solids::Ok(ObxTSpline::FromGrid(grid, net)));
      ObxBODY body;
      EXPECT_TRUE(
          solids::Ok(obx::make_tspline_body(net, body, obx::PartitionOfZmoSegmented(input))));
      input->AddModelerBody(body, input->GetNodeId());
    }
  }
  // Reads input at the time of the call, so a test can swap in an empty one beforehand. The number
  // of outputs is left to the caller, which lets a test give fewer than there are bodies.
  ZmoRef<QoxFeature> Add(const QoxBodies& outputs) {
    QoxStates states(kResult + 1);
    states[kInput] = input;
    states[kResult] = part.New<QoxBodyStateSet>(outputs);
    return part.Add(g_guid, states);
  }
};

// One name for each face, in the order in which the kernel returns the faces, so two lists are
// equal only if names and order both agree.
std::vector<FqxName> NamesOf(const ZmoRef<QoxBody>& body) {
  std::vector<FqxName> names;
  for (const ObxFACE& face : obx::get_all_faces(body->GetModelerBody()))
    names.push_back(FqxNameUtil::GetName(face));
  return names;
}

TEST(TSplineFeature, CarriesAClosedAndAnOpenBodyAndNamesThemOnce) {
  TSplineFeature tspline;
  const auto feature = tspline.Add({tspline.closed, tspline.open});
  ASSERT_TRUE(feature->IsHealthy());
  EXPECT_EQ(tspline.closed->GetType(), Gyx::BodyType::kSolid);
  EXPECT_EQ(tspline.open->GetType(), Gyx::BodyType::kSurface);
  EXPECT_TRUE(HasFigures(tspline.closed, {kRingVolume, 1}));
  // The kernel integrates the area of this steep patch to a few parts in 100,000.
  EXPECT_TRUE(HasSheetFigures(tspline.open, {DishArea(), 1, 1e-3}));

  const auto naming = feature->FindAttribute<QoxBaseFeatureNamingAttribute>();
  ASSERT_TRUE(naming);
  EXPECT_FALSE(naming->NeedsTagging());
  // Read before RecomputeAll, to be held against the value after it: the faces are named at the
  // first compute, and a later one must draw no further tags.
  const uint32_t next_tag = naming->GetTagValue();
  EXPECT_GT(next_tag, 1u);
  const auto closed_names = NamesOf(tspline.closed), open_names = NamesOf(tspline.open);
  EXPECT_NE(closed_names, open_names);

  EXPECT_TRUE(solids::Ok(tspline.part.RecomputeAll()));
  EXPECT_EQ(naming->GetTagValue(), next_tag);
  EXPECT_EQ(NamesOf(tspline.closed), closed_names);
  EXPECT_EQ(NamesOf(tspline.open), open_names);
  EXPECT_TRUE(IsStableSolid(tspline.part, tspline.closed, {kRingVolume, 1}));
}

// One output stands against two input bodies. The feature turns comatose and writes nothing, not
// even the body that would have a partner.
TEST(TSplineFeature, FailsWhenItsResultsDoNotPairWithItsBodies) {
  TSplineFeature tspline;
  const auto feature = tspline.Add({tspline.closed});
  EXPECT_TRUE(feature->IsComatose());
  EXPECT_TRUE(tspline.closed->IsNull());
}

TEST(TSplineFeature, LeavesItsResultsAloneWithoutTSplineBodies) {
  TSplineFeature tspline;
  // Replaced before Add, which reads it. With no bodies the one output has nothing to pair with,
  // but that counts as nothing to do and not as a failure, unlike one output for two bodies.
  tspline.input = tspline.part.New<QoxTSplineInputBody>();
  const auto feature = tspline.Add({tspline.closed});
  EXPECT_TRUE(feature->IsHealthy());
  EXPECT_TRUE(tspline.closed->IsNull());
}

TEST(TSplineFeature, TakesTheHealthOfASurfacesLinkToAnotherPart) {
  struct Case {
    bool has_bodies, set_aside;
    QoxHealth health;
  };
  // The link is sick in all three cases. A feature with bodies turns sick with it, one without
  // bodies turns comatose, and where the link is set aside the feature stays healthy.
  for (const auto& [has_bodies, set_aside, health] : {Case{true, false, QoxHealth::kSick},
                                                      {false, false, QoxHealth::kComatose},
                                                      {true, true, QoxHealth::kHealthy}}) {
    SCOPED_TRACE(testing::Message() << has_bodies << set_aside);
    TSplineFeature tspline;
    if (!has_bodies) tspline.input = tspline.part.New<QoxTSplineInputBody>();
    const auto feature = tspline.Add(has_bodies ? QoxBodies{tspline.closed, tspline.open}
                                                : QoxBodies{tspline.closed});
    // Checked before the link is attached, so that the health found later is owed to the link.
    ASSERT_TRUE(feature->IsHealthy());
    Zmo::New<QoxSurfaceFeatureAttr>(feature, feature);
    const auto link = Zmo::New<QoxAssociativeFeatureAttr>(feature, feature);
    link->SetHealth(QoxHealth::kSick);
    if (set_aside) link->SetFlag(QoxAssociativeFeatureAttr::kSetAsideFlag);
    (void)tspline.part.RecomputeAll();
    EXPECT_EQ(feature->GetHealth(), health);
    // The diagnosis follows the link and not the bodies: present in the first two cases, absent in
    // the third.
    EXPECT_EQ(WyxHospital::HasDiagnosis<QoxDiagBaseCrossPartSickReferences>(feature), !set_aside);
    // A sick link costs no geometry.
    if (has_bodies) {
      EXPECT_TRUE(HasFigures(tspline.closed, {kRingVolume, 1}));
    }
  }
}

TEST(TSplineFeature, TrimsTheBodyOfAnOldFeatureOnceAndKeepsItsShape) {
  for (const bool has_bodies : {true, false}) {
    TSplineFeature tspline;
    if (!has_bodies) tspline.input = tspline.part.New<QoxTSplineInputBody>();
    const auto feature = tspline.Add(has_bodies ? QoxBodies{tspline.closed, tspline.open}
                                                : QoxBodies{tspline.closed});
    // Makes the feature pass for an old one. The trim raises 12 to 13, and the second compute,
    // which finds 13, does not trim again. With no bodies there is nothing to trim, and 12 stays.
    feature->SetBirthday(12);
    // The caller hears that the trim changed no geometry, and only from the compute that trims.
    QoxComputeContext outer;
    auto& told = outer.AddAttribute<QoxComputeStateFeatureAttribute>();
    // Makes sure that the feature is computed, here and again below, so that an empty list the
    // second time means that no trim took place and not that the feature was skipped.
    feature->MarkEdited();
    ASSERT_TRUE(solids::Ok(QoxComputeEngine::Recompute(tspline.part.Fragment(), &outer)));
    EXPECT_EQ(feature->GetBirthday(), has_bodies ? 13u : 12u);
    EXPECT_EQ(told.GetUnchanged(),
              has_bodies ? std::vector{feature} : std::vector<ZmoRef<QoxFeature>>{});
    QoxComputeContext again;
    auto& told_again = again.AddAttribute<QoxComputeStateFeatureAttribute>();
    feature->MarkEdited();
    ASSERT_TRUE(solids::Ok(QoxComputeEngine::Recompute(tspline.part.Fragment(), &again)));
    EXPECT_TRUE(told_again.GetUnchanged().empty());
    if (has_bodies) {
      EXPECT_TRUE(IsStableSolid(tspline.part, tspline.closed, {kRingVolume, 1}));
    }
  }
}

TEST(TSplineFeature, AnswersAsItsTypeAndIsMadeFromItsStates) {
  TSplineFeature tspline;
  const auto* type = QoxFeatExtLib::QoxFeatureInterfaceMap::Find(g_guid);
  ASSERT_TRUE(type);
  EXPECT_EQ(type->GetFeatureTypeNumber(), 550u);
  EXPECT_EQ(type->GetObjectTypeCode(), 0x5008800u);
  EXPECT_EQ(type->GetFeatureKindCode(), 1);
  EXPECT_EQ(type->GetTypeValue30(), 15u);
  EXPECT_EQ(type->TypeOfFeatureBody(nullptr, false), QoxFeatExtLib::FeatureBodyType::kToolBody);
  // Starts at 7, so that the 0 expected below proves that the function wrote it.
  uint32_t status = 7;
  EXPECT_FALSE(type->GetStateUpgradeFunction()(nullptr, 0, &status));
  EXPECT_EQ(status, 0u);

  // Listed as open, closed, the reverse of the fixture's order, which shows that GetTargetBodies
  // keeps the order of the result set.
  const auto results = tspline.part.New<QoxBodyStateSet>(QoxBodies{tspline.open, tspline.closed});
  ZmoRef<QoxFeature> feature;
  type->CreateFeature({tspline.input, results}, Zmo::SegmentOf(tspline.part.Part()),
                      tspline.part.Fragment(), 0, feature);
  ASSERT_TRUE(feature);
  EXPECT_EQ(feature->GetState(kInput), tspline.input);
  EXPECT_EQ(feature->GetState(kResult), results);
  QoxFeatExtLib::QoxFeatureInterface::Bodies bodies;
  type->GetTargetBodies(feature, bodies);
  EXPECT_EQ(bodies, (QoxBodies{tspline.open, tspline.closed}));
  QoxDependencies dependents;
  type->GetExtraDependents(feature, &dependents);
  EXPECT_EQ(dependents.size(), 2u);
  EXPECT_TRUE(ZmoSegmentMigrator::Get(QoxTSplineMultibodyFeatureMigrator::kName));
}

TEST(TSplineMiniDistance, FindsThePointsNearestAPlaneAlsoAfterALoad) {
  TestPart part;
  const auto input = part.New<QoxTSplineInputBody>();
  ObxTSpline net;
  ASSERT_TRUE(solids::Ok(ObxTSpline::FromGrid(Dish(), net)));
  ObxBODY body;
  ASSERT_TRUE(solids::Ok(obx::make_tspline_body(net, body, obx::PartitionOfZmoSegmented(input))));
  input->AddModelerBody(body, input->GetNodeId());
  const auto output = part.New<QoxBody>();
  QoxStates states(kResult + 1);
  states[kInput] = input;
  states[kResult] = part.New<QoxBodyStateSet>(QoxBodies{output});
  const auto feature = part.Add(g_guid, states);

  // No set of the net is given this identifier. The measurement still succeeds, as a kBody entity
  // needs no set; a kFaces entity with an unknown set fails in the next test.
  constexpr WyxGUID kWholeBody("{0E5B7C1A-2D94-4F63-8A10-7C3E95B2D4F6}");
  const auto constraint = part.New<QoxTSplineMiniDistanceConstraint>(feature);
  constraint->SetPlane(part.New<QoxPlane>(ZuGePlane()));
  constraint->SetTSEntity(part.New<QoxTSplineEntity>(kWholeBody, QoxTSplineEntity::kBody));
  constraint->SetTextCenter({7, 8, 9});
  const auto folder = part.New<QoxTSplineMiniDistanceFolder>(feature);

  // Both points start at (-1, -1, -1), so points left unwritten would fail. The dish is lowest in
  // its middle, u = v = 1/2, where a = 3 * 1/2 * 1/2 = 0.75 and z = 5 - 4 * 0.75^2 = 2.75, above x
  // = y = 1.5. The point on the plane z = 0 lies straight below.
  const auto measure = [](const ZmoRef<QoxTSplineMiniDistanceConstraint>& of) {
    ZuGePoint3d on_plane(-1, -1, -1), on_entity(-1, -1, -1);
    EXPECT_TRUE(TSxMiniDistanceUtil::ComputeLinearPosition(of, {}, on_plane, on_entity));
    EXPECT_LT(on_entity.distanceTo({1.5, 1.5, 2.75}), 1e-7);
    EXPECT_LT(on_plane.distanceTo({1.5, 1.5, 0}), 1e-7);
  };
  measure(constraint);
  QoxDependencies dependents;
  folder->GetDependents(dependents);
  EXPECT_EQ(dependents.size(), 1u);

  part.SaveAndReload();
  std::vector<ZmoRef<QoxTSplineMiniDistanceConstraint>> loaded;
  std::vector<ZmoRef<QoxTSplineMiniDistanceFolder>> folders;
  for (const ZmoRef<>& object : Zmo::SegmentOf(part.Part())->Objects()) {
    if (auto found = ZmoCast<QoxTSplineMiniDistanceConstraint>(object)) loaded.push_back(found);
    if (auto found = ZmoCast<QoxTSplineMiniDistanceFolder>(object)) folders.push_back(found);
  }
  // Asserted, because the first element of each list is read below.
  ASSERT_EQ(loaded.size(), 1u);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(loaded[0]->GetTextCenter(), ZuGePoint3d(7, 8, 9));
  ASSERT_TRUE(loaded[0]->GetTSEntity());
  EXPECT_EQ(loaded[0]->GetTSEntity()->GetGuid(), kWholeBody);
  EXPECT_EQ(loaded[0]->GetTSEntity()->GetEntityType(), QoxTSplineEntity::kBody);
  EXPECT_TRUE(folders[0]->GetFeature());
  measure(loaded[0]);

  // Without a plane there is nothing to measure to.
  loaded[0]->SetPlane(nullptr);
  ZuGePoint3d on_plane, on_entity;
  EXPECT_FALSE(TSxMiniDistanceUtil::ComputeLinearPosition(loaded[0], {}, on_plane, on_entity));
}

// On the dish, the control net's vertex (row r, column c) stands at u = c / 3, v = r / 3 of its
// one patch, where x = 3u, y = 3v and z = 5 - 4 a(u) a(v), a(s) = 3s(1 - s).
TEST(TSplineMiniDistance, MeasuresTheVertexEdgeAndFaceSetsOfTheNetAlsoAfterALoad) {
  constexpr WyxGUID kCorner("{3A1F6C2E-8B4D-4E57-9C0A-1D2E3F405162}");
  constexpr WyxGUID kEdge("{4B2A7D3F-9C5E-4F68-AD1B-2E3F40516273}");
  constexpr WyxGUID kFace("{5C3B8E40-AD6F-4079-BE2C-3F4051627384}");
  ObxTSpline net;
  ASSERT_TRUE(solids::Ok(ObxTSpline::FromGrid(Dish(), net)));
  // Ids are held row by row, four to a row, so row 1, column 1 has index 5.
  const auto vertex = [&](size_t row, size_t column) { return net.VertexIds()[row * 4 + column]; };
  net.AddToSet(kCorner, net.Edges().front().id);  // not a vertex: passed over
  net.AddToSet(kCorner, vertex(0, 0));
  // Found by its two ends in this direction, from the rim to the inner vertex; an edge held the
  // other way round would not match. The assertion below stops the test before a missing edge is
  // read.
  const auto edge = std::ranges::find_if(net.Edges(), [&](const ObxTSpline::Edge& e) {
    return e.from == vertex(0, 1) && e.to == vertex(1, 1);
  });
  ASSERT_NE(edge, net.Edges().end());
  net.AddToSet(kEdge, edge->id);
  net.AddToSet(kFace, net.Faces().front().id);  // the corner face: u, v in [0, 1/3]

  TestPart part;
  const auto input = part.New<QoxTSplineInputBody>();
  ObxBODY body;
  ASSERT_TRUE(solids::Ok(obx::make_tspline_body(net, body, obx::PartitionOfZmoSegmented(input))));
  input->AddModelerBody(body, input->GetNodeId());
  QoxStates states(kResult + 1);
  states[kInput] = input;
  states[kResult] = part.New<QoxBodyStateSet>(QoxBodies{part.New<QoxBody>()});
  const auto feature = part.Add(g_guid, states);

  // Across the first row the surface falls from the rim to 5 - 4 (2/3)^2 = 29/9 at u = v = 1/3.
  struct Case {
    WyxGUID set;
    QoxTSplineEntity::EntityType type;
    ZuGePoint3d nearest;
  };
  // The corner vertex is at u = v = 0, where a = 0 and z stays 5. The edge runs along u = 1/3 from
  // v = 0 to 1/3, and the face covers both ranges. As a(s) grows up to s = 1/2, both are lowest at
  // their far end, where a = 2/3 twice and x = y = 1.
  const Case cases[] = {{kCorner, QoxTSplineEntity::kVertices, {0, 0, 5}},
                        {kEdge, QoxTSplineEntity::kEdges, {1, 1, 29.0 / 9}},
                        {kFace, QoxTSplineEntity::kFaces, {1, 1, 29.0 / 9}}};
  std::vector<ZmoRef<QoxTSplineMiniDistanceConstraint>> constraints;
  for (const Case& c : cases) {
    const auto constraint = part.New<QoxTSplineMiniDistanceConstraint>(feature);
    constraint->SetPlane(part.New<QoxPlane>(ZuGePlane()));
    constraint->SetTSEntity(part.New<QoxTSplineEntity>(c.set, c.type));
    constraints.push_back(constraint);
  }
  // The same constraints are measured before and after the reload, so the sets of the net have to
  // come back from the file too.
  for (const bool reloaded : {false, true}) {
    if (reloaded) part.SaveAndReload();
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(i);
      ZuGePoint3d on_plane, on_entity;
      ASSERT_TRUE(
          TSxMiniDistanceUtil::ComputeLinearPosition(constraints[i], {}, on_plane, on_entity));
      EXPECT_LT(on_entity.distanceTo(cases[i].nearest), 1e-6);
      EXPECT_LT(on_plane.distanceTo({cases[i].nearest.x, cases[i].nearest.y, 0}), 1e-6);
    }
  }
  // A set that the net does not hold has nothing to measure.
  constraints[0]->SetTSEntity(part.New<QoxTSplineEntity>(
      WyxGUID("{6D4C9F51-BE70-418A-CF3D-405162738495}"), QoxTSplineEntity::kFaces));
  ZuGePoint3d on_plane, on_entity;
  EXPECT_FALSE(TSxMiniDistanceUtil::ComputeLinearPosition(constraints[0], {}, on_plane, on_entity));
}

TEST(TSplineMiniDistance, AnchorsItsTextInAPlaneAcrossItsOwn) {
  TestPart part;
  const auto constraint = part.New<QoxTSplineMiniDistanceConstraint>(nullptr);
  // The normal (1, 0, 0) serves as a mark: without a plane GetAnchorPlane must fail and leave its
  // output as it was.
  ZuGePlane anchor(ZuGePoint3d(9, 9, 9), ZuGeVector3d(1, 0, 0));
  EXPECT_FALSE(TSxMiniDistanceUtil::GetAnchorPlane(constraint, ZuGePoint3d(1, 2, 3), anchor));
  EXPECT_EQ(anchor.normal(), ZuGeVector3d(1, 0, 0));  // untouched

  constraint->SetPlane(part.New<QoxPlane>(ZuGePlane()));
  ASSERT_TRUE(TSxMiniDistanceUtil::GetAnchorPlane(constraint, ZuGePoint3d(1, 2, 3), anchor));
  // The anchor plane stands upright on the constraint's plane z = 0 and passes through the text
  // point (1, 2, 3). It is the plane y = 2, so (7, 2, -4) lies in it too.
  EXPECT_LT((anchor.normal() - ZuGeVector3d(0, 1, 0)).length(), 1e-12);
  EXPECT_NEAR(anchor.signedDistanceTo({1, 2, 3}), 0, 1e-12);
  EXPECT_NEAR(anchor.signedDistanceTo({7, 2, -4}), 0, 1e-12);

  // Origin (1, 2, 3) with the axes (0, 1, 0) and (0, 0, 1); the normal is their cross product, (1,
  // 0, 0). Plane coordinates (0, 0, 1) are thus one step along the normal, at (2, 2, 3).
  const ZuGePlane tilted(ZuGePoint3d(1, 2, 3), ZuGeVector3d(0, 1, 0), ZuGeVector3d(0, 0, 1));
  const ZuGeMatrix3d to_world = TSxMiniDistanceUtil::GetTransformFromPlaneToWorld(tilted);
  EXPECT_LT((to_world * ZuGePoint3d(1, 0, 0)).distanceTo({1, 3, 3}), 1e-12);
  EXPECT_LT((to_world * ZuGePoint3d(0, 1, 0)).distanceTo({1, 2, 4}), 1e-12);
  EXPECT_LT((to_world * ZuGePoint3d(0, 0, 1)).distanceTo({2, 2, 3}), 1e-12);
}

TEST(TSplineMiniDistance, TellsTheListenersAheadOnlyWhenItsSceneVisibilityChanges) {
  TestPart part;
  const auto constraint = part.New<QoxTSplineMiniDistanceConstraint>(nullptr);
  std::vector<std::pair<uint32_t, bool>> heard;  // code, visible when heard
  const ZmoListener ahead(
      [&](const ZmoEvent& event) {
        const auto* notice = dynamic_cast<const QoxNodeEvent*>(&event);
        if (!notice || notice->Node() != constraint) return;
        EXPECT_EQ(event.Sender(), ZmoRef<>(part.Part()));
        EXPECT_EQ(notice->NodeType(), QoxTSplineMiniDistanceConstraint::StaticMeta());
        // Visibility is read inside the listener: even one that is told ahead already finds the
        // new state, as the first pair, from SetInvisible, holds false.
        heard.emplace_back(event.Code(), constraint->IsSceneVisible());
      },
      kZmoNotifyBefore);
  constraint->SetVisible();  // already shown
  EXPECT_TRUE(heard.empty());
  constraint->SetInvisible();
  // Repeats the state already set and must stay silent, so the three calls from SetInvisible on
  // give two notices.
  constraint->SetInvisible();
  constraint->SetVisible();
  EXPECT_TRUE(constraint->IsSceneVisible());
  const std::vector<std::pair<uint32_t, bool>> expected{{QoxNodeEvent::kVisibilityChanged, false},
                                                        {QoxNodeEvent::kVisibilityChanged, true}};
  EXPECT_EQ(heard, expected);
}

TEST(TSplineFeature, MigratesTheSingleBodyLayoutAndKeepsItsNames) {
  TestPart part;
  const auto old_body = part.New<QoxTSplineInputBody>();
  ObxTSpline net;
  ASSERT_TRUE(solids::Ok(ObxTSpline::FromGrid(Dish(), net)));
  ObxBODY body;
  ASSERT_TRUE(
      solids::Ok(obx::make_tspline_body(net, body, obx::PartitionOfZmoSegmented(old_body))));
  old_body->AddModelerBody(body, old_body->GetNodeId());
  const auto result = part.New<QoxBody>();
  // The old layout: the T-spline body, the result and a flag.
  const auto feature = part.Add(g_guid, {old_body, result, part.New<QoxBool>(true)});
  const auto names = NamesOf(result);

  ZmoSegmentMigrationContextZmoRef context(Zmo::SegmentOf(feature));
  context.Add(feature);
  ZmoSegmentMigrator::Get(QoxTSplineMultibodyFeatureMigrator::kName)->Migrate(&context);

  EXPECT_FALSE(feature->GetState(2));  // the flag is gone
  const auto input = feature->GetState<QoxTSplineInputBody>(kInput);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->GetModelerBodies().size(), 1u);
  // The single result is now wrapped in a set, but the body in it is the same object, so whatever
  // refers to result still finds it.
  const auto results = feature->GetState<QoxBodyStateSet>(kResult);
  ASSERT_TRUE(results);
  EXPECT_EQ(results->GetBodies(), QoxBodies{result});
  // The faces have their names already; a feature that still asked for tagging could give them new
  // ones in the recompute below.
  EXPECT_FALSE(feature->FindAttribute<QoxBaseFeatureNamingAttribute>()->NeedsTagging());

  EXPECT_TRUE(solids::Ok(part.RecomputeAll()));
  EXPECT_TRUE(feature->IsHealthy());
  EXPECT_EQ(result->GetType(), Gyx::BodyType::kSurface);
  EXPECT_EQ(NamesOf(result), names);
}

}  // namespace
