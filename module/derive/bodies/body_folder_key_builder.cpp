
/*
 * Manages the children of a derive's solid-body folder: the body keys, and the tagging and
 * reduced-memory leaves that it adds when they are needed. Lookups walk the child entities and
 * filter by the class of their key builder. During a compute the bodies come first and the two
 * leaves last, and a B-rep cache handed in by SetData is applied to body features as they finish,
 * then to the tagging feature, and destroyed. Breaking a link runs in a transaction, so that a
 * failure leaves the body linked.
 */
#include "module/derive/bodies/body_key_builder.h"

#include <algorithm>

#include "module/derive/bodies/body_collector.h"
#include "module/derive/bodies/body_placement.h"
#include "module/derive/documents/derived_part.h"
#include "module/resources/message_ids.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/messages.h"
#include "platform/model/compute/engine.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node_event.h"
#include "platform/model/documents/brep_cache.h"
#include "platform/storage/transaction.h"

TVQO_DEFINE(QoxDerivedBodyFolderKeyBuilder, "{DA2C89C5-6F1B-4D8D-99EA-A6AEF9C5AF38}");

namespace {

using Kind = QoxDerivedBodyFolderKeyBuilder::Kind;

// kAny for a feature of another type.
Kind KindOf(const QoxBodyKeyBuilder& key) {
  // Before a body has a feature, the collector's flag foretells the kind that it will get. Once
  // the feature exists its type decides, even if the flag has changed since.
  const auto feature = key.GetFeature();
  if (!feature) {
    const auto collector = key.GetDerCollector();
    const bool as_surface = collector && collector.Peek()->Has(CollectorFlag::kWorkSurface);
    return as_surface ? Kind::kWorkSurfaces : Kind::kSolids;
  }
  if (QoxDerivedBodyUtil::IsOfType(feature, QoxDerivedBodyCopier::g_guid)) return Kind::kSolids;
  return QoxDerivedBodyUtil::IsOfType(feature, QoxWorkBodyInitializer::g_guid) ? Kind::kWorkSurfaces
                                                                               : Kind::kAny;
}

// The first child that is a Key and that `accepts`.
template <typename Key>
ZmoRef<Key> FirstChild(const QoxDerivedKeyBuilder& folder, const auto& accepts) {
  // The multi-entity is the parent of the children; without one there are none to search.
  const auto ent = folder.GetMultiEnt();
  if (!ent) return {};
  for (const auto& child : ent.Peek()->GetChildren())
    if (auto key = ZmoCast<Key>(child.Peek()->GetSrcInfo()); key && accepts(*key.Peek()))
      return key;
  return {};
}

template <typename Key>
ZmoRef<Key> FirstChild(const QoxDerivedKeyBuilder& folder) {
  return FirstChild<Key>(folder, [](const Key&) { return true; });
}

}  // namespace

QoxDerivedBodyFolderKeyBuilder::BodyKeys QoxDerivedBodyFolderKeyBuilder::GetBodyKeys(
    Kind kind) const {
  BodyKeys keys = GetChildKeysOf<QoxBodyKeyBuilder>();
  // A key whose feature is of neither known type is dropped even when kAny is asked for, so kAny
  // means solids and work surfaces together.
  std::erase_if(keys, [kind](const ZmoRef<QoxBodyKeyBuilder>& key) {
    const Kind own = KindOf(*key.Peek());
    return own == Kind::kAny || (kind != Kind::kAny && own != kind);
  });
  return keys;
}

ZmoRef<QoxBodyKeyBuilder> QoxDerivedBodyFolderKeyBuilder::GetBodyKeyOfBody(
    const ZmoRef<QoxBody>& body, QoxDerivedBodyCopier::EBodyType which) const {
  return FirstChild<QoxBodyKeyBuilder>(*this, [&](const QoxBodyKeyBuilder& key) {
    // The test for a null body is needed: a key without a feature yields a null body as well, and
    // would otherwise match.
    return body && QoxBodyKeyBuilder::GetBodyFromFeature(key.GetFeature(), which) == body;
  });
}

ZmoRef<QoxBodyKeyBuilder> QoxDerivedBodyFolderKeyBuilder::FindBodyKey(
    const ZmoRef<>& object) const {
  return ZmoCast<QoxBodyKeyBuilder>(FindObjKeyInFolder(object));
}

ZmoRef<QoxBody> QoxDerivedBodyFolderKeyBuilder::GetFirstTrgBody(Kind kind) const {
  // Keys without a target body are passed over, so one that is not built yet does not hide a later
  // one that is.
  const auto first = FirstChild<QoxBodyKeyBuilder>(*this, [kind](const QoxBodyKeyBuilder& key) {
    return key.GetTrgBody() && (kind == Kind::kAny || KindOf(key) == kind);
  });
  return first ? first.Peek()->GetTrgBody() : nullptr;
}

ZmoRef<QoxTaggingFeatKeyBuilder> QoxDerivedBodyFolderKeyBuilder::GetTaggingKey() const {
  return FirstChild<QoxTaggingFeatKeyBuilder>(*this);
}

ZmoRef<QoxFeature> QoxDerivedBodyFolderKeyBuilder::GetTaggingFeature() const {
  const auto key = GetTaggingKey();
  return key ? key.Peek()->GetFeature() : nullptr;
}

ZmoRef<QoxFeature> QoxDerivedBodyFolderKeyBuilder::GetRMMFeature() const {
  const auto key = FirstChild<QoxRMMFeatKeyBuilder>(*this);
  return key ? key.Peek()->GetFeature() : nullptr;
}

void QoxDerivedBodyFolderKeyBuilder::OnAddChild(const ZmoRef<QoxDerivedKeyBuilder>& child) {
  QoxDerivedFolderKeyBuilder::OnAddChild(child);
  // The first body brings the tagging leaf with it; the test for an existing one keeps it single
  // when more bodies follow.
  if (ZmoIs<QoxBodyKeyBuilder>(child) && !GetTaggingKey())
    GetMultiEnt()->AddLeafWith<QoxTaggingFeatKeyBuilder>();
}

bool QoxDerivedBodyFolderKeyBuilder::OnPostSynchronize(const HlxBaseDerivedNode* node,
                                                       QoxNodeSet& nodes) {
  // The reduced-memory leaf is added before the base class synchronizes, and only if there is
  // none, since this runs again at later synchronizations.
  const auto collector = GetDerCollector();
  if (collector && collector.Peek()->Has(CollectorFlag::kReducedMemory) &&
      !FirstChild<QoxRMMFeatKeyBuilder>(*this))
    GetMultiEnt()->AddLeafWith<QoxRMMFeatKeyBuilder>();
  return QoxDerivedFolderKeyBuilder::OnPostSynchronize(node, nodes);
}

bool QoxDerivedBodyFolderKeyBuilder::OnGetComputeOrder(const QoxDerivedEnts& children,
                                                       QoxDerivedEnts& order) {
  // The two leaves are held back while the rest keep their order: tagging, A, reduced memory, B
  // becomes A, B, reduced memory, tagging. Both depend on the bodies being finished.
  ZmoRef<QoxBaseDerivedEnt> reduced_memory, tagging;
  for (const auto& child : children) {
    const auto& key = child.Peek()->GetSrcInfo();
    if (ZmoIs<QoxRMMFeatKeyBuilder>(key))
      reduced_memory = child;
    else if (ZmoIs<QoxTaggingFeatKeyBuilder>(key))
      tagging = child;
    else
      order.push_back(child);
  }
  for (const auto& last : {reduced_memory, tagging})
    if (last) order.push_back(last);
  return true;
}

WyxResult QoxDerivedBodyFolderKeyBuilder::OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) {
  body_compute_ = true;
  return QoxDerivedFolderKeyBuilder::OnCompute(context, nodes);
}

void QoxDerivedBodyFolderKeyBuilder::SetData(const ZmoRef<QoxBrepCacheAttribute>& cache) {
  // The folder owns the cache attribute and destroys the one that it replaces. Passing the same
  // one again changes nothing, or it would destroy what it keeps.
  if (brep_cache_ != cache) Zmo::Destroy(std::exchange(brep_cache_, cache));
}

bool QoxDerivedBodyFolderKeyBuilder::OnNotifPostCompute(const ObjKey& object, QoxComputeContext*) {
  const auto body = ZmoCast<QoxBodyKeyBuilder>(object);
  const auto feature = body ? body.Peek()->GetFeature() : nullptr;
  // Only solid copies take the cache here. Work surfaces are left out, and the tagging feature has
  // its turn in OnFinalCompute.
  if (brep_cache_ && feature && QoxDerivedBodyUtil::IsOfType(feature, QoxDerivedBodyCopier::g_guid))
    QoxBrepCache::Replace(feature, brep_cache_->GetBrepCacheComponent());
  return true;
}

WyxResult QoxDerivedBodyFolderKeyBuilder::OnFinalCompute(QoxComputeContext* context,
                                                         QoxNodeSet& nodes) {
  if (brep_cache_) {
    // This is the last use of the cache, so it is destroyed straight afterwards. Done earlier,
    // body features still to be computed would find none.
    QoxBrepCache::Replace(GetTaggingFeature(), brep_cache_->GetBrepCacheComponent());
    Zmo::Destroy(std::exchange(brep_cache_, {}));
  }
  return QoxDerivedFolderKeyBuilder::OnFinalCompute(context, nodes);
}

void QoxDerivedBodyFolderKeyBuilder::BeforeDestroy() {
  Zmo::Destroy(std::exchange(brep_cache_, {}));
  QoxDerivedFolderKeyBuilder::BeforeDestroy();
}

DestroyVerdict QoxDerivedBodyFolderKeyBuilder::CanDestroy(const HlxRootDerivedNode* root) const {
  // One body that must stay keeps the whole folder. A folder without bodies can go, since all_of
  // is true for an empty list.
  const bool all_can_go = std::ranges::all_of(GetBodyKeys(), [root](const auto& key) {
    return AllowsDestroy(key.Peek()->CanDestroy(root));
  });
  return all_can_go ? DestroyVerdict::kDestroyWithChildren : DestroyVerdict::kKeep;
}

void QoxDerivedBodyFolderKeyBuilder::DestroyBodies() {
  // GetBodyKeys returns a list of its own, so destroying entities does not disturb the loop.
  for (const auto& body : GetBodyKeys())
    if (body) body->GetParent()->Destroy();
}

void QoxDerivedBodyFolderKeyBuilder::DeleteConsumedBodies() {
  for (const auto& key : GetBodyKeys()) {
    if (!key.Peek()->IsConsumed()) continue;
    // The mark is cleared before the outcome is known, so a body that stays behind sick is no
    // longer treated as consumed.
    key->SetConsumed(false);
    const auto ent = key->GetParent();
    QoxDerivedObjKeys users;
    // Only use by the model itself spares the body; other users in the mask do not. The entity
    // falls sick if it is in use, and also if Destroy refuses.
    if ((key->IsInUse(users) & kUsedByModel) || !ent->Destroy()) std::ignore = ent->SetSick();
  }
}

void QoxDerivedBodyFolderKeyBuilder::MoveUnlinkedFeature(const ZmoRef<QoxFeature>& feature) const {
  using QoxBrowserUtil::DoReorderSurgery;
  using QoxBrowserUtil::kLastChild;
  const auto derive = GetDerCollector();
  const auto folder = QoxDerivedBodyCollector::Around(feature);
  if (folder) DoReorderSurgery(folder, derive, kLastChild);
  if (!GetCopier()->IsMSB())
    DoReorderSurgery(feature, folder, kLastChild);
  else if (derive->Has(CollectorFlag::kWorkSurface))
    DoReorderSurgery(feature, derive, kLastChild);
  // The tagging feature is placed after the moves above, which have put other nodes at the end of
  // the derive.
  QoxTaggingFeatKeyBuilder::PlaceInBrowser(GetTaggingFeature(), derive);
}

WyxResult QoxDerivedBodyFolderKeyBuilder::BreakLinkOnBody(const ZmoRef<QoxFeature>& feature,
                                                          BreakLinkOptions options) {
  const auto derive = GetDerCollector();
  const auto key = FindBodyKey(feature);
  // Nothing to do counts as success. A derive whose link is already broken is still handled when
  // the body is to be deleted.
  if (!derive || !key || (derive->IsLinkBroken() && !options.delete_body)) return {};

  // All or nothing: a body that is neither linked nor free would follow neither.
  ZmoTransaction transaction(this);
  // Fetched while the key is still in the tree, because it is needed after the key's entity may
  // have been destroyed.
  const auto copier = GetCopier();
  key->GetParent()->DischargePatient();
  MoveUnlinkedFeature(feature);
  if (options.delete_body)
    key->GetParent()->Destroy();
  else if (!key->BreakLink())
    return WyxResult::PostResultN(TvxMessage::kBodyLinkNotBroken, Hlx::kSource,
                                  {feature->GetBrowserLabel()});
  transaction.Commit();
  QoxNodeEvent::Post(feature, QoxNodeEvent::kHealthChanged);

  if (!options.recompute) {
    // Destroying the entity can put the feature on the copier's list of deleted nodes. Without a
    // recompute it is taken off again and so outlives its key.
    copier->RemoveFromDeletedNodes(feature);
    copier->ClearSCPIfFragmentStable();
    return {};
  }
  copier->ClearSCPIfFragmentStable();
  // The derive must be out of date first, or the recompute would have no reason to visit it.
  derive->SetOutOfDate();
  return QoxComputeEngine::Recompute(copier->GetFragment());
}
