// What a 3-D boundary patch is to pass through, in the kernel's terms.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"

class QoxGuideRailSet;
struct ObxFilling;

// Adds the guides to the filling. The curves become edges of new wire bodies, which are added to
// `made` for the caller to delete. Fails for a curve guide that gives no edge.
WyxResult CollectGuideRails(const ObxPartition& partition, const QoxGuideRailSet& guides,
                            ObxFilling& filling, std::vector<ObxBODY>& made);
