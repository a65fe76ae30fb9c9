/*
 * Checks the service objects through which callers ask about features without knowing their types.
 * Each test gets a service from its static Get, builds real features in a TestPart, and compares
 * the service's answers with the states of those features. Features of another kind, and in places
 * null, are passed too: the services must then answer false or leave things as they were.
 */
#include "platform/services/feature_services.h"

#include "module/features/loft/loft.h"
#include "module/features/stitch/stitch.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/states/simple_states.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

TEST(FeatureServices, AnswerForEachKindOfFeatureAndForNone) {
  const SvxKnitUtil* knit = SvxKnitUtil::Get();
  const SvxMotivaUtil* motiva = SvxMotivaUtil::Get();
  ASSERT_TRUE(knit && motiva);
  TestPart part;
  const auto body = part.Box({0, 0, 0}, {1, 1, 1});
  const auto stitch = part.Add(QoxKnit::g_guid, {});
  const auto importer = part.MakerOf(body);
  // Both values are set on the same feature, so a constant answer would fail one of the two
  // rounds.
  for (const bool keeps_surface : {false, true}) {
    stitch->SetState(QoxKnit::kKeepSurface, part.New<QoxBool>(keeps_surface));
    EXPECT_EQ(knit->GetKnitOption(stitch), keeps_surface);
  }
  EXPECT_TRUE(knit->IsKnitFeature(stitch));
  EXPECT_FALSE(knit->IsKnitFeature(importer));
  EXPECT_FALSE(knit->GetKnitOption(importer));
  EXPECT_FALSE(knit->IsKnitFeature(nullptr));
  EXPECT_FALSE(knit->GetKnitOption(nullptr));

  EXPECT_FALSE(motiva->HasTemplateInfo(stitch));  // its template is the feature type's own
  EXPECT_FALSE(motiva->HasTemplateInfo(nullptr));
  // The addresses are compared, not the values: repeated calls must return a reference to one and
  // the same object.
  EXPECT_EQ(&motiva->GetMotivaFeatureGuid(), &SvxMotivaUtil::Get()->GetMotivaFeatureGuid());
  EXPECT_EQ(motiva->GetMotivaFeatureGuid(), WyxGUID("{66F1C56B-0EE3-4124-A553-413A4F32239C}"));
}

TEST(FeatureServices, ReadAndWriteTheStatesOfALoftAlone) {
  const SvxLoftMigrateUtil* lofts = SvxLoftMigrateUtil::Get();
  ASSERT_TRUE(lofts);
  TestPart part;
  const auto sections = part.New<QoxLoftWireSet>();
  const auto point_sets = part.New<QoxPoint2dSetSet>();
  // The list is sized first because the states are then placed by index.
  QoxStates states(14);
  states[QoxLoft::kSections] = sections;
  states[QoxLoft::kPointSets] = point_sets;
  const auto loft = part.Add(QoxLoft::g_guid, states);
  const auto stitch = part.Add(QoxKnit::g_guid, {});

  ZmoRef<QoxLoftWireSet> found_sections;
  ZmoRef<QoxPoint2dSetSet> found_sets;
  lofts->GetLoftWireSet(loft, found_sections);
  lofts->GetLoftPointSets(loft, found_sets);
  EXPECT_EQ(found_sections, sections);
  EXPECT_EQ(found_sets, point_sets);
  const auto points = part.New<QoxCurvePointSet>();
  lofts->SetLoftState8(loft, points);
  // Read back through the feature itself, which shows which state the setter writes.
  EXPECT_EQ(loft->GetState(QoxLoft::kCurvePoints), points);

  // Filled beforehand, so that a getter that cleared its output for a feature that is no loft
  // would be noticed.
  ZmoRef<QoxLoftWireSet> untouched = sections;
  lofts->GetLoftWireSet(stitch, untouched);
  EXPECT_EQ(untouched, sections);
  // Writing a loft's state to a stitch must not lengthen the stitch's list of states.
  const size_t count = stitch->GetStates().size();
  lofts->SetLoftState8(stitch, points);
  EXPECT_EQ(stitch->GetStates().size(), count);
  EXPECT_FALSE(SvxKnitUtil::Get()->GetKnitOption(loft));
}

TEST(FeatureServices, BringTwoSurfacesIntoAFragmentAsBodiesInOrder) {
  const SvxBodyInitializerUtil* initializer = SvxBodyInitializerUtil::Get();
  ASSERT_TRUE(initializer);
  TestPart part;
  const size_t features = part.Part()->GetAllFeatures().size();
  // The squares differ in area, 1 by 1 and 2 by 3, so the checks for 1 and 6 below also prove
  // their order.
  initializer->CreateSurfaceBodyInitializer(
      solids::Square({0, 0, 0}, 1, 1), solids::Square({0, 0, 0}, 2, 3), 0, part.Fragment(), 0, 0);
  const auto all = part.Part()->GetAllFeatures();
  // One new feature holds both bodies; two features of one body each would fail here.
  ASSERT_EQ(all.size(), features + 1);
  const auto& states = all.back()->GetStates();
  ASSERT_GE(states.size(), 2u);
  EXPECT_NEAR(solids::Area(states.At<QoxBody>(0)->GetModelerBody()), 1, 1e-9);
  EXPECT_NEAR(solids::Area(states.At<QoxBody>(1)->GetModelerBody()), 6, 1e-9);
  EXPECT_EQ(states.At<QoxBody>(0)->GetType(), Gyx::BodyType::kSurface);
}

}  // namespace
