/*
 * Builds thin walls by cutting an inward offset of each lump out of the union of the outward ones.
 * hollow_body checks the input, then lets a Hollower do the geometry within one Change, and
 * replaces the body only once the walls pass their checks. The Hollower's constructor first
 * decides which openings must move with the walls; Walls then offsets, collects punches for those
 * openings along the way, and cuts them out last. Offsets and Booleans that fail leave by throwing
 * a Refusal, so no half-built shape is passed on.
 */
#include "platform/kernel/hollow.h"

#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepClass3d.hxx>
#include <BRepOffset_MakeOffset.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <algorithm>
#include <set>

#include "platform/geometry/tolerance.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/face_sample.h"
#include "platform/kernel/internal/offset_solid.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

constexpr double kTangentAngle = ZuGeTolerance::kTangent;

// The numbers are the indices in the names of the offset faces.
enum class Side : uint32_t { kInner = 0, kOuter = 1 };

[[noreturn]] void Fail(uint32_t code) { throw Refusal{WyxResult(code, kKernelSource)}; }

// Samples one point, at the middle of the parameter range of the edge's curve on this face.
gp_Vec NormalAtMiddle(const ObxFACE& face, const ObxEDGE& edge) {
  const BRepAdaptor_Curve2d curve(ShapeOf(edge), ShapeOf(face));
  const double middle = (curve.FirstParameter() + curve.LastParameter()) / 2;
  return SampleAt(ShapeOf(face), curve.Value(middle)).normal;
}

// For unit normals a small difference is nearly the angle between them in radians, while faces
// folded back on each other differ by about 2 and do not count. Edges without a second face are
// skipped.
std::vector<ObxFACE> TangentNeighbours(const ObxFACE& face) {
  std::vector<ObxFACE> tangent;
  for (const ObxEDGE& edge : get_all_edges(face)) {
    const ObxFACE other = get_adjacent_face(edge, face);
    if (other &&
        (NormalAtMiddle(face, edge) - NormalAtMiddle(other, edge)).Magnitude() < kTangentAngle)
      tangent.push_back(other);
  }
  return tangent;
}

// The walls are what lies between two offsets of the body. An opened face stays where it is in
// both, so no wall forms there. A face that runs smoothly into a wall cannot stay behind: it moves
// with the wall, which is then punched through.
class Hollower {
 public:
  Hollower(Change& change, const ObxBODY& body, const ObxHollowing& hollowing)
      : change_(change),
        body_(body),
        hollowing_(hollowing),
        openings_(hollowing.openings.begin(), hollowing.openings.end()) {
    // Starts from the faces that keep a wall, so an opening is punched only if a chain of tangent
    // faces links it to one.
    for (const ObxFACE& face : get_all_faces(body))
      if (!openings_.empty() && !openings_.contains(face)) PunchOpeningsTangentTo(face);
  }

  TopoDS_Shape Walls() {
    for (const ObxFACE& face : openings_) change_.Generate(face, ShapeOf(face), ObxRole::kRim);
    TopoDS_Shape outside;
    TopTools_ListOfShape cavities;
    for (const ObxLUMP& lump : get_all_lumps(body_)) {
      const TopoDS_Solid solid = TopoDS::Solid(ShapeOf(lump));
      // With no outward distance this is the lump itself, and with no inward distance the cavity
      // is. For 2 inward and 0 outward, the walls are the solid less its copy shrunk by 2.
      const TopoDS_Shape grown = OffsetLump(solid, Side::kOuter);
      // Grown lumps may run into each other, so they are fused before any cavity is cut. All
      // cavities are then cut from the union, which also clears a wall that reaches into a
      // neighbour's cavity.
      outside = outside.IsNull() ? grown : Boolean(BOPAlgo_FUSE, outside, ListOf(grown));
      cavities.Append(OffsetLump(solid, Side::kInner));
    }
    // Without an inward offset, OffsetShell never runs for the inner side and adds no punches. The
    // opened faces themselves then bound the cavity.
    if (hollowing_.inward == 0)
      for (const ObxFACE& face : punched_) AddPunch(face, ShapeOf(face));
    const TopoDS_Shape walls = Boolean(BOPAlgo_CUT, outside, cavities);
    return punches_.IsEmpty() ? walls : Boolean(BOPAlgo_CUT, walls, punches_);
  }

 private:
  static TopTools_ListOfShape ListOf(const TopoDS_Shape& shape) {
    TopTools_ListOfShape list;
    list.Append(shape);
    return list;
  }

  // Recurses through openings tangent to each other: if wall W meets opening A smoothly and A
  // meets B smoothly, both A and B are punched. The insertion succeeds once for each face, which
  // ends the recursion on closed rings.
  void PunchOpeningsTangentTo(const ObxFACE& face) {
    for (const ObxFACE& other : TangentNeighbours(face))
      if (openings_.contains(other) && punched_.insert(other).second) PunchOpeningsTangentTo(other);
  }

  ObxFACE FaceOf(const TopoDS_Face& shape) const { return ObxFACE(EntityOf(body_, shape)); }
  bool StaysInPlace(const ObxFACE& face) const {
    return openings_.contains(face) && !punched_.contains(face);
  }
  double Usual(Side side) const {
    return side == Side::kInner ? hollowing_.inward : hollowing_.outward;
  }

  double Distance(const ObxFACE& face, Side side) const {
    // Comes before the overrides, so they cannot raise a wall on a side that has none: with 2
    // inward, 0 outward and an override of 5, the face gets 5 and 0.
    if (Usual(side) == 0 || StaysInPlace(face)) return 0;
    const auto own = hollowing_.overrides.find(face);
    return own == hollowing_.overrides.end() ? Usual(side) : own->second;
  }

  // Shells other than the outer one bound voids. Reversed, each encloses its void as a solid of
  // its own, and takes the opposite sign: growing the lump by 1 shrinks its voids by 1. Cutting
  // the moved voids from the moved outer solid gives the offset lump.
  TopoDS_Shape OffsetLump(const TopoDS_Solid& solid, Side side) {
    if (Usual(side) == 0) return solid;
    const double sign = side == Side::kOuter ? 1 : -1;
    const TopoDS_Shell skin = BRepClass3d::OuterShell(solid);
    const TopoDS_Shape filled = OffsetShell(skin, side, sign);
    TopTools_ListOfShape voids;
    for (TopExp_Explorer shell(solid, TopAbs_SHELL); shell.More(); shell.Next())
      if (!shell.Current().IsSame(skin))
        voids.Append(OffsetShell(TopoDS::Shell(shell.Current().Reversed()), side, -sign));
    return voids.IsEmpty() ? filled : Boolean(BOPAlgo_CUT, filled, voids);
  }

  std::optional<OffsetSolid> Offset(const TopoDS_Solid& solid, double usual,
                                    const std::function<double(const TopoDS_Face&)>& distance_of) {
    const ObxOffsetApproximation& approximation = hollowing_.approximation;
    const auto exact = [&] { return OffsetFaces(solid, usual, distance_of); };
    if (approximation.kind == ObxApproximation::kExact) return exact();
    const auto approximate = [&] {
      return OffsetApproximateFaces(solid, usual, distance_of, BandOf(approximation));
    };
    // Decides only which method is tried first; the other remains as the fallback, and the result
    // is empty when both fail.
    if (approximation.at_once) {
      if (auto offset = approximate()) return offset;
      return exact();
    }
    if (auto offset = exact()) return offset;
    return approximate();
  }

  TopoDS_Shape OffsetShell(const TopoDS_Shell& shell, Side side, double sign) {
    const auto offset =
        Offset(OutwardSolid(shell), sign * Usual(side),
               [&](const TopoDS_Face& face) { return sign * Distance(FaceOf(face), side); });
    if (!offset) Fail(kCannotHollow);
    for (const auto& [source, made] : offset->faces) {
      const ObxFACE face = FaceOf(source);
      // On the outer side, a face that stays in place closes the walls around its opening, so it
      // is a rim and not an offset.
      if (side == Side::kOuter && StaysInPlace(face)) {
        change_.Generate(face, made, ObxRole::kRim);
      } else {
        change_.Generate(face, made, ObxRole::kOffset, static_cast<uint32_t>(side));
      }
      // The punch thickens along the face's normal, which must lead from the cavity towards the
      // opening. For the outer shell, with a negative sign, it does; for a void it points into the
      // material, so the face is turned round.
      if (side == Side::kInner && punched_.contains(face))
        AddPunch(face, sign < 0 ? TopoDS_Shape(made) : made.Reversed());
    }
    return offset->shape;
  }

  // `inside` is the part of the cavity's boundary behind the opened face.
  void AddPunch(const ObxFACE& face, const TopoDS_Shape& inside) {
    // Reaches from the inner offset through to the outer one: 2 inward and 1 outward make a punch
    // 3 deep.
    const double depth = Distance(face, Side::kInner) + Distance(face, Side::kOuter);
    BRepOffset_MakeOffset punch;
    // Works on a copy, so that the punch shares no faces or edges with the cavity it starts from.
    punch.Initialize(
        BRepBuilderAPI_Copy(inside).Shape(), depth, Precision::Confusion(), BRepOffset_Skin,
        /*Intersection=*/false, /*SelfInter=*/false, GeomAbs_Intersection, /*Thickening=*/true);
    punch.MakeOffsetShape();
    if (!punch.IsDone()) Fail(kCannotHollow);
    uint32_t index = 0;
    for (TopExp_Explorer side(punch.Shape(), TopAbs_FACE); side.More(); side.Next())
      change_.Generate(face, side.Current(), ObxRole::kRim, ++index);
    punches_.Append(punch.Shape());
  }

  TopoDS_Shape Boolean(BOPAlgo_Operation operation, const TopoDS_Shape& blank,
                       const TopTools_ListOfShape& tools) {
    BRepAlgoAPI_BooleanOperation boolean;
    boolean.SetOperation(operation);
    boolean.SetArguments(ListOf(blank));
    boolean.SetTools(tools);
    // The body's own solid can be an argument here, and some shapes serve in more than one step,
    // so the inputs must stay unaltered.
    boolean.SetNonDestructive(true);
    boolean.Build();
    if (boolean.HasErrors()) Fail(kCannotHollow);
    change_.Follow(boolean);
    return boolean.Shape();
  }

  Change& change_;
  const ObxBODY& body_;
  const ObxHollowing& hollowing_;
  std::set<ObxFACE> openings_;
  std::set<ObxFACE> punched_;
  TopTools_ListOfShape punches_;
};

void CheckInputs(const ObxBODY& body, const ObxHollowing& hollowing) {
  if (get_all_lumps(body).empty() || has_sheet_lumps(body) || !get_all_wires(body).empty())
    Fail(kOnlySolidsAreHollowed);
  const auto is_thickness = [](double distance) {
    // The comparison turns away zero, negative values and NaN; infinity would pass it, hence the
    // second test.
    return distance > Precision::Confusion() && std::isfinite(distance);
  };
  // Zero means no wall on that side and is allowed for one of the two. An override of zero is
  // refused below.
  for (const double distance : {hollowing.inward, hollowing.outward})
    if (distance != 0 && !is_thickness(distance)) Fail(kBadWallThickness);
  if (hollowing.inward == 0 && hollowing.outward == 0) Fail(kBadWallThickness);
  if (!is_allowed_approximation(hollowing.approximation)) Fail(kBadApproximation);
  for (const auto& [face, distance] : hollowing.overrides) {
    if (get_body(face) != body) Fail(kNullEntity);
    if (!is_thickness(distance)) Fail(kBadWallThickness);
  }
  for (const ObxFACE& face : hollowing.openings)
    if (get_body(face) != body) Fail(kNullEntity);
  // The set keeps repeated openings from counting twice: six entries with one repeated leave a
  // cube one wall. The sizes can be compared because each opening was found to belong to the body.
  if (std::set(hollowing.openings.begin(), hollowing.openings.end()).size() ==
      get_all_faces(body).size())
    Fail(kNoWallsLeft);
}

}  // namespace

WyxResult hollow_body(const ObxBODY& body, const ObxHollowing& hollowing,
                      const ObxTagManager* tags) {
  return Commit([&](Change& change) -> WyxResult {
    change.Use(body);
    CheckInputs(body, hollowing);
    change.SetTagManager(tags);
    const TopoDS_Shape walls = Hollower(change, body, hollowing).Walls();
    // A cut can succeed and still leave no solid, so this is tested before the body is replaced.
    if (!TopExp_Explorer(walls, TopAbs_SOLID).More() || !change.Checks(walls))
      return WyxResult(kCannotHollow, kKernelSource);
    change.Replace(body, walls);
    return {};
  });
}

}  // namespace obx
