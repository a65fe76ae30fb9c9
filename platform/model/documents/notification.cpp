/*
 * Counts the live preventers, so that nested ones work: IsPreventing stays true until the last of
 * them is gone. Field events are equal only if both their base parts and their values match, and
 * each event copies itself as its own type.
 */
#include "platform/model/documents/notification.h"

namespace {

int g_preventers = 0;

}  // namespace

NlxNotificationPreventer::NlxNotificationPreventer(bool prevent) : prevent_(prevent) {
  if (prevent_) ++g_preventers;
}

NlxNotificationPreventer::~NlxNotificationPreventer() {
  if (prevent_) --g_preventers;
}

bool NlxNotificationPreventer::IsPreventing() { return g_preventers > 0; }

bool NlxNotificationField::Equal(const ZmoEvent& other) const {
  const auto* field = dynamic_cast<const NlxNotificationField*>(&other);
  return field && ZmoEvent::Equal(other) && field->values_ == values_;
}

std::unique_ptr<ZmoEvent> NlxNotificationField::Copy() const {
  return std::make_unique<NlxNotificationField>(*this);
}

std::unique_ptr<ZmoEvent> QoxUnpredictedModelChangeEvent::Copy() const {
  return std::make_unique<QoxUnpredictedModelChangeEvent>(*this);
}
