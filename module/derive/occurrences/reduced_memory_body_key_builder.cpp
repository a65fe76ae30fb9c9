#include "module/derive/occurrences/reduced_memory_body_key_builder.h"

#include "module/derive/bodies/body_colors.h"
#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/resources/message_ids.h"
#include "module/storage/meta_type_library.h"
#include "platform/base/resources.h"
#include "platform/model/core/node_event.h"

TVQO_DEFINE(QoxDARMMFeatKeyBuilder, "{4E2F2EF0-3208-460B-84E6-BC7694B4BB65}");

void QoxDARMMFeatKeyBuilder::Fields(ZmoFields& f) { f(collector_); }

std::wstring QoxDARMMFeatKeyBuilder::Label() const {
  return GetDerCollector().Peek()->GetLabel() +
         Wyx::LoadWyxMessage(TvxMessage::kReducedMemoryLabelSuffix);
}

bool QoxDARMMFeatKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                         const ZmoRef<QoxFragment>& fragment) {
  // A collector from an earlier build, or one handed in through SetOccCollector, is kept, so a
  // rebuild adds no second folder to the browser.
  if (!collector_) {
    collector_ = Zmo::New<QoxDerivedOccDataCollector>(this, fragment, Label());
    collector_->SetKeyBuilder(this);
    QoxBrowserUtil::MakeBrowserVisible(collector_, GetDerCollector(), QoxBrowserUtil::kLastChild);
    GetDerCollector()->AddChild(collector_);
    QoxNodeEvent::Post(collector_, QoxNodeEvent::kEdited);
  }
  return QoxBodyOccFeatKeyBuilder::OnBuildNode(node, fragment);
}

bool QoxDARMMFeatKeyBuilder::OnGetNewBrowserParent(
    const ZmoRef<QoxNode>&, ZmoRef<QoxNode>& parent,
    QoxBrowserUtil::EInsertionLocationType& location) {
  parent = collector_;
  location = QoxBrowserUtil::kLastChild;
  return true;
}

bool QoxDARMMFeatKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                          bool& built) {
  const auto feature = GetFeature();
  if (!feature || !collector_) return false;
  // Skipped when there is no body to build on or the feature already holds it.
  if (const auto shared = GetTrgBodyForBuild(feature); shared && shared != feature->GetBody())
    UpdtTrgBodyOf(feature);
  GetCopier()->AddToEditedNodes(collector_);
  GetCopier()->AddToEditedNodes(feature);
  // Without the source-driven flag the feature is given an empty colour; with the flag this step
  // leaves its colour alone.
  if (!HasFlag(CollectorFlag::kSourceDriven))
    QoxDerivedPartUtil::SetFeatureColor(*GetCopier(), feature, {});
  return QoxBodyOccFeatKeyBuilder::OnUpdateNode(context, node, built);
}

// Needs both the collector and the feature, so it has to follow a build. Both get the same label,
// and hiding the feature under the collector keeps that label from showing twice.
bool QoxDARMMFeatKeyBuilder::OnUpdateBrowser(bool) {
  const auto feature = GetFeature();
  collector_->SetName(Label());
  collector_->MakeDefaultBrowserLabel();
  feature->SetName(Label());
  feature->MakeDefaultBrowserLabel();
  QoxBrowserUtil::HideBrowserChild(collector_, feature);
  return true;
}

// Keeping takes one of the two flags and a primary entity with children. With the work-surface
// flag and three children the verdict is kKeep; with no children, no primary key or neither flag
// it is kDestroy.
DestroyVerdict QoxDARMMFeatKeyBuilder::CanDestroy(const HlxRootDerivedNode*) const {
  const auto copier = ZmoCast<QoxDerivedAssemblyCopier>(GetCopier());
  const auto top = copier ? copier.Peek()->GetPrimaryKey() : nullptr;
  const bool shows_one_body =
      HasFlag(CollectorFlag::kReducedMemory) || HasFlag(CollectorFlag::kWorkSurface);
  return shows_one_body && top && !top.Peek()->GetMultiEnt().Peek()->GetChildren().empty()
             ? DestroyVerdict::kKeep
             : DestroyVerdict::kDestroy;
}

bool QoxDARMMFeatKeyBuilder::OnDestroy() {
  if (const auto copier = GetCopier()) copier->AddToDeletedNodes(collector_);
  if (collector_) collector_->SetKeyBuilder({});
  return QoxBodyOccFeatKeyBuilder::OnDestroy();
}

bool QoxDARMMFeatKeyBuilder::OnMakeIndependent(bool force) {
  // The exchange empties collector_ first, so a later OnDestroy no longer lists the folder for
  // deletion. Without force the collector stays linked.
  if (force && collector_) std::exchange(collector_, {})->SetKeyBuilder({});
  return QoxBodyOccFeatKeyBuilder::OnMakeIndependent(force);
}
