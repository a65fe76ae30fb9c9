/*
 * Tests splitting by planes, sketches, surfaces and 3D wires, for the feature that splits by one
 * tool and the one that cuts a body into several pieces with a set of tools. Most tests start from
 * a fixture holding a part and a 10 by 6 by 4 block of volume 240; it builds a tool in that part,
 * adds a split and keeps the result bodies for measuring. A table of tools with hand-computed
 * volumes and face counts drives the basic tests of all three methods. The rest cover failures,
 * older stored revisions, the names of cut faces and imprinted edges, and what happens when an
 * input changes after the split.
 */
#include "module/features/split/split.h"

#include <numbers>

#include "module/features/boundary_patch/boundary_patch.h"
#include "platform/model/profiles/silhouette.h"
#include "platform/model/profiles/wire_set.h"

#include "module/features/common/split_face_operations.h"
#include "module/features/common/split_tool_bodies.h"
#include "module/features/split/split_body.h"
#include "module/features/split/split_states.h"
#include "platform/model/diagnoses/feature_diagnoses.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/name_util.h"
#include "platform/naming/split_name_util.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using enum QoxSplitMethod;
using std::numbers::pi;

// The kind tells the split which sort of tool it has, and the index says which slot of its state
// list receives the state. The two must agree, so the fixture's methods set them together.
struct Tool {
  QoxSplitToolKind kind;
  QoxSplit::State index;
  ZmoRef<QoxState> state;
};

// A split into bodies empties the block's own body and fills the results, while the other two
// methods change the body in place. Tools must come from the same fixture as the split that uses
// them, because their states live in its part.
struct Block {
  Tool Plane(ZuGePoint3d origin, ZuGeVector3d normal = ZuGeVector3d::kZAxis) {
    return {QoxSplitToolKind::kWorkPlane, QoxSplit::kPlane,
            QoxSketchUtil::NewWorkPlane(part.Fragment(), {origin, normal})};
  }
  Tool Path(const sketches::Sketch& sketch) {
    return {QoxSplitToolKind::kSketch, QoxSplit::kWires, sketches::PathOf(sketch)};
  }
  Tool Lines(const std::vector<ZuGePoint2d>& corners) {
    const auto sketch = sketches::SketchAt(part.Part(), 7);
    QoxSketchUtil::AddLines(sketch, corners);
    return Path(sketch);
  }
  Tool Surface(const ObxBODY& sheet) {
    return {QoxSplitToolKind::kSurface, QoxSplit::kSurface, part.Import(sheet)};
  }
  Tool Wire(const std::vector<ZuGePoint3d>& corners) {
    const auto sketch = QoxSketchUtil::NewSketch3d(part.Fragment());
    QoxSketchUtil::AddLines(sketch, corners);
    return {QoxSplitToolKind::kWire3d, QoxSplit::kWires,
            QoxProfileUtil::NewPath(sketch)->GetWireSet()};
  }

  // No faces means that all faces are divided, so an empty list also sets the flag that comes
  // second in the state list. The two bodies for the results are added only for a split into
  // bodies.
  ZmoRef<QoxFeature> Split(QoxSplitMethod method, const Tool& tool, bool side = false,
                           const std::vector<ObxFACE>& faces = {}) {
    QoxStates states{part.New<QoxSplitMethodEnum>(method),
                     part.New<QoxBool>(faces.empty()),
                     part.New<QoxFaceSet>(faces),
                     part.New<QoxSplitToolEnum>(tool.kind),
                     nullptr,
                     nullptr,
                     part.New<QoxBool>(side),
                     part.Matched({body}),
                     nullptr};
    // The slots for the plane, the wires and the surface start out null, and only the one that the
    // tool belongs to is filled.
    states[tool.index] = tool.state;
    if (method == kBody) states.push_back(NewResults(2));
    return part.Add(QoxSplit::g_guid, states);
  }
  // The count is not derived from the tools: parallel cuts right through the block make one piece
  // more than there are tools, and a test may pass a wrong count on purpose.
  ZmoRef<QoxFeature> SplitBody(const std::vector<Tool>& tools, size_t count) {
    const auto set = part.New<QoxSplitToolStateSet>();
    for (const Tool& tool : tools) {
      const auto split_tool = part.New<QoxSplitTool>(tool.state);
      // Ties the wrapper to the plane, wire or surface behind it, in addition to the wrapper's own
      // use of that state.
      part.New<QoxSplitToolConstraint>(tool.state, split_tool);
      set->Add(split_tool);
    }
    return part.Add(QoxSplitBody::g_guid,
                    {set, part.Matched({body}), part.New<QoxSplitVolumeData>(), NewResults(count)});
  }
  // Forgets the bodies of the previous split, so a test that still needs them has to copy the
  // results before it splits again.
  ZmoRef<QoxState> NewResults(size_t count) {
    results.clear();
    while (results.size() < count) results.push_back(part.New<QoxBody>());
    return part.New<QoxBodyStateSet>(results);
  }
  // Looks the face up in the body's present geometry, so it has to be called before the split that
  // is to divide that face.
  ObxFACE FaceAt(ZuGePoint3d middle) const {
    return solids::FaceAt(body->GetModelerBody(), middle);
  }

  // The part has to be declared before the body, because members are initialized in order and the
  // body's initializer uses it.
  TestPart part;
  ZmoRef<QoxBody> body = part.Box({0, 0, 0}, {10, 6, 4});
  QoxBodies results;
};

// `first` is what the first result body gets, and what a cut takes away, while the side flag is
// off.
struct ToolCase {
  const char* what;
  // A function rather than a finished tool, since each test builds the tool anew inside the part
  // of its own block.
  Tool (*make)(Block&);
  double first;
  // The first count is for the first body alone, the second for the whole block after its faces
  // are divided. A plane right through crosses four of the six faces, which makes 6 + 4 = 10.
  size_t first_faces, divided_faces;
};

const ToolCase kTools[] = {
    {"work plane",
     [](Block& block) {
       // The first body lies on the side that the normal points to: 10 * 6 * 3 = 180 above z = 1.
       return block.Plane({0, 0, 1});
     },
     180, 6, 10},
    {"short line",
     [](Block& block) {
       // The line is only 1 long, but its ends are extended across the block. The first body lies
       // to the left of its direction, where x < 2: 2 * 6 * 4 = 48.
       return block.Lines({{2, 2}, {2, 3}});
     },
     48, 6, 10},
    {"corner",
     [](Block& block) {
       // The end lines are extended to y = 0 and x = 0, which encloses a 3 by 2 corner: 3 * 2 * 4
       // = 24.
       return block.Lines({{3, 1}, {3, 2}, {1, 2}});
     },
     24, 6, 10},
    {"circle",
     [](Block& block) {
       // A closed curve needs no extension. The plug has a wall and two discs, and only the top
       // and the bottom of the block are divided: 6 + 2 = 8 faces.
       return block.Path(sketches::Circle(block.part.Part(), {5, 3}, 1));
     },
     4 * pi, 3, 8},
    {"arc",
     [](Block& block) {
       // The half circle is extended straight down from both ends to y = 0. The piece is a 2 by 2
       // by 4 box of 16 plus half a cylinder of 2 pi. The face at y = 0 falls into three parts, so
       // the count is again 10.
       const auto sketch = sketches::SketchAt(block.part.Part());
       QoxSketchUtil::AddArc(sketch, {5, 2}, {6, 2}, {4, 2});
       return block.Path(sketch);
     },
     16 + 2 * pi, 6, 10},
    {"surface",
     [](Block& block) {
       // Here the first body is the one below the sheet, 10 * 6 * 1 = 60, the opposite of the work
       // plane at the same height.
       return block.Surface(solids::Square({-1, -1, 1}, 20, 20));
     },
     60, 6, 10},
};

TEST(Split, MakesTwoBodiesThatTheSideFlagSwaps) {
  for (const ToolCase& tool : kTools) {
    SCOPED_TRACE(tool.what);
    Block block;
    const auto split = block.Split(kBody, tool.make(block));
    EXPECT_TRUE(IsStableSolid(block.part, block.results[0], {tool.first, tool.first_faces}));
    EXPECT_TRUE(HasFigures(block.results[1], 240 - tool.first));
    // A split into bodies uses up the blank, so the volume must not be counted there as well.
    EXPECT_TRUE(block.body->IsNull());
    // The flag is flipped on the existing feature, so the same two bodies trade places on a
    // recompute.
    split->GetState<QoxBool>(QoxSplit::kSide)->SetValue(true);
    EXPECT_TRUE(block.part.Recompute().Succeeded());
    EXPECT_TRUE(HasFigures(block.results[1], tool.first));
  }
}

TEST(Split, CutsAwayEitherSide) {
  for (const ToolCase& tool : kTools) {
    SCOPED_TRACE(tool.what);
    Block block;
    const auto split = block.Split(kCutAway, tool.make(block));
    EXPECT_TRUE(IsStableSolid(block.part, block.body, 240 - tool.first));
    split->GetState<QoxBool>(QoxSplit::kSide)->SetValue(true);
    EXPECT_TRUE(block.part.Recompute().Succeeded());
    EXPECT_TRUE(HasFigures(block.body, {tool.first, tool.first_faces}));
  }
}

TEST(Split, DividesAllFaces) {
  for (const ToolCase& tool : kTools) {
    SCOPED_TRACE(tool.what);
    Block block;
    block.Split(kFaces, tool.make(block));
    // Dividing faces only adds edges, so the volume stays at 240 for each tool.
    EXPECT_TRUE(IsStableSolid(block.part, block.body, {240, tool.divided_faces}));
  }
}

TEST(Split, DividesOnlyTheChosenFacesAndLaterBooleansKeepThem) {
  Block block;
  // Only the top is chosen, so the plane x = 2 adds one face, although it would cross four.
  block.Split(kFaces, block.Plane({2, 0, 0}, ZuGeVector3d::kXAxis), false,
              {block.FaceAt({5, 3, 4})});
  EXPECT_TRUE(HasFigures(block.body, {240, 7}));
  // The wire runs along the wall y = 0 from one end to the other and divides that wall alone.
  block.Split(kFaces, block.Wire({{0, 0, 1}, {5, 0, 2}, {10, 0, 1}}));
  EXPECT_TRUE(HasFigures(block.body, {240, 8}));
  // The cylinder stands across the line imprinted at x = 2 and reaches from z = 3 out through the
  // top, so it removes pi * 1 * 1. It adds a wall and a floor to the 8 faces, and both halves of
  // the top must survive.
  block.part.Combine(block.body, {block.part.Cylinder({2, 3, 3}, 1, 2)}, QoxOperation::kCut);
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {240 - pi, 10}));
}

TEST(Split, HalvesACylindricalFaceWhereverItsSeamLies) {
  // The two planes meet the cylinder's wall along different lines, so a seam can lie in at most
  // one of them. Both times the wall and the two discs are halved, from 3 faces to 6.
  for (const ZuGeVector3d normal : {ZuGeVector3d::kXAxis, ZuGeVector3d::kYAxis}) {
    Block block;
    block.part.Reimport(block.body, solids::Cylinder({}, 1, 2));
    block.Split(kFaces, block.Plane({}, normal));
    EXPECT_TRUE(IsStableSolid(block.part, block.body, {2 * pi, 6}));
  }
}

TEST(Split, HalvesACylinderAlongItsAxisIntoHalvesOfFourFaces) {
  for (const ZuGeVector3d normal : {ZuGeVector3d::kXAxis, ZuGeVector3d::kYAxis}) {
    for (const bool side : {false, true}) {
      Block block;
      block.part.Reimport(block.body, solids::Cylinder({}, 1, 2));
      block.Split(kBody, block.Plane({}, normal), side);
      // Each half has half the wall, two half discs and the flat cut: 4 faces with a volume of 2 *
      // pi / 2. A wall left in two pieces at the seam would raise the count.
      EXPECT_TRUE(IsStableSolid(block.part, block.results[0], {pi, 4}));
      EXPECT_TRUE(HasFigures(block.results[1], {pi, 4}));

      Block cut;
      cut.part.Reimport(cut.body, solids::Cylinder({}, 1, 2));
      cut.Split(kCutAway, cut.Plane({}, normal), side);
      EXPECT_TRUE(IsStableSolid(cut.part, cut.body, {pi, 4}));
    }
  }
}

// Each half cylinder is halved by y = 0.
TEST(Split, MakesSolidsThatBooleansRead) {
  Block block;
  block.part.Reimport(block.body, solids::Cylinder({}, 1, 2));
  block.Split(kBody, block.Plane({}, ZuGeVector3d::kXAxis));
  for (const auto& half : block.results)
    EXPECT_TRUE(CombinesWithABox(block.part, half, pi, {{-2, 0, -1}, {2, 2, 3}, pi / 2}));
}

TEST(Split, GathersThePiecesOfOneSideAndHonoursTheOrientationOfItsBodies) {
  Block block;
  // The slot, 2 wide and open at the top, leaves two towers above z = 1. Splitting at z = 3 cuts
  // off two separate blocks of 4 * 6 * 1 = 24 each, and both belong to the first body: volume 48
  // and 12 faces.
  block.part.Combine(block.body, {block.part.Box({4, -1, 1}, {6, 7, 5})}, QoxOperation::kCut);
  const auto split = block.Split(kBody, block.Plane({0, 0, 3}));
  EXPECT_TRUE(IsStableSolid(block.part, block.results[0], {48, 12}));

  // An orientation stored for just one of the two bodies makes the split comatose and leaves both
  // empty. Once the second body has the opposite orientation, the split computes and the towers go
  // to the second body.
  Zmo::New<QoxSplitBodyOrientationAttrib>(split, block.results[0], false);
  (void)block.part.RecomputeAll();
  EXPECT_TRUE(split->IsComatose());
  EXPECT_TRUE(block.results[0]->IsNull() && block.results[1]->IsNull());
  Zmo::New<QoxSplitBodyOrientationAttrib>(split, block.results[1], true);
  EXPECT_TRUE(block.part.RecomputeAll().Succeeded());
  EXPECT_TRUE(IsStableSolid(block.part, block.results[1], 48));
}

TEST(Split, ABallInsideTheBodyTakesOutItsCore) {
  Block block;
  const ObxBODY ball = solids::Sphere({5, 3, 2}, 1);
  // Turns the solid ball into a sheet, so that it can act as a surface tool.
  ASSERT_TRUE(solids::Ok(obx::make_body_2d(ball)));
  block.Split(kBody, block.Surface(ball));
  EXPECT_TRUE(IsStableSolid(block.part, block.results[0], {4 * pi / 3, 1}));
  // The remainder keeps its six outer faces and gains the wall of the cavity as the seventh.
  EXPECT_TRUE(HasFigures(block.results[1], {240 - 4 * pi / 3, 7}));
}

TEST(Split, CutsASheet) {
  Block block;
  block.body = block.part.Import(solids::Square({0, 0, 0}, 10, 6));
  const Tool plane = block.Plane({2, 0, 0}, ZuGeVector3d::kXAxis);
  // With the side flag on, the cut keeps the part that the normal points to: x from 2 to 10, or 8
  // * 6 = 48 of the sheet's 60.
  EXPECT_TRUE(block.Split(kCutAway, plane, true)->IsHealthy());
  EXPECT_NEAR(solids::Area(block.body->GetModelerBody()), 48, 1e-9);
  // The flag now gives the first body the part below y = 1, an 8 by 1 strip.
  EXPECT_TRUE(block.Split(kBody, block.Plane({0, 1, 0}, ZuGeVector3d::kYAxis), true)->IsHealthy());
  EXPECT_NEAR(solids::Area(block.results[0]->GetModelerBody()), 8, 1e-9);
}

TEST(Split, SaysWhyItCannotAndLeavesTheBody) {
  Block block;
  EXPECT_TRUE(FailsWith(block.Split(kBody, block.Plane({0, 0, 9})), 0xE0390199));
  // The sheet ends at x = 4, partway through the block, so it cannot separate two sides.
  EXPECT_TRUE(FailsWith(block.Split(kCutAway, block.Surface(solids::Square({-1, -1, 1}, 5, 20))),
                        0xE0120248));
  // The wire stops in the middle of the wall and would leave the face undivided.
  EXPECT_TRUE(FailsWith(block.Split(kFaces, block.Wire({{0, 0, 1}, {5, 0, 2}})), 0xE01201E1));
  // The last line runs down x = 3, and its extension would cross the first line at (3, 1).
  EXPECT_TRUE(FailsWith(block.Split(kBody, block.Lines({{1, 1}, {5, 1}, {5, 3}, {3, 3}, {3, 2}})),
                        0xE00403CA));
  // A wire has no sides.
  EXPECT_TRUE(FailsWith(block.Split(kBody, block.Wire({{0, 0, 1}, {10, 0, 1}})), 0xE0390199));
  EXPECT_TRUE(FailsWith(block.Split(kNone, block.Plane({0, 0, 1})), Wyx::kInputMissing.code));
  // For these two methods a tool that misses the body is only a warning: the feature is sick with
  // a diagnosis. The split into bodies above fails with a code for the same plane.
  for (const QoxSplitMethod method : {kFaces, kCutAway}) {
    const auto missing = block.Split(method, block.Plane({0, 0, 9}));
    EXPECT_TRUE(missing->IsSick() && WyxHospital::HasDiagnosis<QoxDiagBooleanHadNoEffect>(missing));
  }
  // After all these attempts on one body, it must still be the whole block.
  EXPECT_TRUE(IsStableSolid(block.part, block.body, {240, 6}));
}

TEST(Split, AnOldOneKeepsItsTaggingSchemeAndComputes) {
  for (const auto& [revision, key, version] :
       {std::tuple{56u, 160u, 0u}, {58u, 160u, 1u}, {82u, 160u, 2u}, {100u, 510u, 0u}}) {
    Block block;
    const auto split = block.Split(kCutAway, block.Plane({0, 0, 1}));
    // Sets the body itself as the blank before the older revision is written, and the reload then
    // upgrades the feature from that form.
    split->SetState(QoxSplit::kBlank, block.body);
    split->SetRevision(revision);
    block.part.SaveAndReload();
    // The 9 passed in matches no expected version, so getting it back could not pass for a stored
    // scheme.
    EXPECT_EQ(QoxTaggingSchemeVersionAttribute::VersionOf(split, key, 9), version);
    EXPECT_TRUE(block.part.RecomputeAll().Succeeded());
    EXPECT_TRUE(HasFigures(block.body, 60));
  }
}

// The faces along the cut of a split into bodies, on its first body.
std::vector<FqxName> CutFaceNames(const Block& block, double height = 1) {
  std::vector<FqxName> names;
  for (const ObxFACE& face : obx::get_all_faces(block.results[0]->GetModelerBody()))
    if (std::abs(solids::Middle(face).z - height) < 1e-9)
      names.push_back(FqxNameUtil::GetName(face));
  return names;
}

TEST(Split, NamesItsCutFacesByTheBodySchemeThatItStored) {
  // Today's scheme names a cut face after the tool face that made it as well; the first named it
  // by its side alone, and a document stored with it keeps those names.
  for (const auto& [revision, from_tool] : {std::pair{0u, true}, {110u, false}, {125u, false}}) {
    Block block;
    const auto split = block.Split(kBody, block.Plane({0, 0, 1}));
    // Revision 0 stands for a new split, which keeps the revision it was made with.
    if (revision) split->SetRevision(revision);
    block.part.SaveAndReload();
    ASSERT_TRUE(block.part.RecomputeAll().Succeeded()) << revision;
    ASSERT_TRUE(IsStableSolid(block.part, block.results[0], {180, 6}));
    const std::vector<FqxName> names = CutFaceNames(block);
    ASSERT_EQ(names.size(), 1u) << revision;
    ASSERT_TRUE(names[0]) << revision;
    EXPECT_EQ(names[0]->role, ObxRole::kCover);
    // The names of the two schemes are told apart by their sources: today's scheme lists some, the
    // earlier one none.
    EXPECT_EQ(names[0]->sources.empty(), !from_tool) << revision;
    // The names hold after a recompute and after a reload, under either scheme.
    block.part.SaveAndReload();
    ASSERT_TRUE(block.part.RecomputeAll().Succeeded());
    EXPECT_EQ(CutFaceNames(block), names) << revision;
  }
}

TEST(Split, GivesItsCutFacesTheNamesItWasHanded) {
  Block block;
  const auto split = block.Split(kBody, block.Plane({0, 0, 1}));
  ASSERT_TRUE(IsStableSolid(block.part, block.results[0], {180, 6}));
  FqxBrepName handed = *CutFaceNames(block).at(0);
  // Takes the split's own name and changes just the identifier, so the result shows whether the
  // handed name was used or one was generated afresh.
  handed.identifier = FqxFeatureIdentifier({{77, kFqxNoIndex}, {split->GetNodeId(), kFqxNoIndex}});
  Zmo::New<QoxGeneratedNameAttribute>(split, split, FqxGeneratedNames{FqxName(handed)});
  // Moving the plane to z = 2 changes the geometry, and the first body shrinks to 10 * 6 * 2 =
  // 120. The cut face is therefore looked for at the new height.
  split->GetState<QoxPlane>(QoxSplit::kPlane)->SetPlane({{0, 0, 2}, ZuGeVector3d::kZAxis});
  ASSERT_TRUE(block.part.Recompute().Succeeded());
  EXPECT_TRUE(IsStableSolid(block.part, block.results[0], {120, 6}));
  const std::vector<FqxName> names = CutFaceNames(block, 2);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], FqxName(handed)) << names[0].ToString() << " " << FqxName(handed).ToString();
}

// The edges that a split imprinted on the top of the block.
std::vector<FqxName> ImprintNames(const Block& block) {
  std::vector<FqxName> names;
  for (const ObxEDGE& edge : obx::get_all_edges(block.body->GetModelerBody()))
    if (const FqxName name = FqxNameUtil::GetName(edge);
        name && name->role == ObxRole::kImprint && std::abs(solids::Middle(edge).z - 4) < 1e-9)
      names.push_back(name);
  std::ranges::sort(names);
  return names;
}

TEST(Split, NamesTheEdgesItImprintsByTheFaceSchemeThatItStored) {
  // Today's scheme numbers the cuts of a face; the schemes before it gave them the face's name
  // alone, and a document stored with one of them keeps those names.
  for (const auto& [revision, apart] : {std::pair{0u, true}, {82u, false}}) {
    SCOPED_TRACE(revision);
    Block block;
    const auto split = block.Split(kFaces, block.Lines({{3, 1}, {3, 2}, {1, 2}}));
    if (revision) {
      split->SetState(QoxSplit::kBlank, block.body);
      split->SetRevision(revision);
    }
    block.part.SaveAndReload();
    ASSERT_TRUE(block.part.RecomputeAll().Succeeded());
    ASSERT_TRUE(IsStableSolid(block.part, block.body, {240, 10}));
    const std::vector<FqxName> names = ImprintNames(block);
    // The bent profile leaves at least two edges on the top. With a single one, the number of
    // distinct names could not tell the schemes apart.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(std::set(names.begin(), names.end()).size(), apart ? names.size() : 1u);
    block.part.SaveAndReload();
    ASSERT_TRUE(block.part.RecomputeAll().Succeeded());
    EXPECT_EQ(ImprintNames(block), names);
  }
}

TEST(Split, MakesTheSketchToolOfItsBirthday) {
  // A straight profile of two lines: today's tool is one face, and so is the cut on each piece; an
  // older split swept a face from each curve and from each of its extensions, and cut along each.
  for (const auto& [birthday, faces] : {std::pair{2100u, 9u}, {kQoxCurrentBirthday, 6u}}) {
    SCOPED_TRACE(birthday);
    Block block;
    const auto split = block.Split(kBody, block.Lines({{2, 1}, {2, 3}, {2, 5}}));
    split->SetBirthday(birthday);
    block.part.SaveAndReload();
    ASSERT_TRUE(block.part.RecomputeAll().Succeeded());
    EXPECT_TRUE(IsStableSolid(block.part, block.results[0], {48, faces}));
    EXPECT_TRUE(IsStableSolid(block.part, block.results[1], {192, faces}));
  }
}

// A mould's parting surface: a patch spanned over the outline of a ball seen from above halves it,
// and keeps halving it after the ball grows, though it meets the ball only as closely as an
// outline is found.
TEST(Split, HalvesABallByAPatchOverItsSilhouette) {
  TestPart part;
  const auto ball = part.Import(solids::Sphere({0, 0, 0}, 2));
  const auto outline = part.New<QoxSilhouette3DCurves>(ball, ZuGeVector3d::kZAxis);
  // The list is long enough for its last used slot, the guide rails, and the slots not set below
  // stay null.
  QoxStates patch(QoxBoundaryPatch3d::kGuideRails + 1);
  patch[QoxBoundaryPatch3d::kWires] = part.New<QoxWireSet>(QoxStates{outline});
  const auto parting = part.New<QoxBody>(Gyx::BodyType::kSurface);
  patch[QoxBoundaryPatch3d::kBody] = parting;
  part.Add(QoxBoundaryPatch3d::g_guid, patch);

  const QoxBodies halves{part.New<QoxBody>(), part.New<QoxBody>()};
  const auto split =
      part.Add(QoxSplit::g_guid, {part.New<QoxSplitMethodEnum>(kBody), part.New<QoxBool>(true),
                                  part.New<QoxFaceSet>(std::vector<ObxFACE>{}),
                                  part.New<QoxSplitToolEnum>(QoxSplitToolKind::kSurface), nullptr,
                                  nullptr, part.New<QoxBool>(false), part.Matched({ball}), parting,
                                  part.New<QoxBodyStateSet>(halves)});
  ASSERT_TRUE(split->IsHealthy());
  for (const double radius : {2.0, 3.0}) {
    SCOPED_TRACE(radius);
    if (radius != 2) part.Reimport(ball, solids::Sphere({0, 0, 0}, radius));
    ASSERT_TRUE(part.Recompute().Succeeded());
    // Half of 4/3 * pi * r^3: about 16.76 for radius 2 and 56.55 for radius 3. Each half has the
    // dome and the flat cut as its two faces, and the tolerance grows with the radius because the
    // gap of the outline does.
    const double half = 2 * pi * radius * radius * radius / 3;
    for (const auto& body : halves)
      EXPECT_TRUE(IsStableSolid(part, body, {half, 2, obx::kSilhouetteGap * radius}));
  }
}

TEST(Split, ReportsTheEdgesAndFacesOfADividedFaceSet) {
  Block block;
  const ObxBODY blank = solids::Box({0, 0, 0}, {2, 2, 2});
  ScopedBody tool;
  // The face measures just 1 by 1, but its plane z = 1 has to cut right across the 2 by 2 blank.
  // The box of the blank is passed along to give the tool its extent.
  const ObxFACE top = solids::FaceAt(solids::Box({0, 0, 0}, {1, 1, 1}), {0.5, 0.5, 1});
  ASSERT_TRUE(SplitUtil::GetSplitToolBodyFromPlanarFace(block.body, top, obx::get_entity_box(blank),
                                                        {.no_naming = true}, *tool)
                  .Succeeded());
  std::vector<ObxEDGE> edges;
  std::vector<ObxFACE> affected;
  const std::vector faces{solids::FaceAt(blank, {0, 1, 1}), solids::FaceAt(blank, {1, 0, 1})};
  // Takes over the tool body, which the test must not use afterwards. The two chosen walls each
  // gain one edge and become two faces: 2 edges, 4 affected faces and 6 + 2 = 8 faces on the
  // blank.
  ASSERT_TRUE(SplitUtil::SplitFaceSetByTool(nullptr, std::move(tool), blank, faces,
                                            QoxSplitToolKind::kWorkPlane, edges, affected)
                  .Succeeded());
  EXPECT_TRUE(solids::IsSolid(blank, 8, 8));
  EXPECT_EQ(edges.size(), 2u);
  EXPECT_EQ(affected.size(), 4u);
}

TEST(SplitBody, KeepsEachPieceInItsOwnBodyWhenTheBlankOrAToolChanges) {
  Block block;
  // Kept in a variable because the test moves this plane later.
  const Tool second = block.Plane({5, 0, 0}, ZuGeVector3d::kXAxis);
  block.SplitBody({block.Plane({2, 0, 0}, ZuGeVector3d::kXAxis), second}, 3);
  const auto expect = [&](const std::vector<double>& volumes) {
    for (size_t i = 0; i < volumes.size(); ++i)
      EXPECT_TRUE(IsStableSolid(block.part, block.results[i], {volumes[i], 6}));
  };
  // The cuts at x = 2 and 5 leave lengths of 2, 3 and 5 with a cross section of 24.
  expect({48, 72, 120});
  block.part.Reimport(block.body, solids::Box({-8, 0, 0}, {10, 6, 5}));
  // The blank now starts at x = -8 and is 5 high, so the cross section is 30 and the lengths are
  // 10, 3 and 5. Each piece must stay in its own body although the first is now the largest.
  expect({300, 90, 150});
  ZmoCast<QoxPlane>(second.state)->SetPlane({{9, 0, 0}, ZuGeVector3d::kXAxis});
  EXPECT_TRUE(block.part.Recompute().Succeeded());
  // Moving the second cut to x = 9 changes the last two lengths to 7 and 1 and leaves the first
  // piece alone.
  expect({300, 210, 30});
}

// The faces along a cut take these marks from the tool of a split.
bool HasMarksOfASplitTool(const ZmoRef<QoxBody>& body) {
  const ObxBODY geometry = body->GetModelerBody();
  if (!FqxSplitNameUtil::FindFacesWithToolBodyAttrib(geometry).empty()) return true;
  return std::ranges::any_of(obx::get_all_faces(geometry), [](const ObxFACE& face) {
    return FqxSplitNameUtil::GetFeatureOrientationCurve(face) ||
           FqxSplitNameUtil::GetProfilePositionCurve(face);
  });
}

TEST(SplitBody, LeavesNoMarksOfItsToolSoThatASecondSplitKeepsItsCutFace) {
  Block block;
  block.SplitBody({block.Plane({4, 0, 0}, ZuGeVector3d::kXAxis)}, 2);
  // A copy, because the second split replaces the fixture's results with its own bodies.
  const QoxBodies pieces = block.results;
  const auto carries_marks = [&] {
    return HasMarksOfASplitTool(pieces[0]) || HasMarksOfASplitTool(pieces[1]);
  };
  EXPECT_FALSE(carries_marks());
  (void)block.part.RecomputeAll();
  EXPECT_FALSE(carries_marks());
  block.part.SaveAndReload();
  EXPECT_FALSE(carries_marks());

  const auto cut =
      block.part.New<QoxMatchedFace>(solids::FaceAt(pieces[0]->GetModelerBody(), {4, 3, 2}));
  // Points the fixture at the piece with x < 4, so that the next split takes it as its blank.
  block.body = pieces[0];
  block.Split(kBody, block.Plane({0, 0, 1}));
  EXPECT_TRUE(IsStableSolid(block.part, block.results[0], {72, 6}));
  EXPECT_TRUE(HasFigures(block.results[1], {24, 6}));
  EXPECT_TRUE(HasFigures(pieces[1], {144, 6}));
  // The second split takes only the faces along its own cut for its own. The piece that it split
  // is gone, so the cut face is looked for in every body.
  std::vector<ZuGePoint3d> middles;
  for (const ObxFACE& face : cut->GetFace()) middles.push_back(solids::Middle(face));
  // The second split divides the cut face of its piece at z = 1, which gives middles at z = 2.5
  // and 0.5. The other piece still has the whole face with its middle at z = 2.
  EXPECT_THAT(middles, testing::UnorderedElementsAre(ZuGePoint3d(4, 3, 2.5), ZuGePoint3d(4, 3, 0.5),
                                                     ZuGePoint3d(4, 3, 2)));
}

TEST(SplitBody, NeedsOneLiveBodyForEachPiece) {
  Block block;
  const Tool surface = block.Surface(solids::Square({-1, -1, 1}, 20, 20));
  // The sheet makes two pieces, so asking for three bodies fails and leaves the blank as it was.
  EXPECT_TRUE(FailsWith(block.SplitBody({surface}, 3), Wyx::kInputMissing.code));
  EXPECT_TRUE(HasFigures(block.body, {240, 6}));
  const auto split = block.SplitBody({surface}, 2);
  EXPECT_TRUE(HasFigures(block.results[0], 60));
  // Destroying a result after a successful split breaks the same rule. The recompute fails, and
  // the blank is back with its full volume.
  Zmo::Destroy(block.results[0]);
  (void)block.part.RecomputeAll();
  EXPECT_TRUE(FailsWith(split, Wyx::kInputMissing.code));
  EXPECT_TRUE(HasFigures(block.body, {240, 6}));
}

TEST(SplitBody, ItsToolSetHoldsOnlySplitTools) {
  Block block;
  const auto set = block.part.New<QoxSplitToolStateSet>(),
             copy = block.part.New<QoxSplitToolStateSet>();
  const auto tool = block.part.New<QoxSplitTool>(block.body);
  // The body is refused because it is no split tool, while the same tool is accepted twice, which
  // makes the size 2.
  for (const auto& state : QoxStates{tool, block.body, tool}) set->Add(state);
  EXPECT_EQ(set->GetSize(), 2u);
  EXPECT_TRUE(set->RemoveSplitTool(tool));
  set->PassValue(copy);
  tool->PassValue(copy);
  EXPECT_EQ(copy->GetSplitTool(0), tool);
  // An index below zero or past the end gives null. The copy holds exactly one tool, although both
  // the set and the tool itself were passed to it.
  EXPECT_FALSE(copy->GetSplitTool(-1) || copy->GetSplitTool(1));
}

}  // namespace
