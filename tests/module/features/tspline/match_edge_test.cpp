/*
 * Checks how match-edge constraints, their segments, conditions, collectors and folders are
 * stored, tied into the dependency graph, suppressed, purged and shown in the browser. Most tests
 * hang them on a T-spline feature without bodies, since they need a feature to refer to but no
 * geometry. Storage is checked against exact bytes on a bare stream and also by saving a part,
 * loading it and searching it for what came back. Engine calls often go through references to base
 * types, so that the overrides are what answers.
 */
#include "module/features/tspline/match_edge.h"

#include <cstring>

#include "module/features/tspline/mini_distance.h"
#include "module/features/tspline/tspline.h"
#include "platform/base/text.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/bodies/tspline_input_body.h"
#include "platform/model/browser/browser_collector.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/parameters/real.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/templates/extract_recognizer.h"
#include "platform/storage/database.h"
#include "platform/storage/define_class.h"
#include "platform/storage/fields.h"
#include "platform/storage/meta_type.h"
#include "platform/storage/stream.h"
#include "tests/support/old_records.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

constexpr WyxGUID kIdentifier("{5C2E8A41-7B3D-4E96-A0F1-29D84C6B1E73}");

// A constraint that takes on the suppression of the feature it serves, as the engine lets it.
class FollowsItsFeature : public QoxDirectedConstraint {
  ZMO_CLASS(FollowsItsFeature, QoxDirectedConstraint);

 public:
  FollowsItsFeature() = default;
  FollowsItsFeature(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxFeature>& feature)
      : QoxDirectedConstraint(fragment), feature(feature) {}

  // Counts each call, so that a test can tell a constraint that was never asked from one that was
  // asked. It only ever suppresses: a feature that comes back does not bring the constraint back,
  // and without a feature it stays as it is.
  void PropagateSuppressionToSelf() override {
    ++asked;
    if (feature && !feature->IsUnsuppressed()) SetDirectlySuppressed();
  }
  WyxResult Compute(QoxComputeContext*) override {
    ++computed;
    return {};
  }

  ZmoRef<QoxFeature> feature;
  int asked = 0;
  int computed = 0;
};
ZMO_DEFINE(FollowsItsFeature, "{3E7B1C52-94A0-4F6D-8B21-6C0D5A9E4F17}");

// The input has no bodies and the result set is empty, so the two agree in number, none to none,
// and there is no geometry to make.
ZmoRef<QoxFeature> EmptyTSplineFeature(TestPart& part) {
  // States are found by index, so the list must reach the highest index used, kResult, and holds
  // kResult + 1.
  QoxStates states(QoxTSplineFeature::kResult + 1);
  states[QoxTSplineFeature::kInput] = part.New<QoxTSplineInputBody>();
  states[QoxTSplineFeature::kResult] = part.New<QoxBodyStateSet>();
  return part.Add(QoxTSplineFeature::g_guid, states);
}

TEST(TSplineMatchEdge, StoresItsFeatureAnEmptyListItsValueAndItsIdentifier) {
  TestPart part;
  const auto feature = EmptyTSplineFeature(part);
  const auto constraint = part.New<QoxTSplineMatchEdgeConstraint>(
      feature, QoxTSplineMatchEdgeConstraint::Segments{}, part.New<QoxReal>(0.5), kIdentifier);

  ZmoStream stream;
  ZmoFields fields(stream);
  // Runs the class's field operation directly, so the bytes are those of the constraint's own
  // fields with no file around them.
  QoxTSplineMatchEdgeConstraint::StaticMeta()->Operations().fields(*constraint.Get(), fields);
  // The references are numbered as they are written: the feature 0, the value 1.
  std::string expected("\x00\x00\x00\x00\x02\x00\x00\x30\x00\x00\x00\x00\x01\x00\x00\x00", 16);
  // The literal above needs its explicit length, as it begins with a zero byte that would end a C
  // string. The identifier follows member by member, 4 + 2 + 2 + 8 bytes, which with the first 16
  // makes a record of 32.
  expected.append(reinterpret_cast<const char*>(&kIdentifier.data1), 4);
  expected.append(reinterpret_cast<const char*>(&kIdentifier.data2), 2);
  expected.append(reinterpret_cast<const char*>(&kIdentifier.data3), 2);
  expected.append(reinterpret_cast<const char*>(kIdentifier.data4.data()), 8);
  EXPECT_EQ(stream.Bytes(), expected);
}

TEST(TSplineMatchEdge, KeepsItsSegmentsInOrderThroughAFile) {
  TestPart part;
  const auto feature = EmptyTSplineFeature(part);
  QoxTSplineMatchEdgeConstraint::Segments segments;
  for (int i = 0; i < 3; ++i) {
    const auto segment = part.New<QoxTSplineMatchSegmentCoedge>();
    // Value i and condition 10 + i differ from segment to segment, so a swap or a loss in the file
    // shows: the last one, i = 2, must come back with 2 and 12.
    segment->Add(part.New<QoxReal>(i));
    segment->Add(part.New<QoxTSplineMatchConditionEnum>(int16_t(10 + i)));
    segment->Add(part.New<QoxMatchedFace>());  // one of each kind, whatever it holds
    segment->Add(part.New<QoxBool>(true));     // ignored
    segments.push_back(segment);
  }
  const auto constraint =
      part.New<QoxTSplineMatchEdgeConstraint>(feature, segments, nullptr, kIdentifier);
  const auto folder = part.New<QoxTSplineMatchEdgeFolder>(feature);
  part.SaveAndReload();

  std::vector<ZmoRef<QoxTSplineMatchEdgeConstraint>> loaded;
  for (const ZmoRef<>& object : Zmo::SegmentOf(part.Part())->Objects())
    if (auto found = ZmoCast<QoxTSplineMatchEdgeConstraint>(object)) loaded.push_back(found);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]->GetGuid(), kIdentifier);
  EXPECT_TRUE(loaded[0]->GetFeature());
  // Asserted and not merely expected, because the loop below indexes three segments.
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

// Add sorts a state by its kind into the field meant for it. A later one of the same kind takes
// the place of the earlier, and a kind with no field is dropped.
TEST(TSplineMatchEdge, SegmentsTakeTheStatesOfTheirFieldsAndNothingElse) {
  TestPart part;
  const auto segment = part.New<QoxTSplineMatchSegmentCoedge>();
  const auto first = part.New<QoxMatchedEdge>(), second = part.New<QoxMatchedEdge>();
  const auto value = part.New<QoxReal>(2.0);
  segment->Add(first);
  segment->Add(value);
  segment->Add(part.New<QoxPlane>(ZuGePlane()));  // no field for a plane
  segment->Add(second);                           // replaces the first
  EXPECT_EQ(segment->GetEdge(), second);
  EXPECT_EQ(segment->GetValue(), value);
  EXPECT_FALSE(segment->GetFace());
  // The states sit in the typed fields alone; the general member list stays empty even after four
  // calls of Add.
  EXPECT_TRUE(segment->GetMembers().empty());
  segment->Clear();
  EXPECT_FALSE(segment->GetEdge() || segment->GetFace() || segment->GetValue() ||
               segment->GetCondition());

  const auto curve = part.New<QoxTSplineMatchSegmentCurve>();
  curve->Add(value);
  EXPECT_FALSE(curve->GetCurve());
  const auto plain = part.New<QoxTSplineMatchSegment>();
  plain->Add(value);
  EXPECT_TRUE(plain->GetMembers().empty());
}

// PassValue hands over the references themselves, so source and target share one edge and one
// condition afterwards. Empty fields are passed as well, and a value that the target had is lost
// where the source has none.
TEST(TSplineMatchEdge, PassesItsTargetsOnlyToASegmentOfItsOwnKind) {
  TestPart part;
  const auto source = part.New<QoxTSplineMatchSegmentCoedge>();
  const auto edge = part.New<QoxMatchedEdge>();
  const auto condition = part.New<QoxTSplineMatchConditionEnum>(int16_t(7));
  source->Add(edge);
  source->Add(condition);
  const auto placed = part.New<QoxTSplineMatchSegmentCoedge>();
  // Given only so that there is something to lose: 3.0 must be gone after the pass.
  placed->Add(part.New<QoxReal>(3.0));
  source->PassValue(placed, QoxPassValueDirection::kToPlacement);
  EXPECT_EQ(placed->GetEdge(), edge);
  EXPECT_EQ(placed->GetCondition(), condition);
  EXPECT_FALSE(placed->GetValue());  // the source has none

  // A curve segment, or any other state, is not written as a coedge segment.
  const auto curve = part.New<QoxTSplineMatchSegmentCurve>();
  const auto geometry = part.New<QoxLine3>();
  curve->Add(geometry);
  source->PassValue(curve, QoxPassValueDirection::kToPlacement);
  EXPECT_EQ(curve->GetCurve(), geometry);
  curve->PassValue(source, QoxPassValueDirection::kToPlacement);
  EXPECT_EQ(source->GetEdge(), edge);
  // A condition passes its number and not itself: the other starts at 0, stays its own object and
  // ends at 7.
  const auto other = part.New<QoxTSplineMatchConditionEnum>(int16_t(0));
  condition->PassValue(other, QoxPassValueDirection::kToPlacement);
  EXPECT_EQ(other->GetValue(), 7);
}

// The graph runs from the segments to the constraint and from there to the feature, so the feature
// is a dependent of the constraint and not something it depends on.
TEST(TSplineMatchEdge, DependsOnItsSegmentsAndValueAndIsNumberedInTheBrowser) {
  TestPart part;
  const auto feature = EmptyTSplineFeature(part);
  const auto bare = part.New<QoxTSplineMatchEdgeConstraint>(
      feature, QoxTSplineMatchEdgeConstraint::Segments{}, nullptr, kIdentifier);
  QoxDependencies dependencies;
  bare->GetDependencies(dependencies);
  EXPECT_TRUE(dependencies.empty());
  QoxDependencies dependents;
  bare->GetDependents(dependents);
  EXPECT_EQ(dependents.Elements(), std::vector<ZmoRef<QoxNode>>{feature});

  const auto segment = part.New<QoxTSplineMatchSegmentCoedge>();
  const auto value = part.New<QoxReal>(1.0);
  // Clears the edit marks of the new nodes first, so that IsEdited below can only come from
  // SetSegments.
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  bare->SetSegments({segment});
  EXPECT_TRUE(bare->IsEdited());
  // Asks the fragment and not the constraint: SetSegments must bring the fragment's graph up to
  // date as well.
  EXPECT_EQ(part.Fragment()->GetImmediateDependencies(bare).Elements(),
            std::vector<ZmoRef<QoxNode>>{segment});
  const auto valued = part.New<QoxTSplineMatchEdgeConstraint>(
      feature, QoxTSplineMatchEdgeConstraint::Segments{segment}, value, kIdentifier);
  EXPECT_EQ(valued->GetRealState(), value);

  for (const auto& constraint : {bare, valued}) constraint->MakeDefaultBrowserLabel();
  EXPECT_EQ(bare->GetBrowserLabel(), L"Match Edge1");
  EXPECT_EQ(valued->GetBrowserLabel(), L"Match Edge2");
  const auto folder = part.New<QoxTSplineMatchEdgeFolder>(feature);
  folder->MakeDefaultBrowserLabel();
  EXPECT_EQ(folder->GetBrowserLabel(), L"Match Edges");
}

// SetHealthy, called through the base type, leaves a sick constraint sick; it takes MakeHealthy to
// bring it back. A caller that resets health through the base type therefore does not wipe what
// this constraint was given.
TEST(TSplineMatchEdge, KeepsTheHealthItWasGivenAndIsPurgedWithItsFeature) {
  TestPart part;
  const auto feature = EmptyTSplineFeature(part);
  const auto other = EmptyTSplineFeature(part);
  const auto constraint = part.New<QoxTSplineMatchEdgeConstraint>(
      feature, QoxTSplineMatchEdgeConstraint::Segments{}, nullptr, kIdentifier);
  const auto orphan = part.New<QoxTSplineMatchEdgeConstraint>(
      nullptr, QoxTSplineMatchEdgeConstraint::Segments{}, nullptr, kIdentifier);

  constraint->SetSick();
  ZmoRef<QoxObject> as_object = constraint;
  as_object->SetHealthy();
  EXPECT_TRUE(constraint->IsSick());
  constraint->MakeHealthy();
  EXPECT_TRUE(constraint->IsHealthy());

  // The constraint goes with the feature it refers to: purging other leaves it, and adding feature
  // takes it along. One that has no feature is not collected either way.
  QoxNodeSet purged;
  purged.Add(other);
  EXPECT_FALSE(QoxFeatureUtil::CollectPurgeable(part.Fragment(), purged).Contains(constraint));
  purged.Add(feature);
  const QoxNodeSet going = QoxFeatureUtil::CollectPurgeable(part.Fragment(), purged);
  EXPECT_TRUE(going.Contains(constraint));
  EXPECT_FALSE(going.Contains(orphan));
}

// The plain collector is the contrast for both rules. Over a comatose child it reports
// kInputComatose, where the two folders report 0 over a sick and a comatose child. Suppression of
// outer runs through it to its child but halts at the folders, and so never reaches what they
// hold.
TEST(TSplineFolders, ReportNoHealthOfTheirOwnAndStayWhenTheirFolderIsSuppressed) {
  TestPart part;
  const auto feature = EmptyTSplineFeature(part);
  const auto sick = part.New<QoxTSplineMatchEdgeConstraint>(
      feature, QoxTSplineMatchEdgeConstraint::Segments{}, nullptr, kIdentifier);
  sick->SetSick();
  const auto outer = part.New<QoxBrowserCollector>();
  const auto match_edges = part.New<QoxTSplineMatchEdgeFolder>(feature);
  const auto distances = part.New<QoxTSplineMiniDistanceFolder>(feature);
  const auto plain = part.New<QoxBrowserCollector>();
  match_edges->AddChild(sick);
  plain->AddChild(part.New<QoxTSplineMiniDistanceConstraint>(feature));
  plain->GetChildren().front()->SetComatose();
  distances->AddChild(part.New<QoxTSplineMiniDistanceConstraint>(feature));
  distances->GetChildren().front()->SetComatose();

  EXPECT_EQ(match_edges->GetInputHealthStatus(), 0u);
  EXPECT_EQ(distances->GetInputHealthStatus(), 0u);
  EXPECT_EQ(plain->GetInputHealthStatus(), QoxStateCollector::kInputComatose);

  // The element type is spelled out because the three references are of different types and need a
  // common base to share one list.
  for (const ZmoRef<QoxNode>& child : std::vector<ZmoRef<QoxNode>>{match_edges, distances, plain})
    outer->AddChild(child);
  outer->SetDirectlySuppressed();
  EXPECT_FALSE(match_edges->CanBeSuppressed());
  EXPECT_TRUE(match_edges->IsUnsuppressed());
  EXPECT_TRUE(distances->IsUnsuppressed());
  EXPECT_TRUE(sick->IsUnsuppressed());
  EXPECT_TRUE(plain->IsDirectlySuppressed());
  EXPECT_TRUE(plain->GetChildren().front()->IsDirectlySuppressed());
}

TEST(TSplineStoredClasses, OnlyThePlainSegmentIsNeverReadAsItself) {
  const std::vector<std::pair<const ZmoMetaType*, uint32_t>> classes{
      {QoxTSplineEntity::StaticMeta(), kZmoStandard},
      {QoxTSplineMatchConditionEnum::StaticMeta(), kZmoStandard},
      {QoxTSplineMatchEdgeConstraint::StaticMeta(), kZmoStandard},
      {QoxTSplineMatchEdgeFolder::StaticMeta(), kZmoStandard},
      {QoxTSplineMatchSegment::StaticMeta(), kZmoBaseOnly},
      {QoxTSplineMatchSegmentCoedge::StaticMeta(), kZmoStandard},
      {QoxTSplineMatchSegmentCollector::StaticMeta(), kZmoStandard},
      {QoxTSplineMatchSegmentCurve::StaticMeta(), kZmoStandard},
      {QoxTSplineMiniDistanceConstraint::StaticMeta(), kZmoStandard},
      {QoxTSplineMiniDistanceFolder::StaticMeta(), kZmoStandard},
  };
  // A kZmoBaseOnly class cannot be constructed from its meta type, yet it is clone-enabled and not
  // transient, like the rest.
  for (const auto& [meta, flags] : classes) {
    SCOPED_TRACE(Wyx::ToUtf8(meta->GetName()));
    EXPECT_EQ(meta->GetFlags(), flags);
    EXPECT_TRUE(meta->CloneEnabled());
    EXPECT_FALSE(meta->IsTransient());
    EXPECT_EQ(meta->CanConstruct(), flags != kZmoBaseOnly);
  }
}

// Health is read from the gathered states at the time of the call, with no recompute between: one
// sick state gives kInputSick, and a comatose one beside it outweighs it and gives kInputComatose.
TEST(TSplineMatchEdge, CollectorReportsTheWorstHealthOfWhatItGathered) {
  TestPart part;
  const auto segment = part.New<QoxTSplineMatchSegmentCoedge>();
  const auto collector =
      Zmo::New<QoxTSplineMatchSegmentCollector>(part.Part(), segment, part.Fragment());
  const auto sick = part.New<QoxReal>(1.0), comatose = part.New<QoxReal>(2.0);
  collector->Add(sick);
  collector->Add(comatose);
  EXPECT_EQ(collector->GetInputHealthStatus(), QoxStateCollector::kInputsHealthy);
  sick->SetSick();
  EXPECT_EQ(collector->GetHealthFlags(), QoxStateCollector::kInputSick);
  comatose->SetComatose();
  EXPECT_EQ(collector->GetHealthFlags(), QoxStateCollector::kInputComatose);
  // The segment stands on the collector, and the collector on what it gathered.
  EXPECT_TRUE(part.Fragment()->GetImmediateDependencies(segment).Contains(collector));
  part.SaveAndReload();
  const auto loaded = ZmoCast<QoxTSplineMatchSegmentCollector>(
      part.Fragment()->GetNode(collector.Peek()->GetNodeId()));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetStates().size(), 2u);
  // Nothing was marked again since the load, so the health must have come back from the file.
  EXPECT_EQ(loaded->GetHealthFlags(), QoxStateCollector::kInputComatose);
}

// A forged count of segments is refused by the bytes that it would need, and is never reserved.
TEST(TSplineMatchEdge, RefusesAStoredSegmentCountThatTheFileCannotHold) {
  TestPart part;
  const auto feature = EmptyTSplineFeature(part);
  part.New<QoxTSplineMatchEdgeConstraint>(feature, QoxTSplineMatchEdgeConstraint::Segments{},
                                          nullptr, kIdentifier);
  // Lays the fields in the order that the byte test shows: feature, segment list, value,
  // identifier. The list head claims 0x7FFFFFFF = 2,147,483,647 segments, but not one reference
  // follows it.
  const auto forged = [&](QoxTSplineMatchEdgeConstraint&, ZmoStream& out) {
    OldRecord(out).Ref(feature).VectorHead(0x7FFFFFFF).Ref(nullptr).Guid(kIdentifier);
  };
  part.Save(ZmoSaveOptions().LayRecord<QoxTSplineMatchEdgeConstraint>(0, forged));
  part.Close();
  const WyxResult loaded = ZmoDatabase().Load(part.Path());
  EXPECT_FALSE(loaded.Succeeded());
  // The text must name both the class and the reason; a load that failed for something else would
  // not pass.
  EXPECT_NE(loaded.Text().find(L"QoxTSplineMatchEdgeConstraint"), std::wstring::npos);
  EXPECT_NE(loaded.Text().find(L"count is larger"), std::wstring::npos)
      << Wyx::ToUtf8(loaded.Text());
}

}  // namespace

// The follower is the control: it shows that the engine really asked about suppression in this
// recompute, so the constraint stayed because of its own answer and not for want of a question.
TEST(TSplineMatchEdge, IsComputedWhileItsFeatureIsSuppressedWhereAnotherConstraintFollowsIt) {
  TestPart part;
  const auto feature = EmptyTSplineFeature(part);
  const auto constraint = part.New<QoxTSplineMatchEdgeConstraint>(
      feature, QoxTSplineMatchEdgeConstraint::Segments{}, part.New<QoxReal>(0.5), kIdentifier);
  const auto follower = part.New<FollowsItsFeature>(feature);
  feature->SetDirectlySuppressed();
  ASSERT_TRUE(part.Recompute().Succeeded());

  // The engine asks each constraint before it computes it.
  EXPECT_EQ(follower->asked, 1);
  EXPECT_EQ(follower->computed, 0);
  EXPECT_TRUE(follower->IsDirectlySuppressed());
  ZmoRef<QoxNode> as_node = constraint;
  as_node->PropagateSuppressionToSelf();
  EXPECT_TRUE(constraint->IsUnsuppressed());
  EXPECT_FALSE(constraint->IsEdited());
}

TEST(TSplineMatchEdge, ConditionMakesABlankOfItsKindAndIsNoInputOfATemplate) {
  TestPart part;
  const auto condition = part.New<QoxTSplineMatchConditionEnum>(int16_t{7});
  const ZmoRef<QoxState> as_state = condition;

  // The clone has the type and the segment of its source but not its content: 7 stays behind and
  // the blank holds 0. A caller that wants the number too has to pass it on with PassValue.
  const auto blank = ZmoCast<QoxTSplineMatchConditionEnum>(as_state->Clone());
  ASSERT_TRUE(blank);
  EXPECT_NE(blank, condition);
  EXPECT_EQ(blank->GetValue(), 0);
  EXPECT_EQ(condition->GetValue(), 7);
  EXPECT_EQ(Zmo::SegmentOf(blank), Zmo::SegmentOf(condition));
  // A state of another kind makes none this way.
  EXPECT_FALSE(ZmoRef<QoxState>(part.New<QoxReal>(0.5))->Clone());

  QoxExtractionContext context;
  EXPECT_FALSE(as_state->ExtractedInputNode(&context));
  EXPECT_FALSE(as_state->ExtractedInputNode(nullptr));
  EXPECT_EQ(context.GetNodeSet().size(), 0u);
}

TEST(TSplineFolders, MatchEdgeFolderReportsNoSketchesWhereAPlainFolderIsAsked) {
  TestPart part;
  const auto feature = EmptyTSplineFeature(part);
  const auto folder = part.New<QoxTSplineMatchEdgeFolder>(feature);
  // With a child in place, an empty answer cannot come merely from an empty folder.
  folder->AddChild(part.New<QoxTSplineMatchEdgeConstraint>(
      feature, QoxTSplineMatchEdgeConstraint::Segments{}, nullptr, kIdentifier));
  const ZmoRef<QoxBrowserCollector> as_collector = folder;
  const auto before = part.New<QoxReal>(1.0);
  // Starts with one entry, so that the test catches a folder that adds to the caller's list as
  // well as one that clears it.
  QoxNodes sketches{before};
  as_collector->GetSketches(sketches);
  EXPECT_EQ(sketches, QoxNodes{before});
}
