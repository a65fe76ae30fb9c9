// Taking faces out of a body.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/tagging.h"

enum class ObxFaceDeletion {
  kLeaveOpen,       // a solid that loses a face becomes a sheet
  kHeal,            // the neighbouring faces grow until they close the gap
  kHealWhereItCan,  // the same, but the faces of a gap that they cannot close stay
  kWholeLumps,      // each face takes its lump along, or the void that it bounds
};

namespace obx {

inline constexpr uint32_t kCannotHeal = 0xE0120068;

// The faces must be the body's. Those that remain keep their handles, grown or not.
WyxResult delete_faces(const ObxBODY& body, const std::vector<ObxFACE>& faces, ObxFaceDeletion how,
                       const ObxTagManager* tags = nullptr);

}  // namespace obx
