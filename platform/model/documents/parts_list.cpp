#include "platform/model/documents/parts_list.h"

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

void QoxBOMSettingsAttribute::Fields(ZmoFields& f) { f(settings_); }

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
  if (auto present = FindParamCacheUpdater(parameter)) return present;
  return Zmo::New<QoxBOMParamCacheUpdater>(parameter, parameter, settings_id);
}

void QoxBOMParamCacheUpdater::RemoveParamCacheUpdater(const ZmoRef<QoxComponent>& component,
                                                      const NlxBOMSettings& settings) {
  const auto& fragment = component ? component.Peek()->GetFragment() : nullptr;
  if (!fragment) return;
  for (const auto& parameter : fragment.Peek()->GetNodesOf<QoxReal>())
    if (const auto updater = FindParamCacheUpdater(parameter);
        updater && updater.Peek()->settings_id_ == settings.GetID())
      parameter->DeleteAttribute(updater);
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
