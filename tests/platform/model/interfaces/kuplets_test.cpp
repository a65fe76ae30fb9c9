/*
 * Checks three things against real parts: interfaces placed on the faces of a box, work surfaces
 * made from faces, and sketch points read back from storage. The Kuplets tests write through
 * SvxManageCompInterface and read through SvxQueryCompInterface, both taken from the same part,
 * with interface ids as the link between them. An interface starts as a QoxInterfaceData whose
 * plane ties it to a face of the box. The later tests use no fixture and build a TestPart of their
 * own.
 */
#include <gmock/gmock.h>

#include "platform/kernel/boolean.h"
#include "platform/kernel/construct.h"
#include "platform/kernel/topology.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/interfaces/interface_geometry.h"
#include "platform/model/interfaces/interface_registry.h"
#include "platform/model/interfaces/surface_ids.h"
#include "platform/model/parameters/real.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/services/comp_interface_service.h"
#include "platform/storage/clone_commander.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using testing::ElementsAre;

// A box 10 x 20 x 30 with Kuplets on its faces.
class Kuplets : public testing::Test {
 protected:
  // The service is fetched from the part on each call and no pointer is kept, so the tests can go
  // on using it after SaveAndReload.
  SvxQueryCompInterface& Query() const { return *SvxQueryCompInterface::Of(part.Part()); }
  SvxManageCompInterface& Manage() const { return *SvxManageCompInterface::Of(part.Part()); }

  // The point is the middle of the wanted face: {10, 10, 15} picks the side at x = 10, where y
  // runs from 0 to 20 and z from 0 to 30.
  ZmoRef<QoxPlane> PlaneOn(ZuGePoint3d middle) const {
    return QoxGeomUtil::MakePlane(part.Fragment(), solids::FaceAt(box->GetModelerBody(), middle));
  }
  // Gives a nil id when CreateInterface returns nothing, so a failed creation shows in the
  // caller's checks and not as a null access here.
  QoxInterfaceId Add(const std::wstring& name, ZuGePoint3d middle,
                     QoxInterfaceKind kind = QoxInterfaceKind::kInsert) {
    QoxInterfaceData data;
    data.kind = kind;
    data.name = name;
    data.geometry = PlaneOn(middle);
    data.reference_point = middle;
    data.values[0] = part.New<QoxReal>(0.5, QoxUnitComplex::Length());
    data.options = {true, false, true};
    const auto made = Manage().CreateInterface(data);
    return made ? made->GetInterfaceId() : QoxInterfaceId();
  }
  QoxInterfaceIds AllIds(bool with_members = true) const {
    QoxInterfaceIds ids;
    Query().GetAllInterfaceIds(ids, with_members);
    return ids;
  }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (const auto& id : AllIds()) names.push_back(Query().GetInterfaceName(id));
    return names;
  }

  TestPart part;
  ZmoRef<QoxBody> box = part.Box({0, 0, 0}, {10, 20, 30});
};

TEST_F(Kuplets, KeepTheirDataOrderAndCompositesAcrossAReload) {
  const QoxInterfaceId end = Add(L"End", {10, 10, 15});
  const QoxInterfaceId side = Add(L"Side", {5, 0, 15}, QoxInterfaceKind::kAngle);
  const QoxInterfaceId top = Add(L"Top", {5, 10, 30});
  // The nil id between the two members is passed over: the member list checked below holds just
  // end and top.
  const auto both = Manage().CreateCompositeInterface(L"Both", {end, QoxInterfaceId(), top}, {});
  ASSERT_TRUE(both);
  // With true, top goes in front of end, so End, Side, Top, Both becomes Top, End, Side, Both. A
  // nil target is refused and leaves the order alone.
  EXPECT_TRUE(Manage().MoveInterface(top, end, true));
  EXPECT_FALSE(Manage().MoveInterface(top, QoxInterfaceId(), true));

  part.SaveAndReload();
  EXPECT_THAT(AllIds(), ElementsAre(top, end, side, both->GetInterfaceId()));
  EXPECT_THAT(Names(), ElementsAre(L"Top", L"End", L"Side", L"Both"));
  // Unless asked for, a composite's members are not listed apart from it.
  EXPECT_THAT(AllIds(false), ElementsAre(side, both->GetInterfaceId()));
  EXPECT_EQ(Query().GetInterfaceType(side), QoxInterfaceKind::kAngle);
  EXPECT_TRUE(Query().GetOption(end, 0));
  EXPECT_FALSE(Query().GetOption(end, 1));
  EXPECT_DOUBLE_EQ(Query().GetValueParameter(end, 0)->GetValue(), 0.5);
  QoxInterfaceIds members;
  Query().GetMemberIds(both->GetInterfaceId(), members, true);
  // Members keep the order in which the composite was given them, end then top, although the part
  // now lists top first.
  EXPECT_THAT(members, ElementsAre(end, top));
  ZmoRef<QoxCompositeInterfaceDef> parent;
  EXPECT_TRUE(Query().FindInterfaceDefinition(top)->GetParentDefinition(parent));
  EXPECT_EQ(parent->GetInterfaceId(), both->GetInterfaceId());

  const auto plane = ZmoCast<QoxPlane>(Query().GetInterfaceGeometry(end));
  ASSERT_TRUE(plane);
  EXPECT_NEAR(plane->GetPlane().pointOnPlane().x, 10, 1e-9);
  EXPECT_NEAR(plane->GetPlane().normal().x, 1, 1e-9);
  EXPECT_EQ(QoxBrowserUtil::GetLabel(Query().GetInterfaceNode(side)), L"Side");
  EXPECT_TRUE(QoxBrowserUtil::IsInBrowser(Query().GetInterfaceNode(both->GetInterfaceId())));
}

TEST_F(Kuplets, CountANewVersionOnlyWhenWhatTheyStandOnChanges) {
  const QoxInterfaceId end = Add(L"End", {10, 10, 15});
  const auto definition = Query().FindInterfaceDefinition(end);
  // The same definition is held throughout so that its version can be compared. If a recompute
  // without changes raised it, a reader of versions could not tell a real change from none.
  const uint32_t first = definition->GetVersion();
  EXPECT_TRUE(part.Recompute().IsOk());
  EXPECT_EQ(definition->GetVersion(), first);

  // The longer box moves the face at x = 10 to x = 40. The plane has to follow that face into the
  // new body, and the version has to rise with it.
  part.Reimport(box, solids::Box({0, 0, 0}, {40, 20, 30}));
  const auto plane = ZmoCast<QoxPlane>(Query().GetInterfaceGeometry(end));
  EXPECT_NEAR(plane->GetPlane().pointOnPlane().x, 40, 1e-9);
  EXPECT_GT(definition->GetVersion(), first);
  QoxInterfaceId checked;
  EXPECT_TRUE(Query().CheckInterface(definition, checked));
  EXPECT_EQ(checked, end);
}

TEST_F(Kuplets, TakeNilIdsAndClashesInTheirStride) {
  const QoxInterfaceId nil;
  EXPECT_FALSE(Query().FindInterfaceDefinition(nil));
  EXPECT_FALSE(Query().GetInterfaceNode(nil));
  EXPECT_TRUE(Query().GetInterfaceName(nil).empty());
  Manage().DeleteInterface(nil);
  Manage().RenameInterface(nil, L"Nothing");

  const QoxInterfaceId end = Add(L"End", {10, 10, 15});
  // Data built from a definition carries its id along. That id is taken in this part, so the
  // second interface must get a fresh one and leave the first in place.
  QoxInterfaceData clash(Query().FindInterfaceDefinition(end));
  clash.geometry = PlaneOn({0, 10, 15});
  const auto second = Manage().CreateInterface(clash);
  ASSERT_TRUE(second);
  EXPECT_NE(second->GetInterfaceId(), end);
  EXPECT_FALSE(second->GetInterfaceId().IsNil());

  // Data from another document: nothing of it is kept but its values.
  TestPart other("Other.qzk", part.Folder());
  SvxManageCompInterface* elsewhere = SvxManageCompInterface::Of(other.Part());
  ZmoRef<QoxCompInterfaceDefinition> copy;
  ASSERT_TRUE(elsewhere->CreateInterfaceFromData(
      QoxInterfaceData(Query().FindInterfaceDefinition(end)), copy));
  EXPECT_EQ(copy->GetInterfaceId(), end);  // free over there
  const auto atomic = ZmoCast<QoxAtomicInterfaceDef>(copy);
  // The plane belongs to the first part's fragment, so the copy goes without geometry and counts
  // as lightweight, while its value is made anew in the other part's fragment.
  EXPECT_TRUE(atomic->IsLightweight());
  EXPECT_FALSE(atomic->GetRDGeometry());
  EXPECT_EQ(atomic->GetValues()[0]->GetFragment(), other.Fragment());
  EXPECT_DOUBLE_EQ(atomic->GetValues()[0]->GetValue(), 0.5);
  EXPECT_FALSE(elsewhere->CreateInterface(QoxInterfaceData(Query().FindInterfaceDefinition(end))));

  Manage().DeleteInterface(end);
  EXPECT_THAT(AllIds(), ElementsAre(second->GetInterfaceId()));
}

TEST_F(Kuplets, CloneIntoAKupletOfTheirOwn) {
  const QoxInterfaceId end = Add(L"End", {10, 10, 15});
  const auto original = Query().GetInterfaceNode(end);
  ZmoCloneCommander commander;
  // Only the node is handed to the commander, yet its definition has to be cloned too. With one
  // definition between them, the two nodes could not have ids of their own.
  ASSERT_TRUE(commander.Add(original));
  ASSERT_TRUE(commander.CloneObjects().Succeeded());
  const ZmoRef<QoxCompInterfaceConstraint> copy = commander.CloneOf(original);
  ASSERT_TRUE(copy);
  const auto definition = ZmoCast<QoxAtomicInterfaceDef>(copy->GetInterfaceDef());
  ASSERT_TRUE(definition);
  EXPECT_NE(definition, original->GetInterfaceDef());
  EXPECT_EQ(definition->GetNode(), copy);
  EXPECT_NE(copy->GetInterfaceId(), end);
  EXPECT_EQ(definition->GetName(), L"End");
  // The plane is shared and not cloned: both definitions refer to the same geometry on the box.
  EXPECT_EQ(definition->GetRDGeometry(), Query().GetInterfaceGeometry(end));
  EXPECT_THAT(AllIds(), ElementsAre(end, copy->GetInterfaceId()));
}

}  // namespace

namespace {

// Each maker of a work surface takes faces of its own kind, and leaves nothing behind on others.
TEST(WorkSurfaces, StandOnlyOnFacesOfTheirKind) {
  using Kind = QoxSurface3::Kind;
  TestPart part;
  // Takes the first face listed for the body. For the cylinder, which has flat ends as well, this
  // counts on the curved side coming first.
  const auto first_face = [&](const ObxBODY& body) {
    return obx::get_all_faces(part.Import(body)->GetModelerBody()).front();
  };
  const std::pair<Kind, ObxFACE> faces[] = {
      {Kind::kNone, first_face(solids::Box({0, 0, 0}, {1, 1, 1}))},
      {Kind::kCylinder, first_face(solids::Cylinder({10, 0, 0}, 1, 2))},
      {Kind::kCone, first_face(solids::Made(obx::make_cone, ZuGePoint3d(20, 0, 0),
                                            ZuGeVector3d(0, 0, 2), 2.0, 1.0))},
      {Kind::kSphere, first_face(solids::Sphere({30, 0, 0}, 1))},
      {Kind::kTorus, first_face(solids::Made(obx::make_torus, ZuGePoint3d(40, 0, 0),
                                             ZuGeVector3d::kZAxis, 3.0, 1.0))},
  };
  using Maker = ZmoRef<QoxSurface3> (*)(const ZmoRef<QoxFragment>&, const ObxFACE&);
  // Lists the kinds each maker accepts. MakeGenCone takes two, and its surface still reports the
  // kind of the face it was given. The flat box face, entered as kNone, fits no maker.
  const std::pair<Maker, std::vector<Kind>> makers[] = {
      {QoxGeomUtil::MakeCylinder, {Kind::kCylinder}},
      {QoxGeomUtil::MakeCone, {Kind::kCone}},
      {QoxGeomUtil::MakeGenCone, {Kind::kCylinder, Kind::kCone}},
      {QoxGeomUtil::MakeSphere, {Kind::kSphere}},
      {QoxGeomUtil::MakeTorus, {Kind::kTorus}},
      {QoxGeomUtil::MakeNurbSurface, {}},
  };
  for (const auto& [make, takes] : makers) {
    for (const auto& [kind, face] : faces) {
      // Counted afresh before each call, because surfaces made in earlier rounds stay in the
      // fragment.
      const size_t nodes = part.Fragment()->GetNodes().size();
      const auto surface = make(part.Fragment(), face);
      const bool fits = std::ranges::find(takes, kind) != takes.end();
      EXPECT_EQ(bool(surface), fits) << static_cast<int>(kind);
      if (surface) {
        EXPECT_EQ(surface->GetKind(), kind);
        EXPECT_TRUE(surface->IsOutward());
      } else {
        EXPECT_EQ(part.Fragment()->GetNodes().size(), nodes);
      }
    }
  }
}

// The wall of a bore faces its axis: a work surface on it says so, as the face's own normal does.
TEST(WorkSurfaces, FaceAsTheirFaceDoes) {
  TestPart part;
  const ObxBODY plate = solids::Box({0, 0, 0}, {10, 10, 2});
  // The tool comes first and plate is changed in place. The cylinder runs from z = -1 to 3, past
  // the plate's faces at 0 and 2, so the cut goes right through with no coinciding faces.
  ASSERT_TRUE(solids::Ok(obx::subtract(solids::Cylinder({5, 5, -1}, 1, 4), plate)));
  const auto body = part.Import(plate);
  // The middle of the bore's wall lies on its axis and not on the wall itself, and FaceAt goes by
  // that middle.
  const ObxFACE bore = solids::FaceAt(body->GetModelerBody(), {5, 5, 1});
  const auto wall = QoxGeomUtil::MakeCylinder(part.Fragment(), bore);
  ASSERT_TRUE(wall);
  EXPECT_FALSE(wall->IsOutward());
  EXPECT_NEAR(wall->GetTurned().radius, 1, 1e-9);
  const auto outside = part.Import(solids::Cylinder({20, 0, 0}, 1, 2));
  EXPECT_TRUE(QoxGeomUtil::MakeCylinder(part.Fragment(),
                                        solids::FaceAt(outside->GetModelerBody(), {20, 0, 1}))
                  ->IsOutward());
}

// A work surface moves, mirrors and scales with what holds it, radii and all.
TEST(WorkSurfaces, TransformWithTheirRadii) {
  TestPart part;
  const auto ring = part.Import(
      solids::Made(obx::make_torus, ZuGePoint3d(1, 2, 3), ZuGeVector3d::kZAxis, 3.0, 1.0));
  const auto surface =
      QoxGeomUtil::MakeTorus(part.Fragment(), obx::get_all_faces(ring->GetModelerBody()).front());
  ASSERT_TRUE(surface);
  // The scale is uniform and both transforms keep the origin fixed, so their order does not
  // matter. The centre (1, 2, 3) goes to (2, 4, -6), the axis turns to -z, and the radii 3 and 1
  // become 6 and 2.
  surface->TransformBy(ZuGeMatrix3d::scaling(2) * ZuGeMatrix3d::mirroring(ZuGePlane(
                                                      ZuGePoint3d::kOrigin, ZuGeVector3d::kZAxis)));
  const QoxSurface3::Turned& turned = surface->GetTurned();
  EXPECT_LT(turned.origin.distanceTo({2, 4, -6}), 1e-9);
  EXPECT_LT((turned.axis + ZuGeVector3d::kZAxis).length(), 1e-9);
  EXPECT_NEAR(turned.radius, 6, 1e-9);
  EXPECT_NEAR(turned.minor_radius, 2, 1e-9);
}

}  // namespace

namespace {

// A point of a sketch stored before a point could be seen through sketch-block instances reads
// back as a point of the sketch itself, where the sketch places it.
TEST(SketchPoints, ReadTheLayoutWithoutBlockInstances) {
  TestPart part;
  const auto sketch = QoxSketchUtil::NewSketch(part.Fragment(), {{0, 0, 4}, ZuGeVector3d::kZAxis});
  ASSERT_TRUE(QoxGeomUtil::MakePoint(part.Fragment(), QoxSketchUtil::PointAt(sketch, {3, 1})));
  // The writer given for the point's record puts nothing in the stream, so there is no stored path
  // to read and the path must come back empty.
  part.SaveAndReload(
      ZmoSaveOptions().LayRecord<QoxSketchPoint>(0, [](QoxSketchPoint&, ZmoStream&) {}));
  ASSERT_TRUE(part.Recompute().IsOk());
  const auto points = part.Fragment()->GetNodesOf<QoxSketchPoint>();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(points.front()->GetSketchOccPath().empty());
  const auto placed = ZmoCast<QoxPoint3>(points.front()->GetGeometry());
  ASSERT_TRUE(placed);
  EXPECT_LT(placed->GetPoint().distanceTo({3, 1, 4}), 1e-9);
}

}  // namespace
