/*
 * Computes one split. SplitComputer reads the raw states into a SplitStates, refuses unusable
 * ones, and only then builds geometry. BuildTool makes a single tool body, MatchHandedNames
 * matches names while the blank is still uncut, and ApplyTool sends the tool down one of three
 * paths by method: CutAway, SplitInTwo or SplitUtil::SplitBlankFaces. The later steps dereference
 * states without testing them again, so they depend on the checks having run first.
 */
#include "module/features/common/feature_run.h"
#include "module/features/common/split_face_operations.h"
#include "module/features/common/split_profile_sheet.h"
#include "module/features/common/split_tool_bodies.h"
#include "module/features/split/split.h"
#include "module/features/split/split_states.h"
#include "module/resources/message_ids.h"
#include "platform/base/message.h"
#include "platform/base/resources.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/feature_interface/feature_interface_map.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/profiles/silhouette.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/split_name_util.h"
#include "platform/naming/tag_managers.h"

namespace {

using namespace QoxSplit;
using Method = QoxSplitMethod;
using ToolKind = QoxSplitToolKind;

// An absent state gives the value-initialised enum, so the constructor needs no null test of its
// own. HasMethod and HasTool then decide whether the value is usable.
template <typename State>
auto ChoiceOf(const ZmoRef<State>& state) {
  return state ? state->Get() : decltype(state->Get()){};
}

bool IsOn(const ZmoRef<QoxBool>& flag) { return flag && flag->GetValue(); }

// The feature's states, read once by their State index. of_chosen_faces is worked out from method,
// so method must stay declared before it: members are initialised in the order of declaration.
struct SplitStates {
  explicit SplitStates(const QoxStates& states)
      : method(ChoiceOf(states.At<QoxSplitMethodEnum>(kMethod))),
        kind(ChoiceOf(states.At<QoxSplitToolEnum>(kToolKind))),
        of_chosen_faces(method == Method::kFaces && !IsOn(states.At<QoxBool>(kAllFaces))),
        side(IsOn(states.At<QoxBool>(kSide))),
        faces(states.At<QoxFaceSet>(kFaces)),
        wires(states.At<QoxWireSet>(kWires)),
        plane(states.At<QoxPlane>(kPlane)),
        surface(states.At<QoxBody>(kSurface)),
        blank(states.At<QoxMatchedBody>(kBlank)),
        results(states.At<QoxBodyStateSet>(kResults)) {}

  bool HasMethod() const {
    return method == Method::kCutAway || method == Method::kFaces || method == Method::kBody;
  }
  // Looks only at the input that the chosen kind uses, so a leftover plane doesn't matter when the
  // tool is a surface. A kind outside the four gives false, which lets BuildTool treat its default
  // case as the 3-D wire.
  bool HasTool() const {
    if (kind == ToolKind::kWorkPlane) return !plane.IsNull();
    if (kind == ToolKind::kSurface) return surface && !surface->IsNull();
    return (kind == ToolKind::kSketch || kind == ToolKind::kWire3d) && wires && !wires->IsNull();
  }
  // None when all are meant.
  std::vector<ObxFACE> ChosenFaces() const {
    // faces is dereferenced untested. SplitComputer has already refused a missing or null set by
    // the time this is called with of_chosen_faces on.
    return of_chosen_faces ? faces->GetModelerFaces() : std::vector<ObxFACE>();
  }

  Method method;
  ToolKind kind;
  bool of_chosen_faces;
  bool side;
  ZmoRef<QoxFaceSet> faces;
  ZmoRef<QoxWireSet> wires;
  ZmoRef<QoxPlane> plane;
  ZmoRef<QoxBody> surface;
  ZmoRef<QoxMatchedBody> blank;
  ZmoRef<QoxBodyStateSet> results;
};

// Once the blank has gone into another solid, its chosen faces are divided there.
ZmoRef<QoxBody> BlankOf(const FeatureRun& run, const SplitStates& split) {
  // Only a null blank body is replaced, and the first chosen face alone picks the replacement.
  // Without chosen faces or a part, the null body is returned and SplitComputer reports that no
  // body takes part.
  const auto blank = split.blank->GetBody();
  const std::vector<ObxFACE> faces = split.ChosenFaces();
  return blank->IsNull() && !faces.empty() && run.Part() ? run.Part()->GetBody(faces.front())
                                                         : blank;
}

WyxResult BuildTool(const FeatureRun& run, const SplitStates& split, const ObxBODY& blank,
                    ObxBODY& tool) {
  const std::vector<ObxFACE> faces = split.ChosenFaces();
  // Used by the plane and sketch tools. It covers just the chosen faces if there are some,
  // otherwise the whole blank, and the margin makes it reach past that geometry instead of ending
  // flush with it.
  BBox box;
  SplitUtil::GetSplitBlankBBox(box, faces.empty()
                                        ? std::vector<ObxENTITY>{blank}
                                        : std::vector<ObxENTITY>(faces.begin(), faces.end()));
  box.Grow(SplitUtil::kBoxMargin);

  // The side flag has the opposite sense for a surface: with side false, a plane, sketch or wire
  // tool gets reverse = true, a surface tool reverse = false.
  const SplitUtil::ToolOptions options{
      .partition = run.Partition(),
      .feature = run.Identifier(),
      .reverse = split.kind == ToolKind::kSurface ? split.side : !split.side,
      .two_sided = split.method == Method::kBody,
      .birthday = run.Feature()->GetBirthday()};
  switch (split.kind) {
    case ToolKind::kWorkPlane:
      return SplitUtil::GetSplitToolBodyFromWorkPlane(split.plane, box, options, tool);
    case ToolKind::kSketch:
      return SplitUtil::GetSplitToolBodyFromSketchProfile(split.wires, box, options, tool);
    case ToolKind::kSurface:
      return SplitUtil::GetSplitToolBodyFromSurface(split.surface, options, tool);
    default:
      return SplitUtil::GetSplitToolBodyFromWireSet3D(split.wires, options, tool);
  }
}

// Cuts the blank's own geometry, not a copy. A blank that is no closed solid goes through
// make_body_2d before the boolean and make_body_1d after it. A closed solid must still be one
// afterwards, or the cut counts as failed.
WyxResult CutAway(const FeatureRun& run, ToolKind kind, const ObxBODY& tool, const ObxBODY& blank,
                  bool& had_effect) {
  const bool is_solid = obx::is_ClosedSolidBody(blank);
  if (const WyxResult opened = is_solid ? WyxResult() : obx::make_body_2d(blank);
      !opened.Succeeded())
    return opened;

  WyxResultMessageParent messages;
  const WyxResult result =
      QoxKernelModeler::PerformBoolean(QoxOperation::kCut, tool, blank, &had_effect);
  // Only a surface tool gets its own message for this code. For the other kinds the boolean's
  // result reaches the general test below and is returned unchanged.
  if (result.Code() == obx::kToolDoesNotDivide && kind == ToolKind::kSurface) {
    messages.AbortMessages();
    return run.Error(TvxMessage::kSurfaceDoesNotDivide);
  }
  if (!result.Succeeded()) return result;
  if (!is_solid) return obx::make_body_1d(blank);
  return obx::is_ClosedSolidBody(blank) ? WyxResult() : Wyx::kInputMissing;
}

// A mark on the result body outranks the default. HandOutPieces passes true for the first body and
// false for the last, so two unmarked bodies take the back piece and the front piece in that
// order.
bool GetsBack(const ZmoRef<QoxBody>& result, bool by_default) {
  const auto orientation = result->FindAttribute<QoxSplitBodyOrientationAttrib>();
  return orientation ? orientation->IsBehindTool() : by_default;
}

// Takes each piece that it hands out off the list.
WyxResult HandOutPieces(const FeatureRun& run, const SplitStates& split, const ObxBODY& tool,
                        std::vector<ObxBODY>& pieces) {
  // One tool can leave more than two pieces: a plane across both legs of a U-shaped body leaves
  // three. Grouping must bring them down to exactly two, or the split is refused.
  if (pieces.size() > 2 && !SplitUtil::GroupSplitPiecesBySide(tool, pieces, split.kind))
    return run.Error(TvxMessage::kNotTwoSides);
  if (pieces.size() != 2) return run.Error(TvxMessage::kNotTwoSides);

  const QoxBodies results = split.results->GetBodies();
  const bool first_gets_back = GetsBack(results.front(), true);
  // Two bodies that want the same side can't both be served. This happens when the first is marked
  // as in front and the last is unmarked: both values are false.
  if (first_gets_back == GetsBack(results.back(), false)) return Wyx::kInputMissing;
  const bool divides_space = SplitUtil::IsToolDividingSpace(tool, split.kind);
  const auto first_is_back = SplitUtil::GetPieceSideOfTool(pieces.front(), tool, divides_space);
  const auto last_is_back = SplitUtil::GetPieceSideOfTool(pieces.back(), tool, divides_space);
  // The loop below needs one back piece and one front piece. With equal sides it would set the
  // same body twice and leave the other without geometry.
  if (!first_is_back || !last_is_back || *first_is_back == *last_is_back) return Wyx::kInputMissing;

  // With first_gets_back false, the piece whose is_back is true goes to results.back() and the
  // other to results.front().
  for (const auto& [piece, is_back] :
       {std::pair{pieces.front(), *first_is_back}, {pieces.back(), *last_is_back}}) {
    FqxTagMgrBodySplit(run.Identifier(),
                       run.TagOptions(kBodyTaggingKey, FqxTagMgrBodySplit::kLatestScheme))
        .TagFaces(piece, is_back);
    (is_back == first_gets_back ? results.front() : results.back())->SetModelerBody(piece);
  }
  // SplitInTwo deletes whatever is still on the list, so pieces left here would be destroyed right
  // after their bodies received them.
  pieces.clear();
  return {};
}

// A patch spanned over the silhouette of a body, found as an outline, meets it only within the
// outline's tolerance.
bool IsAlongSilhouette(const SplitStates& split) {
  if (split.kind != ToolKind::kSurface || !split.surface || !split.surface->GetFragment())
    return false;
  const QoxFragment& fragment = *split.surface->GetFragment().Peek();
  // If a feature made the surface, its type must be registered and bear the boundary patch's
  // display name. A surface without such a maker goes straight on to the search of its
  // dependencies.
  if (const auto maker = fragment.GetImmediateKindOfPredecessor<QoxFeature>(split.surface)) {
    const auto* type = QoxFeatExtLib::QoxFeatureInterfaceMap::Find(maker->GetTemplateGUID());
    if (!type || type->GetDisplayName() != Wyx::LoadWyxMessage(TvxMessage::kBoundaryPatch3dName))
      return false;
  }
  for (const auto& node : fragment.GetAllDependencies(split.surface))
    if (!ZmoIs<QoxFeature>(node) && ZmoIs<QoxSilhouette3DCurves>(node)) return true;
  return false;
}

WyxResult SplitInTwo(const FeatureRun& run, const SplitStates& split, const ObxBODY& tool,
                     const ObxBODY& blank) {
  ScopedBody cutter;  // the split consumes it, and the tool is still needed to tell the sides
  std::vector<ObxBODY> pieces;
  WyxResult result = obx::copy_body(tool, *cutter, run.Partition());
  if (result.Succeeded())
    result = obx::split_body(blank, {*cutter}, pieces, run.Partition(), IsAlongSilhouette(split));
  if (result.Succeeded()) result = HandOutPieces(run, split, tool, pieces);
  // After a successful hand-out the list is empty. If HandOutPieces refused, the pieces are still
  // listed, and this keeps them from staying behind in the partition.
  for (const ObxBODY& piece : pieces) obx::delete_entity(piece);
  return result;
}

// Takes the tool by value because the face split takes it over by move. Nothing below the choice
// of method may use it again.
WyxResult ApplyTool(FeatureRun& run, const SplitStates& split, ScopedBody tool,
                    const ZmoRef<QoxBody>& blank) {
  const ObxBODY geometry = blank->GetModelerBody();
  const std::vector<ObxENTITY> before = obx::get_all_entities(geometry);
  bool had_effect = false;
  WyxResult result;
  if (split.method == Method::kCutAway) {
    result = CutAway(run, split.kind, *tool, geometry, had_effect);
  } else if (split.method == Method::kBody) {
    result = SplitInTwo(run, split, *tool, geometry);
  } else {
    result = SplitUtil::SplitBlankFaces(
        run.Identifier(), run.TagOptions(kFaceTaggingKey, FqxTagMgrSplit::kLatestScheme),
        std::move(tool), geometry, split.ChosenFaces(), split.kind);
  }
  if (!result.Succeeded()) return run.Fail(result);
  // Only CutAway can set had_effect. For the other two methods it stays false, and an unchanged
  // entity list alone shows that nothing happened.
  if (!had_effect && obx::get_all_entities(geometry) == before)
    return run.Warn<QoxDiagBooleanHadNoEffect>(run.Error(TvxMessage::kChangedNothing));

  run.NoteModified(blank);
  for (const auto& body :
       split.method == Method::kBody ? split.results->GetBodies() : QoxBodies{blank}) {
    run.NoteModified(body);
    FqxSplitNameUtil::StripToolBodyAttrib(body->GetModelerBody());
    FqxSplitNameUtil::StripSplitTopAttrib(body->GetModelerBody());
    if (auto* handed = run.HandedNames()) handed->StripMatchedAttribute(run.Feature(), body);
  }
  return {};
}

// The names that the blank's entities, and a surface tool's, carry already stay theirs.
void MatchHandedNames(const FeatureRun& run, const SplitStates& split, const ObxBODY& tool,
                      const ZmoRef<QoxBody>& blank) {
  // Has to run between BuildTool and ApplyTool: it needs the finished tool, and ApplyTool changes
  // the blank's entities and may move the tool away.
  auto* handed = run.HandedNames();
  if (!handed) return;
  handed->MatchGeneratedName(run.Feature(), blank, {});
  handed->MatchGeneratedName(run.Feature(), blank->GetModelerBody(), {}, false);
  if (split.kind == ToolKind::kSurface) handed->MatchGeneratedName(run.Feature(), tool, {}, false);
}

}  // namespace

WyxResult SplitComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Split");
  const SplitStates split(states);
  if (!run.Feature() || !split.blank) return run.FailOnInputs();
  // Must come before BlankOf, which reads the chosen faces without a test.
  if (split.of_chosen_faces && (!split.faces || split.faces->IsNull())) return run.FailOnInputs();

  if (split.blank->GetBodies().size() != 1) return run.FailPlainly(TvxMessage::kNotOneBody);
  const auto blank = BlankOf(run, split);
  if (!blank || blank->IsNull())
    return run.Fail<QoxDiagFeatureNoParticipatingBody>(TvxMessage::kNoParticipatingBody);
  if (!split.HasMethod()) return run.FailOnInputs();
  if (split.method == Method::kBody) {
    // Members and bodies are counted separately. A set with two members but only one body passes
    // the first test and fails the second.
    if (!split.results || split.results->GetMembers().size() != 2)
      return run.FailPlainly(TvxMessage::kNotTwoSides);
    if (split.results->GetBodies().size() != 2) return run.FailOnInputs();
  }
  if (!split.HasTool()) return run.FailOnInputs();
  if (!run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);

  ScopedBody tool;
  if (const WyxResult built = BuildTool(run, split, blank->GetModelerBody(), *tool);
      !built.Succeeded())
    return run.Fail(built);
  MatchHandedNames(run, split, *tool, blank);
  return ApplyTool(run, split, std::move(tool), blank);
}
