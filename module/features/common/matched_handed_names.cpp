/*
 * Matches the body in the constructor and strips the marks in the destructor, both skipped when
 * the run has no handed names, as in a preview.
 */
#include "module/features/common/matched_handed_names.h"

MatchedHandedNames::MatchedHandedNames(const FeatureRun& run, const ObxBODY& body,
                                       const std::vector<ObxFACE>& chosen)
    : handed_(run.HandedNames()), feature_(run.Feature()), body_(body) {
  if (handed_) handed_->MatchGeneratedName(feature_, body_, FeatureRun::OwnersOf(chosen), true);
}

MatchedHandedNames::~MatchedHandedNames() {
  if (handed_) handed_->StripMatchedAttribute(feature_, body_);
}
