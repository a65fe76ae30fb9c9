#include "module/features/tspline/match_edge.h"

#include <cstring>

#include "module/features/tspline/tspline.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/bodies/tspline_input_body.h"
#include "platform/model/parameters/real.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/storage/fields.h"
#include "platform/storage/meta_type.h"
#include "platform/storage/stream.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

constexpr WyxGUID kIdentifier("{5C2E8A41-7B3D-4E96-A0F1-29D84C6B1E73}");

ZmoRef<QoxFeature> EmptyTSplineFeature(TestPart& part) {
  QoxStates states(QoxTSplineFeature::kResult + 1);
  states[QoxTSplineFeature::kInput] = part.New<QoxTSplineInputBody>();
  states[QoxTSplineFeature::kResult] = part.New<QoxBodyStateSet>();
  return part.Add(QoxTSplineFeature::g_guid, states);
}

TEST(TSplineMatchEdge, StoresItsFeatureAnEmptyListItsValueAndItsIdentifier) {
  TestPart part;
  const auto feature = EmptyTSplineFeature(part);
  const auto constraint = part.New<QoxTSplineMatchEdgeConstraint>(feature, kIdentifier);
  constraint->SetValue(part.New<QoxReal>(0.5));

  ZmoStream stream;
  ZmoFields fields(stream);
  QoxTSplineMatchEdgeConstraint::StaticMeta()->Operations().fields(*constraint.Get(), fields);
  // The references are numbered as they are written: the feature 0, the value 1.
  std::string expected("\x00\x00\x00\x00\x02\x00\x00\x30\x00\x00\x00\x00\x01\x00\x00\x00", 16);
  expected.append(reinterpret_cast<const char*>(&kIdentifier.data1), 4);
  expected.append(reinterpret_cast<const char*>(&kIdentifier.data2), 2);
  expected.append(reinterpret_cast<const char*>(&kIdentifier.data3), 2);
  expected.append(reinterpret_cast<const char*>(kIdentifier.data4.data()), 8);
  EXPECT_EQ(stream.Bytes(), expected);
}

TEST(TSplineMatchEdge, KeepsItsSegmentsInOrderThroughAFile) {
  TestPart part;
  const auto feature = EmptyTSplineFeature(part);
  const auto constraint = part.New<QoxTSplineMatchEdgeConstraint>(feature, kIdentifier);
  for (int i = 0; i < 3; ++i) {
    const auto segment = part.New<QoxTSplineMatchSegmentCoedge>();
    segment->AddState(part.New<QoxReal>(i));
    segment->AddState(part.New<QoxTSplineMatchConditionEnum>(int16_t(10 + i)));
    segment->AddState(part.New<QoxMatchedFace>());  // one of each kind, whatever it holds
    segment->AddState(part.New<QoxBool>(true));     // ignored
    constraint->AddSegment(segment);
  }
  const auto folder = part.New<QoxTSplineMatchEdgeFolder>(feature);
  part.SaveAndReload();

  std::vector<ZmoRef<QoxTSplineMatchEdgeConstraint>> loaded;
  for (const ZmoRef<>& object : Zmo::SegmentOf(part.Part())->Objects())
    if (auto found = ZmoCast<QoxTSplineMatchEdgeConstraint>(object)) loaded.push_back(found);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]->GetIdentifier(), kIdentifier);
  EXPECT_TRUE(loaded[0]->GetFeature());
  ASSERT_EQ(loaded[0]->GetSegments().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const auto segment = ZmoCast<QoxTSplineMatchSegmentCoedge>(loaded[0]->GetSegments()[i]);
    ASSERT_TRUE(segment);
    ASSERT_TRUE(segment->GetValue());
    EXPECT_EQ(segment->GetValue()->GetValue(), i);
    ASSERT_TRUE(segment->GetCondition());
    EXPECT_EQ(segment->GetCondition()->GetValue(), 10 + i);
    EXPECT_EQ(segment->GetCondition()->GetValueDescription(), nullptr);
    EXPECT_TRUE(segment->GetFace());
    EXPECT_FALSE(segment->GetEdge());
  }
}

}  // namespace
