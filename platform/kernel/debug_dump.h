// For developers: features write the operands of their booleans to the folder that the environment
// variable TVQO_DEBUG_DUMP names.
#pragma once

#include <string_view>

#include "platform/kernel/entity.h"

inline constexpr std::string_view kDebugBaseFile = "Base.brep";
inline constexpr std::string_view kDebugToolFile = "Tool.brep";

bool _GetDebugDumpRequest();
// Does nothing unless dumps are requested. A file that cannot be written is only traced.
void _OutputDebugBody(const ObxBODY& body, std::string_view name);
