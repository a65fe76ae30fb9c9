/*
 * Keeps an occurrence's key and its tree node in step, measures the occurrence's box, and creates
 * a key builder when the caller brings none. The marks for size and visibility live on the node,
 * while the shrinkwrap mark and the visibility of the design view are held in the key. Setting
 * either exclusion goes on through SetExcludedBySW, which changes the node's state, and lifting
 * one goes through IncludeAgain.
 */
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "platform/kernel/measure.h"
#include "platform/model/bodies/body.h"
#include "platform/model/documents/part.h"

void TvxBodyOccFeatSrcKey::SetCol(std::wstring color, bool is_override) {
  color_ = std::move(color);
  color_is_override_ = is_override;
}

bool TvxBodyOccFeatSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                    const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  if (!key_builder) key_builder = Zmo::New<QoxBodyOccFeatKeyBuilder>(ent, ent);
  return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
}

void TvxBodyOccSrcKey::SetExcludedBySW(bool excluded) {
  HlxBaseDerivedNode* node = GetParent();
  // A node that is excluded already is left as it is. Clearing the mark does not bring a node
  // back; IncludeAgain does that.
  if (excluded && node && !node->IsExcluded()) node->SetState(DerivedState::kExcluded);
  excluded_by_shrinkwrap_ = excluded;
}

bool TvxBodyOccSrcKey::IsKeepState() const { return GetParent() && GetParent()->IsKeepState(); }

bool TvxBodyOccSrcKey::IsExcluedBySize() const {
  return GetParent() && GetParent()->IsExcluedBySize();
}

bool TvxBodyOccSrcKey::IsExcluedByVisibility() const {
  return GetParent() && GetParent()->IsExcluedByVisibility();
}

void TvxBodyOccSrcKey::SetKeepState(bool keep) {
  if (GetParent()) GetParent()->SetKeepState(keep);
}

void TvxBodyOccSrcKey::SetExcluedBySize(bool excluded) {
  if (!GetParent()) return;
  GetParent()->SetExcluedBySize(excluded);
  if (excluded)
    SetExcludedBySW(true);
  else
    IncludeAgain();
}

void TvxBodyOccSrcKey::SetExcluedByVisibility(bool excluded) {
  if (!GetParent()) return;
  GetParent()->SetExcluedByVisibility(excluded);
  // Lifting this mark while the size mark still stands leaves the node excluded.
  if (excluded)
    SetExcludedBySW(true);
  else if (!IsExcluedBySize())
    IncludeAgain();
}

// Callers have checked that there is a parent. When the design view hides the occurrence, just the
// shrinkwrap mark goes and the node keeps its state.
void TvxBodyOccSrcKey::IncludeAgain() {
  if (visible_)
    GetParent()->SetState(DerivedState::kJoin);
  else
    excluded_by_shrinkwrap_ = false;
}

BBox TvxBodyOccSrcKey::GetBBox() const {
  if (!IsAssembly()) return BoxOfSolids(GetSrcComp());
  BBox box;
  // Both positions are taken in one common frame. With this occurrence at x = 100 and a child at x
  // = 130, a child's box from 0 to 10 lands at 30 to 40 here.
  const ZuGeMatrix3d to_own = GetPos().inverse();
  for (const auto& child : GetParent()->AsMulti()->GetChildren(HlxKeyGroup::kComponent))
    if (const auto* key = child->GetKeyAs<TvxBodyOccSrcKey>())
      box.Extend(key->GetBBox().TransformBy(to_own * key->GetPos()));
  return box;
}

TvxBodyOccFeatSrcKey* TvxBodyOccSrcKey::GetBodyOccFeatKey() const {
  const HlxMultiDerivedNode* node = GetParent() ? GetParent()->AsMulti() : nullptr;
  if (!node) return nullptr;
  for (const auto& child : node->GetChildren(HlxKeyGroup::kObject))
    if (auto* key = child->GetKeyAs<TvxBodyOccFeatSrcKey>()) return key;
  return nullptr;
}

// A component key of another kind gives true whatever component it stands for; null or an
// unrelated key gives false.
bool TvxBodyOccSrcKey::CompareKey(const HlxDerivedSrcKey* other) const {
  if (dynamic_cast<const TvxBodyOccSrcKey*>(other)) return TvxDerivedCompSrcKey::CompareKey(other);
  return dynamic_cast<const TvxDerivedCompSrcKey*>(other) != nullptr;
}

bool TvxBodyOccSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  if (!key_builder) key_builder = Zmo::New<QoxBodyOccKeyBuilder>(ent, ent);
  return TvxDerivedCompSrcKey::OnCreate(key_builder, ent);
}

BBox BoxOfSolids(const ZmoRef<QoxComponent>& component) {
  BBox box;
  if (const auto part = ZmoCast<QoxPart>(component))
    for (const ObxBODY& solid : part.Peek()->GetSolidModelerBodies())
      box.Extend(obx::get_entity_box(solid));
  return box;
}
