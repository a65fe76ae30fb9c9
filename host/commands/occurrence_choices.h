// Says what each occurrence of a derived assembly does, from their names on a command line.
#pragma once

#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/derive/derived_state.h"
#include "platform/model/assembly/passive_occ_path.h"

class TvxRootDANode;

// An occurrence is named as its assembly shows it, "Pin:1". Where several have that name, those of
// the assemblies above it go in front: "Hinge:2/Pin:1".
struct OccurrenceChoices {
  bool IsEmpty() const {
    return cut.empty() && intersect.empty() && box.empty() && exclude.empty();
  }
  bool NeedsOneBody() const { return !cut.empty() || !intersect.empty(); }

  std::vector<std::string> cut;
  std::vector<std::string> intersect;
  std::vector<std::string> box;
  std::vector<std::string> exclude;
};

// The occurrences that are not named are joined, unless the design view hides them. The choice for
// an assembly holds for what is in it, except where that has one of its own.
WyxResult ApplyChoices(const OccurrenceChoices& choices, TvxRootDANode& root);

// One occurrence of a derived assembly as a user names it, with what the derive does with it.
struct OccurrenceLine {
  std::string name;  // as the options above take it
  int depth = 0;     // 0 for an occurrence of the source itself
  std::string state;
  std::string left_out_as;  // "small" or "hidden" where a shrinkwrap option left it out
  QoxPassiveOccPath path;   // in the source
};

// In the source's order, each assembly before what is in it.
std::vector<OccurrenceLine> ListOccurrences(const TvxRootDANode& root);

// "joined", "cut", "intersected", "boxed", "excluded", "hidden", or "mixed" for an assembly whose
// occurrences differ.
std::string StateWord(DerivedState state);
