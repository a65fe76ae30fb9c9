/*
 * Carries one feature's compute from its context to its outcome. The constructor looks the
 * feature, part, identifier and partition up in the context, empties the tool-body cache and opens
 * the recording of merged faces, which lasts as long as the run. InputsHealthy is meant to come
 * next: it keeps the inputs' diagnoses, which Report nests under what the feature itself reports.
 * The other methods pass tools, changes and names between the feature, its part and the context.
 */
#include "module/features/common/feature_run.h"

#include "module/resources/message_ids.h"
#include "platform/kernel/topology.h"
#include "platform/model/core/fragment.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_util.h"
#include "platform/naming/name_util.h"
#include "platform/services/document_services.h"

namespace {

// A pattern's occurrences compute from the cache, and so must leave it alone.
ZmoRef<QoxToolBodyCacheAttribute> CacheOf(const FeatureRun& run) {
  // Null here makes CacheToolBody succeed without storing anything, for an occurrence as for a
  // feature without a cache.
  if (!run.Feature() || run.Identifier().IsWithinPatternOccurrence()) return {};
  return run.Feature()->FindAttribute<QoxToolBodyCacheAttribute>();
}

}  // namespace

FeatureRun::FeatureRun(QoxComputeContext& context, const char* source)
    : context_(context), source_(source) {
  const auto* self = context.GetAttribute<QoxComputeContextThisPtrAttribute>();
  const auto* tag = context.GetAttribute<QoxComputeContextFeatureTagAttribute>();
  // The feature stays null, and InputsHealthy then returns false. Fail and Warn dereference the
  // feature, so a compute must stop at that answer.
  if (!self || !tag) return;
  feature_ = self->GetFeature();
  part_ = ZmoCast<QoxPart>(tag->GetCurrentComponent());
  identifier_ = tag->GetFeatureIdentifier();
  partition_ = ObxPartition(tag->GetBRepSegment());
  // CacheOf reads feature_ and identifier_, so both must be set by now.
  const auto cache = CacheOf(*this);
  if (cache) cache->ClearData();
  if (cache || context.GetAttribute<QoxComputeContextBodyAccumulatorAttribute>()) {
    merges_.emplace();
    // The scope is given the address of merges_, which is declared before it and so outlives it.
    recording_.emplace(&*merges_);
  }
}

bool FeatureRun::InputsHealthy() {
  if (!feature_) return false;
  feature_->PropagateHealthToSelf();
  if (feature_->IsHealthy()) return true;
  if (!QoxDiagnosis::OkToCreate(&context_)) return false;

  WyxDiagnoses causes;
  for (const auto& state : feature_->GetStates())
    if (state) QoxDiagnosis::GetDiagnosesFromDependencies(state, causes);
  // Kept as well as admitted, so that Report can withdraw it and nest it.
  input_failure_ = QoxDiagFeatureInputFailureCollector(feature_);
  for (WyxDiagnosis& cause : causes) input_failure_->AddChild(std::move(cause));
  (void)input_failure_->RecordMessage();
  WyxHospital::AdmitPatient(feature_, *input_failure_);
  return false;
}

// InputsHealthy runs first in any case, so a feature that computes on still gets its inputs'
// diagnoses.
bool FeatureRun::InputsUsable() { return InputsHealthy() || (feature_ && !feature_->IsComatose()); }

WyxResult FeatureRun::FailOnInputs(WyxStatus status) {
  if (feature_) feature_->SetComatose();
  return status;
}

WyxResult FeatureRun::Report(WyxDiagnosis diagnosis, const WyxResult& result) {
  if (!QoxDiagnosis::OkToCreate(&context_)) return result;
  if (input_failure_) {
    // The collector that InputsHealthy admitted is withdrawn and becomes a child of the new
    // diagnosis, so that the causes appear under it and not beside it. The exchange empties
    // input_failure_, so a second report does not nest it again.
    WyxHospital::DischargePatient(feature_);
    diagnosis.AddChild(*std::exchange(input_failure_, {}));
  }
  diagnosis.AttachDiagnosisToResult(result);
  WyxHospital::AdmitPatient(feature_, diagnosis);
  return result;
}

WyxResult FeatureRun::FailIfEmptied(const ObxBODY& body) {
  return obx::is_empty_body(body) ? Fail(TvxMessage::kNothingLeft) : WyxResult();
}

WyxResult FeatureRun::CacheToolBody(const ObxBODY& tool, QoxOperation operation) const {
  const auto cache = CacheOf(*this);
  if (!cache) return {};
  if (merges_) cache->SetFaceMergeRegister(*merges_);
  return cache->PushData(tool, operation);
}

bool FeatureRun::Accumulate(const ObxBODY& tool, QoxOperation operation) const {
  auto* accumulator = context_.GetAttribute<QoxComputeContextBodyAccumulatorAttribute>();
  // The accumulator gets the merges as they stand now; any recorded after this call are not in its
  // copy.
  if (accumulator)
    accumulator->PushData({tool, operation, feature_, merges_ ? *merges_ : FqxFaceMergeRegister()});
  return accumulator != nullptr;
}

void FeatureRun::NoteModified(const ZmoRef<QoxBody>& body) const {
  if (!part_ || !body) return;
  part_->NoteModifiedBody(body->GetNodeId());
  NoteRollback();
}

void FeatureRun::NoteRollback() const {
  const auto* rollback = context_.GetAttribute<QoxComputeStateRollbackAttribute>();
  if (part_ && rollback && rollback->IsRealRollback()) part_->NoteRollback(true);
}

QoxComputeStateGeneratedNameAttribute* FeatureRun::HandedNames() const {
  if (QoxFeaturePreviewComputeCcAttribute::GetPreviewPacket(context_)) return nullptr;
  return context_.GetAttribute<QoxComputeStateGeneratedNameAttribute>();
}

FqxTagOptions FeatureRun::TagOptions(uint32_t key, uint32_t otherwise,
                                     ObxTaggingScope scope) const {
  FqxTagOptions options;
  if (feature_) options = QoxFeatureUtil::TagOptionsOf(feature_, key, otherwise, scope);
  // Set last, since the assignment from TagOptionsOf replaces the whole struct.
  if (auto* handed = HandedNames()) options.generated_names = handed->GetGeneratedNames();
  return options;
}

FqxTagOptions FeatureRun::TagOptions() const {
  FqxTagOptions options;
  if (feature_) {
    options.name_table = feature_->GetContainerNameTable();
    if (const auto versions = feature_->FindAttribute<QoxTaggingSchemeVersionAttribute>())
      options.naming_version = versions.Peek()->GetNamingVersionNumber();
  }
  if (auto* handed = HandedNames()) options.generated_names = handed->GetGeneratedNames();
  return options;
}

QoxComputeStateGeneratedNameAttribute::InputIds FeatureRun::OwnersOf(
    const std::vector<ObxFACE>& faces) {
  QoxComputeStateGeneratedNameAttribute::InputIds ids;
  // Only the first entry of an owner's tag counts, and a face without an owner adds no id.
  for (const ObxFACE& face : faces)
    if (const FqxFeatureTag owner = FqxNameUtil::GetOwnerFeature(face); !owner.empty())
      ids.Add(owner.front().first);
  return ids;
}

bool FeatureRun::UsesLegacyOffsets() const {
  return SvxDocumentData::IsLegacyOffsetDocument(part_);
}
