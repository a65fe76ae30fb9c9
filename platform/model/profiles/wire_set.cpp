/*
 * Folds the bodies that a builder makes of the set's wires into one tool body. The first piece
 * becomes the whole, and each later one is united with it or subtracted from it; the caller's
 * handle is written only after the final checks.
 */
#include "platform/model/profiles/wire_set.h"

#include <algorithm>

#include "platform/kernel/body.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/topology.h"
#include "platform/model/profiles/messages.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxWireSet, "{81793E52-1467-42AA-A0CD-A54DC1DB621A}");

WyxResult QoxWireSet::BuildToolBody(QoxToolBodyBuilder& builder, ObxBODY& body) const {
  std::vector<ZmoRef<QoxWire>> wires = GetWires();
  if (wires.empty() || wires.size() != GetMembers().size() || IsComatose())
    return Wyx::kInputMissing;
  // Order matters where loops nest. With depths 0, 1 and 2 the outline comes first, the hole is
  // cut from it, and the island is added last; added before the cut, the island would be taken
  // away with the hole.
  std::ranges::stable_sort(wires, {}, [](const auto& wire) { return wire.Peek()->GetDepth(); });

  ScopedBody whole;
  for (const auto& wire : wires) {
    ScopedBody piece;
    if (const WyxResult built = builder.BuildFromWire(wire, *piece); !built.Succeeded())
      return built;
    builder.LabelLateralFaces(*piece, wire->GetLoopId());
    if (!*whole) {
      whole = std::move(piece);
      continue;
    }
    const bool is_hole = !wire->AddsMaterial() && builder.HolesAreSubtracted();
    const WyxResult combined = is_hole ? obx::subtract(*piece, *whole) : obx::unite(*piece, *whole);
    if (!combined.Succeeded()) return combined;
  }
  builder.StripLateralFaceLabels(*whole);

  const bool may_be_tangled = wires.size() > 1 && builder.IsTapered();
  if (!*whole || obx::is_empty_body(*whole) || (may_be_tangled && !obx::is_valid_body(*whole)))
    return WyxResult(QoxProfileMessage::kNoToolBody, QoxProfileMessage::kSource);
  body = whole.Release();
  return {};
}
