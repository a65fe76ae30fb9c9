// No edit can make an assembly hold itself, but files that were saved at different times can.
// Whoever walks down an assembly that came from disk asks here first.
#pragma once

#include "platform/base/result.h"
#include "platform/storage/ref.h"

class QoxComponent;

namespace Nlx {

// Fails, naming it, when an assembly at any depth is placed inside itself. A part passes.
WyxResult CheckNesting(const ZmoRef<QoxComponent>& component);

}  // namespace Nlx
