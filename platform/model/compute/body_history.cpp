#include "platform/model/compute/body_history.h"

#include <algorithm>

#include "platform/kernel/body.h"

QoxBodyHistory::Holding::Holding(const ZmoRef<QoxBody>& of) : body(of), entries(of.Peek()->entries_) {}

void QoxBodyHistory::NoteWritten(const ZmoRef<QoxBody>& body) {
  body->is_result_ = true;
  if (std::ranges::count(holdings, body, &Holding::body) == 0) holdings.emplace_back(body).entries.clear();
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
