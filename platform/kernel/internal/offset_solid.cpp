#include "platform/kernel/internal/offset_solid.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Check.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepGProp.hxx>
#include <BRepOffset_MakeOffset.hxx>
#include <BRepOffset_MakeSimpleOffset.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <algorithm>

#include "platform/kernel/internal/algorithm_progress.h"
#include "platform/kernel/internal/face_sample.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/tolerances.h"

namespace obx::internal {
namespace {

using Distances = std::function<double(const TopoDS_Face&)>;

constexpr double kOffsetTolerance = get_distance_tolerance();
constexpr double kDistanceTolerance = 1e-4;

// The ways of making the moved faces meet, in the order in which they are tried.
enum class Trimming {
  kByNeighbours,
  kByAllFaces,  // lets thin parts vanish, but copes only with planes
  kRounded,     // bridges the gaps between faces that cannot be extended
};

// The algorithm may never return from a torus that crosses its own axis, or comes to.
bool IsSpindleTorus(const TopoDS_Face& face, double distance) {
  const BRepAdaptor_Surface surface(face);
  if (surface.GetType() != GeomAbs_Torus) return false;
  const gp_Torus torus = surface.Torus();
  const bool is_convex = torus.Direct() == (face.Orientation() != TopAbs_REVERSED);
  const double tube = torus.MinorRadius() + (is_convex ? distance : -distance);
  return tube <= 0 || std::max(tube, torus.MinorRadius()) > torus.MajorRadius();
}

bool CanTry(const TopoDS_Solid& solid, const Distances& distance_of, Trimming trimming) {
  for (TopExp_Explorer each(solid, TopAbs_FACE); each.More(); each.Next()) {
    const TopoDS_Face& face = TopoDS::Face(each.Current());
    if (IsSpindleTorus(face, distance_of(face))) return false;
    if (trimming == Trimming::kByAllFaces && BRepAdaptor_Surface(face).GetType() != GeomAbs_Plane)
      return false;
  }
  return true;
}

std::optional<OffsetSolid> RunOffset(const TopoDS_Solid& solid, double usual,
                                     const Distances& distance_of, Trimming trimming) {
  BRepBuilderAPI_Copy copy(solid);  // the algorithm alters the edges that it is given
  BRepOffset_MakeOffset offset;
  offset.Initialize(copy.Shape(), usual, kOffsetTolerance, BRepOffset_Skin,
                    trimming == Trimming::kByAllFaces, /*SelfInter=*/false,
                    trimming == Trimming::kRounded ? GeomAbs_Arc : GeomAbs_Intersection);
  for (TopExp_Explorer face(solid, TopAbs_FACE); face.More(); face.Next())
    if (const double distance = distance_of(TopoDS::Face(face.Current())); distance != usual)
      offset.SetOffsetOnFace(TopoDS::Face(copy.ModifiedShape(face.Current())), distance);
  const Handle(AlgorithmProgress) progress = new AlgorithmProgress(ObxLongStep::kOffsettingFaces);
  offset.MakeOffsetShape(progress->Range());
  if (!offset.IsDone() || offset.Shape().IsNull()) return std::nullopt;

  OffsetSolid result{offset.Shape()};
  TopTools_IndexedMapOfShape made;
  TopExp::MapShapes(result.shape, TopAbs_FACE, made);
  for (TopExp_Explorer face(solid, TopAbs_FACE); face.More(); face.Next())
    for (const TopoDS_Shape& image : offset.Generated(copy.ModifiedShape(face.Current())))
      if (const int found = made.FindIndex(image))
        result.faces.push_back({TopoDS::Face(face.Current()), TopoDS::Face(made(found))});
  return result;
}

bool LiesAtDistance(const OffsetSolid::Image& image, double distance, const OffsetBand& band) {
  const auto made = SampleInside(image.made);
  if (!made) return false;
  const FaceSample foot = SampleAt(image.source, ParametersNear(image.source, made->point));
  const double reached = gp_Vec(foot.point, made->point).Dot(foot.normal);
  const double least = std::min(distance * (1 - band.below), distance * (1 + band.above));
  const double most = std::max(distance * (1 - band.below), distance * (1 + band.above));
  return made->normal.Dot(foot.normal) > 0 && reached > least - kDistanceTolerance &&
         reached < most + kDistanceTolerance;
}

// Too large an offset is reported as done, with a solid that is flat, crosses itself or is inside
// out; a cylinder even comes back well formed, from the far side of its axis.
bool IsSound(const OffsetSolid& offset, const Distances& distance_of, const OffsetBand& band) {
  if (!TopExp_Explorer(offset.shape, TopAbs_SOLID).More()) return false;
  GProp_GProps properties;
  BRepGProp::VolumeProperties(offset.shape, properties);
  const auto in_place = [&](const OffsetSolid::Image& image) {
    return LiesAtDistance(image, distance_of(image.source), band);
  };
  return properties.Mass() > std::pow(kDistanceTolerance, 3) &&
         std::ranges::all_of(offset.faces, in_place) &&
         BRepAlgoAPI_Check(offset.shape, /*bTestSE=*/false).IsValid();
}

}  // namespace

OffsetBand BandOf(const ObxOffsetApproximation& approximation) {
  const double tolerance = approximation.tolerance;
  switch (approximation.kind) {
    case ObxApproximation::kMean:
      return {.below = tolerance / 2, .above = tolerance / 2};
    case ObxApproximation::kNeverTooThin:
      return {.below = 0, .above = tolerance};
    case ObxApproximation::kNeverTooThick:
      return {.below = tolerance, .above = 0};
    case ObxApproximation::kExact:
      break;
  }
  return {};
}

std::optional<OffsetSolid> OffsetFaces(const TopoDS_Solid& solid, double usual,
                                       const Distances& distance_of) {
  for (const Trimming trimming :
       {Trimming::kByNeighbours, Trimming::kByAllFaces, Trimming::kRounded}) {
    if (!CanTry(solid, distance_of, trimming)) continue;
    const auto offset = GuardedOr(std::optional<OffsetSolid>(), [&] {
      const auto attempt = RunOffset(solid, usual, distance_of, trimming);
      return attempt && IsSound(*attempt, distance_of, {}) ? attempt : std::nullopt;
    });
    if (offset) return offset;
    RefuseIfInterrupted();
  }
  return std::nullopt;
}

// Moves each face on its own, and lets the edges grow tolerant enough to close the gaps between
// them.
std::optional<OffsetSolid> OffsetApproximateFaces(const TopoDS_Solid& solid, double usual,
                                                  const Distances& distance_of,
                                                  const OffsetBand& band) {
  for (TopExp_Explorer face(solid, TopAbs_FACE); face.More(); face.Next())
    if (distance_of(TopoDS::Face(face.Current())) != usual) return std::nullopt;
  const double aim = 1 + (band.above - band.below) / 2;
  return GuardedOr(std::optional<OffsetSolid>(), [&]() -> std::optional<OffsetSolid> {
    BRepOffset_MakeSimpleOffset offset(solid, aim * usual);
    // The edges grow as tolerant as the gaps that they close, which must stay within the band
    // around the aim.
    const double gap = std::abs(usual) * (band.below + band.above) / 2;
    if (offset.GetSafeOffset(gap) < std::abs(aim * usual)) return std::nullopt;
    offset.SetTolerance(kOffsetTolerance);
    offset.Perform();
    if (!offset.IsDone()) return std::nullopt;
    OffsetSolid result{OutwardSolid(offset.GetResultShape())};
    if (result.shape.IsNull()) return std::nullopt;
    TopTools_IndexedMapOfShape made;
    TopExp::MapShapes(result.shape, TopAbs_FACE, made);
    for (TopExp_Explorer face(solid, TopAbs_FACE); face.More(); face.Next())
      if (const int found = made.FindIndex(offset.Generated(face.Current())))
        result.faces.push_back({TopoDS::Face(face.Current()), TopoDS::Face(made(found))});
    if (!IsSound(result, distance_of, band)) return std::nullopt;
    return result;
  });
}

}  // namespace obx::internal

namespace obx {

bool is_allowed_approximation(const ObxOffsetApproximation& approximation) {
  const bool is_kind = approximation.kind >= ObxApproximation::kExact &&
                       approximation.kind <= ObxApproximation::kNeverTooThick;
  // A band as wide as the offset would let it vanish.
  return is_kind && (approximation.kind == ObxApproximation::kExact ||
                     (approximation.tolerance > 0 && approximation.tolerance < 1));
}

}  // namespace obx
