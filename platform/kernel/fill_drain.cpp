/*
 * Builds the region of space that a set of limit sheets closes off, together with a body if there
 * is one. compute lets BOPAlgo_MakerVolume divide space into closed cells, traces the walls of
 * each cell back to the limits, and keeps the cells on the wanted side of them. The kept cells are
 * fused and become one new body. The two functions before it measure the input and turn an endless
 * plane into a disk large enough for such a box.
 */
#include "platform/kernel/fill_drain.h"

#include <BOPAlgo_MakerVolume.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/face_sample.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"

namespace {

using namespace obx;
using namespace obx::internal;

// A sheet across a box reaches a little beyond it.
constexpr double kSheetMargin = 1.1;

// For each piece of a limit's faces, the limit that it came from.
using Owners = NCollection_DataMap<TopoDS_Shape, size_t, TopTools_ShapeMapHasher>;
using Originals = NCollection_DataMap<TopoDS_Shape, TopoDS_Shape, TopTools_ShapeMapHasher>;

// `wall` is oriented out of its cell; the cell lies in front of the limit's face when their normals
// disagree.
bool IsInFront(const TopoDS_Shape& wall, const TopoDS_Shape& original) {
  const FaceSample sample = SampleInside(TopoDS::Face(wall)).value();
  const TopoDS_Face face = TopoDS::Face(original);
  return SampleAt(face, ParametersNear(face, sample.point)).normal.Dot(sample.normal) < 0;
}

}  // namespace

BBox ObxFillDrain::construct_bounding_box(const ObxBODY& body, const std::vector<ObxBODY>& limits) {
  BBox box;
  if (body) box.Extend(get_entity_box(body));
  for (const ObxBODY& limit : limits)
    if (limit) box.Extend(get_entity_box(limit));
  return box;
}

WyxResult ObxFillDrain::make_face_from_plane(const ObxPartition& partition, const BBox& box,
                                             const ZuGePlane& plane, ObxBODY& sheet) {
  // A box whose minimum lies above its maximum holds nothing, so it gives no size for the disk.
  if (box.min.x > box.max.x) return WyxResult(kNoRegion, internal::kKernelSource);
  const ZuGePoint3d center = plane.closestPointTo(box.Center());
  // For a box with diagonal 50 whose center is 10 from the plane, the radius is 1.1 * (50 + 10) =
  // 66, while no point of the box is more than 10 + 25 = 35 from the disk's center.
  const double radius =
      kSheetMargin * (box.min.distanceTo(box.max) + center.distanceTo(box.Center()));
  return make_planar_disk(center, plane.normal(), radius, sheet, partition);
}

WyxResult ObxFillDrain::compute(ObxBODY& region) const {
  return Commit([&](Change& change) -> WyxResult {
    if (limits.size() != sides.size() || limits.empty())
      return WyxResult(kNullEntity, kKernelSource);
    change.SetTagManager(tags);
    BOPAlgo_MakerVolume maker;
    if (body && !is_empty_body(body)) maker.AddArgument(change.Use(body));
    std::vector<TopoDS_Shape> shapes;
    for (const ObxBODY& limit : limits) {
      shapes.push_back(change.Use(limit));
      // The faces of one argument are not cut by one another.
      for (const TopoDS_Shape& lump : LumpsOf(shapes.back())) maker.AddArgument(lump);
    }
    // The arguments are shapes of existing bodies, so the algorithm must work without altering
    // them.
    maker.SetNonDestructive(true);
    maker.SetAvoidInternalShapes(true);
    maker.Perform();
    if (maker.HasErrors()) return WyxResult(kBooleanFailed, kKernelSource);

    Owners owners;
    Originals originals;
    for (size_t i = 0; i < shapes.size(); ++i)
      for (TopExp_Explorer face(shapes[i], TopAbs_FACE); face.More(); face.Next()) {
        // The face itself is entered as well as its pieces, because Modified lists nothing for a
        // face that was not cut. The maps ignore orientation, so a wall is found whichever way its
        // cell turns it.
        owners.Bind(face.Current(), i);
        originals.Bind(face.Current(), face.Current());
        for (const TopoDS_Shape& piece : maker.Modified(face.Current())) {
          owners.Bind(piece, i);
          originals.Bind(piece, face.Current());
        }
      }

    TopTools_ListOfShape chosen;
    for (TopExp_Explorer cell(maker.Shape(), TopAbs_SOLID); cell.More(); cell.Next()) {
      // A cell needs at least one wall from a limit, and each such wall must be on its limit's
      // wanted side. Between limits at z = 0 and z = 10 that both face up, the lower wall points
      // down out of the cell, so the cell is in front of the first limit and behind the second.
      bool bounded = false, on_side = true;
      for (TopExp_Explorer wall(cell.Current(), TopAbs_FACE); wall.More(); wall.Next()) {
        const size_t* owner = owners.Seek(wall.Current());
        // Walls of the body have no owner and neither choose nor exclude a cell.
        if (!owner) continue;
        bounded = true;
        if (sides[*owner] == kEitherSide) continue;
        const bool in_front = IsInFront(wall.Current(), originals.Find(wall.Current()));
        if (in_front != (sides[*owner] == kFront)) on_side = false;
      }
      if (bounded && on_side) chosen.Append(cell.Current());
    }
    if (chosen.IsEmpty()) return WyxResult(kNoRegion, kKernelSource);

    // The changes are followed in the order they happen, since the fuse below starts from the
    // cells made here.
    change.Follow(*maker.History());
    TopoDS_Shape cells = chosen.First();
    // Fusing removes the walls between neighbouring cells. It needs an argument and a tool, so a
    // single cell is used as it is.
    if (chosen.Size() > 1) {
      BRepAlgoAPI_Fuse fuse;
      TopTools_ListOfShape first, rest(chosen);
      first.Append(rest.First());
      rest.RemoveFirst();
      fuse.SetArguments(first);
      fuse.SetTools(rest);
      fuse.Build();
      if (!fuse.IsDone()) return WyxResult(kBooleanFailed, kKernelSource);
      change.Follow(fuse);
      cells = fuse.Shape();
    }
    // Cells that do not touch remain separate solids, which are gathered into one result. It is
    // checked before Create, so an invalid one never reaches `region`.
    std::vector<TopoDS_Shape> solids;
    for (TopExp_Explorer solid(cells, TopAbs_SOLID); solid.More(); solid.Next())
      solids.push_back(OutwardSolid(solid.Current()));
    const TopoDS_Shape result = CompoundOf(solids);
    if (!BRepCheck_Analyzer(result).IsValid()) return WyxResult(kInvalidResult, kKernelSource);
    change.Create(partition, result, region);
    return {};
  });
}
