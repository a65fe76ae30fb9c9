/*
 * Cuts one blank with all its tools in a single kernel call and gives each piece to a result body
 * that already exists. SplitBodyComputer checks the states, CutIntoPieces builds the tool bodies
 * and splits, SortBySides puts the pieces in a repeatable order, and the pieces are then paired
 * with the results by index. The feature doesn't create result bodies: if the piece count differs
 * from theirs, it fails. The interface reports the blank as consumed and the results as targets.
 */
#include "module/features/split/split_body.h"

#include <algorithm>
#include <map>

#include "module/features/common/feature_run.h"
#include "module/features/common/split_tool_bodies.h"
#include "module/features/split/split_states.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/proximity.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/templates/template_factory.h"
#include "platform/naming/split_name_util.h"

namespace {

using namespace QoxSplitBody;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2074;

// body_index takes the State value of the blank, so it follows the enum if that is reordered.
constexpr FeatureTraits kTraits{
    .type_number = 545,
    .object_type = 0x5006800,
    .name = TvxMessage::kSplitBodyName,
    .upgrade = QoxSplitBodyStateUpgrade,
    .flag16 = false,
    .non_intersect_operation = false,
    .flag20 = false,
    .flag25 = true,
    .body_index = kBlank,
};

QoxTemplateFactory factory(g_guid, TvxMessage::kSplitBodyName, QoxSplitBodyTemplateBuilder);

// Null for a tool that gives no body. The number of pieces then shows whether it was needed.
ScopedBody ToolBodyOf(const FeatureRun& run, const ZmoRef<QoxState>& entity,
                      const BBox& blank_box) {
  const SplitUtil::ToolOptions options{
      .partition = run.Partition(), .feature = run.Identifier(), .two_sided = true};
  ScopedBody body;
  // Only a plane tool is given the blank's box; a surface is passed without one. A null surface,
  // or an entity of neither type, leaves the body unset.
  if (const auto surface = ZmoCast<QoxBody>(entity); surface && !surface->IsNull()) {
    (void)SplitUtil::GetSplitToolBodyFromSurface(surface, options, *body);
  } else if (const auto plane = ZmoCast<QoxPlane>(entity)) {
    (void)SplitUtil::GetSplitToolBodyFromWorkPlane(plane, blank_box, options, *body);
  }
  return body;
}

// The sides of the planes that a piece lies on outlast any change of size, so each piece stays in
// its own body. Surface tools leave the kernel's order.
void SortBySides(const QoxSplitToolStateSet& tools, std::vector<ObxBODY>& pieces) {
  // One flag per plane tool for each piece, added in tool order, so all keys have the same length
  // and the first plane weighs most.
  std::map<ObxBODY, std::vector<bool>> in_front;
  for (const auto& tool : tools.GetMembersOf<QoxSplitTool>()) {
    const auto plane = ZmoCast<QoxPlane>(tool->GetEntity());
    if (!plane) continue;
    for (const ObxBODY& piece : pieces) {
      // Measures the piece's farthest point along the plane's normal. A piece that only touches
      // the plane from behind has a distance of about 0, within the tolerance, and counts as
      // behind; one that reaches across counts as in front.
      const auto farthest = obx::get_entity_extrema(piece, plane->GetPlane().normal());
      in_front[piece].push_back(farthest && plane->GetPlane().signedDistanceTo(*farthest) >
                                                obx::get_fit_tolerance());
    }
  }
  // Keys compare flag by flag, with false before true: two planes give the order {0,0}, {0,1},
  // {1,0}, {1,1}. Without plane tools all keys are empty, and the stable sort leaves the pieces as
  // they came.
  std::ranges::stable_sort(pieces, {}, [&](const ObxBODY& piece) { return in_front[piece]; });
}

WyxResult CutIntoPieces(const FeatureRun& run, const QoxSplitToolStateSet& tools,
                        const ObxBODY& blank, std::vector<ObxBODY>& pieces) {
  // The margin makes plane tools reach past the blank on all sides.
  BBox box = obx::get_entity_box(blank);
  box.Grow(SplitUtil::kBoxMargin);
  // owned keeps the tool bodies until the split has returned, while bodies holds just the handles
  // for the call.
  std::vector<ScopedBody> owned;
  std::vector<ObxBODY> bodies;
  for (const auto& tool : tools.GetMembersOf<QoxSplitTool>())
    bodies.push_back(*owned.emplace_back(ToolBodyOf(run, tool->GetEntity(), box)));
  return obx::split_body(blank, bodies, pieces, run.Partition());
}

}  // namespace

ZmoRef<QoxTemplate> QoxSplitBodyTemplateBuilder(ZmoSegment* segment) {
  const std::vector args{
      QoxInputArg<QoxSplitToolStateSet>(TvxMessage::kSplitBodyToolsName),
      QoxRewrittenArg<QoxMatchedBody>(TvxMessage::kSplitBodyBlankName),
      QoxInputArg<QoxSplitVolumeData>(TvxMessage::kSplitBodyVolumeDataName),
      QoxResultArg<QoxBodyStateSet>(TvxMessage::kSplitBodyResultsName),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = g_guid,
                                                                 .name = TvxMessage::kSplitBodyName,
                                                                 .compute = SplitBodyComputer,
                                                                 .icon = kIcon,
                                                                 .args = args});
}

WyxResult SplitBodyComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Split");
  const auto tools = states.At<QoxSplitToolStateSet>(kTools);
  const auto blank = states.At<QoxMatchedBody>(kBlank);
  const auto results = states.At<QoxBodyStateSet>(kResults);
  // The count is tested before GetBody is dereferenced, so the last test only sees a blank with
  // exactly one body.
  if (!tools || tools->IsNull() || !blank || blank->GetBodies().size() != 1 ||
      blank->GetBody()->IsNull())
    return Wyx::kInputMissing;
  if (!run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);
  const QoxBodies bodies = results ? results->GetBodies() : QoxBodies();
  // A member that yields no body makes the two counts differ. It is refused here, before the blank
  // is cut, because the pairing below relies on one body per member.
  if (!results || bodies.size() != results->GetMembers().size()) return Wyx::kInputMissing;

  std::vector<ObxBODY> pieces;
  if (const WyxResult cut = CutIntoPieces(run, *tools, blank->GetBody()->GetModelerBody(), pieces);
      !cut.Succeeded())
    return cut;
  // With three result bodies and two pieces, for example, one body would get nothing. The pieces
  // belong to no body yet, so they are deleted before the failure is returned.
  if (pieces.size() != bodies.size()) {
    for (const ObxBODY& piece : pieces) obx::delete_entity(piece);
    return Wyx::kInputMissing;
  }
  // Must come before the loop, since the position in the list decides which body gets which piece.
  SortBySides(*tools, pieces);
  for (size_t i = 0; i < pieces.size(); ++i) {
    // A later split would take faces that still have these marks for its own.
    FqxSplitNameUtil::StripToolBodyAttrib(pieces[i]);
    FqxSplitNameUtil::StripSplitTopAttrib(pieces[i]);
    bodies[i]->SetModelerBody(pieces[i]);
  }
  return {};
}

// Reports success for any revision and leaves the instance untouched.
bool QoxSplitBodyStateUpgrade(QoxInstance* /*instance*/, uint32_t /*revision*/, uint32_t* status) {
  *status = 0;
  return true;
}

QoxFeatureInterfaceSplitBody::QoxFeatureInterfaceSplitBody() : QoxFeatureInterface(kTraits) {}

// The cache attribute outranks as_tool: a feature that has it gives kOtherBodies either way.
FeatureBodyType QoxFeatureInterfaceSplitBody::TypeOfFeatureBody(const Feature& feature,
                                                                bool as_tool) const {
  if (feature->FindAttribute<QoxToolBodyCacheAttribute>()) return FeatureBodyType::kOtherBodies;
  return as_tool ? FeatureBodyType::kToolBody : FeatureBodyType::kInPlace;
}

// Leaves the flag argument as the caller set it.
bool QoxFeatureInterfaceSplitBody::RequiresParticipatingBody(const Feature&, uint32_t,
                                                             bool&) const {
  return false;
}

void QoxFeatureInterfaceSplitBody::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (const auto results = feature->GetState<QoxBodyStateSet>(kResults))
    for (const auto& body : results->GetBodies()) bodies.push_back(body);
}

void QoxFeatureInterfaceSplitBody::GetInputBodies(const Feature& feature, Bodies& bodies) const {
  GetConsumedBodies(feature, bodies);
}

// The blank counts as consumed whether or not results exist yet; GetInputBodies passes on the same
// list.
void QoxFeatureInterfaceSplitBody::GetConsumedBodies(const Feature& feature, Bodies& bodies) const {
  if (const auto blank = feature->GetState<QoxMatchedBody>(kBlank))
    for (const auto& body : blank->GetBodies()) bodies.push_back(body);
}
