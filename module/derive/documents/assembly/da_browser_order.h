// The order of a derived assembly's browser children, which is also the order in which its
// occurrences compute: features, then joins and boxes, cuts, intersects, and last the one body of a
// reduced-memory derive. Occurrences that do the same keep the order of the source.
#pragma once

#include "platform/model/core/node.h"

void SortDerivedAssemblyChildren(QoxNodes& children);
