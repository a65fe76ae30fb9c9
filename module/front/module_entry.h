// The front door for loading the module: the entry point that a host calls to attach and detach it.
#pragma once

#include "module/startup/module_entry.h"
