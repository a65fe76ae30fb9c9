#include "platform/services/feat_ext_lib_util.h"

#include <algorithm>

#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/feature_interface/feature_interface_map.h"
#include "platform/model/features/feature_util.h"

namespace {

using QoxFeatExtLib::FeatureInterfaceInfo;
using QoxFeatExtLib::QoxFeatureInterface;
using QoxFeatExtLib::QoxFeatureInterfaceMap;

const QoxFeatureInterface* TypeOf(const ZmoRef<QoxFeature>& feature) {
  return feature ? feature.Peek()->GetInterface() : nullptr;
}

class FeatExtLibUtil : public SvxFeatExtLibUtil, public ZmoStaticInterface {
 public:
  FeatExtLibUtil() : ZmoStaticInterface(kId) {}

  Bodies GetOutputBodies(const ZmoRef<QoxFeature>& feature) const override {
    if (!feature) return {};
    const QoxFeatureInterface* type = feature.Peek()->GetInterface();
    if (!type) return feature.Peek()->GetWrittenBodies();
    Bodies bodies;
    type->GetTargetBodies(feature, bodies);
    std::erase(bodies, nullptr);
    return bodies;
  }

  Bodies GetConsumedBodies(const ZmoRef<QoxFeature>& feature) const override {
    Bodies bodies;
    if (const QoxFeatureInterface* type = feature ? feature.Peek()->GetInterface() : nullptr)
      type->GetConsumedBodies(feature, bodies);
    std::erase(bodies, nullptr);
    return bodies;
  }

  bool FeatureSupportsMultiBody(const ZmoRef<QoxFeature>& feature) const override {
    const QoxFeatureInterface* type = TypeOf(feature);
    return type && type->MultipleBodiesAllowed(feature);
  }

  uint32_t FeatureCategoryQuery(const ZmoRef<QoxFeature>& feature, bool flag) const override {
    const QoxFeatureInterface* type = TypeOf(feature);
    return type ? type->GetFeatureCategory18(feature, flag) : 0;
  }

  bool FeatureQueryA(const ZmoRef<QoxFeature>& feature) const override {
    const QoxFeatureInterface* type = TypeOf(feature);
    return type && type->QueryFeatureFlag21(feature);
  }

  bool FeatureQueryB(const ZmoRef<QoxFeature>& feature) const override {
    const QoxFeatureInterface* type = TypeOf(feature);
    return type && type->QueryFeatureFlag13(feature);
  }

  ZmoRef<QoxFeature> CreateFeature(const std::wstring& type_name, const Bodies& bodies,
                                   const ZmoRef<QoxFragment>& fragment) override {
    const auto& types = QoxFeatureInterfaceMap::Features();
    const auto type = std::ranges::find(types, type_name, &FeatureInterfaceInfo::display_name);
    const auto part = fragment ? ZmoCast<QoxPart>(fragment.Peek()->GetContainer()) : nullptr;
    if (type == types.end() || !part) return {};
    return QoxFeatureUtil::AddFeature(part, type->guid, QoxStates(bodies.begin(), bodies.end()));
  }
};

FeatExtLibUtil g_service;

}  // namespace
