// The holes, cuts, fillets and chamfers of a shrinkwrap: the limits up to which they go, and those
// that stay whatever their size. It is one side of the root of a derived assembly's tree.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "module/derive/documents/assembly/shrinkwrap_settings.h"
#include "module/derive/shrinkwrap/feature_face_info.h"
#include "platform/kernel/simplify/recognition.h"

class QoxMatchedFace;
class TvxRootDABaseNode;

class TvxShrinkwrapFeatures {
 public:
  using Record = std::shared_ptr<TvxFRFeatureFaceInfo>;
  using Faces = std::vector<ObxFACE>;
  enum Choice { kRelease, kPreserve };

  // The limits as texts in the target's units. A text that is no length reads as 1.
  using Limit = double QoxShrinkwrapSettings::*;
  std::wstring GetLimitStr(Limit limit) const;
  void SetLimit(Limit limit, const std::wstring& text);
  std::wstring GetMaxHolePerimeterStr() const { return GetLimitStr(&Settings::max_hole_perimeter); }
  std::wstring GetMinHolePerimeterStr() const { return GetLimitStr(&Settings::min_hole_perimeter); }
  std::wstring GetMaxFilletRadiusStr() const { return GetLimitStr(&Settings::max_fillet_radius); }
  std::wstring GetMaxChamferDistanceStr() const {
    return GetLimitStr(&Settings::max_chamfer_distance);
  }
  std::wstring GetMaxCutLoopPerimeterStr() const {
    return GetLimitStr(&Settings::max_cut_loop_perimeter);
  }
  void SetMaxHolePerimeter(const std::wstring& text) {
    SetLimit(&Settings::max_hole_perimeter, text);
  }
  void SetMinHolePerimeter(const std::wstring& text) {
    SetLimit(&Settings::min_hole_perimeter, text);
  }
  void SetMaxFilletRadius(const std::wstring& text) {
    SetLimit(&Settings::max_fillet_radius, text);
  }
  void SetMaxChamferDistance(const std::wstring& text) {
    SetLimit(&Settings::max_chamfer_distance, text);
  }
  void SetMaxCutLoopPerimeter(const std::wstring& text) {
    SetLimit(&Settings::max_cut_loop_perimeter, text);
  }

  // The faces of one feature share its record.
  const std::map<ObxFACE, Record>& GetPreserveFace2FeatureInfoMap() const { return preserved_; }
  // Each record once.
  std::vector<Record> GetPreservedFeatures() const;
  // From the copier's stored faces. Those that the source no longer has are passed over.
  void SetPreserveFaces(const std::vector<ZmoRef<QoxMatchedFace>>& faces);
  // A face that is preserved keeps its record; releasing one releases its whole feature.
  void UpdatePreservedFacesMap(const Faces& faces, const ZmoRef<QoxBody>& leaf_body,
                               const QoxOccurrencePaths& paths, Choice choice);
  // The same, and the host marks the faces.
  void PreserveFeature(const Faces& faces, const ZmoRef<QoxBody>& leaf_body,
                       const QoxOccurrencePaths& paths, Choice choice = kPreserve);
  bool HighlightPreserveFeatures();
  void ClearPreservedFaces() { preserved_.clear(); }
  void SyncPreserveFacesPassiveEnts();

  // Occurrences in which nothing is to be preserved any longer.
  const QoxOccurrencePaths& GetExcludedOccPaths() const { return excluded_paths_; }
  void SetExcludedOccPaths(QoxOccurrencePaths paths) { excluded_paths_ = std::move(paths); }
  void RemoveExcludedPreserveFeatures(QoxOccurrencePaths paths);

  // These ask the host's SvxShrinkWrapUtil. Without it they find nothing.
  bool DetectFeatures();
  bool FindFeatureFaces(const ObxBODY& body, Faces& faces, const ObxFACE& face) const;
  int GetFilletFeatureCount() const { return Count(Type::kFillet); }
  int GetChamferFeatureCount() const { return Count(Type::kChamfer); }
  int GetHoleFeatureCount() const { return Count(Type::kHole); }
  int GetCutFeatureCount() const { return Count(Type::kCut); }
  void ClearHighLightFeature(bool detected, bool preserved);
  void UpdateValidator();

 protected:
  explicit TvxShrinkwrapFeatures(TvxRootDABaseNode& root) : root_(root) {}

 private:
  using Settings = QoxShrinkwrapSettings;
  using Type = ObxFeatureRecognition::EFeatureType;

  static int Count(Type type);
  void Release(const ObxFACE& face);

  TvxRootDABaseNode& root_;
  std::map<ObxFACE, Record> preserved_;
  QoxOccurrencePaths excluded_paths_;
};
