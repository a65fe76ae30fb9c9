// The records that a target keeps of the Kuplets it copied, and the check that decides, after a
// change, which to copy again, which records are stale and which target Kuplets need a refresh.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "platform/model/core/node_set.h"
#include "platform/model/interfaces/interface_id.h"

class SvxManageCompInterface;
class SvxQueryCompInterface;

// From the source id to the target id and the source version at the last copy.
using QoxKupletRecords =
    std::map<QoxInterfaceId, std::pair<QoxInterfaceId, uint32_t>, QoxInterfaceIdComp>;

namespace QoxDerivedUtil {

// Copies nothing. Afterwards `records` has lost the stale ones, `changed` holds in key order the
// source ids to copy again, and `nodes` has gained the target nodes to refresh. Nothing happens
// at all when a service is missing.
void UpdateKuplets(const SvxQueryCompInterface* source, const SvxQueryCompInterface* target,
                   SvxManageCompInterface* manager, QoxKupletRecords& records,
                   QoxInterfaceIds& changed, QoxNodeSet& nodes, bool check_suppressed);

}  // namespace QoxDerivedUtil
