/*
 * Forwards change notifications to the derive service, with the sender as a component definition;
 * other events, and all while no service exists, are dropped.
 */
#include "platform/services/derived_part_service.h"

#include "platform/model/documents/component_def.h"
#include "platform/model/documents/notification.h"

namespace {

const ZmoListener kSourceChangeListener([](const ZmoEvent& event) {
  const auto* field = dynamic_cast<const NlxNotificationField*>(&event);
  SvxDerivedPartUtil* const derives = field ? SvxDerivedPartUtil::Get() : nullptr;
  if (derives) derives->OnBaseChange(ZmoCast<QoxComponentDef>(event.Sender()), *field);
});

}  // namespace
