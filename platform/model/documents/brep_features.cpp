/*
 * Keeps per-feature records as attributes chained on a holder, which is either a component or a
 * brep cache, and gives both the same lookup, creation, clearing and copying. ObxBrepComponent
 * stores nothing but the reference to the holder, so its const methods still change what hangs on
 * the holder. Lookups walk the chain anew on each call. Hole diameters sit in a map whose keys
 * come from the names of the wall faces.
 */
#include "platform/model/documents/brep_features.h"

#include "platform/model/documents/brep_cache.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/part.h"
#include "platform/naming/name_util.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(ObxBrepFeature, "{5E0B7C2D-8A41-4F93-B6D2-1C7E9A3F0B58}");
ZMO_DEFINE(ObxBrepHoleLite, "{9A4D1E6F-2B83-4C57-A0E9-7F3B5D8C1A26}");

ObxBrepFeature::ObxBrepFeature(const ZmoRef<QoxObject>& holder, uint32_t feature_id)
    : QoxAttribute(holder), feature_id_(feature_id) {}

void ObxBrepFeature::Fields(ZmoFields& f) { f(feature_id_); }

bool ObxBrepHoleLite::GetData(uint32_t hole_tag, ObxHoleData& data) const {
  const auto found = diameters_.find(hole_tag);
  if (found == diameters_.end()) return false;
  data.diameter = found->second;
  return true;
}

void ObxBrepHoleLite::SetData(uint32_t hole_tag, const ObxHoleData& data) {
  diameters_[hole_tag] = data.diameter;
}

ZmoRef<ObxBrepFeature> ObxBrepHoleLite::CopyTo(const ZmoRef<QoxObject>& holder) const {
  auto copy = Zmo::New<ObxBrepHoleLite>(holder, holder, GetFeatureId());
  copy->diameters_ = diameters_;
  return copy;
}

void ObxBrepHoleLite::Fields(ZmoFields& f) { f(diameters_); }

ObxBrepComponent::ObxBrepComponent(const ZmoRef<QoxComponent>& component) : holder_(component) {}

ObxBrepComponent::ObxBrepComponent(const ZmoRef<ObxBrepCacheStore>& cache) : holder_(cache) {}

// Entries come in chain order, and attributes of other kinds are skipped. The list is separate
// from the chain, so RemoveAll can destroy entries without walking a chain that changes under it.
std::vector<ZmoRef<ObxBrepFeature>> ObxBrepComponent::GetEntries() const {
  std::vector<ZmoRef<ObxBrepFeature>> entries;
  if (holder_)
    for (const auto& attribute : holder_->GetAttributeChain())
      if (auto entry = ZmoCast<ObxBrepFeature>(attribute)) entries.push_back(std::move(entry));
  return entries;
}

ZmoRef<ObxBrepFeature> ObxBrepComponent::Find(uint32_t feature_id) const {
  for (auto& entry : GetEntries())
    if (entry.Peek()->GetFeatureId() == feature_id) return entry;
  return {};
}

ZmoRef<ObxBrepHoleLite> ObxBrepComponent::AddHoles(uint32_t feature_id) const {
  if (!holder_) return {};
  // A second call for the same feature gets the same object back, so diameters set earlier
  // survive.
  if (auto holes = ZmoCast<ObxBrepHoleLite>(Find(feature_id))) return holes;
  return Zmo::New<ObxBrepHoleLite>(holder_, holder_, feature_id);
}

std::vector<ObxBODY> ObxBrepComponent::GetSolids() const {
  if (const auto cache = ZmoCast<ObxBrepCacheStore>(holder_)) return cache->GetSolids();
  if (const auto part = ZmoCast<QoxPart>(holder_)) return part->GetSolidModelerBodies();
  return {};
}

void ObxBrepComponent::RemoveAll() const {
  for (const auto& entry : GetEntries()) Zmo::Destroy(entry);
  if (const auto cache = ZmoCast<ObxBrepCacheStore>(holder_)) cache->SetSolids({});
}

void ObxBrepComponent::Assign(const ObxBrepComponent& from) const {
  // The holders are compared, not the wrappers, because two wrappers may share one holder. Without
  // this test RemoveAll would destroy the entries of `from` before they could be copied. A `from`
  // without a holder has no entries, so assigning it just clears.
  if (!holder_ || from.holder_ == holder_) return;
  RemoveAll();
  for (const auto& entry : from.GetEntries()) entry->CopyTo(holder_);
  if (const auto cache = ZmoCast<ObxBrepCacheStore>(holder_)) cache->SetSolids(from.GetSolids());
}

namespace QoxExtrusionUtil {

std::optional<uint32_t> ConvertObxFaceToBrepHoleTag(const ObxFACE& face) {
  const FqxName name = face ? FqxNameUtil::GetName(face) : FqxName();
  if (!name) return std::nullopt;
  return name.Base()->gen_tag.profile_number;
}

}  // namespace QoxExtrusionUtil
