/*
 * Computes a coil from its states: CoilStates reads them and derives the path, BuildTool sweeps
 * the profile along it, and the tool body then goes to the accumulator or into the target. The
 * target of a solid coil is checked first, so its messages take precedence over those for missing
 * inputs and impossible sizes. A ScopedBody owns the tool until it is released to whoever keeps
 * it, which covers the early returns in between.
 */
#include <algorithm>
#include <numbers>
#include <optional>

#include "module/features/coil/coil.h"
#include "module/features/coil/tool_body_builder.h"
#include "module/features/common/feature_run.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/kernel/body.h"
#include "platform/kernel/debug_dump.h"
#include "platform/kernel/tolerances.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/name_util.h"

namespace {

using namespace QoxCoil;
using obx::Spring_Type;

// A typed view of the states. It holds a reference to them, so it must not outlive them.
class CoilStates {
 public:
  // The initializers read the parameter and not states_, which is declared last and therefore
  // bound last.
  explicit CoilStates(const QoxStates& states)
      : operation(static_cast<QoxOperation>(Choice<QoxOperationEnum>(states, kOperation))),
        type(static_cast<Spring_Type>(Choice<QoxCoilTypeEnum>(states, kType))),
        profile(states.At<QoxWireSet>(kProfile)),
        axis(states.At<QoxLine3>(kAxis)),
        states_(states) {}

  bool MakesSurface() const { return operation == QoxOperation::kSurface; }

  // The size that the type works out need not be there.
  bool AreComplete() const {
    // With kRevolutionsAndHeight a missing pitch is accepted but a missing height is not. A type
    // not named here, the spiral included, derives the height. This asks for presence alone;
    // whether the values make a coil is settled in Path.
    const State derived = type == Spring_Type::kRevolutionsAndHeight ? kPitch
                          : type == Spring_Type::kPitchAndHeight     ? kRevolutions
                                                                     : kHeight;
    for (const State size : {kPitch, kRevolutions, kHeight})
      if (size != derived && !states_.At<QoxReal>(size)) return false;
    return profile && axis;
  }

  // Where the result goes; null unless the states name exactly one body.
  ZmoRef<QoxBody> Target() const {
    // A surface coil has a state of its own for the result. For a solid one, a set of no bodies or
    // of two gives null, which CheckSolidTarget reports, while a missing set falls back on the
    // base body.
    if (MakesSurface()) return states_.At<QoxBody>(kSurfaceBody);
    const auto set = states_.At<QoxBodyStateSet>(kBodies);
    if (!set) return states_.At<QoxBody>(kBaseBody);
    const QoxBodies bodies = set->GetBodies();
    return bodies.size() == 1 ? bodies.front() : nullptr;
  }

  // Nothing when the sizes make no coil. A coil born since `kBornCoilDropsTinyEnds` has no end
  // whose angles both lie within the kernel's resolution, which would else leave faces narrower
  // than it; an older one keeps every end that its flag asks for.
  std::optional<obx::SpringPath> Path(uint32_t birthday) const {
    const bool drops_tiny_ends = birthday >= TvxFeatureRevision::kBornCoilDropsTinyEnds;
    const FlatEnd start = EndOf(kStartIsFlat, kStartTransition, kStartFlat, drops_tiny_ends);
    const FlatEnd end = EndOf(kEndIsFlat, kEndTransition, kEndFlat, drops_tiny_ends);
    // A missing size goes in as 0, and the kernel works out the derived one from the type. From
    // here on only the returned sizes count.
    const auto sizes = obx::get_spring_values(
        type,
        {.pitch = Value(kPitch), .height = Value(kHeight), .revolutions = Value(kRevolutions)},
        start.transition, end.transition);
    if (!sizes) return std::nullopt;

    // The revolutions include both transitions but not the flat stretches. With 5 revolutions and
    // transitions of a quarter turn each, the main section is 10 pi - pi = 9 pi. Transitions
    // longer than all the revolutions would make it negative, hence the clamp to 0 below.
    const double pitch = sizes->pitch;
    const double main =
        2 * std::numbers::pi * sizes->revolutions - start.transition - end.transition;
    // Each section holds an angle and the pitch at its start and end: flat, rising from 0 to the
    // full pitch, constant, falling back to 0, flat. Without flat ends the outer four have angle 0
    // and the main one makes the whole coil. The axis is dereferenced here, so AreComplete has to
    // be asked first.
    return obx::SpringPath{
        .root = axis->GetRootPosition(),
        .direction = Flag(kReverseAxis) ? -axis->GetDirection() : axis->GetDirection(),
        .left_handed = Flag(kLeftHanded),
        .spiral = type == Spring_Type::kSpiral,
        .taper = Value(kTaper),
        .sections = {{start.flat, 0, 0},
                     {start.transition, 0, pitch},
                     {std::max(main, 0.0), pitch, pitch},
                     {end.transition, pitch, 0},
                     {end.flat, 0, 0}}};
  }

  const QoxOperation operation;
  const Spring_Type type;
  const ZmoRef<QoxWireSet> profile;
  const ZmoRef<QoxLine3> axis;

 private:
  struct FlatEnd {
    double transition = 0;
    double flat = 0;
  };

  // Static, as the constructor calls it before states_ is bound. A missing state gives 0,
  // whichever enumerator that is.
  template <typename Enum>
  static int32_t Choice(const QoxStates& states, State index) {
    const auto state = states.At<Enum>(index);
    return state ? state->GetValue() : 0;
  }
  bool Flag(State index) const {
    const auto state = states_.At<QoxBool>(index);
    return state && state->GetValue();
  }
  double Value(State index) const {
    const auto state = states_.At<QoxReal>(index);
    return state ? state->GetValue() : 0;
  }
  FlatEnd EndOf(State is_flat, State transition, State flat, bool drops_tiny) const {
    // A spiral gets no flat ends, whatever its flags say.
    if (!Flag(is_flat) || type == Spring_Type::kSpiral) return {};
    const FlatEnd end{Value(transition), Value(flat)};
    const double resolution = obx::get_distance_tolerance();
    // Both angles have to be tiny: an end with transition 0 and flat 1 is kept.
    if (drops_tiny && end.transition <= resolution && end.flat <= resolution) return {};
    return end;
  }

  const QoxStates& states_;
};

WyxResult CheckSolidTarget(FeatureRun& run, QoxOperation operation, const ZmoRef<QoxBody>& target) {
  if (!target) return run.Fail(TvxMessage::kNotOneBody);
  const bool removes = operation == QoxOperation::kCut || operation == QoxOperation::kIntersect;
  // Cutting or intersecting an empty body could yield nothing, so it fails before any tool is
  // built.
  if (removes && target->IsNull())
    return run.Fail<QoxDiagFeatureNoParticipatingBody>(TvxMessage::kNoParticipatingBody);
  // The test for a solid left open by deleted faces applies only when no accumulator is collecting
  // the bodies.
  const bool accumulates = run.Context().GetAttribute<QoxComputeContextBodyAccumulatorAttribute>();
  if (!accumulates && FqxNameUtil::IsDeleteFaceOpenSolid(target->GetModelerBody()))
    return run.Error(TvxMessage::kBodyLeftOpen);
  return {};
}

WyxResult BuildTool(const FeatureRun& run, const CoilStates& coil, obx::SpringPath path,
                    ObxBODY& tool) {
  using Output = QoxCoilToolBodyBuilder::Output;
  // Older coils keep one name for the side faces of all turns, so that their face names do not
  // change on recompute.
  const bool numbers_turns =
      run.Feature()->GetBirthday() >= TvxFeatureRevision::kBornCoilNumbersTurns;
  QoxCoilToolBodyBuilder builder(run.Partition(), run.Identifier(), std::move(path),
                                 coil.MakesSurface() ? Output::kSurface : Output::kSolid,
                                 numbers_turns ? QoxCoilToolBodyBuilder::Turns::kNumbered
                                               : QoxCoilToolBodyBuilder::Turns::kAlike);
  const WyxResult built = coil.profile->BuildToolBody(builder, tool);
  // A failed build is returned as it is; only a finished tool is turned into a 2-D body.
  return built.Succeeded() && coil.MakesSurface() ? obx::make_body_2d(tool) : built;
}

// A new body counts as a join for the tool cache and the kernel boolean; other operations pass
// unchanged.
QoxOperation AsBoolean(QoxOperation operation) {
  return operation == QoxOperation::kNewBody ? QoxOperation::kJoin : operation;
}

WyxResult ApplyToTarget(FeatureRun& run, QoxOperation operation, ScopedBody tool,
                        const ZmoRef<QoxBody>& target) {
  const bool makes_surface = operation == QoxOperation::kSurface;
  // An empty target takes the tool as its body. Cut and intersect do not get this far with one, as
  // CheckSolidTarget has turned them away.
  if (makes_surface || target->IsNull()) {
    _OutputDebugBody(*tool, kDebugBaseFile);
    target->SetModelerBody(tool.Release());
    if (!makes_surface) run.NoteModified(target);
    return {};
  }

  _OutputDebugBody(target->GetModelerBody(), kDebugBaseFile);
  _OutputDebugBody(*tool, kDebugToolFile);
  bool had_effect = true;
  const WyxResult result = QoxKernelModeler::PerformBoolean(AsBoolean(operation), *tool,
                                                            target->GetModelerBody(), &had_effect);
  if (!result.Succeeded()) return run.Fail(result);
  // A boolean without effect ends in a warning, and the target is not noted as modified.
  if (!had_effect)
    return run.Warn<QoxDiagBooleanHadNoEffect>(
        QoxDiagBooleanHadNoEffect(run.Feature()).RecordMessage());
  run.NoteModified(target);
  // A boolean can succeed and still leave nothing, such as a cut that removes the whole body.
  return run.FailIfEmptied(target->GetModelerBody());
}

}  // namespace

WyxResult QoxCoilComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Coil");
  if (!run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);

  const CoilStates coil(states);
  const ZmoRef<QoxBody> target = coil.Target();
  // A surface coil skips this check, so a null target of its own is caught only at the end.
  if (!coil.MakesSurface())
    if (const WyxResult checked = CheckSolidTarget(run, coil.operation, target);
        !checked.Succeeded())
      return checked;
  if (!coil.AreComplete()) return run.FailOnInputs();
  auto path = coil.Path(run.Feature()->GetBirthday());
  if (!path) return run.Error(TvxMessage::kSizesMakeNoCoil);

  ScopedBody tool;
  WyxResult built = BuildTool(run, coil, std::move(*path), *tool);
  if (built.Succeeded()) built = run.CacheToolBody(*tool, AsBoolean(coil.operation));
  if (!built.Succeeded()) return run.Fail(built);

  const bool in_pattern = run.Identifier().IsWithinPatternOccurrence();
  // Within a pattern occurrence a new body is accumulated as a join. Once the accumulator has
  // taken the tool, it is released here so that the ScopedBody does not delete it.
  if (run.Accumulate(*tool, in_pattern ? AsBoolean(coil.operation) : coil.operation)) {
    tool.Release();
    return {};
  }
  return target ? ApplyToTarget(run, coil.operation, std::move(tool), target) : run.FailOnInputs();
}
