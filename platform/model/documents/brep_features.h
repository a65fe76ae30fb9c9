// What the features of a component leave on its solids beyond the solids themselves: the data of
// the holes that a feature made, by the feature's node id. A later feature that moves the wall of
// such a hole keeps the data true to the wall.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/kernel/entity.h"
#include "platform/model/core/attribute.h"

class QoxComponent;

// One feature's entry; its kind says what it holds.
class ObxBrepFeature : public QoxAttribute {
  ZMO_CLASS(ObxBrepFeature, QoxAttribute);

 public:
  uint32_t GetFeatureId() const { return feature_id_; }

 protected:
  ObxBrepFeature() = default;
  ObxBrepFeature(const ZmoRef<QoxComponent>& component, uint32_t feature_id);

 private:
  void Fields(ZmoFields& f);

  uint32_t feature_id_ = 0;
};

struct ObxHoleData {
  double diameter = 0;
};

// The holes of one feature, each by the tag of its wall (see QoxExtrusionUtil).
class ObxBrepHoleLite : public ObxBrepFeature {
  ZMO_CLASS(ObxBrepHoleLite, ObxBrepFeature);

 public:
  ObxBrepHoleLite(const ZmoRef<QoxComponent>& component, uint32_t feature_id)
      : ObxBrepFeature(component, feature_id) {}

  // False, and `data` untouched, for a tag it holds nothing for.
  bool GetData(uint32_t hole_tag, ObxHoleData& data) const;
  void SetData(uint32_t hole_tag, const ObxHoleData& data);

 private:
  ObxBrepHoleLite() = default;
  void Fields(ZmoFields& f);

  std::map<uint32_t, double> diameters_;
};

// The entries of a component.
class ObxBrepComponent {
 public:
  explicit ObxBrepComponent(ZmoRef<QoxComponent> component);

  bool IsNull() const { return !component_; }
  // Null when the feature left nothing.
  ZmoRef<ObxBrepFeature> Find(uint32_t feature_id) const;
  // The feature's holes, made when it has none yet.
  ZmoRef<ObxBrepHoleLite> AddHoles(uint32_t feature_id) const;

 private:
  ZmoRef<QoxComponent> component_;
};

namespace QoxExtrusionUtil {

// The tag by which a hole's data knows its wall: the sketch curve that the wall was swept from, as
// the wall's name says. None for a face without a name.
std::optional<uint32_t> ConvertObxFaceToBrepHoleTag(const ObxFACE& face);

}  // namespace QoxExtrusionUtil
