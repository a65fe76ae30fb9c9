/*
 * Recognizes fillets next to changed faces, strips them from the solids, and rounds the matching
 * edges again once the operation is done. Find gives the blends to the constructor, which stores
 * their supports in pairs beside the radii. Remove then replaces the supports by their images, the
 * operation must carry them on to its own result, and Restore looks up edges by them. The blend
 * faces stay as they were in the body, because Restore needs them to find the old entities.
 */
#include "platform/kernel/internal/reblending.h"

#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <set>

#include "platform/kernel/face_geometry.h"
#include "platform/kernel/internal/algorithm_progress.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/simplify/recognition.h"
#include "platform/kernel/topology.h"

namespace obx::internal {
namespace {

[[noreturn]] void Refuse(uint32_t code) { throw Refusal{WyxResult(code, kKernelSource)}; }

// A neighbour that runs smoothly into the blend carries it.
std::vector<ObxFACE> SupportsOf(const std::vector<ObxFACE>& blend) {
  const std::set<ObxFACE> own(blend.begin(), blend.end());
  std::vector<ObxFACE> supports;
  // A neighbour may border several faces of the blend, so it is added once, at its first finding.
  for (const ObxFACE& face : blend)
    for (const ObxFACE& other : get_adjacent_faces(face))
      if (!own.contains(other) && std::ranges::count(supports, other) == 0 &&
          std::ranges::count(find_tangent_faces(face), other) > 0)
        supports.push_back(other);
  return supports;
}

}  // namespace

std::vector<BlendBeside> Reblending::Find(const std::vector<ObxFACE>& changed) {
  std::vector<BlendBeside> blends;
  if (changed.empty()) return blends;
  const std::set<ObxFACE> moved(changed.begin(), changed.end());
  // Searches the body of the first face alone, so `changed` is expected to lie on one body.
  for (const auto& feature : ObxFeatureRecognition::Recognize(get_body(changed.front()))) {
    if (feature.type != ObxFeatureRecognition::EFeatureType::kFillet) continue;
    const bool touches = std::ranges::any_of(feature.faces, [&](const ObxFACE& face) {
      const auto near = get_adjacent_faces(face);
      return std::ranges::any_of(near, [&](const ObxFACE& f) { return moved.contains(f); });
    });
    // One moved face rules out the whole blend, even if its other faces merely touch the change.
    const bool is_moved = std::ranges::any_of(
        feature.faces, [&](const ObxFACE& face) { return moved.contains(face); });
    if (touches && !is_moved) blends.push_back({feature.faces, feature.size});
  }
  return blends;
}

Reblending::Reblending(const std::vector<BlendBeside>& blends, uint32_t refusal)
    : refusal_(refusal) {
  for (const BlendBeside& blend : blends) {
    const std::vector<ObxFACE> carriers = SupportsOf(blend.faces);
    // Restore needs exactly two faces to find an edge between. A blend with one support, or with
    // three, refuses the operation before any shape is altered.
    if (carriers.size() != 2) Refuse(refusal);
    for (const ObxFACE& face : carriers) supports_.push_back(ShapeOf(face));
    radii_.push_back(blend.radius);
    for (const ObxFACE& face : blend.faces) blend_faces_.push_back(ShapeOf(face));
  }
}

TopoDS_Shape Reblending::Remove(Change& change, const TopoDS_Shape& solids,
                                std::vector<TopoDS_Shape>& carried) {
  if (IsEmpty()) return solids;
  // An unmodified face stands for itself; of a face that was split, the first piece is taken.
  const auto image_of = [](const TopoDS_Shape& face, BRepBuilderAPI_MakeShape& algorithm) {
    const TopTools_ListOfShape& images = algorithm.Modified(face);
    return images.IsEmpty() ? face : images.First();
  };
  BRepBuilderAPI_Copy copy(solids);  // the removal alters what it is given
  change.Follow(copy);
  BRepAlgoAPI_Defeaturing removal;
  removal.SetShape(copy.Shape());
  // The removal knows the faces of the copy, not those of `solids`, so they are translated first.
  for (const TopoDS_Shape& face : blend_faces_) removal.AddFaceToRemove(copy.ModifiedShape(face));
  removal.Build();
  if (!removal.IsDone() || !TopExp_Explorer(removal.Shape(), TopAbs_SOLID).More()) Refuse(refusal_);
  change.Follow(removal);
  // Two steps lead from the old face to the new: into the copy, then through the removal. The
  // faces are overwritten, so afterwards they no longer belong to `solids`.
  for (TopoDS_Shape& face : supports_) face = image_of(copy.ModifiedShape(face), removal);
  for (TopoDS_Shape& face : carried) face = image_of(copy.ModifiedShape(face), removal);
  return removal.Shape();
}

TopoDS_Shape Reblending::Restore(Change& change, const ObxBODY& body,
                                 const TopoDS_Shape& shape) const {
  if (IsEmpty()) return shape;
  BRepFilletAPI_MakeFillet rounding(shape);
  TopTools_IndexedDataMapOfShapeListOfShape faces_of_edge;
  TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, faces_of_edge);
  for (size_t blend = 0; blend < radii_.size(); ++blend) {
    // Pairs lie side by side: blend 1 has its faces at 2 and 3, and its radius at 1.
    const TopoDS_Shape& first = supports_[2 * blend];
    const TopoDS_Shape& second = supports_[2 * blend + 1];
    for (int i = 1; i <= faces_of_edge.Extent(); ++i) {
      const TopTools_ListOfShape& two = faces_of_edge(i);
      const auto has = [&](const TopoDS_Shape& face) {
        return std::ranges::any_of(two, [&](const TopoDS_Shape& f) { return f.IsSame(face); });
      };
      // If the operation cut the common edge into pieces, each piece that still lies between the
      // two faces is rounded with the same radius. IsSame ignores orientation, which may differ
      // between the two shapes.
      if (two.Extent() == 2 && has(first) && has(second))
        rounding.Add(radii_[blend], TopoDS::Edge(faces_of_edge.FindKey(i)));
    }
  }
  const Handle(AlgorithmProgress) progress = new AlgorithmProgress(ObxLongStep::kRoundingEdges);
  rounding.Build(progress->Range());
  // Checked before IsDone, so that an interruption is not reported as a blend that cannot be made.
  RefuseIfInterrupted();
  if (!rounding.IsDone()) Refuse(refusal_);
  change.Follow(rounding);
  size_t next = 0;
  // Old names are handed out by position: the first face made continues the first old blend face,
  // and so on. With two old faces and three made, the third continues none. Contours and their
  // edges count from 1, and shapes other than faces use up no name.
  for (int i = 1; i <= rounding.NbContours(); ++i)
    for (int j = 1; j <= rounding.NbEdges(i); ++j)
      for (const TopoDS_Shape& made : rounding.Generated(rounding.Edge(i, j)))
        if (made.ShapeType() == TopAbs_FACE && next < blend_faces_.size())
          change.Continue(EntityOf(body, blend_faces_[next++]), made);
  return rounding.Shape();
}

}  // namespace obx::internal
