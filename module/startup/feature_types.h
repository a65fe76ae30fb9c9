// The feature types that the module offers.
#pragma once

#include <vector>

#include "platform/model/feature_interface/feature_interface_map.h"

// One record for each type, with a new interface object.
std::vector<QoxFeatExtLib::FeatureInterfaceInfo> ModuleFeatureTypes();
