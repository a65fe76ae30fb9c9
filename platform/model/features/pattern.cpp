/*
 * Computes a pattern in two phases. The first goes through the placements, and within each through
 * the features, and gathers tool bodies, moved into place, in one accumulator. The second unites
 * those bodies by operation and applies them to the target body. A feature that ignores the
 * accumulator has changed the target during the first phase already, and a flag carries that over
 * to the second. A failed compute leaves the pattern comatose, while one that changes nothing
 * leaves it sick. Adding a pattern lays out its states by position, as the compute reads them.
 */
#include "platform/model/features/pattern.h"

#include <algorithm>

#include "platform/kernel/body.h"
#include "platform/kernel/boolean.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/diagnoses/feature_diagnoses.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/states/transform.h"
#include "platform/model/templates/template_factory.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxPatternedFeatures, "{B5D2E817-6C4A-4E39-9F01-73A8C2D4E5B6}");

void QoxPatternedFeatures::Fields(ZmoFields& f) { f(features_); }

// Makes the pattern depend on the repeated features themselves, beside its placements and its
// body.
void QoxPatternedFeatures::GetDependencies(QoxDependencies& dependencies) const {
  for (const auto& feature : features_) dependencies.Add(feature);
}

namespace QoxPattern {
namespace {

constexpr uint32_t kName = 0x60010016;

using Accumulated = std::vector<QoxComputeContextBodyAccumulatorData>;

// Lives for one compute. It holds references to the context and the states, and its helpers rely
// on the pattern, tag and body that Run has checked before it calls them.
class Computation {
 public:
  Computation(QoxComputeContext& context, const QoxStates& states)
      : context_(context),
        tag_(context.GetAttribute<QoxComputeContextFeatureTagAttribute>()),
        states_(states) {
    // Without this attribute the pattern stays null, and the tag may be null as well; Run turns
    // both cases away before a helper dereferences them.
    if (const auto* self = context.GetAttribute<QoxComputeContextThisPtrAttribute>())
      pattern_ = self->GetFeature();
  }

  WyxResult Run() {
    const auto features = states_.At<QoxPatternedFeatures>(kFeatures);
    const auto placements = states_.At<QoxTransformSet>(kPlacements);
    const auto matched = states_.At<QoxMatchedBody>(kBody);
    if (!pattern_ || !tag_ || !features || !placements || !matched) return FailOnInputs();
    const QoxBodies bodies = matched->GetBodies();
    if (bodies.size() != 1 || !bodies.front()) {
      pattern_->SetComatose();
      return WyxResult(QoxFeatureMessage::kNotOneBody, kSource);
    }
    body_ = bodies.front();
    if (body_->IsNull())
      return Fail<QoxDiagFeatureNoParticipatingBody>(
          WyxResult(QoxDiagFeatureNoParticipatingBody::kCode, kSource));

    // The accumulator sits on a context between the pattern's own and those of the occurrences, so
    // that one accumulator gathers the bodies of all of them.
    QoxComputeContext occurrences(&context_);
    auto& accumulator =
        occurrences.AddAttribute<QoxComputeContextBodyAccumulatorAttribute>(tag_->GetBRepSegment());
    const auto transforms = placements->GetTransforms();
    // Occurrences count from 1 by their position among the placements: three placements give 1, 2
    // and 3, and without the first the other two become 1 and 2. As the number enters the
    // identifiers, the order of the placements matters.
    for (size_t index = 0; index < transforms.size(); ++index)
      for (const auto& feature : features->GetFeatures())
        if (const WyxResult made =
                AddOccurrence(occurrences, accumulator, feature, static_cast<uint32_t>(index + 1),
                              transforms[index]->GetTransform());
            !made.Succeeded())
          return Fail(made);
    return Apply(accumulator.TakeData());
  }

 private:
  // Of a feature that computes, or of one that is suppressed or failed and so adds nothing.
  static bool Contributes(const ZmoRef<QoxFeature>& feature) {
    return feature && feature->IsUnsuppressed() && !feature->IsComatose();
  }

  WyxResult AddOccurrence(QoxComputeContext& occurrences,
                          QoxComputeContextBodyAccumulatorAttribute& accumulator,
                          const ZmoRef<QoxFeature>& feature, uint32_t index,
                          const ZuGeMatrix3d& placement) {
    // Success, not failure: a suppressed or comatose feature is passed over and the others still
    // go into the occurrence.
    if (!Contributes(feature)) return {};
    const size_t first = accumulator.GetData().size();
    const auto cache = feature->FindAttribute<QoxToolBodyCacheAttribute>();
    const auto has_body = [](const QoxToolBodyCacheAttribute::Data& data) { return !!data.body; };
    // The test for an empty stack is needed, because all_of holds for an empty range. A single
    // entry without a body sends the whole feature to the compute below, so an occurrence never
    // gets only a part of its tools.
    if (cache && !cache->GetDataStack().empty() &&
        std::ranges::all_of(cache->GetDataStack(), has_body)) {
      ++cache_hits;
      for (const auto& cached : cache->GetDataStack()) {
        // A copy, since the body pushed here is moved and later consumed by a boolean, while the
        // cached one must serve the next occurrence where it stands.
        ObxBODY copy;
        if (const WyxResult copied = obx::copy_body(cached.body, copy, Partition());
            !copied.Succeeded())
          return copied;
        accumulator.PushData({copy, cached.operation, feature});
      }
    } else {
      ++occurrence_computes;
      QoxComputeContext occurrence(&occurrences);
      occurrence.AddAttribute<QoxComputeContextThisPtrAttribute>(feature);
      // The prefix of the pattern's node and the occurrence number keeps the identifiers of one
      // feature apart from occurrence to occurrence.
      occurrence.AddAttribute<QoxComputeContextFeatureTagAttribute>(
          feature->GetIdentifier().Prefixed({{pattern_->GetNodeId(), index}}),
          tag_->GetCurrentComponent());
      // The feature computes where it stands, against the body as the occurrence sees it.
      const ObxBODY& body = body_->GetModelerBody();
      // With a placement that shifts by 10 along x, the body goes to -10, so the feature at x = 0
      // meets what belongs at x = 10. Afterwards the body goes back by +10, and the new tool
      // follows by the same +10 in the loop at the end.
      WyxResult computed = obx::transform_body(placement.inverse(), body);
      if (computed.Succeeded()) computed = ComputeKeepingHealth(feature, occurrence);
      // Runs after a failed compute too, or the body would stay displaced. An earlier failure is
      // kept as the result; that of the way back counts only when there was none.
      if (const WyxResult back = obx::transform_body(placement, body); computed.Succeeded())
        computed = back;
      if (!computed.Succeeded()) return computed;
      // A feature that knows no accumulator has changed the body itself, where it stood.
      if (accumulator.GetData().size() == first) changed_in_place_ = true;
    }
    // Starts at this feature's own bodies: those before `first` have been placed already and would
    // be moved twice.
    for (size_t i = first; i < accumulator.GetData().size(); ++i)
      if (const WyxResult moved = obx::transform_body(placement, accumulator.GetData()[i].body);
          !moved.Succeeded())
        return moved;
    return {};
  }

  // The feature stays as its own compute left it: what goes wrong in an occurrence is the
  // pattern's to report.
  static WyxResult ComputeKeepingHealth(const ZmoRef<QoxFeature>& feature,
                                        QoxComputeContext& occurrence) {
    // Health and diagnoses are taken before the compute, which may change both. Comatose features
    // never get here, so restoring sick and healthy is enough.
    const QoxHealth health = feature->GetHealth();
    const WyxDiagnoses diagnoses = WyxHospital::DiagnosesOf(feature);
    const WyxResult computed = feature->Compute(&occurrence);
    if (health == QoxHealth::kSick) feature->SetSick();
    if (health == QoxHealth::kHealthy) feature->SetHealthy();
    // Discharged first, so that what the occurrence admitted goes and the earlier diagnoses are
    // not doubled.
    WyxHospital::DischargePatient(feature);
    for (const WyxDiagnosis& diagnosis : diagnoses) WyxHospital::AdmitPatient(feature, diagnosis);
    return computed;
  }

  // The bodies of each operation are united first, so that each operation is one boolean.
  WyxResult Apply(Accumulated accumulated) const {
    std::vector<ScopedBody> owned;
    for (const auto& data : accumulated) owned.emplace_back(data.body);
    // Starts from the in-place changes, so that a pattern whose features all ignore the
    // accumulator is not reported as having no effect.
    bool had_effect = changed_in_place_;
    for (size_t i = 0; i < accumulated.size(); ++i) {
      const QoxOperation operation = accumulated[i].operation;
      // For join, cut, join the first pass unites the third body into the first and applies both
      // as one join, the second applies the cut, and the third finds its body released and skips
      // it. Operations thus run in the order in which they first occur, not in that of the
      // features.
      if (!*owned[i]) continue;
      for (size_t j = i + 1; j < accumulated.size(); ++j) {
        if (accumulated[j].operation != operation || !*owned[j]) continue;
        if (const WyxResult united = obx::unite(*owned[j], *owned[i]); !united.Succeeded())
          return Fail(united);
        owned[j].Release();  // consumed
      }
      bool changed = false;
      // The target changes here. Asking for the effect also keeps the kernel from putting the
      // boolean off, so the answer is known for the test below.
      if (const WyxResult applied = QoxKernelModeler::PerformBoolean(
              operation, *owned[i], body_->GetModelerBody(), &changed);
          !applied.Succeeded())
        return Fail(applied);
      owned[i].Release();
      had_effect |= changed;
    }
    // Also reached when there was nothing to apply, as with no placements or only suppressed
    // features.
    if (!had_effect) {
      pattern_->SetSick();
      const QoxDiagBooleanHadNoEffect diagnosis(pattern_);
      Admit(diagnosis);
      return diagnosis.RecordMessage();
    }
    if (const auto part = ZmoCast<QoxPart>(tag_->GetCurrentComponent()))
      part->NoteModifiedBody(body_->GetNodeId());
    return {};
  }

  ObxPartition Partition() const { return ObxPartition(tag_->GetBRepSegment()); }

  void Admit(const WyxDiagnosis& diagnosis) const {
    if (QoxDiagnosis::OkToCreate(&context_)) WyxHospital::AdmitPatient(pattern_, diagnosis);
  }

  // Returns the failure that it was handed, so callers see the kernel's own result; the diagnosis
  // only carries it to the user, and is left out where the context does not allow one.
  template <typename Diagnosis = QoxDiagFeatureModelingFailure>
  WyxResult Fail(const WyxResult& failure) const {
    pattern_->SetComatose();
    Diagnosis diagnosis(pattern_);
    diagnosis.AttachDiagnosisToResult(failure);
    Admit(diagnosis);
    return failure;
  }

  // The pattern itself may be what is missing, hence the test. No diagnosis is admitted here, only
  // the code returned.
  WyxResult FailOnInputs() const {
    if (pattern_) pattern_->SetComatose();
    return Wyx::kInputMissing;
  }

  QoxComputeContext& context_;
  const QoxComputeContextFeatureTagAttribute* tag_;
  const QoxStates& states_;
  ZmoRef<QoxFeature> pattern_;
  ZmoRef<QoxBody> body_;
  bool changed_in_place_ = false;
};

WyxResult Compute(QoxComputeContext* context, QoxStates& states) {
  return Computation(*context, states).Run();
}

ZmoRef<QoxTemplate> BuildTemplate(ZmoSegment* segment) {
  // The arguments stand in the order of the State enum, by which both the compute and Add index
  // the states.
  return Zmo::New<QoxPrimitiveTemplate>(
      segment,
      QoxTemplateInfo{.guid = g_guid,
                      .name = kName,
                      .compute = Compute,
                      .args = {QoxInputArg<QoxPatternedFeatures>(), QoxInputArg<QoxTransformSet>(),
                               QoxRewrittenArg<QoxMatchedBody>()}});
}

const QoxTemplateFactory kFactory(g_guid, kName, BuildTemplate);

}  // namespace

ZmoRef<QoxFeature> Add(const ZmoRef<QoxPart>& part, std::vector<ZmoRef<QoxFeature>> features,
                       const std::vector<ZuGeMatrix3d>& placements, const ZmoRef<QoxBody>& body) {
  const auto fragment = part->GetFragment();
  QoxStates transforms;
  for (const ZuGeMatrix3d& placement : placements)
    transforms.push_back(Zmo::New<QoxTransform>(part, fragment, placement));
  // Must come before the features are moved into their state below. A feature that has a cache
  // already is not marked edited.
  for (const auto& feature : features) {
    if (!feature->FindAttribute<QoxToolBodyCacheAttribute>()) {
      Zmo::New<QoxToolBodyCacheAttribute>(feature, feature);
      feature->MarkEdited();
    }
  }
  QoxStates states(kBody + 1);
  states[kFeatures] = Zmo::New<QoxPatternedFeatures>(part, fragment, std::move(features));
  states[kPlacements] = Zmo::New<QoxTransformSet>(part, fragment, std::move(transforms));
  states[kBody] = Zmo::New<QoxMatchedBody>(part, fragment, QoxBodies{body});
  return QoxFeatureUtil::AddFeature(part, g_guid, states);
}

}  // namespace QoxPattern
