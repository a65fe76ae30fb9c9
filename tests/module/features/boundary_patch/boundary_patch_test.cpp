/*
 * Exercises two features that build sheet bodies: one covers the wires of a profile, the other
 * spans loops of edges, face sides or wires, optionally through guide points. The result goes into
 * an empty surface body that the test creates and passes in as a state, so a failed feature shows
 * as a body that is still null. HasArea and IsStablePatch check the sheet against an area worked
 * out by hand, and the Patch3d helper assembles the nested loop states. Much of the rest concerns
 * how faces are named and how older revisions are brought up to date on loading. Edges and faces
 * are read again from the bodies after a reload, while handles to bodies and features are kept.
 */
#include "module/features/boundary_patch/boundary_patch.h"

#include <numbers>
#include <optional>

#include "platform/kernel/patch.h"
#include "platform/kernel/proximity.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "platform/model/diagnoses/feature_diagnoses.h"
#include "platform/model/features/boundary_loops.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/parameters/real.h"
#include "platform/model/references/matched_entity.h"
#include "platform/naming/name_util.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using std::numbers::pi;

// A sheet of one face, valid, with that area.
testing::AssertionResult HasArea(const ZmoRef<QoxBody>& body, double area, size_t loops = 1) {
  // Must come first, since the calls below need geometry. The face count is settled before
  // faces[0] is used for the same reason.
  if (!body || body->IsNull()) return testing::AssertionFailure() << "there is no patch";
  const ObxBODY patch = body->GetModelerBody();
  const std::vector<ObxFACE> faces = obx::get_all_faces(patch);
  if (faces.size() != 1) return testing::AssertionFailure() << faces.size() << " faces";
  if (!solids::IsValid(patch)) return testing::AssertionFailure() << "it is not valid";
  const double measured = solids::Area(patch);
  const size_t measured_loops = obx::get_all_loops(faces[0]).size();
  if (std::abs(measured - area) > 1e-4 || measured_loops != loops)
    return testing::AssertionFailure() << "area " << measured << ", " << measured_loops << " loops";
  return testing::AssertionSuccess();
}

// The same now, after a recompute, after a reload and after a recompute of that.
testing::AssertionResult IsStablePatch(TestPart& part, const ZmoRef<QoxBody>& body, double area,
                                       size_t loops = 1) {
  // The stages build on one another: the last recompute works on the reloaded document. Results of
  // the recomputes are dropped because a failure shows in the sheet itself, and the stage's name
  // is added to the message.
  const std::pair<const char*, std::function<void()>> stages[] = {
      {"at first", [] {}},
      {"after a recompute", [&] { (void)part.RecomputeAll(); }},
      {"after a reload", [&] { part.SaveAndReload(); }},
      {"after a reload and a recompute", [&] { (void)part.RecomputeAll(); }},
  };
  for (const auto& [when, act] : stages) {
    act();
    if (auto claim = HasArea(body, area, loops); !claim) return claim << " " << when;
  }
  return testing::AssertionSuccess();
}

ZmoRef<QoxFeature> AddPatch(TestPart& part, const ZmoRef<QoxWireSet>& wires,
                            const ZmoRef<QoxBody>& body) {
  // Sized up to the last state used, with the entries that are not set left null. The wires may be
  // null as well, which is how a test gets a patch without its input.
  QoxStates states(QoxBoundaryPatch::kBody + 1);
  states[QoxBoundaryPatch::kWires] = wires;
  states[QoxBoundaryPatch::kBody] = body;
  return part.Add(QoxBoundaryPatch::g_guid, states);
}

TEST(BoundaryPatch, CoversARectangleAroundAHole) {
  TestPart part;
  const auto sketch = sketches::Rectangle(part.Part(), {0, 0}, {4, 3});
  QoxSketchUtil::AddCircle(sketch, {2, 1.5}, 0.5);
  const auto body = part.New<QoxBody>(Gyx::BodyType::kSurface);
  const auto patch = AddPatch(part, sketches::ProfileOf(sketch), body);
  // Attached after the patch has been computed once, so it is filled by the recomputes inside
  // IsStablePatch. There are two of them, yet the cache must hold a single entry: each compute
  // replaces what the last one left.
  const auto cache = Zmo::New<QoxToolBodyCacheAttribute>(patch, patch);
  // The hole of radius 0.5 takes pi / 4 from 4 x 3 = 12 and adds a second loop to the face.
  EXPECT_TRUE(IsStablePatch(part, body, 12 - pi / 4, 2));
  ASSERT_EQ(cache->GetDataStack().size(), 1u);
  EXPECT_NEAR(solids::Area(cache->GetDataStack()[0].body), 12 - pi / 4, 1e-4);

  // With no wire left, the feature builds nothing, and leaves nothing in the cache. The engine
  // puts its patch back as it was before the feature: empty.
  patch->SetState(QoxBoundaryPatch::kWires, part.New<QoxWireSet>());
  (void)part.Recompute();
  EXPECT_TRUE(FailsWith(patch, Wyx::kInputMissing.code));
  EXPECT_TRUE(cache->GetDataStack().empty());
  EXPECT_TRUE(body->IsNull());
}

TEST(BoundaryPatch, CoversOneFlatWire) {
  TestPart part;
  const auto body = part.New<QoxBody>(Gyx::BodyType::kSurface);
  AddPatch(part, sketches::ProfileOf(sketches::Circle(part.Part(), {1, 1}, 2)), body);
  EXPECT_TRUE(IsStablePatch(part, body, 4 * pi));
}

TEST(BoundaryPatch, FillsAWireOfA3dSketchThatIsNotFlat) {
  TestPart part;
  const auto sketch = QoxSketchUtil::NewSketch3d(part.Fragment());
  // The corners alternate between z = 0 and z = 1, so no plane holds all four. The first point is
  // repeated at the end to close the wire.
  const std::vector<ZuGePoint3d> corners{{0, 0, 0}, {2, 0, 1}, {2, 2, 0}, {0, 2, 1}, {0, 0, 0}};
  QoxSketchUtil::AddLines(sketch, corners);
  const auto body = part.New<QoxBody>(Gyx::BodyType::kSurface);
  AddPatch(part, QoxProfileUtil::NewProfile(sketch)->GetWireSet(), body);
  ASSERT_FALSE(body->IsNull()) << Wyx::ToUtf8(part.Result().Text());
  const double area = solids::Area(body->GetModelerBody());
  // Seen from above the wire is a square of 2 x 2 = 4, and a sheet that is not flat must be larger
  // than its outline there. The exact area has no simple figure, so the measured one serves as the
  // reference for the later stages.
  EXPECT_GT(area, 4);
  EXPECT_TRUE(IsStablePatch(part, body, area));
  for (size_t i = 0; i + 1 < corners.size(); ++i) {
    // Corners alone would not show that the sheet follows the lines, so the middle of each of the
    // four is tested; the first is (1, 0, 0.5).
    const ZuGePoint3d middle = corners[i] + (corners[i + 1] - corners[i]) / 2;
    const auto nearest = obx::find_nearest_point_on_entity(body->GetModelerBody(), middle);
    ASSERT_TRUE(nearest);
    EXPECT_LE(nearest->distanceTo(middle), 1e-3);
  }
}

TEST(BoundaryPatch, NamesItsFaceAfterTheSketchUnlessItIsOlder) {
  for (const bool with_hole : {false, true}) {
    for (const bool older : {false, true}) {
      TestPart part;
      const auto sketch = sketches::Rectangle(part.Part(), {0, 0}, {4, 3});
      if (with_hole) QoxSketchUtil::AddCircle(sketch, {2, 1.5}, 0.5);
      const auto body = part.New<QoxBody>(Gyx::BodyType::kSurface);
      const auto patch = AddPatch(part, sketches::ProfileOf(sketch), body);
      if (older) {
        // The patch was already named once without the attribute, so it takes a full recompute for
        // the older rule to apply. The name then carries 0 in place of the sketch's id; role and
        // identifier stay the same.
        Zmo::New<QoxBoundaryPatchPreR11SketchIdAttribute>(patch, patch);
        (void)part.RecomputeAll();
      }
      const FqxName name = FqxNameUtil::GetName(obx::get_all_faces(body->GetModelerBody()).at(0));
      ASSERT_TRUE(name);
      EXPECT_EQ(name->gen_tag.path_number, older ? 0 : sketch->GetNodeId());
      EXPECT_EQ(name->identifier, patch->GetIdentifier());
      EXPECT_EQ(name->role, ObxRole::kCover);
    }
  }
}

TEST(BoundaryPatch, NamesItsFacesByTheTaggingVersionThatItStored) {
  using Versions = QoxTaggingSchemeVersionAttribute;
  // With its loop (the cover's tag) from the second version on, with its sketch in the latest.
  for (const auto& [version, by_loop, by_sketch] :
       {std::tuple{Versions::kUnknownVersion, true, true},
        {2u, true, true},
        {1u, true, false},
        {0u, false, false}}) {
    TestPart part;
    const auto sketch = sketches::Rectangle(part.Part(), {0, 0}, {4, 3});
    QoxSketchUtil::AddCircle(sketch, {2, 1.5}, 0.5);
    // This circle spans x = 6.5 to 7.5, outside the rectangle that ends at 4, so it becomes a disc
    // of its own. The other circle is a hole, which makes two faces in all.
    QoxSketchUtil::AddCircle(sketch, {7, 1.5}, 0.5);
    const auto body = part.New<QoxBody>(Gyx::BodyType::kSurface);
    const auto patch = AddPatch(part, sketches::ProfileOf(sketch), body);
    const auto tags = [&] {
      std::vector<FqxGenTag> found;
      for (const ObxFACE& face : obx::get_all_faces(body->GetModelerBody()))
        found.push_back(FqxNameUtil::GetName(face)->gen_tag);
      return found;
    };
    // Tags of the first compute, under the latest scheme. They must differ, or the comparisons
    // below could not tell whether the loop takes part in the tag.
    const std::vector<FqxGenTag> latest = tags();
    ASSERT_EQ(latest.size(), 2u);
    EXPECT_NE(latest[0], latest[1]);
    Versions::SetVersionOf(patch, QoxBoundaryPatch::kTaggingKey, version);
    // Changing the attribute alone is not an edit of the feature, so it is marked by hand before
    // the document is saved and computed again.
    patch->MarkEdited();
    part.SaveAndReload();
    (void)part.RecomputeAll();
    const std::vector<FqxGenTag> named = tags();
    ASSERT_EQ(named.size(), 2u) << version;
    for (size_t i = 0; i < named.size(); ++i) {
      // Starts from the latest tag, or from an empty one if the loop plays no part, and then sets
      // the path number in both cases. For version 1 that is the latest tag with path number 0;
      // for version 0 both faces end up with the same tag.
      FqxGenTag expected = by_loop ? latest[i] : FqxGenTag();
      expected.SetPathNumber(by_sketch ? sketch->GetNodeId() : 0);
      EXPECT_EQ(named[i], expected) << version;
    }
  }
}

TEST(BoundaryPatch, WithoutItsStatesIsComatose) {
  TestPart part;
  const auto body = part.New<QoxBody>(Gyx::BodyType::kSurface);
  EXPECT_TRUE(FailsWith(AddPatch(part, nullptr, body), Wyx::kInputMissing.code));
}

TEST(BoundaryPatch, AnOldOneGetsItsTaggingScheme) {
  // Loading adds scheme version 1 to a patch of revision 75 or less and leaves one of revision 76
  // without the attribute. The disc must be there after the load without any recompute.
  for (const auto& [revision, expected] :
       {std::tuple{56u, std::optional<uint32_t>(1)}, {75u, 1}, {76u, std::nullopt}}) {
    TestPart part;
    const auto body = part.New<QoxBody>(Gyx::BodyType::kSurface);
    const auto patch =
        AddPatch(part, sketches::ProfileOf(sketches::Circle(part.Part(), {0, 0}, 1)), body);
    patch->SetRevision(revision);
    part.SaveAndReload();
    const auto versions = patch->FindAttribute<QoxTaggingSchemeVersionAttribute>();
    ASSERT_EQ(versions.IsNull(), !expected) << revision;
    if (versions) {
      EXPECT_EQ(versions->GetVersionNumber(QoxBoundaryPatch::kTaggingKey), *expected);
    }
    EXPECT_TRUE(HasArea(body, pi));
  }
}

// A 3-D patch over edges of bodies of the part.
struct Patch3d {
  explicit Patch3d(TestPart& part) : part(part) {}

  ZmoRef<QoxBoundaryLoop> Loop(const std::vector<ObxEDGE>& edges) const {
    std::vector<ZmoRef<QoxBoundarySegment>> segments;
    // Refers to edges alone, without a face beside them, so these segments carry no condition on
    // how the patch meets its neighbours. They all go into a single selection set.
    for (const ObxEDGE& edge : edges)
      segments.push_back(part.New<QoxBoundarySegmentEdge>(part.New<QoxMatchedEdge>(edge)));
    return part.New<QoxBoundaryLoop>(
        std::vector{part.New<QoxBoundarySegmentSelectionSet>(segments)});
  }
  ZmoRef<QoxBoundaryLoop> Sides(const std::vector<ObxCOEDGE>& coedges,
                                QoxBoundaryCondition condition,
                                std::optional<double> factor = std::nullopt) const {
    std::vector<ZmoRef<QoxBoundarySegment>> segments;
    // A coedge is an edge as used by one face, so it yields both references: the edge to follow
    // and the face that the condition refers to. The condition and the factor belong to the whole
    // set and not to single segments.
    for (const ObxCOEDGE& coedge : coedges)
      segments.push_back(
          part.New<QoxBoundarySegmentCoedge>(part.New<QoxMatchedEdge>(obx::get_edge(coedge)),
                                             part.New<QoxMatchedFace>(obx::get_face(coedge))));
    return part.New<QoxBoundaryLoop>(std::vector{part.New<QoxBoundarySegmentSelectionSet>(
        segments, part.New<QoxBoundaryConditionEnum>(condition),
        factor ? part.New<QoxReal>(*factor) : nullptr)});
  }

  ZmoRef<QoxFeature> Add(const std::vector<ZmoRef<QoxBoundaryLoop>>& loops,
                         const std::vector<ZuGePoint3d>& points = {}, bool open = false) {
    using namespace QoxBoundaryPatch3d;
    QoxStates states(kGuideRails + 1);
    // Empty loops or points leave their state null instead of storing an empty set, so tests can
    // leave out either one.
    if (!loops.empty()) states[kLoops] = part.New<QoxBoundaryLoopSet>(loops);
    states[kBody] = body;
    if (!points.empty()) {
      QoxGuideRailSet::Guides guides;
      for (const ZuGePoint3d& point : points) guides.points.push_back(part.New<QoxPoint3>(point));
      states[kGuideRails] = part.New<QoxGuideRailSet>(std::move(guides));
    }
    const auto feature = part.Add(g_guid, states);
    if (open) {
      // The attribute needs an existing feature to hang on, and part.Add has already computed it
      // as a closed loop. It is therefore marked as edited and computed a second time.
      Zmo::New<QoxOpenLoopPatchAttribute>(feature, feature);
      feature->MarkEdited();
      (void)part.Recompute();
    }
    return feature;
  }

  double DistanceTo(const ZuGePoint3d& point) const {
    const auto nearest = obx::find_nearest_point_on_entity(body->GetModelerBody(), point);
    // When no nearest point is found the distance is huge, so a check for closeness fails instead
    // of passing by accident.
    return nearest ? nearest->distanceTo(point) : 1e9;
  }

  TestPart& part;
  ZmoRef<QoxBody> body = part.New<QoxBody>(Gyx::BodyType::kSurface);
};

TEST(BoundaryPatch3d, SpansALoopOfEdgesWithOrWithoutAGuide) {
  TestPart part;
  const auto frame = part.Import(solids::Square({0, 0, 0}, 4, 3));
  const std::vector<ObxEDGE> edges = obx::get_all_edges(frame->GetModelerBody());
  ASSERT_EQ(edges.size(), 4u);
  Patch3d flat(part);
  flat.Add({flat.Loop(edges)});
  EXPECT_TRUE(IsStablePatch(part, flat.body, 12));

  Patch3d raised(part);
  const ZuGePoint3d guide(2, 1.5, 0.5);
  // The edges are read from the frame again, because IsStablePatch has reloaded the part since the
  // first list was made.
  const auto raising =
      raised.Add({raised.Loop(obx::get_all_edges(frame->GetModelerBody()))}, {guide});
  EXPECT_TRUE(raising->IsHealthy()) << FailsWith(raising, 0).message();
  for (const bool reloaded : {false, true}) {
    if (reloaded) part.SaveAndReload();
    ASSERT_TRUE(raised.body && !raised.body->IsNull()) << Wyx::ToUtf8(part.Result().Text());
    EXPECT_LE(raised.DistanceTo(guide), 0.001);
    // The guide must lift the middle without pulling the sheet off its boundary. The middles of
    // three sides and a point off the middle of the fourth are tested, at the same tolerance as
    // the guide.
    for (const ZuGePoint3d& on_edge : {ZuGePoint3d(2, 0, 0), {4, 1.5, 0}, {1, 3, 0}, {0, 0.7, 0}})
      EXPECT_LE(raised.DistanceTo(on_edge), 0.001);
    // Lifting the middle by 0.5 has to make the sheet larger than the flat 12, which rules out a
    // flat result with only a spike of tolerance at the guide.
    EXPECT_GT(solids::Area(raised.body->GetModelerBody()), 12 + 1e-3);
    EXPECT_TRUE(solids::IsValid(raised.body->GetModelerBody()));
  }
}

TEST(BoundaryPatch3d, FindsTheReferenceThatASegmentStandsOn) {
  using QoxBoundaryPatch3d::FindDependencyBrepId;
  TestPart part;
  const auto frame = part.Import(solids::Square({0, 0, 0}, 4, 3));
  const ObxEDGE edge = obx::get_all_edges(frame->GetModelerBody()).front();
  const ObxFACE face = obx::get_all_faces(frame->GetModelerBody()).front();
  const auto on_edge = part.New<QoxMatchedEdge>(edge);
  const auto on_face = part.New<QoxMatchedFace>(face);
  // Edge and face references go through the same call as their common base type. Other states and
  // null yield no id, as the last two checks show.
  for (const ZmoRef<QoxMatchedEntity>& matched :
       std::vector<ZmoRef<QoxMatchedEntity>>{on_edge, on_face}) {
    const auto id = FindDependencyBrepId(matched);
    ASSERT_TRUE(id);
    EXPECT_EQ(id, matched->GetBrepId());
    // What the patch is told it stands on.
    EXPECT_EQ(id->GetModelerBody(), frame->GetModelerBody());
  }
  EXPECT_FALSE(FindDependencyBrepId(part.New<QoxReal>(1.0)));
  EXPECT_FALSE(FindDependencyBrepId(nullptr));
}

TEST(BoundaryPatch3d, SpansTheWireOfASketchAndTheEdgesOfAFace) {
  TestPart part;
  const auto sketch = sketches::Rectangle(part.Part(), {0, 0}, {4, 3});
  const auto wires = sketches::ProfileOf(sketch);
  Patch3d over_wire(part);
  const auto segment = part.New<QoxBoundarySegmentWire>(wires->GetWires().at(0));
  over_wire.Add({part.New<QoxBoundaryLoop>(std::vector{part.New<QoxBoundarySegmentSelectionSet>(
      std::vector<ZmoRef<QoxBoundarySegment>>{segment})})});
  EXPECT_TRUE(IsStablePatch(part, over_wire.body, 12));
  // Named after the sketch that the wire follows, as a patch that covers wires is.
  const auto name_of = [](const ZmoRef<QoxBody>& body) {
    return FqxNameUtil::GetName(obx::get_all_faces(body->GetModelerBody()).at(0));
  };
  ASSERT_TRUE(name_of(over_wire.body));
  // The path number tells the origin: the sketch's id for a wire, and 0 below for the edges of a
  // face, which follow no sketch.
  EXPECT_EQ(name_of(over_wire.body)->gen_tag.path_number, sketch->GetNodeId());

  const auto block = part.Box({0, 0, 0}, {4, 3, 1});
  const ObxFACE top = solids::FaceAt(block->GetModelerBody(), {2, 1.5, 1});
  Patch3d over_face(part);
  // The first loop of the top is its outer boundary and here its only one. Its coedges belong to
  // the top itself, so the top is the neighbouring face for the condition.
  over_face.Add({over_face.Sides(obx::get_all_coedges(obx::get_all_loops(top).at(0)),
                                 QoxBoundaryCondition::kPosition)});
  EXPECT_TRUE(IsStablePatch(part, over_face.body, 12));
  ASSERT_TRUE(name_of(over_face.body));
  EXPECT_EQ(name_of(over_face.body)->gen_tag.path_number, 0u);
}

TEST(BoundaryPatch3d, ClosesAnOpenLoopOnlyWhenAskedTo) {
  TestPart part;
  const auto frame = part.Import(solids::Square({0, 0, 0}, 4, 3));
  std::vector<ObxEDGE> edges = obx::get_all_edges(frame->GetModelerBody());
  Patch3d closed(part);
  // All four edges already close the loop, so asking for an open one contradicts the input and
  // must fail rather than be ignored.
  const auto wrongly_open = closed.Add({closed.Loop(edges)}, {}, /*open=*/true);
  EXPECT_TRUE(FailsWith(wrongly_open, Wyx::kInputMissing.code));
  EXPECT_TRUE(closed.body->IsNull());

  // Three sides of the rectangle remain. The gap is closed with a straight line, which is why the
  // area is the full 4 x 3 = 12 again.
  edges.pop_back();
  Patch3d open(part);
  open.Add({open.Loop(edges)}, {}, /*open=*/true);
  EXPECT_TRUE(IsStablePatch(part, open.body, 12));
}

TEST(BoundaryPatch3d, CoversItsWiresWhenItHasAnyAndDropsGuideRailsOfOlderDocuments) {
  for (const uint32_t revision : {149u, 150u}) {
    TestPart part;
    const auto frame = part.Import(solids::Square({0, 0, 5}, 4, 3));
    Patch3d patch(part);
    const auto feature =
        patch.Add({patch.Loop(obx::get_all_edges(frame->GetModelerBody()))}, {{2, 1.5, 5.5}});
    // The loop alone would give a raised sheet of more than 12 at z = 5. Once wires are present
    // they take over, and the result is the disc of area pi.
    feature->SetState(QoxBoundaryPatch3d::kWires,
                      sketches::ProfileOf(sketches::Circle(part.Part(), {0, 0}, 1)));
    (void)part.Recompute();
    EXPECT_TRUE(HasArea(patch.body, pi));
    feature->SetRevision(revision);
    part.SaveAndReload();
    // Revision 149 loses its guide rails on loading and 150 keeps them. The area is pi either way,
    // since the wires decide the shape.
    EXPECT_EQ(feature->GetState(QoxBoundaryPatch3d::kGuideRails).IsNull(), revision < 150);
    EXPECT_TRUE(IsStablePatch(part, patch.body, pi));
  }
}

TEST(BoundaryPatch3d, NeedsABoundaryBesidesGuides) {
  TestPart part;
  Patch3d guides_only(part);
  // Two points are given, but no loop and no wire, so there is no edge at which a sheet could end.
  const auto feature = guides_only.Add({}, {{0, 0, 0}, {1, 1, 0}});
  EXPECT_TRUE(FailsWith(feature, QoxDiagFeatureModelingFailure::kCode));
  EXPECT_TRUE(guides_only.body->IsNull());
}

TEST(BoundaryPatch3d, FailsForGuidesItCannotFollow) {
  TestPart part;
  const auto frame = part.Import(solids::Square({0, 0, 0}, 4, 3));
  Patch3d patch(part);
  const auto feature = patch.Add({patch.Loop(obx::get_all_edges(frame->GetModelerBody()))},
                                 {{2, 1.5, 0.5}, {2, 1.5, -0.5}});
  EXPECT_TRUE(FailsWith(feature, obx::kCannotFill));
  EXPECT_TRUE(patch.body->IsNull());
}

TEST(BoundaryPatch3d, ClosesACylinderTangentially) {
  TestPart part;
  const ObxBODY cylinder = solids::Cylinder({0, 0, 0}, 1, 2);
  // The middle of the side is (0, 0, 1), a point on the axis. The same holds for the rim below,
  // which is found by the centre of its circle.
  const ObxFACE side = solids::FaceAt(cylinder, {0, 0, 1});
  // Only the side becomes the wall, so its rim at z = 2 is a free edge for the cap to continue
  // from.
  const auto wall = part.Import(solids::Made(obx::make_sheet_from_face, side));
  const ObxFACE wall_face = obx::get_all_faces(wall->GetModelerBody()).at(0);
  const ObxEDGE rim = solids::EdgeAt(wall->GetModelerBody(), {0, 0, 2});
  Patch3d cap(part);
  cap.Add({cap.Sides({obx::find_coedge(rim, wall_face)}, QoxBoundaryCondition::kTangent)});
  // A half sphere of radius 1 meets the wall so.
  EXPECT_TRUE(IsStablePatch(part, cap.body, 2 * pi));
  // Both faces are read again after the reload inside IsStablePatch; the ones from before belong
  // to geometry that has been replaced.
  const ObxFACE cap_face = obx::get_all_faces(cap.body->GetModelerBody()).at(0);
  const ObxFACE wall_now = obx::get_all_faces(wall->GetModelerBody()).at(0);
  for (int step = 0; step < 8; ++step) {
    const double angle = step * pi / 4 + 0.1;
    const ZuGePoint3d on_rim(std::cos(angle), std::sin(angle), 2);
    // The angle is between directed normals, so a cap that is tangent but faces the other way
    // would give pi and fail. Eight points, 45 degrees apart, go once around the rim.
    EXPECT_LE(obx::face_normal(cap_face, on_rim).angleTo(obx::face_normal(wall_now, on_rim)), 1e-3)
        << angle;
  }

  // The wall is straight up the rim, and no cap over it can be so too.
  Patch3d curved(part);
  const auto feature = curved.Add(
      {curved.Sides({obx::find_coedge(solids::EdgeAt(wall->GetModelerBody(), {0, 0, 2}), wall_now)},
                    QoxBoundaryCondition::kCurvature)});
  EXPECT_TRUE(FailsWith(feature, obx::kConditionNotHonoured));
}

// The half of a spheroid over a circle of radius 1 in the plane of its equator, `height` high.
double HalfSpheroidArea(double height) {
  // Below 1 the spheroid is flattened, and e is the eccentricity of its profile. A height of 0.5
  // gives e = 0.866 and an area of about 1.38 pi, between the flat disc's pi and the half sphere's
  // 2 pi.
  if (height < 1) {
    const double e = std::sqrt(1 - height * height);
    return pi + pi * height * height / e * std::atanh(e);
  }
  const double e = std::sqrt(1 - 1 / (height * height));
  return pi * (1 + height / e * std::asin(e));
}

TEST(BoundaryPatch3d, RisesOverACylinderAsFarAsItsTangentSideAsks) {
  TestPart part;
  const ObxBODY cylinder = solids::Cylinder({0, 0, 0}, 1, 2);
  const auto wall =
      part.Import(solids::Made(obx::make_sheet_from_face, solids::FaceAt(cylinder, {0, 0, 1})));
  // A function and not a stored coedge, because every pass of the loop below reloads the part and
  // the side has to be found in the current wall.
  const auto rim_side = [&] {
    const ObxFACE face = obx::get_all_faces(wall->GetModelerBody()).at(0);
    return obx::find_coedge(solids::EdgeAt(wall->GetModelerBody(), {0, 0, 2}), face);
  };
  // At 0.5 the half sphere; the rise grows in step with the factor.
  for (const double factor : {0.25, 0.5, 0.75, 1.0}) {
    Patch3d cap(part);
    const auto feature = cap.Add({cap.Sides({rim_side()}, QoxBoundaryCondition::kTangent, factor)});
    EXPECT_TRUE(feature->IsHealthy()) << factor << ": " << FailsWith(feature, 0).message();
    EXPECT_TRUE(IsStablePatch(part, cap.body, HalfSpheroidArea(2 * factor))) << factor;
    // The top of the cap lies on the axis, twice the factor above the rim at z = 2. A factor of
    // 0.25 puts it at 2.5 and a factor of 1 at 4.
    EXPECT_LE(cap.DistanceTo({0, 0, 2 + 2 * factor}), 1e-3) << factor;
  }

  // In position the patch only touches the wall, and lies flat whatever the factor.
  Patch3d flat(part);
  flat.Add({flat.Sides({rim_side()}, QoxBoundaryCondition::kPosition, 1.0)});
  EXPECT_TRUE(IsStablePatch(part, flat.body, pi));
}

TEST(BoundaryPatch3d, RefusesTangentSidesThatDisagreeOnTheirRise) {
  TestPart part;
  const ObxBODY block = part.Box({0, 0, 0}, {4, 3, 2})->GetModelerBody();
  // The rim of the top along two of the walls, each asking for a rise of its own.
  const auto along = [&](ZuGePoint3d edge, ZuGePoint3d wall, double factor) {
    Patch3d sides(part);
    return sides
        .Sides({obx::find_coedge(solids::EdgeAt(block, edge), solids::FaceAt(block, wall))},
               QoxBoundaryCondition::kTangent, factor)
        ->GetSelectionSet(0);
  };
  Patch3d cap(part);
  const auto rest =
      cap.Loop({solids::EdgeAt(block, {4, 1.5, 2}), solids::EdgeAt(block, {2, 3, 2})});
  // The two tangent sides meet at the corner (0, 0, 2) with factors 0.5 and 1. The other two sides
  // carry no condition and close the loop, so the disagreement is what makes it fail.
  const auto feature = cap.Add({part.New<QoxBoundaryLoop>(
      std::vector{along({0, 1.5, 2}, {0, 1.5, 1}, 0.5), along({2, 0, 2}, {2, 0, 1}, 1.0),
                  rest->GetSelectionSet(0)})});
  EXPECT_TRUE(FailsWith(feature, obx::kConditionNotHonoured));
  EXPECT_TRUE(cap.body->IsNull());
}

}  // namespace
