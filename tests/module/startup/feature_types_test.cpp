// Hosts tell the feature types apart by these answers, so none of them may drift.
#include <map>
#include <set>

#include "platform/base/resources.h"
#include "platform/base/text.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/feature_interface/feature_interface_map.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/templates/template_factory.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxFeatExtLib;
using enum FeatureBodyType;

// One row of the table below: the guid picks the feature type, and the other members are what that
// type must answer. The numbers need not be unique, as type number 0x208 stands in two rows.
struct Answers {
  WyxGUID guid;
  // The name is a message id, not a text; the test loads the message and compares that with the
  // display name.
  uint32_t name, type_number, object_type;
  uint8_t kind_code;
  // Tells only whether the type has a state upgrade function, not which one.
  bool upgrades;
  // An empty value differs from kNone: kNone is an answer that gets checked, while empty skips the
  // check, as in the row of type 0x209.
  std::optional<FeatureBodyType> feature_body;  // nothing where the states decide
  std::set<int> yes;                            // the positions of the queries that answer true
};

// clang-format off
const Answers kTypes[] = {
    {WyxGUID{"{B41914DA-D0DA-11D2-A912-0060B0EFCC9D}"}, 0x60040027, 0x202, 0x5005E00, 3, true, kToolBody, {16, 17, 20, 24, 25}},
    {WyxGUID{"{E7335B85-5CDF-4504-B88C-B4252269B2A8}"}, 0x60040081, 0x203, 0x5010400, 0, true, kNone, {16, 20}},
    {WyxGUID{"{D3166E68-7163-4F33-9BA1-A661E82B3DDD}"}, 0x60040078, 0x204, 0x5010600, 0, true, kInPlace, {9, 16, 17, 20, 29}},
    {WyxGUID{"{2F785911-2DAF-11D4-8518-00C04F6B9CE8}"}, 0x6004004E, 0x205, 0x5008900, 22, false, kNone, {16, 20}},
    {WyxGUID{"{DFDB99E8-AF65-11D3-8501-00C04F6B9CE8}"}, 0x6004003C, 0x206, 0x5008900, 21, true, kToolBody, {16, 17, 20}},
    {WyxGUID{"{8E29CBEE-0865-452C-B54E-1020802C065D}"}, 0x600400DC, 0x222, 0x5008900, 21, false, kToolBody, {16, 17, 20}},
    {WyxGUID{"{B9D7962F-116F-4F94-8226-9198EBD95744}"}, 0x60040071, 0x207, 0x5008900, 21, false, kToolBody, {16, 17, 20}},
    {WyxGUID{"{F1556CCD-9A78-11D4-8540-00C04F6B9CE8}"}, 0x6004005B, 0x208, 0x5008900, 21, true, kToolBody, {16, 17, 20}},
    {WyxGUID{"{285E398C-8BEB-4F4C-AB4C-81C93994ECAD}"}, 0x6004007E, 0x209, 0x5010800, 32, true, {}, {17, 20}},
    {WyxGUID{"{D968D1E0-35E2-11D4-8C41-000064657374}"}, 0x6004004F, 0x213, 0x5007000, 9, true, kInPlace, {7, 16, 17, 20, 24, 25}},
    {WyxGUID{"{B83C9612-288A-11D1-B88B-0060B01BF301}"}, 0x60040030, 0x214, 0x5007200, 10, true, kNone, {16, 20, 29}},
    {WyxGUID{"{8371A8BA-7B34-11D3-95E3-00C04F72DF45}"}, 0x60040031, 0x215, 0x5007400, 11, true, kInPlace, {9, 16, 20, 21, 29}},
    {WyxGUID{"{C0236733-CBEA-407E-9E66-FF2EF887DD9A}"}, 0x600400DD, 0x223, 0x501C300, 0, true, kOtherBodies, {17, 25}},
    {WyxGUID{"{E0D6D2C2-1B29-4AC7-AD1C-CFDF5ED5ED6F}"}, 0x600400DB, 0x221, 0x5006800, 0, true, kInPlace, {25}},
    {WyxGUID{"{2B839FE9-A195-427A-8333-76D9CE7CA1BE}"}, 0x600400DA, 0x224, 0x501C500, 0, true, kInPlace, {9, 20, 25}},
    {WyxGUID{"{FF890279-3DB4-4A2B-BC82-B97222111A4B}"}, 0x6004005C, 0x208, 0x5008900, 0, false, kToolBody, {16, 20}},
    {WyxGUID{"{9EA38B60-7374-11D6-AD43-9927630BBE7F}"}, 0x60040084, 0x20B, 0x5010A00, 0, true, kOtherBodies, {17, 20}},
    {WyxGUID{"{F47871AD-E58E-4713-9F64-824354CF4B2B}"}, 0x600400C4, 0x220, 0x5016700, 0, false, kInPlace, {9, 16, 17, 20, 29}},
    {WyxGUID{"{88650F0B-EDF7-4D31-BAB0-C655A97B672C}"}, 0x60040111, 0x227, 0x501C300, 0, true, kOtherBodies, {}},
    {WyxGUID{"{7E2B04DA-A8F2-471B-B0F7-9DB2AC6E4F9C}"}, 0x6004007C, 0x211, 0x5010C00, 33, true, kNone, {16, 20}},
    {WyxGUID{"{37F253E6-9921-4153-A49D-7BB7F8940E9B}"}, 0x600400C1, 0x21D, 0x5014700, 0, true, kOtherBodies, {17}},
    {WyxGUID{"{2F54EFE0-0934-11D1-BA4E-080009DCA332}"}, 0x6004002B, 0x20C, 0x5006800, 7, true, kInPlace, {7, 17, 20, 24, 25}},
    {WyxGUID{"{F4FA0900-2E0B-11D1-B88E-0060B01BF301}"}, 0x60040033, 535, 0x5006200, 13, true, kInPlace, {16, 17, 20, 21, 22, 24, 29}},
    {WyxGUID{"{4F79755A-3465-11D1-B88F-0060B01BF301}"}, 0x60040034, 536, 0x5006200, 14, true, kInPlace, {16, 17, 20, 24}},
    {WyxGUID{"{28AA1906-7AC7-11D4-A4C4-0060B0FBE1CA}"}, 0x60040050, 538, 0x5007800, 15, true, kInPlace, {16, 17, 20, 24}},
    {WyxGUID{"{7281F4EC-925F-4D9C-B492-215FAC9630A8}"}, 0x60040073, 537, 0x5010E00, 16, true, kInPlace, {9, 17, 20, 21, 24, 29}},
    {WyxGUID{"{4CE8373A-7706-4B06-9BFB-F6EA4A1D1193}"}, 0x600400C3, 542, 0x5015900, 0, false, kInPlace, {9, 16, 17, 20, 29}},
};
// clang-format on

std::set<int> QueriesAnsweredTrue(const QoxFeatureInterface& type,
                                  const ZmoRef<QoxFeature>& feature) {
  // The keys are the positions that the rows of kTypes list, so a query added here needs its
  // number added to each row whose type answers true. Position 13 stands in no row, which makes
  // the test demand false from every type in the table.
  const std::map<int, bool> answers = {
      {7, type.QueryTypeFlag7(feature)},
      {9, type.QueryTypeFlag9()},
      {13, type.QueryFeatureFlag13(feature)},
      {16, type.QueryFeatureFlag16(feature)},
      {17, type.IsNonIntersectOperation(feature)},
      {20, type.QueryFeatureFlag20(feature)},
      {21, type.QueryFeatureFlag21(feature)},
      {22, type.QueryTypeFlag22()},
      {24, type.IsSolidOutput(feature)},
      {25, type.QueryFeatureFlag25(feature)},
      {29, type.QueryTypeFlag29()},
  };
  // Only the true answers are kept, so a query that wrongly turns true fails the comparison just
  // as one that wrongly turns false, and the failure message prints both sets of positions.
  std::set<int> yes;
  for (const auto& [position, answer] : answers)
    if (answer) yes.insert(position);
  return yes;
}

TEST(FeatureTypes, EachGivesItsFixedAnswers) {
  for (const Answers& expected : kTypes) {
    SCOPED_TRACE(expected.type_number);
    // Each row gets a part of its own, so no feature of an earlier row can influence the answers.
    const TestPart part;
    // The feature is added without states, so the answers compared here are those that a type
    // gives before it has any input.
    const auto feature = QoxFeatureUtil::AddFeature(part.Part(), expected.guid, {});
    // The interface is dereferenced next, so a type that is not registered has to end the test
    // here, and the rows after it are then not tried.
    ASSERT_TRUE(feature && feature->GetInterface());
    const QoxFeatureInterface& type = *feature->GetInterface();
    EXPECT_EQ(type.GetDisplayName(), Wyx::LoadWyxMessage(expected.name));
    EXPECT_EQ(type.GetFeatureTypeNumber(), expected.type_number);
    EXPECT_EQ(type.GetObjectTypeCode(), expected.object_type);
    EXPECT_EQ(type.GetFeatureKindCode(), expected.kind_code);
    EXPECT_EQ(type.GetStateUpgradeFunction() != nullptr, expected.upgrades);
    EXPECT_EQ(QueriesAnsweredTrue(type, feature), expected.yes);
    if (expected.feature_body) {
      EXPECT_EQ(type.TypeOfFeatureBody(feature, false), expected.feature_body);
    }
  }
}

TEST(FeatureTypes, NoneHarmsThePartWhenItHasNoStatesAndIsUpgraded) {
  // Goes through what is registered at run time and not through kTypes, so a new feature type is
  // covered here without a new row.
  for (const FeatureInterfaceInfo& type : QoxFeatureInterfaceMap::Features()) {
    SCOPED_TRACE(Wyx::ToUtf8(type.display_name));
    if (!QoxTemplateFactory::Find(type.guid)) continue;  // its templates are the host's
    TestPart part;
    const auto body = part.Box({0, 0, 0}, {1, 2, 3});
    // The old revision has to be set before the save: it is written with the feature, and the
    // reload then finds a feature that is due for upgrade.
    part.Add(type.guid, {})->SetRevision(40);
    part.SaveAndReload();
    (void)part.RecomputeAll();
    // The result of the recompute is dropped on purpose, since a feature without states may well
    // fail. What counts is that the box beside it keeps its volume, 1 by 2 by 3 making 6, and its
    // six faces.
    EXPECT_TRUE(HasFigures(body, {6, 6}));
  }
}

}  // namespace
