
/*
 * Builds and updates a single copier feature that stands for the bodies of a derived part in
 * reduced-memory mode. Its cached and target states name the same existing body, so no body is
 * made here. The build step creates the feature and sets it as target node, through which the
 * later steps find it again. Each update looks the body up afresh, since the first body of the
 * derive can change, and puts the feature back in its browser place.
 */
#include "module/derive/bodies/body_key_builder.h"

#include "module/derive/bodies/body_placement.h"
#include "module/derive/bodies/copier_state.h"
#include "module/derive/documents/derived_part.h"
#include "module/resources/message_ids.h"
#include "module/storage/meta_type_library.h"
#include "platform/base/resources.h"
#include "platform/derive/copier.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_attributes.h"

TVQO_DEFINE(QoxRMMFeatKeyBuilder, "{B0B886C5-7C38-46CD-9E12-0FD2AECFA83A}");

namespace {

// Sets both states to one body, which may be null, and records the feature only afterwards, so
// that the record is made with the new states.
void Hold(const ZmoRef<QoxFeature>& feature, const ZmoRef<QoxBody>& body) {
  feature->SetState(QoxDerivedBodyCopier::kCachedBody, body);
  feature->SetState(QoxDerivedBodyCopier::kTargetBody, body);
  QoxDerivedBodyUtil::RecordFeature(feature);
}

}  // namespace

ZmoRef<QoxFeature> QoxRMMFeatKeyBuilder::GetFeature() const {
  return ZmoCast<QoxFeature>(GetTrgNode());
}

ZmoRef<QoxBody> QoxRMMFeatKeyBuilder::GetRMMBody() const {
  // A folder without a target body is no end of the search: it falls through to the stored solid
  // body. If the target component is no part either, the result is null.
  if (const auto folder = FindParentKeyBuilder<QoxDerivedBodyFolderKeyBuilder>()) {
    if (auto first = folder.Peek()->GetFirstTrgBody(QoxDerivedBodyFolderKeyBuilder::Kind::kAny))
      return first;
  }
  const auto part = ZmoCast<QoxPart>(GetTrgComp());
  return part ? part.Peek()->GetStoredSolidBody() : nullptr;
}

bool QoxRMMFeatKeyBuilder::CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const {
  // Against a body key builder the answer is true whatever the references are. Against other kinds
  // the order of the references decides.
  return ZmoIs<QoxBodyKeyBuilder>(other) || ZmoRef(this) < other;
}

DestroyVerdict QoxRMMFeatKeyBuilder::CanDestroy(const HlxRootDerivedNode*) const {
  // The flag of the collector alone decides and the root is ignored. Once the derive leaves
  // reduced-memory mode, or has no collector, the key builder may go.
  const auto collector = GetDerCollector();
  return collector && collector.Peek()->Has(CollectorFlag::kReducedMemory)
             ? DestroyVerdict::kKeep
             : DestroyVerdict::kDestroy;
}

bool QoxRMMFeatKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                       const ZmoRef<QoxFragment>& fragment) {
  const auto part = ZmoCast<QoxDerivedPart>(GetDerCollector());
  // A collector that is no derived part yields no feature, and the build fails before any state or
  // target node is set.
  const auto feature =
      part ? QoxDerivedBodyUtil::NewFeature(fragment, QoxDerivedBodyCopier::g_guid) : nullptr;
  if (!feature) return false;
  feature->SetState(QoxDerivedBodyCopier::kCopierState, Zmo::New<QoxDPCState>(this, part));
  Zmo::New<QoxRMMFeatureAttribute>(feature, feature);
  // From here on GetFeature finds the feature.
  SetTrgNode(feature);
  Hold(feature, GetRMMBody());
  return QoxDerivedCoreOnlyObjKeyBuilder::OnBuildNode(node, fragment);
}

bool QoxRMMFeatKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                        bool& built) {
  const auto feature = GetFeature();
  if (!feature) return false;
  // Records again only if the body has changed. If the cached state holds body A and the lookup
  // now gives B, both states become B; if it gives null, both become null.
  if (const auto body = GetRMMBody(); body != feature->GetState(QoxDerivedBodyCopier::kCachedBody))
    Hold(feature, body);
  // Runs on every update, even with an unchanged body, so the feature stays the last child of the
  // derive.
  QoxBrowserUtil::DoReorderSurgery(feature, GetDerCollector(), QoxBrowserUtil::kLastChild);
  GetCopier()->AddToEditedNodes(feature);
  return QoxDerivedCoreOnlyObjKeyBuilder::OnUpdateNode(context, node, built);
}

bool QoxRMMFeatKeyBuilder::OnUpdateBrowser(bool) {
  // Made anew from the current label of the derive, so a renamed derive passes its name on at the
  // next browser update.
  GetFeature()->SetBrowserLabel(GetDerCollector()->GetLabel() +
                                Wyx::LoadWyxMessage(TvxMessage::kReducedMemoryLabelSuffix));
  return true;
}
