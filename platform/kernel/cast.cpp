/*
 * Finds the faces of a blank that swept profiles meet first, and trims a skin to the places where
 * they do. The blank's faces are split by the prisms, one point is sampled in each piece, and a
 * ray from the plane decides whether that piece is hidden behind another. The cast that comes out
 * feeds the second step, where its points, not its faces, choose which lumps of the intersection
 * stay. Boxes are measured in the plane's own frame, so a z there is a signed distance along the
 * normal.
 */
#include "platform/kernel/cast.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <gp_Ax3.hxx>

#include "platform/kernel/boolean.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/face_sample.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/proximity.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

// Wider than the kernel's own tolerance, so that a hit on the sampled face itself still counts as
// being at the sample.
constexpr double kTolerance = 10 * get_distance_tolerance();

BBox BoxIn(const ZuGePlane& plane, const TopoDS_Shape& shape) {
  gp_Trsf to_plane;
  // Rewrites coordinates into the plane's frame: a point 5 along the normal from the plane gets z
  // = 5.
  to_plane.SetTransformation(gp_Ax3(PointOf(plane.pointOnPlane()), DirectionOf(plane.normal()),
                                    DirectionOf(plane.xAxis())));
  Bnd_Box box;
  BRepBndLib::AddOptimal(shape.Moved(to_plane), box, /*useTriangulation=*/false,
                         /*useShapeTolerance=*/false);
  // A void box has no corners to ask for, so an empty shape leaves here.
  if (box.IsVoid()) return {};
  // The corners include the gap, which would make the box larger than the shape.
  box.SetGap(0);
  return {PointFrom(box.CornerMin()), PointFrom(box.CornerMax())};
}

// The pieces of each face of the blank that lie in the prisms.
std::vector<std::pair<ObxFACE, TopoDS_Face>> Patches(const ObxBODY& blank, const ObxBODY& prisms) {
  std::vector<TopoDS_Shape> faces;
  for (const ObxFACE& face : get_all_faces(blank)) faces.push_back(ShapeOf(face));
  TopTools_ListOfShape skin, tools;
  skin.Append(CompoundOf(faces));
  tools.Append(ShapeOf(prisms));
  BRepAlgoAPI_Common common;
  common.SetArguments(skin);
  common.SetTools(tools);
  // The faces still belong to the live blank, so the operation must not alter them.
  common.SetNonDestructive(true);
  common.Build();
  if (!common.IsDone()) throw Refusal{WyxResult(kBooleanFailed, kKernelSource)};

  std::vector<std::pair<ObxFACE, TopoDS_Face>> patches;
  for (const ObxFACE& face : get_all_faces(blank)) {
    const TopoDS_Face whole = ShapeOf(face);
    if (common.IsDeleted(whole)) continue;
    const TopTools_ListOfShape& pieces = common.Modified(whole);
    // Not deleted and not modified means that the face lies wholly within the prisms, so it is its
    // own single patch.
    if (pieces.IsEmpty()) patches.emplace_back(face, whole);
    for (const TopoDS_Shape& piece : pieces) patches.emplace_back(face, TopoDS::Face(piece));
  }
  return patches;
}

// True if nothing of the blank lies between the plane and the sample. With the sample 20 away, a
// first hit at 20 is the sample's own face, while one at 12 is something in front of it.
bool IsSeenFrom(const ZuGePlane& plane, const FaceSample& sample, const ObxBODY& blank) {
  // A face seen edge-on catches nothing of a profile.
  if (std::abs(VectorFrom(sample.normal).dotProduct(plane.normal())) < kTolerance) return false;
  const ZuGePoint3d point = PointFrom(sample.point), foot = plane.closestPointTo(point);
  const double distance = point.distanceTo(foot);
  // A point in the plane gives the ray no direction, and nothing can stand before it.
  if (distance < kTolerance) return true;
  const auto hits = ray_test_entity(blank, foot, point - foot);
  return hits.empty() || hits.front().distance > distance - kTolerance;
}

// A lump stays if at least one point is inside it or on its boundary. Without points every lump
// goes, which gives kInvalidResult and leaves the body unreplaced.
WyxResult KeepLumpsAt(const ObxBODY& body, const std::vector<ZuGePoint3d>& points) {
  return Commit([&](Change& change) -> WyxResult {
    std::vector<TopoDS_Shape> lumps = LumpsOf(change.Use(body));
    std::erase_if(lumps, [&](const TopoDS_Shape& lump) {
      BRepClass3d_SolidClassifier classifier(lump);
      return std::ranges::all_of(points, [&](const ZuGePoint3d& point) {
        classifier.Perform(PointOf(point), kTolerance);
        return classifier.State() == TopAbs_OUT;
      });
    });
    if (lumps.empty()) return WyxResult(kInvalidResult, kKernelSource);
    change.Replace(body, CompoundOf(lumps));
    return {};
  });
}

}  // namespace

BBox get_body_bounding_box(const ObxBODY& body, const ZuGePlane& plane) {
  return body ? GuardedOr(BBox(), [&] { return BoxIn(plane, ShapeOf(body)); }) : BBox();
}

// Takes the farther side of the plane: z from -3 to 10 gives 11, which passes the body both ways.
// An empty box gives 0.
double EvaluateExtrudeDist(const ZuGePlane& plane, const ObxBODY& body) {
  constexpr double kWithMargin = 1.1;
  const BBox box = get_body_bounding_box(body, plane);
  return box.IsEmpty() ? 0 : kWithMargin * std::max(std::abs(box.min.z), std::abs(box.max.z));
}

WyxResult find_intersecting_faces_raycast(const ObxBODY& blank, const ObxBODY& prisms,
                                          const ZuGePlane& plane, double reach, ObxCast& cast) {
  if (!blank || !prisms) return WyxResult(kNullEntity, kKernelSource);
  return Guarded([&] {
    cast = {};
    for (const auto& [face, patch] : Patches(blank, prisms)) {
      const auto sample = SampleInside(patch);
      if (!sample || !IsSeenFrom(plane, *sample, blank)) continue;
      const BBox box = BoxIn(plane, patch);
      // The ray also reaches samples behind the plane, so patches wholly behind it are dropped
      // here.
      if (box.max.z < -kTolerance) continue;
      cast.points.push_back(PointFrom(sample->point));
      // The point is kept at any depth, the face only within reach: with a reach of 5, a patch
      // from z = 8 to 9 adds a point but no face. A face split into several patches is listed
      // once.
      if (box.min.z < reach + kTolerance && std::ranges::count(cast.faces, face) == 0)
        cast.faces.push_back(face);
    }
    return WyxResult();
  });
}

WyxResult build_intersection_emboss_body(const ObxCast& cast, const ObxBODY& prisms,
                                         const ObxBODY& skin) {
  // Opened before the intersection, so that a failure in either step rolls back both.
  ObxBodyRecorder recorder;
  WyxResult result = intersect(skin, prisms);
  if (result.Succeeded()) result = KeepLumpsAt(prisms, cast.points);
  if (!result.Succeeded()) recorder.Rollback();
  return result;
}

}  // namespace obx
