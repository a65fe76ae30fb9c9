/*
 * Turns the outcome of a derive into health states, diagnoses and messages on its nodes.
 * ReportMissingSources handles lost source objects, KeepAsDiagnosis files an overall result on the
 * collector, and FollowSuppression matches the collector to its body features. Enrol and the
 * loading context put off the health event of a loaded derive until the load completes.
 */
#include "module/derive/documents/derive_health.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <utility>

#include "module/derive/tree/object/obj_key_builder.h"
#include "module/resources/message_ids.h"
#include "platform/base/message.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/model/core/node_event.h"
#include "platform/model/diagnoses/derived_source_missing.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature.h"
#include "platform/model/parameters/real.h"

namespace {

using SourceMissing = QoxDiagDerivedSourceMissingFailure;

// The order ranks the causes: a diagnosis with both kNotExported and kBodyRemoved counts as not
// exported. With none of the three flags the caller skips it.
std::optional<SourceMissing::MissingType> MissingTypeOf(const QoxDerivedObjDiagnosis& diagnosis) {
  if (diagnosis.Has(QoxDerivedObjDiagnosis::kNotExported)) return SourceMissing::kNotExported;
  if (diagnosis.Has(QoxDerivedObjDiagnosis::kBodyRemoved)) return SourceMissing::kBodyRemoved;
  if (diagnosis.Has(QoxDerivedObjDiagnosis::kBodyUnusable)) return SourceMissing::kBodyUnusable;
  return std::nullopt;
}

void Admit(QoxDerivedCopier& copier, const ZmoRef<QoxNode>& patient,
           SourceMissing::MissingType type) {
  WyxHospital::AdmitPatient(patient, SourceMissing::Construct(patient, type));
  // The copier and its collector fall sick along with the patient, so the trouble shows on the
  // derive too. Either may be null here. The event comes last, when the new states are in place.
  for (const auto& node : QoxNodes{&copier, copier.GetDerivedCollector(), patient})
    if (node) node->SetSick();
  QoxNodeEvent::Post(patient, QoxNodeEvent::kHealthChanged);
}

class LoadingContext : public ZmoSegmentLoadingContextZmoRef {
 public:
  void Complete() override {
    for (size_t i = 0; i < Objects(); ++i)
      QoxNodeEvent::Post(ZmoCast<QoxNode>(Object(i)), QoxNodeEvent::kHealthChanged);
  }
};

}  // namespace

namespace QoxDerivedUtil {

// Returns true when at least one diagnosis had both a known type and a node; the others are passed
// over.
bool ReportMissingSources(QoxDerivedCopier& copier, const QoxDerivedObjDiagnosisVec& diagnoses,
                          const char* source) {
  WyxResultMessageParent scope;
  WyxResult heading;
  bool parameter_listed = false;
  for (const QoxDerivedObjDiagnosis& diagnosis : diagnoses) {
    const auto type = MissingTypeOf(diagnosis);
    const ZmoRef<QoxNode>& patient = diagnosis.node;
    if (!type || !patient) continue;
    Admit(copier, patient, *type);

    const bool is_unexported = type == SourceMissing::kNotExported;
    const auto key = ZmoCast<QoxDerivedObjKeyBuilder>(copier.FindKeyOfTarget(patient));
    // Only an object that is no longer exported loses its shared binding; a lost or unusable body
    // leaves the key as it was.
    if (key && is_unexported) key->UnbindSharedState();
    // A default result counts as succeeded, so this holds just until the first reported diagnosis
    // creates the heading. That diagnosis picks the text, and all later messages go under the same
    // heading.
    if (heading.Succeeded()) {
      heading = WyxResult(
          is_unexported ? TvxMessage::kSourceNoLongerShares : TvxMessage::kSourceLostBodies,
          source);
      scope.AdoptMessages(heading);
    }

    const bool is_parameter = ZmoIs<QoxReal>(patient);
    // Parameters share one listing: of three missing ones, all three are admitted and marked sick
    // above, but only the first is logged. The exchange returns the old flag and sets it in one
    // step.
    if (is_parameter && std::exchange(parameter_listed, true)) continue;
    if (is_parameter || is_unexported) {
      QoxDerivedObjDiagnosisVec::LogUnexportErrorMessageFor(patient, *heading.Message());
    } else {
      QoxDerivedObjDiagnosisVec::LogBodyMissingErrorMessageFor(patient, *heading.Message());
    }
  }
  return !heading.Succeeded();
}

WyxResult KeepAsDiagnosis(QoxDerivedCollector& derive, const WyxResult& result) {
  // Discharging first removes the diagnosis of an earlier run, so an OK result leaves none behind
  // and a new failure does not pile up on an old one.
  WyxHospital::DischargePatient(&derive);
  if (!result.IsOk()) WyxHospital::AdmitPatient(&derive, WyxDiagnosis(result));
  return result;
}

// The derive goes comatose only when all its body features are directly suppressed; one active
// feature brings it back. An empty list changes nothing, which matters because all_of would be
// true for it.
void FollowSuppression(QoxDerivedCollector& derive,
                       const std::vector<ZmoRef<QoxFeature>>& features) {
  if (features.empty()) return;
  const auto is_suppressed = [](const auto& feature) {
    return feature.Peek()->IsDirectlySuppressed();
  };
  if (std::ranges::all_of(features, is_suppressed)) {
    for (const auto& feature : features)
      for (const auto& body : feature.Peek()->GetWrittenBodies()) body->SetHealthy();
    return derive.SetComatose();
  }
  // The body features that are still suppressed stay so; all else comes back.
  const std::unordered_set<ZmoRefBase> kept(features.begin(), features.end());
  // An explicit stack walks the browser tree below the derive. A body feature found in it is
  // skipped with its children, so with one of two features suppressed, neither is touched.
  QoxNodes pending{&derive};
  while (!pending.empty()) {
    const ZmoRef<QoxNode> node = std::move(pending.back());
    pending.pop_back();
    if (kept.contains(node)) continue;
    // The qualified name calls the base version directly, so no override in a node's own class
    // runs.
    node->QoxNode::SetUnsuppressed();
    if (const auto folder = ZmoCast<QoxBrowserCollector>(node))
      for (const auto& child : folder.Peek()->GetChildren()) pending.push_back(child);
  }
  // Healthy is set first and then corrected: a derive whose source is missing must end up sick,
  // which the reverse order would undo.
  derive.SetHealthy();
  if (derive.Has(CollectorFlag::kSourceMissing)) derive.SetSick();
  QoxNodeEvent::Post(&derive, QoxNodeEvent::kHealthChanged);
}

}  // namespace QoxDerivedUtil

void QoxDeriveLoadingContextFac::Enrol(QoxDerivedCollector& derive) const {
  // A live link that is up to date needs no event. An outdated live link is also marked as edited,
  // while a link that is not live is only enrolled.
  if (derive.IsLinkLive() && !derive.IsOutOfDate()) return;
  if (derive.IsLinkLive()) derive.MarkEdited();
  // Without a loading context of this name nothing is enrolled, and no event follows from here.
  if (auto* context = Zmo::SegmentLoadingContextZmoRef(Name())) context->Add(&derive);
}

std::unique_ptr<ZmoSegmentLoadingContextZmoRef> QoxDeriveLoadingContextFac::Create(ZmoSegment&) {
  return std::make_unique<LoadingContext>();
}
