/*
 * Checks that faces and edges keep names by which they can be found again after booleans, copies,
 * transforms, edits and a reload. Bodies get a feature number through Named, operations carry
 * those names on or derive new ones, and Match looks a name up in a body, which may be one rebuilt
 * with other dimensions. Further tests steer the naming through tag manager options, handed names
 * or a merge order that holds while its scope object lives. Faces and edges are picked by their
 * middle point, so those points depend on the dimensions used.
 */
#include "platform/kernel/entity_wrapper.h"
#include "platform/kernel/thicken.h"
#include "platform/naming/face_color.h"
#include "platform/naming/face_merge.h"
#include "platform/naming/generated_names.h"
#include "platform/naming/matching.h"
#include "platform/naming/name_making.h"
#include "platform/naming/name_table.h"
#include "platform/naming/name_util.h"
#include "platform/naming/split_name_util.h"
#include "platform/naming/tag_managers.h"
#include "platform/storage/fields.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;

using FqxNameUtil::GetName;
using testing::ElementsAre;
using testing::IsEmpty;

// Tags the body handed in, not a copy, and returns it so that the call can stand inside an
// operation's arguments.
ObxBODY Named(uint32_t feature, const ObxBODY& body) {
  FqxTagMgrPrimitiveBody(FqxFeatureIdentifier::OfNode(feature)).Tag(body);
  return body;
}

// The same fields object writes on the first pass and reads on the second, with the rewind in
// between. A read that does not fit what was written shows up as a failed stream.
template <typename T>
T Reloaded(T value) {
  ZmoStream stream;
  ZmoFields fields(stream);
  fields(value);
  stream.Rewind();
  T read;
  fields(read);
  EXPECT_FALSE(stream.Failed());
  return read;
}

// GetName reads the name that a face carries, which the pieces of a split face share. The name
// made here also works for edges and tells such pieces apart.
FqxName NameFor(const ObxENTITY& entity) { return FqxNameMakingManager().MakeName(entity); }

std::vector<ObxENTITY> Match(const ObxBODY& body, const FqxName& name) {
  return FqxMatchingManager({body}).MatchName(name);
}

// A plate whose top a slot divides in two.
ObxBODY Slotted(double length, double slot_at) {
  // The slot is 1 wide and 1 deep and overshoots the plate in y, so it cuts right across. With
  // length 8 and slot_at 3 the top becomes 0 to 3 and 4 to 8; with slot_at 7.5 the slot runs off
  // the end and one piece, 0 to 7.5, is left.
  const ObxBODY body = Named(1, Box({0, 0, 0}, {length, 4, 2}));
  EXPECT_TRUE(Ok(obx::subtract(Named(2, Box({slot_at, -1, 1}, {slot_at + 1, 5, 3})), body)));
  return body;
}

TEST(Naming, AFaceKeepsItsNameAndColourThroughEverything) {
  ObxBODY body = Named(1, Box({0, 0, 0}, {4, 4, 4}));
  const FqxName name = GetName(FaceAt(body, {2, 2, 4}));
  FqxFFColorUtil::AttachFFColorAttrib(FaceAt(body, {2, 2, 4}), {FqxFFColorKind::kFace, L"Red"});
  // Collects the red faces of the current body, which is captured by reference and replaced along
  // the way. Matching the name must give exactly those faces, in the same order.
  const auto expect_top = [&](const char* after, size_t pieces, double area) {
    std::vector<ObxENTITY> red;
    double total = 0;
    for (const ObxFACE& face : obx::get_all_faces(body)) {
      const auto color = FqxFFColorUtil::GetFFColorData(FqxFFColorKind::kFace, face);
      if (color && color->name == L"Red") total += Area(red.emplace_back(face));
    }
    EXPECT_EQ(red.size(), pieces) << after;
    EXPECT_NEAR(total, area, 1e-9) << after;
    EXPECT_EQ(Match(body, name), red) << after;
  };

  body = Copy(body);
  expect_top("copy", 1, 16);
  // Mirrors x to 4 - x, which puts the cube back onto itself with its orientation reversed.
  ASSERT_TRUE(Ok(obx::transform_body(
      ZuGeMatrix3d::coordSystem({4, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}), body)));
  expect_top("mirror", 1, 16);
  ASSERT_TRUE(Ok(obx::transform_body(ZuGeMatrix3d::scaling(2), body)));
  expect_top("scale", 1, 64);
  const ObxFACE top = FaceAt(body, {4, 4, 8});
  // The slot takes 2 x 8 = 16 out of the 8 x 8 top, leaving 48 in two pieces.
  ASSERT_TRUE(Ok(obx::subtract(Named(2, Box({3, -1, 6}, {5, 9, 9})), body)));
  expect_top("cut", 2, 48);
  // One of the two pieces is still the very face object from before the cut.
  EXPECT_EQ(FaceAt(body, {1.5, 4, 8}), top);
  // The new box is flush with the top and adds 1 x 8 to the right-hand piece, giving 56. The
  // merged face keeps the old name and colour, so the count stays at two.
  ASSERT_TRUE(Ok(obx::unite(Named(3, Box({8, 0, 0}, {9, 8, 8})), body)));
  expect_top("merge", 2, 56);
  body = Reloaded(body);
  expect_top("reload", 2, 56);
}

// A square sheet that feature 7 made, made 1 thick by feature 9 under those options.
ObxBODY Thickened(const FqxTagOptions& options) {
  const ObxBODY slab = Named(7, Square({0, 0, 0}, 2, 2));
  // The manager is handed to the operation itself, so names are given while the slab is being
  // made.
  const FqxTagManager tags(FqxFeatureIdentifier::OfNode(9), options);
  EXPECT_TRUE(Ok(obx::thicken_body(slab, 1, &tags)));
  return slab;
}

TEST(TagManager, NamesWhatItsScopeCoversKeepsTheNamesOfKeptFeaturesAndSharesItsTable) {
  const ObxBODY plain = Thickened({});
  const FqxName made = GetName(FaceAt(plain, {1, 1, 1}));
  ASSERT_TRUE(made);
  // The top belongs to feature 9, which made it, and names the sheet's face from feature 7 as its
  // one source.
  EXPECT_EQ(made->identifier.GetNodeId(), 9u);
  ASSERT_EQ(made->sources.size(), 1u);
  EXPECT_EQ(made->sources[0]->identifier.GetNodeId(), 7u);

  EXPECT_EQ(GetName(FaceAt(Thickened({.scope = ObxTaggingScope::kFaces}), {1, 1, 1})), made);
  // With edges alone in scope no face has a name afterwards, not even the one where the tagged
  // sheet lay.
  const ObxBODY no_faces = Thickened({.scope = ObxTaggingScope::kEdges});
  for (const ObxFACE& face : obx::get_all_faces(no_faces)) EXPECT_FALSE(GetName(face));

  // Keeping feature 7 gives both large faces the sheet's own name. The sides do not come from a
  // face of the sheet and still belong to feature 9.
  const ObxBODY kept = Thickened({.kept_ids = {7}});
  const FqxName source = GetName(FaceAt(Named(7, Square({0, 0, 0}, 2, 2)), {1, 1, 0}));
  EXPECT_EQ(GetName(FaceAt(kept, {1, 1, 0})), source);
  EXPECT_EQ(GetName(FaceAt(kept, {1, 1, 1})), source);
  EXPECT_EQ(GetName(FaceAt(kept, {1, 0, 0.5}))->identifier.GetNodeId(), 9u);

  FqxNameTable table;
  const ObxBODY shared = Thickened({.name_table = &table});
  EXPECT_EQ(table.size(), 6u);
  for (const ObxFACE& face : obx::get_all_faces(shared)) EXPECT_TRUE(table.Contains(GetName(face)));
  (void)Thickened({.name_table = &table});
  // The second slab produces names equal to the first one's, so the table finds them and does not
  // grow beyond one per face.
  EXPECT_EQ(table.size(), 6u);
}

// Changes a copy of the record behind the name; faces carrying the given name are not affected.
FqxName Reidentified(const FqxName& name, const FqxFeatureIdentifier& identifier) {
  FqxBrepName copy = *name;
  copy.identifier = identifier;
  return FqxName(std::move(copy));
}

// A name handed under another identity stands for what the feature makes alike; one that differs
// in anything else does not.
TEST(GeneratedNames, AHandedNameStandsForANameAlikeButForItsFeature) {
  const FqxName made = GetName(FaceAt(Thickened({}), {1, 1, 1}));
  const FqxFeatureIdentifier derived({{77, kFqxNoIndex}, {9, kFqxNoIndex}});
  FqxBrepName other_role = *made, other_source = *made, other_kind = *made;
  other_role.role = ObxRole::kBlend;
  // Here the feature agrees and the identity of the source differs. The freedom applies to the
  // outermost identity alone, so this name does not stand for the made one.
  other_source.sources = {Reidentified(made->sources[0], derived)};
  other_kind.kind = FqxNameKind::kProtoFeatureEdge;
  // The first entry has to spell out std::pair, because the element type is deduced from it. The
  // last entry checks that an empty name stands for nothing.
  for (const auto& [handed, stands_for] : {std::pair{made, true},
                                           {Reidentified(made, derived), true},
                                           {Reidentified(FqxName(other_role), derived), false},
                                           {FqxName(other_source), false},
                                           {FqxName(other_kind), false},
                                           {FqxName(), false}}) {
    SCOPED_TRACE(handed.ToString());
    EXPECT_EQ(FqxNameUtil::StandsFor(handed, made), stands_for);
  }
}

TEST(GeneratedNames, ATagManagerGivesEachHandedNameToOneEntityOnly) {
  const ObxBODY plain = Thickened({});
  const FqxFeatureIdentifier derived({{77, kFqxNoIndex}, {9, kFqxNoIndex}});
  // Entry 0 is for the top, entry 1 for one side, and entry 2 competes with entry 0 for the top
  // and loses.
  FqxGeneratedNames handed;
  for (const ZuGePoint3d& middle : {ZuGePoint3d{1, 1, 1}, ZuGePoint3d{1, 0, 0.5}})
    handed.Add(Reidentified(GetName(FaceAt(plain, middle)), derived));
  // The same again under another identity: the first that stands for a face is the one it gets.
  handed.Add(Reidentified(GetName(FaceAt(plain, {1, 1, 1})), FqxFeatureIdentifier::OfNode(5)));

  const ObxBODY named = Thickened({.generated_names = &handed});
  EXPECT_EQ(GetName(FaceAt(named, {1, 1, 1})), handed[0]);
  EXPECT_EQ(GetName(FaceAt(named, {1, 0, 0.5})), handed[1]);
  // The other sides were handed nothing and fall back to the names they have without handed names.
  for (const ZuGePoint3d& middle : {ZuGePoint3d{2, 1, 0.5}, ZuGePoint3d{1, 2, 0.5}})
    EXPECT_EQ(GetName(FaceAt(named, middle)), GetName(FaceAt(plain, middle)));
  EXPECT_EQ(GetName(FaceAt(named, {1, 1, 0})), GetName(FaceAt(plain, {1, 1, 0})));
}

TEST(Naming, TheMergeOrderPicksTheSurvivorAndTheLostNameStillResolves) {
  // Whichever face computes prior to the other gives the merged face its name, so this order lets
  // feature 2 win where feature 1 does by default.
  struct LaterFeatureFirst : ObxFaceMergeOrder {
    bool ComputesPriorTo(const ObxAttributes& a, const ObxAttributes& b) const override {
      return GetName(a).GetFeatureTag() > GetName(b).GetFeatureTag();
    }
  } later_first;

  for (const bool reordered : {false, true}) {
    const ObxBODY body = Named(1, Box({0, 0, 0}, {2, 2, 2})),
                  tool = Named(2, Box({2, 0, 0}, {4, 2, 2}));
    FqxName survivor = GetName(FaceAt(body, {1, 1, 2})), lost = GetName(FaceAt(tool, {3, 1, 2}));
    // The order applies while its scope object exists. Being optional, it is created in the second
    // round alone and ends with it.
    std::optional<FqxFaceMergeOrderScope> order;
    if (reordered) {
      order.emplace(later_first);
      std::swap(survivor, lost);
    }
    // The register is declared before the scope that fills it, so it is destroyed after the scope
    // has ended.
    FqxFaceMergeRegister merges;
    const FqxFaceMergeRegisterScope recording(&merges);
    ASSERT_TRUE(Ok(obx::unite(tool, body)));

    // The tops 0 to 2 and 2 to 4 have become one face with its middle at x = 2. The lost name must
    // lead there, and the register must list it under the survivor.
    const ObxFACE top = FaceAt(body, {2, 1, 2});
    EXPECT_EQ(GetName(top), survivor);
    EXPECT_THAT(Match(body, lost), ElementsAre(top));
    EXPECT_THAT(FqxNameUtil::GetMergedFaceNames(merges, survivor), ElementsAre(lost));
  }
}

TEST(Matching, EveryNameFindsItsOwnEntityAfterADeriveAndAReload) {
  const ObxBODY body = Slotted(8, 3);
  // A cross hole leaves rival edges that have the same faces all around.
  const ObxBODY pin = Named(3, Cylinder({6, 2, 2}, 1, 4)),
                drill = Named(4, Cylinder({0, 0, 0}, 0.3, 4));
  // Turns the drill's axis from z to y, so that it runs from (6,0,4) to (6,4,4), straight through
  // the pin at half its height.
  ASSERT_TRUE(Ok(obx::transform_body(
      ZuGeMatrix3d::coordSystem({6, 0, 4}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}), drill)));
  ASSERT_TRUE(Ok(obx::unite(pin, body)));
  ASSERT_TRUE(Ok(obx::subtract(drill, body)));

  const FqxFeatureTag derive{{77, kFqxNoIndex}};
  ObxBODY derived = Copy(body);
  FqxNameUtil::PrependFeatureTag(derive, derived);
  // A factor of -2 doubles the size and also turns the body inside out through the origin, so
  // matching cannot lean on lengths or on handedness.
  ASSERT_TRUE(Ok(obx::transform_body(ZuGeMatrix3d::scaling(-2), derived)));
  derived = Reloaded(derived);

  for (const ObxENTITY& entity : obx::get_all_entities(body)) {
    if (entity.Kind() == ObxKind::kLump) continue;
    const FqxName name = Reloaded(NameFor(entity));
    SCOPED_TRACE(Wyx::ToUtf8(name.ToString()));
    EXPECT_THAT(Match(body, name), ElementsAre(entity));
    // Once the tag has been put in front, the plain name must find nothing in the derived body.
    // With the prefix it finds exactly the counterpart, recognised by an entity id that survives
    // the copy, the transform and the reload.
    EXPECT_THAT(Match(derived, name), IsEmpty());
    EXPECT_THAT(Match(derived, name.Prefixed(derive)),
                ElementsAre(obx::find_entity(derived, entity.Id())));
  }
  EXPECT_EQ(FqxNameUtil::GetFeatureFaces(derived, derive), obx::get_all_faces(derived));
}

TEST(Matching, FollowsAnUpstreamEditAndNeverPicksAnotherFace) {
  const ObxBODY before = Slotted(8, 3);
  // Both pieces carry the same face name, so these made names have to record which side of the
  // slot is meant.
  const FqxName left = NameFor(FaceAt(before, {1.5, 2, 2})),
                right = NameFor(FaceAt(before, {6, 2, 2}));
  const FqxName right_front = NameFor(EdgeAt(before, {6, 0, 2}));

  // The slot now lies at 9 to 10, so the right piece spans 10 to 12 with its middle at 11.
  const ObxBODY longer = Slotted(12, 9);
  EXPECT_THAT(Match(longer, right), ElementsAre(FaceAt(longer, {11, 2, 2})));
  EXPECT_THAT(Match(longer, right_front), ElementsAre(EdgeAt(longer, {11, 0, 2})));

  // Nothing is left to the right of this slot. The names from that side must come back empty;
  // falling back to the left piece would be a wrong answer.
  const ObxBODY slot_at_end = Slotted(8, 7.5);
  EXPECT_THAT(Match(slot_at_end, left), ElementsAre(FaceAt(slot_at_end, {3.75, 2, 2})));
  EXPECT_THAT(Match(slot_at_end, right), IsEmpty());
  EXPECT_THAT(Match(slot_at_end, right_front), IsEmpty());

  const ObxBODY no_slot = Named(1, Box({0, 0, 0}, {8, 4, 2}));
  // Without a slot the top is undivided, and the name of a piece resolves to the whole face.
  EXPECT_THAT(Match(no_slot, right), ElementsAre(FaceAt(no_slot, {4, 2, 2})));
}

TEST(Matching, ACombinedToolsFaceIsFoundOnTheResultUnlessTheToolWasKept) {
  const ObxBODY body = Named(1, Box({0, 0, 0}, {4, 4, 4})),
                kept = Named(2, Box({1, 1, 3}, {3, 3, 6}));
  const FqxName name = GetName(FaceAt(kept, {2, 2, 6}));
  const ObxBODY tool = Copy(kept);
  // The copy is tagged for feature 3 before the unite, while kept retains the names of feature 2
  // alone.
  FqxTagMgrCombine::TagToolBodyFaces(tool, FqxFeatureIdentifier::OfNode(3));
  ASSERT_TRUE(Ok(obx::unite(tool, body)));
  // Five of the tool's six faces remain: its bottom at z = 3 lies inside the body and vanishes.
  EXPECT_EQ(FqxNameUtil::GetFeatureFaces(body, {{3, kFqxNoIndex}}).size(), 5u);
  EXPECT_THAT(Match(body, name), ElementsAre(FaceAt(body, {2, 2, 6})));
  // With kept among the bodies searched, its own face is the single answer and the one on the
  // result is not reported.
  EXPECT_THAT(FqxMatchingManager({body, kept}).MatchFaceName(name),
              ElementsAre(FaceAt(kept, {2, 2, 6})));
}

TEST(SplitNames, AnOrientationCurveMovesWithItsBody) {
  const ObxBODY sheet = Square({0, 0, 0}, 1, 1);
  FqxSplitNameUtil::SetFeatureOrientCurve(sheet, {1, 0, 0}, {0, 1, 0});
  // Scaling by -1 about (0,0,1) sends the origin (1,0,0) to (-1,0,2) and reverses the direction.
  ASSERT_TRUE(Ok(obx::transform_body(ZuGeMatrix3d::scaling(-1, {0, 0, 1}), sheet)));
  const auto curve = FqxSplitNameUtil::GetFeatureOrientationCurve(obx::get_face(Reloaded(sheet)));
  ASSERT_TRUE(curve);
  EXPECT_EQ(curve->origin, ZuGePoint3d(-1, 0, 2));
  EXPECT_EQ(curve->direction, ZuGeVector3d(0, -1, 0));
}

TEST(Naming, ForeignModelsKeepTheirVolumeAndNamesThroughBooleans) {
  const ObxBODY screw = SampleModel("step/screw.step");
  EXPECT_NEAR(Volume(screw), 3.78827, 1e-4);
  EXPECT_EQ(obx::get_all_faces(screw).size(), 10u);

  for (const char* file :
       {"step/screw.step", "step/linkrods.step", "occ/Pump_Nut.brep", "occ/CrankArm.brep"}) {
    SCOPED_TRACE(file);
    const ObxBODY model = Named(1, SampleModel(file));
    // The small uneven offsets keep the box's faces off planes through the exact middle, where a
    // symmetrical model may have faces or edges of its own.
    const ZuGePoint3d corner = Middle(model) + ZuGeVector3d(0.013, 0.017, 0.011);
    double volume = 0;
    for (const ObxBooleanType type : {ObxBooleanType::kSubtract, ObxBooleanType::kIntersect}) {
      const ObxBODY part = Copy(model);
      // Built afresh in each round, as the boolean uses it up. It reaches far beyond the corner in
      // x and z and both ways in y.
      const ObxBODY box =
          Box(corner - ZuGeVector3d(0, 1000, 0), corner + ZuGeVector3d(1000, 1000, 1000));
      ASSERT_TRUE(Ok(obx::boolean(Named(2, box), part, type)));
      EXPECT_GT(Volume(part), 0);
      volume += Volume(part);
      for (const ObxFACE& face : obx::get_all_faces(part)) EXPECT_TRUE(GetName(face));
    }
    // Subtracting and intersecting with the same box give two parts that make up the model, so
    // their volumes must add up to its own. Dividing makes the tolerance relative to the model's
    // size.
    EXPECT_NEAR(volume / Volume(model), 1, 1e-4);
  }
}

}  // namespace
