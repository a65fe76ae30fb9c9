/*
 * Holds the states that describe the boundary of a patch, and tells whether a loop of them closes.
 * A loop holds selection sets, and these hold segments, together with a condition and a factor for
 * the whole selection. Each kind of segment gives its present edges through EdgesNow, and IsClosed
 * strings them together and tests the chain. A wire has to be copied into a temporary body for
 * that, which IsClosed deletes afterwards.
 */
#include "platform/model/features/boundary_loops.h"

#include "platform/kernel/body.h"
#include "platform/kernel/patch.h"
#include "platform/kernel/topology.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxBoundaryConditionEnum, "{3E0A7C51-92B4-4D6B-A1F8-5C2D7E9B4A13}");
ZMO_DEFINE(QoxBoundarySegment, "{8B1F4D27-6C3A-4E95-B0D2-71A9C5E3F846}");
ZMO_DEFINE(QoxBoundarySegmentCoedge, "{D42E8A63-1B7F-4C09-9E5A-3F6B2C8D7A14}");
ZMO_DEFINE(QoxBoundarySegmentEdge, "{5A9C3E71-4D2B-4F86-A7E0-9B1C6D3F2E58}");
ZMO_DEFINE(QoxBoundarySegmentWire, "{E71B6C94-3A5D-4B28-8F1E-2C7D9A4B6E30}");
ZMO_DEFINE(QoxBoundarySegmentSelectionSet, "{2C8D5F1A-7E3B-4A69-B4C2-6D9E1F7A3B85}");
ZMO_DEFINE(QoxBoundarySegmentSet, "{9F4A2B6C-1D8E-4C37-A5B9-3E7F2D1C6A94}");
ZMO_DEFINE(QoxBoundaryLoop, "{6B3E9D2F-8A1C-4F57-9C4D-2A6E8B3F1D70}");
ZMO_DEFINE(QoxBoundaryLoopSet, "{A1D7F3C8-5B2E-4D96-8E3A-7C1F9B5D2E46}");
ZMO_DEFINE(QoxGuideRailSet, "{4E6C1A9B-2F7D-4B38-A9E5-1D3C7F6B8A27}");
ZMO_DEFINE(QoxOpenLoopPatchAttribute, "{7D2B5E8A-3C9F-4A16-B8D4-E1F6A2C7B953}");
ZMO_DEFINE(QoxBoundaryPatchPreR11SketchIdAttribute, "{C5A8E2D1-6F4B-4E73-9A2C-8B7D1E3F5A69}");

namespace {

// Ends of edges of different bodies meet as closely as a patch must keep to them.
constexpr double kEndsMeet = ZuGeTolerance::kFit;

// A vector of references to a derived type does not convert to one of states, so the members are
// converted one by one, in their order.
template <typename T>
QoxStates AsStates(const std::vector<ZmoRef<T>>& members) {
  return QoxStates(members.begin(), members.end());
}

// A matched edge can give several edges, but a segment adds only the first to the chain. A null
// reference or one that matches nothing gives an empty list, so the segment adds nothing.
std::vector<ObxEDGE> FirstEdgeOf(const ZmoRef<QoxMatchedEdge>& edge) {
  if (!edge) return {};
  const std::vector<ObxEDGE> edges = edge->GetEdge();
  return edges.empty() ? edges : std::vector{edges.front()};
}

}  // namespace

// The edge is used where it lies, so neither the scratch partition nor the list of made bodies is
// needed.
std::vector<ObxEDGE> QoxBoundarySegmentCoedge::EdgesNow(const ObxPartition&,
                                                        std::vector<ObxBODY>&) const {
  return FirstEdgeOf(GetEdge());
}

std::vector<ObxEDGE> QoxBoundarySegmentEdge::EdgesNow(const ObxPartition&,
                                                      std::vector<ObxBODY>&) const {
  return FirstEdgeOf(GetEdge());
}

// The edges returned belong to the copied body. It is handed over in `made`, and the caller must
// delete it, but only when it has finished with the edges.
std::vector<ObxEDGE> QoxBoundarySegmentWire::EdgesNow(const ObxPartition& scratch,
                                                      std::vector<ObxBODY>& made) const {
  const auto wire = GetWire();
  if (!wire) return {};
  const ObxBODY body = wire->CopyWireBody({}, scratch);
  if (!body) return {};
  made.push_back(body);
  return obx::get_all_edges(body);
}

QoxBoundarySegmentSelectionSet::QoxBoundarySegmentSelectionSet(
    const ZmoRef<QoxFragment>& fragment, const std::vector<ZmoRef<QoxBoundarySegment>>& segments,
    const ZmoRef<QoxEnum>& condition, const ZmoRef<QoxReal>& factor)
    : QoxStateSet(fragment, AsStates(segments)), condition_(condition), factor_(factor) {}

// The base class knows only the members of the set. The condition and the factor are held beside
// them, so they have to be added here for the dependency graph to see them.
void QoxBoundarySegmentSelectionSet::GetDependencies(QoxDependencies& dependencies) const {
  QoxStateSet::GetDependencies(dependencies);
  dependencies.Add(condition_);
  dependencies.Add(factor_);
}

void QoxBoundarySegmentSelectionSet::Fields(ZmoFields& f) {
  f(condition_);
  f(factor_);
}

QoxBoundarySegmentSet::QoxBoundarySegmentSet(
    const ZmoRef<QoxFragment>& fragment,
    const std::vector<ZmoRef<QoxBoundarySegmentSelectionSet>>& sets)
    : QoxStateSet(fragment, AsStates(sets)) {}

// Computed afresh from the present geometry at each call; the context is not used.
bool QoxBoundaryLoop::IsClosed(QoxComputeContext*) const {
  const ObxPartition scratch = ObxScratchPartition::GetScratchPartition();
  std::vector<ObxBODY> made;
  std::vector<ObxEDGE> edges;
  for (size_t set = 0; set < GetSize(); ++set) {
    const auto selection = GetSelectionSet(set);
    // A null selection set ends this loop at once and a null segment is passed over, so the chain
    // is tested as if they were not there.
    for (size_t index = 0; selection && index < selection->GetSize(); ++index)
      if (const auto segment = selection->GetSegment(index))
        for (const ObxEDGE& edge : segment->EdgesNow(scratch, made)) edges.push_back(edge);
  }
  // The test must come before the deletion below, since the edges of wire segments lie in the
  // bodies in `made`.
  const bool closed = obx::forms_closed_chain(edges, kEndsMeet);
  for (const ObxBODY& body : made) obx::delete_entity(body);
  return closed;
}

QoxBoundaryLoopSet::QoxBoundaryLoopSet(const ZmoRef<QoxFragment>& fragment,
                                       const std::vector<ZmoRef<QoxBoundaryLoop>>& loops)
    : QoxStateSet(fragment, AsStates(loops)) {}

void QoxGuideRailSet::Fields(ZmoFields& f) { f(guides_); }

// A list added to this struct must also be added to IsNull and GetDependencies, which name the
// lists one by one.
void QoxGuideRailSet::Guides::Fields(ZmoFields& f) {
  f(sketch_points);
  f(points);
  f(curves);
  f(geometry3);
  f(edges);
  f(vertices);
}

// Null entries do not count: a list of two null references is as good as an empty one, and one
// real node in any of the six lists makes the answer false.
bool QoxGuideRailSet::IsNull() const {
  for (const QoxNodes* list : {&guides_.sketch_points, &guides_.points, &guides_.curves,
                               &guides_.geometry3, &guides_.edges, &guides_.vertices})
    for (const auto& node : *list)
      if (node) return false;
  return true;
}

void QoxGuideRailSet::GetDependencies(QoxDependencies& dependencies) const {
  for (const QoxNodes* list : {&guides_.sketch_points, &guides_.points, &guides_.curves,
                               &guides_.geometry3, &guides_.edges, &guides_.vertices})
    dependencies.AddAll(*list);
}

void QoxOpenLoopPatchAttribute::Fields(ZmoFields& f) { f(open_); }
