/*
 * Tests how extraction recognizers judge nodes on the paths from a feature to what it is built on.
 * A depth-first walk over a part with a taper and an extend asks the registered recognizers and
 * records each answer with its path; other tests put single recognizers to paths made by hand.
 * Either way a recognizer needs its context and path set before it is asked two separate things:
 * whether it claims the node, and which node, if any, becomes an input.
 */
#include "module/features/feature_template/recognizers.h"

#include <algorithm>

#include "module/features/extend/extend.h"
#include "module/features/taper/taper.h"
#include "module/features/taper/taper_states.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/pattern.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/parameters/parameter_attributes.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/point_set.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/split_enums.h"
#include "platform/model/states/state_collector.h"
#include "platform/model/states/termination_enum.h"
#include "platform/model/states/transform.h"
#include "platform/model/templates/template_factory.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using Manager = QoxTemplateExtractRecognizerPriorityMgr;
using Stack = QoxExtractionNodeStack;

// What counts as a taper for recognizers that the tests build themselves; the walk gets its
// recognizers from the manager instead. A vector with a sketch below it is claimed under an extend
// but refused under a taper.
const TvxTaperFeatureTypes kTapers{QoxTaperEdge::g_guid, QoxTaperShadow::g_guid};

// What one recognizer said of one path.
struct Decision {
  // A copy, because the walk goes on pushing to and popping from the stack it describes.
  Stack stack;
  const QoxExtractRecognizerBase* by;
  // Independent of the input: a claimed node can give a null input, as the extend's collector
  // does.
  bool claimed;
  ZmoRef<QoxNode> input;
};

// Walks a part's dependency graph from a feature down to what it was built on, as the host's
// extractor does, and asks every registered recognizer that is one for the path.
class TestExtractor {
 public:
  explicit TestExtractor(bool keeps_substitution_maps = false)
      : context_(keeps_substitution_maps) {}

  void Walk(const ZmoRef<QoxFeature>& feature) {
    Stack stack{feature};
    Descend(stack);
  }

  const QoxExtractionContext& Context() const { return context_; }
  // What the first recognizer asked said of the path; null when none was asked.
  const Decision* Find(const Stack& stack) const {
    // Several recognizers may have answered for one path, and the search stops at the earliest
    // entry. The pointer leads into the vector, which a later Walk may reallocate, so finish the
    // walks before calling Find.
    const auto found = std::ranges::find(decisions_, stack, &Decision::stack);
    return found == decisions_.end() ? nullptr : &*found;
  }

 private:
  // Asks about a node on the way down, before its own dependencies. The stack is one shared
  // buffer: each step adds a node and takes it off again, so the caller finds its path unchanged
  // on return.
  void Descend(Stack& stack) {
    const QoxNodeSet below = stack.back()->GetFragment()->GetImmediateDependencies(stack.back());
    for (const auto& node : below) {
      // Stops loops, but looks at the current path alone: a node reached along two branches is
      // visited twice, with decisions for both paths.
      if (std::ranges::find(stack, node) != stack.end()) continue;
      stack.push_back(node);
      for (QoxExtractRecognizerBase* recognizer : Manager::RecognizersFor(stack.front(), node)) {
        recognizer->SetExtraction(&context_, &stack);
        // Settled before the input is fetched. The input is recorded even when the claim is
        // refused.
        const bool claimed = recognizer->Matches(node);
        decisions_.push_back({stack, recognizer, claimed, recognizer->InputNode(node)});
        // The same recognizer may be asked again for another path, so the borrowed pointers are
        // taken back before the stack changes.
        recognizer->SetExtraction(nullptr, nullptr);
      }
      // Goes on whether or not the node was claimed, so what lies below a claimed collector gets
      // its decisions too.
      Descend(stack);
      stack.pop_back();
    }
  }

  QoxExtractionContext context_;
  std::vector<Decision> decisions_;
};

// A 10 x 6 x 4 block with its right side leant by atan 1/4 about its lower edge, and a
// 4 x 3 sheet extended by 2 across two of its edges. The host gathers the edges of each through a
// collector.
struct TaperAndExtend {
  // Declared first because the initialisers below use it, and members are built in order of
  // declaration.
  TestPart part;
  // Volume 240. Leaning by atan 1/4 over the height of 4 moves the top in by 1, which cuts off a
  // wedge of 1/2 x 1 x 4 x 6 = 12 and leaves 228.
  ZmoRef<QoxBody> block = part.Box({0, 0, 0}, {10, 6, 4});
  // Area 12. Extending both edges of length 3 by 2 makes the sheet 8 x 3 = 24.
  ZmoRef<QoxBody> sheet = part.Import(solids::Square({20, 0, 0}, 4, 3));
  ZmoRef<QoxEdgeSet> taper_edges, extend_edges;
  ZmoRef<QoxStateCollector> taper_collector, extend_collector;
  ZmoRef<QoxFeature> taper, extend;

  TaperAndExtend() {
    const ObxBODY box = block->GetModelerBody();
    taper_edges = part.New<QoxEdgeSet>(std::vector{solids::EdgeAt(box, {10, 3, 0})});
    // States go by position, so the nulls hold the places of states that this taper does without.
    taper = part.Add(QoxTaperEdge::g_guid,
                     {part.New<QoxVector3>(ZuGeVector3d(0, 0, 1)),
                      part.New<QoxFaceSet>(std::vector{solids::FaceAt(box, {10, 3, 2})}),
                      taper_edges,
                      part.New<QoxReal>(std::atan(0.25), kQoxRadian),
                      part.Matched({block}),
                      part.New<QoxFeatureDimInfoState>(),
                      part.New<QoxTaperTypeEnum>(QoxTaperType::kFixedEdges),
                      part.New<QoxBool>(false),
                      part.New<QoxReal>(0.0, kQoxRadian),
                      part.New<QoxTaperFixedObjectTypeEnum>(QoxTaperFixedObject::kNone),
                      nullptr,
                      nullptr,
                      nullptr,
                      nullptr,
                      part.New<QoxBool>(false),
                      part.New<QoxSplitToolEnum>(QoxSplitToolKind::kNone),
                      part.New<QoxTaperDirectionEnum>(QoxTaperDirection::kOneSide),
                      part.New<QoxBool>(false),
                      part.New<QoxBool>(true),
                      part.New<QoxBool>(false),
                      part.New<QoxBool>(true)});

    const ObxBODY square = sheet->GetModelerBody();
    extend_edges = part.New<QoxEdgeSet>(
        std::vector{solids::EdgeAt(square, {20, 1.5, 0}), solids::EdgeAt(square, {24, 1.5, 0})});
    // The extension ends by distance, so the matched face and the plane carry no geometry, yet
    // must still fill their positions.
    extend = part.Add(ExtendUtil::GetExtendGuid(),
                      {extend_edges, part.New<QoxEdgeExtensionEnum>(QoxEdgeExtension::kNatural),
                       part.New<QoxTerminationEnum>(QoxTermination::kDistance),
                       part.New<QoxReal>(2.0), part.New<QoxMatchedFace>(),
                       QoxPlane::Unresolved(part.Fragment()), part.New<QoxBool>(false), sheet});

    taper_collector = CollectorOf(taper_edges);
    extend_collector = CollectorOf(extend_edges);
  }

  // Ties a new collector to the set and then adds the set's edges, which gives the chain of set,
  // collector and edge that the walk follows.
  ZmoRef<QoxStateCollector> CollectorOf(const ZmoRef<QoxEdgeSet>& edges) const {
    const auto collector = Zmo::New<QoxStateCollector>(part.Part(), edges, part.Fragment());
    for (const auto& edge : edges->GetEdges()) collector->Add(edge);
    return collector;
  }
};

// Compares the same shape of path, feature to edge set to collector, under two features: the
// taper's collector is refused, the extend's is claimed but is no input.
TEST(TemplateRecognizers, LeaveATapersCollectedEdgesAndTakeThoseOfAnExtend) {
  TaperAndExtend model;
  ASSERT_TRUE(solids::Ok(model.part.Recompute()));
  EXPECT_TRUE(IsStableSolid(model.part, model.block, {228, 6}));
  EXPECT_TRUE(IsStableSheet(model.part, model.sheet, {24, 1}));
  // The collector stands between each edge set and its edges.
  EXPECT_TRUE(model.part.Fragment()
                  ->GetImmediateDependencies(model.extend_edges)
                  .Contains(model.extend_collector));

  TestExtractor extractor;
  extractor.Walk(model.taper);
  extractor.Walk(model.extend);
  const Decision* taper = extractor.Find({model.taper, model.taper_edges, model.taper_collector});
  const Decision* extend =
      extractor.Find({model.extend, model.extend_edges, model.extend_collector});
  // Find gives null for a path that no recognizer was asked about, so the test must stop here
  // before using the pointers.
  ASSERT_TRUE(taper && extend);
  EXPECT_TRUE(dynamic_cast<const QoxFtrStateRecognizer*>(taper->by));
  EXPECT_FALSE(taper->claimed);
  EXPECT_TRUE(extend->claimed);
  EXPECT_FALSE(extend->input);
  // An exact list over both walks: the claimed collector is in the context, and the refused one
  // must not be.
  EXPECT_EQ(extractor.Context().GetNodeSet().Elements(),
            std::vector<ZmoRef<QoxNode>>{model.extend_collector});

  // The edge set itself is an input of each, and its matched edges below the collector too.
  for (const auto& [feature, edges] :
       {std::pair{model.taper, model.taper_edges}, {model.extend, model.extend_edges}}) {
    const Decision* set = extractor.Find({feature, edges});
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->claimed);
    EXPECT_EQ(set->input, edges);
  }
}

// Categories rise, and ranks fall within a category. The list is exact, so registering one more
// recognizer changes it.
TEST(TemplateRecognizers, AreRegisteredInTheirOrderOfConsultation) {
  std::vector<std::pair<uint32_t, uint32_t>> order;
  for (const auto* recognizer : Manager::GetRecognizers())
    order.emplace_back(recognizer->GetCategory(), recognizer->GetRank());
  EXPECT_EQ(order,
            (std::vector<std::pair<uint32_t, uint32_t>>{
                {1, 6000}, {1, 1000}, {2, 20000}, {2, 15000}, {2, 9500}, {2, 2000}, {2, 1000}}));
}

// Recognizers asked about paths made by hand from the nodes of a part.
struct Paths {
  TestPart part;
  ZmoRef<QoxFeature> feature = part.Add(ExtendUtil::GetExtendGuid(), {});
  ZmoRef<QoxFeature> taper = part.Add(QoxTaperEdge::g_guid, {});
  ZmoRef<QoxFeature> pattern = Zmo::New<QoxFeature>(
      part.Part(), part.Fragment(), ZmoTemplateMgr::GetTemplate(QoxPattern::g_guid));
  QoxExtractionContext context;

  bool Claims(QoxExtractRecognizerBase& recognizer, const Stack& stack) {
    recognizer.SetExtraction(&context, &stack);
    return recognizer.Matches(stack.back());
  }
  // Does not ask for a claim first, so the input of a refused path can be checked as well.
  ZmoRef<QoxNode> Input(QoxExtractRecognizerBase& recognizer, const Stack& stack) {
    recognizer.SetExtraction(&context, &stack);
    return recognizer.InputNode(stack.back());
  }
  ZmoRef<QoxReal> Real(bool internal = false) const {
    const auto real = part.New<QoxReal>(1.0);
    real->SetInternalParameter(internal);
    return real;
  }
  ZmoRef<QoxStateCollector> CollectorOf(const ZmoRef<QoxStateSet>& set) const {
    return Zmo::New<QoxStateCollector>(part.Part(), set, part.Fragment());
  }
  ZmoRef<QoxPlanarSketch> Sketch() const {
    return part.New<QoxPlanarSketch>(part.New<QoxTransform>());
  }
};

TEST(TemplateRecognizers, DecideOnTheStatesOfAFeatureByTheirPath) {
  Paths paths;
  QoxFtrStateRecognizer states(kTapers);
  const auto real = paths.Real(), internal = paths.Real(true);
  const auto hidden = paths.Real(), reporting = paths.Real(), tabled = paths.Real();
  // Each of these reals gets a single mark, so a null input in the table can be traced to that
  // mark.
  hidden->SetInvisible();
  reporting->SetFlag(QoxParameterFlag::kReference);
  Zmo::New<QoxTableDrivenAttribute>(tabled, tabled);
  const auto flag = paths.part.New<QoxBool>(true);
  const auto face = paths.part.New<QoxMatchedFace>();
  const auto sketch = paths.Sketch();
  const auto vector = paths.part.New<QoxVector3>(ZuGeVector3d(0, 0, 1));
  const auto bodies = paths.part.New<QoxBodyStateSet>(QoxBodies{paths.part.New<QoxBody>()});
  const auto faces = paths.part.New<QoxFaceSet>();
  const auto empty_edges = paths.part.New<QoxEdgeSet>();
  const auto points = paths.part.New<QoxPoint2dSet>();
  const auto& feature = paths.feature;

  struct Case {
    const char* path;
    Stack stack;
    bool claimed;
    ZmoRef<QoxNode> input;
  };
  // An extend heads each path. A real is an input both directly and through a sketch, while a
  // sketch below a direction is claimed without becoming one. Collectors of faces and bodies are
  // refused, unlike the collector of edges in the walk.
  const Case cases[] = {
      {"a parameter", {feature, real}, true, real},
      {"an internal parameter", {feature, internal}, true, nullptr},
      {"a hidden parameter", {feature, hidden}, true, nullptr},
      {"a parameter that reports a value", {feature, reporting}, true, nullptr},
      {"a parameter from a table", {feature, tabled}, true, nullptr},
      {"a flag, which is no parameter", {feature, flag}, true, flag},
      {"a real of a sketch", {feature, sketch, real}, true, real},
      {"an internal real of a sketch", {feature, sketch, internal}, true, nullptr},
      {"a direction from a sketch", {feature, vector, sketch}, true, nullptr},
      {"a face", {feature, face}, true, nullptr},  // null: it holds no face
      {"the point set of a sketch", {feature, points, real}, false, real},
      {"a collected face set", {feature, faces, paths.CollectorOf(faces)}, false, nullptr},
      {"collected bodies", {feature, bodies, paths.CollectorOf(bodies)}, false, nullptr},
      {"an empty edge set", {feature, empty_edges}, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(paths.Claims(states, c.stack), c.claimed);
    EXPECT_EQ(paths.Input(states, c.stack), c.input);
  }
  // A taper takes its direction from its own faces and sketches.
  EXPECT_FALSE(paths.Claims(states, {paths.taper, vector, sketch}));
  EXPECT_TRUE(paths.context.GetNodeSet().empty());
}

TEST(TemplateRecognizers, DecideOnPatternsAndTheirGeometry) {
  Paths paths;
  // The tuple holds references, so these names stand for the members of paths and copy nothing.
  const auto& [feature, taper, pattern] = std::tie(paths.feature, paths.taper, paths.pattern);
  const auto transform = paths.part.New<QoxTransform>();
  const auto count = paths.part.New<QoxInt>(3);
  const auto real = paths.Real();
  const auto vector = paths.part.New<QoxVector3>(ZuGeVector3d(0, 0, 1));

  // What decides is the node just above the last: it has to be a pattern. Going one node deeper is
  // refused, and so is a second extend in the pattern's place.
  QoxPtnPatternRecognizer patterned;
  EXPECT_TRUE(paths.Claims(patterned, {feature, real, pattern, transform}));
  EXPECT_EQ(paths.Input(patterned, {feature, real, pattern, transform}), transform);
  EXPECT_TRUE(paths.Claims(patterned, {feature, pattern, transform}));
  EXPECT_FALSE(paths.Claims(patterned, {feature, pattern, transform, real}));
  EXPECT_FALSE(paths.Claims(patterned, {feature, feature, transform}));

  // Answers for paths that start at a pattern, where a real is an input but the count and the
  // transform are not.
  QoxFtrPatternRecognizer pattern_states;
  EXPECT_TRUE(pattern_states.MatchesSourceAndSearch(pattern, count));
  EXPECT_FALSE(pattern_states.MatchesSourceAndSearch(feature, count));
  EXPECT_TRUE(paths.Claims(pattern_states, {pattern, count}));
  EXPECT_FALSE(paths.Input(pattern_states, {pattern, count}));  // a count is the pattern's own
  EXPECT_EQ(paths.Input(pattern_states, {pattern, real}), real);
  EXPECT_FALSE(paths.Input(pattern_states, {pattern, transform}));
  EXPECT_FALSE(paths.Claims(pattern_states, {feature, real}));

  // Claims a real under an extend as well, but names it as input when the path starts at a
  // pattern.
  QoxPtnMirrorMappingIndexRecognizer mirror;
  EXPECT_TRUE(paths.Claims(mirror, {feature, real}));
  EXPECT_FALSE(paths.Input(mirror, {feature, real}));  // an extend places no template
  EXPECT_EQ(paths.Input(mirror, {pattern, real}), real);

  QoxPtnGeometry3Recognizer geometry;
  EXPECT_FALSE(paths.Input(geometry, {pattern, real}));

  // Both ends must fit, a source from kTapers and a vector as the node; the two refusals change
  // one end each.
  QoxPtnTaperVectRecognizer taper_vector(kTapers);
  EXPECT_TRUE(taper_vector.MatchesSourceAndSearch(taper, vector));
  EXPECT_FALSE(taper_vector.MatchesSourceAndSearch(feature, vector));
  EXPECT_FALSE(taper_vector.MatchesSourceAndSearch(taper, real));
  EXPECT_EQ(paths.Input(taper_vector, {taper, vector}), vector);
}

}  // namespace
