/*
 * Gives a key builder its surroundings and its default behaviour. The getters climb from the
 * entity to the copier at the top of its tree, and from there to the collector, the target or the
 * source; a missing link on the way gives null. The hooks that subclasses override mostly succeed
 * here without doing anything.
 */
#include "platform/derive/entities/key_builder.h"

#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/derive/entities/multi_entity.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxDerivedKeyBuilder, "{1978DFB9-1310-49E2-8C43-C58E8911DFC6}");

// The entity restores the link to itself.
void QoxDerivedKeyBuilder::Fields(ZmoFields& f) { f(key_string_); }

ZmoRef<QoxMultiDerivedEnt> QoxDerivedKeyBuilder::GetMultiEnt() const {
  return ZmoCast<QoxMultiDerivedEnt>(ent_);
}

void QoxDerivedKeyBuilder::Release() {
  // An entity that has since been given another key builder is left alone, and only this side's
  // link is cut.
  if (ent_ && ent_->key_builder_.Peek() == this) {
    // The entity leaves its parent while it still has its key builder, which decides its place
    // among the siblings.
    ent_->Release();
    ent_->key_builder_ = nullptr;
  }
  ent_ = nullptr;
}

ZmoRef<QoxDerivedKeyBuilder> QoxDerivedKeyBuilder::GetKeyAbove() const {
  const QoxMultiDerivedEnt* above = ent_ ? ent_.Peek()->GetParent().Peek() : nullptr;
  // Null for the key builder of the top entity, which has no parent.
  return above ? above->GetSrcInfo() : nullptr;
}

std::vector<ZmoRef<QoxDerivedKeyBuilder>> QoxDerivedKeyBuilder::GetChildKeys() const {
  std::vector<ZmoRef<QoxDerivedKeyBuilder>> keys;
  if (const auto ent = GetMultiEnt()) {
    // A child without a key builder adds a null, so the positions match those of the children.
    // Callers must expect it.
    for (const auto& child : ent.Peek()->GetChildren()) keys.push_back(child.Peek()->GetSrcInfo());
  }
  return keys;
}

ZmoRef<QoxDerivedCopier> QoxDerivedKeyBuilder::GetCopier() const {
  return ent_ ? ent_.Peek()->GetCopier() : nullptr;
}

ZmoRef<QoxDerivedCollector> QoxDerivedKeyBuilder::GetDerCollector() const {
  const auto copier = GetCopier();
  return copier ? copier.Peek()->GetDerivedCollector() : nullptr;
}

ZmoRef<QoxFragment> QoxDerivedKeyBuilder::GetTrgFragment() const {
  const auto copier = GetCopier();
  return copier ? copier.Peek()->GetFragment() : nullptr;
}

ZmoRef<QoxComponent> QoxDerivedKeyBuilder::GetTrgComp() const {
  const auto fragment = GetTrgFragment();
  return fragment ? fragment.Peek()->GetContainer() : nullptr;
}

ZmoRef<QoxComponent> QoxDerivedKeyBuilder::GetSrcRootComp() const {
  const auto copier = GetCopier();
  return copier ? copier.Peek()->GetSrcRootComp() : nullptr;
}

bool QoxDerivedKeyBuilder::IsFuture() const {
  const auto collector = GetDerCollector();
  return collector && collector.Peek()->IsFuture();
}

std::wstring QoxDerivedKeyBuilder::GetDisplayName() const {
  // The target's label comes first; without a target the entity's stored name serves, and without
  // an entity the answer is empty.
  if (const auto target = GetTrgNode()) return target->GetBrowserLabel();
  return ent_ ? ent_.Peek()->GetName() : std::wstring();
}

std::unique_ptr<HlxDerivedSrcKey> QoxDerivedKeyBuilder::Create(HlxBaseDerivedNode* node) const {
  std::unique_ptr<HlxDerivedSrcKey> key;
  return OnCreate(key, node) ? std::move(key) : nullptr;
}

bool QoxDerivedKeyBuilder::OnCreate(std::unique_ptr<HlxDerivedSrcKey>& key,
                                    HlxBaseDerivedNode*) const {
  // Makes no key itself, so Create answers null unless an override has filled in the key before
  // calling this.
  return key != nullptr;
}

bool QoxDerivedKeyBuilder::OnGetComputeOrder(const QoxDerivedEnts& children,
                                             QoxDerivedEnts& order) {
  // Appends the children in their stored order and keeps what the caller has already listed.
  order.insert(order.end(), children.begin(), children.end());
  return true;
}

WyxResult QoxDerivedKeyBuilder::OnCompute(QoxComputeContext*, QoxNodeSet&) { return {}; }

WyxResult QoxDerivedKeyBuilder::OnFinalCompute(QoxComputeContext*, QoxNodeSet&) { return {}; }

bool QoxDerivedKeyBuilder::OnPostSynchronize(const HlxBaseDerivedNode*, QoxNodeSet&) {
  return true;
}

bool QoxDerivedKeyBuilder::OnSyncCheckDestroy(const HlxDerivedSrcKey*, bool unwanted) const {
  // Follows the entity's judgement. An override can keep an unwanted entity or give up a wanted
  // one.
  return unwanted;
}

DestroyVerdict QoxDerivedKeyBuilder::CanDestroy(const HlxRootDerivedNode*) const {
  return DestroyVerdict::kDestroy;
}

void QoxDerivedKeyBuilder::MatchIdChanged() {
  // To be called when the match id changes, so that the parent does not go on using an index made
  // before. An entity without a parent is in no such index.
  if (ent_ && ent_.Peek()->GetParent()) ent_.Peek()->GetParent()->index_.Reset();
}
