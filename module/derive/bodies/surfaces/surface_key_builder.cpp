/*
 * Derives one surface body through a feature with its own one-sheet input and an output that is
 * either its own or the derive's shared composite. Set stores ready geometry from the source key,
 * and the next kernel copy uses it up in place of the source body. Colours are then worked out
 * from the design view, the source feature and the derive's settings. The label update is static,
 * so that composite surfaces go through it as well.
 */
#include "module/derive/bodies/surfaces/surface_key_builder.h"

#include "module/derive/bodies/body_colors.h"
#include "module/derive/bodies/body_placement.h"
#include "module/derive/bodies/features/body_feature_util.h"
#include "module/derive/bodies/surfaces/surface_features.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/derived_util.h"
#include "module/resources/message_ids.h"
#include "module/storage/meta_type_library.h"
#include "platform/base/resources.h"
#include "platform/model/browser/browser_info_attribute.h"
#include "platform/model/styles/ff_color.h"
#include "platform/services/design_view_util.h"

TVQO_DEFINE(QoxSurfaceBodyKeyBuilder, "{4CAA281F-F53B-4D6E-B713-A6C9B6E2D003}");

using namespace QoxDerivedBodyUtil;

namespace {

// Empty when the feature that makes the body has no colour of its own.
std::wstring ColorOfSurfaceFeature(const ZmoRef<QoxBody>& body) {
  // Two conditions must hold: the feature has a colour record, and that record colours the feature
  // itself.
  const auto record = QoxFFColor::Of(QoxSurfaceBodyKeyBuilder::GetSurfaceFeature(body));
  return record && record.Peek()->ColorsFeature() ? record.Peek()->GetColorName() : std::wstring();
}

}  // namespace

ZmoRef<QoxFeature> QoxSurfaceBodyKeyBuilder::GetSurfaceFeature(const ZmoRef<QoxBody>& body) {
  return QoxDerivedUtil::GetSurfaceFeature(body);
}

bool QoxSurfaceBodyKeyBuilder::Set(const HlxDerivedSrcKey* key) {
  const auto* surface = dynamic_cast<const TvxSurfaceBodySrcKey*>(key);
  if (!surface) return false;
  // Bodies and flag are stored together, because the flag says how those very bodies may be
  // treated.
  pending_bodies_ = surface->GetReadyBodies().bodies;
  take_over_ = surface->GetReadyBodies().take_over;
  return QoxDerivedObjKeyBuilder::Set(key);
}

bool QoxSurfaceBodyKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                           const ZmoRef<QoxFragment>& fragment) {
  const auto copier = GetCopier();
  const auto feature =
      copier ? NewSurfaceFeature(QoxSurfaceBodyInitializer::g_guid, {}, fragment) : nullptr;
  if (!feature) return false;
  SetTrgNode(feature);

  // The copier of a derived part does not share, even with the work-surface flag set. Its surfaces
  // each get a one-sheet result.
  const bool shares = HasFlag(CollectorFlag::kWorkSurface) && !ZmoIs<QoxDerivedPartCopier>(copier);
  auto output = shares ? FindSharedComposite(*copier) : nullptr;
  // The kind has to follow the sharing decision: FindSharedComposite looks for a composite, so a
  // one-sheet body made here would not be found by the next surface.
  if (!output) output = NewResultBody(fragment, shares ? Result::kComposite : Result::kOneSheet);
  feature->SetState(QoxDerivedBodyCopier::kCachedBody,
                    Zmo::New<QoxBody>(fragment, fragment, Gyx::BodyType::kSurface));
  feature->SetState(QoxDerivedBodyCopier::kTargetBody, output);
  RecordFeature(feature);
  // Goes straight to the object class and passes over the build step of the body class.
  return QoxDerivedObjKeyBuilder::OnBuildNode(node, fragment);
}

ObxBODY QoxSurfaceBodyKeyBuilder::OnCopyDerivedKernelBody(const ZmoRef<QoxBody>& source) {
  if (pending_bodies_.empty()) return QoxBodyKeyBuilder::OnCopyDerivedKernelBody(source);
  // Emptying the list makes the ready body good for one update; the following one copies from the
  // source again.
  const ObxBODY ready = std::exchange(pending_bodies_, {}).front();
  // A body that may be used up and already lies in the right partition is handed on as it is. In
  // another partition it has to be copied.
  if (take_over_ && obx::PartitionOf(ready) == GetCopyPartition()) return ready;
  const ObxBODY copy = CopyDerivedKernelBody(ready);
  // Deleted only after the copy exists, since the copy is read from it, and only with leave to use
  // it up.
  if (copy && take_over_) obx::delete_entity(ready);
  return copy;
}

bool QoxSurfaceBodyKeyBuilder::OnCopyColors(const ZmoRef<QoxBody>&, const ObxBODY& body) {
  const auto copier = GetCopier();
  const auto root = GetSrcRootComp();
  // Without a source root there is no view to ask. The colours stay as copied, and this is no
  // failure.
  if (!root) return true;
  // When the derive takes no colours at present, the colour already recorded on the target feature
  // is put on the new faces. With no record the name is empty.
  if (!QoxDerivedPartUtil::TakesColorsNow(*copier)) {
    // The new copy has to look as the one that it replaces.
    const auto record = QoxFFColor::Of(GetFeature());
    FeatureToFaceColor(body, record ? record.Peek()->GetColorName() : std::wstring());
    return true;
  }

  const auto source = GetSrcBodyNode();
  SvxDesignViewUtil::Color shown;
  if (const SvxDesignViewUtil* views = SvxDesignViewUtil::For(root))
    shown = views->GetColor(root, GetSrcPath(), source, GetDerCollector()->GetDVName());
  // A view override beats the source feature's own colour, which beats the shown one. If the view
  // shows Red without an override and the feature is Blue, Blue is passed on; with an override it
  // is Red.
  const std::wstring own = shown.is_override ? std::wstring() : ColorOfSurfaceFeature(source);
  // The second node names where the colour comes from: the root for an override, otherwise the
  // source occurrence.
  const std::wstring used = QoxDerivedPartUtil::TakeFeatureColor(
      *copier, GetFeature(), shown.is_override ? root : GetSrcOccComp(),
      own.empty() ? shown.name : own);

  // Under an override no colour is written to the faces, and the copied attributes are removed as
  // well.
  if (shown.is_override)
    StripAllAttribs(body);
  else
    FeatureToFaceColor(body, used);
  return true;
}

bool QoxSurfaceBodyKeyBuilder::IsBrowserVisible() const {
  return !StandsUnderDerivedAssembly(GetFeature());
}

bool QoxSurfaceBodyKeyBuilder::OnGetNewBrowserParent(
    const ZmoRef<QoxNode>&, ZmoRef<QoxNode>& parent,
    QoxBrowserUtil::EInsertionLocationType& location) {
  PlaceShareOfComposite(*this, parent, location);
  return true;
}

bool QoxSurfaceBodyKeyBuilder::OnUpdateBrowser(bool) {
  return UpdateBrowser(GetSrcNode(), GetTrgNode(), GetCopier());
}

bool QoxSurfaceBodyKeyBuilder::UpdateBrowser(const ZmoRef<QoxNode>& source,
                                             const ZmoRef<QoxNode>& target,
                                             const ZmoRef<QoxDerivedCopier>& copier) {
  // A source without browser information has no label to pass on, which counts as success.
  return !QoxBrowserInfoAttribute::Of(source) ||
         UpdateBrowser(source.Peek()->GetBrowserLabel(), target, copier);
}

bool QoxSurfaceBodyKeyBuilder::UpdateBrowser(const std::wstring& label,
                                             const ZmoRef<QoxNode>& target,
                                             const ZmoRef<QoxDerivedCopier>& copier) {
  if (!QoxBrowserInfoAttribute::Of(target)) return true;
  const std::wstring present = target->GetBrowserLabel();
  // Stops repeated updates from relabelling. A target once named after "Srf1" is recognised as
  // such and kept; without this test MakeUniqueLabel would give it another name each time.
  if (present == label || IsLabelOfBody(present, label)) return true;
  target->SetBrowserLabel(QoxBrowserUtil::MakeUniqueLabel(
      target->GetFragment(),
      JoinLabels(label, Wyx::LoadWyxMessage(TvxMessage::kSurfaceLabelSuffix))));
  // Reached only after a real change of label, so an unchanged target is not listed as edited. The
  // copier may be null.
  if (copier) copier->AddToEditedNodes(target);
  return true;
}

DestroyVerdict QoxSurfaceBodyKeyBuilder::CanDestroy(const HlxRootDerivedNode* root) const {
  // Asks the object class directly, so a verdict of the body class in between does not apply to
  // surfaces.
  return QoxDerivedObjKeyBuilder::CanDestroy(root);
}

bool QoxSurfaceBodyKeyBuilder::OnDestroy() {
  // Comes before the base call, so that a composite still used by other features is detached
  // before this feature goes.
  LeaveSharedComposite(*this, GetFeature());
  return QoxBodyKeyBuilder::OnDestroy();
}

bool TvxSurfaceBodySrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                    const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  // The base call gets the finished key builder, so this type has to be created first.
  key_builder = Zmo::New<QoxSurfaceBodyKeyBuilder>(ent, ent);
  return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
}
