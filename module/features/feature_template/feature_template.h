// The reusable feature template: a group of features that the host takes from one part and places
// in others, each placement an instance of a QoxComplexTemplate. The host builds and computes the
// templates; this type answers the host's questions about their instances, and upgrades instances
// stored by older releases.
#pragma once

#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/complex_template.h"

namespace QoxMotiva {

inline constexpr WyxGUID g_guid{"{66F1C56B-0EE3-4124-A553-413A4F32239C}"};

}  // namespace QoxMotiva

bool MotivaStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceMotiva final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceMotiva();

  // True when every feature that the template places works on several bodies, and it places one
  // at least.
  static bool MotivaSupportsMultiBody(ZmoRef<QoxComplexTemplate> of);

  // 2 when the template is embedded and places a single feature at its top level, which answers 2;
  // 1 otherwise.
  uint32_t GetFeatureCategory18(const Feature& feature, bool flag) const override;
  // The answer that the template's info attribute keeps.
  bool QueryFeatureFlag27(const Feature& feature, bool wanted, bool& flag) const override;
  // The fragment of an embedded template.
  bool GetLinkedSource(const Feature& feature, ZmoRef<QoxFragment>& source,
                       bool& flag) const override;
  // The bodies of the instance's matched-body states, but those of kind 2.
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  uint32_t GetBodyIndex(const Feature& feature) const override;
  bool MultipleBodiesAllowed(const Feature& feature) const override;
};
