#include "module/derive/bodies/features/feature_interfaces.h"

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/bodies/features/body_feature_util.h"
#include "module/derive/documents/derived_part.h"
#include "platform/derive/copier.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"

void QoxDerivedFeatureInterface::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (auto body = QoxBodyKeyBuilder::GetBodyFromFeature(feature, QoxDerivedBodyCopier::kTargetBody))
    bodies.push_back(std::move(body));
}

bool QoxDerivedFeatureInterface::HasNestedFragmentForNaming(const Feature& feature,
                                                            ZmoRef<QoxFragment>& fragment,
                                                            bool& is_nested, bool wanted) const {
  is_nested = true;
  fragment = nullptr;
  if (!wanted) return true;
  const QoxDerivedPart* part = QoxDerivedBodyUtil::DerivedPartOf(feature).Peek();
  if (!part) return false;
  const auto& copier = part->GetDerivedCopier();
  const bool has_source = copier && part->IsLinkLive() && !part->IsFuture();
  if (const auto source = has_source ? copier.Peek()->GetSrcRootComp() : nullptr)
    fragment = source.Peek()->GetFragment();
  return true;
}

bool QoxDerivedSolidFeatureInterface::IsNonIntersectOperation(const Feature& feature) const {
  const auto part = QoxDerivedBodyUtil::DerivedPartOf(feature);
  return !part || !part.Peek()->Has(CollectorFlag::kReducedMemory);
}

void QoxDerivedSolidFeatureInterface::GetTargetBodies(const Feature& feature,
                                                      Bodies& bodies) const {
  const auto key = ZmoCast<QoxBodyKeyBuilder>(QoxDerivedBodyUtil::KeyOf(feature));
  if (!key) return QoxDerivedFeatureInterface::GetTargetBodies(feature, bodies);
  Bodies outputs;
  key.Peek()->GetOutputBodies(outputs);
  bodies.insert(bodies.end(), outputs.begin(), outputs.end());
}

void QoxDerivedSolidFeatureInterface::GetConsumedBodies(const Feature& feature,
                                                        Bodies& bodies) const {
  if (const auto key = ZmoCast<QoxBodyKeyBuilder>(QoxDerivedBodyUtil::KeyOf(feature)))
    key.Peek()->GetConsumedBodies(bodies);
}
