#include "module/features/common/feature_run.h"
#include "module/features/freeform/freeform.h"
#include "module/features/freeform/freeform_util.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/kernel/body.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/name_util.h"
#include "platform/naming/tag_managers.h"

namespace {

using namespace QoxVelormFreeform;

// Names on the input would not last: the engine puts back every body that a feature touched
// before it computes that feature again, the input too. So each copy is named, from the first tag
// on, and its faces get the same names as long as the input keeps its faces in order. The
// attribute keeps the first tag that is still free.
void NameCopy(const FeatureRun& run, const ObxBODY& copy) {
  const ZmoRef<QoxFeature>& feature = run.Feature();
  auto naming = feature->FindAttribute<QoxBaseFeatureNamingAttribute>();
  if (!naming) naming = Zmo::New<QoxBaseFeatureNamingAttribute>(feature, feature);
  uint32_t next_tag = FqxTagMgrVelormFreeform(run.Identifier()).Tag(copy);
  // Features born earlier left faces that came to share a name as they were.
  if (feature->GetBirthday() >= TvxFeatureRevision::kBornFreeformTellsDuplicateFaces)
    FqxNameUtil::TagDuplicateBaseFeatureFaces(copy, next_tag);
  naming->SetTagValue(next_tag);
  naming->SetNeedsTagging(false);
}

}  // namespace

WyxResult QoxVelormFreeformComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, kSource);
  const ZmoRef<QoxFeature>& feature = run.Feature();
  if (!feature) return Wyx::kInputMissing;
  const auto result_bodies = states.At<QoxMatchedBody>(kResult);
  const auto input = states.At<QoxBody>(kInput);
  const auto wants_callback = states.At<QoxBool>(kCallback);

  const QoxBodies targets = result_bodies ? result_bodies->GetBodies() : QoxBodies();
  if (targets.size() != 1 || !targets.front())
    return run.FailPlainly(TvxMessage::kFreeformNotOneBody);
  const ZmoRef<QoxBody>& target = targets.front();

  WyxResult result;
  if (wants_callback && wants_callback->GetValue()) {
    if (const auto callback = QoxVelormFreeformUtil::GetComputeCallbackFunction()) {
      result = callback(feature);
      if (!result.IsOk()) return result;
    } else {
      result = run.Error(TvxMessage::kNoFreeformEditor);
      if (feature->IsHealthy()) feature->SetSick();
    }
  }

  const ObxBODY kernel_input = input ? input->GetModelerBody() : ObxBODY();
  ObxBODY copy;
  if (kernel_input) {
    if (const WyxResult copied = obx::copy_body(kernel_input, copy, run.Partition());
        !copied.Succeeded())
      return copied;
    NameCopy(run, copy);
    FqxNameUtil::AddFDAtoBody(run.Identifier(), copy);
  }
  target->SetModelerBody(copy);
  run.NoteModified(target);
  return result;
}
