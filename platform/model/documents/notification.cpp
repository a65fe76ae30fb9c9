#include "platform/model/documents/notification.h"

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
