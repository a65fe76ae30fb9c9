/*
 * Keeps a map from each preserved face to a record that the faces of one feature share, and hands
 * detection, highlighting and validation to the host's service, which may be absent. Faces enter
 * the map from the copier's stored faces or through UpdatePreservedFacesMap. The storable ids and
 * paths in the records are filled in by a separate SyncPreserveFacesPassiveEnts and do not follow
 * later changes by themselves.
 */
#include "module/derive/shrinkwrap/features.h"

#include "module/derive/documents/assembly/da_root_node.h"
#include "module/derive/shrinkwrap/shrinkwrap_util.h"
#include "platform/base/sequential_set.h"
#include "platform/model/assembly/occurrence_face_id.h"
#include "platform/model/documents/component.h"
#include "platform/model/references/matched_entity.h"
#include "platform/services/shrink_wrap_util.h"

// The member pointer picks the field of the settings, so one getter and one setter serve all the
// limits.
std::wstring TvxShrinkwrapFeatures::GetLimitStr(Limit limit) const {
  return TvxShrinkwrapUtil::Convert2String(root_.Shrinkwrap().*limit, root_.GetTrgFragment(),
                                           root_.GetDistanceUnit(), TvxShrinkwrapUtil::kTrimmed);
}

void TvxShrinkwrapFeatures::SetLimit(Limit limit, const std::wstring& text) {
  root_.Shrinkwrap().*limit =
      TvxShrinkwrapUtil::Convert2Double(text, root_.GetTrgFragment(), root_.GetDistanceUnit());
}

std::vector<TvxShrinkwrapFeatures::Record> TvxShrinkwrapFeatures::GetPreservedFeatures() const {
  // A feature of three faces has three entries but one shared pointer, which the set keeps once.
  WyxSequentialSet<Record> records;
  for (const auto& [face, record] : preserved_) records.Add(record);
  return {records.begin(), records.end()};
}

void TvxShrinkwrapFeatures::SetPreserveFaces(const std::vector<ZmoRef<QoxMatchedFace>>& faces) {
  ClearPreservedFaces();
  const ZmoRef<QoxComponent> source = root_.GetSrcRoot();
  for (const auto& stored : faces) {
    const auto id = stored ? ZmoCast<QoxBoundedFaceId>(stored.Peek()->GetBrepId()) : nullptr;
    const auto body = id ? id.Peek()->GetLeafBody(source) : nullptr;
    Faces found;
    if (!body ||
        !TvxShrinkwrapUtil::GetCandidateFacesByNMMatch(id, body.Peek()->GetModelerBody(), found))
      continue;
    // Stored faces that match the same face share a record: one face stored for two occurrences
    // gives one record with two paths.
    Record& record = preserved_[found.front()];
    if (!record)
      record =
          std::make_shared<TvxFRFeatureFaceInfo>(Faces{found.front()}, body, QoxOccurrencePaths());
    record->AddOccPath(
        QoxOccurrenceUtil::Resolve(source, id.Peek()->GetOccurrencePath()).instances);
  }
}

void TvxShrinkwrapFeatures::Release(const ObxFACE& face) {
  const auto entry = preserved_.find(face);
  if (entry == preserved_.end()) return;
  // A copy, since the entry that it came from is erased below while the others are still compared
  // with it.
  const Record record = entry->second;
  std::erase_if(preserved_, [&](const auto& other) { return other.second == record; });
}

void TvxShrinkwrapFeatures::UpdatePreservedFacesMap(const Faces& faces,
                                                    const ZmoRef<QoxBody>& leaf_body,
                                                    const QoxOccurrencePaths& paths,
                                                    Choice choice) {
  // The record holds its own copy of the faces, so the loop stays valid even when `faces` belongs
  // to a stored record that Release destroys.
  const auto record = std::make_shared<TvxFRFeatureFaceInfo>(faces, leaf_body, paths);
  for (const ObxFACE& face : record->GetFeatureFaces()) {
    if (choice == kRelease)
      Release(face);
    else if (face)
      preserved_.try_emplace(face, record);
  }
}

void TvxShrinkwrapFeatures::PreserveFeature(const Faces& faces, const ZmoRef<QoxBody>& leaf_body,
                                            const QoxOccurrencePaths& paths, Choice choice) {
  if (auto* service = SvxShrinkWrapUtil::Get()) service->Highlight(faces, choice == kPreserve);
  UpdatePreservedFacesMap(faces, leaf_body, paths, choice);
}

bool TvxShrinkwrapFeatures::HighlightPreserveFeatures() {
  // PreserveFeature goes back into the map, so this runs over a copy of the records; faces that
  // still have an entry keep their record.
  for (const Record& record : GetPreservedFeatures())
    PreserveFeature(record->GetFeatureFaces(), record->GetLeafBody(), record->GetOccPaths());
  return true;
}

void TvxShrinkwrapFeatures::SyncPreserveFacesPassiveEnts() {
  for (const Record& record : GetPreservedFeatures()) record->SyncPassiveEnts();
}

void TvxShrinkwrapFeatures::RemoveExcludedPreserveFeatures(QoxOccurrencePaths paths) {
  // The service is handed just the root, so the paths are stored there before the call.
  SetExcludedOccPaths(std::move(paths));
  if (auto* service = SvxShrinkWrapUtil::Get()) service->RemoveExcludedPreserveFeatures(root_);
}

bool TvxShrinkwrapFeatures::DetectFeatures() {
  // Nothing to remove counts as success, whereas a missing service below counts as failure.
  if (!root_.Shrinkwrap().RemovesFeatures()) return true;
  // Has to outlive the service's call, during which states may depart from the design view.
  const TvxIgnoreDesignView ignoring(root_);
  auto* service = SvxShrinkWrapUtil::Get();
  return service && service->DetectFeatures(root_);
}

bool TvxShrinkwrapFeatures::FindFeatureFaces(const ObxBODY& body, Faces& faces,
                                             const ObxFACE& face) const {
  const auto* service = SvxShrinkWrapUtil::Get();
  return service && service->FindFeatureFaces(body, faces, face);
}

// Zero can also mean that there is no service.
int TvxShrinkwrapFeatures::Count(Type type) {
  const auto* service = SvxShrinkWrapUtil::Get();
  return service ? service->GetFeatureCount(type) : 0;
}

void TvxShrinkwrapFeatures::ClearHighLightFeature(bool detected, bool preserved) {
  if (auto* service = SvxShrinkWrapUtil::Get()) service->ClearHighlight(detected, preserved);
}

void TvxShrinkwrapFeatures::UpdateValidator() {
  if (auto* service = SvxShrinkWrapUtil::Get()) service->UpdateValidator(root_);
}
