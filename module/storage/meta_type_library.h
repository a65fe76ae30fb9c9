// The identity of the module as a library of stored classes.
#pragma once

#include "platform/base/guid.h"
#include "platform/storage/define_class.h"

inline constexpr WyxGUID g_guidModuleMetaTypeLib{"{C9CA2CD9-8E7C-4010-8FF7-E8252580AF54}"};

constexpr const WyxGUID& GetModuleMetaTypeLibGuid() { return g_guidModuleMetaTypeLib; }

// ZMO_DEFINE for a class of the module.
#define TVQO_DEFINE(Class, guid, ...) \
  ZMO_DEFINE(Class, guid, .library = g_guidModuleMetaTypeLib __VA_OPT__(, ) __VA_ARGS__)
