#include "module/features/common/feature_run.h"
#include "module/features/transformation/transformation.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/kernel/body.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/direct_edit.h"
#include "platform/naming/name_util.h"

namespace {

using namespace QoxTransformation;

ZuGeMatrix3d ProductOf(const QoxTransformSet& transforms) {
  ZuGeMatrix3d product;
  for (const auto& transform : transforms.GetTransforms())
    product = transform->GetTransform() * product;
  return product;
}

// True when any of its kernel bodies moved.
bool MoveBody(const FeatureRun& run, const QoxBody& body, const ZuGeMatrix3d& matrix) {
  const auto transform =
      run.Feature()->GetBirthday() >= TvxFeatureRevision::kBornTransformationStretches
          ? obx::transform_body_non_uniform_scale
          : obx::transform_body;
  bool moved = false, refused = false;
  for (const ObxBODY& geometry : body.GetModelerBodies()) {
    if (!geometry) continue;
    if (!transform(matrix, geometry).Succeeded()) {
      refused = true;
      continue;
    }
    moved = true;
    if (!run.PreviewPacket<QoxTransformationPreviewPacket>())
      FqxNameUtil::AddAttributesForMovedBody(run.Identifier(), geometry);
  }
  if (run.Part() && (moved || !refused)) run.Part()->NoteTransformedBody(body.GetNodeId(), matrix);
  return moved;
}

void RecordDimensions(const QoxTransformSet& transforms, QoxFeatureDimInfoState& dimensions) {
  const auto all = transforms.GetTransforms();
  if (const auto composer = all.empty() ? nullptr : QoxDirectUtil::GetDirectComposer(all.front()))
    for (QoxFeatureDimInfo& dimension : composer->GetDimInfo())
      dimensions.AddFeatureDimInfo(std::move(dimension));
}

}  // namespace

WyxResult QoxTransformationComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Transformation");
  const auto* packet = run.PreviewPacket<QoxTransformationPreviewPacket>();
  const auto chosen = states.At<QoxBodyStateSet>(kBodies);
  const auto transforms = packet ? nullptr : states.At<QoxTransformSet>(kTransforms);
  if (!run.Feature()) return run.FailOnInputs();

  const QoxBodies bodies = packet   ? packet->GetBodies()
                           : chosen ? chosen->GetBodies()
                                    : QoxBodies();
  if (bodies.empty()) return run.FailPlainly(TvxMessage::kNoParticipatingBody);
  if (!packet && !transforms) return run.FailOnInputs();

  // A doubtful body moves as well as any other.
  run.Feature()->PropagateHealthToSelf();
  if (run.Feature()->IsSick() && transforms && !transforms->IsSick()) run.Feature()->SetHealthy();
  if (run.Feature()->IsComatose() && !run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);

  const ZuGeMatrix3d matrix = packet ? packet->GetTransform() : ProductOf(*transforms);
  bool moved = false;
  for (const auto& body : bodies)
    if (body && MoveBody(run, *body, matrix)) moved = true;
  if (!moved) return run.Fail<QoxDiagFeatureNoParticipatingBody>(WyxResult(Wyx::kComatose));

  if (const auto dimensions = states.At<QoxFeatureDimInfoState>(kDimensions); dimensions && !packet)
    RecordDimensions(*transforms, *dimensions);
  return {};
}
