// What one compute of a rib is asked for, whether by its states or by a preview packet.
#pragma once

#include <optional>
#include <vector>

#include "platform/geometry/matrix3d.h"
#include "platform/model/bodies/body.h"
#include "platform/model/profiles/open_profile.h"
#include "platform/model/sketches/point2.h"
#include "platform/model/states/termination_enum.h"

class QoxFeature;
class QoxRibPreviewPacket;

namespace QoxRib {

struct Thickness {
  double Left() const {
    return side == QoxWallSide::kBoth ? width / 2 : side == QoxWallSide::kLeft ? width : 0;
  }
  double Right() const { return width - Left(); }

  double width = 0;
  QoxWallSide side = QoxWallSide::kBoth;
};

struct Posts {
  std::vector<ZmoRef<QoxPoint2>> centers;
  double diameter = 0;
  double offset = 0;
  double draft = 0;
  ZuGeMatrix3d transform;
};

struct Parameters {
  static Parameters Of(const QoxFeature& feature, const QoxStates& states);
  static Parameters Of(const QoxRibPreviewPacket& packet);

  ZmoRef<QoxWireSet> open_wires;    // the curves of the walls
  ZmoRef<QoxWireSet> closed_wires;  // a QoxThickWire for each of them: how thick, on which side
  double width = 0;                 // of a wall that its thick wire does not give
  QoxBodies bodies;
  QoxTermination termination = QoxTermination::kNone;
  double distance = 0;
  ZuGeVector3d direction;  // in which the rib grows: a unit vector, already reversed if need be
  bool normal_to_plane = false;
  bool extend_profile = false;
  // The walls themselves are extended only from the release that brought it; before, the root
  // search alone was.
  bool extend_walls = false;
  std::optional<Thickness> imprint;  // in place of the profile's own thickness

  // A rib that grows within its sketch's plane has none of these.
  double taper = 0;
  bool hold_at_root = false;
  Posts posts;
};

}  // namespace QoxRib
