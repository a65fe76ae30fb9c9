/*
 * Derives a surface body from geometry that an importer handed over instead of from a body in a
 * source document. IsFuture() decides which way most overrides go: when it holds, the stored body,
 * the asset name and the path are used, otherwise the call passes to QoxSurfaceBodyKeyBuilder.
 * SetKernelSrcBody has to supply the body before a compute can copy it. The stored body belongs to
 * this key builder and is deleted with it.
 */
#include "module/derive/imports/imported_surface_key_builder.h"

#include "module/derive/bodies/body_colors.h"
#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/bodies/surfaces/surface_features.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/copier.h"
#include "platform/derive/import_context.h"
#include "platform/kernel/body.h"
#include "platform/kernel/entity_wrapper.h"

namespace {

constexpr uint16_t kRevisionWithAsset = 1;

}  // namespace

TVQO_DEFINE(QoxImportedSurfaceBodyKeyBuilder, "{9C02C5BF-E0FC-461A-8691-71E4A2DDCF9D}",
            .revision = kRevisionWithAsset, .reads_older = {0}, .flags = kZmoNotCloneable);

QoxImportedSurfaceBodyKeyBuilder::QoxImportedSurfaceBodyKeyBuilder(
    std::string path, std::wstring source_label, const ZmoRef<QoxBaseDerivedEnt>& ent)
    : QoxSurfaceBodyKeyBuilder(ent), source_label_(std::move(source_label)) {
  // The path becomes the key string, which is what CompareKey sorts by.
  SetKeyString(std::move(path));
}

void QoxImportedSurfaceBodyKeyBuilder::Fields(ZmoFields& f) {
  f(source_body_, Owned{});
  f(source_label_);
  f(asset_object_id_, Since{kRevisionWithAsset});
  f(asset_name_, Since{kRevisionWithAsset});
}

void QoxImportedSurfaceBodyKeyBuilder::BeforeDestroy() {
  // The body is reached through the wrapper, so it has to be deleted before the wrapper is
  // destroyed.
  obx::delete_entity(GetSrcBody());
  Zmo::Destroy(source_body_);
  QoxSurfaceBodyKeyBuilder::BeforeDestroy();
}

void QoxImportedSurfaceBodyKeyBuilder::SetKernelSrcBody(const ObxBODY& body,
                                                        const ZmoRef<QoxFragment>& fragment) {
  if (!source_body_) {
    source_body_ = Zmo::New<ZmoKernelEntityWrapper>(fragment);
    source_body_->SetType(Gyx::BodyType::kSurface);
  }
  // A body that is passed in again is kept; only a different one causes the old one to be deleted.
  if (GetSrcBody() != body) obx::delete_entity(GetSrcBody());
  source_body_->SetEntity(body);
}

ObxBODY QoxImportedSurfaceBodyKeyBuilder::GetSrcBody() const {
  return source_body_ ? source_body_.Peek()->GetEntity() : ObxBODY();
}

void QoxImportedSurfaceBodyKeyBuilder::SetLustrelAssetInfo(std::string object_id,
                                                           std::wstring name) {
  asset_object_id_ = std::move(object_id);
  asset_name_ = std::move(name);
}

bool QoxImportedSurfaceBodyKeyBuilder::CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const {
  if (!IsFuture()) return QoxSurfaceBodyKeyBuilder::CompareKey(other);
  // The order is tagging features, then object key builders by path, then all other kinds. Against
  // a tagging feature the answer is false, against a kind that is no object key builder it is
  // true, and "a" comes before "b". Equal paths give false both ways, as a strict ordering needs.
  if (!ZmoIs<QoxDerivedObjKeyBuilder>(other)) return true;
  return !ZmoIs<QoxTaggingFeatKeyBuilder>(other) && GetKeyString() < other.Peek()->GetKeyString();
}

WyxResult QoxImportedSurfaceBodyKeyBuilder::OnCompute(QoxComputeContext* context,
                                                      QoxNodeSet& nodes) {
  if (!IsFuture() || !QoxAssociativeImportContext::HasInvisibleOverride(this))
    return QoxSurfaceBodyKeyBuilder::OnCompute(context, nodes);
  // An invisible override builds nothing: the parent's target nodes are deleted, `nodes` stays as
  // it was and the result is a success.
  GetParent()->OnDeleteTargetNodes();
  return {};
}

// First, while the key builder still knows its feature.
void QoxImportedSurfaceBodyKeyBuilder::OnDeleteTargetNodes() {
  if (IsFuture()) QoxDerivedBodyUtil::LeaveSharedComposite(*this, GetFeature());
  QoxSurfaceBodyKeyBuilder::OnDeleteTargetNodes();
}

ObxBODY QoxImportedSurfaceBodyKeyBuilder::OnCopyDerivedKernelBody(const ZmoRef<QoxBody>& source) {
  // The stored body is copied and `source` is ignored, so the stored one remains for the next
  // compute.
  return IsFuture() ? CopyDerivedKernelBody(GetSrcBody())
                    : QoxSurfaceBodyKeyBuilder::OnCopyDerivedKernelBody(source);
}

bool QoxImportedSurfaceBodyKeyBuilder::OnCopyColors(const ZmoRef<QoxBody>& source,
                                                    const ObxBODY& body) {
  if (!IsFuture()) return QoxSurfaceBodyKeyBuilder::OnCopyColors(source, body);
  // The colour is set on the feature from the asset name; neither `source` nor `body` is
  // consulted.
  QoxDerivedPartUtil::SetFeatureColor(*GetCopier(), GetFeature(), asset_name_);
  return true;
}

bool QoxImportedSurfaceBodyKeyBuilder::OnUpdateBrowser(bool) {
  return UpdateBrowser(source_label_, GetTrgNode(), GetCopier());
}
