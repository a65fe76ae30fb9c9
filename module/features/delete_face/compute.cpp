/*
 * Turns a delete-face request into one kernel call. QoxDeleteFaceComputer takes the request from
 * the preview packet if there is one and from the feature's states otherwise, so both paths share
 * the same checks and the same deletion. The faces must lie on one body, which FindTarget then
 * maps back to a model body. Only a run without a packet writes to the states and notes the body
 * as modified.
 */
#include <algorithm>

#include "module/features/common/feature_run.h"
#include "module/features/delete_face/delete_face.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/delete_faces.h"
#include "platform/kernel/topology.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"

namespace {

using namespace QoxDeleteFace;

struct Request {
  std::vector<ObxFACE> faces;  // each once
  ObxFaceDeletion how;
  QoxBodies bodies;
};

ObxFaceDeletion DeletionOf(bool heal, bool delete_lumps) {
  if (delete_lumps) return ObxFaceDeletion::kWholeLumps;
  return heal ? ObxFaceDeletion::kHeal : ObxFaceDeletion::kLeaveOpen;
}

Request RequestOf(const QoxDeleteFacePreviewPacket& packet) {
  WyxSequentialSet<ObxFACE> faces;
  for (const auto& group : packet.GetFaces()) faces.AddAll(group);
  return {faces.Elements(), DeletionOf(packet.Heal(), packet.DeleteLump()),
          packet.GetBlankBodies()};
}

// A missing face set is no failure here: it gives an empty list, so the computer can answer with
// kNoFaceSelected instead of a general input error. The other three states are required.
std::optional<Request> RequestOf(const QoxStates& states) {
  const auto faces = states.At<QoxFaceSet>(kFaces);
  const auto heal = states.At<QoxBool>(kHeal);
  const auto delete_lumps = states.At<QoxBool>(kDeleteLumps);
  const auto matched = states.At<QoxMatchedBody>(kBody);
  if (!heal || !delete_lumps || !matched) return std::nullopt;
  return Request{faces ? faces->GetModelerFaces() : std::vector<ObxFACE>(),
                 DeletionOf(heal->GetValue(), delete_lumps->GetValue()), matched->GetBodies()};
}

// An earlier feature may have taken the faces into another solid of the part.
ZmoRef<QoxBody> FindTarget(const FeatureRun& run, QoxBodies candidates, const ObxBODY& geometry) {
  // The solids of the part go behind the request's own bodies, so a body named by the request wins
  // when both match.
  if (run.Part())
    for (const auto& solid : run.Part()->GetSolidBodies()) candidates.push_back(solid);
  for (const auto& body : candidates)
    if (body && body->GetModelerBody() == geometry) return body;
  return {};
}

}  // namespace

WyxResult QoxDeleteFaceComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/DelFace");
  const auto* packet = run.PreviewPacket<QoxDeleteFacePreviewPacket>();
  const std::optional<Request> request = packet ? RequestOf(*packet) : RequestOf(states);
  if (!run.Feature() || !request) return run.FailOnInputs();
  // A preview skips this test, since its faces and bodies come from the packet and not from the
  // states.
  if (!packet && !run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);

  if (request->faces.empty()) return run.FailPlainly(TvxMessage::kNoFaceSelected);
  const ObxBODY geometry = obx::get_body(request->faces.front());
  for (const ObxFACE& face : request->faces) {
    if (!face) return Wyx::kInputMissing;
    if (obx::get_body(face) != geometry) return run.FailPlainly(TvxMessage::kNotOneBody);
  }
  const auto target = FindTarget(run, request->bodies, geometry);
  if (!target) return run.FailOnInputs();
  // Narrows the stored set to the one body that owns the faces. A preview leaves the states as
  // they were.
  if (!packet && run.Part()) states.At<QoxMatchedBody>(kBody)->SetBody(target);

  // A preview names after the latest scheme, and with no names handed.
  auto* handed = run.HandedNames();
  if (handed) {
    handed->MatchGeneratedName(run.Feature(), target, {});
    handed->MatchGeneratedName(run.Feature(), geometry, {}, false);
  }
  const WyxResult result =
      QoxKernelModeler::DeleteFaces(run.Identifier(), geometry, request->faces, request->how,
                                    packet ? FqxTagOptions() : run.TagOptions());
  // Runs before the result is looked at, so the matched attribute is also taken off after a failed
  // deletion.
  if (handed) handed->StripMatchedAttribute(run.Feature(), geometry);
  if (result.Succeeded() && !packet) run.NoteModified(target);
  return result;
}
