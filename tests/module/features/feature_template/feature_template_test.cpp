/*
 * Checks how the interface registered for feature templates answers for an instance, judging by
 * the template it places and the states it holds. Library supplies a fragment of real features,
 * and Placed makes a template from that fragment plus an instance in a second part. Features are
 * added to the library after the template exists and still count, so the answers follow the
 * fragment as it is when asked. The last tests run the state upgrade, which depends on the
 * revision, on what the template records and on where the template lives.
 */
#include "module/features/feature_template/feature_template.h"

#include "module/features/shell/shell.h"
#include "module/features/tspline/tspline.h"
#include "platform/kernel/tspline.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/bodies/tspline_input_body.h"
#include "platform/model/feature_interface/feature_interface_map.h"
#include "platform/model/parameters/real.h"
#include "platform/model/templates/template_info_attribute.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using Placement = QoxComplexTemplate::Placement;
using QoxFeatExtLib::QoxFeatureInterface;

// Goes through the map by guid, so the tests use the registered interface and not one they
// construct themselves.
const QoxFeatureInterface& Motiva() {
  return *QoxFeatExtLib::QoxFeatureInterfaceMap::Find(QoxMotiva::g_guid);
}

// One bicubic patch: x, y = 0..3, the rim at z = 5 and the inner four at z = 1.
ObxTSplineGrid Dish() {
  ObxTSplineGrid grid;
  for (int y = 0; y < 4; ++y) {
    auto& row = grid.rows.emplace_back();
    // The inner points are those with x and y both 1 or 2; (1, 2) gets z = 1, while (0, 2) is on
    // the rim and gets 5.
    for (int x = 0; x < 4; ++x) row.emplace_back(x, y, x > 0 && x < 3 && y > 0 && y < 3 ? 1 : 5);
  }
  return grid;
}

// The part from which templates are taken: its features are what a template places.
struct Library {
  TestPart part{"Library.qzk"};

  ZmoRef<QoxFeature> AddTSpline() {
    const auto input = part.New<QoxTSplineInputBody>();
    ObxTSpline net;
    EXPECT_TRUE(solids::Ok(ObxTSpline::FromGrid(Dish(), net)));
    ObxBODY body;
    // The body is built in the partition that belongs to the input's segment, since the input
    // takes it over in the next step.
    EXPECT_TRUE(solids::Ok(obx::make_tspline_body(net, body, obx::PartitionOfZmoSegmented(input))));
    input->AddModelerBody(body, input->GetNodeId());
    const auto output = part.New<QoxBody>();
    const auto feature =
        part.Add(QoxTSplineFeature::g_guid, {input, part.New<QoxBodyStateSet>(QoxBodies{output})});
    EXPECT_TRUE(feature->IsHealthy());
    EXPECT_EQ(output->GetType(), Gyx::BodyType::kSurface);
    return feature;
  }
  // On a body that no feature made, so that the shell is the fragment's only feature.
  ZmoRef<QoxFeature> AddShell() {
    const auto box = part.New<QoxBody>();
    box->SetModelerBody(solids::Box({0, 0, 0}, {4, 4, 4}));
    return part.Add(QoxShell::g_guid, {part.Matched({box})});
  }
};

// A template in the template segment, with a real and a matched body for arguments, and an
// instance of it in a part of its own.
struct Placed {
  // The library is declared before the part and the references, so it is destroyed after them; the
  // template is built on its fragment.
  Library library;
  TestPart part;
  ZmoRef<QoxComplexTemplate> of;
  ZmoRef<QoxFeature> instance;

  explicit Placed(Placement placement = Placement::kEmbedded) {
    of = Zmo::New<QoxComplexTemplate>(
        Zmo::TemplateSegment(),
        QoxTemplateInfo{.guid = QoxMotiva::g_guid,
                        .args = {QoxInputArg<QoxReal>(), QoxRewrittenArg<QoxMatchedBody>()}},
        library.part.Fragment(), placement);
    instance = Zmo::New<QoxFeature>(part.Part(), part.Fragment(), of);
  }
  // The template lives in the template segment and not in either part, so it is destroyed by hand.
  // This body runs before the members go, while both parts still exist.
  ~Placed() { Zmo::Destroy(of); }

  uint32_t Category(bool flag = false) const {
    return Motiva().GetFeatureCategory18(instance, flag);
  }
};

TEST(FeatureTemplate, AnswersAsItsType) {
  const QoxFeatureInterface& type = Motiva();
  EXPECT_EQ(type.GetFeatureTypeNumber(), 539u);
  EXPECT_EQ(type.GetObjectTypeCode(), 0x5008900u);
  EXPECT_EQ(type.GetDisplayName(), L"Feature Template");
  EXPECT_EQ(type.GetFeatureKindCode(), 20);
  EXPECT_EQ(type.GetTypeValue30(), 14u);
  EXPECT_EQ(type.GetStateUpgradeFunction(), &MotivaStateUpgrade);
  // Null is passed for the feature because these answers belong to the type and don't depend on an
  // instance.
  for (const bool answer : {type.QueryFeatureFlag16(nullptr), type.QueryFeatureFlag17(nullptr),
                            type.QueryFeatureFlag20(nullptr), type.CanExtractToTemplate(nullptr),
                            type.QueryFeatureFlag25(nullptr), type.QueryFeatureFlag31(nullptr)})
    EXPECT_TRUE(answer);
  for (const bool answer :
       {type.QueryTypeFlag7(nullptr), type.QueryTypeFlag9(), type.QueryFeatureFlag13(nullptr),
        type.QueryFeatureFlag21(nullptr), type.QueryTypeFlag22(), type.QueryTypeFlag29()})
    EXPECT_FALSE(answer);
}

TEST(FeatureTemplate, HasTheCategoryOfTheOneFeatureThatAnEmbeddedTemplatePlaces) {
  Placed one;
  one.library.AddTSpline();
  // A lone T-spline passes its category 2 on to the template; the cases below fall back to 1.
  EXPECT_EQ(one.Category(), 2u);

  Placed two;
  two.library.AddTSpline();
  two.library.AddTSpline();
  EXPECT_EQ(two.Category(), 1u);  // though each alone answers 2

  Placed none;
  EXPECT_EQ(none.Category(), 1u);
  Placed shell;
  shell.library.AddShell();  // a shell has no category of its own
  EXPECT_EQ(shell.Category(), 1u);
  // The same single T-spline as in the first case, so the placement alone turns 2 into 1.
  Placed linked(Placement::kLinked);
  linked.library.AddTSpline();
  EXPECT_EQ(linked.Category(), 1u);
  EXPECT_EQ(Motiva().GetFeatureCategory18(nullptr, true), 1u);
}

TEST(FeatureTemplate, NamesTheFragmentOfAnEmbeddedTemplateAsItsSource) {
  for (const auto placement : {Placement::kEmbedded, Placement::kLinked}) {
    Placed placed(placement);
    // Starts as a real fragment, so that the null expected for a linked template shows that the
    // call overwrites it. The flag likewise starts false and must come back true for both
    // placements.
    ZmoRef<QoxFragment> source = placed.part.Fragment();
    bool flag = false;
    const bool embedded = placement == Placement::kEmbedded;
    EXPECT_EQ(Motiva().GetLinkedSource(placed.instance, source, flag), embedded);
    EXPECT_EQ(source, embedded ? placed.library.part.Fragment() : nullptr);
    EXPECT_TRUE(flag);
  }
}

TEST(FeatureTemplate, GivesTheBodiesOfItsMatchedBodiesWhileItsStatesAreItsArguments) {
  Placed placed;
  const auto mine = placed.part.New<QoxBody>(), own = placed.part.New<QoxBody>();
  own->SetType(static_cast<Gyx::BodyType>(2));  // kept within the template
  placed.instance->SetState(0, placed.part.New<QoxReal>(1.0));
  placed.instance->SetState(1, placed.part.Matched({mine, own}));
  // Index 1 is the matched body, the second of the two arguments; 0xFFFFFFFF below stands for no
  // such state.
  EXPECT_EQ(Motiva().GetBodyIndex(placed.instance), 1u);
  QoxFeatureInterface::Bodies bodies;
  Motiva().GetTargetBodies(placed.instance, bodies);
  EXPECT_EQ(bodies, QoxBodies{mine});

  placed.instance->SetState(2, placed.part.New<QoxReal>(2.0));  // one more than its arguments
  EXPECT_EQ(Motiva().GetBodyIndex(placed.instance), 0xFFFFFFFFu);
  // Emptied first, or the body found by the earlier call would still be in the list.
  bodies.clear();
  Motiva().GetTargetBodies(placed.instance, bodies);
  EXPECT_TRUE(bodies.empty());

  placed.instance->SetNullState(2);  // a state less is still not one for each argument
  // State 0 now holds a matched body where the first argument is a real, and the index must still
  // be none rather than 0 or 1.
  placed.instance->SetState(0, placed.part.Matched({mine}));
  EXPECT_EQ(Motiva().GetBodyIndex(placed.instance), 0xFFFFFFFFu);
}

TEST(FeatureTemplate, TakesSeveralBodiesOnlyWhenAllItsFeaturesDo) {
  struct Case {
    bool tspline, shell, allowed;
  };
  // Naming Case in the first element lets the list's type be deduced for the others. The first row
  // has no features and must answer false, so an empty template doesn't count as one whose
  // features all agree; in the last row the T-spline outweighs the shell.
  for (const auto& [tspline, shell, allowed] :
       {Case{false, false, false}, {false, true, true}, {true, true, false}}) {
    Placed placed;
    if (shell) placed.library.AddShell();
    if (tspline) placed.library.AddTSpline();
    EXPECT_EQ(QoxFeatureInterfaceMotiva::MotivaSupportsMultiBody(placed.of), allowed);
    EXPECT_EQ(Motiva().MultipleBodiesAllowed(placed.instance), allowed);
  }
  EXPECT_FALSE(QoxFeatureInterfaceMotiva::MotivaSupportsMultiBody(nullptr));
  EXPECT_FALSE(Motiva().MultipleBodiesAllowed(nullptr));
}

TEST(FeatureTemplate, KeepsTheAnswerThatItsTemplateRecords) {
  Placed placed;
  // Starts true so that the first call is seen to write false when the template has no record. A
  // fresh record answers false too, until SetAnswer.
  bool flag = true;
  EXPECT_FALSE(Motiva().QueryFeatureFlag27(placed.instance, true, flag));
  EXPECT_FALSE(flag);
  const auto info = Zmo::New<QoxTemplateInfoAttribute>(placed.of, placed.of);
  EXPECT_FALSE(Motiva().QueryFeatureFlag27(placed.instance, true, flag));
  info->SetAnswer(true);
  EXPECT_TRUE(Motiva().QueryFeatureFlag27(placed.instance, false, flag));
  EXPECT_FALSE(flag);  // not asked for
  EXPECT_TRUE(Motiva().QueryFeatureFlag27(placed.instance, true, flag));
  EXPECT_TRUE(flag);
}

TEST(FeatureTemplate, UpgradesTheBodyOfAnOldInstanceAndWhatItsMigratedTemplateOwes) {
  Placed placed;
  const auto body = placed.part.New<QoxBody>();
  placed.instance->SetState(0, placed.part.New<QoxReal>(1.0));
  placed.instance->SetState(1, body);
  uint32_t status = 7;
  // Revision 107 is the first of the two that needs no change: the body stays as it is and the
  // status is reset from 7 to 0. At 106 the same call wraps the body.
  EXPECT_FALSE(MotivaStateUpgrade(placed.instance.Get(), 107, &status));
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(placed.instance->GetState(1), body);

  EXPECT_TRUE(MotivaStateUpgrade(placed.instance.Get(), 106, &status));
  // The bare body is now held in a matched body in the same position, and the real in state 0
  // keeps its value.
  const auto matched = placed.instance->GetState<QoxMatchedBody>(1);
  ASSERT_TRUE(matched);
  EXPECT_EQ(matched->GetBodies(), QoxBodies{body});
  EXPECT_EQ(placed.instance->GetState<QoxReal>(0)->GetValue(), 1.0);

  // What a migrated template owes is owed at every revision, and is the status even when none.
  const auto info = Zmo::New<QoxTemplateInfoAttribute>(placed.of, placed.of);
  info->SetMigrated(0);
  // Setting states may have marked the instance as edited, so the mark is cleared to show what the
  // next call does by itself. Owing 0 returns true but leaves the mark off; owing 5 sets it.
  placed.instance->ClearEdited();
  EXPECT_TRUE(MotivaStateUpgrade(placed.instance.Get(), kQoxCurrentFeatureRevision, &status));
  EXPECT_EQ(status, 0u);
  EXPECT_FALSE(placed.instance->IsEdited());
  info->SetMigrated(5);
  EXPECT_TRUE(MotivaStateUpgrade(placed.instance.Get(), kQoxCurrentFeatureRevision, &status));
  EXPECT_EQ(status, 5u);
  EXPECT_TRUE(placed.instance->IsEdited());
}

TEST(FeatureTemplate, LeavesTheStatesOfAnInstanceOfATemplateOutsideTheTemplateSegment) {
  Library library;
  TestPart part;
  // This template is made in the part's own segment, unlike the one in Placed, so there is no
  // destroy by hand here.
  const auto of = Zmo::New<QoxComplexTemplate>(
      part.Part(),
      QoxTemplateInfo{.guid = QoxMotiva::g_guid, .args = {QoxRewrittenArg<QoxMatchedBody>()}},
      library.part.Fragment(), Placement::kEmbedded);
  const auto instance = part.New<QoxFeature>(of);
  const auto body = part.New<QoxBody>();
  instance->SetState(0, body);
  uint32_t status = 7;
  // Revision 100 is older than 106, which was upgraded above, so the place of the template is what
  // keeps the body unwrapped here.
  EXPECT_FALSE(MotivaStateUpgrade(instance.Get(), 100, &status));
  EXPECT_EQ(instance->GetState(0), body);
}

}  // namespace
