// The colours of a derived body, and its feature's label and visibility in the browser.
#include "module/derive/bodies/body_key_builder.h"

#include "module/derive/bodies/body_colors.h"
#include "module/derive/bodies/body_placement.h"
#include "module/derive/documents/derived_labels.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "platform/derive/copier.h"
#include "platform/kernel/topology.h"
#include "platform/model/documents/part.h"
#include "platform/naming/face_color.h"
#include "platform/services/design_view_util.h"

using namespace QoxDerivedBodyUtil;

// Works on the copied kernel body first and on the feature after it. It answers true on each path,
// so a colour that cannot be taken does not fail the update.
bool QoxBodyKeyBuilder::OnCopyColors(const ZmoRef<QoxBody>&, const ObxBODY& body) {
  const auto copier = GetCopier();
  const auto source = GetSrcRootComp();
  FeatureToFaceColor(body, {});
  QoxDerivedPartUtil::CopyUsedRendStyles(source, GetTrgComp(), body);

  // Without a design view service or a source component, for a consumed source, or when the copier
  // takes no colours now, the feature keeps the colour it has.
  const SvxPartDesignViewUtil* views = SvxPartDesignViewUtil::Get();
  if (!views || !source || IsSourceConsumed() || !QoxDerivedPartUtil::TakesColorsNow(*copier))
    return true;
  const auto color = views->GetColor(source, {}, GetSrcNode(), GetDerCollector()->GetDVName());
  QoxDerivedPartUtil::TakeFeatureColor(*copier, GetFeature(), source, color.name);
  return true;
}

void QoxBodyKeyBuilder::FeatureToFaceColor(const ObxBODY& body, const std::wstring& kept) const {
  using enum FqxFFColorKind;
  // Only a derived part can lose its colours here; under another kind of collector the flag is not
  // asked, and the faces are converted.
  if (ZmoIs<QoxDerivedPart>(GetDerCollector()) && !HasFlag(CollectorFlag::kMaintainColor))
    return StripAllAttribs(body);
  for (const ObxFACE& face : obx::get_all_faces(body)) {
    const auto color = FqxFFColorUtil::GetFFColorData(kFeature, face);
    // A face's own colour wins. With `kept` "A", a face with feature colour "B" and no face colour
    // gets face colour "B"; one that already has a face colour, or whose feature colour is "A", is
    // passed over.
    if (color && color->name != kept && !FqxFFColorUtil::GetFFColorData(kFace, face))
      FqxFFColorUtil::AttachFFColorAttrib(face, FFColorInfo::make(kFace, color->name));
  }
}

void QoxBodyKeyBuilder::StripAllAttribs(const ObxBODY& body) {
  FqxFFColorUtil::DetachFFColorAttrib(body, FqxFFColorKind::kFeature);
  FqxFFColorUtil::DetachFFColorAttrib(body, FqxFFColorKind::kFace);
}

bool QoxBodyKeyBuilder::IsBrowserVisible() const {
  if (consumed_ || HasFlag(CollectorFlag::kReducedMemory)) return false;
  const auto source = GetSrcNode();
  // A body whose source is gone stays visible.
  if (!source) return true;
  // The source node itself is judged unless the parent component puts another object in its place.
  // What is then no body, or has no kernel bodies, is hidden.
  ZmoRef<QoxNode> used = source;
  if (const auto component = GetParentCompSrcKey()) component.Peek()->GetSrcObj(source, used);
  const auto body = ZmoCast<QoxBody>(used);
  return body && !body.Peek()->GetModelerBodies().empty();
}

std::wstring QoxBodyKeyBuilder::GetBrowserLableOfBody() const {
  return QoxDerivedUtil::GetDefaultBodyLabel(GetSrcBodyNode());
}

bool QoxBodyKeyBuilder::OnUpdateBrowser(bool) {
  // After a broken link neither label nor visibility follows the source any more.
  return broken_link_ || UpdateBrowser(GetSrcBodyNode(), GetFeature(), GetDerCollector(), this);
}

bool QoxBodyKeyBuilder::UpdateBrowser(const ZmoRef<QoxBody>& source,
                                      const ZmoRef<QoxFeature>& feature,
                                      const ZmoRef<QoxDerivedCollector>& collector,
                                      const ZmoRef<QoxBodyKeyBuilder>& key_builder) {
  if (!feature || !collector) return true;
  const QoxBodyKeyBuilder* key = key_builder.Peek();
  // Without a key builder, reduced-memory mode alone decides.
  if (key ? key->IsBrowserVisible() : !collector->Has(CollectorFlag::kReducedMemory))
    QoxBrowserUtil::UnHideBrowserChild(collector, feature);
  else
    QoxBrowserUtil::HideBrowserChild(collector, feature);

  const std::wstring label =
      key ? key->GetBrowserLableOfBody() : QoxDerivedUtil::GetDefaultBodyLabel(source);
  const std::wstring present = feature->GetBrowserLabel();
  // A fitting label is kept, so repeated updates do not rename the feature. The bare body label is
  // enough for a surface body feature.
  if (IsLabelOfBody(present, label) ||
      (present == label && IsOfType(feature, QoxSurfaceBodyInitializer::g_guid)))
    return true;
  feature->SetBrowserLabel(QoxBrowserUtil::FirstFreeLabel(
      feature->GetFragment(), JoinLabels(label, collector->GetLabel())));
  return true;
}
