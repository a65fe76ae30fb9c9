#include "module/derive/imports/imported_body_key_builder.h"

#include <algorithm>

#include "module/derive/bodies/body_colors.h"
#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/bodies/body_successors.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/copier.h"
#include "platform/kernel/body.h"
#include "platform/model/features/feature.h"

namespace {

constexpr uint16_t kRevisionWithAsset = 1;

}  // namespace

TVQO_DEFINE(QoxImportedBodyKeyBuilder, "{FB45614C-EFA6-48F3-B927-A758A1FCE56E}",
            .revision = kRevisionWithAsset, .reads_older = {0}, .flags = kZmoNotCloneable);

QoxImportedBodyKeyBuilder::QoxImportedBodyKeyBuilder(std::string key,
                                                     const ZmoRef<QoxBaseDerivedEnt>& ent)
    : QoxBodyKeyBuilder(ent) {
  SetKeyString(std::move(key));
}

void QoxImportedBodyKeyBuilder::Fields(ZmoFields& f) {
  f(asset_object_id_, Since{kRevisionWithAsset});
  f(asset_name_, Since{kRevisionWithAsset});
}

void QoxImportedBodyKeyBuilder::SetLustrelAssetInfo(std::string object_id, std::wstring name) {
  asset_object_id_ = std::move(object_id);
  asset_name_ = std::move(name);
}

bool QoxImportedBodyKeyBuilder::IsLiveReducedMemory() const {
  return !IsFuture() && QoxBodyKeyBuilder::IsLiveReducedMemory();
}

bool QoxImportedBodyKeyBuilder::CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const {
  if (!IsFuture()) return QoxBodyKeyBuilder::CompareKey(other);
  if (!ZmoIs<QoxDerivedObjKeyBuilder>(other)) return true;
  return !ZmoIs<QoxTaggingFeatKeyBuilder>(other) && ZmoRef(this) < other;
}

bool QoxImportedBodyKeyBuilder::OnUpdateNode(QoxComputeContext* context,
                                             const ZmoRef<QoxNode>& node, bool& built) {
  if (!IsFuture()) return QoxBodyKeyBuilder::OnUpdateNode(context, node, built);
  if (!waiting_) return true;
  const bool is_updated = QoxBodyKeyBuilder::OnUpdateNode(context, node, built);
  obx::delete_entity(std::exchange(waiting_, {}));
  return is_updated;
}

ObxBODY QoxImportedBodyKeyBuilder::OnCopyDerivedKernelBody(const ZmoRef<QoxBody>& source) {
  return IsFuture() ? CopyDerivedKernelBody(waiting_)
                    : QoxBodyKeyBuilder::OnCopyDerivedKernelBody(source);
}

bool QoxImportedBodyKeyBuilder::OnCopyColors(const ZmoRef<QoxBody>& source, const ObxBODY& body) {
  if (!IsFuture()) return QoxBodyKeyBuilder::OnCopyColors(source, body);
  QoxDerivedPartUtil::SetFeatureColor(*GetCopier(), GetFeature(), asset_name_);
  return true;
}

void QoxImportedBodyKeyBuilder::GetOutputBodies(Bodies& bodies) const {
  QoxBodyKeyBuilder::GetOutputBodies(bodies);
  const auto target = IsFuture() ? GetTrgBody() : nullptr;
  if (!target || std::ranges::count(bodies, target) != 0) return;
  bodies.push_back(target);
  QoxBodySuccessorAttribute::AttachIfNecessary(target, QoxBodySuccessorAttribute::kFirst,
                                               {GetFeature().Peek()->GetNodeId()});
}

std::wstring QoxImportedBodyKeyBuilder::GetBrowserLableOfBody() const {
  return IsFuture() ? GetParent().Peek()->GetName() : QoxBodyKeyBuilder::GetBrowserLableOfBody();
}
