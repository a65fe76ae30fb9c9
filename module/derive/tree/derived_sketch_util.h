// Questions and small edits that the copying of sketches needs. Null arguments get the neutral
// answer.
#pragma once

#include "platform/storage/ref.h"

class QoxBendConstraint;
class QoxCurve2;
class QoxGeometry2;
class QoxGeometry3;
class QoxNode;
class QoxPart;
class QoxPlanarSketch;
class QoxPoint2;
class QoxPoint3;
class QoxSketch3d;
class QoxState;

namespace QoxDerivedUtil {

// The node that is derived for a piece of sketch geometry to be: its sketch, or the assembly sketch
// that holds that. Null for any other object.
ZmoRef<QoxNode> SketchNodeOf(const ZmoRef<>& geometry);

// The node itself, or the sketch that an assembly sketch wraps.
ZmoRef<QoxPlanarSketch> GetPlanarSketch(const ZmoRef<QoxNode>& node);
ZmoRef<QoxSketch3d> GetSketch3d(const ZmoRef<QoxNode>& node);

enum class Among { kDependencies, kDependents };
ZmoRef<QoxBendConstraint> FindBendConstraint(const ZmoRef<QoxGeometry3>& geometry, Among among);

// What may depend on 2-D geometry, besides its sketch and the solver, without counting.
enum class Ignoring { kNothingElse, kProfiles, kProfilesAndConstraints };
bool NoMeaningfulDependents(const ZmoRef<QoxState>& state, Ignoring ignoring);

// A mirrored arc runs the other way round.
bool HasToReverseExtremePoints(const ZmoRef<QoxCurve2>& curve, bool mirrored);
// Swaps the ends of a circular arc.
void ReverseArcDirection(const ZmoRef<QoxGeometry2>& geometry);
// Has the point list the curve among its uses, once.
void UpdateCurveUses(const ZmoRef<QoxPoint2>& point, const ZmoRef<QoxCurve2>& curve);

// Of a point that nothing but one handle of a spline uses.
bool IsAnExtremePointOfaSplineHandle(const ZmoRef<QoxPoint2>& point);
bool IsCenterPointOfaSplineArcHandle(const ZmoRef<QoxPoint2>& point);
bool IsAnExtremePointOfaSpline3dHandle(const ZmoRef<QoxPoint3>& point);
// A handle, or such a point.
bool IsSplineHandleRelated(const ZmoRef<QoxGeometry2>& geometry);
bool IsSpline3dHandleRelated(const ZmoRef<QoxGeometry3>& geometry);
bool IsSplineCurve(const ZmoRef<QoxGeometry2>& geometry);
bool IsSplineWithoutHandles(const ZmoRef<QoxGeometry2>& geometry);
bool IsaSpline3dCurve(const ZmoRef<QoxGeometry3>& geometry);

// It holds no more than projections of the part's origin geometry, and nothing uses those.
bool IsEmptyPlanarSketch(const ZmoRef<QoxPlanarSketch>& sketch);
// Deletes the empty sketches at the top level of the part.
void RemoveEmptySketches(const ZmoRef<QoxPart>& part);

}  // namespace QoxDerivedUtil
