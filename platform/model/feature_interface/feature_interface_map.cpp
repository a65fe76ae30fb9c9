/*
 * Keeps one list of feature types for the whole process and finds an entry by a linear search for
 * its GUID. Registering removes the given GUIDs before it appends, so a type that is registered
 * again moves to the end.
 */
#include "platform/model/feature_interface/feature_interface_map.h"

#include <algorithm>

namespace QoxFeatExtLib {
namespace {

// Built at first use, so registration from another file's static initialisation finds it ready.
std::vector<FeatureInterfaceInfo>& Registered() {
  static std::vector<FeatureInterfaceInfo> registered;
  return registered;
}

}  // namespace

void QoxFeatureInterfaceMap::RegisterFeatures(const std::vector<FeatureInterfaceInfo>& features) {
  RemoveFeatures(features);
  Registered().insert(Registered().end(), features.begin(), features.end());
}

void QoxFeatureInterfaceMap::RemoveFeatures(const std::vector<FeatureInterfaceInfo>& features) {
  for (const FeatureInterfaceInfo& feature : features)
    std::erase_if(Registered(), [&](const auto& entry) { return entry.guid == feature.guid; });
}

// The registry's shared pointer owns the result, so do not keep it beyond the type's removal.
const QoxFeatureInterface* QoxFeatureInterfaceMap::Find(const WyxGUID& guid) {
  const auto found = std::ranges::find(Registered(), guid, &FeatureInterfaceInfo::guid);
  return found == Registered().end() ? nullptr : found->interface.get();
}

const std::vector<FeatureInterfaceInfo>& QoxFeatureInterfaceMap::Features() { return Registered(); }

}  // namespace QoxFeatExtLib
