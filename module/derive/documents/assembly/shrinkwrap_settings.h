// How a derived assembly simplifies its source. The definition tree and the collector each hold
// one.
#pragma once

#include <cstdint>
#include <string>

// The numbers are stored.
enum class ShrinkwrapFlag : uint32_t {
  kRemoveGeomByVis = 0x1,
  kRemoveWholePartOnly = 0x2,
  kIgnoreSurfForVis = 0x4,
  kRemovePartBySize = 0x8,
  kPatchExternalHole = 0x10,
  kPatchAllExternalHole = 0x20,
  kLegacySingleBody = 0x40,  // only upgrades read it
  kRemoveFaceByVis = 0x80,
  kCopyMasterLODMassProps = 0x100,
  kRemoveInternalVoids = 0x200,
  kRemoveFillet = 0x400,
  kRemoveAllFillet = 0x800,
  kRemoveChamfer = 0x1000,
  kRemoveAllChamfer = 0x2000,
  kPartSizeByDiagonal = 0x4000,
  kRemoveCut = 0x8000,
  kRemoveAllCut = 0x10000,
};

// Lengths are in centimetres.
struct QoxShrinkwrapSettings {
  bool Has(ShrinkwrapFlag flag) const { return (flags & static_cast<uint32_t>(flag)) != 0; }
  void Set(ShrinkwrapFlag flag, bool on) {
    const auto bit = static_cast<uint32_t>(flag);
    flags = on ? flags | bit : flags & ~bit;
  }

  bool RemovesSmallParts() const {
    return Has(ShrinkwrapFlag::kRemovePartBySize) || Has(ShrinkwrapFlag::kPartSizeByDiagonal);
  }
  bool RemovesFeatures() const {
    return Has(ShrinkwrapFlag::kPatchExternalHole) || Has(ShrinkwrapFlag::kRemoveCut) ||
           Has(ShrinkwrapFlag::kRemoveFillet) || Has(ShrinkwrapFlag::kRemoveChamfer);
  }
  // Whether it takes the host's SvxShrinkWrapUtil.
  bool NeedsGeometry() const { return RemovesFeatures() || Has(ShrinkwrapFlag::kRemoveGeomByVis); }

  bool operator==(const QoxShrinkwrapSettings&) const = default;

  uint32_t flags = 0;
  double visibility_percent = 0;
  double small_part_size_ratio = 0;
  double bbox_diagonal = 0;
  double max_hole_perimeter = 0;
  double min_hole_perimeter = 0;
  double max_fillet_radius = 0;
  double max_chamfer_distance = 0;
  double max_cut_loop_perimeter = 0;
  std::wstring rename_prefix;
};
