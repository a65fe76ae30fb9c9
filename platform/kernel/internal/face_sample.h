// A point of a face with the outward normal there.
#pragma once

#include <TopoDS_Face.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>
#include <optional>

namespace obx::internal {

struct FaceSample {
  gp_Pnt point;
  gp_Vec normal;  // of unit length, or zero where the surface has no normal
};

FaceSample SampleAt(const TopoDS_Face& face, const gp_Pnt2d& uv);
// The parameters of the point of the face's surface, bounded or not, nearest to `point`.
gp_Pnt2d ParametersNear(const TopoDS_Face& face, const gp_Pnt& point);
// Somewhere well inside the face; nothing when the face has no area.
std::optional<FaceSample> SampleInside(const TopoDS_Face& face);

}  // namespace obx::internal
