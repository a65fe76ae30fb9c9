/*
 * Decides, for template extraction, which paths through the model are followed and which nodes on
 * them become inputs. Each recognizer builds its patterns from tables of class names in its
 * constructor; Matches then judges the current path against them, and InputNode returns the node
 * to use as an input, or null for none. The two answers are separate, so a path can be followed
 * without giving an input. Both read the path from the base class, through MatchesPattern,
 * StackFront and StackBack, so they make sense only while a path is set there. The state
 * recognizer depends most on order, as its patterns overlap and the first test that applies
 * decides.
 */
#include "module/features/feature_template/recognizers.h"

#include <string_view>

#include "platform/model/core/fragment.h"
#include "platform/model/features/pattern.h"
#include "platform/model/parameters/parameter_attributes.h"
#include "platform/model/parameters/real.h"
#include "platform/model/parameters/scalar.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/transform.h"
#include "platform/model/templates/template_arg_util.h"
#include "platform/services/feat_ext_lib_util.h"

namespace {

using Filter = QoxExtractionNodeFilter;
using Pattern = QoxExtractionMetaPattern;

// The recognizers' categories: those of features' states, and those of patterns.
constexpr uint32_t kStateCategory = 1;
constexpr uint32_t kPatternCategory = 2;

// A pattern as a table: each place one class, "*" for any run of nodes, or several classes of
// which any will do. A class is named as the model registers it; "QoxPattern" is a pattern
// feature. A class that is not registered matches nothing.
using Place = std::initializer_list<std::wstring_view>;
constexpr std::wstring_view kAny = L"*";

// A pattern is known by its template GUID and not by its class, which is why its name needs a
// branch of its own wherever names become filters.
bool IsPatternFeature(const ZmoRef<QoxNode>& node) {
  const auto feature = ZmoCast<QoxFeature>(node);
  return feature && feature->GetTemplateGUID() == QoxPattern::g_guid;
}

constexpr std::wstring_view kPatternFeature = L"QoxPattern";

// The name is looked up at the time of the call: once for a recognizer's patterns, when it is
// constructed, but at each call for IsOfNamedClass and the Filter functions.
Filter ClassFilter(std::wstring_view name) {
  if (name == kPatternFeature) return Filter(IsPatternFeature);
  return Filter(ZmoMetaType::Find(name));
}

// Turns each place into one filter, in order. For example, {feature}, {any}, {A, B} becomes three
// filters: a class, any run of nodes, and a choice of two classes.
Pattern Make(std::initializer_list<Place> places) {
  std::vector<Filter> filters;
  for (const Place& place : places) {
    // The star has its meaning only when it stands alone in its place. Within a list of several
    // names it would be looked up as a class.
    if (place.size() == 1 && *place.begin() == kAny) {
      filters.push_back(Filter::Any());
    } else if (place.size() == 1) {
      filters.push_back(ClassFilter(*place.begin()));
    } else {
      Filter one_of(Filter::Kind::kOneOf);
      for (const std::wstring_view name : place) {
        if (name == kPatternFeature)
          one_of.AddOneOf(IsPatternFeature);
        else
          one_of.AddOneOf(ZmoMetaType::Find(name));
      }
      filters.push_back(std::move(one_of));
    }
  }
  return Pattern(std::move(filters));
}

// False for a node that is not a state at all, so callers that refuse null states let other nodes
// through.
bool IsNullState(const ZmoRef<QoxNode>& node) {
  const auto state = ZmoCast<QoxState>(node);
  return state && state->IsNull();
}

bool IsFeatureWithEmbeddedTemplate(const ZmoRef<QoxNode>& node) {
  const auto feature = ZmoCast<QoxFeature>(node);
  return feature && feature->GetTemplate() && feature->GetTemplate()->IsEmbedded();
}

// The patterns of the state recognizer, in the order in which it holds them.
enum StatePattern : size_t {
  // These values index the vector that StatePatterns returns, so both lists must change together.
  // kSketchReal is 4 and has to stay the fifth entry there; an entry added to one list alone would
  // shift the meaning of those after it.
  kRectCount = 0,         // S1
  kRectCountReal,         // S2
  kCircularCount,         // S3
  kCircularCountReal,     // S4
  kSketchReal,            // S5
  kSketchString,          // S6
  kSketchLineCurve,       // S7
  kSketchTraverser,       // S8
  kPointSet,              // S9
  kSolvedSketch,          // S10
  kPatternCount,          // S11
  kLoftSets,              // S12
  kVectorOfSketch,        // S13
  kVectorOfFace,          // S14
  kEdgeMembersCollected,  // S15
  kEdgeSetsCollected,     // S16
  kFaceSetCollected,      // S17
  kEdgeSetCollected,      // S18
  kMatchedFace,           // S19
  kSubstitutionMap,       // S20
  kLineOrPoint,           // S21
  kTableState,            // S22
  kThreadTable,           // S23
  kBodySetCollected,      // S24
  kBodySetMatchedBody,    // S25
  kMatchedBodyId,         // S26
};

std::vector<Pattern> StatePatterns() {
  // A Place only refers to its names, so these locals must live until the last Make call has
  // turned them into filters.
  const Place feature{L"QoxFeature"}, any{kAny}, sketch{L"QoxPlanarSketch"}, integer{L"QoxInt"},
      to_int{L"QoxRealToInt"}, real{L"QoxReal"}, vector{L"QoxVector3"},
      collector{L"QoxStateCollector"},
      face_directions{L"QoxFacePlaneId", L"QoxPlaneToVectorAdapter", L"QoxFaceVectorId"},
      edge_sets{L"QoxEdgeRadSet", L"QoxEdgePointSet", L"QoxEdgeSet"};
  return {
      Make({feature, any, sketch, {L"Qox2dRectPattern"}, integer, to_int, any}),
      Make({feature, any, sketch, {L"Qox2dRectPattern"}, integer, to_int, real, any}),
      Make({feature, any, sketch, {L"Qox2dCircularPattern"}, integer, to_int, any}),
      Make({feature, any, sketch, {L"Qox2dCircularPattern"}, integer, to_int, real, any}),
      Make({feature, any, sketch, real, any}),
      Make({feature, any, sketch, {L"QoxString"}, any}),
      Make({feature, any, {L"QoxLine3"}, {L"QoxSketchCurve"}}),
      Make({feature, any, {L"QoxSketch2dGeomTraverser"}}),
      Make({feature, {L"QoxPoint2dSet"}, any}),
      Make({feature, any, {L"QoxSolvedSketchExtractor"}}),
      Make({{L"QoxPattern"}, integer, any}),
      Make({feature, {L"QoxLoftWireSet", L"QoxPoint2dSetSet", L"QoxCurvePointSet"}, any}),
      Make({feature, vector, sketch}),
      Make({feature, vector, face_directions}),
      Make({feature, edge_sets, any, {L"QoxEdgeRad", L"QoxEdgePoint"}, collector}),
      Make({feature, edge_sets, collector}),
      Make({feature, {L"QoxFaceSet"}, collector}),
      Make({feature, {L"QoxEdgeSet"}, collector}),
      Make({feature, {L"QoxMatchedFace"}, any}),
      Make({feature, {L"QoxSolvedSubstitutionMap"}, {L"QoxSolvedSubstitutionMapExtractor"}}),
      Make({feature, {L"QoxLine3", L"QoxPoint3"}, any}),
      Make({feature, {L"QoxTemplateTableState"}, {L"QoxTemplateTableCons"}, any}),
      Make({feature, {L"QoxThreadInfoState"}, {L"QoxTemplateTableCons"}, any}),
      Make({feature, {L"QoxBodyStateSet"}, collector}),
      Make({feature, {L"QoxBodyStateSet"}, collector, {L"QoxMatchedBody"}, {L"QoxPMBodyId"}}),
      Make({feature, {L"QoxMatchedBody"}, {L"QoxPMBodyId"}}),
  };
}

// Flags of a scalar that keep it from becoming an input of a template.
constexpr uint32_t kReportsAValue = QoxParameterFlag::kReference;

bool IsOfNamedClass(const ZmoRef<QoxNode>& node, std::wstring_view name) {
  return ClassFilter(name).Matches(node);
}

}  // namespace

// Compares the feature's template GUID with the two types given at construction; a node that is
// not a feature is never a taper.
bool TvxTaperFeatureTypes::Contains(const ZmoRef<QoxNode>& node) const {
  const auto feature = ZmoCast<QoxFeature>(node);
  if (!feature) return false;
  const WyxGUID type = feature->GetTemplateGUID();
  return type == edge || type == shadow;
}

QoxExtractionNodeFilter TvxPatternNode::Filter() {
  return QoxExtractionNodeFilter(IsPatternFeature);
}
QoxExtractionNodeFilter TvxMirrorMappingIndexNode::Filter() {
  return ClassFilter(L"QoxMirrorMappingIndex");
}
QoxExtractionNodeFilter TvxPatternPathNode::Filter() { return ClassFilter(L"QoxPatternPath"); }

// Patterns.

QoxPtnPatternRecognizer::QoxPtnPatternRecognizer()
    : QoxExtractRecognizer(kPatternCategory, 9500),
      pattern_(Make({{L"QoxFeature"}, {kAny}, {L"QoxPattern"}, {L"QoxTransform"}})) {}

bool QoxPtnPatternRecognizer::Matches(const ZmoRef<QoxNode>&) { return MatchesPattern(pattern_); }

// Ignores the node it is given and offers the end of the path, which the pattern's last place
// requires to be a transform.
ZmoRef<QoxNode> QoxPtnPatternRecognizer::InputNode(const ZmoRef<QoxNode>&) {
  const auto last = StackBack();
  return ZmoCast<QoxTransform>(last) ? last : nullptr;
}

QoxPtnMirrorMappingIndexRecognizer::QoxPtnMirrorMappingIndexRecognizer()
    : QoxExtractRecognizer(kPatternCategory, 15000),
      pattern_(Make({{L"QoxFeature"}, {L"QoxMirrorMappingIndex"}, {kAny}})) {}

bool QoxPtnMirrorMappingIndexRecognizer::Matches(const ZmoRef<QoxNode>&) {
  return !MatchesPattern(pattern_);
}

// Only paths that start at a pattern feature or at a feature with an embedded template give
// inputs. A null mapping index is refused, while other nodes pass unchanged.
ZmoRef<QoxNode> QoxPtnMirrorMappingIndexRecognizer::InputNode(const ZmoRef<QoxNode>& node) {
  const auto first = StackFront();
  if (!IsPatternFeature(first) && !IsFeatureWithEmbeddedTemplate(first)) return nullptr;
  if (IsOfNamedClass(node, L"QoxMirrorMappingIndex") && IsNullState(node)) return nullptr;
  return node;
}

QoxPtnGeometry3Recognizer::QoxPtnGeometry3Recognizer()
    : QoxExtractRecognizer(kPatternCategory, 1000),
      pattern_(Make({{L"QoxPattern"}, {L"QoxGeometry3"}, {kAny}, {kAny}})) {}

bool QoxPtnGeometry3Recognizer::Matches(const ZmoRef<QoxNode>&) { return MatchesPattern(pattern_); }

// These paths can be followed but never give an input.
ZmoRef<QoxNode> QoxPtnGeometry3Recognizer::InputNode(const ZmoRef<QoxNode>&) { return nullptr; }

QoxPtnTaperVectRecognizer::QoxPtnTaperVectRecognizer(const TvxTaperFeatureTypes& tapers)
    : QoxExtractRecognizer(kPatternCategory, 2000),
      tapers_(tapers),
      pattern_(Make({{L"QoxFeature"},
                     {L"QoxVector3"},
                     {L"QoxFacePlaneId", L"QoxPlaneToVectorAdapter", L"QoxFaceVectorId"},
                     {kAny}})) {}

bool QoxPtnTaperVectRecognizer::Matches(const ZmoRef<QoxNode>&) { return MatchesPattern(pattern_); }

// Refuses only a vector that is null; the nodes that follow it on the path pass as they are.
ZmoRef<QoxNode> QoxPtnTaperVectRecognizer::InputNode(const ZmoRef<QoxNode>& node) {
  return ZmoCast<QoxVector3>(node) && IsNullState(node) ? nullptr : node;
}

bool QoxPtnTaperVectRecognizer::MatchesSourceAndSearch(const ZmoRef<QoxNode>& source,
                                                       const ZmoRef<QoxNode>& search) const {
  // The pattern accepts any feature in its first place, so this test is what limits the recognizer
  // to the two tapers.
  return QoxExtractRecognizerBase::MatchesSourceAndSearch(source, search) &&
         tapers_.Contains(source);
}

QoxPtnPatternPathRecognizer::QoxPtnPatternPathRecognizer()
    : QoxExtractRecognizer(kPatternCategory, 20000),
      pattern_(Make({{L"QoxFeature"}, {L"QoxPatternPath"}, {kAny}})) {}

bool QoxPtnPatternPathRecognizer::Matches(const ZmoRef<QoxNode>&) {
  return MatchesPattern(pattern_);
}

// Of the whole path only the pattern path node itself can become an input.
ZmoRef<QoxNode> QoxPtnPatternPathRecognizer::InputNode(const ZmoRef<QoxNode>& node) {
  return IsOfNamedClass(node, L"QoxPatternPath") ? node : nullptr;
}

// States.

QoxFtrStateRecognizer::QoxFtrStateRecognizer(const TvxTaperFeatureTypes& tapers)
    : QoxExtractRecognizer(kStateCategory, 6000), tapers_(tapers), patterns_(StatePatterns()) {}

// True as soon as one of the listed patterns fits the current path. The numbers must be
// StatePattern values, since they index the vector unchecked.
bool QoxFtrStateRecognizer::Fits(std::initializer_list<size_t> patterns) const {
  for (const size_t pattern : patterns)
    if (MatchesPattern(patterns_[pattern])) return true;
  return false;
}

// Also false when the path does not start at a feature or the service is absent, so callers then
// behave as if the query had answered no.
bool QoxFtrStateRecognizer::StartAnswers(Query query) const {
  const auto feature = ZmoCast<QoxFeature>(StackFront());
  const SvxFeatExtLibUtil* features = SvxFeatExtLibUtil::Get();
  if (!feature || !features) return false;
  return query == Query::kA ? features->FeatureQueryA(feature) : features->FeatureQueryB(feature);
}

// A chain of tests in which the first that applies decides, with true for a path that none of them
// settles. Moving a test can change the answer, because one path may fit several patterns.
bool QoxFtrStateRecognizer::Matches(const ZmoRef<QoxNode>& node) {
  // The answer is final for these paths. An internal real is dropped only if query B answers true
  // for the starting feature; any other node, or an internal real with no service to ask, is
  // followed.
  if (Fits({kSketchReal})) {
    const auto real = ZmoCast<QoxReal>(node);
    return !(real && real->IsInternalParameter() && StartAnswers(Query::kB));
  }
  // Must come before the next test. A path of feature, sketch, rectangular pattern, integer,
  // real-to-int and real fits kRectCountReal, but also kRectCount, whose closing star takes in the
  // real; tested the other way round, it would be refused.
  if (Fits({kRectCountReal, kCircularCountReal})) return true;
  if (Fits({kRectCount, kCircularCount, kSketchString, kSketchLineCurve, kSketchTraverser,
            kPointSet, kSolvedSketch, kPatternCount, kLoftSets, kFaceSetCollected, kTableState,
            kThreadTable}))
    return false;
  const QoxExtractionContext* context = Context();
  // Applies only when the context keeps substitution maps. Otherwise such a path goes on to the
  // tests below.
  if (context && context->KeepsSubstitutionMaps() && Fits({kSubstitutionMap})) return false;
  // The tapers lean about edges of their own choosing, which a template does not take along.
  if (Fits({kEdgeSetCollected}) && tapers_.Contains(StackFront())) return false;
  if (Fits({kVectorOfSketch}) && StartAnswers(Query::kA)) return false;
  // Query A works in opposite directions here: a yes refuses the vector taken from a sketch and
  // accepts the one taken from a face. InputNode then keeps the latter from becoming an input.
  if (Fits({kVectorOfFace}) && StartAnswers(Query::kA)) return true;
  if (Fits({kEdgeMembersCollected, kEdgeSetsCollected})) {
    // The node is recorded in the context, if there is one, and the path is followed either way.
    // InputNode refuses the same two patterns, so the node is not made an input as well.
    if (QoxExtractionContext* recording = Context()) recording->FindOrAdd(node);
    return true;
  }
  if (Fits({kBodySetCollected, kBodySetMatchedBody, kMatchedBodyId})) return false;
  return true;
}

// A series of refusals; a node that passes them all is returned unchanged. The node must be a
// state that is not null, and one for which the context already yields an extracted input node is
// not offered again.
ZmoRef<QoxNode> QoxFtrStateRecognizer::InputNode(const ZmoRef<QoxNode>& node) {
  const auto state = ZmoCast<QoxState>(node);
  if (!state || state->IsNull()) return nullptr;
  if (state->ExtractedInputNode(Context())) return nullptr;
  // Looks at the end of the path, not at the node: nothing becomes an input while the path ends in
  // a planar sketch.
  if (ZmoCast<QoxPlanarSketch>(StackBack())) return nullptr;
  if (!QoxTemplateArgUtil::IsValidInputType(node)) return nullptr;
  // Booleans are scalars too but skip these tests, so a hidden or internal one can still become an
  // input. Other scalars must be visible, neither internal nor flagged as a reference, and not
  // driven by a table.
  if (const auto scalar = ZmoCast<QoxScalar>(node); scalar && !ZmoCast<QoxBool>(node)) {
    if (scalar->IsInternalParameter() || scalar->IsFlagOn(kReportsAValue) || !scalar->IsVisible() ||
        scalar->FindAttribute<QoxTableDrivenAttribute>())
      return nullptr;
  }
  if (Fits({kLineOrPoint}) && node->IsClonedDeselInterfaceSketchNode()) return nullptr;
  if (Fits({kEdgeMembersCollected, kEdgeSetsCollected})) return nullptr;
  const QoxExtractionContext* context = Context();
  // Skipped when the context keeps substitution maps. Otherwise a matched face under a feature
  // with an embedded template is refused if a substitution map extractor depends directly on it; a
  // face without a fragment has no dependents to look through and passes.
  if (!(context && context->KeepsSubstitutionMaps()) && Fits({kMatchedFace})) {
    const auto first = ZmoCast<QoxFeature>(StackFront());
    if (!first) return nullptr;
    if (first->GetTemplate() && first->GetTemplate()->IsEmbedded() && node->GetFragment())
      for (const auto& dependent : node->GetFragment()->GetImmediateDependents(node))
        if (IsOfNamedClass(dependent, L"QoxSolvedSubstitutionMapExtractor")) return nullptr;
  }
  // Matches follows these paths, but the real behind the count does not become an input.
  if (Fits({kRectCountReal, kCircularCountReal})) return nullptr;
  if (Fits({kVectorOfFace}) && StartAnswers(Query::kA)) return nullptr;
  return node;
}

QoxFtrPatternRecognizer::QoxFtrPatternRecognizer()
    : QoxExtractRecognizer(kStateCategory, 1000),
      any_path_(Make({{L"QoxPattern"}, {kAny}})),
      counted_(Make({{L"QoxPattern"}, {L"QoxInt"}, {L"QoxRealToInt"}})) {}

// Takes every path that starts at a pattern feature, except the one that leads through the integer
// count to its real-to-int conversion.
bool QoxFtrPatternRecognizer::Matches(const ZmoRef<QoxNode>&) {
  return MatchesPattern(any_path_) && !MatchesPattern(counted_);
}

ZmoRef<QoxNode> QoxFtrPatternRecognizer::InputNode(const ZmoRef<QoxNode>& node) {
  // Transforms and integers are refused here even when QoxTemplateArgUtil would accept their type.
  if (IsNullState(node) || ZmoCast<QoxTransform>(node) || ZmoCast<QoxInt>(node)) return nullptr;
  return QoxTemplateArgUtil::IsValidInputType(node) ? node : nullptr;
}
