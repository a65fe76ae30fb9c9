// The pattern: repeats features at other places. Each occurrence moves what the features made and
// applies it to the body that they changed; all the occurrences together make one body, which is
// applied in one boolean.
//
// A feature that left its tool body in its cache is not computed again for an occurrence: the
// cached body is moved. Any other feature computes once for each occurrence, under an identifier
// that says so, against the body moved back from the occurrence, and hands its tool body to the
// pattern's accumulator instead of applying it.
#pragma once

#include <atomic>

#include "platform/geometry/matrix3d.h"
#include "platform/model/diagnoses/feature_diagnoses.h"
#include "platform/model/features/feature.h"
#include "platform/model/states/state.h"

class QoxPart;

// The features that a pattern repeats, in the order in which they are applied.
class QoxPatternedFeatures : public QoxState {
  ZMO_CLASS(QoxPatternedFeatures, QoxState);

 public:
  QoxPatternedFeatures(const ZmoRef<QoxFragment>& fragment,
                       std::vector<ZmoRef<QoxFeature>> features)
      : QoxState(fragment), features_(std::move(features)) {}

  const std::vector<ZmoRef<QoxFeature>>& GetFeatures() const { return features_; }
  bool IsNull() const override { return features_.empty(); }
  void GetDependencies(QoxDependencies& dependencies) const override;

 private:
  QoxPatternedFeatures() = default;
  void Fields(ZmoFields& f);

  std::vector<ZmoRef<QoxFeature>> features_;
};

namespace QoxPattern {

inline constexpr WyxGUID g_guid{"{3E7A5C1D-94B2-4F60-A8E3-1D5B07C9F624}"};

enum State : size_t {
  kFeatures,    // QoxPatternedFeatures
  kPlacements,  // QoxTransformSet: one matrix for each occurrence beside the features themselves
  kBody,        // QoxMatchedBody: the one body that the occurrences change
};

inline constexpr const char* kSource = "Main/Pattern";

// At the end of the part's history. Gives each feature a tool-body cache, and has it computed
// again to fill it.
ZmoRef<QoxFeature> Add(const ZmoRef<QoxPart>& part, std::vector<ZmoRef<QoxFeature>> features,
                       const std::vector<ZuGeMatrix3d>& placements, const ZmoRef<QoxBody>& body);

// Over the process: occurrences made from a cached tool body, and computes of features for an
// occurrence.
inline std::atomic<size_t> cache_hits = 0;
inline std::atomic<size_t> occurrence_computes = 0;

}  // namespace QoxPattern
