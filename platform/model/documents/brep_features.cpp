#include "platform/model/documents/brep_features.h"

#include "platform/model/documents/component.h"
#include "platform/naming/name_util.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(ObxBrepFeature, "{5E0B7C2D-8A41-4F93-B6D2-1C7E9A3F0B58}");
ZMO_DEFINE(ObxBrepHoleLite, "{9A4D1E6F-2B83-4C57-A0E9-7F3B5D8C1A26}");

ObxBrepFeature::ObxBrepFeature(const ZmoRef<QoxComponent>& component, uint32_t feature_id)
    : QoxAttribute(component), feature_id_(feature_id) {}

void ObxBrepFeature::Fields(ZmoFields& f) { f(feature_id_); }

bool ObxBrepHoleLite::GetData(uint32_t hole_tag, ObxHoleData& data) const {
  const auto found = diameters_.find(hole_tag);
  if (found == diameters_.end()) return false;
  data.diameter = found->second;
  return true;
}

void ObxBrepHoleLite::SetData(uint32_t hole_tag, const ObxHoleData& data) {
  diameters_[hole_tag] = data.diameter;
}

void ObxBrepHoleLite::Fields(ZmoFields& f) { f(diameters_); }

ObxBrepComponent::ObxBrepComponent(ZmoRef<QoxComponent> component)
    : component_(std::move(component)) {}

ZmoRef<ObxBrepFeature> ObxBrepComponent::Find(uint32_t feature_id) const {
  if (!component_) return {};
  for (const auto& attribute : component_->GetAttributeChain())
    if (const auto entry = ZmoCast<ObxBrepFeature>(attribute);
        entry && entry.Peek()->GetFeatureId() == feature_id)
      return entry;
  return {};
}

ZmoRef<ObxBrepHoleLite> ObxBrepComponent::AddHoles(uint32_t feature_id) const {
  if (!component_) return {};
  if (auto holes = ZmoCast<ObxBrepHoleLite>(Find(feature_id))) return holes;
  return Zmo::New<ObxBrepHoleLite>(component_, component_, feature_id);
}

namespace QoxExtrusionUtil {

std::optional<uint32_t> ConvertObxFaceToBrepHoleTag(const ObxFACE& face) {
  const FqxName name = face ? FqxNameUtil::GetName(face) : FqxName();
  if (!name) return std::nullopt;
  return name.Base()->gen_tag.profile_number;
}

}  // namespace QoxExtrusionUtil
