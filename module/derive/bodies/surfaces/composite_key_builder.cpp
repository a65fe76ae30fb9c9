/*
 * Derives a composite surface through a feature with two bodies: an input that holds placed copies
 * of the source sheets, and an output that several features may share when the derive is in
 * work-surface mode. The source key hands over ready bodies in Set, the build step makes the
 * feature and its bodies, and each update refills the input, except in live reduced-memory mode.
 * On destruction the feature first lets go of a shared output, so that the other features keep it.
 */
#include "module/derive/bodies/surfaces/composite_key_builder.h"

#include "module/derive/bodies/body_placement.h"
#include "module/derive/bodies/features/body_feature_util.h"
#include "module/derive/bodies/surfaces/surface_features.h"
#include "module/derive/bodies/surfaces/surface_key_builder.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/collector_state.h"
#include "platform/derive/copier.h"
#include "platform/kernel/marks.h"
#include "platform/model/styles/ff_color.h"
#include "platform/naming/name_util.h"

TVQO_DEFINE(QoxCompositeSurfaceKeyBuilder, "{DC096D88-C91F-40D4-AFC0-FA6CB38496BB}");

using namespace QoxDerivedBodyUtil;

namespace {

// The input is the cached state. A null feature gives null, so callers may pass GetFeature
// unchecked, but they have to test the result.
ZmoRef<QoxMultiBody> InputOf(const ZmoRef<QoxFeature>& feature) {
  return feature ? feature.Peek()->GetState<QoxMultiBody>(QoxDerivedBodyCopier::kCachedBody)
                 : nullptr;
}

}  // namespace

ZmoRef<QoxFeature> QoxCompositeSurfaceKeyBuilder::GetFeature() const {
  return ZmoCast<QoxFeature>(GetTrgNode());
}

bool QoxCompositeSurfaceKeyBuilder::Set(const HlxDerivedSrcKey* key) {
  const auto* composite = dynamic_cast<const TvxCompositeSurfaceSrcKey*>(key);
  // A key of another type, or a null one, is refused before anything is changed.
  if (!composite) return false;
  // Kept until CopySourceBodies takes them, since the input body may not exist yet when the key is
  // set.
  pending_bodies_ = composite->GetReadyBodies().bodies;
  return QoxDerivedObjKeyBuilder::Set(key);
}

bool QoxCompositeSurfaceKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                                const ZmoRef<QoxFragment>& fragment) {
  const auto derive = GetDerCollector();
  const auto feature =
      derive ? NewSurfaceFeature(QoxCompositeBodyInitializer::g_guid, {}, fragment) : nullptr;
  if (!feature) return false;
  // Has to come before the first update, which reaches the input through GetFeature.
  SetTrgNode(feature);

  auto output =
      derive->Has(CollectorFlag::kWorkSurface) ? FindSharedComposite(*GetCopier()) : nullptr;
  // The first feature of a work-surface derive finds no composite and makes it; the next ones find
  // that one through the copier. In other modes each feature gets its own.
  if (!output) output = NewResultBody(fragment, Result::kComposite);
  // The input belongs to this feature alone, even where the output is shared, so refilling it does
  // not disturb the sheets of other features.
  feature->SetState(QoxDerivedBodyCopier::kCachedBody, Zmo::New<QoxMultiBody>(fragment, fragment));
  feature->SetState(QoxDerivedBodyCopier::kTargetBody, output);
  // Gives the feature a way to the collector, which it needs when it has to fetch the bodies
  // itself.
  feature->SetState(QoxCompositeBodyInitializer::kCollectorState,
                    Zmo::New<QoxDerColState>(this, fragment, derive));
  RecordFeature(feature);
  return QoxDerivedObjKeyBuilder::OnBuildNode(node, fragment);
}

bool QoxCompositeSurfaceKeyBuilder::OnUpdateNode(QoxComputeContext* context,
                                                 const ZmoRef<QoxNode>& node, bool& built) {
  // A source that is no composite any more fails the update; OnSyncCheckDestroy asks for the
  // removal of such a key builder.
  const auto source = ZmoCast<QoxMultiBody>(node);
  if (!source) return false;
  // In reduced-memory mode the feature fetches the bodies itself.
  if (!GetDerCollector()->IsLiveReducedMemory() && !CopySourceBodies(source)) return false;
  // The input is what changed, so it is the input and not the feature that goes on the edited
  // list.
  GetCopier()->AddToEditedNodes(InputOf(GetFeature()));
  return QoxDerivedObjKeyBuilder::OnUpdateNode(context, node, built);
}

bool QoxCompositeSurfaceKeyBuilder::CopySourceBodies(const ZmoRef<QoxMultiBody>& source) {
  const auto input = InputOf(GetFeature());
  // The exchange empties the list, so ready bodies serve one call only, whether it succeeds or
  // not. The next call without a new key reads the source.
  std::vector<ObxBODY> originals = std::exchange(pending_bodies_, {});
  if (!input || (originals.empty() && !source)) return false;
  if (originals.empty()) originals = source.Peek()->GetModelerBodies();

  // Copies gather here before the input is cleared. If the third of three sheets fails, the scoped
  // copies are freed and the input still holds its old sheets.
  std::vector<ScopedBody> copies;
  for (const ObxBODY& original : originals) {
    ScopedBody& copy = copies.emplace_back();
    // Copied into the partition of the input, which is to own the copy.
    if (!obx::copy_body(original, *copy, obx::PartitionOfZmoSegmented(input)).Succeeded())
      return false;
    // Decals and match marks of the source are taken off the copy, not the original. Placement
    // follows, and its failure drops the whole set.
    ObxDecalUtil::StripDecalAttribs(*copy);
    FqxNameUtil::StripMatchedAttrib(*copy);
    if (!PlaceInTarget(*this, *copy).Succeeded()) return false;
  }
  // All its sheets go by the id of the input, as the one sheet of a surface body does.
  input->Clear();
  // Release passes each copy from its scope to the input.
  for (ScopedBody& copy : copies) input->AddModelerBody(copy.Release(), input->GetNodeId());
  return true;
}

void QoxCompositeSurfaceKeyBuilder::GetDependents(QoxDependencies& dependents) const {
  // The input hangs on the feature's state and not on the target node, so it is named here in
  // addition to what the base class reports.
  dependents.Add(InputOf(GetFeature()));
  QoxDerivedObjKeyBuilder::GetDependents(dependents);
}

bool QoxCompositeSurfaceKeyBuilder::IsBrowserVisible() const {
  return !StandsUnderDerivedAssembly(GetTrgNode());
}

bool QoxCompositeSurfaceKeyBuilder::OnGetNewBrowserParent(
    const ZmoRef<QoxNode>&, ZmoRef<QoxNode>& parent,
    QoxBrowserUtil::EInsertionLocationType& location) {
  PlaceShareOfComposite(*this, parent, location);
  return true;
}

bool QoxCompositeSurfaceKeyBuilder::OnUpdateBrowser(bool) {
  return QoxSurfaceBodyKeyBuilder::UpdateBrowser(GetSrcNode(), GetTrgNode(), GetCopier());
}

bool QoxCompositeSurfaceKeyBuilder::OnSyncCheckDestroy(const HlxDerivedSrcKey* key,
                                                       bool unwanted) const {
  // A yes from the base class is final. The test below only adds a reason: the source node has
  // turned into something other than a composite. A key that is no object key gives no such
  // reason.
  if (QoxDerivedKeyBuilder::OnSyncCheckDestroy(key, unwanted)) return true;
  const auto* object = dynamic_cast<const TvxDerivedObjSrcKey*>(key);
  return object && !ZmoIs<QoxMultiBody>(object->GetSrcNode());
}

bool QoxCompositeSurfaceKeyBuilder::OnDestroy() {
  // Must precede the base call, while the feature and its target state are still there to be read.
  LeaveSharedComposite(*this, GetFeature());
  return QoxDerivedObjKeyBuilder::OnDestroy();
}

DependentRole QoxCompositeSurfaceKeyBuilder::OnIsInUse(const ZmoRef<QoxNode>& node) const {
  // The feature and its colour record do not count as users. A body does not decide by itself
  // either, but passes the question on; other nodes are left to the base class.
  if (ZmoIs<QoxFeature>(node) || ZmoIs<QoxFFColor>(node)) return DependentRole::kNoUse;
  return ZmoIs<QoxBody>(node) ? DependentRole::kPassThrough
                              : QoxDerivedObjKeyBuilder::OnIsInUse(node);
}

bool TvxCompositeSurfaceSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                         const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  // The key builder is made first, because the base call works on the one it is given.
  key_builder = Zmo::New<QoxCompositeSurfaceKeyBuilder>(ent, ent);
  return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
}
