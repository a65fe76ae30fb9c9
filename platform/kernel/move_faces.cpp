#include "platform/kernel/move_faces.h"

#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <optional>
#include <set>

#include "platform/kernel/face_geometry.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/offset_solid.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/simplify/recognition.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"

namespace {

using namespace obx;
using namespace obx::internal;

[[noreturn]] void Refuse(uint32_t code) { throw Refusal{WyxResult(code, kKernelSource)}; }

// The faces of one solid, and the solid.
TopoDS_Solid SolidOf(const std::vector<ObxFACE>& faces, uint32_t refusal) {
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
      for (const auto& [shape, distance] : distances)
        if (shape.IsSame(face)) return distance;
      return 0.0;
    });
    if (!offset_) Refuse(refusal);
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
  return IsInnerCylinder(face) ? -distance : distance;
}

// A neighbour that runs smoothly into the blend carries it.
std::vector<ObxFACE> SupportsOf(const std::vector<ObxFACE>& blend) {
  const std::set<ObxFACE> own(blend.begin(), blend.end());
  std::vector<ObxFACE> supports;
  for (const ObxFACE& face : blend)
    for (const ObxFACE& other : get_adjacent_faces(face))
      if (!own.contains(other) && std::ranges::count(supports, other) == 0 &&
          std::ranges::count(find_tangent_faces(face), other) > 0)
        supports.push_back(other);
  return supports;
}

}  // namespace

WyxResult ObxTweakFace::compute() const {
  return Commit([&](Change& change) -> WyxResult {
    const TopoDS_Solid solid = SolidOf(faces, kCannotMoveFaces);
    const ObxBODY body = get_body(faces.front());
    change.Use(body);
    change.SetTagManager(tags);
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
    prepared_ = false;
    blends_.clear();
    SolidOf(faces, kCannotReblend);
    const std::set<ObxFACE> moved(faces.begin(), faces.end());
    for (const auto& feature : ObxFeatureRecognition::Recognize(get_body(faces.front()))) {
      if (feature.type != ObxFeatureRecognition::EFeatureType::kFillet) continue;
      const bool touches = std::ranges::any_of(feature.faces, [&](const ObxFACE& face) {
        const auto near = get_adjacent_faces(face);
        return std::ranges::any_of(near, [&](const ObxFACE& f) { return moved.contains(f); });
      });
      const bool is_moved = std::ranges::any_of(
          feature.faces, [&](const ObxFACE& face) { return moved.contains(face); });
      if (touches && !is_moved) blends_.push_back({feature.faces, feature.size});
    }
    prepared_ = true;
    return {};
  });
}

WyxResult ObxReblendFace::compute() const {
  if (!prepared_) return WyxResult(kCannotReblend, kKernelSource);
  return Commit([&](Change& change) -> WyxResult {
    TopoDS_Solid solid = SolidOf(faces, kCannotReblend);
    const ObxBODY body = get_body(faces.front());
    change.Use(body);
    change.SetTagManager(tags);

    // Where each blend stood, by the faces that carried it; those outlive its removal.
    std::vector<std::pair<std::vector<TopoDS_Shape>, double>> supports;
    std::vector<TopoDS_Shape> blend_faces;
    for (const Blend& blend : blends_) {
      std::vector<TopoDS_Shape> carriers;
      for (const ObxFACE& face : SupportsOf(blend.faces)) carriers.push_back(ShapeOf(face));
      if (carriers.size() != 2) Refuse(kCannotReblend);
      supports.emplace_back(carriers, blend.radius);
      for (const ObxFACE& face : blend.faces) blend_faces.push_back(ShapeOf(face));
    }
    Distances distances;
    for (const ObxFACE& face : faces)
      distances.emplace_back(ShapeOf(face),
                             value_kind == Value::kRadius ? DistanceToRadius(face, value) : value);

    TopoDS_Shape current = solid;
    const auto image_of = [&](const TopoDS_Shape& face, BRepBuilderAPI_MakeShape& algorithm) {
      const TopTools_ListOfShape& images = algorithm.Modified(face);
      return images.IsEmpty() ? face : images.First();
    };
    if (!blend_faces.empty()) {
      BRepBuilderAPI_Copy copy(solid);
      change.Follow(copy);
      BRepAlgoAPI_Defeaturing removal;
      removal.SetShape(copy.Shape());
      for (const TopoDS_Shape& face : blend_faces)
        removal.AddFaceToRemove(copy.ModifiedShape(face));
      removal.Build();
      if (!removal.IsDone() || !TopExp_Explorer(removal.Shape(), TopAbs_SOLID).More())
        Refuse(kCannotReblend);
      change.Follow(removal);
      for (auto& [carriers, radius] : supports)
        for (TopoDS_Shape& carrier : carriers)
          carrier = image_of(copy.ModifiedShape(carrier), removal);
      for (auto& [face, distance] : distances) face = image_of(copy.ModifiedShape(face), removal);
      current = TopExp_Explorer(removal.Shape(), TopAbs_SOLID).Current();
    }

    const MovedSolid moved(change, TopoDS::Solid(current), distances, kCannotReblend);
    current = moved.Solid();
    for (auto& [carriers, radius] : supports)
      for (TopoDS_Shape& carrier : carriers) {
        const TopTools_ListOfShape images = moved.ImagesOf(carrier);
        if (images.IsEmpty()) Refuse(kCannotReblend);
        carrier = images.First();
      }

    if (!supports.empty()) {
      BRepFilletAPI_MakeFillet rounding(current);
      TopTools_IndexedDataMapOfShapeListOfShape faces_of_edge;
      TopExp::MapShapesAndAncestors(current, TopAbs_EDGE, TopAbs_FACE, faces_of_edge);
      for (const auto& [carriers, radius] : supports)
        for (int i = 1; i <= faces_of_edge.Extent(); ++i) {
          const TopTools_ListOfShape& two = faces_of_edge(i);
          const auto has = [&](const TopoDS_Shape& face) {
            return std::ranges::any_of(two, [&](const TopoDS_Shape& f) { return f.IsSame(face); });
          };
          if (two.Extent() == 2 && has(carriers[0]) && has(carriers[1]))
            rounding.Add(radius, TopoDS::Edge(faces_of_edge.FindKey(i)));
        }
      rounding.Build();
      if (!rounding.IsDone()) Refuse(kCannotReblend);
      change.Follow(rounding);
      size_t next = 0;
      for (int i = 1; i <= rounding.NbContours(); ++i)
        for (int j = 1; j <= rounding.NbEdges(i); ++j)
          for (const TopoDS_Shape& made : rounding.Generated(rounding.Edge(i, j)))
            if (made.ShapeType() == TopAbs_FACE && next < blend_faces.size())
              change.Continue(EntityOf(body, blend_faces[next++]), made);
      current = rounding.Shape();
    }
    const TopExp_Explorer solids(current, TopAbs_SOLID);
    if (!solids.More()) Refuse(kCannotReblend);
    const TopoDS_Solid made = OutwardSolid(solids.Current());
    if (made.IsNull() || !BRepCheck_Analyzer(made).IsValid()) Refuse(kCannotReblend);
    change.Replace(body, ReplaceLump(body, solid, made));
    return {};
  });
}
