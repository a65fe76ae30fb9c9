#include "module/derive/documents/assembly/working_set.h"

ZmoRef<QoxBody> QoxDAWorkingSet::FindCachedBody(const QoxDACachedBodyKey& key) const {
  const auto found = by_key_.find(key);
  return found == by_key_.end() ? nullptr : found->second;
}

void QoxDAWorkingSet::AddCachedBody(QoxDACachedBodyKey key, const ZmoRef<QoxBody>& body) {
  if (!key.bodies.empty() && by_key_.emplace(std::move(key), body).second) cached_.insert(body);
}

void QoxDAWorkingSet::ClearCachedBodies() {
  by_key_.clear();
  cached_.clear();
  shared_target = nullptr;
  has_offered_stored_body = false;
}
