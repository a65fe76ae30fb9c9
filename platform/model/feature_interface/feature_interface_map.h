// The feature types that modules have registered, by feature-type GUID.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/guid.h"

namespace QoxFeatExtLib {

class QoxFeatureInterface;

struct FeatureInterfaceInfo {
  std::wstring display_name;
  WyxGUID guid;
  std::shared_ptr<const QoxFeatureInterface> interface;  // null in a record for removal
};

class QoxFeatureInterfaceMap {
 public:
  // A record replaces an earlier one of the same GUID.
  static void RegisterFeatures(const std::vector<FeatureInterfaceInfo>& features);
  // Ignores the types that are not registered.
  static void RemoveFeatures(const std::vector<FeatureInterfaceInfo>& features);

  // Null when the type is not registered.
  static const QoxFeatureInterface* Find(const WyxGUID& guid);
  // In the order of registration.
  static const std::vector<FeatureInterfaceInfo>& Features();
};

}  // namespace QoxFeatExtLib
