/*
 * Attaches the module on construction and detaches it on destruction, whether or not attaching
 * succeeded, after closing all documents.
 */
#include "host/module_session.h"

#include "module/front/module_entry.h"
#include "platform/model/documents/document.h"

ModuleSession::ModuleSession() : attached_(TvQoModuleEntry(TvQoEntryReason::kProcessAttach)) {}

ModuleSession::~ModuleSession() {
  NlxDocument::CloseAll();  // they hold objects of the module
  TvQoModuleEntry(TvQoEntryReason::kProcessDetach);
}
