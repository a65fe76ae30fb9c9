/*
 * Computes a taper shadow by reading its states, collecting the faces to taper and handing them to
 * the kernel modeler. Bad inputs and a forbidden angle end the run before any face is looked at.
 * The angle dimension is rebuilt before the kernel runs, so it is refreshed even if the taper then
 * fails.
 */
#include "module/features/common/feature_run.h"
#include "module/features/common/matched_handed_names.h"
#include "module/features/taper/angle_dimension.h"
#include "module/features/taper/taper.h"
#include "module/features/taper/taper_checks.h"
#include "module/features/taper/taper_options.h"
#include "platform/kernel/taper.h"
#include "platform/kernel/topology.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/references/matched_entity.h"

namespace {

using namespace QoxTaperShadow;

}  // namespace

WyxResult TaperShadowComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Taper");
  const auto pull = states.At<QoxVector3>(kPull);
  const auto faces = states.At<QoxFaceSet>(kFaces);
  const auto angle = states.At<QoxReal>(kAngle);
  const auto body = states.At<QoxBody>(kBody);
  const auto dimensions = states.At<QoxFeatureDimInfoState>(kDimensions);
  // The face set is left out of this test: a missing one becomes an empty list below and is
  // reported as nothing to taper.
  if (!run.Feature() || !pull || !angle || !body || !dimensions) return run.FailOnInputs();
  if (!run.InputsUsable()) return run.FailOnInputs(Wyx::kInputMissing);
  // Checked before anything else, also when the compute only reports itself.
  if (!QoxTaper::IsAngleAllowed(angle->GetValue()))
    return run.FailPlainly(TvxMessage::kTaperTooLarge);
  if (run.Accumulate(ObxBODY(), QoxOperation::kJoin)) return {};

  const QoxFaceLists lists = faces && !faces->IsNull() ? faces->GetFaceLists() : QoxFaceLists();
  if (lists.empty()) return run.FailPlainly(TvxMessage::kNothingToTaper);
  std::vector<ObxFACE> chosen;
  // Flattens the lists, leaving out null faces and faces of other bodies. With {{f1, null}, {f2}}
  // and f2 on another body, chosen is {f1}. A face listed twice is kept twice.
  for (const auto& list : lists)
    for (const ObxFACE& face : list)
      if (face && obx::get_body(face) == body->GetModelerBody()) chosen.push_back(face);
  dimensions->ClearFeatureDimInfo();
  // A first list without faces gives no dimension.
  if (!lists.front().empty())
    AddTaperAngleDimInfo(lists.front().front(), {}, pull->GetVector(), angle, dimensions);
  if (chosen.empty()) return run.Fail(TvxMessage::kNothingToTaper);

  // Nothing reads this object later, but it has to exist before the kernel call, and it lives
  // until the function returns.
  const MatchedHandedNames matched(run, body->GetModelerBody(), chosen);
  const WyxResult result = QoxKernelModeler::TaperShadowFaces(
      run.Identifier(), body->GetModelerBody(), {chosen, pull->GetVector(), angle->GetValue()},
      QoxTaper::OptionsOf(run, body, false));
  if (!result.Succeeded()) {
    run.Feature()->SetComatose();
    return result;
  }
  // Reached on success alone; a failed taper leaves through the branch above without noting the
  // body as modified.
  run.NoteModified(body);
  return result;
}
