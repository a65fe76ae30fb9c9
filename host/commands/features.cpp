#include "host/commands/features.h"

#include <fmt/core.h>

#include "platform/base/text.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/feature_interface/feature_interface_map.h"

WyxResult ListFeatures() {
  for (const auto& type : QoxFeatExtLib::QoxFeatureInterfaceMap::Features()) {
    fmt::print("{:<20} {} {}\n", Wyx::ToUtf8(type.display_name),
               type.interface->GetFeatureTypeNumber(), Wyx::ToUtf8(type.guid.ToString()));
  }
  return {};
}
