/*
 * Turns a loop of curves into a fresh, tagged kernel wire body, and keeps the kernel body that a
 * 3-D wire may own. CopyWireBody takes space curves from the loop's traversals, has the kernel
 * join them, then tags the edges by their curves and, on an open wire, the two end vertices by the
 * loop id. A QoxWire3d marks its body with its own node id, and that mark later decides whether it
 * may delete the body.
 */
#include "platform/model/profiles/wire.h"

#include "platform/kernel/body.h"
#include "platform/kernel/entity_wrapper.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/naming/name_util.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxWire, "{3EC844F1-B770-4584-9C54-FF3241F4437C}");
ZMO_DEFINE(QoxWire2d, "{9410B05D-0432-438B-9466-A2A41DAAB890}");
ZMO_DEFINE(QoxWire3d, "{A400F9D9-8162-4D80-8A28-D8E6EFED0B31}", .revision = 1, .reads_older = {0});

namespace {

// The free ends of an open wire sweep out edges that no two faces could name.
void NameEnds(const ObxBODY& body, const FqxFeatureIdentifier& feature,
              const std::vector<ObxEDGE>& edges, uint32_t loop_id) {
  if (obx::is_closed_wire(body)) return;
  // Both end tags share the loop id, so extent_edge tells them apart: for loop 3 the start gets
  // {3, 1} and the end {3, 2}.
  FqxNameUtil::MakeGenTagAttrib(obx::get_start_vertex(edges.front()), feature,
                                {.profile_number = loop_id, .extent_edge = 1});
  FqxNameUtil::MakeGenTagAttrib(obx::get_end_vertex(edges.back()), feature,
                                {.profile_number = loop_id, .extent_edge = 2});
}

}  // namespace

void QoxWire::Fields(ZmoFields& f) {
  f(loop_);
  f(loop_id_);
  f(depth_);
}

FqxGenTag QoxWire::GenTagOf(const ZmoRef<QoxGeometry>& geometry) {
  return {.profile_number = geometry ? geometry.Peek()->GetNodeId() : 0};
}

ObxBODY QoxWire::CopyWireBody(const FqxFeatureIdentifier& feature,
                              const ObxPartition& partition) const {
  if (IsNull()) return {};
  const std::vector<QoxCurveTraversal>& traversals = loop_.GetTraversals();
  // The kernel is given bare pointers, so this vector must keep the curves alive until build_wire
  // returns. Its growth moves the owners, not the curves.
  std::vector<std::unique_ptr<ZuGeCurve3d>> owned;
  std::vector<const ZuGeCurve3d*> curves;
  for (const QoxCurveTraversal& traversal : traversals)
    curves.push_back(owned.emplace_back(traversal.AllocZuGeCurve3d()).get());

  ObxBODY body;
  std::vector<ObxEDGE> edges;
  if (!obx::build_wire(curves, body, partition, &edges).Succeeded()) return {};
  // Tags go by index, which holds only while build_wire lists one edge for each curve, in the
  // order given.
  for (size_t i = 0; i < edges.size(); ++i)
    FqxNameUtil::MakeGenTagAttrib(edges[i], feature, GenTagOf(traversals[i].curve));
  NameEnds(body, feature, edges, loop_id_);
  return body;
}

ZmoRef<QoxPlanarSketch> QoxWire2d::GetPlanarSketch() const {
  for (const auto& curve : GetLoop().GetCurves())
    if (const auto flat = ZmoCast<QoxGeometry2>(curve)) return flat.Peek()->GetPlanarSketch();
  return {};
}

QoxWire3d::QoxWire3d(const ZmoRef<QoxFragment>& fragment, const ObxBODY& body)
    : QoxWire(fragment, {}, 0), body_(body) {
  ClaimBody();
}

// Revision 0 held no body.
void QoxWire3d::Fields(ZmoFields& f) { f(body_, Since{1}, NotCloned{}); }

void QoxWire3d::FixPtrs(ZmoMetaContext&) { ClaimBody(); }

void QoxWire3d::ClaimBody() const {
  if (!body_) return;
  obx::set_partition(body_, obx::PartitionOfZmoSegmented(this));
  obx::set_node_id(body_, GetNodeId());
}

void QoxWire3d::SetModelerBody(const ObxBODY& body) {
  // Without this return, setting the body already held would delete it and then keep a dead
  // handle.
  if (body == body_) return;
  // A body that has since been marked with another node's id is not this wire's to delete.
  if (body_ && obx::find_node_id(body_) == GetNodeId()) obx::delete_entity(body_);
  body_ = body;
  ClaimBody();
  MarkEdited();
}

void QoxWire3d::BeforeDestroy() {
  SetModelerBody({});
  QoxWire::BeforeDestroy();
}
