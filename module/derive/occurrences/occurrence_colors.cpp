// The colours of a derived occurrence. Unless the derive maintains colours they are only read.
#include "module/derive/bodies/body_colors.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "platform/derive/copier.h"
#include "platform/kernel/topology.h"
#include "platform/model/documents/part.h"
#include "platform/model/styles/ff_color.h"
#include "platform/naming/face_color.h"
#include "platform/services/design_view_util.h"
#include "platform/services/style_static_util.h"

namespace {

// The name that the style goes by in the target.
std::wstring StyleInTarget(const std::wstring& color, const ZmoRef<QoxComponent>& source,
                           const ZmoRef<QoxComponent>& target) {
  // Without the style service, or for an empty name, the name is returned unchanged.
  auto* styles = SvxStyleStaticUtil::Get();
  return styles && !color.empty() ? styles->CopyStyle(color, source, target) : color;
}

}  // namespace

void QoxBodyOccFeatKeyBuilder::SetCol(std::wstring color, bool is_override) {
  color_ = std::move(color);
  color_is_override_ = is_override;
}

// The body colour is recorded in either case, but an override on the occurrence keeps its place:
// with an override of red, a blue body changes body_color_ and leaves color_ red.
void QoxBodyOccFeatKeyBuilder::SetBodyCol(const std::wstring& color, bool is_override) {
  body_color_ = color;
  if (!color_is_override_) SetCol(color, is_override);
}

// Gives one name per body, in the order of the bodies; UniteBodies relies on this when it indexes
// names by body.
QoxBodyOccFeatKeyBuilder::BodyColors QoxBodyOccFeatKeyBuilder::GetBodyColors(
    const std::vector<ObxBODY>& bodies) const {
  const auto root = GetSrcRootComp();
  const auto part = ZmoCast<QoxPart>(GetSrcOccComp());
  const SvxDesignViewUtil* views = part ? SvxDesignViewUtil::For(root) : nullptr;

  // The result is an override only if the colour of each body is one; no bodies means no override.
  BodyColors colors{.is_override = !bodies.empty()};
  for (const ObxBODY& body : bodies) {
    SvxDesignViewUtil::Color color;
    if (views)
      color = views->GetColor(root, GetSrcPath(), part.Peek()->GetBody(body),
                              GetDerCollector().Peek()->GetDVName());
    colors.is_override &= color.is_override;
    // A body without a colour of its own takes the occurrence's. With color_ blue, a nameless body
    // and a blue one count as the same colour; a red one beside them makes all_same false.
    colors.names.push_back(color.name.empty() ? color_ : color.name);
    colors.all_same &= colors.names.back() == colors.names.front();
  }
  return colors;
}

void QoxBodyOccFeatKeyBuilder::OnCopyColor(const ObxBODY&, const ObxBODY& copy,
                                           const std::wstring& color, bool all_same) const {
  if (!HasFlag(CollectorFlag::kMaintainColor)) return;
  QoxDerivedPartUtil::CopyUsedRendStyles(GetSrcOccComp(), GetTrgComp(), copy);
  // A shared colour is left to the feature as a whole. Differing colours have to go onto the faces
  // now, because after the union the bodies can no longer be told apart.
  if (!all_same) CopyColorToFaceColor(copy, color, GetSrcOccComp());
}

void QoxBodyOccFeatKeyBuilder::CopyColorToFaceColor(const ObxBODY& body, const std::wstring& color,
                                                    const ZmoRef<QoxComponent>& source) const {
  if (!color.empty() && HasFlag(CollectorFlag::kMaintainColor))
    ApplyColorToFaceColor(body, StyleInTarget(color, source, GetTrgComp()));
}

void QoxBodyOccFeatKeyBuilder::ApplyColorToFaceColor(const ObxBODY& body,
                                                     const std::wstring& style) const {
  using namespace FqxFFColorUtil;
  if (!HasFlag(CollectorFlag::kMaintainColor)) return;
  // Faces that already have a feature or face colour keep it, so this fills gaps and does not
  // repaint.
  for (const ObxFACE& face : obx::get_all_faces(body))
    if (!GetFFColorData(FqxFFColorKind::kFeature, face) &&
        !GetFFColorData(FqxFFColorKind::kFace, face))
      AttachFFColorAttrib(face, FFColorInfo::make(FqxFFColorKind::kFace, style));
}

void QoxBodyOccFeatKeyBuilder::ApplyColor(const ObxBODY& body) {
  if (!HasFlag(CollectorFlag::kMaintainColor)) return;
  // A null body skips the copying of styles, but the feature still gets its colour below.
  if (!color_.empty() && !color_is_override_ && body)
    QoxDerivedPartUtil::CopyUsedRendStyles(GetSrcOccComp(), GetTrgComp(), body);
  // An override is looked up in the root of the source assembly, any other colour in the
  // occurrence's own component, since that is the document the style is copied from.
  ApplyOverrideColor(
      StyleInTarget(color_, color_is_override_ ? GetSrcRootComp() : GetSrcOccComp(), GetTrgComp()));
}

// In reduced-memory mode the feature colours the faces itself.
void QoxBodyOccFeatKeyBuilder::ApplyOverrideColor(const std::wstring& style) {
  if (!HasFlag(CollectorFlag::kMaintainColor)) return;
  // Colours that the user gave to single faces outlast an update, but not an edit of the derive.
  if (const auto record = QoxFFColor::Of(GetFeature());
      record && !HasFlag(CollectorFlag::kSourceDriven))
    record->SetKind(QoxFFColor::kFeature);
  QoxDerivedPartUtil::SetFeatureColor(*GetCopier(), GetFeature(),
                                      IsLiveReducedMemory() ? std::wstring() : style);
}
