// Whether a derived body is in use, may go, or is in error.
#include "module/derive/bodies/body_key_builder.h"

#include <algorithm>

#include "module/derive/bodies/body_collector.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/tree/root/root_node.h"
#include "platform/kernel/topology.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node_event.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/states/state_collector.h"
#include "platform/naming/name_util.h"
#include "platform/services/body_manager_util.h"
#include "platform/services/design_view_util.h"

namespace {

bool IsOpen(const QoxBody& body) {
  return body.GetType() == Gyx::BodyType::kSurface ||
         FqxNameUtil::IsDeleteFaceOpenSolid(body.GetModelerBody());
}

// No feature makes the body any more. A part's first solid outlasts its features as an empty node.
bool IsRemoved(const ZmoRef<QoxPart>& part, uint32_t body_id) {
  const SvxBodyManagerUtil* manager = SvxBodyManagerUtil::Get();
  return part && manager && !manager->IsBodyKnown(part, body_id);
}

// `node` depends on a derived body. A state, such as a set of bodies, is whatever its users are,
// and so is what collects states for a set.
bool IsUseByModel(const QoxDerivedCopier& copier, const ZmoRef<QoxNode>& node) {
  if (copier.IsDeletedNode(node) || copier.FindKeyOfTarget(node)) return false;
  if (!ZmoIs<QoxState>(node) && !ZmoIs<QoxStateCollector>(node))
    return !ZmoIs<QoxBrowserCollector>(node);
  const QoxNodeSet users = copier.GetFragment().Peek()->GetImmediateDependents(node);
  return std::ranges::any_of(users, [&](const auto& user) { return IsUseByModel(copier, user); });
}

}  // namespace

InUseEnum QoxBodyKeyBuilder::IsInUse(QoxDerivedObjKeys&) const {
  const QoxDerivedCopier* copier = GetCopier().Peek();
  const auto target = GetTrgBody();
  if (!copier || !target) return kNotInUse;
  // Of the features that share a single body, the first makes it and the others only add to it.
  if (const auto folder = copier->IsMSB() ? nullptr : GetBodyFolder()) {
    const auto maker = folder.Peek()->GetBodyKeyOfBody(target, QoxDerivedBodyCopier::kTargetBody);
    if (maker.Peek() != this) return kNotInUse;
  }
  const bool is_used =
      std::ranges::any_of(copier->GetFragment().Peek()->GetImmediateDependents(target),
                          [&](const auto& node) { return IsUseByModel(*copier, node); });
  return is_used ? kUsedByModel : kNotInUse;
}

bool QoxBodyKeyBuilder::IsSourceConsumed() const {
  const SvxBodyManagerUtil* manager = SvxBodyManagerUtil::Get();
  const auto part = GetSrcPart();
  return manager && part && manager->IsBodyConsumed(part, GetSrcNodeId());
}

// The source does not hold the body as a solid.
bool QoxBodyKeyBuilder::IsSourceAbsent() const {
  const auto source = GetSrcBodyNode();
  if (!source || IsOpen(*source.Peek())) return true;
  const SvxBodyManagerUtil* manager = SvxBodyManagerUtil::Get();
  const auto part = GetSrcPart();
  return manager && part && manager->IsBodyAbsent(part, GetSrcNodeId());
}

bool QoxBodyKeyBuilder::IsHiddenByDesignView(const HlxRootDerivedNode* root) const {
  const auto* options = dynamic_cast<const TvxRootDerCompNode*>(root);
  const SvxPartDesignViewUtil* views = SvxPartDesignViewUtil::Get();
  return options && options->IsAssocDV() && views &&
         !views->IsVisible(options->GetSrcRoot(), {}, GetSrcNode(), options->GetDVName());
}

DestroyVerdict QoxBodyKeyBuilder::CanDestroy(const HlxRootDerivedNode* root) const {
  if (consumed_) return DestroyVerdict::kKeep;
  const bool follows_source = HasFlag(CollectorFlag::kSourceDriven) && GetSrcBodyNode();
  if (follows_source && !IsSourceAbsent() && !IsHiddenByDesignView(root))
    return DestroyVerdict::kKeep;
  return QoxDerivedObjKeyBuilder::CanDestroy(root);
}

bool QoxBodyKeyBuilder::HasUnderivedSuccessor() const {
  const auto folder = GetBodyFolder();
  const Bodies successors =
      SvxBodyManagerUtil::Get()->GetSuccessorBodies(GetSrcPart(), GetSrcNodeId());
  return std::ranges::any_of(successors, [&](const ZmoRef<QoxBody>& successor) {
    return !folder || !folder.Peek()->FindBodyKey(successor);
  });
}

bool QoxBodyKeyBuilder::MarkSick(Sickness sickness) {
  if (sickness == Sickness::kSet && !GetParent()->SetSick().IsOk()) return false;
  return GetDerCollector().Peek()->IsInPatientList(GetFeature());
}

bool QoxBodyKeyBuilder::SetSickIfNecessary(Sickness sickness) {
  const QoxBody* source = GetSrcBodyNode().Peek();
  const auto cached = GetCachedBody();
  if (!source || !cached || !GetTrgBody()) return false;

  if (IsSourceConsumed()) return IsUsedAtAll() && HasUnderivedSuccessor() && MarkSick(sickness);
  const bool has_lumps = !obx::get_all_lumps(source->GetModelerBody()).empty();
  if (!source->IsHealthy() || (!has_lumps && IsRemoved(GetSrcPart(), GetSrcNodeId())))
    return IsUsedAtAll() && MarkSick(sickness);
  // A source that has gone empty, as one that its part suppresses: a target that nothing uses is
  // reported, and one in use follows its source and goes empty with it.
  if (!has_lumps) return !IsUsedAtAll() && MarkSick(sickness);
  if (!IsOpen(*source)) return false;
  if (IsUsedAtAll()) return MarkSick(sickness);

  cached->Clear();
  GetCopier()->AddToEditedNodes(cached);
  return true;
}

bool QoxBodyKeyBuilder::OnCanSetSick() const {
  return !consumed_ && !broken_link_ && IsSourceAbsent();
}

WyxResult QoxBodyKeyBuilder::OnDoSetSick() {
  const bool is_removed = !GetSrcNode() || IsRemoved(GetSrcPart(), GetSrcNodeId());
  if (const auto collector = GetDerCollector()) {
    collector->AddPatient(
        is_removed ? QoxDerivedObjDiagnosis::kBodyRemoved : QoxDerivedObjDiagnosis::kBodyUnusable,
        GetFeature());
  }
  return QoxDerivedObjKeyBuilder::OnDoSetSick();
}

void QoxBodyKeyBuilder::OnDischargePatient() {
  QoxDerivedObjKeyBuilder::OnDischargePatient();
  if (const auto folder = QoxDerivedBodyCollector::Around(GetFeature())) {
    folder->SetHealthy();
    QoxNodeEvent::Post(folder, QoxNodeEvent::kHealthChanged);
  }
}
