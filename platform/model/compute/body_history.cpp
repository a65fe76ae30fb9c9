#include "platform/model/compute/body_history.h"

#include <algorithm>

#include "platform/kernel/body.h"

QoxBodyHistory::Holding::Holding(const ZmoRef<QoxBody>& of)
    : body(of), entries(of.Peek()->entries_) {}

void QoxBodyHistory::NoteWritten(const ZmoRef<QoxBody>& body) {
  const bool was_result = std::exchange(body->is_result_, true);
  if (std::ranges::count(holdings, body, &Holding::body) > 0) return;
  // The feature took the body on while it computed: an empty one that it filled, or one of the
  // part's that it changed in place.
  const auto is_new = [&](const auto& entry) {
    const auto before = std::ranges::find(kernel_bodies, entry.body, &ObxSnapshot::Body);
    return !was_result || (before != kernel_bodies.end() && !before->Existed());
  };
  std::erase_if(holdings.emplace_back(body).entries, is_new);
}

void QoxBodyHistory::Restore() const {
  for (const ObxSnapshot& snapshot : kernel_bodies) snapshot.Restore();
  for (const auto& [body, entries] : holdings) {
    if (!body) continue;
    body->entries_ = entries;
    body->ClaimEntries();
  }
}

void QoxBodyHistory::Empty(const ZmoRef<QoxBody>& body) {
  if (!body) return;
  for (const auto& entry : std::exchange(body->entries_, {})) obx::delete_entity(entry.body);
}
