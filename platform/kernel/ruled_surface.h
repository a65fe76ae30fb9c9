// Strips of surface that rule out from edges of faces: each straight line of a strip starts on the
// edge and runs a given distance in a direction that the face, or a vector, decides. Strips that
// share a vertex are mitred there, and sewn into one sheet.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/vector3d.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"
#include "platform/kernel/tagging.h"

class ObxRuledSurface {
 public:
  // Where a ruling points, from a point of the edge. "Out" is the direction, in the face and across
  // the edge, that leaves the face. But for kVector, a ruling is out tilted towards the face's
  // normal by the angle: the normal at a right angle, the tangent at none.
  enum ERuledSurfaceType {
    kNormal = 0,
    kTangent = 1,
    kVector = 2,  // along the vector, turned about the edge by the angle
    kAngle = 3,
  };

  ObxRuledSurface(ERuledSurfaceType type, ObxPartition partition,
                  const ObxTagManager* tags = nullptr)
      : type_(type), partition_(std::move(partition)), tags_(tags) {}

  // A negative distance rules the other way.
  void SetDistance(double distance) { distance_ = distance; }
  void SetAngle(double angle) { angle_ = angle; }
  // Makes the strips face the other way. It does not change where they lie.
  void SetIsReverse(bool reverse) { reverse_ = reverse; }
  void SetVector(const ZuGeVector3d& vector) { vector_ = vector; }
  // Each an edge of the face that it belongs to.
  void SetCoedges(std::vector<ObxCOEDGE> coedges) { coedges_ = std::move(coedges); }

  // A new sheet in the partition.
  WyxResult Compute(ObxBODY& body) const;

 private:
  ERuledSurfaceType type_;
  ObxPartition partition_;
  const ObxTagManager* tags_;
  double distance_ = 0;
  double angle_ = 0;
  bool reverse_ = false;
  ZuGeVector3d vector_;
  std::vector<ObxCOEDGE> coedges_;
};

namespace obx {
inline constexpr uint32_t kNoRuling = 0xE0120A04;
}
