/*
 * Writes a body into the folder named by the environment, if there is one, and traces a failed
 * write instead of returning it.
 */
#include "platform/kernel/debug_dump.h"

#include <cstdlib>

#include "platform/base/message.h"
#include "platform/base/trace.h"
#include "platform/kernel/brep_file.h"

namespace {

std::filesystem::path DumpFolder() {
  // A path cannot be made from a null pointer; unset and empty both count as no request.
  const char* folder = std::getenv("TVQO_DEBUG_DUMP");
  return folder ? folder : "";
}

}  // namespace

bool _GetDebugDumpRequest() { return !DumpFolder().empty(); }

void _OutputDebugBody(const ObxBODY& body, std::string_view name) {
  if (!_GetDebugDumpRequest()) return;
  WyxResultMessageParent messages;
  const WyxResult written = obx::write_brep(DumpFolder() / name, body);
  if (written.Succeeded()) return;
  Wyx::Trace(written.Text());
  messages.AbortMessages();
}
