/*
 * Turns the occurrence names given to a command into states on the nodes of a derive's tree, and
 * lists that tree with a word for each state. ApplyChoices resolves all names to paths before it
 * touches a node, so an unknown or ambiguous name leaves the tree unchanged. Choosing and listing
 * build names in the same way, so a full name from the list can be given back as a choice.
 */
#include "host/commands/occurrence_choices.h"

#include <map>

#include "module/front/occurrence_choices.h"
#include "platform/base/text.h"

namespace {

// By path, which puts an assembly ahead of what is in it.
using States = std::map<QoxPassiveOccPath, DerivedState>;

// The top-level node is left out of the name: a bolt in a housing is "Housing/Bolt". The node
// passed in must have a top-level node somewhere above it.
std::wstring FullNameOf(const TvxDerCompMultiNode& node) {
  const auto* above = node.FindAncestor<TvxDerCompMultiNode>();
  return above->IsTopLevel() ? node.GetName() : FullNameOf(*above) + L"/" + node.GetName();
}

// Counts as FullNameOf does: "Housing" is at 0 and "Housing/Bolt" at 1.
int DepthOf(const TvxDerCompMultiNode& node) {
  const auto* above = node.FindAncestor<TvxDerCompMultiNode>();
  return above->IsTopLevel() ? 0 : DepthOf(*above) + 1;
}

// A name may be the tail of a full name, cut at a slash: "Bolt" finds "Housing/Bolt" but not
// "Housing/LongBolt". `path` is to be used only after a success, as it is also set when several
// match.
WyxResult FindOccurrence(const TvxRootDANode& root, const std::wstring& name,
                         QoxPassiveOccPath& path) {
  std::vector<std::wstring> matches;
  for (TvxDerCompNodeIterator it(root.GetPrimaryFolder(), true); !it.IsDone(); ++it) {
    const auto& node = static_cast<const TvxDerCompMultiNode&>(*it.GetNode());
    const std::wstring full_name = FullNameOf(node);
    if (full_name != name && !full_name.ends_with(L"/" + name)) continue;
    path = node.GetPath();
    // A full name wins over tails, even those found before it, so a "Bolt" at the top can always
    // be named.
    if (full_name == name) return {};
    matches.push_back(full_name);
  }
  if (matches.size() == 1) return {};
  if (matches.empty())
    return Wyx::Failure(root.GetName() + L" has no occurrence " + name +
                        L"; tvqo show lists them.");
  return Wyx::Failure(L"Several occurrences are called " + name + L". Say which, as in " +
                      matches.front() + L".");
}

WyxResult Resolve(const OccurrenceChoices& choices, const TvxRootDANode& root, States& states) {
  const std::pair<const std::vector<std::string>&, DerivedState> lists[] = {
      {choices.cut, DerivedState::kCut},
      {choices.intersect, DerivedState::kIntersect},
      {choices.box, DerivedState::kBoundingBox},
      {choices.exclude, DerivedState::kExcluded}};
  for (const auto& [names, state] : lists) {
    for (const std::string& name : names) {
      QoxPassiveOccPath path;
      if (const WyxResult found = FindOccurrence(root, Wyx::FromUtf8(name), path); !found.IsOk())
        return found;
      // An entry that is there already is kept and compared. The same occurrence named twice for a
      // cut is accepted; named for a cut and for exclusion, it is an error.
      if (states.try_emplace(path, state).first->second != state)
        return Wyx::Failure(Wyx::FromUtf8(name) + L" is given two different things to do.");
    }
  }
  return {};
}

}  // namespace

WyxResult ApplyChoices(const OccurrenceChoices& choices, TvxRootDANode& root) {
  States states;
  if (const WyxResult resolved = Resolve(choices, root, states); !resolved.IsOk()) return resolved;
  // Goes back to joined before the choices are set, so that those of an earlier derive do not
  // linger.
  if (root.GetDerivedCollector()) {
    root.GetPrimaryFolder()->SetState(DerivedState::kJoin);
    root.ApplyDV(root.GetDV(), !root.IsShrinkwrap());
  }
  // In path order, the choice for a part comes after the one for its assembly and so has the last
  // word.
  for (const auto& [path, state] : states) {
    root.FindBodyNode(path)->SetState(state);
    // Its sketches and work geometry stay out with it.
    const auto* others = root.GetPrimaryOthersKey()->FindCompKeyOf(path);
    // Only exclusion reaches this second branch of the tree, and only if it has an entry for the
    // path.
    if (others && state == DerivedState::kExcluded) others->GetParent()->SetState(state);
  }
  return {};
}

std::vector<OccurrenceLine> ListOccurrences(const TvxRootDANode& root) {
  std::vector<OccurrenceLine> lines;
  for (TvxDerCompNodeIterator it(root.GetPrimaryFolder(), true); !it.IsDone(); ++it) {
    const auto& node = static_cast<const TvxDerCompMultiNode&>(*it.GetNode());
    OccurrenceLine& line = lines.emplace_back(Wyx::ToUtf8(FullNameOf(node)), DepthOf(node),
                                              StateWord(node.GetState()));
    line.path = node.GetPath();
    const auto* occurrence = dynamic_cast<const TvxBodyOccMultiNode*>(&node);
    const auto* key = occurrence ? occurrence->GetOccKey() : nullptr;
    // Size is asked first, so an occurrence left out on both counts is listed as small.
    if (key && key->IsExcluedBySize())
      line.left_out_as = "small";
    else if (key && key->IsExcluedByVisibility())
      line.left_out_as = "hidden";
  }
  return lines;
}

// The switch has no default, which lets a compiler point out a state without a word; the last
// return serves values outside the enumeration.
std::string StateWord(DerivedState state) {
  switch (state) {
    case DerivedState::kJoin:
    case DerivedState::kDerived:
      return "joined";
    case DerivedState::kCut:
      return "cut";
    case DerivedState::kIntersect:
      return "intersected";
    case DerivedState::kBoundingBox:
      return "boxed";
    case DerivedState::kExcluded:
      return "excluded";
    case DerivedState::kInvisible:
      return "hidden";
    case DerivedState::kMixed:
      return "mixed";
  }
  return "mixed";
}
