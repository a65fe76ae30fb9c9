/*
 * Turns a feature's faces into ids within the body that owns the first of them, and its occurrence
 * paths into passive ones, dropping those that come out empty.
 */
#include "module/derive/shrinkwrap/feature_face_info.h"

#include "module/derive/shrinkwrap/shrinkwrap_util.h"
#include "platform/kernel/topology.h"

void TvxFRFeatureFaceInfo::SyncPassiveEnts() {
  if (faces_.empty() || paths_.empty()) return;
  face_ids_.clear();
  modeler_body_ = obx::get_owner_entity(faces_.front());
  if (!modeler_body_) return;
  TvxShrinkwrapUtil::GetPassiveIDs(faces_, modeler_body_, face_ids_);
  passive_paths_.clear();
  for (const QoxOccurrencePath& path : paths_)
    if (QoxPassiveOccPath passive = QoxOccurrenceUtil::GetPath(path); !passive.empty())
      passive_paths_.push_back(std::move(passive));
}
