/*
 * Offsets the lumps of a sheet one by one, either moving each as a sheet or filling the space it
 * sweeps to make a solid. Both public functions run inside a Commit callback and share OffsetLump,
 * which picks the order of the exact and approximate attempts. Each attempt returns a shape
 * together with a record of which face or edge gave which new face, or nothing when a check fails.
 * Only the attempt that succeeds is reported to the change, and the body is replaced once all its
 * lumps are done. A lump for which no attempt succeeds throws a Refusal, so the replacement is
 * never reached.
 */
#include "platform/kernel/thicken.h"

#include <BRepAlgoAPI_Check.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepOffset_MakeOffset.hxx>
#include <BRepOffset_MakeSimpleOffset.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Solid.hxx>
#include <cmath>
#include <optional>

#include "platform/kernel/flat_map.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/face_sample.h"
#include "platform/kernel/internal/offset_solid.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

// Throws rather than returns, so that a refusal deep inside OffsetLump ends the whole Commit
// callback without each caller passing a result along.
void Require(bool condition) {
  if (!condition) throw Refusal{WyxResult(kCannotThicken, kKernelSource)};
}

// A face of the sheet and what the offset made of it, each with its role.
struct Image {
  // A face for kOffset and kStart, but a free edge of the sheet for kRim.
  ObxENTITY source;
  TopoDS_Shape made;
  ObxRole role;
};

// The outcome of one attempt, held apart from the change so that a failed attempt leaves no images
// behind when the other is tried.
struct Offset {
  TopoDS_Shape shape;
  std::vector<Image> images;
};

// An offset beyond a face's centre of curvature comes back well formed, but from the far side. The
// band is a share of the distance that the face may stray by.
bool LiesAtDistance(const TopoDS_Face& made, const TopoDS_Face& source, double distance,
                    const OffsetBand& band) {
  // One point inside the new face stands for the whole of it; a face that yields no such point
  // counts as misplaced.
  const auto sample = SampleInside(made);
  if (!sample) return false;
  const FaceSample foot = SampleAt(source, ParametersNear(source, sample->point));
  // Dividing by the signed distance makes 1 the aim in both directions: for a distance of -0.5, a
  // point 0.5 behind the face gives -0.5 / -0.5 = 1, and one in front of it gives -1.
  const double reached = gp_Vec(foot.point, sample->point).Dot(foot.normal) / distance;
  // The fit tolerance is a length and the band a share, so the tolerance is divided by the
  // distance. With a distance of 2, `below` 0.1 and `above` 0.2, the point may lie from 1.8 to 2.4
  // away, plus the tolerance at either end.
  return reached > 1 - band.below - get_fit_tolerance() / std::abs(distance) &&
         reached < 1 + band.above + get_fit_tolerance() / std::abs(distance);
}

std::optional<Offset> ExactOffset(const ObxLUMP& lump, double distance, bool thickening) {
  BRepBuilderAPI_Copy copy(ShapeOf(lump));  // the algorithm alters the edges that it is given
  BRepOffset_MakeOffset offset;
  offset.Initialize(copy.Shape(), distance, get_distance_tolerance(), BRepOffset_Skin,
                    /*Intersection=*/false, /*SelfInter=*/false, GeomAbs_Intersection, thickening);
  offset.MakeOffsetShape();
  if (!offset.IsDone() || offset.Shape().IsNull()) return std::nullopt;
  Offset made;
  if (thickening) {
    const TopExp_Explorer solids(offset.Shape(), TopAbs_SOLID);
    if (!solids.More()) return std::nullopt;
    made.shape = OutwardSolid(solids.Current());
    // A lone plane, cylinder or cone cannot run into itself, and the search for that raises false
    // alarms along fitted edges.
    const bool may_cross_itself =
        get_all_faces(lump).size() > 1 || !ObxDevelopable::Of(get_face(lump));
    if (made.shape.IsNull() ||
        !BRepAlgoAPI_Check(made.shape, /*bTestSE=*/false, may_cross_itself).IsValid())
      return std::nullopt;
  } else {
    // A moved sheet is checked only for being well formed; unlike the solid above, it is not
    // searched for places where it crosses itself.
    made.shape = offset.Shape();
    if (!BRepCheck_Analyzer(made.shape).IsValid()) return std::nullopt;
  }
  for (const ObxFACE& face : get_all_faces(lump)) {
    // The offset was built on the copy, so its history knows the copied faces and not those of the
    // lump. Each face must be translated before the lookup.
    const TopoDS_Shape own = copy.ModifiedShape(ShapeOf(face));
    const TopTools_ListOfShape images = offset.Generated(own);
    // A face that left no image fails the attempt, so a successful result accounts for every face
    // of the lump.
    if (images.IsEmpty()) return std::nullopt;
    for (const TopoDS_Shape& image : images) {
      if (!LiesAtDistance(TopoDS::Face(image), ShapeOf(face), distance, {})) return std::nullopt;
      made.images.push_back({face, image, ObxRole::kOffset});
    }
    if (thickening) made.images.push_back({face, own, ObxRole::kStart});
  }
  // Only an edge with a single face gets a side wall. What other edges generate, and shapes that
  // are not faces, are left out of the record.
  if (thickening)
    for (const ObxEDGE& edge : get_all_edges(lump))
      for (const TopoDS_Shape& rim : offset.Generated(copy.ModifiedShape(ShapeOf(edge))))
        if (is_boundary_edge(edge) && rim.ShapeType() == TopAbs_FACE)
          made.images.push_back({edge, rim, ObxRole::kRim});
  return made;
}

// Each face moves on its own; the edges grow as tolerant as the gaps that they close, which must
// stay within the band around the aim.
std::optional<Offset> ApproximateOffset(const ObxLUMP& lump, double distance, bool thickening,
                                        const OffsetBand& band) {
  // The aim is the middle of the band and the gap half its width. With `below` 0.1 and `above` 0.3
  // the aim is 1.1 and the gap 0.2 of the distance, which spans 0.9 to 1.3, exactly the band.
  const double aim = 1 + (band.above - band.below) / 2;
  BRepOffset_MakeSimpleOffset offset(ShapeOf(lump), aim * distance);
  const double gap = std::abs(distance) * (band.below + band.above) / 2;
  // The largest offset whose gaps stay within `gap` must reach the aimed distance; otherwise the
  // attempt ends before any geometry is built.
  if (offset.GetSafeOffset(gap) < std::abs(aim * distance)) return std::nullopt;
  offset.SetBuildSolidFlag(thickening);
  offset.SetTolerance(get_distance_tolerance());
  offset.Perform();
  if (!offset.IsDone() || offset.GetResultShape().IsNull()) return std::nullopt;
  Offset made;
  if (thickening) {
    const TopExp_Explorer solids(offset.GetResultShape(), TopAbs_SOLID);
    if (!solids.More()) return std::nullopt;
    made.shape = OutwardSolid(solids.Current());
    if (made.shape.IsNull()) return std::nullopt;
  } else {
    made.shape = offset.GetResultShape();
  }
  if (!BRepAlgoAPI_Check(made.shape, /*bTestSE=*/false).IsValid()) return std::nullopt;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(made.shape, TopAbs_FACE, faces);
  // The history may name a shape that did not end up in the result. The map compares without
  // regard to orientation, so a face that is merely reversed in the solid is still found.
  const auto in_result = [&](const TopoDS_Shape& shape) {
    return !shape.IsNull() && faces.FindIndex(shape) > 0;
  };
  for (const ObxFACE& face : get_all_faces(lump)) {
    const TopoDS_Shape image = offset.Generated(ShapeOf(face));
    // Measured against the distance asked for, not the shifted aim, because the band is defined
    // around the former.
    if (!in_result(image) || !LiesAtDistance(TopoDS::Face(image), ShapeOf(face), distance, band))
      return std::nullopt;
    made.images.push_back({face, image, ObxRole::kOffset});
    // A missing start face or rim is just not reported, whereas a missing offset face fails the
    // attempt.
    if (thickening) {
      const TopoDS_Shape own = offset.Modified(ShapeOf(face));
      if (in_result(own)) made.images.push_back({face, own, ObxRole::kStart});
    }
  }
  if (thickening)
    for (const ObxEDGE& edge : get_all_edges(lump))
      if (is_boundary_edge(edge))
        if (const TopoDS_Shape rim = offset.Generated(ShapeOf(edge)); in_result(rim))
          made.images.push_back({edge, rim, ObxRole::kRim});
  return made;
}

// The exact offset, or where that cannot be made the approximation that is allowed; the
// approximation first when asked so.
TopoDS_Shape OffsetLump(Change& change, const ObxLUMP& lump, double distance, bool thickening,
                        const ObxOffsetApproximation& approximation) {
  const auto approximate = [&] {
    return GuardedOr(std::optional<Offset>(), [&] {
      return ApproximateOffset(lump, distance, thickening, BandOf(approximation));
    });
  };
  const auto exact = [&] {
    return GuardedOr(std::optional<Offset>(),
                     [&] { return ExactOffset(lump, distance, thickening); });
  };
  std::optional<Offset> made;
  if (approximation.kind == ObxApproximation::kExact) {
    made = exact();
  } else if (approximation.at_once) {
    made = approximate();
    if (!made) made = exact();
  } else {
    made = exact();
    if (!made) made = approximate();
  }
  Require(made.has_value());
  for (const Image& image : made->images) change.Generate(image.source, image.made, image.role);
  return made->shape;
}

}  // namespace

WyxResult offset_sheet(const ObxBODY& sheet, double distance, const ObxTagManager* tags,
                       const ObxOffsetApproximation& approximation) {
  return Commit([&](Change& change) -> WyxResult {
    change.Use(sheet);
    change.SetTagManager(tags);
    // Either sign is allowed, but not a size within the tolerance; this also keeps LiesAtDistance
    // from dividing by zero.
    Require(has_sheet_lumps(sheet) && std::abs(distance) > get_distance_tolerance());
    if (!is_allowed_approximation(approximation))
      throw Refusal{WyxResult(kBadApproximation, kKernelSource)};
    std::vector<TopoDS_Shape> sheets;
    for (const ObxLUMP& lump : get_all_lumps(sheet))
      sheets.push_back(OffsetLump(change, lump, distance, /*thickening=*/false, approximation));
    change.Replace(sheet, CompoundOf(sheets));
    return {};
  });
}

WyxResult thicken_body(const ObxBODY& sheet, double thickness, const ObxTagManager* tags,
                       const ObxOffsetApproximation& approximation) {
  return Commit([&](Change& change) -> WyxResult {
    change.Use(sheet);
    change.SetTagManager(tags);
    Require(has_sheet_lumps(sheet) && std::abs(thickness) > get_distance_tolerance());
    if (!is_allowed_approximation(approximation))
      throw Refusal{WyxResult(kBadApproximation, kKernelSource)};
    std::vector<TopoDS_Shape> solids;
    for (const ObxLUMP& lump : get_all_lumps(sheet))
      solids.push_back(OffsetLump(change, lump, thickness, /*thickening=*/true, approximation));
    change.Replace(sheet, CompoundOf(solids));
    return {};
  });
}

}  // namespace obx
