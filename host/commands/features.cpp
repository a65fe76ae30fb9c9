#include "host/commands/features.h"

#include <fmt/core.h>

#include "platform/base/text.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/feature_interface/feature_interface_map.h"

// A type is known by its GUID, which documents store. Its type number is not shown: two types of
// derived surfaces answer the same one.
WyxResult ListFeatures() {
  constexpr int kNameWidth = 20;
  fmt::print("{:<{}} {}\n", "Feature type", kNameWidth, "GUID");
  for (const auto& type : QoxFeatExtLib::QoxFeatureInterfaceMap::Features())
    fmt::print("{:<{}} {}\n", Wyx::ToUtf8(type.display_name), kNameWidth,
               Wyx::ToUtf8(type.guid.ToString()));
  return {};
}
