// One feature that a shrinkwrap is to leave alone: its faces, and the occurrences in which it
// stays.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/entity.h"
#include "platform/model/assembly/occurrence.h"

class QoxBody;

class TvxFRFeatureFaceInfo {
 public:
  TvxFRFeatureFaceInfo() = default;
  TvxFRFeatureFaceInfo(std::vector<ObxFACE> faces, ZmoRef<QoxBody> leaf_body,
                       QoxOccurrencePaths paths)
      : leaf_body_(std::move(leaf_body)), paths_(std::move(paths)), faces_(std::move(faces)) {}

  const std::vector<ObxFACE>& GetFeatureFaces() const { return faces_; }
  const ZmoRef<QoxBody>& GetLeafBody() const { return leaf_body_; }
  const QoxOccurrencePaths& GetOccPaths() const { return paths_; }
  void SetOccPaths(QoxOccurrencePaths paths) { paths_ = std::move(paths); }
  void AddOccPath(QoxOccurrencePath path) { paths_.push_back(std::move(path)); }

  // Fills in the forms of the faces and paths that can be stored, and the body in which the ids
  // hold.
  void SyncPassiveEnts();
  const std::vector<QoxPassiveOccPath>& GetPassiveOccPaths() const { return passive_paths_; }
  const std::vector<uint32_t>& GetFeatureFaceIDs() const { return face_ids_; }
  const ObxBODY& GetModelerBody() const { return modeler_body_; }

  // What the user picked in the editor.
  const std::vector<ObxENTITY>& GetSelections() const { return selections_; }
  void SetSelections(std::vector<ObxENTITY> selections) { selections_ = std::move(selections); }
  void ClearSelections() { selections_.clear(); }
  bool IsPreserveSelection() const { return is_preserve_selection_; }
  void SetIsPreserveSelection(bool is) { is_preserve_selection_ = is; }

 private:
  ZmoRef<QoxBody> leaf_body_;
  QoxOccurrencePaths paths_;
  std::vector<QoxPassiveOccPath> passive_paths_;
  std::vector<ObxFACE> faces_;
  ObxBODY modeler_body_;
  std::vector<uint32_t> face_ids_;
  std::vector<ObxENTITY> selections_;
  bool is_preserve_selection_ = false;
};
