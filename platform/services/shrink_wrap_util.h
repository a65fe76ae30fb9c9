// The geometry of a shrinkwrap. The module keeps the options and the exclusions in the root of a
// derived assembly's definition tree; the host, which offers this service, acts on them.
#pragma once

#include <map>
#include <vector>

#include "platform/kernel/simplify/recognition.h"
#include "platform/model/assembly/passive_occ_path.h"
#include "platform/services/service.h"

class HlxRootDerivedNode;

class SvxShrinkWrapUtil : public SvxStaticService<SvxShrinkWrapUtil> {
 public:
  static constexpr WyxGUID kId{"{5C1B7E42-93AD-4F6B-8E27-D40A6C95B318}"};

  // Excludes the hidden parts, and gives the others their simplified bodies. It posts a warning
  // for what it cannot remove, and an error when it answers false.
  virtual bool Shrinkwrap(HlxRootDerivedNode& root) = 0;
  // Makes the simplified bodies again, and leaves the exclusions as they are.
  virtual bool RepeatCheck(HlxRootDerivedNode& root) = 0;
  // Gives a reopened shrinkwrap the choices that are not stored.
  virtual void Reopen(HlxRootDerivedNode& root) = 0;

  // Finds what the options would remove, and removes nothing.
  virtual bool DetectFeatures(HlxRootDerivedNode& root) = 0;
  // Over all occurrences, at the latest detection or simplification.
  virtual int GetFeatureCount(ObxFeatureRecognition::EFeatureType type) const = 0;
  // The same for each occurrence that has any, by its path in the source.
  virtual std::map<QoxPassiveOccPath, int> GetFeatureCountByOccurrence(
      ObxFeatureRecognition::EFeatureType type) const = 0;
  // The faces of the smallest feature that holds the face; false when none does.
  virtual bool FindFeatureFaces(const ObxBODY& body, std::vector<ObxFACE>& faces,
                                const ObxFACE& face) const = 0;

  // Drops the preserved features of the root's excluded occurrence paths.
  virtual void RemoveExcludedPreserveFeatures(HlxRootDerivedNode& root) = 0;
  // Drops the preserved features whose faces are gone.
  virtual void UpdateValidator(HlxRootDerivedNode& root) = 0;

  // The faces that an editor marks as preserved.
  virtual void Highlight(const std::vector<ObxFACE>& faces, bool on) = 0;
  virtual bool IsHighlighted(const ObxFACE& face) const = 0;
  // Forgets the detected features, the highlighted ones, or both.
  virtual void ClearHighlight(bool detected, bool preserved) = 0;
};
