/*
 * Derives a part holding one block into another part and checks labels, placement, suppression and
 * the answers of the lookup functions and the service. Tests usually change the source or the
 * collector, recompute, and compare objects that the derive helper finds for a given source
 * object. The service is asked both for real results and for nodes that no derive holds, where it
 * has to answer with nothing. At the end come tables of status and type values and the folders'
 * sketch lists, which need no derive from a source.
 */
#include "module/derive/documents/derived_part.h"

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/derive_status.h"
#include "module/derive/documents/derived_labels.h"
#include "module/derive/documents/derived_part_util.h"
#include "platform/model/browser/browser_folders.h"
#include "platform/model/compute/engine.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/sketches/geometry2.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/states/transform.h"
#include "platform/services/derived_part_service.h"
#include "platform/services/scene_access_util.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_derive.h"

namespace {

// Holds the source part with its block and the empty target. The block has a volume of 2 * 3 * 4 =
// 24, the figure to which an unscaled derive is compared.
class DerivedPartDocument : public testing::Test {
 protected:
  // Doubles each coordinate and flips x, so a source point (x, y, z) lands at (-2x, 2y, 2z).
  static void ScaleAndMirror(TvxRootDPNode& root) {
    root.SetScaleExpression(L"2");
    root.SetMirrorPlane(DerivedMirrorPlane::kYZ);
  }

  TestPart source_{"A.qzk"};
  TestPart target_{"Target.qzk", source_.Folder()};
  ZmoRef<QoxBody> block_ = source_.Box({0, 0, 0}, {2, 3, 4});
};

TEST_F(DerivedPartDocument, IsRelabelledWithoutAComputeWhenItsSourceIsRenamed) {
  block_->SetBrowserLabel(L"Block");
  const TestDerive derive(target_, source_, [](auto& root) { root.SetRMM(true); });
  // Taken after the derive is complete, so any feature computed because of the rename shows up as
  // a difference at the end.
  const uint64_t computes = QoxComputeEngine::FeatureComputeCount();

  NlxDocument& renamed = source_.Document();
  ASSERT_TRUE(renamed.Save((*source_.Folder() / "NewA.qzk").wstring()).Succeeded());
  EXPECT_EQ(derive.Collector()->GetBrowserLabel(), L"NewA.qzk");
  // Labels are gathered in a set, since the order of the children does not matter here.
  std::set<std::wstring> labels;
  for (const auto& child : derive.Collector()->GetChildren())
    labels.insert(child->GetBrowserLabel());
  // A body's label joins the source body's own label and the file name, and only the second half
  // changes with the rename.
  EXPECT_TRUE(labels.contains(L"Block::NewA.qzk"));
  EXPECT_TRUE(labels.contains(L"NewA.qzk (reduced memory)"));

  EXPECT_FALSE(derive.Collector()->IsOutOfDate());
  // A recompute is asked for explicitly. It must find nothing to do and leave the count as it was.
  EXPECT_TRUE(target_.Recompute().Succeeded());
  EXPECT_EQ(QoxComputeEngine::FeatureComputeCount(), computes);
  NlxDocument::Close(renamed);
}

TEST_F(DerivedPartDocument, PlacesWorkGeometryByItsTransformAndFollowsIt) {
  const auto point = QoxSketchUtil::NewWorkPoint(source_.Fragment(), {1, 2, 3});
  const auto axis = QoxSketchUtil::NewWorkAxis(source_.Fragment(), {1, 0, 0}, {1, 1, 0});
  const auto plane =
      QoxSketchUtil::NewWorkPlane(source_.Fragment(), {{3, 0, 0}, ZuGeVector3d::kXAxis});
  // The extents are placed like the plane itself: the corner (3, 1, 1) arrives at (-6, 2, 2).
  SvxSceneAccessUtil::Of(plane)->SetExtents(plane, SvxExtents{{3, 0, 0}, {3, 1, 1}});
  ASSERT_TRUE(source_.Recompute().Succeeded());
  const TestDerive derive(target_, source_, ScaleAndMirror);

  const auto derived_axis = derive.TargetOf<QoxLine3>(axis);
  const auto derived_plane = derive.TargetOf<QoxPlane>(plane);
  const auto derived_point = derive.TargetOf<QoxPoint3>(point);
  ASSERT_TRUE(derived_axis && derived_plane && derived_point);
  // The root point (1, 0, 0) goes to (-2, 0, 0). The direction (1, 1, 0) is only flipped, because
  // scaling does not change a unit vector.
  EXPECT_EQ(derived_axis->GetRootPosition(), ZuGePoint3d(-2, 0, 0));
  EXPECT_EQ(derived_axis->GetDirection(), ZuGeVector3d(-1, 1, 0).normal());
  EXPECT_TRUE(derived_plane->GetPlane().isCoplanarTo({{-6, 0, 0}, ZuGeVector3d::kXAxis}));
  EXPECT_EQ(SvxSceneAccessUtil::Of(derived_plane)->GetExtents(derived_plane)->second,
            ZuGePoint3d(-6, 2, 2));
  // The sources were created as point, axis, plane, but the copies are numbered plane, axis,
  // point. The order comes from the kind of object, not from its age in the source.
  EXPECT_LT(derived_plane->GetNodeId(), derived_axis->GetNodeId());
  EXPECT_LT(derived_axis->GetNodeId(), derived_point->GetNodeId());
  EXPECT_TRUE(QoxDerivedPartUtil::IsGeometryDerived(derived_point));

  target_.SaveAndReload();
  // After the reload the stored placement still applies to new positions: (2, 2, 3) becomes (-4,
  // 4, 6).
  point->SetPoint({2, 2, 3});
  ASSERT_TRUE(source_.Recompute().Succeeded());
  ASSERT_TRUE(target_.Recompute().Succeeded());
  EXPECT_EQ(derived_point->GetPoint(), ZuGePoint3d(-4, 4, 6));
}

TEST_F(DerivedPartDocument, SuppressesItsBodiesAndComesBackWithOneOfThem) {
  const TestDerive derive(target_, source_);
  derive.Collector()->SetDirectlySuppressed();
  (void)target_.Recompute();
  EXPECT_TRUE(target_.Part()->GetSolidBodies().empty());
  EXPECT_TRUE(derive.Collector()->IsComatose());

  // Bringing back one body feature has to wake the collector and every other child with it, as a
  // derive cannot be half suppressed.
  derive.TargetOf(block_)->SetUnsuppressed();
  (void)target_.Recompute();
  EXPECT_TRUE(derive.Collector()->IsUnsuppressed());
  EXPECT_TRUE(derive.Collector()->IsHealthy());
  for (const auto& feature : derive.Collector()->GetChildren())
    EXPECT_TRUE(feature->IsUnsuppressed());
  EXPECT_TRUE(HasFigures(target_.Part()->GetStoredSolidBody(), 24));
}

TEST_F(DerivedPartDocument, IsFoundByTheStateOfItsLinkAndItsDepthUnderClientFeatures) {
  using namespace QoxDerivedPartUtil;
  const TestDerive derive(target_, source_);
  const auto inner = target_.New<QoxClientFeature>();
  const auto outer = target_.New<QoxClientFeature>();
  target_.Part()->Insert(inner);
  target_.Part()->Insert(outer);
  // One level of client feature does not hide the derive from the search.
  inner->AddChild(derive.Collector());
  EXPECT_TRUE(HasDerivedComponents(target_.Part()));
  EXPECT_FALSE(HasDerivedComponents(target_.Part(), Sought::kAssembliesOnly));

  // A suppressed link hides the derive from the plain search, and restoring the link makes it
  // visible again.
  ASSERT_TRUE(derive.Copier()->SuppressLink(true).Succeeded());
  EXPECT_FALSE(HasDerivedComponents(target_.Part()));
  ASSERT_TRUE(derive.Copier()->SuppressLink(false).Succeeded());
  // Puts the derive two client features deep, which the plain search no longer reaches. The search
  // that ignores the link state still finds it.
  outer->AddChild(inner);
  EXPECT_FALSE(HasDerivedComponents(target_.Part()));
  EXPECT_TRUE(HasDerivedComponentsIgnoreLink(target_.Part()));
  EXPECT_TRUE(GetDerivedComponentsIgnoreLink(target_.Part(), kIncludeFutureOnly).parts.empty());
}

TEST_F(DerivedPartDocument, AnswersThroughTheServiceThatIsFoundByItsGuid) {
  const TestDerive derive(target_, source_, ScaleAndMirror);
  // Looks the service up by its id, as a caller in another module would, instead of using the
  // direct accessor.
  const auto* service =
      Zmo::StaticInterfaceSet()->Find<SvxDerivedPartUtil>(SvxDerivedPartUtil::kId);
  ASSERT_TRUE(service);
  const auto feature = derive.TargetOf<QoxFeature>(block_);
  const auto body = target_.Part()->GetStoredSolidBody();

  EXPECT_TRUE(service->IsDerivedPartNode(feature));
  EXPECT_EQ(service->FindDerivedPart(feature), derive.Collector());
  EXPECT_EQ(service->FindDerivedCollector(body), derive.Collector());
  EXPECT_EQ(service->GetFirstDerivedBodyFeature(derive.Collector()), feature);
  EXPECT_TRUE(service->IsBodyInitializerFeature(service->GetBodyInitializerFeature(feature)));
  EXPECT_EQ(service->GetSourceObject(feature), block_);
  EXPECT_EQ(service->GetSourceBrepComponent(body), source_.Part());
  EXPECT_EQ(service->GetSourceDocumentPath(derive.Collector()), source_.Path());
  const auto placement = service->GetMirrorPlaneAndScale(feature);
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->scale, 2);
  EXPECT_EQ(placement->mirror_plane, ZuGePlane::kYZPlane);
  // Scale 2 with the mirror in x takes (1, 1, 1) to (-2, 2, 2).
  EXPECT_EQ(service->GetDerivedTransform(feature).matrix * ZuGePoint3d(1, 1, 1),
            ZuGePoint3d(-2, 2, 2));

  // The block belongs to the source, not to a derive, so it has no collector and gets the default
  // matrix instead of an error.
  EXPECT_FALSE(service->FindDerivedCollector(block_));
  EXPECT_EQ(service->GetDerivedTransform(block_).matrix, ZuGeMatrix3d());
  // A broken link loses the way back to the source object, but the derive still counts when links
  // of any state are asked for.
  ASSERT_TRUE(derive.Copier()->BreakLink().Succeeded());
  EXPECT_FALSE(service->GetSourceObject(feature));
  EXPECT_TRUE(service->HasDerivedComponents(target_.Part(), SvxDerivedPartUtil::Links::kAny));
}

// Each question that takes a node, asked of a node of each kind that a derived part holds and of
// nodes that it does not.
TEST_F(DerivedPartDocument, AnswersEveryQuestionAboutANodeOfEachKind) {
  const auto sheet = source_.Import(solids::Square({0, 0, 5}, 3, 1));
  const auto plane =
      QoxSketchUtil::NewWorkPlane(source_.Fragment(), {{3, 0, 0}, ZuGeVector3d::kXAxis});
  const auto sketch = sketches::Circle(source_.Part(), {0, 0}, 1);
  ASSERT_TRUE(source_.Recompute().Succeeded());
  const TestDerive derive(target_, source_, [&](auto& root) {
    // The three references have different types, so they are turned into one common type before
    // they can share a list.
    for (const ZmoRef<>& object : {ZmoRef<>(sheet), ZmoRef<>(plane), ZmoRef<>(sketch)})
      Include(root, object);
  });
  ASSERT_TRUE(target_.Result().Succeeded());
  const auto* service = SvxDerivedPartUtil::Get();
  ASSERT_TRUE(service);
  const auto solid = derive.TargetOf<QoxFeature>(block_);
  const auto surface = derive.TargetOf<QoxFeature>(sheet);
  const auto copier = ZmoCast<QoxDerivedPartCopier>(derive.Copier());
  const auto folder =
      ZmoCast<QoxDerivedBodyFolderKeyBuilder>(copier->FindFolderKey(FolderType::kSolidBodies));
  const auto tagging = folder->GetTaggingFeature();
  const auto derived_sketch = derive.TargetOf<QoxPlanarSketch>(sketch);
  ASSERT_TRUE(solid && surface && tagging && derived_sketch);
  // Finds a curve of the derived sketch through the sketch that it belongs to. Any of them will
  // do, because the row below tests the kind and not a particular curve.
  ZmoRef<QoxNode> curve;
  for (const auto& geometry : target_.Fragment()->GetNodesOf<QoxGeometry2>())
    if (geometry->GetPlanarSketch() == derived_sketch) curve = geometry;
  ASSERT_TRUE(curve);
  const auto own = target_.New<QoxReal>(0.5);
  const ZmoRef<QoxNode> part_body = target_.Part()->GetStoredSolidBody();

  // The second name in each declaration is an empty reference. It stands in the table for an
  // answer of nothing.
  const ZmoRef<QoxDerivedCollector> in = derive.Collector(), out;
  const ZmoRef<QoxFeature> tags = tagging, none;
  // One node with the answers expected for it. An empty source means that no particular source
  // object is demanded, not that there must be none.
  struct Row {
    const char* kind;
    ZmoRef<QoxNode> node;
    ZmoRef<QoxDerivedCollector> part, collector;  // that the node is found in
    ZmoRef<QoxFeature> tagging;
    ZmoRef<QoxNode> source;
  };
  // The solid body is the row where part and collector differ: the body is not a node of the
  // derived part, yet its collector can be found. The last row asks everything of an empty
  // reference, which has to give empty answers.
  const Row rows[] = {
      {"solid body feature", solid, in, in, tags, block_},
      {"solid body", part_body, out, in, none, {}},
      {"surface body feature", surface, in, in, none, sheet},
      {"work plane", derive.TargetOf(plane), in, in, none, plane},
      {"sketch", derived_sketch, in, in, none, sketch},
      {"sketch curve", curve, in, in, none, {}},
      {"tagging feature", tagging, in, in, none, {}},
      {"parameter of the part", own, out, out, none, {}},
      {"body of the source", block_, out, out, none, {}},
      {"none", {}, out, out, none, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(service->FindDerivedPart(row.node), row.part);
    EXPECT_EQ(service->FindDerivedCollector(row.node), row.collector);
    EXPECT_EQ(service->FindBodyInitializerFeature(row.node), row.tagging);
    EXPECT_EQ(service->GetBodyInitializerFeature(ZmoCast<QoxFeature>(row.node)), row.tagging);
    // The solid's feature is the fixed partner, so the answer is yes exactly for the rows that
    // name a derived part.
    EXPECT_EQ(service->IsFromSameDerivedPart(row.node, solid), row.part == in);
    EXPECT_FALSE(service->IsBrokenDerivedBody(row.node));
    if (row.source) {
      EXPECT_EQ(service->GetSourceObject(row.node), row.source);
    }
    // A node outside every collector must not lead to any source, even the block, which itself
    // lies in the source part.
    if (!row.collector) {
      EXPECT_FALSE(service->GetSourceObjectOfNode(row.node));
      EXPECT_FALSE(service->GetSourceBrepComponent(row.node));
    }
    // This also covers the solid body, which has a collector but is not a node of the part.
    if (!row.part) {
      EXPECT_FALSE(service->GetSourceObject(row.node));
    }
    const auto feature = ZmoCast<QoxFeature>(row.node);
    // A surface's feature is none of the three kinds.
    EXPECT_EQ(service->IsAnyDerivedBodyFeature(feature), feature == solid || feature == tagging);
    EXPECT_EQ(service->IsBodyInitializerFeature(feature), feature == tagging);
  }
  EXPECT_EQ(service->GetSourceBrepComponent(solid), source_.Part());
  EXPECT_TRUE(service->HasDerivedVelormComponents(target_.Part(), false) ==
              QoxDerivedPartUtil::HasDerivedVelormComponents(target_.Part()));
  EXPECT_FALSE(service->HasDerivedVelormComponents(target_.Part(), true));
  EXPECT_FALSE(service->HasDerivedParameters(target_.Part()));
}

TEST_F(DerivedPartDocument, LabelsABodyAnewOnlyWhenAskedOrWhenItNamesAnother) {
  const TestDerive derive(target_, source_);
  const auto feature = derive.TargetOf(block_);
  // Gives the feature a label to start from, runs the labelling for the body, and returns the
  // label that results.
  const auto relabel = [&](const std::wstring& present, const ZmoRef<QoxBody>& body) {
    feature->SetBrowserLabel(present);
    QoxDerivedUtil::SetDerivedBodyLabel(body, feature, derive.Collector());
    return feature->GetBrowserLabel();
  };
  block_->SetBrowserLabel(L"a::b");
  // A label without a separator counts as the user's own and is kept.
  EXPECT_EQ(relabel(L"Mine", block_), L"Mine");
  // The body's label itself contains the separator, so the text before the last one has to be
  // compared. Here it is a::b, which matches, and the label stays.
  EXPECT_EQ(relabel(L"a::b::Old", block_), L"a::b::Old");
  EXPECT_EQ(relabel(L"Other::Old", block_), L"a::b::A.qzk");
  // The request overrules a label of the user's own, and a missing body yields the default name.
  // It is used up by one call: the second one leaves the label alone.
  derive.Collector()->SetCopyLabelFlag(QoxDerivedCollector::kCopyLabels);
  EXPECT_EQ(relabel(L"Mine", nullptr), L"DerivedBody::A.qzk");
  EXPECT_EQ(relabel(L"Mine", nullptr), L"Mine");
}

TEST_F(DerivedPartDocument, ClearsTheTargetOfEmptySketches) {
  // Both empty sketches exist before the derive is made, and making it removes them. The one with
  // a circle shows that sketches with content are spared.
  const auto empty = QoxSketchUtil::NewSketch(target_.Fragment());
  const auto empty3d = QoxSketchUtil::NewSketch3d(target_.Fragment());
  const auto drawn = sketches::Circle(target_.Part(), {0, 0}, 1);
  const TestDerive derive(target_, source_);
  EXPECT_FALSE(empty || empty3d);
  EXPECT_TRUE(drawn);
}

TEST(DeriveStatusAndType, HaveTheValueSetsThatOtherModulesRelyOn) {
  uint32_t derived = 0, excluded = 0, fixed = 0, leaves = 0, tops = 0;
  // Each answer becomes bit n of a mask, so one number records a whole set. All 32 numbers are
  // tried, which also pins the answers for numbers that belong to no set.
  for (uint32_t n = 0; n < 32; ++n) {
    const QoxDeriveStatus status(QoxDeriveStatus::EDeriveStatus{n});
    const QoxDeriveType type(QoxDeriveType::EDeriveType{n});
    derived |= status.IsDerived() << n;
    excluded |= status.IsExcluded() << n;
    fixed |= !status.IsModifiable() << n;
    leaves |= type.IsaLeafType() << n;
    tops |= type.IsaTopLevelType() << n;
  }
  // 0x25 has bits 0, 2 and 5, so exactly those statuses are derived. Excluded are 1, 3 and 6, and
  // status 4 is neither. The last two masks share no bit and together fill bits 1 to 27, so each
  // of these types is either a leaf or a top-level type, never both.
  EXPECT_EQ((std::array{derived, excluded, fixed, leaves, tops}),
            (std::array<uint32_t, 5>{0x25, 0x4A, 0x60, 0x058156EA, 0x0A7EA914}));
}

}  // namespace

namespace {

// Asked as folders of the browser, the derive folders append their planar sketches, in child
// order, to what the list holds already, and answer as they do when asked directly.
TEST(DerivedFolders, AppendTheirPlanarSketchesWhenAskedAsFolders) {
  TestPart part;
  // Held through their common base type, so the calls in the loop take the path of a browser that
  // knows nothing of derives.
  const std::vector<ZmoRef<QoxBrowserCollector>> folders{
      part.New<QoxDerivedPart>(L"Skin"), part.New<QoxDerivedOccDataCollector>(L"Occurrence")};
  for (size_t i = 0; i < folders.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& folder = folders[i];
    const auto first = part.New<QoxPlanarSketch>(part.New<QoxTransform>());
    const auto second = part.New<QoxPlanarSketch>(part.New<QoxTransform>());
    folder->AddChild(first);
    // A child that is no sketch, placed between the two, has to be skipped without disturbing
    // their order.
    folder->AddChild(part.New<QoxReal>(1.0));
    folder->AddChild(second);
    const auto before = part.New<QoxReal>(2.0);

    // The list is not empty at the start: the call must append to it and neither clear it nor put
    // its own finds first.
    QoxNodes sketches{before};
    folder->GetSketches(sketches);
    EXPECT_EQ(sketches, (QoxNodes{before, first, second}));
  }
  // The same folders asked through their own types, where GetSketches returns its list instead of
  // filling one.
  const auto derive = ZmoCast<QoxDerivedPart>(folders[0]);
  const auto occurrence = ZmoCast<QoxDerivedOccDataCollector>(folders[1]);
  EXPECT_EQ(derive->GetSketches().size(), 2u);
  EXPECT_EQ(occurrence->GetSketches().size(), 2u);
}

}  // namespace
