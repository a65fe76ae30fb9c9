// Punch features: each carries a wire in space that stands for the shape it punches, which the
// punch-tool service gives to whoever asks, derives among them.
#pragma once

#include "platform/model/core/attribute.h"
#include "platform/model/features/feature.h"
#include "platform/naming/feature_identifier.h"

class QoxPart;
class QoxWire3d;

// On a punch feature: whether its wire is offered as a punch tool.
class QoxTemplatePunchInfoAttr : public QoxAttribute {
  ZMO_CLASS(QoxTemplatePunchInfoAttr, QoxAttribute);

 public:
  explicit QoxTemplatePunchInfoAttr(const ZmoRef<QoxObject>& owner, bool offered = true)
      : QoxAttribute(owner), offered_(offered) {}

  bool IsOffered() const { return offered_; }
  void SetOffered(bool offered) { offered_ = offered; }

 private:
  QoxTemplatePunchInfoAttr() = default;
  void Fields(ZmoFields& f);

  bool offered_ = true;
};

// On a punch wire: how it is shown in the part's other representations.
class QoxAltRepWireAttribute : public QoxAttribute {
  ZMO_CLASS(QoxAltRepWireAttribute, QoxAttribute);

 public:
  explicit QoxAltRepWireAttribute(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

  int32_t GetHoleIndex() const { return hole_index_; }
  void SetHoleIndex(int32_t index) { hole_index_ = index; }
  const FqxFeatureTag& GetFeatureTag() const { return feature_tag_; }
  void SetFeatureTag(FqxFeatureTag tag) { feature_tag_ = std::move(tag); }
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

 private:
  QoxAltRepWireAttribute() = default;
  void Fields(ZmoFields& f);

  int32_t hole_index_ = 0;
  FqxFeatureTag feature_tag_;
  bool visible_ = true;
};

namespace QoxPunchFeature {

inline constexpr WyxGUID g_guid{"{D98AB9A0-E084-4989-AADD-4C77D4ECF500}"};

// Takes the wire body over. Its wire carries a QoxAltRepWireAttribute for the hole index.
ZmoRef<QoxFeature> Add(const ZmoRef<QoxPart>& part, const ObxBODY& wire, int32_t hole_index = 0);
// Null for a feature of another type.
ZmoRef<QoxWire3d> WireOf(const ZmoRef<QoxFeature>& feature);

}  // namespace QoxPunchFeature
