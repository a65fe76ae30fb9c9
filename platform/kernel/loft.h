// Blending a body through a row of sections: wires, and points at either end.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/point3d.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"
#include "platform/kernel/tagging.h"

struct ObxLoft {
  // A wire body, or else a point.
  struct Section {
    ObxBODY wire;
    std::optional<ZuGePoint3d> point;
  };

  // A new body in the partition: a solid when both ends are capped, else a sheet open at its ends.
  // A capped end must be a closed wire or a point. The tag manager hears of the side faces as
  // kLateral, made from the edges of the first section, and of the caps as kStart and kEnd.
  WyxResult compute(ObxBODY& body) const;

  // Where a section of an area loft stands along the centre line and how large it is there.
  struct Station {
    double parameter = 0;            // 0 at the start of the centre line, 1 at its end, by length
    std::optional<double> distance;  // along the centre line, in place of the parameter
    double area = 0;
    std::optional<double> scale;  // of the section before it, in place of the area
  };

  std::vector<Section> sections;
  // Chains of points that the loft joins, each by one edge of its skin: a chain holds a point on
  // each section, in their order, and for a point section that point. The sections are split at
  // the points and made to run alike from them, closed ones starting at the first chain's point.
  // The chains must follow each other round every section in the same order; they go without rails
  // or a centre line. Else kCurvePointNotHonoured.
  std::vector<std::vector<ZuGePoint3d>> chains;
  // Wires that the loft runs along, each from the first section to the last: at steps along the
  // line through the section centres, the section is stretched in its plane until it meets every
  // rail, and the result is checked to pass through each. One rail scales the section about the
  // line; two scale it along each, or evenly when they lie across the line from each other; three
  // or more fix an affine stretch, which must reach them all. An end may be a point that the rails
  // run into. Rails go without a centre line; else kRailNotHonoured.
  std::vector<ObxBODY> rails;
  // A wire that the sections are swept along, each placed where it lies nearest the line.
  ObxBODY centre_line;
  // With a centre line: a section of the first one's shape at each station, turned with the line,
  // and scaled to the station's area.
  std::vector<Station> stations;
  // Filled with the centre-line point and direction of each station.
  struct Place {
    ZuGePoint3d point;
    ZuGeVector3d direction;
  };
  std::vector<Place>* station_places = nullptr;
  // Which ends of the loft are closed by a cap of their own section.
  enum EndCaps : int { kNoCaps = 0, kStartCap = 1, kEndCap = 2, kBothCaps = 3 };
  // Ends open unless the caps name them; with it false every end is capped. A loft that runs back
  // to its first section has no ends: it is a solid exactly when this is false.
  bool open_ends = false;
  EndCaps caps = kNoCaps;
  bool closed = false;  // from the last section back to the first
  ObxPartition partition;
  const ObxTagManager* tags = nullptr;

 private:
  // Whether the loft is to be a solid; a loft capped at one end only cannot be made.
  bool solid() const;
  bool one_end_capped() const;
  WyxResult sweep(ObxBODY& body) const;
  WyxResult follow_rail(ObxBODY& body) const;
  WyxResult join_chains(ObxBODY& body) const;
};

namespace obx {
inline constexpr uint32_t kSectionsDoNotLoft = 0xE0120A06;
inline constexpr uint32_t kRailNotHonoured = 0xE0120A07;
inline constexpr uint32_t kCentreLineNotHonoured = 0xE0120A08;
inline constexpr uint32_t kCurvePointNotHonoured = 0xE0120A09;
inline constexpr uint32_t kOneEndCapped = 0xE0120A0A;
}  // namespace obx
