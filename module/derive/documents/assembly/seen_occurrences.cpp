/*
 * Keeps a sorted list of occurrence paths as an attribute on the derived assembly. Record replaces
 * the list from the current source, creating the attribute at first use, and Saw searches it.
 */
#include "module/derive/documents/assembly/seen_occurrences.h"

#include <algorithm>

#include "module/storage/meta_type_library.h"
#include "platform/model/assembly/occurrence.h"

TVQO_DEFINE(TvxSeenOccurrences, "{7C0E5A93-2B64-4D1F-9A8E-3F5D61B2C4A7}");

ZmoRef<TvxSeenOccurrences> TvxSeenOccurrences::Of(const ZmoRef<QoxObject>& assembly) {
  return assembly ? assembly.Peek()->FindAttribute<TvxSeenOccurrences>() : nullptr;
}

void TvxSeenOccurrences::Record(const ZmoRef<QoxObject>& assembly,
                                const ZmoRef<QoxComponent>& source) {
  if (!assembly || !source) return;
  std::vector<QoxPassiveOccPath> paths;
  // An assembly is seen with the parts in it.
  for (const QoxOccurrence& leaf : QoxOccurrenceUtil::GetLeafOccurrences(source))
    for (QoxPassiveOccPath path = leaf.GetPassivePath(); !path.empty(); path = path.Parent())
      paths.push_back(path);
  // Leaves under one subassembly each add its path, so two parts in it bring it twice. Sorting
  // makes the duplicates adjacent for unique and gives Saw the order that binary_search requires.
  std::ranges::sort(paths);
  paths.erase(std::ranges::unique(paths).begin(), paths.end());
  auto seen = Of(assembly);
  if (!seen) seen = Zmo::New<TvxSeenOccurrences>(assembly, assembly);
  // Compares through Peek and writes only on a difference, so an unchanged source does not modify
  // the attribute.
  if (seen.Peek()->paths_ != paths) seen->paths_ = std::move(paths);
}

bool TvxSeenOccurrences::Saw(const QoxPassiveOccPath& path) const {
  return std::ranges::binary_search(paths_, path);
}

void TvxSeenOccurrences::Fields(ZmoFields& f) { f(paths_); }
