/*
 * Derives a wire from a body and a direction each time it is asked for. The base class gets an
 * empty loop, since there are no sketch curves to follow; CopyWireBody() has the kernel make the
 * outline in the caller's partition and then names its edges.
 */
#include "platform/model/profiles/silhouette.h"

#include "platform/kernel/silhouette.h"
#include "platform/kernel/topology.h"
#include "platform/model/bodies/body.h"
#include "platform/naming/name_util.h"
#include "platform/storage/define_class.h"
#include "platform/storage/geometry_fields.h"

ZMO_DEFINE(QoxSilhouette3DCurves, "{5D2B7E41-9C3A-4F86-B1E0-7A4C6D9E2F13}");

QoxSilhouette3DCurves::QoxSilhouette3DCurves(const ZmoRef<QoxFragment>& fragment,
                                             const ZmoRef<QoxBody>& body,
                                             const ZuGeVector3d& direction)
    : QoxWire(fragment, {}, 0), body_(body), direction_(direction) {}

void QoxSilhouette3DCurves::Fields(ZmoFields& f) {
  f(body_);
  f(direction_);
}

bool QoxSilhouette3DCurves::IsNull() const {
  // Being comatose counts as null too, so CopyWireBody() then returns an empty body without
  // calling the kernel.
  return !body_ || body_.Peek()->IsNull() || direction_.isZeroLength() || IsComatose();
}

void QoxSilhouette3DCurves::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(body_);
}

ObxBODY QoxSilhouette3DCurves::CopyWireBody(const FqxFeatureIdentifier& feature,
                                            const ObxPartition& partition) const {
  if (IsNull()) return {};
  ObxBODY wires;
  if (!obx::make_silhouette_wires(body_.Peek()->GetModelerBody(), direction_, partition, wires)
           .Succeeded())
    return {};
  // Tags start at 1 and follow the order in which the kernel lists the edges, so an edge keeps its
  // name only while its place in that list stays the same.
  uint32_t order = 0;
  for (const ObxEDGE& edge : obx::get_all_edges(wires))
    FqxNameUtil::MakeGenTagAttrib(edge, feature,
                                  {.profile_number = GetNodeId(), .primitive_face_tag = ++order});
  return wires;
}
