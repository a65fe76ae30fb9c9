// Makes the simplified bodies of a shrinkwrap. Each body is searched once, and simplified once for
// each different choice of what goes, however often its part occurs.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "host/shrinkwrap/joined_parts.h"
#include "module/front/shrinkwrap.h"
#include "platform/kernel/body.h"
#include "platform/kernel/simplify/recognition.h"

class Simplifier {
 public:
  using Feature = ObxFeatureRecognition::Feature;
  using Faces = std::set<ObxFACE>;

  // `hidden_faces` go too: all of them from work surfaces, and from solids those that leave no gap.
  Simplifier(const TvxRootDANode& root, Faces hidden_faces);

  // Those within the limits, and not preserved in this occurrence.
  std::vector<Feature> FeaturesToRemove(const JoinedPart& joined, const ObxBODY& solid);
  // Posts a warning for a body that has to keep some of them.
  WyxResult Simplify(const JoinedPart& joined, QoxPendingBodies& simplified);

 private:
  Faces PreservedFacesOf(const JoinedPart& joined, const ObxBODY& solid) const;
  WyxResult MakeCopy(const JoinedPart& joined, const ObxBODY& solid, ObxBODY& copy);
  WyxResult RemoveHiddenFaces(const ObxBODY& solid, const Faces& preserved,
                              const ObxBODY& copy) const;
  void ReportKept(const JoinedPart& joined, const std::vector<Feature>& kept) const;

  const TvxRootDANode& root_;
  Faces hidden_faces_;
  std::map<QoxPassiveOccPath, Faces> preserved_;
  WyxResult MakeAnalyticCopy(const ObxBODY& solid);
  const ObxBODY& AnalyticCopyOf(const ObxBODY& solid) const;

  std::map<ObxBODY, ScopedBody> analytic_;  // searched and healed in place of each solid
  std::map<ObxBODY, std::vector<Feature>> removable_;
  std::map<std::pair<ObxBODY, Faces>, ObxBODY> copies_;  // by solid and preserved faces
};
