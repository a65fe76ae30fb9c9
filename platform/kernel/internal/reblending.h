// The round blends beside faces that an operation changes: taken away before it, so that the faces
// can reach each other, and made again after it between the same two faces with the same radius,
// under the names that they had.
#pragma once

#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Solid.hxx>
#include <cstdint>
#include <vector>

#include "platform/kernel/entity.h"
#include "platform/kernel/internal/commit.h"

namespace obx::internal {

struct BlendBeside {
  std::vector<ObxFACE> faces;
  double radius;
};

class Reblending {
 public:
  // The round blends of the body that touch `changed` and are none of them.
  static std::vector<BlendBeside> Find(const std::vector<ObxFACE>& changed);

  // `refusal` is the code that the operation fails with when the blends cannot be made again.
  Reblending(const std::vector<BlendBeside>& blends, uint32_t refusal);

  bool IsEmpty() const { return blend_faces_.empty(); }
  // Takes the blends away from the solids, which are left as they are; each of `carried` comes back
  // as what became of it. Fails when no solid is left.
  TopoDS_Shape Remove(Change& change, const TopoDS_Shape& solids,
                      std::vector<TopoDS_Shape>& carried);
  // The faces between which the blends stood, in the solid that Remove answered. The operation
  // brings them to what became of them.
  std::vector<TopoDS_Shape>& Supports() { return supports_; }
  // Rounds the edges between each blend's two faces again, in the shape that the operation made.
  TopoDS_Shape Restore(Change& change, const ObxBODY& body, const TopoDS_Shape& shape) const;

 private:
  std::vector<TopoDS_Shape> supports_;  // two for each blend
  std::vector<double> radii_;
  std::vector<TopoDS_Shape> blend_faces_;
  uint32_t refusal_;
};

}  // namespace obx::internal
