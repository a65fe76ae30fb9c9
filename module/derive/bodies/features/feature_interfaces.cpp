#include "module/derive/bodies/features/feature_interfaces.h"

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/bodies/features/body_feature_util.h"
#include "module/derive/documents/derived_part.h"
#include "platform/derive/copier.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/component_def.h"

void QoxDerivedFeatureInterface::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (auto body = QoxBodyKeyBuilder::GetBodyFromFeature(feature, QoxDerivedBodyCopier::kTargetBody))
    bodies.push_back(std::move(body));
}

// The faces of a derived body were named in the source, so naming looks there while the link
// holds and the source can be opened; else it has no fragment to look in.
bool QoxDerivedFeatureInterface::HasNestedFragmentForNaming(const Feature& feature,
                                                            ZmoRef<QoxFragment>& fragment,
                                                            bool& is_nested, bool wanted) const {
  is_nested = true;
  fragment = nullptr;
  if (!wanted) return true;
  const auto part =
      feature.Peek()->GetFragment().Peek()->GetFirstTypeSuccessor<QoxDerivedPart>(feature);
  if (!part) return false;
  const auto& definition = part.Peek()->GetDerivedCopier()
                               ? part.Peek()->GetDerivedCopier().Peek()->GetCompDef()
                               : ZmoRef<QoxComponentDef>();
  const bool is_future = RefusesFutureSource() && part.Peek()->IsFuture();
  const bool reaches_source = definition && !part.Peek()->IsLinkBroken() &&
                              !part.Peek()->IsLinkSuppressed() && definition.Peek()->IsValid() &&
                              definition.Peek()->CheckSource().IsOk() && !is_future;
  if (reaches_source) fragment = definition.Peek()->GetComponent().Peek()->GetFragment();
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
