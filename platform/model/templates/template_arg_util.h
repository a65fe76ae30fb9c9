// Which nodes can be the arguments of a template that the host makes from a part's features.
#pragma once

#include "platform/storage/ref.h"

class QoxNode;

namespace QoxTemplateArgUtil {

// A state that a placement can be given anew: of a class that is stored and can be made, and not
// a collector, which only feeds the set that it belongs to.
bool IsValidInputType(const ZmoRef<QoxNode>& node);

}  // namespace QoxTemplateArgUtil
