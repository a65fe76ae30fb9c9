/*
 * Moves chosen faces of one solid by offsetting them, then puts the changed solid back among the
 * lumps of its body. ObxTweakFace hands the solid straight to MovedSolid. ObxReblendFace needs
 * prepare to find the blends first; its compute then removes them, moves the bare solid and
 * restores the blends on the moved faces. A step that cannot go on throws a Refusal, and the body
 * is given its new shape only at the end.
 */
#include "platform/kernel/move_faces.h"

#include <BRepCheck_Analyzer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <optional>

#include "platform/kernel/face_geometry.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/offset_solid.h"
#include "platform/kernel/internal/reblending.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"

namespace {

using namespace obx;
using namespace obx::internal;

// Throws, so that helpers which return shapes can end the whole operation without passing a result
// back.
[[noreturn]] void Refuse(uint32_t code) { throw Refusal{WyxResult(code, kKernelSource)}; }

// The faces of one solid, and the solid.
TopoDS_Solid SolidOf(const std::vector<ObxFACE>& faces, uint32_t refusal) {
  // An empty list gets its own code, whatever refusal the caller chose, and must be caught before
  // front is called.
  if (faces.empty()) Refuse(kNullEntity);
  const ObxLUMP lump = get_lump(faces.front());
  for (const ObxFACE& face : faces)
    if (!face || get_lump(face) != lump) Refuse(refusal);
  const TopoDS_Shape shape = ShapeOf(lump);
  if (shape.ShapeType() != TopAbs_SOLID) Refuse(refusal);
  return TopoDS::Solid(shape);
}

// The lump with its moved faces in place of the old; every other lump of the body stays.
TopoDS_Shape ReplaceLump(const ObxBODY& body, const TopoDS_Shape& old, const TopoDS_Shape& made) {
  std::vector<TopoDS_Shape> lumps;
  // IsSame ignores orientation, so the old solid is found even if it is flagged the other way
  // round. It must be the solid as the body still holds it, or nothing is replaced.
  for (const ObxLUMP& lump : get_all_lumps(body))
    lumps.push_back(ShapeOf(lump).IsSame(old) ? made : ShapeOf(lump));
  return CompoundOf(lumps);
}

using Distances = std::vector<std::pair<TopoDS_Shape, double>>;

// Where the faces of a moved solid went.
class MovedSolid {
 public:
  // Moves the faces of `solid` that `distances` names; each of the solid's faces carries on.
  MovedSolid(Change& change, const TopoDS_Solid& solid, const Distances& distances,
             uint32_t refusal) {
    offset_ = OffsetFaces(solid, 0, [&](const TopoDS_Face& face) {
      // A face that is not listed gets distance 0. If a face is listed twice, its first distance
      // counts.
      for (const auto& [shape, distance] : distances)
        if (shape.IsSame(face)) return distance;
      return 0.0;
    });
    if (!offset_) Refuse(refusal);
    // Tells the change what each old face became; ImagesOf reads offset_, which therefore has to
    // be filled by now.
    change.Follow([&](const TopoDS_Shape& shape) { return ImagesOf(shape); });
    const TopExp_Explorer made(offset_->shape, TopAbs_SOLID);
    if (!made.More()) Refuse(refusal);
    solid_ = OutwardSolid(made.Current());
    if (solid_.IsNull()) Refuse(refusal);
  }

  const TopoDS_Solid& Solid() const { return solid_; }
  TopTools_ListOfShape ImagesOf(const TopoDS_Shape& face) const {
    TopTools_ListOfShape images;
    for (const auto& [source, made] : offset_->faces)
      if (source.IsSame(face)) images.Append(made);
    return images;
  }

 private:
  std::optional<OffsetSolid> offset_;
  TopoDS_Solid solid_;
};

// How far a cylinder or cone must move for its radius to become `radius`.
double DistanceToRadius(const ObxFACE& face, double radius) {
  const auto cone = get_def_cone(face);
  if (!cone || !is_CylindricalFace(face)) Refuse(kCannotReblend);
  const double distance = radius - cone->Radius();
  // Distances count outward from the material, and widening a hole moves its wall into the
  // material. Going from radius 2 to 3 gives 1 for a boss but -1 for a hole.
  return IsInnerCylinder(face) ? -distance : distance;
}

}  // namespace

WyxResult ObxTweakFace::compute() const {
  return Commit([&](Change& change) -> WyxResult {
    const TopoDS_Solid solid = SolidOf(faces, kCannotMoveFaces);
    const ObxBODY body = get_body(faces.front());
    change.Use(body);
    change.SetTagManager(tags);
    // Tested by size, so a tiny move inward is refused just as one outward is.
    if (std::abs(distance) <= get_distance_tolerance()) Refuse(kCannotMoveFaces);
    Distances distances;
    for (const ObxFACE& face : faces) distances.emplace_back(ShapeOf(face), distance);
    const MovedSolid moved(change, solid, distances, kCannotMoveFaces);
    change.Replace(body, ReplaceLump(body, solid, moved.Solid()));
    return {};
  });
}

WyxResult ObxReblendFace::prepare() {
  return Guarded([&]() -> WyxResult {
    // Cleared first and set again last, so a prepare that fails at some point between leaves
    // compute refusing to run.
    prepared_ = false;
    blends_.clear();
    // Called for its checks alone; compute fetches the solid again.
    SolidOf(faces, kCannotReblend);
    for (const BlendBeside& blend : Reblending::Find(faces))
      blends_.push_back({blend.faces, blend.radius});
    prepared_ = true;
    return {};
  });
}

WyxResult ObxReblendFace::compute() const {
  if (!prepared_) return WyxResult(kCannotReblend, kKernelSource);
  return Commit([&](Change& change) -> WyxResult {
    const TopoDS_Solid solid = SolidOf(faces, kCannotReblend);
    const ObxBODY body = get_body(faces.front());
    change.Use(body);
    change.SetTagManager(tags);

    std::vector<BlendBeside> blends;
    for (const Blend& blend : blends_) blends.push_back({blend.faces, blend.radius});
    Reblending reblending(blends, kCannotReblend);
    std::vector<TopoDS_Shape> moved_faces;
    Distances distances;
    for (const ObxFACE& face : faces) {
      moved_faces.push_back(ShapeOf(face));
      // Worked out while the faces still have their old radius and before the blends go, since the
      // radius is read from the entity.
      distances.emplace_back(ShapeOf(face),
                             value_kind == Value::kRadius ? DistanceToRadius(face, value) : value);
    }
    const TopoDS_Solid bare = TopoDS::Solid(
        TopExp_Explorer(reblending.Remove(change, solid, moved_faces), TopAbs_SOLID).Current());
    // Remove has brought moved_faces up to date with the bare solid, in the same order. Without
    // this, MovedSolid would look for the old shapes and could leave a face at distance 0.
    for (size_t i = 0; i < distances.size(); ++i) distances[i].first = moved_faces[i];

    const MovedSolid moved(change, bare, distances, kCannotReblend);
    // The blends are to be rounded between faces where they now lie, so each support is exchanged
    // for its image in the moved solid before Restore runs.
    for (TopoDS_Shape& carrier : reblending.Supports()) {
      const TopTools_ListOfShape images = moved.ImagesOf(carrier);
      if (images.IsEmpty()) Refuse(kCannotReblend);
      carrier = images.First();
    }
    const TopoDS_Shape current = reblending.Restore(change, body, moved.Solid());
    const TopExp_Explorer solids(current, TopAbs_SOLID);
    if (!solids.More()) Refuse(kCannotReblend);
    const TopoDS_Solid made = OutwardSolid(solids.Current());
    // Checked before Replace, so a solid that fails the analyzer is refused and never becomes a
    // lump of the body.
    if (made.IsNull() || !BRepCheck_Analyzer(made).IsValid()) Refuse(kCannotReblend);
    // Here solid is still the lump with its old blends, which is what the body holds and
    // ReplaceLump looks for.
    change.Replace(body, ReplaceLump(body, solid, made));
    return {};
  });
}
