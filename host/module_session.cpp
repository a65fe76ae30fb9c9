#include "host/module_session.h"

#include "module/startup/module_entry.h"

ModuleSession::ModuleSession() : attached_(TvQoModuleEntry(TvQoEntryReason::kProcessAttach)) {}

ModuleSession::~ModuleSession() { TvQoModuleEntry(TvQoEntryReason::kProcessDetach); }
