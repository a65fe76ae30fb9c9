#include "module/derive/imports/imported_occ_key_builder.h"

#include "module/derive/bodies/body_placement.h"
#include "module/derive/imports/imported_occ_feat_key_builder.h"
#include "module/storage/meta_type_library.h"

namespace {

constexpr uint16_t kRevisionWithAsset = 1;

}  // namespace

TVQO_DEFINE(QoxImportedBodyOccKeyBuilder, "{399504BD-A266-4813-807A-827513F92D36}",
            .revision = kRevisionWithAsset, .reads_older = {0}, .flags = kZmoNotCloneable);

void QoxImportedBodyOccKeyBuilder::Fields(ZmoFields& f) {
  f(asset_object_id_, Since{kRevisionWithAsset});
  f(asset_name_, Since{kRevisionWithAsset});
}

ZmoRef<QoxImportedBodyOccKeyBuilder> QoxImportedBodyOccKeyBuilder::GetImportedParent() const {
  return ZmoCast<QoxImportedBodyOccKeyBuilder>(GetKeyAbove());
}

ZmoRef<QoxImportedBodyOccFeatKeyBuilder> QoxImportedBodyOccKeyBuilder::GetBodyOccFeatKey() const {
  return ZmoCast<QoxImportedBodyOccFeatKeyBuilder>(QoxBodyOccKeyBuilder::GetBodyOccFeatKey());
}

void QoxImportedBodyOccKeyBuilder::ApplyParentTransform(ZuGeMatrix3d& matrix) const {
  for (auto above = GetImportedParent(); above; above = above.Peek()->GetImportedParent())
    matrix = above.Peek()->GetIndependentTransform() * matrix;
}

ZuGeMatrix3d QoxImportedBodyOccKeyBuilder::GetTransform() const {
  ZuGeMatrix3d matrix = GetIndependentTransform();
  if (IsFuture()) ApplyParentTransform(matrix);
  return matrix;
}

std::wstring QoxImportedBodyOccKeyBuilder::GetOccLabel() const {
  if (!IsFuture()) return QoxBodyOccKeyBuilder::GetOccLabel();
  const auto above = GetImportedParent();
  if (!above) return {};
  const std::wstring outer = above.Peek()->GetOccLabel();
  const std::wstring& own = GetParent().Peek()->GetName();
  return outer.empty() ? own : QoxDerivedBodyUtil::JoinLabels(outer, own);
}

bool QoxImportedBodyOccKeyBuilder::CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const {
  if (!IsFuture() || !ZmoIs<QoxBodyOccKeyBuilder>(other))
    return QoxBodyOccKeyBuilder::CompareKey(other);
  return GetKeyString() < other.Peek()->GetKeyString();
}

void QoxImportedBodyOccKeyBuilder::OnDeleteTargetNodes() {
  QoxBodyOccKeyBuilder::OnDeleteTargetNodes();
  if (IsFuture()) DropCollector();
}

void QoxImportedBodyOccKeyBuilder::SetLustrelAssetInfo(std::string object_id, std::wstring name) {
  asset_object_id_ = std::move(object_id);
  asset_name_ = std::move(name);
}
