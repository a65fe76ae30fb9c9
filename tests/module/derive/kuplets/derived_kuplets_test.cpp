/*
 * Puts Kuplets on faces, edges, axes and sketch geometry of a source part or assembly, derives
 * them into a target part and checks what arrives there. A test makes the geometry and its Kuplets
 * first, then chooses what to derive, and looks the results up by the ids that the Kuplets have in
 * the source. The expected figures are worked by hand from the scale, the mirror and the
 * placements. Later steps edit the derive, change the source or reload the target, and compare
 * nodes to tell a Kuplet that was kept from one that was made again.
 */
#include <gmock/gmock.h>

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/other_occ_node.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/family/famlet.h"
#include "module/derive/kuplets/kuplet_folder.h"
#include "module/derive/kuplets/kuplet_key_builder.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/tree/component/comp_src_key.h"
#include "module/resources/message_ids.h"
#include "platform/base/message.h"
#include "platform/derive/entities/entity_iterator.h"
#include "platform/kernel/construct.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/tspline.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/conic3.h"
#include "platform/model/geometry/direction3.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/geometry/spline3.h"
#include "platform/model/geometry/surface3.h"
#include "platform/model/interfaces/curve_ids.h"
#include "platform/model/interfaces/interface_geometry.h"
#include "platform/model/interfaces/surface_ids.h"
#include "platform/model/parameters/real.h"
#include "platform/model/parameters/variable_table.h"
#include "platform/model/references/brep_id.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/services/comp_interface_service.h"
#include "platform/services/export.h"
#include "tests/support/old_records.h"
#include "tests/support/solids.h"
#include "tests/support/test_assembly.h"
#include "tests/support/test_derive.h"

namespace {

using testing::ElementsAre;

// A box 10 x 20 x 30, derived with its Kuplets.
class DerivedKuplets : public testing::Test {
 protected:
  // The service is fetched from the part on each call, so the tests of this fixture hold no
  // pointer to it across a reload.
  static SvxQueryCompInterface& Query(const TestPart& part) {
    return *SvxQueryCompInterface::Of(part.Part());
  }
  static SvxManageCompInterface& Manage(const TestPart& part) {
    return *SvxManageCompInterface::Of(part.Part());
  }

  // An insert Kuplet on the source face whose middle is there.
  QoxInterfaceId OnFace(const std::wstring& name, ZuGePoint3d middle, ZuGePoint3d point,
                        const ZmoRef<QoxBody>& body = {}) {
    // `middle` picks the face, and without a body the face is sought on `box`. The plane is made
    // from the face and not from coordinates, which is what lets the Kuplet be found again on the
    // derived face. `point` is separate: tests pass (10, 5, 5) for the face with its middle at
    // (10, 10, 15), so that a reference point reset to the middle would show. If no Kuplet is
    // made, the id returned is a default one.
    QoxInterfaceData data;
    data.kind = QoxInterfaceKind::kInsert;
    data.name = name;
    data.geometry = QoxGeomUtil::MakePlane(
        source.Fragment(), solids::FaceAt((body ? body : box)->GetModelerBody(), middle));
    data.reference_point = point;
    const auto made = Manage(source).CreateInterface(data);
    return made ? made->GetInterfaceId() : QoxInterfaceId();
  }

  // Includes the box and the Kuplets that the source has at the time of the call, so they must be
  // made beforehand. `choose` runs last and can therefore take these choices back, or set the
  // scale and the mirror. A second call would replace the TestDerive held in derive_ and leave the
  // earlier reference dangling.
  TestDerive& Derive(const TestDerive::Choose& choose = {}) {
    return derive_.emplace(target, source, [&](TvxRootDPNode& root) {
      Include(root, box);
      QoxInterfaceIds ids;
      Query(source).GetAllInterfaceIds(ids, true);
      for (const auto& id : ids) Include(root, Query(source).GetInterfaceNode(id));
      if (choose) choose(root);
    });
  }
  // Needs an engaged derive_, so Derive or an emplace has to come first. The helpers below go
  // through here at each call and so see the copier as it is now, after edits and reloads.
  ZmoRef<QoxDerivedPartCopier> Copier() const {
    return ZmoCast<QoxDerivedPartCopier>(derive_->Copier());
  }
  ZmoRef<QoxDerivedKupletFolderKeyBuilder> Folder() const {
    return ZmoCast<QoxDerivedKupletFolderKeyBuilder>(Copier()->FindFolderKey(FolderType::kKuplets));
  }
  // Source ids are the handle that the tests keep, because the id in the target may differ: a
  // second derive of the same Kuplet gets a new one.
  ZmoRef<QoxKupletKeyBuilder> KeyOf(const QoxInterfaceId& source_id) const {
    return Folder()->FindObjKey(source_id);
  }
  // Null when no key has that source id, and also when the target Kuplet is not an atomic one. The
  // test of composites therefore casts GetTrgKuplet itself.
  ZmoRef<QoxAtomicInterfaceDef> TargetOf(const QoxInterfaceId& source_id) const {
    const auto key = KeyOf(source_id);
    return key ? ZmoCast<QoxAtomicInterfaceDef>(key->GetTrgKuplet()) : nullptr;
  }
  QoxInterfaceIds TargetIds() const {
    QoxInterfaceIds ids;
    Query(target).GetAllInterfaceIds(ids, true);
    return ids;
  }
  // Names come in the order in which the target lists its ids, which the ElementsAre checks rely
  // on.
  std::vector<std::wstring> TargetNames() const {
    std::vector<std::wstring> names;
    for (const auto& id : TargetIds()) names.push_back(Query(target).GetInterfaceName(id));
    return names;
  }

  // The order of these members matters: the target takes its folder from the source, and the box
  // is built in the source. derive_ stands last and is thus destroyed first, while both parts
  // still exist.
  TestPart source{"Source.qzk"};
  TestPart target{"Target.qzk", source.Folder()};
  ZmoRef<QoxBody> box = source.Box({0, 0, 0}, {10, 20, 30});
  std::optional<TestDerive> derive_;
};

// A missing Kuplet, or one that stands on something other than a plane, gives a default plane, so
// that callers can go on to compare coordinates without a null access.
ZuGePlane PlaneOf(const ZmoRef<QoxAtomicInterfaceDef>& kuplet) {
  const auto plane = kuplet ? ZmoCast<QoxPlane>(kuplet->GetRDGeometry()) : nullptr;
  return plane ? plane->GetPlane() : ZuGePlane();
}

TEST_F(DerivedKuplets, FollowAMirrorAndAScaleOntoTheFaceTheyStoodOn) {
  const QoxInterfaceId end = OnFace(L"End", {10, 10, 15}, {10, 5, 5});
  Derive([](auto& root) {
    root.SetScaleExpression(L"2");
    root.SetMirrorPlane(DerivedMirrorPlane::kYZ);
  });
  ASSERT_TRUE(target.Result().IsOk());
  // The volume grows by the cube of the scale: 10 x 20 x 30 = 6000, times 8, is 48000.
  EXPECT_TRUE(IsStableSolid(target, target.Part()->GetBodies().front(), {48000, 6}));

  const auto kuplet = TargetOf(end);
  ASSERT_TRUE(kuplet);
  // The id of the source is still free in the target, so the derived Kuplet takes it over.
  EXPECT_EQ(kuplet->GetInterfaceId(), end);
  EXPECT_TRUE(kuplet->IsDerived());
  EXPECT_FALSE(kuplet->IsLightweight());
  const ZuGePlane plane = PlaneOf(kuplet);
  // The face at x = 10 is mirrored to -10 and scaled to -20. The reference point (10, 5, 5) goes
  // the same way to (-20, 10, 10), which shows that it is moved with the geometry and not copied.
  EXPECT_NEAR(plane.pointOnPlane().x, -20, 1e-9);
  EXPECT_NEAR(std::abs(plane.normal().x), 1, 1e-9);
  EXPECT_LT(kuplet->GetReferencePoint().distanceTo({-20, 10, 10}), 1e-9);
  EXPECT_TRUE(kuplet->GetFlip());

  // The derived face is named after the feature that tags the derive's solids.
  const auto face = ZmoCast<QoxBrepIdConstraint>(
      target.Fragment()->GetImmediateKindOfPredecessor<QoxDirectedConstraint>(
          kuplet->GetRDGeometry()));
  // The constraint that drives the plane must be one that names a face. Any other kind, or none,
  // makes the cast null and ends the test before the name is read.
  ASSERT_TRUE(face);
  const auto tagging =
      ZmoCast<QoxDerivedBodyFolderKeyBuilder>(Copier()->FindFolderKey(FolderType::kSolidBodies))
          ->GetTaggingFeature();
  EXPECT_EQ(face->GetBrepId()->GetName().GetFeatureTag().front(),
            tagging->GetIdentifier().GetFeatureTag().front());

  // Nothing changed: the same node. A new version: a new node, kept as the old one was.
  const auto node = KeyOf(end)->GetTrgNode();
  // An edit that changes nothing still synchronizes the derive, which is the point at which a
  // Kuplet would be made again without need.
  derive_->Edit([](auto&) {});
  EXPECT_EQ(KeyOf(end)->GetTrgNode(), node);
  // The flag is set on the target before the version goes up. The update replaces the node, so the
  // flag can be found afterwards only if it is carried over from the old node to the new one.
  Manage(target).SetKeptFlag(KeyOf(end)->GetTrgId(), true);
  Query(source).GetInterfaceNode(end)->GetInterfaceDef()->BumpVersion();
  derive_->Edit([](auto&) {});
  EXPECT_NE(KeyOf(end)->GetTrgNode(), node);
  EXPECT_TRUE(Query(target).GetKeptFlag(KeyOf(end)->GetTrgId()));
}

// Each kind of geometry found again on a box and a cylinder mirrored in YZ and scaled by 2.
TEST_F(DerivedKuplets, FindEachKindOfGeometryAgainByTheNameOfItsEntity) {
  const auto drum = source.Cylinder({30, 0, 0}, 5, 10);
  const ObxBODY block = box->GetModelerBody(), round = drum->GetModelerBody();
  // The side face and the rim are picked by points on the drum's axis, (30, 0, 5) and (30, 0, 10):
  // the middle of a closed face or edge lies at its centre and not on the face or edge itself.
  const ObxFACE side = solids::FaceAt(round, {30, 0, 5});
  const ObxEDGE rim = solids::EdgeAt(round, {30, 0, 10});
  const auto sketch =
      QoxSketchUtil::NewSketch(source.Fragment(), {{0, 0, 40}, ZuGeVector3d::kZAxis});
  const auto circle = QoxSketchUtil::AddCircle(sketch, {3, 4}, 1);
  const auto plate = QoxSketchUtil::NewWorkPlane(source.Fragment(), {{5, 0, 0}, {1, 0, 0}});
  const auto post = QoxSketchUtil::NewWorkAxis(source.Fragment(), {0, 0, 0}, ZuGeVector3d::kYAxis);
  // One row serves points, lines, planes and vectors, and the checks read only the fields that
  // suit the type of the geometry. A vector has no place, so its `on` is empty, and a zero
  // `direction` on a vector means that the expected one is taken from the source.
  struct Row {
    ZmoRef<QoxGeometry3> source;
    ZuGePoint3d on;          // a point that the derived geometry must pass through
    ZuGeVector3d direction;  // of a line, or the normal of a plane, up to its sense
  };
  // Points are mirrored in x and doubled: the face middle (5, 10, 30) becomes (-10, 20, 60), and
  // the circle's centre (3, 4) on the sketch at z = 40 becomes (-6, 8, 80). For lines and planes
  // one point on them is enough, so the free coordinate is arbitrary, as z = 7 on the drum's axis.
  // The post runs along +y but its vector is made with `true`, which turns it to -y, and the
  // mirror leaves y alone.
  const Row rows[] = {
      {QoxGeomUtil::MakeCenterPoint(source.Fragment(), solids::FaceAt(block, {5, 10, 30})),
       {-10, 20, 60},
       {}},
      {QoxGeomUtil::MakeLine(source.Fragment(), solids::EdgeAt(block, {10, 20, 15})),
       {-20, 40, 0},
       ZuGeVector3d::kZAxis},
      {QoxGeomUtil::MakeAxis(source.Fragment(), side), {-60, 0, 7}, ZuGeVector3d::kZAxis},
      {QoxGeomUtil::MakeAxis(source.Fragment(), rim), {-60, 0, 20}, ZuGeVector3d::kZAxis},
      {QoxGeomUtil::MakePlane(source.Fragment(), solids::FaceAt(block, {5, 0, 15})),
       {-3, 0, 9},
       ZuGeVector3d::kYAxis},
      {QoxGeomUtil::MakePoint(source.Fragment(), QoxSketchUtil::PointAt(sketch, {5, 6})),
       {-10, 12, 80},
       {}},
      {QoxGeomUtil::MakeLineFromArc2(source.Fragment(), circle), {-6, 8, 80}, ZuGeVector3d::kZAxis},
      // Found again near where the derive puts the source point, whichever way the edge runs.
      {QoxGeomUtil::MakePoint(source.Fragment(), {3, 0, 0}, solids::EdgeAt(block, {5, 0, 0})),
       {-6, 0, 0},
       {}},
      // Vectors keep their sense: the mirror turns x round, and a face's normal stays outward.
      {QoxGeomUtil::MakeVector(source.Fragment(), solids::FaceAt(block, {10, 10, 15})),
       {},
       {-1, 0, 0}},
      // A mirrored work plane keeps its axes right-handed: its normal, and so the vector, is +x.
      {QoxGeomUtil::MakeVector(source.Fragment(), plate), {}, {1, 0, 0}},
      {QoxGeomUtil::MakeVector(source.Fragment(), post, true), {}, {0, -1, 0}},
      {QoxGeomUtil::MakeVector(source.Fragment(), solids::EdgeAt(block, {5, 20, 30}), true),
       {},
       {}},
  };
  QoxInterfaceIds ids;
  for (const Row& row : rows) {
    ASSERT_TRUE(row.source);
    QoxInterfaceData data;
    data.geometry = row.source;
    ids.push_back(Manage(source).CreateInterface(data)->GetInterfaceId());
  }
  // The sketch is excluded although two rows rest on it, the point at (5, 6) and the axis of the
  // circle. Those Kuplets can be made only if the derive brings the sketch back by itself.
  Derive([&](auto& root) {
    Include(root, drum);
    Exclude(root, sketch);
    root.SetScaleExpression(L"2");
    root.SetMirrorPlane(DerivedMirrorPlane::kYZ);
  });
  // The sketch was left out, and comes back for the Kuplets' sake.
  ASSERT_TRUE(Copier()->FindSrcKeyOf(sketch));
  EXPECT_TRUE(Copier()->FindSrcKeyOf(sketch)->IsDerivedByDep());
  // Used before and after the reload, so it looks the Kuplet up anew by its source id. The types
  // are compared first; without that, a geometry of an unexpected type would pass through all the
  // branches below unchecked.
  const auto check = [&](size_t i) {
    SCOPED_TRACE(i);
    const auto kuplet = TargetOf(ids[i]);
    ASSERT_TRUE(kuplet);
    const auto& geometry = kuplet->GetRDGeometry();
    ASSERT_TRUE(geometry);
    EXPECT_EQ(Zmo::MetaTypeOf(geometry), Zmo::MetaTypeOf(rows[i].source));
    if (const auto point = ZmoCast<QoxPoint3>(geometry)) {
      EXPECT_LT(point->GetPoint().distanceTo(rows[i].on), 1e-9);
    }
    if (const auto line = ZmoCast<QoxLine3>(geometry)) {
      // The cross product with the direction vanishes wherever on the line the point lies, so the
      // root of the derived line need not match. The same product between the two directions
      // ignores their sense.
      const ZuGeVector3d off = rows[i].on - line->GetRootPosition();
      EXPECT_LT(off.crossProduct(line->GetDirection()).length(), 1e-9);
      EXPECT_LT(line->GetDirection().crossProduct(rows[i].direction).length(), 1e-9);
    }
    if (const auto plane = ZmoCast<QoxPlane>(geometry)) {
      EXPECT_NEAR(plane->GetPlane().signedDistanceTo(rows[i].on), 0, 1e-9);
      EXPECT_LT(plane->GetPlane().normal().crossProduct(rows[i].direction).length(), 1e-9);
    }
    if (const auto vector = ZmoCast<QoxDirection3>(geometry)) {
      // An edge's vector is the mirror image of the source's, which runs as the edge happens to.
      ZuGeVector3d expected = rows[i].direction;
      // Only the row of the edge leaves its direction empty. That edge runs along x, so its vector
      // is +x or -x, and a mirror in YZ changes just the sign of x.
      if (expected.length() == 0) {
        expected = ZmoCast<QoxDirection3>(rows[i].source)->GetDirection();
        EXPECT_NEAR(std::abs(expected.x), 1, 1e-9);
        expected.x = -expected.x;
      }
      EXPECT_LT((vector->GetDirection() - expected).length(), 1e-9);
    }
  };
  for (size_t i = 0; i < ids.size(); ++i) check(i);
  // What the derive made is stored as made, and computes to the same again.
  target.SaveAndReload();
  ASSERT_TRUE(target.Recompute().IsOk());
  for (size_t i = 0; i < ids.size(); ++i) check(i);
  const auto derived_plate = derive_->TargetOf<QoxPlane>(plate);
  ASSERT_TRUE(derived_plate);
  EXPECT_LT((derived_plate->GetPlane().normal() - ZuGeVector3d::kXAxis).length(), 1e-9);
  // The next synchronize keeps the sketch the Kuplets use, and the Kuplets as they are: each knows
  // what drives it, directions included.
  const QoxInterfaceIds before = TargetIds();
  // Nodes are collected besides the ids because a Kuplet that was made again could have the same
  // id and the same geometry as before; only the node tells the two cases apart.
  const auto nodes = [&] {
    std::vector<ZmoRef<QoxNode>> found;
    for (const auto& id : ids) found.push_back(KeyOf(id)->GetTrgNode());
    return found;
  };
  const auto nodes_before = nodes();
  derive_->Edit([](auto&) {});
  EXPECT_EQ(TargetIds(), before);
  EXPECT_EQ(nodes(), nodes_before);
  EXPECT_TRUE(Copier()->FindSrcKeyOf(sketch));
  // The last row is the vector of an edge. Not being lightweight, it still stands on its edge
  // after the synchronize and was not rebuilt from stored data.
  EXPECT_FALSE(TargetOf(ids.back())->IsLightweight());
}

// A point of a sketch block, seen through the instance that places it in a sketch at z = 10, and
// through two nested instances; the derive scales by 2 and leaves the sketch out, which comes back
// for the Kuplets' sake with its blocks.
TEST_F(DerivedKuplets, FindAPointSeenThroughSketchBlockInstancesAgain) {
  const auto inner_block = QoxSketchUtil::NewSketchBlockDef(source.Fragment());
  const auto point = QoxSketchUtil::PointAt(inner_block, {1, 0});
  const auto outer_block = QoxSketchUtil::NewSketchBlockDef(source.Fragment());
  // The inner instance belongs to the outer block and not to the sketch, so its point can be
  // placed only by way of the outer instance.
  const auto inner = outer_block->NewGeometry<QoxRigidSetInstance2>(
      inner_block, ZuGeMatrix2d::translation({1, 1}));
  const auto sketch =
      QoxSketchUtil::NewSketch(source.Fragment(), {{0, 0, 10}, ZuGeVector3d::kZAxis});
  const auto direct =
      QoxSketchUtil::PlaceBlock(sketch, inner_block, ZuGeMatrix2d::translation({5, 2}));
  const auto outer =
      QoxSketchUtil::PlaceBlock(sketch, outer_block, ZuGeMatrix2d::translation({3, 0}));
  // A path runs from the outermost instance inwards. Directly, the point (1, 0) moves by (5, 2) to
  // (6, 2). Through both instances it moves by (1, 1) to (2, 1) and then by (3, 0) to (5, 1). The
  // sketch adds z = 10 to both.
  const std::pair<QoxSketchPoint::Instances, ZuGePoint3d> rows[] = {
      {{direct}, {6, 2, 10}},
      {{outer, inner}, {5, 1, 10}},
  };
  QoxInterfaceIds ids;
  for (const auto& [path, at] : rows) {
    QoxInterfaceData data;
    data.geometry = QoxGeomUtil::MakePoint(source.Fragment(), point, path);
    ASSERT_TRUE(data.geometry);
    // The place is checked in the source first, so that a wrong place found later must come from
    // the derive and not from the path.
    EXPECT_LT(ZmoCast<QoxPoint3>(data.geometry)->GetPoint().distanceTo(at), 1e-9);
    ids.push_back(Manage(source).CreateInterface(data)->GetInterfaceId());
  }
  Derive([&](auto& root) {
    Exclude(root, sketch);
    root.SetScaleExpression(L"2");
  });
  ASSERT_TRUE(target.Result().IsOk()) << Wyx::ToUtf8(target.Result().Text());
  ASSERT_TRUE(Copier()->FindSrcKeyOf(sketch));
  EXPECT_TRUE(Copier()->FindSrcKeyOf(sketch)->IsDerivedByDep());
  const auto check = [&] {
    for (size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(i);
      const auto kuplet = TargetOf(ids[i]);
      ASSERT_TRUE(kuplet);
      const auto placed = ZmoCast<QoxPoint3>(kuplet->GetRDGeometry());
      ASSERT_TRUE(placed);
      const ZuGePoint3d at = rows[i].second;
      // There is no mirror here, only the scale: (6, 2, 10) is expected at (12, 4, 20) and (5, 1,
      // 10) at (10, 2, 20).
      EXPECT_LT(placed->GetPoint().distanceTo({2 * at.x, 2 * at.y, 2 * at.z}), 1e-9);
    }
  };
  check();
  target.SaveAndReload();
  ASSERT_TRUE(target.Recompute().IsOk());
  check();
  // The sketch drives both: the next synchronize keeps them as they are.
  const auto node = KeyOf(ids[1])->GetTrgNode();
  derive_->Edit([](auto&) {});
  EXPECT_EQ(KeyOf(ids[1])->GetTrgNode(), node);
  check();
}

TEST_F(DerivedKuplets, KeepTheSourceOrderWhateverOrderTheyAreDerivedIn) {
  const QoxInterfaceId a = OnFace(L"A", {10, 10, 15}, {10, 10, 15});
  const QoxInterfaceId b = OnFace(L"B", {5, 20, 15}, {5, 20, 15});
  const QoxInterfaceId c = OnFace(L"C", {5, 10, 30}, {5, 10, 30});
  const auto node = [&](const QoxInterfaceId& id) { return Query(source).GetInterfaceNode(id); };
  // Derive would include the three Kuplets at once. Choosing here directly lets them arrive as C,
  // A, B, an order that differs from the A, B, C of the source.
  derive_.emplace(target, source, [&](auto& root) {
    Include(root, box);
    Include(root, node(c));
  });
  EXPECT_THAT(TargetNames(), ElementsAre(L"C"));
  derive_->Edit([&](auto& root) { Include(root, node(a)); });
  derive_->Edit([&](auto& root) { Include(root, node(b)); });
  EXPECT_THAT(TargetNames(), ElementsAre(L"A", L"B", L"C"));
  EXPECT_THAT(TargetIds(), ElementsAre(a, b, c));

  // The ids are taken in the target now: a second derive of the part gives new ones.
  TestDerive second(target, source, [&](auto& root) {
    Include(root, box);
    Include(root, node(a));
    Exclude(root, node(b));
    Exclude(root, node(c));
  });
  const QoxInterfaceIds ids = TargetIds();
  ASSERT_EQ(ids.size(), 4u);
  // The newcomer is last in the list. It has a valid id that is not the one it has in the source,
  // which the first derive's copy already holds, while its name is taken over unchanged.
  EXPECT_NE(ids.back(), a);
  EXPECT_FALSE(ids.back().IsNil());
  EXPECT_EQ(Query(target).GetInterfaceName(ids.back()), L"A");
}

TEST_F(DerivedKuplets, MakeACompositeOfTheirTargetsAndReopenItAsOneNode) {
  const QoxInterfaceId a = OnFace(L"A", {10, 10, 15}, {10, 10, 15});
  const QoxInterfaceId b = OnFace(L"B", {5, 20, 15}, {5, 20, 15});
  const auto both = Manage(source).CreateCompositeInterface(L"AB", {a, b}, {});
  ASSERT_TRUE(both);
  Derive();
  const auto composite =
      ZmoCast<QoxCompositeInterfaceDef>(KeyOf(both->GetInterfaceId())->GetTrgKuplet());
  ASSERT_TRUE(composite);
  // The members are the target's own Kuplets, in the order of the source. They are compared
  // through the keys, so the check would hold even if the target had given them other ids.
  EXPECT_THAT(composite->GetMemberIds(), ElementsAre(KeyOf(a)->GetTrgId(), KeyOf(b)->GetTrgId()));
  EXPECT_TRUE(composite->IsDerived());

  const auto reopened = derive_->Reopen();
  const TvxDerivedObjSrcKey* key = reopened->FindSrcKeyOf(both->GetNode());
  ASSERT_TRUE(key);
  // The composite hangs in the reopened tree as a plain node: a parent of the multi kind would
  // show its members as separate choices beneath it.
  EXPECT_FALSE(dynamic_cast<const HlxMultiDerivedNode*>(key->GetParent()));
  // After the reload and an edit without changes the composite must be the same object, and it is
  // listed behind its two members as in the source.
  target.SaveAndReload();
  derive_->Edit([](auto&) {});
  EXPECT_EQ(KeyOf(both->GetInterfaceId())->GetTrgKuplet(), composite);
  EXPECT_THAT(TargetNames(), ElementsAre(L"A", L"B", L"AB"));
}

TEST_F(DerivedKuplets, FollowTheirFaceAndStandOnNothingWhenItIsNotDerived) {
  // This second body stands apart, with x from 50 to 60, and is excluded below. The Kuplet on its
  // face at x = 60 is still derived, so its face has no counterpart in the target.
  const auto other = source.Box({50, 0, 0}, {60, 10, 10});
  const QoxInterfaceId end = OnFace(L"End", {10, 10, 15}, {10, 5, 5});
  const QoxInterfaceId away = OnFace(L"Away", {60, 5, 5}, {60, 5, 5}, other);
  Derive([&](auto& root) {
    Exclude(root, other);
    root.SetMirrorPlane(DerivedMirrorPlane::kYZ);
  });
  EXPECT_NEAR(PlaneOf(TargetOf(end)).pointOnPlane().x, -10, 1e-9);

  // The box grows from 10 to 40 in x. The end face keeps its identity through the reimport, so the
  // mirrored plane moves from -10 to -40.
  source.Reimport(box, solids::Box({0, 0, 0}, {40, 20, 30}));
  ASSERT_TRUE(target.Recompute().IsOk());
  EXPECT_NEAR(PlaneOf(TargetOf(end)).pointOnPlane().x, -40, 1e-9);

  // The other body was not chosen: its Kuplet is made from its own data, on no face of the part.
  const auto lost = TargetOf(away);
  ASSERT_TRUE(lost);
  EXPECT_TRUE(lost->IsLightweight());
  EXPECT_FALSE(lost->GetRDGeometry());
  // Even without geometry the reference point goes through the mirror, from (60, 5, 5) to (-60, 5,
  // 5).
  EXPECT_LT(lost->GetReferencePoint().distanceTo({-60, 5, 5}), 1e-9);
  EXPECT_EQ(target.Part()->GetBodies().size(), 1u);

  // Breaking the link leaves both as the target's own.
  const QoxInterfaceId kept = KeyOf(end)->GetTrgId();
  // The target id is read before the link is broken, because KeyOf goes through the copier.
  ASSERT_TRUE(Copier()->BreakLink().IsOk());
  EXPECT_FALSE(Query(target).FindInterfaceDefinition(kept)->IsDerived());
  EXPECT_EQ(TargetIds().size(), 2u);
}

TEST_F(DerivedKuplets, TakeTheirValuesAlongAsParametersOfTheirKind) {
  // An offset that the user left out, and an angle that nobody chose.
  const auto offset = source.New<QoxReal>(1.5, QoxUnitComplex::Length());
  offset->SetName(L"Offset");
  const auto angle = source.New<QoxReal>(0.25, QoxUnitComplex::Angle());
  angle->SetName(L"Turn");
  const QoxInterfaceId end = OnFace(L"End", {10, 10, 15}, {10, 5, 5});
  const auto definition =
      ZmoCast<QoxAtomicInterfaceDef>(Query(source).FindInterfaceDefinition(end));
  // OnFace makes an insert, so the kind is changed here. The values go into the places 0 and 2 and
  // leave 1 empty on purpose: a derive that closed the gap would fail the check of values[1]
  // below.
  definition->SetKind(QoxInterfaceKind::kAngle);
  definition->SetValue(0, angle);
  definition->SetValue(2, offset);
  Derive([&](auto& root) {
    Exclude(root, offset);
    Exclude(root, angle);
  });

  const auto kuplet = TargetOf(end);
  ASSERT_TRUE(kuplet);
  const auto& values = kuplet->GetValues();
  ASSERT_TRUE(values[0] && values[2]);
  EXPECT_FALSE(values[1]);
  // The parameter must be one of the target's own. A reference back to the source's parameter
  // would have the same value, and only the fragment shows the difference.
  EXPECT_EQ(values[0]->GetFragment(), target.Fragment());
  EXPECT_EQ(values[0]->GetUnitType().Dimension(), QoxUnitComplex::Angle().Dimension());
  EXPECT_DOUBLE_EQ(values[0]->GetValue(), 0.25);
  // Both are derived for the Kuplet's sake, and the Kuplet uses those copies.
  EXPECT_EQ(values[0], derive_->TargetOf<QoxReal>(angle));
  EXPECT_EQ(values[2], derive_->TargetOf<QoxReal>(offset));
  EXPECT_TRUE(Copier()->FindSrcKeyOf(angle)->IsDerivedByDep());
  EXPECT_TRUE(Copier()->FindSrcKeyOf(offset)->IsDerivedByDep());
  EXPECT_EQ(kuplet->GetKind(), QoxInterfaceKind::kAngle);
  EXPECT_FALSE(kuplet->GetFlip());  // only an insert turns over
}

// A value that the derive does not hold becomes a parameter of the target typed in as the source
// shows it, to the last bit, and one of the wrong kind of quantity is refused.
TEST_F(DerivedKuplets, MakeTheParameterOfAValueThatTheDeriveDoesNotHoldFromItsText) {
  const QoxInterfaceId end = OnFace(L"End", {10, 10, 15}, {10, 5, 5});
  // The Kuplet has no values at this point. Its key serves the direct calls below, which need to
  // know the derive that they work for.
  Derive();
  const auto key = KeyOf(end);
  ASSERT_TRUE(key);
  struct Case {
    double value;
    QoxUnitComplex unit;
    QoxInterfaceKind kind;
    bool is_made;
  };
  // Decimal text has to carry enough digits to be read back to the same double: 0.1 rad is typed
  // in as 5.729577951308232 deg, and 1/3 has no finite decimal form at all. The last two cases
  // swap the quantities, a length for an angle and an angle for an insert, and must give no
  // parameter.
  const Case cases[] = {
      {0.1, QoxUnitComplex::Angle(), QoxInterfaceKind::kAngle, true},  // 5.729577951308232 deg
      {M_PI / 7, QoxUnitComplex::Angle(), QoxInterfaceKind::kAngle, true},
      {1.0 / 3, QoxUnitComplex::Length(), QoxInterfaceKind::kInsert, true},
      {1.5, QoxUnitComplex::Length(), QoxInterfaceKind::kAngle, false},  // a length as an angle
      {0.25, QoxUnitComplex::Angle(), QoxInterfaceKind::kInsert, false},
  };
  for (const Case& c : cases) {
    const auto value = source.New<QoxReal>(c.value, c.unit);
    // Counted before each call, so that a refused value can be shown to leave no half-made
    // parameter in the target.
    const size_t before = target.Fragment()->Variables().All().size();
    const auto made = MapKupletValueParameter(*key, value, c.kind);
    SCOPED_TRACE(value->GetDisplayValue());
    ASSERT_EQ(bool(made), c.is_made);
    if (!made) {
      EXPECT_EQ(target.Fragment()->Variables().All().size(), before);  // nothing is left behind
      continue;
    }
    EXPECT_EQ(made->GetFragment(), target.Fragment());
    EXPECT_EQ(made->GetUnitType(), c.unit);
    // Plain equality is intended: a tolerance would let through text that was rounded to fewer
    // digits.
    EXPECT_EQ(made->GetValue(), c.value);  // exactly
    EXPECT_FALSE(made->GetName().empty());
    // A made parameter is a full member of the target's variable table, found there under the name
    // it was given.
    EXPECT_EQ(target.Fragment()->Variables().Find(made->GetName()), made);
  }
  // A value with a short form keeps it.
  const auto right = source.New<QoxReal>(M_PI / 2, QoxUnitComplex::Angle());
  // The text is not spelled out to full length where a short one gives the same value: pi / 2
  // stays 90 deg.
  EXPECT_EQ(MapKupletValueParameter(*key, right, QoxInterfaceKind::kAngle)->GetExpression(),
            L"90 deg");
}

// What a Kuplet needs and the source does not offer holds the whole derive back: the user is told
// which Kuplet it is, and the part stays as it was.
TEST_F(DerivedKuplets, HoldTheDeriveBackWhenTheyCannotTakeWhatTheyNeed) {
  const auto kept = source.New<QoxReal>(0.25, QoxUnitComplex::Angle());
  kept->SetName(L"Kept");
  kept->SetInternalParameter(true);
  // These are functions and not finished Kuplets, so that each one comes into the source only in
  // its own round. The end of the round deletes it again, which leaves one unfit Kuplet in the
  // source at a time.
  const std::function<QoxInterfaceId()> kuplets[] = {
      [&] {  // a value that the part keeps to itself
        const QoxInterfaceId id = OnFace(L"Valued", {10, 10, 15}, {10, 5, 5});
        ZmoCast<QoxAtomicInterfaceDef>(Query(source).FindInterfaceDefinition(id))
            ->SetValue(1, kept);
        return id;
      },
      [&] {  // standing on nothing
        QoxInterfaceData data;
        data.name = L"Bare";
        ZmoRef<QoxCompInterfaceDefinition> made;
        EXPECT_TRUE(Manage(source).CreateInterfaceFromData(data, made));
        return made->GetInterfaceId();
      },
      [&] {  // on a plane that nothing defines
        QoxInterfaceData data;
        data.name = L"Loose";
        // The plane is created with its figures alone, without a face or a work plane that drives
        // it, so a derive has nothing to find it by.
        data.geometry = source.New<QoxPlane>(ZuGePlane({3, 0, 0}, {1, 0, 0}));
        return Manage(source).CreateInterface(data)->GetInterfaceId();
      },
  };
  for (const auto& make : kuplets) {
    const QoxInterfaceId id = make();
    const std::wstring name = Query(source).GetInterfaceName(id);
    SCOPED_TRACE(name);
    // The derive starts with the box alone and succeeds. That gives a sound state to fall back on:
    // one body of 10 x 20 x 30 = 6000.
    TestDerive derive(target, source, [&](TvxRootDPNode& root) { Include(root, box); });
    ASSERT_TRUE(target.Recompute().IsOk());
    const auto body = target.Part()->GetBodies().at(0);
    EXPECT_NEAR(solids::Volume(body->GetModelerBody()), 6000, 1e-6);

    const auto root = derive.Reopen();
    // The Kuplet is added to the reopened choices, and the refusal is expected from Commit, before
    // any recompute.
    Include(*root, Query(source).GetInterfaceNode(id));
    QoxNodeSet nodes;
    {
      // Collects the messages raised while it is in scope. The block ends right after the commit,
      // so the recompute that follows cannot add to the one message counted here.
      const WyxResultMessageParent heard;
      EXPECT_FALSE(root->Commit(nodes));
      ASSERT_EQ(heard.Messages().size(), 1u);
      EXPECT_EQ(heard.Messages()[0]->Code(), TvxMessage::kKupletCannotBeDerived);
      EXPECT_THAT(heard.Messages()[0]->Text(), testing::HasSubstr(L"\"" + name + L"\""));
    }
    ASSERT_TRUE(target.Recompute().IsOk());
    EXPECT_TRUE(TargetIds().empty());
    // A refused commit must not leave part of the choice behind either: the parameter that the
    // first Kuplet needs has no key in the copier.
    EXPECT_FALSE(ZmoCast<QoxDerivedPartCopier>(derive.Copier())->FindSrcKeyOf(kept));
    ASSERT_EQ(target.Part()->GetBodies().size(), 1u);
    EXPECT_NEAR(solids::Volume(target.Part()->GetBodies()[0]->GetModelerBody()), 6000, 1e-6);
    EXPECT_TRUE(derive.Collector()->IsHealthy());

    // Deleting the collector clears the target and deleting the Kuplet clears the source, so the
    // next round starts with one derive and one unfit Kuplet again. Without it the count of bodies
    // would be wrong in the second round.
    QoxNodeSet doomed;
    doomed.Add(derive.Collector());
    QoxFeatureUtil::DeleteNodes(doomed);
    Manage(source).DeleteInterface(id);
  }
}

// The same on an update from the source: the derive keeps what it had until the source is mended.
TEST_F(DerivedKuplets, HoldAnUpdateBackWhenTheSourceGivesThemAValueItKeepsToItself) {
  const QoxInterfaceId end = OnFace(L"End", {10, 10, 15}, {10, 5, 5});
  Derive();
  const auto node = KeyOf(end)->GetTrgNode();
  ASSERT_TRUE(node);
  const auto kept = source.New<QoxReal>(0.25, QoxUnitComplex::Angle());
  kept->SetInternalParameter(true);
  const auto definition =
      ZmoCast<QoxAtomicInterfaceDef>(Query(source).FindInterfaceDefinition(end));
  definition->SetValue(1, kept);
  // The box changes together with the value, which makes it visible whether the update was held
  // back as a whole. Had only the Kuplet been refused, the body would have grown to 40 x 20 x 30 =
  // 24000 and the plane would stand at x = 40.
  source.Reimport(box, solids::Box({0, 0, 0}, {40, 20, 30}));
  {
    const WyxResultMessageParent heard;
    // Other messages may be raised during a recompute, so it is enough that one of them has the
    // code and names the Kuplet in quotes.
    EXPECT_TRUE(target.Recompute().IsError());
    EXPECT_TRUE(std::ranges::any_of(heard.Messages(), [](const auto& message) {
      return message->Code() == TvxMessage::kKupletCannotBeDerived &&
             message->Text().find(L"\"End\"") != std::wstring::npos;
    }));
  }
  EXPECT_TRUE(derive_->Collector()->IsSick());
  // The old state stays complete: the same node, an empty value 1, the plane at x = 10 and the
  // volume of 6000.
  EXPECT_EQ(KeyOf(end)->GetTrgNode(), node);
  EXPECT_FALSE(TargetOf(end)->GetValues()[1]);
  EXPECT_NEAR(PlaneOf(TargetOf(end)).pointOnPlane().x, 10, 1e-9);
  ASSERT_EQ(target.Part()->GetBodies().size(), 1u);
  EXPECT_NEAR(solids::Volume(target.Part()->GetBodies()[0]->GetModelerBody()), 6000, 1e-6);

  // Taking the value away mends the source. The next update then brings the change of the box that
  // was held back, with the plane at x = 40.
  definition->SetValue(1, nullptr);
  source.Part()->NoteChanged();
  ASSERT_TRUE(target.Recompute().IsOk());
  EXPECT_TRUE(derive_->Collector()->IsHealthy());
  EXPECT_NEAR(PlaneOf(TargetOf(end)).pointOnPlane().x, 40, 1e-9);
  EXPECT_NEAR(solids::Volume(target.Part()->GetBodies()[0]->GetModelerBody()), 24000, 1e-6);
}

// A Kuplet that the source no longer shares is a patient of the derive, known by its source's id,
// across a reload too.
TEST_F(DerivedKuplets, AreListedByTheirSourceIdWhenTheSourceNoLongerSharesThem) {
  const QoxInterfaceId end = OnFace(L"End", {10, 10, 15}, {10, 5, 5});
  Derive();
  const auto node = KeyOf(end)->GetTrgNode();
  SvxExport::Get()->Withdraw(Query(source).GetInterfaceNode(end));
  EXPECT_TRUE(target.Recompute().IsError());
  // Finds the patient by the target node and returns a copy, or nothing when the node is not
  // listed. It reads the collector's list at each call, so it can be used again after the reloads.
  const auto listed = [&] {
    const auto& patients = derive_->Collector()->GetPatients();
    const auto found = std::ranges::find(patients, node, &QoxDerivedObjDiagnosis::node);
    return found == patients.end() ? std::optional<QoxDerivedObjDiagnosis>()
                                   : std::optional<QoxDerivedObjDiagnosis>(*found);
  };
  ASSERT_TRUE(listed());
  EXPECT_TRUE(listed()->Has(QoxDerivedObjDiagnosis::kNotExported));
  EXPECT_EQ(listed()->id, end);
  target.SaveAndReload();
  ASSERT_TRUE(listed());
  EXPECT_EQ(listed()->id, end);

  // Older files list patients without an id: each an embedded value of revision 0 holding its
  // diagnosis types and its node.
  const uint16_t types = listed()->types;
  // The fields have to be written in exactly the order in which revision 0 is read. The head with
  // 1 opens the list of the single patient, whose own revision 0, types and node follow; the head
  // with 0 is a further, empty list.
  const auto laid = [&](QoxDerivedCollector& collector, ZmoStream& out) {
    OldRecord(out)
        .Ref(collector.GetDerivedCopier())
        .U32(collector.GetFlagWord())
        .Text(collector.GetLabel())
        .Text(collector.GetDV())
        .Bool(collector.IsFuture())
        .Bool(collector.NeedMigrateToFuture())
        .VectorHead(1)
        .U16(0)
        .U16(types)
        .Ref(node)
        .VectorHead(0);
  };
  target.SaveAndReload(ZmoSaveOptions().LayRecord<QoxDerivedCollector>(0, laid));
  ASSERT_TRUE(listed());
  EXPECT_EQ(listed()->types, types);
  EXPECT_TRUE(listed()->id.IsNil());
}

TEST_F(DerivedKuplets, DeleteThoseMadeFromDataWhenTheyAreNoLongerDerived) {
  const auto other = source.Box({50, 0, 0}, {60, 10, 10});
  const QoxInterfaceId end = OnFace(L"End", {10, 10, 15}, {10, 5, 5});
  const QoxInterfaceId away = OnFace(L"Away", {60, 5, 5}, {60, 5, 5}, other);
  const auto node = [&](const QoxInterfaceId& id) { return Query(source).GetInterfaceNode(id); };
  Derive([&](auto& root) { Exclude(root, other); });
  ASSERT_EQ(TargetIds().size(), 2u);
  // Read while the Kuplet still has a key. After the edit that excludes it, its id can no longer
  // be had through KeyOf.
  const QoxInterfaceId lightweight = KeyOf(away)->GetTrgId();
  // The Kuplet was made from data, since its body is not derived. Excluding it has to remove it
  // from the target while the one on the box stays.
  derive_->Edit([&](auto& root) { Exclude(root, node(away)); });
  EXPECT_FALSE(Query(target).FindInterfaceDefinition(lightweight));
  EXPECT_THAT(TargetNames(), ElementsAre(L"End"));
  derive_->Edit([&](auto& root) { Exclude(root, node(end)); });
  EXPECT_TRUE(TargetIds().empty());

  // A copier that goes without its derive takes the Kuplets made from data along, and only those.
  derive_->Edit([&](auto& root) {
    // Both come back, and the second body is still excluded, so the target again holds one Kuplet
    // on a face and one made from data.
    Include(root, node(end));
    Include(root, node(away));
  });
  ASSERT_EQ(TargetIds().size(), 2u);
  QoxNodeSet copier;
  // Only the copier goes into the set, not the collector. The Kuplet on the box's face outlives
  // it, the one made from data does not.
  copier.Add(Copier());
  QoxFeatureUtil::DeleteNodes(copier);
  EXPECT_THAT(TargetNames(), ElementsAre(L"End"));
}

TEST_F(DerivedKuplets, KeepTheirRecordAcrossAReloadAndRenameWithTheirSource) {
  const QoxInterfaceId end = OnFace(L"End", {10, 10, 15}, {10, 5, 5});
  Derive();
  const auto node = KeyOf(end)->GetTrgNode();
  // Kept to compare with what the record gives back, and to write a record that is one version
  // behind.
  const uint32_t version = KeyOf(end)->GetCachedSrcVersion();
  target.SaveAndReload();
  EXPECT_EQ(KeyOf(end)->GetSrcId(), end);
  EXPECT_EQ(KeyOf(end)->GetCachedSrcVersion(), version);
  EXPECT_EQ(KeyOf(end)->GetTrgNode(), node);

  // A new name reaches the target without a new node, so references to the Kuplet there hold.
  // Compare BumpVersion, after which the node is replaced.
  Manage(source).RenameInterface(end, L"Front");
  derive_->Edit([](auto&) {});
  EXPECT_EQ(KeyOf(end)->GetTrgNode(), node);
  EXPECT_THAT(TargetNames(), ElementsAre(L"Front"));

  // The record as it is laid out: each id an embedded value of revision 0 holding its GUID, then
  // the version. One that records an older version of the source is made again at the next update.
  const QoxInterfaceId target_id = KeyOf(end)->GetTrgId();
  const auto laid = [&](QoxKupletKeyBuilder&, ZmoStream& out) {
    // The 0 ahead of each GUID is the revision of the embedded id. Storing version - 1 makes the
    // record look as if the source had moved on since the last update.
    OldRecord(out).U16(0).Guid(end.GetGUID()).U16(0).Guid(target_id.GetGUID()).U32(version - 1);
  };
  target.SaveAndReload(ZmoSaveOptions().LayRecord<QoxKupletKeyBuilder>(0, laid));
  EXPECT_EQ(KeyOf(end)->GetSrcId(), end);
  EXPECT_EQ(KeyOf(end)->GetTrgId(), target_id);
  EXPECT_EQ(KeyOf(end)->GetCachedSrcVersion(), version - 1);
  derive_->Edit([](auto&) {});
  // The update notices the older version, makes the Kuplet again on a new node and records the
  // current version, so the next one would find nothing to do.
  EXPECT_EQ(KeyOf(end)->GetCachedSrcVersion(), version);
  EXPECT_NE(KeyOf(end)->GetTrgNode(), node);
  EXPECT_THAT(TargetNames(), ElementsAre(L"Front"));
}

}  // namespace

namespace {

// A part with a work axis and a sketch point, each carrying a Kuplet, placed in an assembly.
TEST(DerivedAssemblyKuplets, LandOnTheMovedAxisAndPointOfTheirOccurrence) {
  // The part is placed with a move by (10, 0, 0), so the axis through (1, 2, 0) is expected at
  // (11, 2, 0) and the point (3, 1) of the sketch at z = 4 at (13, 1, 4).
  TestAssembly source;
  TestPart& marked = source.NewPart("Marked");
  marked.Box({0, 0, 0}, {4, 4, 4});
  const auto axis = QoxSketchUtil::NewWorkAxis(marked.Fragment(), {1, 2, 0}, ZuGeVector3d::kZAxis);
  const auto sketch =
      QoxSketchUtil::NewSketch(marked.Fragment(), {{0, 0, 4}, ZuGeVector3d::kZAxis});
  const auto point = QoxSketchUtil::PointAt(sketch, {3, 1});
  SvxManageCompInterface* manage = SvxManageCompInterface::Of(marked.Part());
  QoxInterfaceData on_axis, on_point;
  on_axis.name = L"Shaft";
  on_axis.geometry = QoxGeomUtil::MakeLine(marked.Fragment(), axis);
  on_point.name = L"Pin";
  on_point.geometry = QoxGeomUtil::MakePoint(marked.Fragment(), point);
  on_point.reference_point = {3, 1, 4};
  const auto shaft = manage->CreateInterface(on_axis);
  const auto pin = manage->CreateInterface(on_point);
  ASSERT_TRUE(shaft && pin);
  ASSERT_TRUE(marked.Recompute().IsOk());
  const QoxPassiveOccPath path = source.Place(marked.Part(), ZuGeMatrix3d::translation({10, 0, 0}));
  ASSERT_TRUE(source.Recompute().IsOk());

  TestPart target("Target.qzk", source.Folder());
  TestAssemblyDerive derive(target, source.Assembly(), [&](TvxRootDANode& root) {
    const TvxAllowNonShared allow(root);
    const TvxDerivedCompSrcKey* occurrence = root.GetPrimaryOthersKey()->FindCompKeyOf(path);
    // Setup comes before the look-ups of the objects beneath the occurrence. A failed ASSERT in
    // here leaves only this lambda and not the test, so the derive is still made and the checks
    // after it run.
    ASSERT_TRUE(dynamic_cast<TvxOtherOccMultiNode&>(*occurrence->GetParent()).Setup());
    // The state belongs to the tree node above the key, hence the step to GetParent.
    for (const auto& kuplet : {shaft->GetNode(), pin->GetNode()})
      occurrence->FindSrcKeyOf(kuplet)->GetParent()->SetState(DerivedState::kDerived);
    // Left out, the axis and the sketch come back for the Kuplets' sake.
    for (const ZmoRef<QoxNode>& driver : {ZmoRef<QoxNode>(axis), ZmoRef<QoxNode>(sketch)})
      occurrence->FindSrcKeyOf(driver)->GetParent()->SetState(DerivedState::kExcluded);
  });
  ASSERT_TRUE(target.Result().IsOk());
  const auto occurrence =
      ZmoCast<QoxDerivedAssemblyCopier>(derive.Copier())->GetPrimaryKey()->FindCompKeyOf(path);
  ASSERT_TRUE(occurrence);
  // The drivers must be marked as taken by dependency and must also have a node in the target,
  // because the Kuplets stand on those nodes.
  for (const ZmoRef<QoxNode>& driver : {ZmoRef<QoxNode>(axis), ZmoRef<QoxNode>(sketch)}) {
    const auto key = occurrence->FindSrcKeyOf(driver);
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->IsDerivedByDep());
    EXPECT_TRUE(key->GetTrgNode());
  }
  SvxQueryCompInterface* query = SvxQueryCompInterface::Of(target.Part());
  QoxInterfaceIds ids;
  query->GetAllInterfaceIds(ids, true);
  // The ids come in the order in which the Kuplets were created: first the one on the axis, then
  // the one on the point.
  ASSERT_EQ(ids.size(), 2u);
  const auto line = ZmoCast<QoxLine3>(query->GetInterfaceGeometry(ids[0]));
  ASSERT_TRUE(line);
  EXPECT_LT(line->GetRootPosition().distanceTo({11, 2, 0}), 1e-9);
  EXPECT_LT(line->GetDirection().crossProduct(ZuGeVector3d::kZAxis).length(), 1e-9);
  const auto moved = ZmoCast<QoxPoint3>(query->GetInterfaceGeometry(ids[1]));
  ASSERT_TRUE(moved);
  EXPECT_LT(moved->GetPoint().distanceTo({13, 1, 4}), 1e-9);
  EXPECT_LT(ZmoCast<QoxAtomicInterfaceDef>(query->FindInterfaceDefinition(ids[1]))
                ->GetReferencePoint()
                .distanceTo({13, 1, 4}),
            1e-9);
}

}  // namespace

namespace {

// The part moves by 10 in x, so its end face goes from x = 10 to 20 and the reference point from
// (10, 5, 5) to (20, 5, 5). The derived solid keeps the volume of 6000 and its 6 faces.
TEST(DerivedAssemblyKuplets, FindTheFaceOfTheirOccurrenceInThePartsSolid) {
  TestAssembly source;
  TestPart& block = source.NewPart("Block");
  const auto box = block.Box({0, 0, 0}, {10, 20, 30});
  QoxInterfaceData data;
  data.kind = QoxInterfaceKind::kInsert;
  data.geometry =
      QoxGeomUtil::MakePlane(block.Fragment(), solids::FaceAt(box->GetModelerBody(), {10, 10, 15}));
  data.reference_point = {10, 5, 5};
  const auto end = SvxManageCompInterface::Of(block.Part())->CreateInterface(data);
  ASSERT_TRUE(end);
  const QoxPassiveOccPath path = source.Place(block.Part(), ZuGeMatrix3d::translation({10, 0, 0}));
  ASSERT_TRUE(source.Recompute().IsOk());

  TestPart target("Target.qzk", source.Folder());
  TestAssemblyDerive derive(target, source.Assembly(), [&](TvxRootDANode& root) {
    const TvxAllowNonShared allow(root);
    const TvxDerivedCompSrcKey* occurrence = root.GetPrimaryOthersKey()->FindCompKeyOf(path);
    ASSERT_TRUE(dynamic_cast<TvxOtherOccMultiNode&>(*occurrence->GetParent()).Setup());
    occurrence->FindSrcKeyOf(end->GetNode())->GetParent()->SetState(DerivedState::kDerived);
  });
  ASSERT_TRUE(target.Result().IsOk());
  EXPECT_TRUE(HasFigures(target.Part()->GetStoredSolidBody(), {6000, 6}));
  SvxQueryCompInterface* query = SvxQueryCompInterface::Of(target.Part());
  const auto kuplet =
      ZmoCast<QoxAtomicInterfaceDef>(query->FindInterfaceDefinition(end->GetInterfaceId()));
  ASSERT_TRUE(kuplet);
  EXPECT_FALSE(kuplet->IsLightweight());
  const auto plane = ZmoCast<QoxPlane>(kuplet->GetRDGeometry());
  ASSERT_TRUE(plane);
  EXPECT_NEAR(plane->GetPlane().pointOnPlane().x, 20, 1e-9);
  // The sign of the normal is checked here as well, since a mere translation must not turn the
  // plane round.
  EXPECT_NEAR(plane->GetPlane().normal().x, 1, 1e-9);
  EXPECT_LT(kuplet->GetReferencePoint().distanceTo({20, 5, 5}), 1e-9);

  // The occurrence's bodies and its other objects hang from one entity, that of the occurrence,
  // which finds the body that the Kuplet's face belongs to.
  const auto occurrences = [&] {
    // Walks all entities of the derive and gathers the component keys with the path of this
    // occurrence, so that a second entity for the same occurrence would be counted.
    std::vector<ZmoRef<QoxDerivedCompKeyBuilder>> found;
    for (QoxBaseDerivedEntIterator it(derive.Copier()->GetRootEnt()); !it.IsDone(); ++it)
      if (const auto key = ZmoCast<QoxDerivedCompKeyBuilder>(it.GetKey());
          key && key->GetSrcPath() == path)
        found.push_back(key);
    return found;
  };
  // An edit without changes rebuilds nothing: there is still one entity for the occurrence, and
  // the definition found by the id is the same one as before.
  derive.Edit([](auto&) {});
  ASSERT_EQ(occurrences().size(), 1u);
  const auto occurrence = ZmoCast<QoxBodyOccKeyBuilder>(occurrences().front());
  ASSERT_TRUE(occurrence && occurrence->GetBodyOccFeatKey());
  // Asking for the source box gives the key of the occurrence's body feature, which is the way
  // from the Kuplet's face to its solid.
  EXPECT_EQ(occurrence->FindSrcKeyOf(box), occurrence->GetBodyOccFeatKey());
  EXPECT_EQ(query->FindInterfaceDefinition(end->GetInterfaceId()), kuplet);
}

}  // namespace

namespace {

TEST(DerivedAssemblyKuplets, FollowOccurrencesNestedInSubassemblies) {
  // The axis at (1, 2, 0) is moved by (0, 5, 0) within the subassembly and by (10, 0, 0) with it,
  // and so is expected at (11, 7, 0).
  TestAssembly top;
  TestAssembly sub("Sub.qzj", top.Folder());
  TestPart& marked = sub.NewPart("Marked");
  marked.Box({0, 0, 0}, {4, 4, 4});
  const auto axis = QoxSketchUtil::NewWorkAxis(marked.Fragment(), {1, 2, 0}, ZuGeVector3d::kZAxis);
  QoxInterfaceData data;
  data.geometry = QoxGeomUtil::MakeLine(marked.Fragment(), axis);
  data.reference_point = {1, 2, 0};
  const auto shaft = SvxManageCompInterface::Of(marked.Part())->CreateInterface(data);
  // Each level is recomputed before it is placed in the next, from the part through the
  // subassembly to the top, so that the derive sees finished documents.
  ASSERT_TRUE(shaft && marked.Recompute().IsOk());
  const QoxPassiveOccPath inner = sub.Place(marked.Part(), ZuGeMatrix3d::translation({0, 5, 0}));
  ASSERT_TRUE(sub.Recompute().IsOk());
  const QoxPassiveOccPath outer = top.Place(sub.Assembly(), ZuGeMatrix3d::translation({10, 0, 0}));
  ASSERT_TRUE(top.Recompute().IsOk());

  TestPart target("Target.qzk", top.Folder());
  TestAssemblyDerive derive(target, top.Assembly(), [&](TvxRootDANode& root) {
    const TvxAllowNonShared allow(root);
    // The path is put together from the outside inwards, the place of the subassembly first and
    // that of the part within it second.
    const QoxPassiveOccPath path = outer + inner;
    const TvxDerivedCompSrcKey* occurrence = root.GetPrimaryOthersKey()->FindCompKeyOf(path);
    ASSERT_TRUE(occurrence);
    ASSERT_TRUE(dynamic_cast<TvxOtherOccMultiNode&>(*occurrence->GetParent()).Setup());
    occurrence->FindSrcKeyOf(shaft->GetNode())->GetParent()->SetState(DerivedState::kDerived);
  });
  ASSERT_TRUE(target.Result().IsOk());
  SvxQueryCompInterface* query = SvxQueryCompInterface::Of(target.Part());
  QoxInterfaceIds ids;
  query->GetAllInterfaceIds(ids, true);
  ASSERT_EQ(ids.size(), 1u);
  const auto line = ZmoCast<QoxLine3>(query->GetInterfaceGeometry(ids[0]));
  ASSERT_TRUE(line);
  EXPECT_LT(line->GetRootPosition().distanceTo({11, 7, 0}), 1e-9);
  const auto kuplet = ZmoCast<QoxAtomicInterfaceDef>(query->FindInterfaceDefinition(ids[0]));
  EXPECT_LT(kuplet->GetReferencePoint().distanceTo({11, 7, 0}), 1e-9);
}

}  // namespace

namespace {

// A turned surface as a figure worked by hand: which kind, where, which way, how large.
struct TurnedFigure {
  // The fields that a kind does not use keep their zero, and the comparison covers them too: a
  // cylinder is expected with no minor radius and no half angle.
  QoxSurface3::Kind kind;
  ZuGePoint3d origin;
  ZuGeVector3d axis;
  double radius, minor_radius = 0, half_angle = 0;
};

// The axis is compared with its sense, unlike the lines in the tests above, because a mirrored
// surface must have its axis turned with it. A failed ASSERT returns from this function only.
void ExpectTurned(const ZmoRef<QoxGeometry3>& geometry, const TurnedFigure& expected) {
  const auto surface = ZmoCast<QoxSurface3>(geometry);
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->GetKind(), expected.kind);
  const QoxSurface3::Turned& turned = surface->GetTurned();
  EXPECT_LT(turned.origin.distanceTo(expected.origin), 1e-9);
  EXPECT_LT((turned.axis - expected.axis).length(), 1e-9);
  EXPECT_NEAR(turned.radius, expected.radius, 1e-9);
  EXPECT_NEAR(turned.minor_radius, expected.minor_radius, 1e-9);
  EXPECT_NEAR(turned.half_angle, expected.half_angle, 1e-9);
  EXPECT_TRUE(surface->IsOutward());
}

// Where the derive below puts a point of the source: mirrored in XY, then scaled by 2.
ZuGePoint3d Moved(const ZuGePoint3d& point) { return {2 * point.x, 2 * point.y, -2 * point.z}; }

// The B-spline sheet of a cubic net over a 4 by 4 grid, bulging in its middle.
ObxBODY BulgingSheet(const ZuGePoint3d& corner) {
  // The points are 3 apart, so the sheet covers 9 x 9 from its corner. The four inner ones are
  // raised by 2, for example row 1, column 2 to the corner plus (6, 3, 2), which keeps the face
  // from being a plane.
  ObxTSplineGrid grid;
  for (int row = 0; row < 4; ++row) {
    grid.rows.emplace_back();
    for (int column = 0; column < 4; ++column) {
      const double bulge = (row == 1 || row == 2) && (column == 1 || column == 2) ? 2 : 0;
      grid.rows.back().push_back(corner + ZuGeVector3d(3.0 * column, 3.0 * row, bulge));
    }
  }
  ObxTSpline net;
  EXPECT_TRUE(solids::Ok(ObxTSpline::FromGrid(grid, net)));
  return solids::Made(obx::make_tspline_body, net);
}

// Curved faces, curved edges and sketch curves and directions, each found again by its name in a
// derive mirrored in XY and scaled by 2: the figures are the source's moved so, a turned surface's
// axis turned round with it, and every face still facing out of its solid.
TEST_F(DerivedKuplets, FindCurvedFacesEdgesAndSketchCurvesAgainMirroredAndScaled) {
  // The solids stand well apart from one another and are of different kinds, so a Kuplet that was
  // matched to the wrong face gives a different figure and not a similar one.
  const auto drum = source.Cylinder({30, 0, 0}, 5, 10);
  const auto ball = source.Import(solids::Sphere({0, 50, 15}, 4));
  const auto cone = source.Import(
      solids::Made(obx::make_cone, ZuGePoint3d(0, -40, 0), ZuGeVector3d(0, 0, 8), 3.0, 1.0));
  const auto ring = source.Import(
      solids::Made(obx::make_torus, ZuGePoint3d(50, 50, 5), ZuGeVector3d::kZAxis, 6.0, 1.0));
  const auto sheet = source.Import(BulgingSheet({60, 0, 0}));
  const ObxFACE free_form = obx::get_all_faces(sheet->GetModelerBody()).front();
  const ObxEDGE free_edge = obx::get_all_edges(free_form).front();
  const auto sketch =
      QoxSketchUtil::NewSketch(source.Fragment(), {{0, 0, 40}, ZuGeVector3d::kZAxis});
  const auto circle = QoxSketchUtil::AddCircle(sketch, {3, 4}, 1);
  const auto line = QoxSketchUtil::AddLines(sketch, {{0, 0}, {0, 5}}).front();
  const ZmoRef<QoxFragment> f = source.Fragment();
  const ObxBODY round = drum->GetModelerBody();
  const ObxFACE side = solids::FaceAt(round, {30, 0, 5});
  const ObxFACE cone_side =
      obx::get_all_faces(cone->GetModelerBody()).front();  // the kernel makes the side first
  const auto on_sides = [](const ObxFACE& face) { return obx::is_CONE(face); };
  // The choice of the first face rests on the order in which the kernel makes the faces. This
  // stops the test if that face is not conical.
  ASSERT_TRUE(on_sides(cone_side));

  const auto along = -ZuGeVector3d::kZAxis;  // +z, mirrored
  // Origins lie at half height: the drum's (30, 0, 5) becomes (60, 0, -10). The cone narrows from
  // 3 to 1 over 8, so at z = 4 its radius is 2, which gives (0, -80, -8) and 4. Its half angle,
  // -atan(2 / 8), is left alone by the scale and is negative because the cone narrows along its
  // axis. MakeGenCone accepts the cylinder too and reports it as one.
  const std::vector<std::pair<ZmoRef<QoxGeometry3>, TurnedFigure>> surfaces = {
      {QoxGeomUtil::MakeCylinder(f, side), {QoxSurface3::Kind::kCylinder, {60, 0, -10}, along, 10}},
      {QoxGeomUtil::MakeGenCone(f, side), {QoxSurface3::Kind::kCylinder, {60, 0, -10}, along, 10}},
      {QoxGeomUtil::MakeSphere(f, obx::get_all_faces(ball->GetModelerBody()).front()),
       {QoxSurface3::Kind::kSphere, {0, 100, -30}, along, 8}},
      {QoxGeomUtil::MakeCone(f, cone_side),
       {QoxSurface3::Kind::kCone, {0, -80, -8}, along, 4, 0, -std::atan(0.25)}},
      {QoxGeomUtil::MakeTorus(f, obx::get_all_faces(ring->GetModelerBody()).front()),
       {QoxSurface3::Kind::kTorus, {100, 100, -10}, along, 12, 2}},
  };
  const auto rim = QoxGeomUtil::MakeEdge(f, solids::EdgeAt(round, {30, 0, 10}));
  const auto upright =
      QoxGeomUtil::MakeEdge(f, solids::EdgeAt(box->GetModelerBody(), {10, 20, 15}));
  const auto free_curve = QoxGeomUtil::MakeEdge(f, free_edge);
  const auto free_surface = QoxGeomUtil::MakeNurbSurface(f, free_form);
  const auto sketched_circle = QoxGeomUtil::MakeCurve(f, circle);
  const auto line_vector = QoxGeomUtil::MakeVectorFromLine2(f, line);
  const auto circle_vector = QoxGeomUtil::MakeVectorFromArc2(f, circle);
  const auto sketch_normal = QoxGeomUtil::MakeNormalVectorFromSketchGeometry(f, line);
  // The positions in this list matter, since the checks address its entries as derived(0) to
  // derived(7). A new source has to go in with those numbers adjusted.
  std::vector<ZmoRef<QoxGeometry3>> sources = {rim,           upright,         free_curve,
                                               free_surface,  sketched_circle, line_vector,
                                               circle_vector, sketch_normal};
  // The turned surfaces follow the eight entries above, so with 13 sources and 5 surfaces they
  // start at index 8. The checks compute that start from the two sizes.
  for (const auto& [geometry, figure] : surfaces) sources.push_back(geometry);
  QoxInterfaceIds ids;
  for (const auto& geometry : sources) {
    ASSERT_TRUE(geometry);
    QoxInterfaceData data;
    data.geometry = geometry;
    ids.push_back(Manage(source).CreateInterface(data)->GetInterfaceId());
  }
  Derive([&](auto& root) {
    for (const auto& body : {drum, ball, cone, ring, sheet}) Include(root, body);
    root.SetScaleExpression(L"2");
    root.SetMirrorPlane(DerivedMirrorPlane::kXY);
  });
  ASSERT_TRUE(target.Result().IsOk());

  // Looks the Kuplet up again on each call, which keeps it valid after the reload. A missing
  // Kuplet gives null, and the casts in the checks turn that into a failure.
  const auto derived = [&](size_t i) {
    const auto kuplet = TargetOf(ids[i]);
    return kuplet ? kuplet->GetRDGeometry() : nullptr;
  };
  const auto check = [&] {
    for (size_t i = 0; i < surfaces.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectTurned(derived(sources.size() - surfaces.size() + i), surfaces[i].second);
    }
    // The rim has its centre at (30, 0, 10) and radius 5, and so arrives at (60, 0, -20) with
    // radius 10. The upright edge runs from z = 0 to 30 at (10, 20) and becomes 60 long with its
    // middle at (20, 40, -30).
    const auto circle3 = ZmoCast<QoxCircle3>(derived(0));
    ASSERT_TRUE(circle3);
    EXPECT_LT(circle3->GetCurve().center().distanceTo({60, 0, -20}), 1e-9);
    EXPECT_NEAR(circle3->GetCurve().majorRadius(), 10, 1e-9);
    const auto segment = ZmoCast<QoxLine3>(derived(1));
    ASSERT_TRUE(segment);
    const ZuGeLineSeg3d upright_now = segment->GetCurve();
    EXPECT_NEAR(upright_now.length(), 60, 1e-9);
    EXPECT_LT(upright_now.midPoint().distanceTo({20, 40, -30}), 1e-9);
    // The free-form edge and face: the source's poles, moved.
    const auto spline = ZmoCast<QoxSpline3>(derived(2));
    ASSERT_TRUE(spline);
    const auto source_curve = ZmoCast<QoxSpline3>(free_curve)->GetSpline3();
    // The curve may run the other way after the mirror, so its parameters are not compared. It has
    // to pass through the moved middle of the source curve and be twice as long.
    EXPECT_LT(spline->GetSpline3()
                  .closestPointTo(Moved(source_curve.midPoint()))
                  .distanceTo(Moved(source_curve.midPoint())),
              1e-7);
    EXPECT_NEAR(spline->GetSpline3().length(), 2 * source_curve.length(), 1e-7);
    const auto nurbs = ZmoCast<QoxSurface3>(derived(3));
    ASSERT_TRUE(nurbs);
    ASSERT_EQ(nurbs->GetKind(), QoxSurface3::Kind::kNurbs);
    const auto& source_net = ZmoCast<QoxSurface3>(free_surface)->GetNurbs();
    ASSERT_EQ(nurbs->GetNurbs().poles.size(), source_net.poles.size());
    // Poles are matched in any order, because a mirrored face may number its net differently. The
    // equal count checked above keeps extra poles from going unnoticed.
    for (const ZuGePoint3d& pole : source_net.poles)
      EXPECT_TRUE(std::ranges::any_of(nurbs->GetNurbs().poles, [&](const ZuGePoint3d& moved) {
        return moved.distanceTo(Moved(pole)) < 1e-9;
      }));
    const auto sketched = ZmoCast<QoxCircle3>(derived(4));
    ASSERT_TRUE(sketched);
    EXPECT_LT(sketched->GetCurve().center().distanceTo({6, 8, -80}), 1e-9);
    EXPECT_NEAR(sketched->GetCurve().majorRadius(), 2, 1e-9);
    // A missing vector is returned as zero, which differs from any unit vector by 1 and thus fails
    // the comparison without a null access.
    const auto direction = [&](size_t i) {
      const auto vector = ZmoCast<QoxDirection3>(derived(i));
      return vector ? vector->GetDirection() : ZuGeVector3d::kZero;
    };
    // The sketched line runs along +y, which a mirror in XY leaves as it is. The vector of the
    // circle and the normal of the sketch point to +z in the source and so come out as -z, and
    // adding +z must give zero.
    EXPECT_LT((direction(5) - ZuGeVector3d::kYAxis).length(), 1e-9);
    // A derived sketch faces as the mirror image of its source.
    EXPECT_LT((direction(6) + ZuGeVector3d::kZAxis).length(), 1e-9);
    EXPECT_LT((direction(7) + ZuGeVector3d::kZAxis).length(), 1e-9);
  };
  check();
  target.SaveAndReload();
  ASSERT_TRUE(target.Recompute().IsOk());
  check();

  // The drum becomes a cone: the Kuplet on its cylinder stands on no other face, while the one
  // that takes cones as well follows onto the cone.
  source.Reimport(
      drum, solids::Made(obx::make_cone, ZuGePoint3d(30, 0, 0), ZuGeVector3d(0, 0, 10), 5.0, 3.0));
  ASSERT_TRUE(target.Recompute().IsOk());
  // This is index 8, the Kuplet made by MakeCylinder. The one after it was made by MakeGenCone on
  // the same face.
  const size_t cylinder = sources.size() - surfaces.size();
  ASSERT_TRUE(TargetOf(ids[cylinder]));
  // The Kuplet is kept even though it lost its face: it stays in the target as lightweight,
  // without geometry.
  EXPECT_TRUE(TargetOf(ids[cylinder])->IsLightweight());
  EXPECT_FALSE(derived(cylinder));
  // The new cone narrows from 5 to 3 over 10. At half height its radius is 4, which doubles to 8,
  // and its half angle is -atan(2 / 10).
  ExpectTurned(derived(cylinder + 1),
               {QoxSurface3::Kind::kCone, {60, 0, -10}, along, 8, 0, -std::atan(0.2)});
}

}  // namespace

namespace {

// The side of a drum in a part placed at (0, 5, 0) in a subassembly placed at (10, 0, 0): the
// derived Kuplet stands on the same side, moved by both.
TEST(DerivedAssemblyKuplets, FindACurvedFaceOfAnOccurrenceNestedInASubassembly) {
  // The drum's side has its origin at half height, (10, 0, 2). The two moves add (0, 5, 0) and
  // (10, 0, 0), which gives (20, 5, 2), with the radius of 1 unchanged.
  TestAssembly top;
  TestAssembly sub("Sub.qzj", top.Folder());
  TestPart& marked = sub.NewPart("Marked");
  const auto drum = marked.Cylinder({10, 0, 0}, 1, 4);
  QoxInterfaceData data;
  data.geometry = QoxGeomUtil::MakeCylinder(marked.Fragment(),
                                            solids::FaceAt(drum->GetModelerBody(), {10, 0, 2}));
  const auto side = SvxManageCompInterface::Of(marked.Part())->CreateInterface(data);
  ASSERT_TRUE(side && marked.Recompute().IsOk());
  const QoxPassiveOccPath inner = sub.Place(marked.Part(), ZuGeMatrix3d::translation({0, 5, 0}));
  ASSERT_TRUE(sub.Recompute().IsOk());
  const QoxPassiveOccPath outer = top.Place(sub.Assembly(), ZuGeMatrix3d::translation({10, 0, 0}));
  ASSERT_TRUE(top.Recompute().IsOk());

  TestPart target("Target.qzk", top.Folder());
  TestAssemblyDerive derive(target, top.Assembly(), [&](TvxRootDANode& root) {
    const TvxAllowNonShared allow(root);
    const TvxDerivedCompSrcKey* occurrence =
        root.GetPrimaryOthersKey()->FindCompKeyOf(outer + inner);
    ASSERT_TRUE(occurrence);
    ASSERT_TRUE(dynamic_cast<TvxOtherOccMultiNode&>(*occurrence->GetParent()).Setup());
    occurrence->FindSrcKeyOf(side->GetNode())->GetParent()->SetState(DerivedState::kDerived);
  });
  ASSERT_TRUE(target.Result().IsOk());
  SvxQueryCompInterface* query = SvxQueryCompInterface::Of(target.Part());
  QoxInterfaceIds ids;
  query->GetAllInterfaceIds(ids, true);
  ASSERT_EQ(ids.size(), 1u);
  // The same figure is checked again after the reload, with the service fetched anew from the
  // part, so the stored form has to lead back to the same face.
  ExpectTurned(query->GetInterfaceGeometry(ids[0]),
               {QoxSurface3::Kind::kCylinder, {20, 5, 2}, ZuGeVector3d::kZAxis, 1});
  target.SaveAndReload();
  ASSERT_TRUE(target.Recompute().IsOk());
  ExpectTurned(SvxQueryCompInterface::Of(target.Part())->GetInterfaceGeometry(ids[0]),
               {QoxSurface3::Kind::kCylinder, {20, 5, 2}, ZuGeVector3d::kZAxis, 1});
}

// The cells have to be given in the order of the table's columns, since a row carries no labels of
// its own.
QoxDeselRow Row(std::initializer_list<const wchar_t*> cells) {
  QoxDeselRow row;
  for (const wchar_t* cell : cells) row.emplace_back(cell);
  return row;
}

// A family member that lacks a body leaves out the Kuplet on that body's face, rather than make it
// from the source's data as a derive of the part would; the Kuplet on the body it keeps is taken.
TEST(FamilyMemberKuplets, LeaveOutThoseOnWhatTheMemberLacks) {
  TestPart source("Family.qzk");
  TestPart target("Member.qzk", source.Folder());
  const auto box = source.Box({0, 0, 0}, {10, 20, 30});
  const auto extra = source.Box({100, 0, 0}, {101, 1, 1});
  // The table finds the body's feature by this label, so it has to be set for the column "Extra"
  // to have something to act on.
  source.MakerOf(extra)->SetBrowserLabel(L"Extra");
  for (const auto& [name, body, middle] :
       {std::tuple{L"End", box, ZuGePoint3d(10, 10, 15)}, {L"Away", extra, {101, 0.5, 0.5}}}) {
    QoxInterfaceData data;
    data.name = name;
    data.geometry =
        QoxGeomUtil::MakePlane(source.Fragment(), solids::FaceAt(body->GetModelerBody(), middle));
    ASSERT_TRUE(SvxManageCompInterface::Of(source.Part())->CreateInterface(data));
  }
  const auto table = source.New<QoxDeselTable>(Row({L"Extra", L"End", L"Away"}));
  // The row leaves the body out but asks for the Kuplet on it all the same. That sets the two
  // against each other: the body's absence must win over the "Include" in the last column.
  table->SetMember(L"Short", Row({L"Exclude", L"Include", L"Include"}));
  ASSERT_TRUE(source.Recompute().Succeeded());

  TvxRootFamletNode root;
  ASSERT_TRUE(root.SetDeselMember(table, L"Short"));
  ASSERT_TRUE(root.InitializeFrom(source.Part(), target.Fragment()));
  QoxNodeSet nodes;
  ASSERT_TRUE(root.Build(nodes));
  ASSERT_TRUE(target.Recompute().Succeeded());
  // A further update with nothing changed must succeed as well and must not bring the left-out
  // Kuplet back.
  ASSERT_TRUE(target.Recompute().Succeeded());

  const SvxQueryCompInterface& query = *SvxQueryCompInterface::Of(target.Part());
  QoxInterfaceIds ids;
  query.GetAllInterfaceIds(ids, true);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(query.GetInterfaceName(ids.front()), L"End");
  // The Kuplet that remains still stands on the plane of its face, so it was not made from data
  // alone.
  EXPECT_TRUE(ZmoCast<QoxPlane>(query.GetInterfaceGeometry(ids.front())));
}

}  // namespace
