/*
 * Computes an emboss on exactly one body. EmbossComputer checks the states, Emboss lets one of
 * three builders work on the blank, and ColorBottomFaces then settles the colour of the new bottom
 * faces. A builder either returns a tool, which is combined with the blank by a boolean, or
 * changes the blank itself and leaves the tool empty. The checks must come first, since NewBuilder
 * reads the required states without testing them.
 */
#include <cmath>
#include <memory>
#include <numbers>

#include "module/features/common/feature_run.h"
#include "module/features/emboss/cap_builder.h"
#include "module/features/emboss/emboss.h"
#include "module/features/emboss/wrap_builder.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/emboss_name_util.h"
#include "platform/naming/face_color.h"

namespace {

using namespace QoxEmboss;

// The states of one run, looked up once. A pointer is null when its state is missing, so the
// required ones may be used only after AreComplete has returned true.
struct EmbossStates {
  explicit EmbossStates(const QoxStates& states)
      : operation(states.At<QoxOperationEnum>(kOperation)),
        profiles(states.At<QoxWireSet>(kProfiles)),
        direction(states.At<QoxVector3>(kDirection)),
        depth(states.At<QoxReal>(kDepth)),
        taper(states.At<QoxReal>(kTaper)),
        wrap_face(states.At<QoxFaceSet>(kWrapFace)),
        body(states.At<QoxMatchedBody>(kBody)),
        dimensions(states.At<QoxFeatureDimInfoState>(kDimensions)),
        bottom_style(states.At<QoxString>(kBottomStyle)),
        all(states) {}

  // Names only the states that have no fallback. The wrap face, body, dimensions and bottom style
  // are each tested where they are used.
  bool AreComplete() const { return operation && profiles && direction && depth && taper; }
  // A flag that is missing counts as off, so an instance with fewer states can still be computed.
  bool IsOn(State state) const {
    const auto flag = all.At<QoxBool>(state);
    return flag && flag->GetValue();
  }
  // Only the first face of the first list is used. Without any list the result is a null face.
  ObxFACE WrapFace() const {
    const QoxFaceLists lists = wrap_face ? wrap_face->GetFaceLists() : QoxFaceLists();
    return lists.empty() ? ObxFACE() : lists.front().front();
  }

  ZmoRef<QoxOperationEnum> operation;
  ZmoRef<QoxWireSet> profiles;
  ZmoRef<QoxVector3> direction;
  ZmoRef<QoxReal> depth, taper;
  ZmoRef<QoxFaceSet> wrap_face;
  ZmoRef<QoxMatchedBody> body;
  ZmoRef<QoxFeatureDimInfoState> dimensions;
  ZmoRef<QoxString> bottom_style;
  // A reference, so this object must not outlive the states of the compute call.
  const QoxStates& all;
};

std::unique_ptr<QoxEmbossOffsetToolBodyBuilder> NewBuilder(const FeatureRun& run,
                                                           const EmbossStates& emboss) {
  // Needs a direction that has a length; EmbossComputer turns a zero vector away before it gets
  // here.
  const ZuGeVector3d direction = emboss.direction->GetVector().normal();
  // The reverse flag is worked into the direction here, so the builders see only the final one.
  // Each operation other than kCut counts as adding material.
  const EmbossSettings settings{.partition = run.Partition(),
                                .feature = run.Identifier(),
                                .tags = run.TagOptions(kTaggingKey, FqxTagMgrEmboss::kLatestScheme),
                                .direction = emboss.IsOn(kReverse) ? -direction : direction,
                                .depth = emboss.depth->GetValue(),
                                .taper = emboss.taper->GetValue(),
                                .adds_material = emboss.operation->Get() != QoxOperation::kCut,
                                .both_sides = emboss.IsOn(kBothSides),
                                .birthday = run.Feature()->GetBirthday()};
  // Wrapping goes before capping: with both flags on, the wrap builder is used. TypeOfFeatureBody
  // of the feature interface keeps the same order, and the two must change together.
  if (emboss.IsOn(kWrap))
    return std::make_unique<QoxEmbossWrapToolBodyBuilder>(settings, emboss.WrapFace());
  if (emboss.IsOn(kCapWithPlanes))
    return std::make_unique<QoxEmbossCapWithPlanesToolBodyBuilder>(settings);
  return std::make_unique<QoxEmbossOffsetToolBodyBuilder>(settings);
}

// The tool goes into the cache on every path, also when the builder has changed the blank itself
// and left it empty, and when it failed.
WyxResult Emboss(const FeatureRun& run, const EmbossStates& emboss, const ObxBODY& blank) {
  const auto builder = NewBuilder(run, emboss);
  ScopedBody tool;
  WyxResult result = builder->BuildEmbossToolBody(*emboss.profiles, blank, *tool);
  const bool records_dimensions = emboss.dimensions && run.Context().RealUpdate();
  // Cleared before the result is judged, so that a failed build does not keep the dimensions of an
  // earlier one. Outside a real update they are left alone.
  if (records_dimensions) emboss.dimensions->ClearFeatureDimInfo();
  if (result.Succeeded() && records_dimensions) {
    for (QoxFeatureDimInfo& dimension : builder->GetDimInfos(emboss.depth, emboss.taper))
      emboss.dimensions->AddFeatureDimInfo(std::move(dimension));
  }
  // The outcome is kept apart, so that an error of the builder is reported ahead of one from the
  // cache.
  const WyxResult cached = run.CacheToolBody(*tool, emboss.operation->Get());
  if (!result.Succeeded() || !*tool) return result;  // an empty tool: the blank is changed
  if (!cached.Succeeded()) return cached;
  return QoxKernelModeler::PerformBoolean(emboss.operation->Get(), *tool, blank);
}

// Each bottom face loses the colour that it took over from the face it lies on, also when the
// style is empty, and takes the style's, if any.
void ColorBottomFaces(const FeatureRun& run, const EmbossStates& emboss, const ObxBODY& blank) {
  const std::wstring style = emboss.bottom_style ? emboss.bottom_style->GetValue() : L"";
  const auto color = FFColorInfo::make(FqxFFColorKind::kFeature, style);
  for (const ObxFACE& face : FqxEmbossNameUtil::GetBottomFaces(blank, run.Identifier())) {
    FqxFFColorUtil::DetachFFColorAttrib(face, color);
    // With kNoBottomColor on, a style that is set is still not applied, and the face has only lost
    // its colour.
    if (!style.empty() && !emboss.IsOn(kNoBottomColor))
      FqxFFColorUtil::AttachFFColorAttrib(face, color, run.Identifier());
  }
}

}  // namespace

WyxResult EmbossComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Emboss");
  const EmbossStates emboss(states);
  if (!run.Feature()) return run.FailOnInputs();

  const QoxBodies bodies = emboss.body ? emboss.body->GetBodies() : QoxBodies();
  // No body and several bodies both end here, so front() below has an element.
  if (bodies.size() != 1) return run.Fail(TvxMessage::kNotOneBody);
  const ObxBODY blank = bodies.front()->GetModelerBody();
  if (!blank) return run.Fail<QoxDiagFeatureNoParticipatingBody>(TvxMessage::kNoParticipatingBody);

  // Judged first, so that a wrap face that is lost is named among the causes.
  const bool inputs_are_usable = run.InputsUsable();
  if (emboss.IsOn(kWrap) && obx::get_body(emboss.WrapFace()) != blank) return run.FailOnInputs();
  if (!inputs_are_usable) return run.FailOnInputs(Wyx::kComatose);
  // The completeness test has to stand on the left: it guards the direction read beside it and the
  // taper read below.
  if (!emboss.AreComplete() || emboss.direction->GetVector().isZeroLength())
    return run.FailOnInputs();
  // The taper is in radians and may lean either way. A right angle, about 1.5708, is refused along
  // with anything within the angle tolerance of it, because the walls would then lie flat in the
  // profile plane.
  if (std::abs(emboss.taper->GetValue()) > std::numbers::pi / 2 - obx::get_angle_tolerance())
    return run.Fail(TvxMessage::kTaperTooLarge);

  const WyxResult result = Emboss(run, emboss, blank);
  // Colouring and noting also follow a failed emboss, since a builder works on the blank directly
  // and may have changed it before it failed.
  ColorBottomFaces(run, emboss, blank);
  run.NoteModified(bodies.front());
  return result.Succeeded() ? result : run.Fail(result);
}
