/*
 * Computes an extrusion and adds one to a part. Add lays the inputs out in the slots of State, and
 * the template passes them back in that order to Compute, which runs a Computation over them. That
 * builds a tool body from the profile, then hands it to an accumulator, stores it as the result,
 * or applies it to the target bodies. Failures on the way are admitted as diagnoses on the feature
 * and also returned as a result.
 */
#include "platform/model/features/extrusion.h"

#include "platform/kernel/body.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/core/fragment.h"
#include "platform/model/diagnoses/feature_diagnoses.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/extrude_builder.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/templates/template_factory.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxExtentDirectionEnum, "{0F1A66A2-D9BE-487F-A356-3BE8332F97A1}");

namespace QoxExtrusion {
namespace {

constexpr uint32_t kName = 0x60040604;
constexpr uint32_t kDistanceNotPositive = 0xE0040605;
constexpr const char* kSource = "Main/Extrusion";

// Add and Run both choose by this test: Add fills either kResult or kTarget, and Run reads the
// same one back.
bool MakesABody(QoxOperation operation) {
  return operation == QoxOperation::kNewBody || operation == QoxOperation::kSurface;
}

// Serves a single compute. It keeps references to the context and the states, so it must not
// outlive them, and the context must carry the feature and tag attributes, which are dereferenced
// untested.
class Computation {
 public:
  Computation(const QoxComputeContext& context, const QoxStates& states)
      : context_(context),
        feature_(context.GetAttribute<QoxComputeContextThisPtrAttribute>()->GetFeature()),
        tag_(*context.GetAttribute<QoxComputeContextFeatureTagAttribute>()),
        states_(states) {}

  WyxResult Run() {
    const auto cache = feature_->FindAttribute<QoxToolBodyCacheAttribute>();
    // Cleared before anything can fail, so that a failed compute leaves no earlier tool body in
    // the cache.
    if (cache) cache->ClearData();
    feature_->PropagateHealthToSelf();
    const auto sketch = Sketch();
    // Health has to be propagated before this test, and HasValues has to pass before Value or
    // Operation dereferences a state.
    if (feature_->IsComatose() || !sketch || !HasValues()) return FailOnInputs();
    // The sign comes from the direction state, so a distance of -3 is refused rather than swept
    // backwards. Written as a negated comparison, the test also refuses NaN.
    if (!(Value(kDistance) > ZuGeContext::gTol.equalPoint()))
      return Fail(WyxResult(kDistanceNotPositive, kSource));

    ScopedBody tool;
    QoxExtrudeToolBodyBuilder builder(Partition(), tag_.GetFeatureIdentifier(),
                                      SweepAlong(sketch->GetPlacement().axis(2).normal()));
    WyxResult result = states_.At<QoxWireSet>(kProfile)->BuildToolBody(builder, *tool);
    if (result.Succeeded() && Operation() == QoxOperation::kSurface)
      result = obx::make_body_2d(*tool);
    if (cache && result.Succeeded()) result = cache->PushData(*tool, Operation());
    if (!result.Succeeded()) return Fail(result);

    // With an accumulator in the context the tool is given away here, and neither the result nor
    // the targets are touched.
    if (auto* accumulator = context_.GetAttribute<QoxComputeContextBodyAccumulatorAttribute>()) {
      accumulator->PushData({tool.Release(), Operation(), feature_});
      return {};
    }
    // On this path the tool is only lent, because each target gets its own copy; for a new body,
    // Release below passes ownership to the result.
    if (!MakesABody(Operation())) return ApplyToTargets(*tool);
    const auto body = states_.At<QoxBody>(kResult);
    if (!body) return FailOnInputs();
    body->SetModelerBody(tool.Release());
    return {};
  }

 private:
  bool HasValues() const {
    return states_.At<QoxReal>(kDistance) && states_.At<QoxReal>(kTaper) &&
           states_.At<QoxExtentDirectionEnum>(kDirection) &&
           states_.At<QoxOperationEnum>(kOperation);
  }
  double Value(State state) const { return states_.At<QoxReal>(state)->GetValue(); }
  QoxOperation Operation() const { return states_.At<QoxOperationEnum>(kOperation)->Get(); }
  ObxPartition Partition() const { return ObxPartition(tag_.GetBRepSegment()); }

  // Only the first wire of the profile is asked for its sketch, and that sketch sets the sweep
  // direction for the whole profile.
  ZmoRef<QoxPlanarSketch> Sketch() const {
    const auto profile = states_.At<QoxWireSet>(kProfile);
    const auto wire = profile ? profile->GetMembers().At<QoxWire2d>(0) : nullptr;
    return wire ? wire->GetPlanarSketch() : nullptr;
  }

  QoxExtrudeOptions SweepAlong(const ZuGeVector3d& normal) const {
    const QoxExtentDirection direction = states_.At<QoxExtentDirectionEnum>(kDirection)->Get();
    const bool symmetric = direction == QoxExtentDirection::kSymmetric;
    // For a distance of 10, positive sweeps +10 along the normal and negative -10. Symmetric
    // sweeps 5 with two_way set, so that both halves together make up 10.
    const double share = symmetric ? 0.5 : direction == QoxExtentDirection::kNegative ? -1 : 1;
    return {.sweep = normal * (share * Value(kDistance)),
            .taper = Value(kTaper),
            .two_way = symmetric,
            .as_surface = Operation() == QoxOperation::kSurface};
  }

  // Stops at the first target that fails. Targets changed before that are not put back here; the
  // engine restores them when the feature fails.
  WyxResult ApplyToTargets(const ObxBODY& tool) {
    const auto targets = states_.At<QoxMatchedBody>(kTarget);
    if (!targets || targets->GetBodies().empty())
      return Report(QoxDiagFeatureNoParticipatingBody(feature_));
    bool had_effect = false;
    for (const auto& target : targets->GetBodies()) {
      // A target with no body yet can only be joined to: Apply then gives it the tool itself,
      // while a cut or an intersection would have nothing to work on.
      if (target->IsNull() && Operation() != QoxOperation::kJoin)
        return Report(QoxDiagFeatureNoParticipatingBody(feature_));
      if (const WyxResult result = Apply(tool, target, had_effect); !result.Succeeded())
        return Fail(result);
    }
    // One changed target is enough: if a cut misses the first of two bodies and alters the second,
    // the feature succeeds.
    return had_effect ? WyxResult() : Report(QoxDiagBooleanHadNoEffect(feature_));
  }

  WyxResult Apply(const ObxBODY& tool, const ZmoRef<QoxBody>& target, bool& had_effect) const {
    // The boolean is given a copy so that the tool stays whole for the next target.
    ScopedBody copy;
    if (const WyxResult copied = obx::copy_body(tool, *copy, Partition()); !copied.Succeeded())
      return copied;
    if (target->IsNull()) {
      target->SetModelerBody(copy.Release());
      had_effect = true;
      return {};
    }
    bool changed = false;
    const WyxResult result =
        QoxKernelModeler::PerformBoolean(Operation(), *copy, target->GetModelerBody(), &changed);
    // Accumulated with |= so that an untouched target does not wipe out the effect on an earlier
    // one.
    had_effect |= changed;
    if (const auto part = ZmoCast<QoxPart>(tag_.GetCurrentComponent());
        part && changed && result.Succeeded())
      part->NoteModifiedBody(target->GetNodeId());
    return result;
  }

  // The context may forbid new diagnoses. Callers return their failure either way, so the outcome
  // does not depend on this.
  void Admit(const WyxDiagnosis& diagnosis) const {
    if (QoxDiagnosis::OkToCreate(&context_)) WyxHospital::AdmitPatient(feature_, diagnosis);
  }

  // Here the diagnosis supplies the returned result, whereas Fail wraps a failure that already
  // exists and returns it unchanged.
  WyxResult Report(const WyxDiagnosis& diagnosis) const {
    Admit(diagnosis);
    return diagnosis.RecordMessage();
  }

  WyxResult Fail(const WyxResult& failure) const {
    QoxDiagFeatureModelingFailure diagnosis(feature_);
    diagnosis.AttachDiagnosisToResult(failure);
    Admit(diagnosis);
    return failure;
  }

  // Collects the diagnoses of the feature's dependencies as children of one diagnosis, so that the
  // user can trace the failure to its causes.
  WyxResult FailOnInputs() const {
    WyxDiagnoses causes;
    QoxDiagnosis::GetDiagnosesFromDependencies(feature_, causes);
    QoxDiagFeatureInputFailureCollector diagnosis(feature_);
    for (WyxDiagnosis& cause : causes) diagnosis.AddChild(std::move(cause));
    Admit(diagnosis);
    return Wyx::kInputMissing;
  }

  const QoxComputeContext& context_;
  const ZmoRef<QoxFeature> feature_;
  const QoxComputeContextFeatureTagAttribute& tag_;
  const QoxStates& states_;
};

WyxResult Compute(QoxComputeContext* context, QoxStates& states) {
  return Computation(*context, states).Run();
}

ZmoRef<QoxTemplate> BuildTemplate(ZmoSegment* segment) {
  // The arguments must stay in the order of State, from kProfile to kResult, because Computation
  // finds its states by those indices.
  return Zmo::New<QoxPrimitiveTemplate>(
      segment,
      QoxTemplateInfo{.guid = g_guid,
                      .name = kName,
                      .compute = Compute,
                      .args = {QoxInputArg<QoxWireSet>(), QoxInputArg<QoxReal>(),
                               QoxInputArg<QoxExtentDirectionEnum>(), QoxInputArg<QoxReal>(),
                               QoxInputArg<QoxOperationEnum>(), QoxRewrittenArg<QoxMatchedBody>(),
                               QoxResultArg<QoxBody>()}});
}

const QoxTemplateFactory kFactory(g_guid, kName, BuildTemplate);

// Falls back to the stored solid body when the part lists no solids; if that one is still null, a
// join can fill it.
ZmoRef<QoxBody> FirstSolid(const ZmoRef<QoxPart>& part) {
  const QoxBodies solids = part->GetSolidBodies();
  return solids.empty() ? part->GetStoredSolidBody() : solids.front();
}

}  // namespace

ZmoRef<QoxFeature> Add(const ZmoRef<QoxPart>& part, const ZmoRef<QoxWireSet>& profile,
                       double distance, const Options& options) {
  const auto fragment = part->GetFragment();
  const bool is_surface = options.operation == QoxOperation::kSurface;
  // One slot for each State, seven in all. Whichever of kTarget and kResult does not apply stays
  // null.
  QoxStates states(kResult + 1);
  states[kProfile] = profile;
  // The distance is given in centimeters and the taper, below, in radians.
  states[kDistance] = Zmo::New<QoxReal>(part, fragment, distance, kQoxCentimeter);
  states[kDirection] = Zmo::New<QoxExtentDirectionEnum>(part, fragment, options.direction);
  states[kTaper] = Zmo::New<QoxReal>(part, fragment, options.taper, kQoxRadian);
  states[kOperation] = Zmo::New<QoxOperationEnum>(part, fragment, options.operation);
  if (MakesABody(options.operation)) {
    states[kResult] = part->NewBody(is_surface ? Gyx::BodyType::kSurface : Gyx::BodyType::kSolid);
  } else {
    states[kTarget] = Zmo::New<QoxMatchedBody>(
        part, fragment, QoxBodies{options.target ? options.target : FirstSolid(part)});
  }
  const auto feature = QoxFeatureUtil::AddFeature(part, g_guid, states);
  if (const auto sketch = fragment->GetFirstTypePredecessor<QoxPlanarSketch>(profile))
    sketch->SetInvisible();
  // This attribute is what QoxFeature::IsSurfaceFeature looks for.
  if (is_surface) Zmo::New<QoxSurfaceFeatureAttr>(feature, feature);
  return feature;
}

ZmoRef<QoxBody> BodyOf(const ZmoRef<QoxFeature>& extrusion) {
  // Relies on GetWrittenBodies listing the results before the rewritten bodies.
  const QoxBodies bodies = extrusion->GetWrittenBodies();
  return bodies.empty() ? nullptr : bodies.front();
}

}  // namespace QoxExtrusion
