/*
 * Holds the stateless helpers with which derived bodies are created, recorded, placed and
 * labelled. PlaceInTarget alters the copy it is given, and the two label functions share one
 * separator, so that one recognizes what the other composed.
 */
#include "module/derive/bodies/body_placement.h"

#include "module/derive/tree/object/obj_key_builder.h"
#include "platform/kernel/body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/templates/template_factory.h"
#include "platform/services/body_manager_util.h"

namespace QoxDerivedBodyUtil {

ZmoRef<QoxFeature> NewFeature(const ZmoRef<QoxFragment>& fragment, const WyxGUID& type) {
  const auto of = ZmoTemplateMgr::GetTemplate(type);
  return of && fragment ? Zmo::New<QoxFeature>(fragment, fragment, of) : nullptr;
}

// A missing manager is tolerated, but the feature and its fragment must exist.
void RecordFeature(const ZmoRef<QoxFeature>& feature) {
  if (SvxBodyManagerUtil* manager = SvxBodyManagerUtil::Get()) manager->RecordFeature(feature);
  feature->GetFragment()->DependencyChange(feature);
}

bool IsOfType(const ZmoRef<QoxFeature>& feature, const WyxGUID& type) {
  return feature && feature.Peek()->GetTemplateGUID() == type;
}

ZmoRef<> BodyInPlaceOfSurfaceFeature(const ZmoRef<>& object) {
  const QoxFeature* feature = ZmoCast<QoxFeature>(object).Peek();
  const auto body = feature && feature->IsSurfaceFeature() ? feature->GetOutputBody() : nullptr;
  return body ? ZmoRef<>(body) : object;
}

WyxResult PlaceInTarget(const QoxDerivedObjKeyBuilder& key_builder, const ObxBODY& copy) {
  const ZuGeMatrix3d identity;
  // The component's place must be applied before the derive's transform, as the two generally do
  // not commute. If the first move fails, its error is returned and the second is not tried.
  if (const ZuGeMatrix3d position = key_builder.GetTransform(); position != identity) {
    if (WyxResult moved = obx::transform_body(position, copy); !moved.Succeeded()) return moved;
  }
  const QoxDerTransform derive = key_builder.GetDerTransform();
  if (derive.matrix == identity) return {};
  return derive.is_explicit ? ObxDerivedPartUtil::TransformBody(derive.matrix, copy)
                            : obx::transform_body(derive.matrix, copy);
}

bool IsLabelOfBody(const std::wstring& label, const std::wstring& body_label) {
  // An empty origin yields the bare prefix with its separator: for "Body" that is "Body::", which
  // matches "Body::Edge" but neither "Body2::Edge" nor "Body".
  return label.starts_with(JoinLabels(body_label, {}));
}

std::wstring JoinLabels(const std::wstring& body_label, const std::wstring& origin) {
  return body_label + L"::" + origin;
}

}  // namespace QoxDerivedBodyUtil
