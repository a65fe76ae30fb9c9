/*
 * Finds parameters that have moved to another folder of the same component, and derives a folder's
 * state from its children. Find tries its own folder first and then the others in a fixed order.
 * Because of such moves, a folder that is being reopened also consults the stored derive before it
 * accepts being excluded.
 */
#include "module/derive/parameters/parameters_folder_node.h"

#include <algorithm>

#include "module/derive/parameters/parameter_key_builder.h"
#include "module/derive/tree/component/comp_node.h"
#include "module/derive/tree/component/comp_src_key.h"
#include "module/derive/tree/root/root_node.h"

namespace {

constexpr FolderType kSearchOrder[] = {
    FolderType::kModelParameters, FolderType::kUserParameters, FolderType::kReferenceDocParameters,
    FolderType::kReferenceParameters, FolderType::kExternalParameters};

const TvxDerivedCompSrcKey* ComponentKeyOf(const TvxDerFolderMultiNode& folder) {
  const TvxDerCompMultiNode* component = folder.GetCompNode();
  return component ? component->GetKeyAs<TvxDerivedCompSrcKey>() : nullptr;
}

}  // namespace

HlxBaseDerivedNode* TvxDerivedParametersFolderNode::FindParam(const ZmoRef<QoxBaseDerivedEnt>& ent,
                                                              Depth depth) const {
  // The qualified call stays within this folder. Going through the Find below would search the
  // other folders too, and they would call each other without end.
  return HlxMultiDerivedNode::Find(ent, depth);
}

HlxBaseDerivedNode* TvxDerivedParametersFolderNode::Find(const ZmoRef<QoxBaseDerivedEnt>& ent,
                                                         Depth depth) const {
  if (HlxBaseDerivedNode* here = FindParam(ent, depth)) return here;
  const TvxDerivedCompSrcKey* component = ComponentKeyOf(*this);
  if (!component || !ent || !ZmoIs<QoxParameterKeyBuilder>(ent.Peek()->GetSrcInfo()))
    return nullptr;

  for (const FolderType type : kSearchOrder) {
    // The folder's own type is passed over because it has been searched already: a kUserParameters
    // folder goes on with kModelParameters and then kReferenceDocParameters.
    const auto* key = type != GetFolderType() ? component->FindFolderKey(type) : nullptr;
    const auto* folder =
        key ? dynamic_cast<TvxDerivedParametersFolderNode*>(key->GetParent()) : nullptr;
    if (HlxBaseDerivedNode* moved = folder ? folder->FindParam(ent, depth) : nullptr) return moved;
  }
  return nullptr;
}

DerivedState TvxDerivedParametersFolderNode::GetRealState() const {
  for (const DerivedState state : {DerivedState::kDerived, DerivedState::kExcluded})
    if (GetChildCount() != 0 && GetChildStateCount(state) == GetChildCount()) return state;
  return DerivedState::kMixed;
}

// Returning the current state turns the change down. This happens only if all four conditions
// hold; otherwise the base class decides.
DerivedState TvxDerivedParametersFolderNode::OnMultiNodeStateChange(DerivedState state,
                                                                    HlxStateFlags flags) {
  // The parameters that a reopened folder still holds in the stored derive may have moved.
  if ((flags & kHlxReopening) && state == DerivedState::kExcluded && !IsExcluded() &&
      HasStoredParameter())
    return GetState();
  return TvxDerFolderMultiNode::OnMultiNodeStateChange(state, flags);
}

// Without a root or a stored entity the answer is false, and the exclusion goes ahead. One stored
// child that is not excluded is enough for true.
bool TvxDerivedParametersFolderNode::HasStoredParameter() const {
  const TvxRootDerCompNode* root = GetDerCompRoot();
  const auto stored = root ? ZmoCast<QoxMultiDerivedEnt>(root->GetEntOf(this)) : nullptr;
  return stored && std::ranges::any_of(stored.Peek()->GetChildren(), [](const auto& child) {
           return child && child.Peek()->GetState() != DerivedState::kExcluded;
         });
}
