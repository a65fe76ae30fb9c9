/*
 * Works out which source node an interface geometry depends on, and which key builder derives that
 * node. The defining constraint leads to a body, a sketch or a work geometry, and the parent
 * component's key builder is then asked for the key of that node. Nothing is built or changed here
 * except the caller's list of drivers.
 */
#include "module/derive/kuplets/kuplet_drivers.h"

#include "module/derive/tree/component/comp_key_builder.h"
#include "platform/model/core/fragment.h"
#include "platform/model/geometry/geometry3.h"
#include "platform/model/interfaces/interface_geometry.h"
#include "platform/model/references/brep_id.h"
#include "platform/model/references/vector_ids.h"
#include "platform/model/sketches/geometry2.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch3d.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/services/comp_interface_service.h"

ZmoRef<QoxDirectedConstraint> DefiningConstraintOf(const ZmoRef<QoxGeometry3>& geometry) {
  if (!geometry || !geometry.Peek()->GetFragment()) return {};
  return geometry.Peek()
      ->GetFragment()
      .Peek()
      ->GetImmediateKindOfPredecessor<QoxDirectedConstraint>(geometry);
}

ZmoRef<QoxNode> KupletDriverOf(const ZmoRef<QoxGeometry3>& geometry) {
  const auto constraint = DefiningConstraintOf(geometry);
  // A face or edge constraint is settled here: without a brep id the answer is null, and the cases
  // below are not tried.
  if (const auto brep = ZmoCast<QoxBrepIdConstraint>(constraint))
    return brep.Peek()->GetBrepId() ? brep.Peek()->GetBrepId().Peek()->GetBody() : nullptr;
  ZmoRef<QoxNode> driver;
  // A point seen through sketch-block instances is driven by the sketch that holds the outermost
  // one, which derives its instances along with the rest of its geometry.
  if (const auto point = ZmoCast<QoxSketchPoint>(constraint);
      point && !point.Peek()->GetSketchOccPath().empty()) {
    // An empty path does not get here; such a point goes through the general case below.
    const auto& outermost = point.Peek()->GetSketchOccPath().front();
    return outermost ? outermost.Peek()->GetPlanarSketch() : nullptr;
  }
  if (const auto copy = ZmoCast<QoxNodeRefOwnerInterface>(constraint))
    driver = copy.Peek()->TargetNode();
  else if (const auto vector = ZmoCast<QoxVectorIdConstraint>(constraint))
    driver = vector.Peek()->GetSource();
  // A direction of a face or an edge is driven by its body, as the face or the edge itself is.
  if (const auto brep = ZmoCast<QoxBrepId>(driver)) return brep.Peek()->GetBody();
  // Sketch geometry gives way to the sketch that holds it: a 2D line yields its planar sketch, a
  // point of a 3D sketch that sketch. A work plane outside a sketch is its own driver.
  if (const auto sketched = ZmoCast<QoxGeometry2>(driver))
    driver = sketched.Peek()->GetPlanarSketch();
  else if (const auto spatial = ZmoCast<QoxGeometry3>(driver);
           spatial && spatial.Peek()->GetSketch3d())
    driver = spatial.Peek()->GetSketch3d();
  return driver;
}

ZmoRef<QoxDerivedKeyBuilder> FindKupletDriverKeyBuilder(const QoxDerivedObjKeyBuilder& key,
                                                        const SvxQueryCompInterface* query,
                                                        const QoxInterfaceId& id) {
  const auto driver = query ? KupletDriverOf(query->GetInterfaceGeometry(id)) : nullptr;
  // The parent component is asked for only once there is a driver to look up in it.
  const auto component = driver ? key.GetParentCompSrcKey() : nullptr;
  return component ? component.Peek()->FindSrcKeyOf(driver) : nullptr;
}

void CollectKupletDriverKeyBuilders(const QoxDerivedObjKeyBuilder& key,
                                    const SvxQueryCompInterface* query, const QoxInterfaceId& id,
                                    std::vector<ZmoRef<QoxDerivedKeyBuilder>>& drivers) {
  if (!query) return;
  QoxInterfaceIds members;
  query->GetMemberIds(id, members, true);
  // An id without members stands for itself, so a single interface takes the same loop.
  if (members.empty()) members.push_back(id);
  // Members without a key builder are left out and repeats are kept: two members on one body
  // append the same key builder twice. Entries already in `drivers` stay.
  for (const auto& member : members)
    if (const auto driver = FindKupletDriverKeyBuilder(key, query, member))
      drivers.push_back(driver);
}
