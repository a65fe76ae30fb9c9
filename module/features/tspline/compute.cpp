#include "module/features/common/feature_run.h"
#include "module/features/tspline/tspline.h"
#include "platform/kernel/body.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/tspline.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/bodies/tspline_input_body.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/naming/tag_managers.h"

namespace {

using namespace QoxTSplineFeature;

// Where a new naming attribute starts.
constexpr uint32_t kFirstTag = 1;

// The engine puts back every body that a feature touched before it computes that feature again,
// its input too, so names given to the T-spline bodies would not last. Each compute names the
// copies instead, from the tag where this feature's names began: faces that have a name of this
// feature keep it, so the copies of every compute get the same names. The next free tag is kept
// once, while the attribute waits for its first naming; a migrated feature's bodies already carry
// theirs.
void NameCopies(const FeatureRun& run, const std::vector<ObxBODY>& copies) {
  const ZmoRef<QoxFeature>& feature = run.Feature();
  auto naming = feature->FindAttribute<QoxBaseFeatureNamingAttribute>();
  if (!naming) naming = Zmo::New<QoxBaseFeatureNamingAttribute>(feature, feature, true);
  const bool first_naming = naming->NeedsTagging();
  const uint32_t first_tag = first_naming ? naming->GetTagValue() : kFirstTag;
  uint32_t next_tag = FqxTagMgrPrimitiveBody(run.Identifier(), first_tag).Tag(copies);
  next_tag = FqxTagMgrTSpline::ProcessDuplicateTags(copies, next_tag);
  if (!first_naming) return;
  naming->SetTagValue(next_tag);
  naming->SetNeedsTagging(false);
}

// Before this birthday, T-spline bodies came with spline surfaces larger than their faces.
constexpr uint32_t kTrimmedBirthday = 13;

// A surface feature takes the health of its link to another part: sick while the link is, or
// comatose when it has no body to carry. True when it can go on.
bool LinkAllowsCompute(const ZmoRef<QoxFeature>& feature, bool has_body) {
  if (!feature->IsSurfaceFeature()) return true;
  const auto link = feature->FindAttribute<QoxAssociativeFeatureAttr>();
  if (!link || !link->IsSick() || link->IsFlagOn(QoxAssociativeFeatureAttr::kSetAsideFlag))
    return true;
  has_body ? feature->SetSick() : feature->SetComatose();
  QoxDiagBaseCrossPartSickReferences diagnosis(feature);
  WyxHospital::AdmitPatient(feature, diagnosis);
  return has_body;
}

}  // namespace

WyxResult QoxTSplineComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, kSource);
  if (!run.Feature()) return Wyx::kInputMissing;
  const auto given = states.At<QoxBody>(kInput);
  const ObxBODY kernel = given ? given->GetModelerBody() : ObxBODY();
  // A tessellation that came with the body would show the old shape.
  if (kernel)
    if (const WyxResult cleaned = obx::clean_facet_attrib(kernel); !cleaned.Succeeded())
      return run.Fail(cleaned);
  if (!LinkAllowsCompute(run.Feature(), static_cast<bool>(kernel))) return Wyx::kComatose;
  if (kernel && run.Feature()->GetBirthday() < kTrimmedBirthday) {
    if (const WyxResult trimmed = obx::trim_body(kernel); !trimmed.Succeeded())
      return run.Fail(trimmed);
    run.Feature()->SetBirthday(kTrimmedBirthday);
    // Trimming leaves the faces as they were: only the surfaces under them shrink.
    if (auto* told = context->GetAttribute<QoxComputeStateFeatureAttribute>())
      told->NoChangeToGeometry(run.Feature());
  }

  const auto input = ZmoCast<QoxTSplineInputBody>(given);
  if (!input) return run.FailOnInputs();
  const std::vector<ObxBODY> bodies = input->GetModelerBodies();
  if (bodies.empty()) return {};

  // One result body for each T-spline body, or the pairs would read past the shorter list.
  const QoxBodies outputs = run.Feature()->GetOutputBodies();
  if (outputs.size() != bodies.size()) return run.FailOnInputs();
  for (size_t i = 0; i < outputs.size(); ++i)
    outputs[i]->SetType(obx::is_ClosedSolidBody(bodies[i]) ? Gyx::BodyType::kSolid
                                                           : Gyx::BodyType::kSurface);

  // A copy that fails leaves the feature comatose and its results untouched.
  std::vector<ObxBODY> copies(bodies.size());
  const auto discard = [&](const WyxResult& failure) {
    for (const ObxBODY& made : copies)
      if (made) obx::delete_entity(made);
    return run.Fail(failure);
  };
  for (size_t i = 0; i < bodies.size(); ++i) {
    if (const WyxResult copied = obx::copy_body(bodies[i], copies[i], run.Partition());
        !copied.Succeeded())
      return discard(copied);
    if (const WyxResult marked = obx::add_no_merge_attributes(copies[i]); !marked.Succeeded())
      return discard(marked);
  }
  NameCopies(run, copies);
  for (size_t i = 0; i < outputs.size(); ++i) {
    outputs[i]->SetModelerBody(copies[i]);
    run.NoteModified(outputs[i]);
  }
  return {};
}
