/*
 * Writes the transformed shape of a source geometry into its counterpart, with a copy function
 * chosen by the kinds of both. The planar kinds are tried one after another, and what none of them
 * takes goes on to the 3-D function. The copier hears of the target only after a successful write.
 */
#include "module/derive/sketches/value_updater.h"

#include "module/derive/sketches/geometry_copies.h"
#include "module/derive/tree/derived_sketch_util.h"
#include "platform/derive/copier.h"
#include "platform/derive/entities/key_builder.h"
#include "platform/model/geometry/geometry3.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/model/sketches/spline2.h"

using namespace QoxDerivedUtil;

bool DerivedGeomValueUpdater::Update(const ZmoRef<QoxGeometry>& source,
                                     const ZmoRef<QoxGeometry>& target) const {
  if (!Update2d(source, target) &&
      !SetWorkGeomToMatchBase(ZmoCast<QoxGeometry3>(source), ZmoCast<QoxGeometry3>(target),
                              transform_3d_))
    return false;
  if (const auto copier = key_builder_ ? key_builder_.Peek()->GetCopier() : nullptr)
    copier->AddToEditedNodes(target);
  return true;
}

bool DerivedGeomValueUpdater::Update2d(const ZmoRef<QoxGeometry>& source,
                                       const ZmoRef<QoxGeometry>& target) const {
  // Reads the two kinds off the parameters of the copy function, and answers false without calling
  // it if either geometry is of another kind. CopyShape serves several kinds, so its calls have to
  // spell them out.
  const auto copy_by = [&]<class Target, class Source>(void (*copy)(
                           const ZmoRef<Target>&, const ZmoRef<Source>&, const ZuGeMatrix2d&)) {
    if (!ZmoIs<Source>(source) || !ZmoIs<Target>(target)) return false;
    copy(ZmoCast<Target>(target), ZmoCast<Source>(source), transform_2d_);
    return true;
  };
  if (copy_by.operator()<QoxArc2, QoxArc2>(CopyShape)) {
    if (arcs_ == ArcDirection::kReverse) ReverseArcDirection(ZmoCast<QoxArc2>(target));
    return true;
  }
  return copy_by(ProcessPoint2d) || copy_by(ProcessLine2d) || copy_by(ProcessRigidSetInstance2d) ||
         copy_by.operator()<QoxEllipticArc2, QoxEllipticArc2>(CopyShape) ||
         copy_by(ProcessSpline2d);
}
