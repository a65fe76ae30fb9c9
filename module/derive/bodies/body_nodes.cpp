/*
 * Keeps the definition tree of derived solids in step with how the source part combines its
 * bodies. Before the folder node synchronizes, it follows the source of each body key to the
 * bodies in which that source lives on, marks the parents of their keys as derived and tells the
 * key builder whether the source is consumed. The source keys create the key builders on which
 * this walk relies.
 */
#include "module/derive/bodies/body_nodes.h"

#include <algorithm>

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/bodies/body_placement.h"
#include "module/derive/tree/component/comp_node.h"
#include "module/derive/tree/root/root_node.h"
#include "platform/base/sequential_set.h"
#include "platform/model/documents/part.h"
#include "platform/services/body_manager_util.h"

namespace {

// The bodies in which `start` lives on: itself, unless it went into others.
QoxBodies HeirsOf(const SvxBodyManagerUtil& manager, const ZmoRef<QoxPart>& part,
                  const ZmoRef<QoxBody>& start) {
  QoxBodies heirs;
  // Serves as both the record of bodies met and the queue. It grows during the walk, hence the
  // index and the size read anew on each turn.
  WyxSequentialSet<ZmoRef<QoxBody>> met;
  met.Add(start);
  for (size_t next = 0; next < met.size(); ++next) {
    const ZmoRef<QoxBody> body = met.Elements()[next];
    const uint32_t id = body.Peek()->GetNodeId();
    const QoxBodies successors = manager.GetSuccessorBodies(part, id);
    for (const auto& successor : successors) met.Add(successor);
    // Only the end of a chain is an heir. If A went into B and B into C, the result is C alone, or
    // nothing if C is consumed.
    if (successors.empty() && manager.IsBodyKnown(part, id) && !manager.IsBodyConsumed(part, id))
      heirs.push_back(body);
  }
  return heirs;
}

// False for a null key as well, which lets HandleMSBOperation skip heirs that have no key.
bool IsKeyOfSolid(const TvxDerivedObjSrcKey* key) {
  const auto* body = dynamic_cast<const TvxBodySrcKey*>(key);
  return body && !body->IsOfSurface();
}

}  // namespace

bool TvxDerBodyFolderMultiNode::Synchronize(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  const QoxDerivedKeyBuilder* folder = ent ? ent.Peek()->GetSrcInfo().Peek() : nullptr;
  // Stops at the first key that fails, and the base class is then not run.
  if (folder && !std::ranges::all_of(folder->GetChildKeysOf<QoxBodyKeyBuilder>(),
                                     [this](const auto& key) { return HandleMSBOperation(key); }))
    return false;
  return TvxDerFolderMultiNode::Synchronize(ent);
}

bool TvxDerBodyFolderMultiNode::OnCreateChildren(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  const auto key = ZmoCast<QoxBodyKeyBuilder>(ent.Peek()->GetSrcInfo());
  return key ? HandleMSBOperation(key) : TvxDerFolderMultiNode::OnCreateChildren(ent);
}

bool TvxDerBodyFolderMultiNode::HandleMSBOperation(const ZmoRef<QoxBodyKeyBuilder>& key_builder) {
  const auto source = ZmoCast<QoxBody>(key_builder.Peek()->GetSrcNode());
  const auto part = ZmoCast<QoxPart>(key_builder.Peek()->GetSrcOccComp());
  const SvxBodyManagerUtil* manager = SvxBodyManagerUtil::Get();
  TvxDerCompMultiNode* component = GetCompNode();
  // Having nothing to follow is no failure: the caller goes on, and the key builder keeps its
  // consumed flag as it was.
  if (!source || !part || !manager || !component || !GetDerCompRoot()) return true;

  const TvxAllowNonShared allow(*GetDerCompRoot(), TvxRootDerCompNode::kApply);
  for (const auto& heir : HeirsOf(*manager, part, source)) {
    const TvxDerivedObjSrcKey* key = component->GetCompKey()->FindSrcKeyOf(heir);
    // A key is added only for the source itself, when it went into no other body. Other heirs must
    // already have the key of a solid, or they are passed over.
    if (!key && heir == source) {
      key = component->AddSrcKey(heir);
      if (!dynamic_cast<const TvxBodySrcKey*>(key)) return false;
    } else if (!IsKeyOfSolid(key)) {
      continue;
    }
    key->GetParent()->SetState(DerivedState::kDerived);
  }
  key_builder->SetConsumed(manager->IsBodyConsumed(part, source.Peek()->GetNodeId()));
  return true;
}

bool TvxDerivedBodyFolderSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                          const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  if (!key_builder) key_builder = Zmo::New<QoxDerivedBodyFolderKeyBuilder>(ent, ent);
  return TvxDerivedFolderSrcKey::OnCreate(key_builder, ent);
}

// Only objects of the source side are translated; a target object is compared as it is.
bool TvxBodySrcKey::HasObj(const ZmoRef<>& object, DerivedSide side) const {
  return TvxDerivedObjSrcKey::HasObj(side == DerivedSide::kSource
                                         ? QoxDerivedBodyUtil::BodyInPlaceOfSurfaceFeature(object)
                                         : object,
                                     side);
}

bool TvxBodySrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                             const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  // Replaces any key builder passed in, whereas the folder key above creates one only if there is
  // none yet.
  key_builder = Zmo::New<QoxBodyKeyBuilder>(ent, ent);
  return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
}
