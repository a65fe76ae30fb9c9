/*
 * Resolves a stored root and path to a live occurrence at each call, caching nothing, so the
 * answers follow the source as it stands. A path that no longer resolves makes IsValid false and
 * GetComponent null.
 */
#include "module/derive/documents/assembly/upgrade/stored_occurrence.h"

#include "module/storage/meta_type_library.h"
#include "platform/model/documents/component.h"

TVQO_DEFINE(QoxStoredOccurrence, "{6A1E3F52-0C47-4B8D-A2E9-5D73B14C8E06}");

QoxOccurrencePtr QoxStoredOccurrence::GetOccurrence() const {
  return QoxOccurrenceUtil::GetOccurrence(root_, path_);
}

bool QoxStoredOccurrence::IsValid() const {
  const QoxOccurrencePtr occurrence = GetOccurrence();
  return occurrence && occurrence->IsValid();
}

ZmoRef<QoxComponent> QoxStoredOccurrence::GetComponent() const {
  const QoxOccurrencePtr occurrence = GetOccurrence();
  return occurrence ? occurrence->GetComponent() : nullptr;
}

// The test before the decrement keeps an unsigned count of 0 from wrapping round. A freshly loaded
// object has one use, so a single Release destroys it.
void QoxStoredOccurrence::Release() {
  if (uses_ > 0) --uses_;
  if (uses_ == 0) Zmo::Destroy(this);
}

void QoxStoredOccurrence::Fields(ZmoFields& f) {
  f(root_);
  f(path_);
}
