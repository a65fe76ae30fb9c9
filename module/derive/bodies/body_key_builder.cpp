// Building and updating the feature of a derived body, and the end of its link. What became of
// consumed bodies is in body_key_builder_outputs.cpp, health in body_key_builder_health.cpp,
// colours and labels in body_key_builder_appearance.cpp.

#include "module/derive/bodies/body_key_builder.h"

#include <algorithm>

#include "module/derive/bodies/body_placement.h"
#include "module/derive/bodies/copier_state.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/derived_part_holder.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "module/storage/meta_type_library.h"
#include "platform/kernel/body.h"
#include "platform/kernel/marks.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node_event.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/services/scene_access_util.h"

TVQO_DEFINE(QoxBodyKeyBuilder, "{86197AE1-152A-44E4-97C8-8074E67153B8}");

using namespace QoxDerivedBodyUtil;

namespace {

// GetDerivedBodyFeature answers null for a type that is not listed here, whatever the body's
// neighbours are.
constexpr WyxGUID kTypesThatCarryABody[] = {
    QoxSurfaceBodyInitializer::g_guid, QoxDerivedBodyCopier::g_guid, QoxWorkBodyInitializer::g_guid,
    QoxCompositeBodyInitializer::g_guid};

bool IsSurface(const ZmoRef<QoxBody>& body) {
  return body && body.Peek()->IsFlagOn(kQoxWorkSurfaceFlag);
}

// The body lives in the copier's fragment and is registered with the copier as a new node, as
// every body made by BuildFeature must be.
ZmoRef<QoxBody> NewBody(QoxDerivedCopier& copier, Gyx::BodyType type) {
  const auto body = Zmo::New<QoxBody>(copier.GetFragment(), copier.GetFragment(), type);
  copier.AddToNewNodes(body);
  return body;
}

// A body without a scene, or not yet in it, is announced as edited; one already shown needs no
// event.
void AnnounceUnlessShown(const ZmoRef<QoxBody>& body) {
  const SvxSceneAccessUtil* scene = SvxSceneAccessUtil::Of(body);
  if (!scene || !scene->IsInScene(body)) QoxNodeEvent::Post(body, QoxNodeEvent::kEdited);
}

}  // namespace

// These two flags are what the key stores of its own. `copy_failed_` is left out, as it only
// carries a result from one step of an update to the next.
void QoxBodyKeyBuilder::Fields(ZmoFields& f) {
  f(consumed_);
  f(broken_link_);
}

ZmoRef<QoxBody> QoxBodyKeyBuilder::GetBodyFromFeature(const ZmoRef<QoxFeature>& feature,
                                                      QoxDerivedBodyCopier::EBodyType which) {
  return feature ? feature.Peek()->GetState<QoxBody>(which) : nullptr;
}

// `among` picks the direction: features that depend on the body, or features that the body depends
// on. Only immediate neighbours are searched, and the first of the type wins.
ZmoRef<QoxFeature> QoxBodyKeyBuilder::GetDerivedBodyFeature(const ZmoRef<QoxBody>& body,
                                                            const WyxGUID& type, Among among) {
  const QoxFragment* fragment = body ? body.Peek()->GetFragment().Peek() : nullptr;
  if (!fragment || std::ranges::count(kTypesThatCarryABody, type) == 0) return {};
  const auto neighbours = among == Among::kDependents
                              ? fragment->GetImmediateKindOfSuccessors<QoxFeature>(body)
                              : fragment->GetImmediateKindOfPredecessors<QoxFeature>(body);
  for (const auto& feature : neighbours)
    if (IsOfType(feature, type)) return feature;
  return {};
}

bool QoxBodyKeyBuilder::IsBody2Available(const ZmoRef<QoxDerivedCopier>& copier,
                                         const ZmoRef<QoxFeature>& feature) {
  // The part's stored solid body is free if no other feature in the fragment writes it. Without a
  // copier, or outside a part, the answer is no.
  const QoxFragment* fragment = copier ? copier.Peek()->GetFragment().Peek() : nullptr;
  const auto part = fragment ? ZmoCast<QoxPart>(fragment->GetContainer()) : nullptr;
  if (!part) return false;
  // The derive's tagging and reduced-memory features only follow its bodies.
  const auto holds_stored_body = [&](const ZmoRef<QoxFeature>& other) {
    // The feature being asked for does not block itself, and neither does one that the copier is
    // about to delete.
    return other != feature && !copier.Peek()->IsDeletedNode(other) &&
           !ZmoIs<QoxDerivedCoreOnlyObjKeyBuilder>(copier.Peek()->FindKeyOfTarget(other)) &&
           std::ranges::count(other.Peek()->GetWrittenBodies(), part.Peek()->GetStoredSolidBody());
  };
  return std::ranges::none_of(fragment->GetNodesOf<QoxFeature>(), holds_stored_body);
}

ZmoRef<QoxFeature> QoxBodyKeyBuilder::GetFeature() const {
  return ZmoCast<QoxFeature>(GetTrgNode());
}

ZmoRef<QoxBody> QoxBodyKeyBuilder::GetCachedBody() const {
  return GetBodyFromFeature(GetFeature(), QoxDerivedBodyCopier::kCachedBody);
}

ZmoRef<QoxBody> QoxBodyKeyBuilder::GetTrgBody() const {
  return GetBodyFromFeature(GetFeature(), QoxDerivedBodyCopier::kTargetBody);
}

bool QoxBodyKeyBuilder::HasFlag(CollectorFlag flag) const {
  const auto collector = GetDerCollector();
  return collector && collector.Peek()->Has(flag);
}

// A broken link ends this state at once, even if the collector is still in reduced-memory mode,
// because the body then has to stand on its own.
bool QoxBodyKeyBuilder::IsLiveReducedMemory() const {
  const auto collector = GetDerCollector();
  return !broken_link_ && collector && collector.Peek()->IsLiveReducedMemory() && !IsSuppressed();
}

ZmoRef<QoxDerivedBodyFolderKeyBuilder> QoxBodyKeyBuilder::GetBodyFolder() const {
  return FindParentKeyBuilder<QoxDerivedBodyFolderKeyBuilder>();
}

ZmoRef<QoxBody> QoxBodyKeyBuilder::GetSrcBodyNode() const { return ZmoCast<QoxBody>(GetSrcNode()); }

ZmoRef<QoxPart> QoxBodyKeyBuilder::GetSrcPart() const { return ZmoCast<QoxPart>(GetSrcOccComp()); }

bool QoxBodyKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                    const ZmoRef<QoxFragment>& fragment) {
  // The feature is built before the base class does its part. No feature exists yet to be left out
  // of the search for a free body, hence the empty argument.
  return BuildFeature(GetTrgBodyForBuild({}), fragment) &&
         QoxDerivedObjKeyBuilder::OnBuildNode(node, fragment);
}

ZmoRef<QoxBody> QoxBodyKeyBuilder::GetTrgBodyForBuild(const ZmoRef<QoxFeature>& feature) const {
  const auto copier = GetCopier();
  // A work surface is the result of its feature, so no two can share a body.
  if (!copier || HasFlag(CollectorFlag::kWorkSurface)) return {};
  // Unless the derive keeps multiple bodies, its solids share one target: the first to be built
  // takes or makes it, and the next ones find it through the folder.
  if (const auto folder = copier.Peek()->IsMSB() ? nullptr : GetBodyFolder()) {
    if (auto shared = folder.Peek()->GetFirstTrgBody(QoxDerivedBodyFolderKeyBuilder::Kind::kSolids))
      return shared;
  }
  // A null result is no failure: BuildFeature then makes a new body.
  if (!IsBody2Available(copier, feature)) return {};
  return ZmoCast<QoxPart>(GetTrgComp()).Peek()->GetStoredSolidBody();
}

bool QoxBodyKeyBuilder::BuildFeature(ZmoRef<QoxBody> target, const ZmoRef<QoxFragment>& fragment) {
  const auto copier = GetCopier();
  // Tested before anything is made, because the copier state below needs the holder.
  if (!TvxDerivedPartHolder::Holds(copier)) return false;
  const bool as_surface = HasFlag(CollectorFlag::kWorkSurface);
  const auto feature = NewFeature(
      fragment, as_surface ? QoxWorkBodyInitializer::g_guid : QoxDerivedBodyCopier::g_guid);
  if (!feature) return false;

  const auto type = as_surface ? Gyx::BodyType::kSurface : Gyx::BodyType::kSolid;
  // On a rebuild this is the cached body of the old feature, so it must be read before SetTrgNode
  // puts the new feature in place.
  const auto cached = GetCachedBody() ? GetCachedBody() : NewBody(*copier, type);
  if (!target) target = NewBody(*copier, type);
  // Only a body without a label is named, so a shared target or the part's stored body keeps the
  // name that it has.
  if (target->GetBrowserLabel().empty() && !target->TakeNumberedLabel(NumberInSource()))
    target->MakeDefaultBrowserLabel();
  feature->SetState(QoxDerivedBodyCopier::kCachedBody, cached);
  feature->SetState(QoxDerivedBodyCopier::kTargetBody, target);
  if (as_surface) {
    Zmo::New<QoxSurfaceFeatureAttr>(feature, feature);
  } else {
    // A solid is tied back to this key through its copier state. A work surface has no such state
    // and gets a surface attribute instead.
    feature->SetState(QoxDerivedBodyCopier::kCopierState,
                      Zmo::New<QoxDPCState>(this, TvxDerivedPartHolder::Of(copier)));
  }

  AnnounceUnlessShown(target);
  // From here on GetFeature, GetCachedBody and GetTrgBody answer for the new feature.
  SetTrgNode(feature);
  RecordFeature(feature);
  return true;
}

// Named after the source body's place among the bodies of its part, a body that an edit took away
// and another brings back has the name that it had.
uint32_t QoxBodyKeyBuilder::NumberInSource() const {
  const auto source = GetSrcBodyNode();
  const auto part = GetSrcPart();
  // Zero stands for no known place; real numbers start at one, so the third body of the part gives
  // 3.
  if (!source || !part) return 0;
  const auto bodies = part.Peek()->GetBodies();
  const auto found = std::ranges::find(bodies, source);
  return found == bodies.end() ? 0 : static_cast<uint32_t>(found - bodies.begin() + 1);
}

bool QoxBodyKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                     bool& built) {
  // After the link is broken the cached body is final, so the update succeeds without touching it.
  if (broken_link_) return true;
  const auto cached = GetCachedBody();
  if (!cached) return false;
  // A body that the source has consumed is a valid outcome: the cached body is emptied and the
  // update succeeds, without asking for sickness or copying anything.
  if (consumed_) {
    cached->Clear();
    return true;
  }
  if (!OnUpdateBodyNode(node, built)) return false;

  const auto source = ZmoCast<QoxBody>(node);
  // The copy belongs to this scope until it is released, so the early return after a failed
  // placement does not leak it.
  ScopedBody copy(OnCopyDerivedKernelBody(source));
  if (*copy) {
    if (!PlaceInTarget(*this, *copy).Succeeded()) return false;
    ObxDecalUtil::StripDecalAttribs(*copy);
    if (!IsOfType(GetFeature(), QoxWorkBodyInitializer::g_guid)) OnCopyColors(source, *copy);
  } else if (std::exchange(copy_failed_, false)) {
    // A null copy has two causes. If copying failed, the update fails and the flag is reset for
    // the next one; if the source simply has no body, the update goes on and the cached body
    // becomes empty.
    return false;
  }
  // Only now is the old geometry replaced, so an earlier failure leaves the cached body with what
  // it had.
  cached->SetModelerBody(copy.Release());
  return QoxDerivedObjKeyBuilder::OnUpdateNode(context, node, built);
}

bool QoxBodyKeyBuilder::OnUpdateBodyNode(const ZmoRef<QoxNode>&, bool&) {
  // In live reduced-memory mode the cached body is not kept in the document, since it can be made
  // again from the source.
  if (const auto cached = GetCachedBody()) cached->SetPersistent(!IsLiveReducedMemory());
  return !SetSickIfNecessary(Sickness::kSet);
}

ObxBODY QoxBodyKeyBuilder::OnCopyDerivedKernelBody(const ZmoRef<QoxBody>& source) {
  return CopyDerivedKernelBody(source ? source.Peek()->GetModelerBody() : ObxBODY());
}

// The partition follows the same test as persistence: scratch space for a body that is not kept,
// the segment of the target node for one that is.
ObxPartition QoxBodyKeyBuilder::GetCopyPartition() const {
  return IsLiveReducedMemory() ? ObxScratchPartition::GetScratchPartition()
                               : obx::PartitionOfZmoSegmented(GetTrgNode());
}

ObxBODY QoxBodyKeyBuilder::CopyDerivedKernelBody(const ObxBODY& body) {
  ObxBODY copy;
  // Set anew at each call, and false for a null body, which lets OnUpdateNode tell a failed copy
  // from a missing one.
  copy_failed_ = body && !obx::copy_body(body, copy, GetCopyPartition()).Succeeded();
  return copy;
}

bool QoxBodyKeyBuilder::UpdateBody() {
  const auto source = GetSrcNode();
  bool built = false;
  // Runs the update outside a compute, hence without a context. With no source it goes on only for
  // a future or broken link; otherwise a lost source would empty the cached body.
  return (source || IsFuture() || broken_link_) && OnUpdateNode(nullptr, source, built);
}

bool QoxBodyKeyBuilder::BreakLink() {
  // The body has to be brought up to date while the link still stands, because OnUpdateNode does
  // nothing once `broken_link_` is set. If that fails, the key stays linked.
  if (IsLiveReducedMemory() && !UpdateBody()) return false;
  if (const auto cached = GetCachedBody()) cached->SetPersistent(true);
  broken_link_ = true;
  return true;
}

bool QoxBodyKeyBuilder::HasObj(const ZmoRef<>& object, DerivedSide side) const {
  // On the source side the key is known by a body, so a surface feature is first exchanged for its
  // body.
  if (side == DerivedSide::kSource)
    return QoxDerivedObjKeyBuilder::HasObj(BodyInPlaceOfSurfaceFeature(object), side);
  const auto body = ZmoCast<QoxBody>(object);
  if (!body) return QoxDerivedObjKeyBuilder::HasObj(object, side);

  const WyxGUID& type =
      IsSurface(body) ? QoxWorkBodyInitializer::g_guid : QoxDerivedBodyCopier::g_guid;
  // On the target side the key is known by its feature, so a body is traced to one. Features that
  // use the body are tried first, then those that make it.
  auto feature = GetDerivedBodyFeature(body, type, Among::kDependents);
  if (!feature) feature = GetDerivedBodyFeature(body, type, Among::kDependencies);
  return QoxDerivedObjKeyBuilder::HasObj(feature, side);
}

uint32_t QoxBodyKeyBuilder::GetChronoId() const {
  // Zero means that the key has no id of its own. A source surface then lends the id of the
  // feature that made it, and other sources leave it at zero.
  if (const uint32_t own = QoxDerivedObjKeyBuilder::GetChronoId()) return own;
  const auto source = GetSrcBodyNode();
  if (!IsSurface(source)) return 0;
  const auto maker =
      source.Peek()->GetFragment().Peek()->GetImmediateKindOfPredecessor<QoxFeature>(source);
  return maker ? maker.Peek()->GetChronoId() : 0;
}

void QoxBodyKeyBuilder::GetDependents(QoxDependencies& dependents) const {
  // The cached body is added here because it belongs to this key; the base class adds the rest.
  dependents.Add(GetCachedBody());
  QoxDerivedObjKeyBuilder::GetDependents(dependents);
}

bool QoxBodyKeyBuilder::OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) {
  // Read afresh at each synchronization, so a body that the source no longer consumes is copied
  // again at the next update.
  consumed_ = IsSourceConsumed();
  return QoxDerivedObjKeyBuilder::OnPostSynchronize(node, nodes);
}

// A body and its feature are never of one class, which the object level would take for a change.
bool QoxBodyKeyBuilder::OnSyncCheckDestroy(const HlxDerivedSrcKey* key, bool unwanted) const {
  // The check of the object level is bypassed on purpose. In its place the key goes only if its
  // source is no longer a body, and a source key of another kind does not condemn it.
  if (QoxDerivedKeyBuilder::OnSyncCheckDestroy(key, unwanted)) return true;
  const auto* object = dynamic_cast<const TvxDerivedObjSrcKey*>(key);
  return object && !ZmoIs<QoxBody>(object->GetSrcNode());
}

bool QoxBodyKeyBuilder::CanMakeIndependent() const {
  // With neither a copy nor a source, its feature would make nothing and seem healthy.
  if (IsLiveReducedMemory() && HasLostSource()) return false;
  // A consumed body has been emptied, so there is nothing that could stand alone.
  return !consumed_ && QoxDerivedObjKeyBuilder::CanMakeIndependent();
}

bool QoxBodyKeyBuilder::OnMakeIndependent(bool force) {
  // While its source body exists, a source-driven derive goes on following it. Only `force`, or
  // the loss of that body, lets the request through to the base class.
  if (!force && HasFlag(CollectorFlag::kSourceDriven) && GetSrcBodyNode()) return false;
  return QoxDerivedObjKeyBuilder::OnMakeIndependent(force);
}

void QoxBodyKeyBuilder::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  QoxDerivedObjKeyBuilder::Dump_Attributes(attributes);
  attributes.AddAttrBool("Consumed", consumed_);
  attributes.AddAttrBool("BrokenLink", broken_link_);
}
