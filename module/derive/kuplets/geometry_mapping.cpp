/*
 * Rebuilds a source geometry in the target fragment by way of the directed constraint that defines
 * it. MapKupletGeometry takes the constraint's exact class and picks a row from a static table;
 * the row finds the derived counterpart of what the constraint refers to and hands it to a
 * QoxGeomUtil maker. Counterparts come by one of three ways: name matching for faces and edges, a
 * key builder lookup for work geometry, and the sketch's key builder for sketch entities. A lookup
 * that fails yields null, which the rows pass on as their result. The lookups keep no state
 * between calls; only the table outlives one.
 */
#include "module/derive/kuplets/geometry_mapping.h"

#include <functional>

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/kuplets/kuplet_drivers.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/sketches/sketch2d_key_builder.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "platform/derive/copier.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/geometry/curve3.h"
#include "platform/model/geometry/direction3.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/interfaces/curve_ids.h"
#include "platform/model/interfaces/interface_geometry.h"
#include "platform/model/interfaces/surface_ids.h"
#include "platform/model/references/brep_id.h"
#include "platform/model/references/vector_ids.h"
#include "platform/model/sketches/arc2.h"
#include "platform/model/sketches/line2.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/point2.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/model/states/transform.h"
#include "platform/naming/matching.h"

namespace {

using Context = ZmoRef<QoxDerivedCompKeyBuilder>;
using Geometry = ZmoRef<QoxGeometry3>;

// The matches of a source entity's translated name in the body that the derive made of its body.
template <typename Entity>
Entity FindDerived(const Context& context, const ZmoRef<QoxBrepId>& brep_id,
                   std::vector<Entity> (FqxMatchingManager::*match)(const FqxName&) const) {
  if (!context || !brep_id) return {};
  ZmoRef<QoxBody> body;
  ZmoRef<QoxFeature> feature;
  if (!FindDerivedBodyAndFeature(context, brep_id.Peek()->GetBody(), body, feature)) return {};
  // The feature has to come from the same lookup as the body: its tag goes in front of the name,
  // and with another feature's tag the name would not match in this body.
  const FqxName name = TranslateName(brep_id.Peek()->GetName(), feature);
  if (!name) return {};
  const FqxMatchingManager matcher(body.Peek()->GetModelerBodies());
  // Several entities may answer to one name. The first match is taken, so of three matching faces
  // the other two are ignored.
  const std::vector<Entity> found = (matcher.*match)(name);
  return found.empty() ? Entity() : found.front();
}

// Each row maps one class of defining constraint, that class exactly.
struct MappingRow {
  // A function rather than a pointer to the meta type, so the type is asked for at each lookup and
  // not when the table is built.
  const ZmoMetaType* (*meta)();
  // Called only with a non-null constraint of exactly the row's class. The mappers rely on that
  // and use the result of their first cast unchecked.
  std::function<Geometry(const Context&, const ZmoRef<QoxDirectedConstraint>&)> map;
};

template <typename Constraint>
const ZmoMetaType* MetaOf() {
  return Constraint::StaticMeta();
}

// Makes a row for a constraint that names a face or an edge. Find gives the derived entity and
// Make builds on it, so the row for QoxFacePlaneId runs FindDerivedFace and then PlaneOnFace.
// Constraint must be a kind of QoxBrepIdConstraint, since the cast is not checked. Both functions
// are template arguments, which leaves the lambda nothing to capture.
template <typename Constraint, auto Find, auto Make>
MappingRow BrepRow() {
  return {MetaOf<Constraint>, [](const Context& context, const auto& constraint) -> Geometry {
            const auto brep = ZmoCast<QoxBrepIdConstraint>(constraint);
            const auto entity = Find(context, brep.Peek()->GetBrepId());
            return entity ? Make(context.Peek()->GetTrgFragment(), entity) : nullptr;
          }};
}

// Makes a row for a constraint that copies a work plane, line or point. Constraint must implement
// QoxNodeRefOwnerInterface. Work is the class that the derived node must have: if the lookup ends
// at another kind of geometry, the cast gives null and so does the row.
template <typename Constraint, typename Work, auto Make>
MappingRow WorkRow() {
  return {MetaOf<Constraint>, [](const Context& context, const auto& constraint) -> Geometry {
            const auto copy = ZmoCast<QoxNodeRefOwnerInterface>(constraint);
            const auto derived =
                ZmoCast<Work>(FindDerivedWorkGeometry(context, copy.Peek()->TargetNode()));
            return derived ? Make(context.Peek()->GetTrgFragment(), derived) : nullptr;
          }};
}

// Where a source position lies in the target, through the derive's placement, scale and mirror.
ZuGePoint3d ToTarget(const Context& context, const ZuGePoint3d& point) {
  // There may be no copier, or a copier without a transform; the component's own transform then
  // places the point alone.
  const auto copier = context.Peek()->GetCopier();
  const auto placement = copier ? copier.Peek()->GetTransform() : nullptr;
  // The component's transform comes first and the copier's second, and the order matters. If the
  // first shifts x by 10 and the second doubles, x = 1 becomes 11 and then 22; the other way round
  // it would become 12.
  const ZuGePoint3d placed = context.Peek()->GetTransform() * point;
  return placement ? placement.Peek()->GetTransform() * placed : placed;
}

// A point on an edge is found again nearest to where the derive put the source point, so that an
// edge that the mirror turned round keeps the point at the same place.
Geometry MapEdgePoint(const Context& context, const ZmoRef<QoxDirectedConstraint>& constraint) {
  const auto on_edge = ZmoCast<QoxEdgePointId>(constraint);
  const auto point = on_edge.Peek()->GetPoint3();
  const ObxEDGE edge = FindDerivedEdge(context, on_edge.Peek()->GetBrepId());
  // Both are needed: the edge to carry the point, and the source position to choose where on the
  // edge it goes.
  if (!point || !edge) return {};
  return QoxGeomUtil::MakePoint(context.Peek()->GetTrgFragment(),
                                ToTarget(context, point.Peek()->GetPoint()), edge);
}

// A vector's brep source, as the name the derive gave its entity finds it in the target body.
template <typename VectorId, auto Find>
auto FindDerivedSource(const Context& context, const ZmoRef<QoxDirectedConstraint>& constraint) {
  // The cast is unchecked, so VectorId has to be the class of the table row that leads here. Find
  // is FindDerivedFace or FindDerivedEdge, and the result has the type that it returns.
  return Find(context, ZmoCast<VectorId>(constraint).Peek()->GetBrepId());
}

Geometry MapFaceVector(const Context& context, const ZmoRef<QoxDirectedConstraint>& constraint) {
  const ObxFACE face = FindDerivedSource<QoxFaceVectorId, FindDerivedFace>(context, constraint);
  return face ? QoxGeomUtil::MakeVector(context.Peek()->GetTrgFragment(), face) : nullptr;
}

// The constraint's GetBool() value goes to the maker unchanged, so the new vector is built with
// the same setting as the source. Face and plane vectors have no such value to pass on.
Geometry MapEdgeVector(const Context& context, const ZmoRef<QoxDirectedConstraint>& constraint) {
  const ObxEDGE edge = FindDerivedSource<QoxEdgeVectorId, FindDerivedEdge>(context, constraint);
  return edge ? QoxGeomUtil::MakeVector(context.Peek()->GetTrgFragment(), edge,
                                        ZmoCast<QoxEdgeVectorId>(constraint).Peek()->GetBool())
              : nullptr;
}

// The line's derived copy is looked up first, and GetReversed() is then carried over so that the
// new vector keeps its sense along that line. A source that is not derived as a QoxLine3 gives
// null.
Geometry MapLineVector(const Context& context, const ZmoRef<QoxDirectedConstraint>& constraint) {
  const auto vector = ZmoCast<QoxLineVectorId>(constraint);
  const auto line = ZmoCast<QoxLine3>(FindDerivedWorkGeometry(context, vector.Peek()->GetSource()));
  return line ? QoxGeomUtil::MakeVector(context.Peek()->GetTrgFragment(), line,
                                        vector.Peek()->GetReversed())
              : nullptr;
}

Geometry MapPlaneVector(const Context& context, const ZmoRef<QoxDirectedConstraint>& constraint) {
  const auto vector = ZmoCast<QoxPlaneVectorId>(constraint);
  // The vector's source must be derived as a plane; any other kind of geometry counts as a miss.
  const auto plane =
      ZmoCast<QoxPlane>(FindDerivedWorkGeometry(context, vector.Peek()->GetSource()));
  return plane ? QoxGeomUtil::MakeVector(context.Peek()->GetTrgFragment(), plane) : nullptr;
}

Geometry MapSketchCircleAxis(const Context& context,
                             const ZmoRef<QoxDirectedConstraint>& constraint) {
  const auto arc = ZmoCast<QoxSketchCircleAxis>(constraint).Peek()->GetCircle2();
  // The derived entity has to be an arc again, because the axis is made from it; otherwise the
  // cast leaves null.
  const auto derived = ZmoCast<QoxArc2>(MapSketchGeometry(context, arc));
  return derived ? QoxGeomUtil::MakeLineFromArc2(context.Peek()->GetTrgFragment(), derived)
                 : nullptr;
}

// The derived instances through which the source sees its geometry, outermost first; they end at
// the first that the derive does not hold.
QoxSketchPoint::Instances MapSketchOccPath(const Context& context,
                                           const QoxSketchPoint::Instances& source) {
  QoxSketchPoint::Instances derived;
  for (const auto& instance : source) {
    // An instance may have a key builder of its own, whose target node is then used. Failing that,
    // it is looked for among the geometry of its sketch. A null instance passes neither test and
    // ends the path.
    const auto key = instance ? context.Peek()->FindSrcKeyOf(instance) : nullptr;
    auto copy = key ? ZmoCast<QoxRigidSetInstance2>(key.Peek()->GetTrgNode()) : nullptr;
    // An instance that its sketch derived along with its other geometry.
    if (!copy) copy = ZmoCast<QoxRigidSetInstance2>(MapSketchGeometry(context, instance));
    // Stopping here keeps the result a leading part of the source path. For instances A, B and C
    // with B not derived, the result is A alone; going on to C would join two levels that do not
    // follow each other.
    if (!copy) break;
    derived.push_back(copy);
  }
  return derived;
}

Geometry MapSketchPoint(const Context& context, const ZmoRef<QoxDirectedConstraint>& constraint) {
  const auto on_sketch = ZmoCast<QoxSketchPoint>(constraint);
  const auto derived =
      ZmoCast<QoxPoint2>(MapSketchGeometry(context, on_sketch.Peek()->GetRefPoint2()));
  // Only the point decides between a result and null. The instance path may come back shorter than
  // the source's, or empty, and is passed to the maker as it is.
  return derived ? QoxGeomUtil::MakePoint(
                       context.Peek()->GetTrgFragment(), derived,
                       MapSketchOccPath(context, on_sketch.Peek()->GetSketchOccPath()))
                 : nullptr;
}

// A sketch curve is made at once from what the mapping found; only what the maker gives decides.
Geometry MapSketchCurve(const Context& context, const ZmoRef<QoxDirectedConstraint>& constraint) {
  const auto curve = ZmoCast<QoxSketchCurve>(constraint).Peek()->GetRefCurve2();
  return QoxGeomUtil::MakeCurve(context.Peek()->GetTrgFragment(),
                                ZmoCast<QoxCurve2>(MapSketchGeometry(context, curve)));
}

Geometry MapSketchLineVector(const Context& context,
                             const ZmoRef<QoxDirectedConstraint>& constraint) {
  const auto line = ZmoCast<QoxSketchLineVector>(constraint).Peek()->GetLine2();
  // The copy has to be a line of the derived sketch, as MakeVectorFromLine2 takes its direction
  // from it.
  const auto derived = ZmoCast<QoxLine2>(MapSketchGeometry(context, line));
  return derived ? QoxGeomUtil::MakeVectorFromLine2(context.Peek()->GetTrgFragment(), derived)
                 : nullptr;
}

Geometry MapSketchCircleVector(const Context& context,
                               const ZmoRef<QoxDirectedConstraint>& constraint) {
  const auto arc = ZmoCast<QoxSketchCircleVector>(constraint).Peek()->GetCircle2();
  // As for the circle's axis, but the arc yields a vector here and not a line.
  const auto derived = ZmoCast<QoxArc2>(MapSketchGeometry(context, arc));
  return derived ? QoxGeomUtil::MakeVectorFromArc2(context.Peek()->GetTrgFragment(), derived)
                 : nullptr;
}

Geometry MapSketchNormal(const Context& context, const ZmoRef<QoxDirectedConstraint>& constraint) {
  const auto geometry = ZmoCast<QoxSketchGeomNormalVector>(constraint).Peek()->GetSketchGeometry();
  // No cast narrows the result, so sketch geometry of whatever kind will do, as long as its sketch
  // is derived.
  const auto derived = MapSketchGeometry(context, geometry);
  return derived ? QoxGeomUtil::MakeNormalVectorFromSketchGeometry(context.Peek()->GetTrgFragment(),
                                                                   derived)
                 : nullptr;
}

// This and the small functions below each pin down one overload. MakePlane, MakeAxis, MakeLine and
// MakePoint take several kinds of argument, and an overloaded name cannot be deduced for the `auto
// Make` parameter of a row template. Makers such as MakeCylinder are passed directly.
ZmoRef<QoxPlane> PlaneOnFace(const ZmoRef<QoxFragment>& f, const ObxFACE& e) {
  return QoxGeomUtil::MakePlane(f, e);
}
ZmoRef<QoxLine3> AxisOfFace(const ZmoRef<QoxFragment>& f, const ObxFACE& e) {
  return QoxGeomUtil::MakeAxis(f, e);
}
ZmoRef<QoxLine3> AxisOfEdge(const ZmoRef<QoxFragment>& f, const ObxEDGE& e) {
  return QoxGeomUtil::MakeAxis(f, e);
}
ZmoRef<QoxLine3> LineOfEdge(const ZmoRef<QoxFragment>& f, const ObxEDGE& e) {
  return QoxGeomUtil::MakeLine(f, e);
}
ZmoRef<QoxPlane> CopyOfPlane(const ZmoRef<QoxFragment>& f, const ZmoRef<QoxPlane>& p) {
  return QoxGeomUtil::MakePlane(f, p);
}
ZmoRef<QoxLine3> CopyOfLine(const ZmoRef<QoxFragment>& f, const ZmoRef<QoxLine3>& l) {
  return QoxGeomUtil::MakeLine(f, l);
}
ZmoRef<QoxPoint3> CopyOfPoint(const ZmoRef<QoxFragment>& f, const ZmoRef<QoxPoint3>& p) {
  return QoxGeomUtil::MakePoint(f, p);
}

// Built on the first call and then shared. Each constraint class has one row and rows match by
// exact class, so their order has no effect. To map a further class, add a row for it; without one
// its geometry maps to null.
const std::vector<MappingRow>& MappingTable() {
  static const std::vector<MappingRow> rows = {
      BrepRow<QoxEdgeLineId, FindDerivedEdge, LineOfEdge>(),
      {MetaOf<QoxEdgePointId>, MapEdgePoint},
      {MetaOf<QoxEdgeVectorId>, MapEdgeVector},
      BrepRow<QoxEdgeCurveId, FindDerivedEdge, QoxGeomUtil::MakeEdge>(),
      BrepRow<QoxEdgeCircleAxisId, FindDerivedEdge, AxisOfEdge>(),
      BrepRow<QoxFaceLineId, FindDerivedFace, AxisOfFace>(),
      BrepRow<QoxFacePlaneId, FindDerivedFace, PlaneOnFace>(),
      BrepRow<QoxFaceSphereId, FindDerivedFace, QoxGeomUtil::MakeSphere>(),
      BrepRow<QoxFacePointId, FindDerivedFace, QoxGeomUtil::MakeCenterPoint>(),
      BrepRow<QoxFaceCylinderId, FindDerivedFace, QoxGeomUtil::MakeCylinder>(),
      BrepRow<QoxFaceTorusId, FindDerivedFace, QoxGeomUtil::MakeTorus>(),
      BrepRow<QoxFaceConeId, FindDerivedFace, QoxGeomUtil::MakeCone>(),
      BrepRow<QoxFaceGenConeId, FindDerivedFace, QoxGeomUtil::MakeGenCone>(),
      BrepRow<QoxFaceNurbSurfaceId, FindDerivedFace, QoxGeomUtil::MakeNurbSurface>(),
      {MetaOf<QoxFaceVectorId>, MapFaceVector},
      {MetaOf<QoxPlaneVectorId>, MapPlaneVector},
      WorkRow<QoxPlaneCopyPlane, QoxPlane, CopyOfPlane>(),
      WorkRow<QoxLineCopyLine, QoxLine3, CopyOfLine>(),
      {MetaOf<QoxLineVectorId>, MapLineVector},
      WorkRow<QoxPointCopyPoint, QoxPoint3, CopyOfPoint>(),
      {MetaOf<QoxSketchPoint>, MapSketchPoint},
      {MetaOf<QoxSketchCurve>, MapSketchCurve},
      {MetaOf<QoxSketchLineVector>, MapSketchLineVector},
      {MetaOf<QoxSketchCircleVector>, MapSketchCircleVector},
      {MetaOf<QoxSketchCircleAxis>, MapSketchCircleAxis},
      {MetaOf<QoxSketchGeomNormalVector>, MapSketchNormal},
  };
  return rows;
}

}  // namespace

ZmoRef<QoxGeometry3> MapKupletGeometry(const ZmoRef<QoxDerivedCompKeyBuilder>& context,
                                       const ZmoRef<QoxGeometry3>& source) {
  // The target fragment is checked once here; the mappers hand it to the makers without testing it
  // again.
  if (!source || !context || !context.Peek()->GetTrgFragment()) return {};
  const auto constraint =
      source.Peek()->GetFragment().Peek()->GetImmediateKindOfPredecessor<QoxDirectedConstraint>(
          source);
  // Geometry that no directed constraint defines has nothing to be found again by, so it is not
  // mapped.
  if (!constraint) return {};
  const ZmoMetaType* meta = Zmo::MetaTypeOf(constraint);
  // Comparing meta types for equality leaves out subclasses: a class derived from QoxSketchPoint,
  // say, would need its own row. The first hit returns even if its mapper gives null; no other row
  // is tried.
  for (const MappingRow& row : MappingTable())
    if (row.meta() == meta) return row.map(context, constraint);
  return {};
}

ObxFACE FindDerivedFace(const ZmoRef<QoxDerivedCompKeyBuilder>& context,
                        const ZmoRef<QoxBrepId>& brep_id) {
  // Faces and edges share the whole search and differ only in the matching function and the type
  // of its result.
  return FindDerived<ObxFACE>(context, brep_id, &FqxMatchingManager::MatchFaceName);
}

ObxEDGE FindDerivedEdge(const ZmoRef<QoxDerivedCompKeyBuilder>& context,
                        const ZmoRef<QoxBrepId>& brep_id) {
  return FindDerived<ObxEDGE>(context, brep_id, &FqxMatchingManager::MatchEdgeName);
}

bool FindDerivedBodyAndFeature(const ZmoRef<QoxDerivedCompKeyBuilder>& context,
                               const ZmoRef<QoxBody>& source, ZmoRef<QoxBody>& body,
                               ZmoRef<QoxFeature>& feature) {
  // With a null context or source the key is null as well. The casts below then all fail, and the
  // function returns false by way of the last branch.
  const auto key = context && source ? context.Peek()->FindSrcKeyOf(source) : nullptr;
  if (const auto occurrence = ZmoCast<QoxBodyOccFeatKeyBuilder>(key)) {
    // The occurrence's feature names what it brings, wherever that ends up in the part.
    feature = occurrence.Peek()->GetFeature();
    // The body is the part's stored solid body and not one of the occurrence itself. A target
    // fragment whose container is no part gives none, and the result is false, though `feature`
    // may already be set. Callers should therefore use the two outputs only after a true return.
    const auto part = ZmoCast<QoxPart>(context.Peek()->GetTrgFragment().Peek()->GetContainer());
    body = part ? part.Peek()->GetStoredSolidBody() : nullptr;
    return feature && body;
  }
  // A body key builder knows both its feature and its target body. For any other kind the target
  // node must itself be a feature, whose output body is then taken.
  if (const auto body_key = ZmoCast<QoxBodyKeyBuilder>(key)) {
    feature = body_key.Peek()->GetFeature();
    body = body_key.Peek()->GetTrgBody();
  } else {
    feature = key ? ZmoCast<QoxFeature>(key.Peek()->GetTrgNode()) : nullptr;
    body = feature ? feature.Peek()->GetOutputBody() : nullptr;
  }
  if (!feature || !body) return false;
  // The type of the source body decides, not that of the derived one. A solid takes the tag of the
  // solid-bodies folder, and without such a folder it keeps the feature found above.
  if (source.Peek()->GetType() == Gyx::BodyType::kSolid) {
    const auto folder = ZmoCast<QoxDerivedBodyFolderKeyBuilder>(
        context.Peek()->FindFolderKey(FolderType::kSolidBodies));
    if (folder) feature = folder.Peek()->GetTaggingFeature();
  }
  // Tested again because the folder's tagging feature may be null and has then replaced a valid
  // one.
  return feature && body;
}

FqxName TranslateName(const FqxName& source, const ZmoRef<QoxFeature>& feature) {
  // A null name or feature gives a null name, which FindDerived treats as a miss before it starts
  // to match.
  if (!source || !feature) return {};
  return source.Prefixed(feature.Peek()->GetIdentifier().GetFeatureTag());
}

ZmoRef<QoxGeometry3> FindDerivedWorkGeometry(const ZmoRef<QoxDerivedCompKeyBuilder>& context,
                                             const ZmoRef<QoxNode>& source) {
  // The search is limited to the work geometry folder, so a node derived under another folder is
  // not found here.
  const auto key =
      context && source ? context.Peek()->FindSrcKeyOf(source, FolderType::kWorkGeometry) : nullptr;
  return key ? ZmoCast<QoxGeometry3>(key.Peek()->GetTrgNode()) : nullptr;
}

ZmoRef<QoxGeometry2> MapSketchGeometry(const ZmoRef<QoxDerivedCompKeyBuilder>& context,
                                       const ZmoRef<QoxGeometry2>& source) {
  if (!context || !source) return {};
  // Two steps: the context finds the key builder of the sketch that holds the entity, and that key
  // builder finds the entity's copy. If the key is not a QoxSketch2dKeyBuilder, the cast gives
  // null and the entity counts as not derived.
  const auto sketch = ZmoCast<QoxSketch2dKeyBuilder>(
      context.Peek()->FindSrcKeyOf(source.Peek()->GetPlanarSketch()));
  return sketch ? sketch.Peek()->FindDerivedGeom(source) : nullptr;
}
