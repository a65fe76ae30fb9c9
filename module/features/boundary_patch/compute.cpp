/*
 * Checks the states of the patch over profile wires and leaves the covering to CoverWiresIntoBody,
 * which the 3-D compute shares.
 */
#include "module/features/boundary_patch/boundary_patch.h"
#include "module/features/boundary_patch/patch_from_wires.h"
#include "module/features/common/feature_run.h"
#include "platform/kernel/body.h"
#include "platform/model/profiles/wire_set.h"

WyxResult BoundaryPatchComputer(QoxComputeContext* context, QoxStates& states) {
  using namespace QoxBoundaryPatch;
  FeatureRun run(*context, "Main/BoundaryPatch");
  const auto wires = states.At<QoxWireSet>(kWires);
  const auto body = states.At<QoxBody>(kBody);
  // Tested first, so unusable inputs report kComatose even when a state is missing as well.
  if (!run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);
  if (!wires || !body) return run.FailOnInputs(Wyx::kInputMissing);

  return CoverWiresIntoBody(run, wires, body);
}
