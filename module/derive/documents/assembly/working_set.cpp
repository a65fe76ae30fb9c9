/*
 * Holds the bodies and numbering that occurrences share during one update; ClearCachedBodies
 * resets them together.
 */
#include "module/derive/documents/assembly/working_set.h"

#include <algorithm>

#include "platform/model/assembly/occurrence.h"

ZmoRef<QoxBody> QoxDAWorkingSet::FindCachedBody(const QoxDACachedBodyKey& key) const {
  const auto found = by_key_.find(key);
  return found == by_key_.end() ? nullptr : found->second;
}

void QoxDAWorkingSet::AddCachedBody(QoxDACachedBodyKey key, const ZmoRef<QoxBody>& body) {
  // The body joins cached_ only when its key was new, so a body refused as a duplicate is not
  // reported by IsCachedBody on that account.
  if (!key.bodies.empty() && by_key_.emplace(std::move(key), body).second) cached_.insert(body);
}

void QoxDAWorkingSet::ClearCachedBodies() {
  by_key_.clear();
  cached_.clear();
  shared_target = nullptr;
  has_offered_stored_body = false;
  numbered_.clear();
}

size_t QoxDAWorkingSet::NumberOf(const QoxPassiveOccPath& path,
                                 const ZmoRef<QoxComponent>& source) {
  // The list is built once and kept until the next clear, so a source passed later has no effect
  // while it is filled.
  if (numbered_.empty())
    for (const QoxOccurrence& occurrence : QoxOccurrenceUtil::GetLeafOccurrences(source))
      numbered_.push_back(occurrence.GetPassivePath());
  // With leaves A/1, A/2 and B, the path A gives 1, A/2 gives 2 and B gives 3.
  const auto first = std::ranges::find_if(
      numbered_, [&](const QoxPassiveOccPath& leaf) { return leaf.StartsWith(path); });
  return first == numbered_.end() ? 0 : first - numbered_.begin() + 1;
}
