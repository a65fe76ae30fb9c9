/*
 * Carries colours from a source component into a derive. Styles are copied by name, and the colour
 * of a feature lives in a record that is renamed here, or handed to the copier as a new or a
 * deleted node. TakeFeatureColor joins the two: it copies the style first, because the record
 * needs the name that the copy has in the target.
 */
#include "module/derive/bodies/body_colors.h"

#include <set>

#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/kernel/topology.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature.h"
#include "platform/model/styles/ff_color.h"
#include "platform/naming/face_color.h"
#include "platform/services/style_static_util.h"

namespace QoxDerivedPartUtil {

void CopyUsedRendStyles(const ZmoRef<QoxComponent>& source, const ZmoRef<QoxComponent>& target,
                        const ObxBODY& body) {
  SvxStyleStaticUtil* styles = SvxStyleStaticUtil::Get();
  if (!styles) return;
  std::set<std::wstring> names;
  for (const ObxFACE& face : obx::get_all_faces(body))
    for (const auto kind : {FqxFFColorKind::kFeature, FqxFFColorKind::kFace})
      if (const auto color = FqxFFColorUtil::GetFFColorData(kind, face)) names.insert(color->name);
  for (const std::wstring& name : names) styles->CopyStyle(name, source, target);
}

void SetFeatureColor(QoxDerivedCopier& copier, const ZmoRef<QoxFeature>& feature,
                     const std::wstring& name) {
  const auto record = QoxFFColor::Of(feature);
  if (name.empty()) {
    copier.AddToDeletedNodes(record);
  } else if (record) {
    // A record that coloured only faces now has to serve the feature too, so its kind is widened
    // and the face colours stay.
    if (record->GetKind() == QoxFFColor::kFaces) record->SetKind(QoxFFColor::kFeatureAndFaces);
    record->SetColorName(name);
  } else if (feature && feature.Peek()->IsHealthy()) {
    // Health matters only for a new record; an existing one is renamed even on a sick feature.
    copier.AddToNewNodes(Zmo::New<QoxFFColor>(feature, feature, QoxFFColor::kFeature, name));
  }
}

std::wstring TakeFeatureColor(QoxDerivedCopier& copier, const ZmoRef<QoxFeature>& feature,
                              const ZmoRef<QoxComponent>& source, const std::wstring& name) {
  SvxStyleStaticUtil* styles = SvxStyleStaticUtil::Get();
  const std::wstring used =
      styles ? styles->CopyStyle(name, source, copier.GetFragment()->GetContainer()) : name;
  // Without kMaintainColor the empty name takes the record away, yet the style has been copied and
  // its name is still returned.
  const bool is_maintained = copier.GetDerivedCollector()->Has(CollectorFlag::kMaintainColor);
  SetFeatureColor(copier, feature, is_maintained ? used : std::wstring());
  return used;
}

bool TakesColorsNow(const QoxDerivedCopier& copier) {
  const QoxDerivedCollector* derive = copier.GetDerivedCollector().Peek();
  // No collector means no. A source-driven derive says yes only with kAssocDV; one that is not
  // source-driven says yes either way.
  return derive &&
         (derive->Has(CollectorFlag::kAssocDV) || !derive->Has(CollectorFlag::kSourceDriven));
}

}  // namespace QoxDerivedPartUtil
