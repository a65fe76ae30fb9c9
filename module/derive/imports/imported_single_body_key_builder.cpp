/*
 * Holds one imported body as a kernel entity in a wrapper, with a map of bodies by path that stand
 * in for it as long as the map has entries. Bodies are deleted explicitly: when another replaces
 * them, when their path is removed and when the key builder is destroyed. The source body has to
 * be set before any override, because an override's wrapper takes its place, id, type and use from
 * the source wrapper. Duplicate rebuilds the same state through these setters, in that order.
 */
#include "module/derive/imports/imported_single_body_key_builder.h"

#include <algorithm>

#include "module/derive/imports/imported_occ_feat_key_builder.h"
#include "module/storage/meta_type_library.h"
#include "platform/kernel/body.h"

namespace {

constexpr uint16_t kRevisionWithOverrides = 1;
constexpr uint16_t kRevisionWithAsset = 2;

}  // namespace

TVQO_DEFINE(QoxImportedSingleBodyKeyBuilder, "{0E0B94E1-C238-480D-B601-D979E7CFDA51}",
            .revision = kRevisionWithAsset, .reads_older = {0, kRevisionWithOverrides},
            .flags = kZmoNotCloneable);

void QoxImportedSingleBodyKeyBuilder::Fields(ZmoFields& f) {
  ZmoRef<QoxBaseDerivedEnt> ent = GetParent();
  f(ent);
  // The base version is named because SetParent here takes an owner. owner_ is not among the
  // fields, so after reading only the entity gives the parent.
  if (f.IsReading()) QoxDerivedKeyBuilder::SetParent(ent);
  f(source_);
  // The limit is 1 - 1 = 0, so only revision 0 has this list. Overrides begin at revision 1 and
  // the asset data at revision 2.
  f.Dropped<std::vector<ZmoRef<>>>(Until{kRevisionWithOverrides - 1});
  f(overrides_, Since{kRevisionWithOverrides});
  f(asset_object_id_, Since{kRevisionWithAsset});
  f(asset_name_, Since{kRevisionWithAsset});
}

void QoxImportedSingleBodyKeyBuilder::BeforeDestroy() {
  if (owner_) owner_->RemoveBody(this);
  DestoryKernelEntityWrapper(source_);
  DestroyFeatureOverrides();
  QoxDerivedKeyBuilder::BeforeDestroy();
}

void QoxImportedSingleBodyKeyBuilder::SetParent(
    const ZmoRef<QoxImportedBodyOccFeatKeyBuilder>& owner) {
  owner_ = owner;
  QoxDerivedKeyBuilder::SetParent(owner ? owner.Peek()->GetParent() : nullptr);
}

ObxBODY QoxImportedSingleBodyKeyBuilder::GetSrcBody() const {
  return source_ ? source_.Peek()->GetEntity() : ObxBODY();
}

void QoxImportedSingleBodyKeyBuilder::SetSrcBody(const ObxBODY& body, ZmoPlace place) {
  if (!source_) source_ = Zmo::New<ZmoKernelEntityWrapper>(place);
  // Setting the body that is already held must not delete it. An old body has to go before
  // SetEntity, which overwrites the reference to it.
  if (GetSrcBody() != body) obx::delete_entity(GetSrcBody());
  source_->SetEntity(body);
}

void QoxImportedSingleBodyKeyBuilder::AddFeatureOverrideBody(const std::string& path,
                                                             const ObxBODY& body) {
  if (!source_) return;
  // A new path gets an empty entry here; this is a reference into the map, so the assignment below
  // fills that entry.
  Wrapper& wrapper = overrides_[path];
  // Going on with the same body would delete the very body that is to be stored.
  if (wrapper && wrapper->GetEntity() == body) return;
  DestoryKernelEntityWrapper(wrapper);
  wrapper = Zmo::New<ZmoKernelEntityWrapper>(source_);
  wrapper->SetEntity(body);
  wrapper->SetId(source_->GetId());
  wrapper->SetType(source_->GetType());
  wrapper->SetUse(source_->GetUse());
}

void QoxImportedSingleBodyKeyBuilder::DeleteFeatureOverrideBody(const std::string& path) {
  if (const auto entry = overrides_.extract(path)) DestoryKernelEntityWrapper(entry.mapped());
}

void QoxImportedSingleBodyKeyBuilder::DestroyFeatureOverrides() {
  // The map is emptied first, so it holds no wrapper that is being destroyed.
  for (const auto& [path, wrapper] : std::exchange(overrides_, {}))
    DestoryKernelEntityWrapper(wrapper);
}

void QoxImportedSingleBodyKeyBuilder::DestoryKernelEntityWrapper(const Wrapper& wrapper) {
  if (wrapper) obx::delete_entity(wrapper.Peek()->GetEntity());
  Zmo::Destroy(wrapper);
}

std::vector<std::string> QoxImportedSingleBodyKeyBuilder::GetFeatureOverrideBodyPaths() const {
  std::vector<std::string> paths;
  for (const auto& [path, wrapper] : overrides_) paths.push_back(path);
  return paths;
}

std::vector<ObxBODY> QoxImportedSingleBodyKeyBuilder::GetKernelBodies() const {
  // One override is enough to leave the source out: with source S and overrides A and B the result
  // is A and B, and ContainBody(S) is false.
  if (overrides_.empty()) return {GetSrcBody()};
  std::vector<ObxBODY> bodies;
  for (const auto& [path, wrapper] : overrides_)
    if (wrapper) bodies.push_back(wrapper.Peek()->GetEntity());
  return bodies;
}

bool QoxImportedSingleBodyKeyBuilder::ContainBody(const ObxBODY& body) const {
  return std::ranges::count(GetKernelBodies(), body) != 0;
}

WyxResult QoxImportedSingleBodyKeyBuilder::Duplicate(
    ZmoPlace place, ZmoRef<QoxImportedSingleBodyKeyBuilder>& twin) const {
  WyxResult result;
  const auto copy_of = [&](const Wrapper& wrapper) {
    ObxBODY copy;
    // After one failed copy the others are skipped, so the first failure is what gets returned.
    if (wrapper && wrapper.Peek()->GetEntity() && result.Succeeded())
      result =
          obx::copy_body(wrapper.Peek()->GetEntity(), copy, obx::PartitionOfZmoSegmented(place));
    return copy;
  };
  twin = Zmo::New<QoxImportedSingleBodyKeyBuilder>(place, GetKeyString());
  twin->SetLustrelAssetInfo(asset_object_id_, asset_name_);
  // The source goes first, since AddFeatureOverrideBody does nothing without it.
  if (source_) twin->SetSrcBody(copy_of(source_), place);
  for (const auto& [path, wrapper] : overrides_)
    twin->AddFeatureOverrideBody(path, copy_of(wrapper));
  if (!result.Succeeded()) Zmo::Destroy(twin);
  return result;
}

void QoxImportedSingleBodyKeyBuilder::SetLustrelAssetInfo(std::string object_id,
                                                          std::wstring name) {
  asset_object_id_ = std::move(object_id);
  asset_name_ = std::move(name);
}

bool QoxImportedSingleBodyKeyBuilder::CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const {
  return other && GetKeyString() < other.Peek()->GetKeyString();
}
