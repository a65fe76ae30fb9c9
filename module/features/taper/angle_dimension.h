// Where the angle of a taper is drawn while the taper is edited.
#pragma once

#include "platform/geometry/point3d.h"
#include "platform/geometry/vector3d.h"
#include "platform/kernel/entity.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/parameters/real.h"

struct QoxTaperAngleAnchor {
  ObxEDGE edge;      // where it stands, with `use_edge`; may be null otherwise
  ZuGePoint3d near;  // with `closest_edge`: it stands on the face's edge nearest to this
  bool use_edge = false;
  bool closest_edge = false;
  bool flip = false;  // to the other side of a face that turns away from the pull
};

// Adds an angular dimension on the face, from the face's surface to the taper's side, to the
// state. Nothing for an angle that the user cannot edit, nor where the face offers no place: at an
// edge of one face only, or where it has no normal.
void AddTaperAngleDimInfo(const ObxFACE& face, const QoxTaperAngleAnchor& anchor,
                          const ZuGeVector3d& pull, const ZmoRef<QoxReal>& angle,
                          const ZmoRef<QoxFeatureDimInfoState>& dimensions);
