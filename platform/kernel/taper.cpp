/*
 * Leans faces of a body against a pull direction in two ways. The plane and edge entry points turn
 * a request into Lean records and pass them to a draft, with round blends taken off and put back
 * where asked. The shadow entry point keeps the faces and adds material under them, bounded by
 * walls that start where a face leans up by the angle. In both, a Change follows the shapes from
 * step to step, helpers give up by throwing a Refusal, and the body is replaced last, after the
 * result has passed as a solid.
 */
#include "platform/kernel/taper.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFill.hxx>
#include <BRepGProp.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_TopolTool.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Contap_Contour.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Plane.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>

#include "platform/kernel/face_geometry.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/reblending.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

// How closely a point must lie on a plane or a face to count as on it.
constexpr double kOnTolerance = get_distance_tolerance();
// How far a tool reaches past what it cuts, so that no face of it lies on a face of the body.
constexpr double kToolMargin = 1.0;
// Points along a curved outline at which its wall is laid out and measured.
constexpr int kOutlineSamples = 24;
// How closely the lean of the normal along a marched outline must match the angle.
constexpr double kOutlineFit = 1e-2;
// Where a ray that starts on the body may first meet it again.
constexpr double kRayStart = 1e-3;

// Lets helpers that return shapes give up from any depth with an error code. It does not return,
// so code after a call may rely on what was tested.
[[noreturn]] void Refuse(uint32_t code) { throw Refusal{WyxResult(code, kKernelSource)}; }

// Every solid that the taper makes faces out.
TopoDS_Shape OutwardSolids(const TopoDS_Shape& shape) {
  // Gathers solids alone, so loose shells and faces are dropped. A shape without a solid gives an
  // empty compound rather than a failure here; RequireValid turns that down.
  BRep_Builder builder;
  TopoDS_Compound lumps;
  builder.MakeCompound(lumps);
  for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next()) {
    const TopoDS_Solid outward = OutwardSolid(solid.Current());
    if (outward.IsNull()) Refuse(kCannotTaper);
    builder.Add(lumps, outward);
  }
  return lumps;
}

// Asks for a solid first, then for sound topology and geometry, then for volume, so that the
// volume is computed only on a shape that passed the check.
void RequireValid(const TopoDS_Shape& shape) {
  if (shape.IsNull() || !TopExp_Explorer(shape, TopAbs_SOLID).More() ||
      !BRepCheck_Analyzer(shape).IsValid())
    Refuse(kCannotTaper);
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  // Written as a negation so that a volume that is not a number is refused as well.
  if (!(props.Mass() > 0)) Refuse(kCannotTaper);
}

// The type alone is asked for, so the adaptor is told not to work out the bounds of the face.
bool CanLean(const TopoDS_Face& face) {
  const GeomAbs_SurfaceType type = BRepAdaptor_Surface(face, false).GetType();
  return type == GeomAbs_Plane || type == GeomAbs_Cylinder || type == GeomAbs_Cone;
}

// One face and the plane it turns about.
struct Lean {
  TopoDS_Face face;
  // The face turns about the line where it meets this plane, so that line stays where it is.
  gp_Pln neutral;
  gp_Dir pull;
  double angle;
  // When set, the angle is added to the lean that the face has already, instead of being the lean
  // that it ends with.
  bool relative = false;
};

gp_Dir NormalAt(const TopoDS_Face& face, double u, double v);

// How far the face leans in along the pull already, in the middle of its parameters.
double PresentLean(const TopoDS_Face& face, const gp_Dir& pull) {
  // The lean is the arcsine of the normal's height along the pull. A wall parallel to the pull
  // gives 0, and a normal that rises by 0.5 gives 30 degrees. The clamp keeps a product that
  // rounding took just past 1 from turning into no number.
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  const double up = NormalAt(face, 0.5 * (u0 + u1), 0.5 * (v0 + v1)).Dot(pull);
  return std::asin(std::clamp(up, -1.0, 1.0));
}

std::vector<TopoDS_Face> ImagesOf(BRepBuilderAPI_MakeShape& algorithm,
                                  const std::vector<TopoDS_Face>& faces);

// `carried` follows the faces that it lists.
TopoDS_Shape Draft(Change& change, const TopoDS_Shape& shape, const std::vector<Lean>& leans,
                   std::vector<TopoDS_Face>* carried = nullptr) {
  BRepOffsetAPI_DraftAngle draft(shape);
  bool any = false;
  for (const Lean& lean : leans) {
    if (!CanLean(lean.face)) Refuse(kCannotTaperSurface);
    if (lean.angle == 0) continue;
    // In radians. A face that leans by 0.10 already and is given a relative 0.05 is drafted to
    // 0.15.
    const double angle = lean.angle + (lean.relative ? PresentLean(lean.face, lean.pull) : 0);
    draft.Add(lean.face, lean.pull, angle, lean.neutral);
    // Asked after each face, so that a failure is caught at the face that caused it and not at
    // Build.
    if (!draft.AddDone()) Refuse(kCannotTaper);
    any = true;
  }
  // With no face to turn there is no history to follow, and the shape goes back as it came,
  // without the checks below.
  if (!any) return shape;
  draft.Build();
  if (!draft.IsDone()) Refuse(kCannotTaper);
  // The draft knows only the shapes of what it was given.
  TopTools_IndexedMapOfShape known;
  TopExp::MapShapes(shape, known);
  const auto images_of = [&](const TopoDS_Shape& part) {
    // An empty list answers for a shape that was not part of the input, since the change may ask
    // about shapes from other steps.
    return known.Contains(part) ? draft.Modified(part) : TopTools_ListOfShape();
  };
  change.Follow(images_of);
  // The draft does not list the faces that it leaned among those that it modified.
  if (carried)
    for (TopoDS_Face& face : *carried)
      if (known.Contains(face)) face = TopoDS::Face(draft.ModifiedShape(face));
  const TopoDS_Shape drafted = OutwardSolids(draft.Shape());
  RequireValid(drafted);
  return drafted;
}

// One null face, or one of another body, refuses the whole request. A face listed twice is taken
// once, at its first place, so that it is not leaned twice.
std::vector<TopoDS_Face> FacesOf(const ObxBODY& body, const std::vector<ObxFACE>& faces) {
  std::vector<TopoDS_Face> shapes;
  TopTools_MapOfShape seen;
  for (const ObxFACE& face : faces) {
    if (!face || get_body(face) != body) Refuse(kNullEntity);
    if (seen.Add(ShapeOf(face))) shapes.push_back(ShapeOf(face));
  }
  return shapes;
}

bool LiesOn(const TopoDS_Face& face, const TopoDS_Face& other);

// A face cannot lean away from a neighbour that it runs smoothly into, unless that leans too, or is
// another piece of the same surface, which stays with it along the line that they share.
void RefuseSmoothNeighboursLeftBehind(const std::vector<ObxFACE>& faces) {
  const std::set<ObxFACE> leaning(faces.begin(), faces.end());
  for (const ObxFACE& face : faces)
    for (const ObxFACE& neighbour : find_tangent_faces(face))
      if (!leaning.contains(neighbour) && !LiesOn(ShapeOf(neighbour), ShapeOf(face)))
        Refuse(kSmoothNeighbourStays);
}

// The draft of the leaning faces, with the round blends beside them taken away first and made again
// after when asked.
TopoDS_Shape DraftRebuildingBlends(Change& change, const ObxBODY& body, const TopoDS_Shape& shape,
                                   std::vector<Lean> leans, const std::vector<ObxFACE>& faces,
                                   ObxTaperBlends blends) {
  Reblending reblending(
      blends == ObxTaperBlends::kRebuild ? Reblending::Find(faces) : std::vector<BlendBeside>(),
      kCannotTaper);
  // The test for smooth neighbours belongs to this path alone. A blend runs smoothly into the face
  // beside it, so on the other path the test would refuse the very faces that are taken away
  // before the draft.
  if (reblending.IsEmpty()) {
    RefuseSmoothNeighboursLeftBehind(faces);
    return Draft(change, shape, leans);
  }
  // The faces to lean must be known again on the shape without blends. Remove updates this list in
  // place, and entry i stays the face of lean i.
  std::vector<TopoDS_Shape> carried;
  for (const Lean& lean : leans) carried.push_back(lean.face);
  const TopoDS_Shape bare = reblending.Remove(change, shape, carried);
  for (size_t i = 0; i < leans.size(); ++i) leans[i].face = TopoDS::Face(carried[i]);
  std::vector<TopoDS_Face> supports;
  for (const TopoDS_Shape& face : reblending.Supports()) supports.push_back(TopoDS::Face(face));
  // The supports go through the draft as carried faces and are written back below, because Restore
  // has to build the new blends on the faces as they lie after leaning.
  const TopoDS_Shape drafted = Draft(change, bare, leans, &supports);
  for (size_t i = 0; i < supports.size(); ++i) reblending.Supports()[i] = supports[i];
  const TopoDS_Shape rounded = OutwardSolids(reblending.Restore(change, body, drafted));
  RequireValid(rounded);
  return rounded;
}

gp_Dir PullOf(const ZuGeVector3d& pull) {
  // A pull this short, zero among them, has no direction to speak of and is refused before it is
  // normalised.
  if (pull.length() < kOnTolerance) Refuse(kCannotTaper);
  return DirectionOf(pull.normal());
}

// The plane through the edge that comes nearest to lying across the pull.
gp_Pln NeutralPlaneOf(const TopoDS_Edge& edge, const gp_Dir& pull) {
  BRepAdaptor_Curve curve(edge);
  const gp_Pnt middle = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
  if (curve.GetType() == GeomAbs_Line) {
    const gp_Dir along = curve.Line().Direction();
    // Takes from the pull its part along the edge, which leaves a normal square to the edge, so
    // the plane holds the edge. With the pull (0, 0, 1) and an edge along (1, 0, 1), that part is
    // (0.5, 0, 0.5) and the normal is (-0.5, 0, 0.5).
    const gp_Vec across = gp_Vec(pull) - gp_Vec(along) * (gp_Vec(pull) * gp_Vec(along));
    // The length left over is the sine of the angle between edge and pull. Near zero the edge runs
    // along the pull, and no plane through it lies across.
    if (across.Magnitude() < get_angle_tolerance()) Refuse(kFixedEdgeAlongPull);
    return gp_Pln(middle, across);
  }
  // A curved edge fixes a plane only if it is flat itself; the last argument accepts no other
  // surface.
  BRepLib_FindSurface plane(edge, kOnTolerance, true);
  if (!plane.Found()) Refuse(kFixedEdgeAlongPull);
  const gp_Pln found = Handle(Geom_Plane)::DownCast(plane.Surface())->Pln();
  // Here the normal is square to the pull, so the pull lies in the plane and the face has nothing
  // to lean from.
  if (std::abs(found.Axis().Direction() * pull) < get_angle_tolerance())
    Refuse(kFixedEdgeAlongPull);
  return found;
}

std::vector<Lean> LeansAboutEdges(const ObxBODY& body, const ObxTaperSide& side,
                                  const std::vector<ObxEDGE>& edges, const gp_Dir& pull) {
  std::vector<Lean> leans;
  for (const TopoDS_Face& face : FacesOf(body, side.faces)) {
    const TopoDS_Edge* fixed = nullptr;
    // Filled completely before `fixed` points into it, since a later push_back could move the
    // elements.
    std::vector<TopoDS_Edge> shapes;
    for (const ObxEDGE& edge : edges)
      if (edge) shapes.push_back(ShapeOf(edge));
    for (const TopoDS_Edge& edge : shapes) {
      // The first listed edge that bounds the face is taken, so the order of `edges` decides when
      // a face has several. IsSame ignores orientation, which differs between the two faces at an
      // edge.
      for (TopExp_Explorer own(face, TopAbs_EDGE); own.More() && !fixed; own.Next())
        if (own.Current().IsSame(edge)) fixed = &edge;
      if (fixed) break;
    }
    if (!fixed) Refuse(kNoFixedEdgeOfFace);
    leans.push_back({face, NeutralPlaneOf(*fixed, pull), pull, side.angle, side.relative});
  }
  return leans;
}

std::vector<Lean> LeansAboutPlane(const std::vector<TopoDS_Face>& faces, const gp_Pln& plane,
                                  const ObxTaperSide& side) {
  std::vector<Lean> leans;
  for (const TopoDS_Face& face : faces)
    leans.push_back({face, plane, PullOf(side.pull), side.angle, side.relative});
  return leans;
}

Bnd_Box BoxOf(const TopoDS_Shape& shape) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  return box;
}

// Zero for a void box. The margin that callers add keeps their reach above zero even then.
double DiagonalOf(const Bnd_Box& box) { return box.IsVoid() ? 0 : std::sqrt(box.SquareExtent()); }

// A square of the plane that reaches past the box on every side.
TopoDS_Face CuttingFace(const gp_Pln& plane, const Bnd_Box& box) {
  // Half the side of the square is the whole diagonal and the margin. A box of 3 by 4 by 12 has a
  // diagonal of 13, which gives 14, more than twice what the box needs around its centre.
  const double reach = DiagonalOf(box) + kToolMargin;
  gp_Pnt middle = plane.Location();
  if (!box.IsVoid()) {
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    const gp_Pnt center(0.5 * (x0 + x1), 0.5 * (y0 + y1), 0.5 * (z0 + z1));
    // Drops the centre of the box onto the plane, so that the square lies over the body however
    // far off the plane's own point is.
    const gp_Vec off(plane.Location(), center);
    middle = center.Translated(-gp_Vec(plane.Axis().Direction()) *
                               (off * gp_Vec(plane.Axis().Direction())));
  }
  return BRepBuilderAPI_MakeFace(gp_Pln(middle, plane.Axis().Direction()), -reach, reach, -reach,
                                 reach);
}

// Which side of the plane a face lies on: true ahead of it.
std::optional<bool> SideOf(const TopoDS_Face& face, const gp_Pln& plane) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  BRepAdaptor_Surface surface(face);
  double highest = -1e100, lowest = 1e100;
  // Measures heights over the plane on a grid of five by five points of the parameter range.
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const gp_Pnt point = surface.Value(u0 + (u1 - u0) * i / 4, v0 + (v1 - v0) * j / 4);
      const double height = gp_Vec(plane.Location(), point) * gp_Vec(plane.Axis().Direction());
      highest = std::max(highest, height);
      lowest = std::min(lowest, height);
    }
  // The face may touch the plane but must clearly rise from it. Heights from 0 to 5 give true,
  // from -3 to 0 give false, and from -2 to 2 give no side, as does a face in the plane itself.
  if (lowest > -kOnTolerance * 10 && highest > kOnTolerance * 10) return true;
  if (highest < kOnTolerance * 10 && lowest < -kOnTolerance * 10) return false;
  return std::nullopt;
}

// Everything followed so far as one of the given faces, after the algorithm.
std::vector<TopoDS_Face> ImagesOf(BRepBuilderAPI_MakeShape& algorithm,
                                  const std::vector<TopoDS_Face>& faces) {
  // A face that was divided gives all its pieces, an untouched one stands for itself and a deleted
  // one drops out. The result can therefore be longer or shorter than the input and does not match
  // it by index.
  std::vector<TopoDS_Face> images;
  for (const TopoDS_Face& face : faces) {
    const TopTools_ListOfShape& modified = algorithm.Modified(face);
    if (modified.IsEmpty()) {
      if (!algorithm.IsDeleted(face)) images.push_back(face);
      continue;
    }
    for (const TopoDS_Shape& image : modified) images.push_back(TopoDS::Face(image));
  }
  return images;
}

bool Contains(const TopoDS_Shape& shape, const TopoDS_Face& face) {
  // IsSame ignores orientation, so a face is found even where the shape uses it reversed.
  for (TopExp_Explorer own(shape, TopAbs_FACE); own.More(); own.Next())
    if (own.Current().IsSame(face)) return true;
  return false;
}

std::vector<TopoDS_Face> FacesIn(const TopoDS_Shape& shape, const std::vector<TopoDS_Face>& faces) {
  std::vector<TopoDS_Face> inside;
  for (const TopoDS_Face& face : faces)
    if (Contains(shape, face)) inside.push_back(face);
  return inside;
}

// ---- Shadow ----------------------------------------------------------------------------------

gp_Dir NormalAt(const TopoDS_Face& face, double u, double v) {
  BRepAdaptor_Surface surface(face);
  gp_Pnt point;
  gp_Vec du, dv;
  surface.D1(u, v, point, du, dv);
  gp_Vec normal = du.Crossed(dv);
  // At a point such as the apex of a cone the two derivatives span no plane, so there is no normal
  // to give.
  if (normal.Magnitude() < 1e-12) Refuse(kNoShadow);
  // The derivatives give the normal of the surface. A reversed face has its outer side the other
  // way.
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
  return normal;
}

gp_Dir NormalNear(const TopoDS_Face& face, const gp_Pnt& point) {
  ShapeAnalysis_Surface surface(BRep_Tool::Surface(face));
  // Projects the point back onto the surface for its parameters, as points of an outline come
  // without any.
  const gp_Pnt2d uv = surface.ValueOfUV(point, kOnTolerance);
  return NormalAt(face, uv.X(), uv.Y());
}

// The part of a curve of the surface that lies on the face.
std::vector<TopoDS_Edge> ClipToFace(const TopoDS_Edge& edge, const TopoDS_Face& face) {
  // A curve that misses the face, or a failed operation, gives no pieces rather than an error.
  BRepAlgoAPI_Common common(edge, face);
  if (!common.IsDone()) return {};
  std::vector<TopoDS_Edge> pieces;
  for (TopExp_Explorer piece(common.Shape(), TopAbs_EDGE); piece.More(); piece.Next()) {
    BRepAdaptor_Curve curve(TopoDS::Edge(piece.Current()));
    // Drops crumbs left where the curve only grazes the border. The span is in the curve's
    // parameter, which on a line is length.
    if (curve.LastParameter() - curve.FirstParameter() > kOnTolerance)
      pieces.push_back(TopoDS::Edge(piece.Current()));
  }
  return pieces;
}

// On a cylinder or a cone the normal along a ruling is the same, and the height of the normal
// along the pull runs as a·cos u + b·sin u + c round the axis.
std::vector<TopoDS_Edge> RulingOutlines(const TopoDS_Face& face, const gp_Dir& pull, double sine) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  const double v = 0.5 * (v0 + v1);
  const auto height = [&](double u) { return NormalAt(face, u, v).Dot(pull); };
  // Three samples fix the three unknowns: the heights are a + c at 0, b + c at a quarter turn and
  // c - a at a half turn. Heights of 1, 0 and -1 give a = 1, b = 0 and c = 0.
  const double h0 = height(0), h1 = height(std::numbers::pi / 2), h2 = height(std::numbers::pi);
  const double c = 0.5 * (h0 + h2), a = 0.5 * (h0 - h2), b = h1 - c;
  const double amplitude = std::hypot(a, b);
  // With no amplitude the normal leans alike all round. With a ratio of 1 or more it does not
  // cross the wanted lean, at most touching it. Either way no line divides the face, and LitPieces
  // judges it whole.
  if (amplitude < 1e-12 || std::abs((sine - c) / amplitude) >= 1) return {};
  // The height equals c + amplitude · cos(u - phase), so the roots lie at equal distances on both
  // sides of the phase. With a = 1, b = c = 0 and a sine of 0.5, they lie at 60 degrees and -60
  // degrees.
  const double phase = std::atan2(b, a), spread = std::acos((sine - c) / amplitude);

  BRepAdaptor_Surface surface(face);
  // The ruling runs one span past either end of the face. ClipToFace cuts it back, so that the
  // outline ends on the border.
  const double span = v1 - v0, lo = v0 - span, hi = v1 + span;
  std::vector<TopoDS_Edge> outlines;
  for (const double root : {phase + spread, phase - spread}) {
    // Brings the root into the turn that starts at the face's first parameter. The small slack
    // keeps a root that rounding put just below it from going a full turn on.
    double u = root;
    while (u < u0 - 1e-9) u += 2 * std::numbers::pi;
    while (u > u0 + 2 * std::numbers::pi) u -= 2 * std::numbers::pi;
    const gp_Pnt from = surface.Value(u, lo), to = surface.Value(u, hi);
    if (from.Distance(to) < kOnTolerance) continue;
    for (const TopoDS_Edge& piece : ClipToFace(BRepBuilderAPI_MakeEdge(from, to), face))
      outlines.push_back(piece);
  }
  return outlines;
}

// More than the distance between any two points of the shape.
double Reach(const TopoDS_Shape& shape) { return DiagonalOf(BoxOf(shape)) + kToolMargin; }

// Elsewhere the outline is marched along. Of the contours that the marcher finds for either sense
// of the angle, those on which the normal leans up by the sine of it are kept.
std::vector<TopoDS_Edge> MarchedOutlines(const TopoDS_Face& face, const gp_Dir& pull, double angle,
                                         double sine) {
  Handle(BRepAdaptor_Surface) surface = new BRepAdaptor_Surface(face);
  Handle(Adaptor3d_TopolTool) domain = new BRepTopAdaptor_TopolTool(surface);
  std::vector<TopoDS_Edge> outlines;
  // Both senses are marched and the test of the normal below sorts them. For an angle of 0.1 the
  // wanted height is about 0.0998; a contour of the other sense has about -0.0998, which is off by
  // 0.2 and far outside the fit of 0.01.
  for (const double draft : {angle, -angle}) {
    Contap_Contour contour(gp_Vec(pull), draft);
    contour.Perform(surface, domain);
    if (!contour.IsDone()) Refuse(kNoShadow);
    for (int i = 1; i <= contour.NbLines(); ++i) {
      const Contap_Line& line = contour.Line(i);
      TopoDS_Edge edge;
      if (line.TypeContour() == Contap_Lin) {
        edge = BRepBuilderAPI_MakeEdge(line.Line(), -Reach(face), Reach(face));
      } else if (line.TypeContour() == Contap_Circle) {
        edge = BRepBuilderAPI_MakeEdge(line.Circle());
      } else if (line.TypeContour() == Contap_Walking && line.NbPnts() >= 2) {
        // A marched contour is a row of points, numbered from 1, and needs a curve fitted to it
        // before it can become an edge.
        TColgp_Array1OfPnt points(1, line.NbPnts());
        for (int k = 1; k <= line.NbPnts(); ++k) points(k) = line.Point(k).Value();
        GeomAPI_PointsToBSpline fit(points);
        if (!fit.IsDone()) continue;
        edge = BRepBuilderAPI_MakeEdge(fit.Curve());
      } else {
        // Other kinds, such as a contour that follows the border of the face, give no outline.
        continue;
      }
      BRepAdaptor_Curve curve(edge);
      const gp_Pnt middle = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
      // The middle of the contour speaks for all of it, since the normal has the same lean all
      // along one contour.
      if (std::abs(NormalNear(face, middle).Dot(pull) - sine) > kOutlineFit) continue;
      for (const TopoDS_Edge& piece : ClipToFace(edge, face)) outlines.push_back(piece);
    }
  }
  return outlines;
}

// A face turns away from the pull by more than the angle where its normal leans up by less.
bool IsLit(const TopoDS_Face& face, const gp_Dir& pull, double sine) {
  // One sample in the middle is enough because the outlines have divided the face already, so a
  // piece lies on one side of the angle. A face that leans by just the angle is not lit, owing to
  // the tolerance.
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  return NormalAt(face, 0.5 * (u0 + u1), 0.5 * (v0 + v1)).Dot(pull) > sine + kOnTolerance;
}

// The way a wall runs down from a point of the outline: away from the face and the pull.
gp_Vec WallDirection(const gp_Dir& normal, const gp_Dir& pull, double angle) {
  gp_Vec across = gp_Vec(normal) - gp_Vec(pull) * (gp_Vec(normal) * gp_Vec(pull));
  // A normal along the pull has no sideways part, so there is no way for the wall to spread.
  if (across.Magnitude() < 1e-9) Refuse(kNoShadow);
  across.Normalize();
  // A unit vector, so distances along it are lengths. On the outline the normal is pull · sin +
  // across · cos, whose product with this direction is zero: the wall leaves the face smoothly.
  // With the pull up, the normal along x and an angle of 0, it goes straight down.
  return -gp_Vec(pull) * std::cos(angle) + across * std::sin(angle);
}

// How far a ray goes before it meets the body, other than where it starts.
std::optional<double> HitDistance(const TopoDS_Shape& body, const gp_Pnt& from, const gp_Vec& way,
                                  double reach) {
  IntCurvesFace_ShapeIntersector intersector;
  intersector.Load(body, kOnTolerance);
  // The search starts a little way along the ray, as its first point lies on the body and would be
  // found as a hit at zero.
  intersector.Perform(gp_Lin(from, gp_Dir(way)), kRayStart, reach);
  if (!intersector.IsDone() || intersector.NbPnt() == 0) return std::nullopt;
  double nearest = reach;
  for (int i = 1; i <= intersector.NbPnt(); ++i)
    nearest = std::min(nearest, intersector.WParameter(i));
  return nearest;
}

struct Wall {
  TopoDS_Face face;
  double foot = 0;  // the lowest height along the pull at which it meets the body
};

// A ruled wall from the outline down to the body.
Wall WallOf(const TopoDS_Shape& body, const TopoDS_Face& face, const TopoDS_Edge& outline,
            const gp_Dir& pull, double angle, double reach) {
  BRepAdaptor_Curve curve(outline);
  const bool straight = curve.GetType() == GeomAbs_Line;
  // The ends are enough for a straight outline. A curved one is measured at 24 points, spaced by
  // 1/23 of its parameter range so that both ends are included.
  const int samples = straight ? 2 : kOutlineSamples;
  std::vector<gp_Pnt> tops;
  std::vector<gp_Vec> ways;
  double longest = 0, foot = 1e100;
  for (int i = 0; i < samples; ++i) {
    const double t = curve.FirstParameter() +
                     (curve.LastParameter() - curve.FirstParameter()) * i / (samples - 1);
    const gp_Pnt top = curve.Value(t);
    const gp_Vec way = WallDirection(NormalNear(face, top), pull, angle);
    const auto hit = HitDistance(body, top, way, reach);
    // One ray that meets nothing refuses the whole taper, because the wall would have no foot
    // there.
    if (!hit) Refuse(kNoShadow);
    longest = std::max(longest, *hit);
    // The height of the top along the pull, and the drop along the ray. From a height of 10, a hit
    // after 8 on a ray straight down puts the foot at 2.
    foot = std::min(foot, gp_Vec(top.XYZ()) * gp_Vec(pull) + *hit * (way * gp_Vec(pull)));
    tops.push_back(top);
    ways.push_back(way);
  }
  // Long enough to bury its foot in the body everywhere.
  const double length = longest + kOnTolerance * 100;
  TopoDS_Face wall;
  if (straight) {
    // The corners go round in order, down one side and back up the other, or the outline would
    // cross itself.
    BRepBuilderAPI_MakePolygon quad(tops[0], tops[1], tops[1].Translated(ways[1] * length),
                                    tops[0].Translated(ways[0] * length), true);
    wall = BRepBuilderAPI_MakeFace(quad.Wire(), true);
  } else {
    TColgp_Array1OfPnt bottoms(1, samples);
    // Each sample goes down its own way but by the same length, that of the longest ray and a
    // little more, so that the lower edge ends inside the body and not on it.
    for (int i = 0; i < samples; ++i) bottoms(i + 1) = tops[i].Translated(ways[i] * length);
    GeomAPI_PointsToBSpline fit(bottoms);
    if (!fit.IsDone()) Refuse(kNoShadow);
    wall = BRepFill::Face(outline, BRepBuilderAPI_MakeEdge(fit.Curve()));
  }
  if (wall.IsNull()) Refuse(kNoShadow);
  return {wall, foot};
}

// The space below a face, along the pull, down to a height.
TopoDS_Shape ColumnUnder(const TopoDS_Face& face, const gp_Dir& pull, double foot) {
  const Bnd_Box box = BoxOf(face);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  double top = -1e100;
  for (const double x : {x0, x1})
    for (const double y : {y0, y1})
      for (const double z : {z0, z1}) top = std::max(top, gp_Vec(x, y, z) * gp_Vec(pull));
  // The top is the highest corner of the box, at or above the face itself. With a top of 10 and a
  // foot of 2 the depth is 9: the highest part can end at 1 and a part at 7 ends at -2. Each
  // column thus passes the foot, and Above cuts them level.
  const double depth = top - foot + kToolMargin;
  // The last argument makes the prism copy the face, which still belongs to the body.
  BRepPrimAPI_MakePrism prism(face, -gp_Vec(pull) * depth, true);
  if (!prism.IsDone()) Refuse(kNoShadow);
  return OutwardSolids(prism.Shape());
}

// Everything at or above the height along the pull, within the reach.
TopoDS_Shape Above(const gp_Dir& pull, double foot, const Bnd_Box& box) {
  const double reach = DiagonalOf(box) + kToolMargin;
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  const gp_Pnt center(0.5 * (x0 + x1), 0.5 * (y0 + y1), 0.5 * (z0 + z1));
  const double level = gp_Vec(center.XYZ()) * gp_Vec(pull);
  // Moves the centre along the pull to the height of the foot. A centre at 5 and a foot of 2 give
  // a move of -3.
  const gp_Pnt base = center.Translated(gp_Vec(pull) * (foot - level));
  gp_Ax2 frame(base, pull);
  // The box grows from the corner of its frame, so the frame is moved back by the reach in both
  // directions to bring the box over the centre.
  frame.Translate(-gp_Vec(frame.XDirection()) * reach - gp_Vec(frame.YDirection()) * reach);
  return BRepPrimAPI_MakeBox(frame, 2 * reach, 2 * reach, 2 * reach).Shape();
}

TopoDS_Shape Fuse(Change& change, const TopoDS_Shape& a, const TopoDS_Shape& b,
                  std::vector<TopoDS_Face>* carried = nullptr) {
  BRepAlgoAPI_Fuse fuse(a, b);
  if (!fuse.IsDone() || fuse.HasErrors()) Refuse(kCannotTaper);
  change.Follow(fuse);
  // The list is replaced by the images, so that a caller that fuses several times keeps the same
  // faces in hand.
  if (carried) *carried = ImagesOf(fuse, *carried);
  return fuse.Shape();
}

// Takes at least one shape, as the first is read unasked. The columns are helpers and not parts of
// the body, so no change follows them.
TopoDS_Shape FuseAll(const std::vector<TopoDS_Shape>& shapes) {
  TopoDS_Shape all = shapes.front();
  for (size_t i = 1; i < shapes.size(); ++i) {
    BRepAlgoAPI_Fuse fuse(all, shapes[i]);
    if (!fuse.IsDone() || fuse.HasErrors()) Refuse(kNoShadow);
    all = fuse.Shape();
  }
  return all;
}

// Whether the face lies on the surface of the other, judged at two points of it.
bool LiesOn(const TopoDS_Face& face, const TopoDS_Face& other) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  BRepAdaptor_Surface surface(face);
  ShapeAnalysis_Surface target(BRep_Tool::Surface(other));
  // Two points on the diagonal of the parameter range, inside the border. With u from 0 to 10 and
  // v from 0 to 4 they are (3, 1.2) and (7, 2.8).
  for (const double at : {0.3, 0.7}) {
    const gp_Pnt point = surface.Value(u0 + (u1 - u0) * at, v0 + (v1 - v0) * at);
    // Called for the gap that it leaves behind, the distance from the point to the surface. The
    // parameters that it returns are not needed.
    target.ValueOfUV(point, kOnTolerance);
    if (target.Gap() > kOnTolerance * 10) return false;
  }
  return true;
}

// The lit pieces of the face between its outlines.
std::vector<TopoDS_Face> LitPieces(const TopoDS_Face& face,
                                   const std::vector<TopoDS_Edge>& outlines, const gp_Dir& pull,
                                   double sine) {
  // Without an outline the face is lit as a whole or not at all. Planes come this way, as no
  // outlines are sought on them.
  if (outlines.empty()) {
    if (IsLit(face, pull, sine)) return {face};
    return {};
  }
  // The splitter divides the face by the outlines without adding the outlines as parts of their
  // own.
  BRepAlgoAPI_Splitter splitter;
  TopTools_ListOfShape objects, tools;
  objects.Append(face);
  for (const TopoDS_Edge& outline : outlines) tools.Append(outline);
  splitter.SetArguments(objects);
  splitter.SetTools(tools);
  splitter.Build();
  if (!splitter.IsDone() || splitter.HasErrors()) Refuse(kNoShadow);
  std::vector<TopoDS_Face> lit;
  for (TopExp_Explorer piece(splitter.Shape(), TopAbs_FACE); piece.More(); piece.Next())
    if (IsLit(TopoDS::Face(piece.Current()), pull, sine))
      lit.push_back(TopoDS::Face(piece.Current()));
  return lit;
}

}  // namespace

WyxResult taper_faces_about_plane(const ObxBODY& body, const ObxTaperSide& side,
                                  const ZuGePoint3d& point, const ObxTagManager* tags,
                                  ObxTaperBlends blends) {
  return Commit([&](Change& change) -> WyxResult {
    const TopoDS_Shape shape = change.Use(body);
    change.SetTagManager(tags);
    const gp_Dir pull = PullOf(side.pull);
    const std::vector<TopoDS_Face> faces = FacesOf(body, side.faces);
    if (faces.empty()) return WyxResult(kNullEntity, kKernelSource);
    // The neutral plane goes through the point and lies across the pull, so each face keeps the
    // line where it crosses that plane.
    change.Replace(body,
                   DraftRebuildingBlends(change, body, shape,
                                         LeansAboutPlane(faces, gp_Pln(PointOf(point), pull), side),
                                         side.faces, blends));
    return {};
  });
}

// Cuts the body along the plane, drafts each piece by itself and fuses them again. The cut comes
// first so that the two parts of one face can lean by different angles. Both turn about the
// cutting plane, so their outlines still match where they are joined.
WyxResult taper_faces_about_plane_two_sided(const ObxBODY& body, const ObxTaperSide& ahead,
                                            const ObxTaperSide& behind, const ZuGePoint3d& point,
                                            const ObxTagManager* tags, ObxTaperCutFaces cut_faces) {
  return Commit([&](Change& change) -> WyxResult {
    const TopoDS_Shape shape = change.Use(body);
    change.SetTagManager(tags);
    // The pull of `ahead` alone sets the plane and says which side is ahead. The pull of `behind`
    // is used just for the leans on its side.
    const gp_Dir pull = PullOf(ahead.pull);
    const gp_Pln plane(PointOf(point), pull);
    std::vector<TopoDS_Face> faces1 = FacesOf(body, ahead.faces);
    std::vector<TopoDS_Face> faces2 = FacesOf(body, behind.faces);
    if (faces1.empty() && faces2.empty()) return WyxResult(kNullEntity, kKernelSource);
    std::vector<ObxFACE> leaning = ahead.faces;
    leaning.insert(leaning.end(), behind.faces.begin(), behind.faces.end());
    // Tested on the faces of the body as it stands, before the cut divides them.
    RefuseSmoothNeighboursLeftBehind(leaning);
    BRepAlgoAPI_Splitter splitter;
    TopTools_ListOfShape objects, tools;
    objects.Append(shape);
    tools.Append(CuttingFace(plane, BoxOf(shape)));
    splitter.SetArguments(objects);
    splitter.SetTools(tools);
    splitter.Build();
    if (!splitter.IsDone() || splitter.HasErrors()) Refuse(kCannotTaper);
    change.Follow(splitter);
    // The pieces of the faces that the cut divides, so that those the taper leaves alone can be
    // made whole again.
    std::vector<TopoDS_Face> divided;
    for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next())
      if (splitter.Modified(face.Current()).Extent() > 1)
        for (const TopoDS_Shape& piece : splitter.Modified(face.Current()))
          divided.push_back(TopoDS::Face(piece));
    std::vector<TopoDS_Face> tapered = ImagesOf(splitter, faces1);
    // The lists are put together because a piece takes its angle from the side where it lies and
    // not from the list that named its face.
    for (const TopoDS_Face& face : ImagesOf(splitter, faces2)) tapered.push_back(face);

    std::vector<TopoDS_Shape> halves;
    for (TopExp_Explorer solid(splitter.Shape(), TopAbs_SOLID); solid.More(); solid.Next()) {
      const TopoDS_Shape& half = solid.Current();
      // Each piece leans as the side where it lies.
      std::vector<Lean> leans;
      for (const TopoDS_Face& face : FacesIn(half, tapered)) {
        const std::optional<bool> ahead_of_plane = SideOf(face, plane);
        // A piece that lies in the plane, or that still crosses it, belongs to neither side and is
        // not leaned.
        if (!ahead_of_plane) continue;
        const ObxTaperSide& side = *ahead_of_plane ? ahead : behind;
        leans.push_back({face, plane, PullOf(side.pull), side.angle, side.relative});
      }
      // Each draft updates the divided pieces of its own half and passes over the rest, which are
      // not among the shapes that it knows. After the loop the list fits all the halves.
      halves.push_back(leans.empty() ? half : Draft(change, half, leans, &divided));
    }
    if (halves.empty()) Refuse(kCannotTaper);
    TopoDS_Shape joined = halves.front();
    // The pieces must be followed through each fuse too, or they could not be recognised when the
    // cut is healed.
    for (size_t i = 1; i < halves.size(); ++i) joined = Fuse(change, joined, halves[i], &divided);
    if (cut_faces == ObxTaperCutFaces::kRejoin) {
      TopTools_MapOfShape rejoin;
      for (const TopoDS_Face& face : divided) rejoin.Add(face);
      // Both faces must come from the cut. Neighbours that lay on one surface before the taper
      // stay separate faces.
      joined = change.MergeFaces(joined, [&](const TopoDS_Shape& a, const TopoDS_Shape& b) {
        return rejoin.Contains(a) && rejoin.Contains(b);
      });
    }
    joined = OutwardSolids(joined);
    RequireValid(joined);
    change.Replace(body, joined);
    return {};
  });
}

WyxResult taper_faces_about_edges(const ObxBODY& body, const ObxTaperSide& side,
                                  const std::vector<ObxEDGE>& edges, const ObxTagManager* tags,
                                  ObxTaperBlends blends) {
  // The second side has no faces, so it adds no leans and its pull is not looked at.
  return taper_faces_about_edges_two_sided(body, side, edges, {}, {}, tags, blends);
}

WyxResult taper_faces_about_edges_two_sided(const ObxBODY& body, const ObxTaperSide& first,
                                            const std::vector<ObxEDGE>& first_edges,
                                            const ObxTaperSide& second,
                                            const std::vector<ObxEDGE>& second_edges,
                                            const ObxTagManager* tags, ObxTaperBlends blends) {
  return Commit([&](Change& change) -> WyxResult {
    const TopoDS_Shape shape = change.Use(body);
    change.SetTagManager(tags);
    for (const ObxEDGE& edge : first_edges) change.Use(edge);
    for (const ObxEDGE& edge : second_edges) change.Use(edge);
    // The leans of both sides go into one draft, so that faces that meet are turned together and
    // their common edge is found from both.
    std::vector<Lean> leans;
    if (!first.faces.empty()) leans = LeansAboutEdges(body, first, first_edges, PullOf(first.pull));
    if (!second.faces.empty())
      for (Lean& lean : LeansAboutEdges(body, second, second_edges, PullOf(second.pull)))
        leans.push_back(lean);
    if (leans.empty()) return WyxResult(kNullEntity, kKernelSource);
    std::vector<ObxFACE> faces = first.faces;
    faces.insert(faces.end(), second.faces.begin(), second.faces.end());
    change.Replace(body, DraftRebuildingBlends(change, body, shape, leans, faces, blends));
    return {};
  });
}

// Finds on each face the outlines where its normal leans up by the angle, drops a wall from each,
// fills the space under the walls and the lit pieces, and fuses the filling with the body. The
// chosen faces are not turned.
WyxResult taper_shadow_faces(const ObxBODY& body, const ObxTaperSide& side,
                             const ObxTagManager* tags, ObxTaperCutFaces cut_faces) {
  return Commit([&](Change& change) -> WyxResult {
    const TopoDS_Shape shape = change.Use(body);
    change.SetTagManager(tags);
    const gp_Dir pull = PullOf(side.pull);
    const double angle = side.angle, sine = std::sin(angle);
    const std::vector<TopoDS_Face> faces = FacesOf(body, side.faces);
    if (faces.empty()) return WyxResult(kNullEntity, kKernelSource);
    const Bnd_Box box = BoxOf(shape);
    // Rays start on the body, and no two points of it are farther apart than the diagonal, so one
    // that meets nothing within twice that has missed.
    const double reach = 2 * DiagonalOf(box) + kToolMargin;

    std::vector<TopoDS_Shape> columns;
    std::vector<std::pair<TopoDS_Face, TopoDS_Face>> walls;  // each with the face that cast it
    double foot = 1e100;
    for (const TopoDS_Face& face : faces) {
      const GeomAbs_SurfaceType type = BRepAdaptor_Surface(face, false).GetType();
      std::vector<TopoDS_Edge> outlines;
      if (type == GeomAbs_Cylinder || type == GeomAbs_Cone)
        outlines = RulingOutlines(face, pull, sine);
      else if (type != GeomAbs_Plane)
        outlines = MarchedOutlines(face, pull, angle, sine);
      for (const TopoDS_Edge& outline : outlines) {
        const Wall wall = WallOf(shape, face, outline, pull, angle, reach);
        foot = std::min(foot, wall.foot);
        // A wall is treated like a lit piece: the space under it is filled as well, down to the
        // lowest foot of all the walls.
        columns.push_back(wall.face);
        walls.emplace_back(face, wall.face);
      }
      for (const TopoDS_Face& lit : LitPieces(face, outlines, pull, sine)) columns.push_back(lit);
    }
    // Still at its start, so no face cast a wall. Planes have no outlines, so a request for planes
    // alone ends here. Past this line there is at least one column, as FuseAll needs.
    if (foot == 1e100) Refuse(kNoShadow);
    std::vector<TopoDS_Shape> solids;
    for (const TopoDS_Shape& face : columns)
      solids.push_back(ColumnUnder(TopoDS::Face(face), pull, foot));
    // The columns end at different depths below the foot. Keeping what lies above it gives the
    // filling one level floor.
    BRepAlgoAPI_Common fill(FuseAll(solids), Above(pull, foot, box));
    if (!fill.IsDone() || fill.HasErrors()) Refuse(kNoShadow);
    TopoDS_Shape result = Fuse(change, shape, OutwardSolids(fill.Shape()));
    // No pairs are singled out here, unlike in the taper with two sides, so the merge looks at the
    // whole body.
    if (cut_faces == ObxTaperCutFaces::kRejoin) result = change.MergeFaces(result);
    result = OutwardSolids(result);
    RequireValid(result);
    // The walls are named after the faces that cast them, in the order of their outlines.
    for (TopExp_Explorer made(result, TopAbs_FACE); made.More(); made.Next())
      for (size_t i = 0; i < walls.size(); ++i)
        if (LiesOn(TopoDS::Face(made.Current()), walls[i].second)) {
          // The number counts walls over all the faces, from 1. If the first face casts two, the
          // first wall of the second face is 3. A face that lies on several walls takes the lowest
          // number, as the search stops there.
          change.Generate(EntityOf(body, walls[i].first), made.Current(), ObxRole::kLateral,
                          static_cast<uint32_t>(i + 1));
          break;
        }
    // Comes after the naming, which looks up the casting faces as they were in the body at the
    // start.
    change.Replace(body, result);
    return {};
  });
}

}  // namespace obx
