// Which target bodies the feature of a derived body outputs and consumes, once the source has
// combined its bodies. The source is asked while the bodies are updated; at other times the answer
// comes from what that recorded on the target bodies.
#include "module/derive/bodies/body_key_builder.h"

#include <algorithm>

#include "module/derive/bodies/body_successors.h"
#include "platform/derive/copier.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/states/state_collector.h"
#include "platform/naming/name_util.h"
#include "platform/services/body_manager_util.h"

namespace {

using Record = QoxBodySuccessorAttribute;

// Solids are judged by body type alone. For the surface kinds, a body that passes
// IsDeleteFaceOpenSolid is wanted whichever of them is asked for; a surface body is wanted only
// when being a QoxMultiBody agrees with asking for composites.
bool IsWanted(const ZmoRef<QoxBody>& body, QoxBodyKeyBuilder::Wanted wanted) {
  using enum QoxBodyKeyBuilder::Wanted;
  const auto is_live = [](const ObxBODY& held) { return held.IsNotNULL(); };
  // none_of also holds for an empty list, so a body without modeler bodies is turned down like one
  // whose modeler bodies are all null.
  if (std::ranges::none_of(body.Peek()->GetModelerBodies(), is_live)) return false;
  if (wanted == kSolids) return body.Peek()->GetType() == Gyx::BodyType::kSolid;
  return FqxNameUtil::IsDeleteFaceOpenSolid(body.Peek()->GetModelerBody()) ||
         (body.Peek()->GetType() == Gyx::BodyType::kSurface &&
          ZmoIs<QoxMultiBody>(body) == (wanted == kCompositeSurfaces));
}

}  // namespace

// Appends to `bodies` without clearing it. False means that there was no part or no manager; a
// part without fitting bodies still gives true.
bool QoxBodyKeyBuilder::GetValidBodies(const ZmoRef<QoxPart>& part, Bodies& bodies, Wanted wanted) {
  const SvxBodyManagerUtil* manager = SvxBodyManagerUtil::Get();
  if (!part || !manager) return false;
  for (const auto& body : manager->GetBodies(part))
    if (!manager->IsBodyConsumed(part, body.Peek()->GetNodeId()) && IsWanted(body, wanted))
      bodies.push_back(body);
  return true;
}

// Goes up to the predecessors and down again to their successors, so `body_id` itself is in the
// set wherever the manager lists it there.
std::set<uint32_t> QoxBodyKeyBuilder::GetSiblingBodies(const ZmoRef<QoxPart>& part,
                                                       uint32_t body_id) {
  std::set<uint32_t> ids;
  const SvxBodyManagerUtil* manager = SvxBodyManagerUtil::Get();
  if (!part || !manager) return ids;
  for (const auto& predecessor : manager->GetPredecessorBodies(part, body_id))
    for (const auto& sibling : manager->GetSuccessorBodies(part, predecessor.Peek()->GetNodeId()))
      ids.insert(sibling.Peek()->GetNodeId());
  return ids;
}

// True for the one body that several went into. If A and B both have C as their only successor, C
// has 2 predecessors and the sibling set {C}, so the answer is true; if B also went into D, the
// set is {C, D} and the answer is false.
bool QoxBodyKeyBuilder::IsConsumedByCombineAsTool(const ZmoRef<QoxPart>& part, uint32_t body_id) {
  const SvxBodyManagerUtil* manager = SvxBodyManagerUtil::Get();
  return part && manager && manager->GetPredecessorBodies(part, body_id).size() > 1 &&
         GetSiblingBodies(part, body_id).size() < 2;
}

// In reduced-memory mode the cached body is empty between computes, whatever became of the source.
bool QoxBodyKeyBuilder::BringsGeometry() const {
  const auto cached = GetCachedBody();
  return cached && (!cached.Peek()->IsNull() || (!consumed_ && IsLiveReducedMemory()));
}

bool QoxBodyKeyBuilder::CanAskSource() const {
  const auto folder = GetBodyFolder();
  return folder && folder.Peek()->IsBodyCompute() && !HasFlag(CollectorFlag::kLinkBroken);
}

// Answers the targets of the bodies that took this one in; nothing when it went into none.
std::optional<QoxBodyKeyBuilder::Bodies> QoxBodyKeyBuilder::RecordSuccession() const {
  // Without a source id or a manager nothing is written, and an earlier record stays as it was.
  const uint32_t source_id = GetSrcNodeId();
  const SvxBodyManagerUtil* manager = SvxBodyManagerUtil::Get();
  if (source_id == 0 || !manager) return std::nullopt;
  const auto part = GetSrcPart();
  // A body that is itself the lone result of several is treated as having no successors, so its
  // own target remains the output.
  const Bodies successors = IsConsumedByCombineAsTool(part, source_id)
                                ? Bodies()
                                : manager->GetSuccessorBodies(part, source_id);
  const uint32_t feature_id = GetFeature().Peek()->GetNodeId();
  // Written in both cases, since later queries select on the flag: for feature 12, {12, false}
  // makes the target an output and {12, true} makes it consumed.
  Record::AttachIfNecessary(GetTrgBody(), Record::kFirst, {feature_id, !successors.empty()});
  if (successors.empty()) return std::nullopt;

  Bodies heirs;
  // The folder is used unchecked here, because both callers pass CanAskSource first, which
  // requires it.
  for (const auto& successor : successors) {
    const auto key = GetBodyFolder().Peek()->FindBodyKey(successor);
    if (const auto heir = key ? key.Peek()->GetTrgBody() : nullptr) {
      Record::AttachIfNecessary(heir, Record::kSecond, {feature_id});
      heirs.push_back(heir);
    }
  }
  // May be empty when no successor has a key with a target body. That still differs from nullopt:
  // the body did go into others.
  return heirs;
}

QoxBodyKeyBuilder::Bodies QoxBodyKeyBuilder::BodiesOfTaggingFeature() const {
  const auto folder = GetBodyFolder();
  const auto tagging = folder ? folder.Peek()->GetTaggingKey() : nullptr;
  const auto listed = tagging ? tagging.Peek()->GetTaggingStateCollector() : nullptr;
  return listed ? listed.Peek()->GetStatesOf<QoxBody>() : Bodies();
}

void QoxBodyKeyBuilder::GetOutputBodies(Bodies& bodies) const {
  const auto target = GetTrgBody();
  if (!target) return;
  if (BringsGeometry()) return bodies.push_back(target);

  if (!CanAskSource()) {
    const Bodies tagged = BodiesOfTaggingFeature();
    // `consumed` stays false. Second entries are stored with false too, so the same entry serves
    // for both selections.
    const Record::Entry entry{GetFeature().Peek()->GetNodeId()};
    Record::Select(tagged, Record::kFirst, entry, bodies);
    // Heirs are looked up only if the feature's own target was not found unconsumed. The test sees
    // the caller's list, so bodies put there beforehand also prevent this step.
    if (bodies.empty()) Record::Select(tagged, Record::kSecond, entry, bodies);
    return;
  }
  if (!GetSrcPart()) return;
  const Bodies outputs = RecordSuccession().value_or(Bodies{target});
  bodies.insert(bodies.end(), outputs.begin(), outputs.end());
  // Only a body of its own can be consumed: a single body stays, whatever becomes of its sources.
  if (bodies.empty() && !GetCopier().Peek()->IsMSB()) bodies.push_back(target);
}

// Can run beside GetOutputBodies in one compute: both may call RecordSuccession, and the second
// call rewrites the same records instead of adding more.
void QoxBodyKeyBuilder::GetConsumedBodies(Bodies& bodies) const {
  const auto target = GetTrgBody();
  const auto copier = GetCopier();
  if (!target || BringsGeometry() || !copier || !copier.Peek()->IsMSB()) return;

  if (!CanAskSource()) {
    const Record::Entry entry{GetFeature().Peek()->GetNodeId(), true};
    Record::Select(BodiesOfTaggingFeature(), Record::kFirst, entry, bodies);
  } else if (GetSrcPart() && RecordSuccession()) {
    // The optional is tested, not its list, so the target counts as consumed even when none of its
    // successors is derived.
    bodies.push_back(target);
  }
}
