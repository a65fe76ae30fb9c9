// The match of a body for the names that a feature was handed, for as long as the feature works on
// the body: the entities that keep their names are marked as the feature's, so that their names are
// not free for what it makes, and the marks are taken off again at the end, whatever the outcome.
#pragma once

#include <vector>

#include "module/features/common/feature_run.h"

class MatchedHandedNames {
 public:
  // `chosen` are the faces that the feature was given: the names of the features that made them
  // stay. Does nothing when the feature was handed no names.
  MatchedHandedNames(const FeatureRun& run, const ObxBODY& body,
                     const std::vector<ObxFACE>& chosen);
  MatchedHandedNames(const MatchedHandedNames&) = delete;
  MatchedHandedNames& operator=(const MatchedHandedNames&) = delete;
  ~MatchedHandedNames();

 private:
  QoxComputeStateGeneratedNameAttribute* handed_;
  ZmoRef<QoxFeature> feature_;
  ObxBODY body_;
};
