/*
 * Keeps the values that a component's parts list shows in step with its parameters. The component
 * carries one attribute with the settings and a list of updaters; each updater is itself an
 * attribute on its parameter and holds the cached value. Adding an updater enters it in the
 * component's list, and RefreshCaches reaches updaters through that list alone.
 */
#include "platform/model/documents/parts_list.h"

#include <utility>

#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/parameters/real.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxBOMSettingsAttribute, "{B6F41E93-2C7D-4A58-9E05-D3A18C6F7B24}");
ZMO_DEFINE(QoxBOMParamCacheUpdater, "{71D8A3C5-F4B2-4E69-8A1D-0C95E7B63F12}");

void NlxBOMSettings::Fields(ZmoFields& f) {
  f(id);
  f(discrete);
}

// The pointer leads into the attribute itself, so it holds only as long as the attribute does.
const NlxBOMSettings* QoxBOMSettingsAttribute::Of(const ZmoRef<QoxComponent>& component) {
  const auto found =
      component ? component.Peek()->FindAttribute<QoxBOMSettingsAttribute>() : nullptr;
  return found ? &found.Peek()->settings_ : nullptr;
}

void QoxBOMSettingsAttribute::Set(const ZmoRef<QoxComponent>& component,
                                  const NlxBOMSettings& settings) {
  if (!component) return;
  if (auto found = component.Peek()->FindAttribute<QoxBOMSettingsAttribute>())
    found->settings_ = settings;
  else
    Zmo::New<QoxBOMSettingsAttribute>(component, component, settings);
}

void QoxBOMSettingsAttribute::RefreshCaches(const ZmoRef<QoxComponent>& component) {
  const auto found =
      component ? component.Peek()->FindAttribute<QoxBOMSettingsAttribute>() : nullptr;
  if (!found) return;
  // Entries may be null, and an owner may be something other than a QoxReal; both are passed over.
  // The comparison is exact, so an updater is touched only when its value differs at all.
  for (const auto& updater : found.Peek()->updaters_)
    if (const auto parameter = updater ? ZmoCast<QoxReal>(updater.Peek()->GetOwner()) : nullptr;
        parameter && parameter.Peek()->GetValue() != updater.Peek()->GetCachedValue())
      ZmoRef(updater)->Compute();
}

void QoxBOMSettingsAttribute::Fields(ZmoFields& f) {
  f(settings_);
  f(updaters_);
}

namespace {

// Goes from the parameter to its fragment, to the fragment's container, to the settings on it. The
// result is null when there is no fragment, the container is no component or it has no parts list.
ZmoRef<QoxBOMSettingsAttribute> SettingsOfComponentOf(const ZmoRef<QoxReal>& parameter) {
  const auto& fragment = parameter.Peek()->GetFragment();
  const auto component =
      fragment ? ZmoCast<QoxComponent>(fragment.Peek()->GetContainer()) : nullptr;
  return component ? component.Peek()->FindAttribute<QoxBOMSettingsAttribute>() : nullptr;
}

}  // namespace

QoxBOMParamCacheUpdater::QoxBOMParamCacheUpdater(const ZmoRef<QoxReal>& parameter,
                                                 uint32_t settings_id)
    : QoxAttribute(parameter), settings_id_(settings_id) {}

ZmoRef<QoxBOMParamCacheUpdater> QoxBOMParamCacheUpdater::FindParamCacheUpdater(
    const ZmoRef<QoxReal>& parameter) {
  return parameter ? parameter.Peek()->FindAttribute<QoxBOMParamCacheUpdater>() : nullptr;
}

ZmoRef<QoxBOMParamCacheUpdater> QoxBOMParamCacheUpdater::AddParamCacheUpdater(
    const ZmoRef<QoxReal>& parameter, uint32_t settings_id) {
  if (!parameter) return {};
  // A parameter has one updater at most through this path: one made for settings 3 comes back
  // unchanged, still with id 3, when settings 4 ask.
  if (auto present = FindParamCacheUpdater(parameter)) return present;
  // The cached value starts at 0 and stays so until Compute runs.
  const auto made = Zmo::New<QoxBOMParamCacheUpdater>(parameter, parameter, settings_id);
  if (auto settings = SettingsOfComponentOf(parameter)) {
    std::erase(settings->updaters_, nullptr);
    settings->updaters_.push_back(made);
  }
  return made;
}

void QoxBOMParamCacheUpdater::RemoveParamCacheUpdater(const ZmoRef<QoxComponent>& component,
                                                      const NlxBOMSettings& settings) {
  auto listing = component ? component.Peek()->FindAttribute<QoxBOMSettingsAttribute>() : nullptr;
  if (!listing) return;
  // The list is emptied first and rebuilt from the updaters that stay, so deleting attributes
  // cannot disturb the loop. With ids 3, null, 4, 3 and settings 3, only the updater with id 4 is
  // left; the null goes too.
  for (const auto& updater : std::exchange(listing->updaters_, {})) {
    if (!updater) continue;
    if (updater.Peek()->settings_id_ != settings.GetID()) {
      listing->updaters_.push_back(updater);
      continue;
    }
    if (const auto owner = updater.Peek()->GetOwner()) owner->DeleteAttribute(updater);
  }
}

void QoxBOMParamCacheUpdater::Compute() {
  const auto parameter = ZmoCast<QoxReal>(GetOwner());
  if (parameter && parameter.Peek()->GetValue() != cached_value_)
    cached_value_ = parameter.Peek()->GetValue();
}

void QoxBOMParamCacheUpdater::Fields(ZmoFields& f) {
  f(settings_id_);
  f(cached_value_);
}
