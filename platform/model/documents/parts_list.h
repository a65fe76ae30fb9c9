// What the parts list of a component shows of its parameters. A component with parts-list settings
// lists its exported parameters, each through an updater that keeps the value the list shows, so
// that the list can be read without computing the document.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/model/core/attribute.h"

class QoxComponent;
class QoxReal;

// The settings of one parts list. In a discrete list each parameter stands on its own line; in
// any other, a parameter that is listed anew takes the place of those listed before.
struct NlxBOMSettings {
  uint32_t id = 0;
  bool discrete = true;

  uint32_t GetID() const { return id; }
  bool IsDiscrete() const { return discrete; }
  bool operator==(const NlxBOMSettings&) const = default;
  void Fields(ZmoFields& f);
};

class QoxBOMParamCacheUpdater;

// On the component: its parts-list settings, and the updaters of the parameters that it lists.
class QoxBOMSettingsAttribute : public QoxAttribute {
  ZMO_CLASS(QoxBOMSettingsAttribute, QoxAttribute);

 public:
  QoxBOMSettingsAttribute(const ZmoRef<QoxObject>& owner, const NlxBOMSettings& settings)
      : QoxAttribute(owner), settings_(settings) {}

  // Null for a component without a parts list.
  static const NlxBOMSettings* Of(const ZmoRef<QoxComponent>& component);
  static void Set(const ZmoRef<QoxComponent>& component, const NlxBOMSettings& settings);
  // Has each listed parameter's updater take the parameter's value; the recompute of the
  // component's fragment calls it.
  static void RefreshCaches(const ZmoRef<QoxComponent>& component);

 private:
  friend class QoxBOMParamCacheUpdater;

  QoxBOMSettingsAttribute() = default;
  void Fields(ZmoFields& f);

  NlxBOMSettings settings_;
  // Null where an updater was deleted.
  std::vector<ZmoRef<QoxBOMParamCacheUpdater>> updaters_;
};

// On a parameter that a parts list shows: the value that it shows, as of the last compute.
class QoxBOMParamCacheUpdater : public QoxAttribute {
  ZMO_CLASS(QoxBOMParamCacheUpdater, QoxAttribute);

 public:
  QoxBOMParamCacheUpdater(const ZmoRef<QoxReal>& parameter, uint32_t settings_id);

  static ZmoRef<QoxBOMParamCacheUpdater> FindParamCacheUpdater(const ZmoRef<QoxReal>& parameter);
  // The parameter's updater for the list of those settings; the one it has when there is one.
  static ZmoRef<QoxBOMParamCacheUpdater> AddParamCacheUpdater(const ZmoRef<QoxReal>& parameter,
                                                              uint32_t settings_id);
  // Deletes the updaters of that list among the parameters that the component lists.
  static void RemoveParamCacheUpdater(const ZmoRef<QoxComponent>& component,
                                      const NlxBOMSettings& settings);

  uint32_t GetSettingsID() const { return settings_id_; }
  // In centimetres and radians.
  double GetCachedValue() const { return cached_value_; }
  // Takes the parameter's value.
  void Compute();

 private:
  QoxBOMParamCacheUpdater() = default;
  void Fields(ZmoFields& f);

  uint32_t settings_id_ = 0;
  double cached_value_ = 0;
};
