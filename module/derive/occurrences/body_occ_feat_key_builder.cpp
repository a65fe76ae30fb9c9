// The key builder's part in an update: its feature, its target body and its browser entry. The
// occurrence's own body is made in occurrence_body.cpp, and coloured in occurrence_colors.cpp.

#include "module/derive/occurrences/body_occ_key_builder.h"

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/working_set.h"
#include "module/derive/occurrences/kept_names_index.h"
#include "module/storage/meta_type_library.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node_event.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/templates/template_factory.h"
#include "platform/naming/name_util.h"
#include "platform/services/body_manager_util.h"
#include "platform/services/scene_access_util.h"

TVQO_DEFINE(QoxBodyOccFeatKeyBuilder, "{5CE72F63-CC43-4386-A14F-378B8DDF1C8E}", .revision = 1,
            .reads_older = {0});

namespace {

constexpr uint32_t kOccurrenceSurfaceKind = 0;

// The body that the derive's other features already write into.
ZmoRef<QoxBody> SharedBodyOf(const QoxDerivedAssembly& assembly) {
  const bool as_work_surface = assembly.Has(CollectorFlag::kWorkSurface);
  for (const auto& each : assembly.GetOccurrenceFeatures()) {
    const QoxDerivedOccFeature& feature = *ZmoCast<QoxDerivedOccFeature>(each).Peek();
    const auto body = feature.GetBody();
    if (body && !feature.IsFailedBooleanOperation() && ZmoIs<QoxMultiBody>(body) == as_work_surface)
      return body;
  }
  if (as_work_surface)
    for (const auto& feature : assembly.GetSurfAndCompFeatures())
      if (const auto body = ZmoCast<QoxMultiBody>(feature.Peek()->GetOutputBody())) return body;
  return {};
}

}  // namespace

void QoxBodyOccFeatKeyBuilder::Fields(ZmoFields& f) {
  f(failed_boolean_);
  f(cached_body_);
  f(color_);
  f(color_is_override_);
  f(custom_transform_, NotCloned{});  // a copy follows its occurrence
}

ZmoRef<QoxDerivedOccFeature> QoxBodyOccFeatKeyBuilder::GetFeature() const {
  return ZmoCast<QoxDerivedOccFeature>(GetTrgNode());
}

ZmoRef<QoxDerivedAssembly> QoxBodyOccFeatKeyBuilder::GetDA() const {
  return ZmoCast<QoxDerivedAssembly>(GetDerCollector());
}

ZmoRef<QoxBodyOccKeyBuilder> QoxBodyOccFeatKeyBuilder::GetOccKey() const {
  return FindParentKeyBuilder<QoxBodyOccKeyBuilder>();
}

ZmoRef<QoxDerivedOccDataCollector> QoxBodyOccFeatKeyBuilder::GetOccCollector() const {
  if (const auto occurrence = GetOccKey()) return occurrence.Peek()->GetDataCollector();
  return ZmoCast<QoxDerivedOccDataCollector>(QoxBrowserUtil::GetBrowserParent(GetTrgNode()));
}

DerivedState QoxBodyOccFeatKeyBuilder::OwnState() const {
  return GetParent() ? GetParent().Peek()->GetState() : DerivedState::kMixed;
}

DerivedState QoxBodyOccFeatKeyBuilder::GetState() const {
  const auto occurrence = GetOccKey();
  return occurrence ? occurrence.Peek()->GetParent().Peek()->GetState() : OwnState();
}

bool QoxBodyOccFeatKeyBuilder::HasFlag(CollectorFlag flag) const {
  const auto collector = GetDerCollector();
  return collector && collector.Peek()->Has(flag);
}

bool QoxBodyOccFeatKeyBuilder::IsLiveReducedMemory() const {
  const auto collector = GetDerCollector();
  return collector && collector.Peek()->IsLiveReducedMemory();
}

ZuGeMatrix3d QoxBodyOccFeatKeyBuilder::GetTransform() const {
  return custom_transform_ ? *custom_transform_ : QoxDerivedObjKeyBuilder::GetTransform();
}

bool QoxBodyOccFeatKeyBuilder::IsFailedBooleanStateReset() const {
  const bool joins = OwnState() == DerivedState::kJoin || OwnState() == DerivedState::kBoundingBox;
  return !(failed_boolean_ && joins && HasFlag(CollectorFlag::kCopyBodyOnJoinFail));
}

bool QoxBodyOccFeatKeyBuilder::IsVisible() const {
  if (failed_boolean_) return true;
  return !HasFlag(CollectorFlag::kWorkSurface) &&
         !(HasFlag(CollectorFlag::kReducedMemory) && !GetCopier().Peek()->IsMSB());
}

bool QoxBodyOccFeatKeyBuilder::IsEqualTo(const HlxDerivedSrcKey* key) const {
  const auto* bodies = dynamic_cast<const TvxBodyOccFeatSrcKey*>(key);
  return bodies && GetSrcPath() == bodies->GetSrcPath();
}

bool QoxBodyOccFeatKeyBuilder::Set(const HlxDerivedSrcKey* key) {
  const auto* bodies = dynamic_cast<const TvxBodyOccFeatSrcKey*>(key);
  if (!bodies) return false;
  SetCol(bodies->GetCol(), bodies->IsAssyColOverride());
  failed_boolean_ = bodies->IsFailedBooleanOperation();
  pending_ = bodies->GetPendingBodies();
  if (bodies->GetGeneratedNames()) generated_names_ = bodies->GetGeneratedNames();
  return QoxDerivedObjKeyBuilder::Set(key);
}

ZmoRef<QoxBody> QoxBodyOccFeatKeyBuilder::GetTrgBodyForBuild(
    const ZmoRef<QoxDerivedOccFeature>& feature) const {
  const auto copier = GetCopier();
  const auto part = ZmoCast<QoxPart>(GetTrgComp());
  if (!TvxWorkingSetHolder::Holds(copier) || !part) return {};
  const bool as_work_surface = HasFlag(CollectorFlag::kWorkSurface);
  QoxDAWorkingSet& working = TvxWorkingSetHolder::Of(copier);
  if (as_work_surface || !copier->IsMSB()) {
    if (!working.shared_target) working.shared_target = SharedBodyOf(*GetDA());
    if (working.shared_target || as_work_surface) return working.shared_target;
  }
  // If it was free, the first feature to ask has taken it.
  if (std::exchange(working.has_offered_stored_body, true)) return {};
  return QoxBodyKeyBuilder::IsBody2Available(copier, feature) ? part->GetStoredSolidBody()
                                                              : nullptr;
}

void QoxBodyOccFeatKeyBuilder::UpdtTrgBodyOf(const ZmoRef<QoxDerivedOccFeature>& feature) {
  ZmoRef<QoxBody> body = GetTrgBodyForBuild(feature);
  if (!body) {
    if (HasFlag(CollectorFlag::kWorkSurface))
      body = Zmo::New<QoxMultiBody>(feature, feature->GetFragment());
    else
      body = Zmo::New<QoxBody>(feature, feature->GetFragment());
    GetCopier()->AddToNewNodes(body);
  }
  // Named after the occurrence's place in the source, a body that an edit took away and another
  // brings back has the name that it had.
  if (const auto copier = GetCopier(); body->GetBrowserLabel().empty() &&
                                       !HasFlag(CollectorFlag::kWorkSurface) &&
                                       TvxWorkingSetHolder::Holds(copier))
    (void)body->TakeNumberedLabel(
        TvxWorkingSetHolder::Of(copier).NumberOf(GetSrcPath(), copier->GetSrcRootComp()));
  if (const auto* scene = SvxSceneAccessUtil::Of(body); scene && !scene->IsInScene(body))
    QoxNodeEvent::Post(body, QoxNodeEvent::kEdited);
  feature->SetState(QoxDerivedOccBoolean::kBody, body);
  if (auto* bodies = SvxBodyManagerUtil::Get()) bodies->RecordFeature(feature);
}

bool QoxBodyOccFeatKeyBuilder::OnPreComputeNode(ZmoRef<QoxNode>&, ZmoRef<QoxFragment>& fragment) {
  fragment = GetTrgFragment();
  return true;
}

bool QoxBodyOccFeatKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                           const ZmoRef<QoxFragment>& fragment) {
  const auto of = ZmoTemplateMgr::GetTemplate(QoxDerivedOccBoolean::g_guid);
  if (!of) return false;
  const auto feature = Zmo::New<QoxDerivedOccFeature>(fragment, fragment, of);
  feature->SetKeyBuilder(this);
  SetTrgNode(feature);
  UpdtTrgBodyOf(feature);
  return QoxDerivedObjKeyBuilder::OnBuildNode(node, fragment);
}

void QoxBodyOccFeatKeyBuilder::RetryFailedBoolean() {
  const auto feature = GetFeature();
  const auto kept_apart = feature->GetBody();
  UpdtTrgBodyOf(feature);
  if (kept_apart != feature->GetBody()) GetCopier()->AddToDeletedNodes(kept_apart);
  failed_boolean_ = false;
}

void QoxBodyOccFeatKeyBuilder::UpdateSurfaceMark() {
  const auto feature = GetFeature();
  const auto mark = feature->FindAttribute<QoxSurfaceFeatureAttr>();
  if (!HasFlag(CollectorFlag::kWorkSurface))
    feature->DeleteAttribute(mark);
  else if (!mark)
    Zmo::New<QoxSurfaceFeatureAttr>(feature, feature, kOccurrenceSurfaceKind);
}

bool QoxBodyOccFeatKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                            bool& built) {
  if (!GetFeature()) return false;
  if (failed_boolean_ && IsFailedBooleanStateReset()) RetryFailedBoolean();
  if (IsLiveReducedMemory())
    SetCachedBody({});
  else if (!UpdtCachedBody().Succeeded())
    return false;
  UpdateSurfaceMark();
  HandOnGeneratedNames();
  ApplyColor(cached_body_ ? cached_body_->GetModelerBody() : ObxBODY());
  return QoxDerivedObjKeyBuilder::OnUpdateNode(context, node, built);
}

// A feature that was handed names keeps them, for the computes that follow, until an edit hands it
// others.
void QoxBodyOccFeatKeyBuilder::HandOnGeneratedNames() const {
  if (!generated_names_) return;
  const auto feature = GetFeature();
  if (const auto handed = feature->FindAttribute<QoxGeneratedNameAttribute>())
    handed->SetGeneratedNames(*generated_names_);
  else if (!generated_names_->empty())
    Zmo::New<QoxGeneratedNameAttribute>(feature, feature, *generated_names_);
}

std::optional<FqxGeneratedNames> QoxBodyOccFeatKeyBuilder::GetNamesToKeep() const {
  const auto feature = GetFeature();
  const auto body = feature ? feature->GetBody() : nullptr;
  if (!body || body->IsNull() || feature->FindAttribute<QoxGeneratedNameAttribute>()) return {};
  FqxGeneratedNames names;
  const FqxFeatureTag tag = feature->GetIdentifier().GetFeatureTag();
  for (const ObxBODY& made : body->GetModelerBodies()) TvxKeptNamesIndex::NamesOf(made, tag, names);
  return names;
}

bool QoxBodyOccFeatKeyBuilder::OnUpdateBrowser(bool) {
  const auto feature = GetFeature();
  const auto occurrence = GetOccKey();
  if (const std::wstring label = occurrence ? occurrence->GetOccLabel() : feature->GetName();
      label != feature->GetName()) {
    feature->SetName(label);
    feature->SetBrowserLabel(label);
  }
  if (IsVisible()) {
    feature->SetVisible();
    QoxBrowserUtil::UnHideBrowserChild(GetOccCollector(), feature);
  } else {
    feature->SetInvisible();
    QoxBrowserUtil::HideBrowserChild(GetOccCollector(), feature);
  }
  return true;
}

bool QoxBodyOccFeatKeyBuilder::OnDestroy() {
  if (!QoxDerivedObjKeyBuilder::OnDestroy()) return false;
  SetCachedBody({});
  if (const auto feature = GetFeature()) feature->SetKeyBuilder({});
  return true;
}

// The feature goes on computing from the cached body, where the occurrence last stood.
bool QoxBodyOccFeatKeyBuilder::OnMakeIndependent(bool force) {
  if (!force) return QoxDerivedObjKeyBuilder::OnMakeIndependent(force);
  if (const auto occurrence = GetOccKey()) custom_transform_ = occurrence->GetTransform();
  GetParent()->Release();
  return true;
}

void QoxBodyOccFeatKeyBuilder::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  QoxDerivedObjKeyBuilder::Dump_Attributes(attributes);
  attributes.AddAttr("CachedBody", cached_body_);
  attributes.AddAttr("Color", color_);
  attributes.AddAttrBool("AssyColOverride", color_is_override_);
  if (failed_boolean_) attributes.AddAttrBool("%FN5FailedBoolean", true);
}

void QoxBodyOccFeatKeyBuilder::Dump_Children(ZmoDumpChildren& children) const {
  QoxDerivedObjKeyBuilder::Dump_Children(children);
  if (children.GetKind() == ZmoDumpChildren::kOwned) children.Add(cached_body_);
}
