/*
 * Spans a patch over loops of edges and wires, or covers the wires directly if the wire set holds
 * one. BoundaryGatherer translates the selected segments into an ObxFilling, CollectGuideRails
 * adds the guides, and the kernel modeler turns the filling into a body that is cached, named
 * after a sketch and stored in the result state. The gatherer and WireCopies both hold the filling
 * by reference, so it has to outlive them. The copied wires are temporary and are deleted on every
 * way out.
 */
#include "module/features/boundary_patch/boundary_patch.h"
#include "module/features/boundary_patch/guide_rails.h"
#include "module/features/boundary_patch/patch_from_wires.h"
#include "module/features/boundary_patch/patch_names.h"
#include "module/features/common/feature_run.h"
#include "module/storage/feature_revisions.h"
#include "platform/kernel/body.h"
#include "platform/kernel/patch.h"
#include "platform/kernel/topology.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/boundary_loops.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/geometry/geometry3.h"
#include "platform/model/profiles/wire.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/references/brep_id.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch3d.h"

namespace {

using namespace QoxBoundaryPatch3d;

// A feature without the attribute counts as a closed-loop patch.
bool IsOpenLoopPatch(const ZmoRef<QoxFeature>& feature) {
  const auto flag = feature->FindAttribute<QoxOpenLoopPatchAttribute>();
  return flag && flag->IsOpenLoop();
}

// Only the three that the kernel knows; any other value asks for position alone.
ObxContinuity ConditionOf(const QoxBoundarySegmentSelectionSet& set) {
  const auto& condition = set.GetCondition();
  // A set without a condition reads as 0.
  const int32_t value = condition ? condition->GetValue() : 0;
  switch (static_cast<QoxBoundaryCondition>(value)) {
    case QoxBoundaryCondition::kTangent:
      return ObxContinuity::kTangent;
    case QoxBoundaryCondition::kCurvature:
      return ObxContinuity::kCurvature;
    default:
      return ObxContinuity::kPosition;
  }
}

// How far a tangent side draws the patch along its face; a side met in position only touches it.
double FactorOf(const QoxBoundarySegmentSelectionSet& set) {
  const auto& factor = set.GetFactor();
  return factor ? factor->GetValue() : ObxFilling::kNaturalFactor;
}

// The boundary that the loops describe, in the kernel's terms. The wire bodies are copies, which
// the caller deletes.
class BoundaryGatherer {
 public:
  BoundaryGatherer(const FeatureRun& run, ObxFilling& filling) : run_(run), filling_(filling) {}

  // The condition and factor of the set go to coedges alone, since a bare edge or wire has no face
  // to be tangent to. A segment of any other kind is passed over.
  void Add(const QoxBoundarySegmentSelectionSet& set) {
    for (size_t index = 0; index < set.GetSize(); ++index) {
      const auto segment = set.GetSegment(index);
      if (const auto coedge = ZmoCast<QoxBoundarySegmentCoedge>(segment))
        AddCoedge(*coedge, set);
      else if (const auto edge = ZmoCast<QoxBoundarySegmentEdge>(segment))
        AddEdge(*edge);
      else if (const auto wire = ZmoCast<QoxBoundarySegmentWire>(segment))
        AddWire(*wire);
    }
  }

  // Segments that cannot be resolved are dropped without an error, so a boundary that lost them
  // all is noticed here.
  bool IsEmpty() const {
    return filling_.sides.empty() && filling_.edges.empty() && filling_.wires.empty();
  }

  // The sketch whose curves the first wire follows, after which the patch is named.
  uint32_t SketchId() const {
    // One entry per copied wire, in order. A wire without a sketch does not end the search: none,
    // 42, 57 gives 42.
    for (const uint32_t id : sketch_ids_)
      if (id != kNoPatchSketch) return id;
    return kNoPatchSketch;
  }

 private:
  void AddCoedge(const QoxBoundarySegmentCoedge& segment,
                 const QoxBoundarySegmentSelectionSet& set) {
    const auto edge = segment.GetEdge();
    const auto face = segment.GetFace();
    if (!edge || !face) return;
    const std::vector<ObxEDGE> edges = edge->GetEdge();
    if (edges.empty()) return;
    // The face reference can match several faces; the first that uses the edge supplies the side.
    // If none does, the segment adds neither a side nor a support.
    for (const ObxFACE& candidate : face->GetFace()) {
      if (const ObxCOEDGE coedge = obx::find_coedge(edges.front(), candidate)) {
        AddSupport(edge);
        AddSupport(face);
        filling_.sides.push_back({coedge, ConditionOf(set), FactorOf(set)});
        return;
      }
    }
  }

  void AddEdge(const QoxBoundarySegmentEdge& segment) {
    const auto edge = segment.GetEdge();
    const std::vector<ObxEDGE> edges = edge ? edge->GetEdge() : std::vector<ObxEDGE>();
    if (edges.empty()) return;
    AddSupport(edge);
    filling_.edges.push_back(edges.front());
  }

  // Body and id are pushed together, so equal positions in the two lists describe the same
  // support. Repeats are not removed: an edge and a face of one body can enter it twice.
  void AddSupport(const ZmoRef<QoxNode>& matched) {
    if (const auto id = FindDependencyBrepId(matched)) {
      filling_.support_bodies.push_back(id->GetModelerBody());
      filling_.support_body_ids.push_back(id->GetNodeId());
    }
  }

  void AddWire(const QoxBoundarySegmentWire& segment) {
    const auto wire = segment.GetWire();
    if (!wire) return;
    // Its edges are named by the curves of their sketch, 2-D or 3-D alike.
    if (const ObxBODY body = wire->CopyWireBody(run_.Identifier(), run_.Partition())) {
      filling_.wires.push_back(body);
      // Added just when the copy succeeded, so each id belongs to a copied wire.
      sketch_ids_.push_back(SketchIdOf(wire));
    }
  }

  static uint32_t SketchIdOf(const ZmoRef<QoxWire>& wire) {
    // A flat wire answers with its planar sketch; otherwise the first curve that has a 3-D sketch
    // decides.
    if (const auto flat = ZmoCast<QoxWire2d>(wire))
      if (const auto sketch = flat->GetPlanarSketch()) return sketch->GetNodeId();
    for (const auto& curve : wire->GetLoop().GetCurves())
      if (const auto spatial = ZmoCast<QoxGeometry3>(curve))
        if (const auto& sketch = spatial->GetSketch3d()) return sketch->GetNodeId();
    return kNoPatchSketch;
  }

  const FeatureRun& run_;
  ObxFilling& filling_;
  std::vector<uint32_t> sketch_ids_;
};

// Deletes the wires that the compute made, however it ends.
struct WireCopies {
  // The wires are read through the reference when the scope ends, so those gathered after this
  // object was created are deleted too.
  ~WireCopies() {
    for (const ObxBODY& body : filling.wires) obx::delete_entity(body);
    for (const ObxBODY& body : guides) obx::delete_entity(body);
  }
  ObxFilling& filling;
  std::vector<ObxBODY> guides;
};

}  // namespace

ZmoRef<QoxBrepId> QoxBoundaryPatch3d::FindDependencyBrepId(const ZmoRef<QoxNode>& node) {
  if (!node || !node->GetFragment()) return {};
  // Held in a local so that the set lives as long as the loop over its elements.
  const QoxNodeSet before = node->GetFragment()->GetImmediateDependencies(node);
  for (const auto& dependency : before.Elements())
    if (auto id = ZmoCast<QoxBrepId>(dependency)) return id;
  return {};
}

WyxResult BoundaryPatch3dComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/BoundaryPatch3d");
  const auto wires = states.At<QoxWireSet>(kWires);
  const auto loops = states.At<QoxBoundaryLoopSet>(kLoops);
  const auto body = states.At<QoxBody>(kBody);
  const auto guide_rails = states.At<QoxGuideRailSet>(kGuideRails);
  if (!run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);
  if (!body) return run.FailOnInputs(Wyx::kInputMissing);
  // Wires win over everything else: the loops, the open-loop flag and the guide rails are then
  // ignored.
  if (wires && !wires->GetWires().empty()) return CoverWiresIntoBody(run, wires, body);

  const ZmoRef<QoxFeature>& feature = run.Feature();
  const bool open_loop = IsOpenLoopPatch(feature);
  ObxFilling filling{.close_gaps = open_loop};
  // Declared after the filling and so destroyed before it, as its destructor still reads the
  // filling's wires.
  WireCopies copies{filling};
  BoundaryGatherer boundary(run, filling);
  // Patches born earlier did not check that their loops were as open or closed as they said.
  for (size_t index = 0; loops && index < loops->GetSize(); ++index) {
    const auto loop = loops->GetLoop(index);
    if (!loop) continue;
    // Equality means a mismatch: a closed loop in an open-loop patch, or an open loop in a closed
    // one. Features with an earlier birthday skip the test and go on computing as they did.
    if (feature->GetBirthday() >= TvxFeatureRevision::kBornBoundaryPatch3dChecksLoops &&
        loop->IsClosed(context) == open_loop) {
      feature->SetSick();
      return Wyx::kInputMissing;
    }
    for (size_t set = 0; set < loop->GetSize(); ++set)
      if (const auto selection = loop->GetSelectionSet(set)) boundary.Add(*selection);
  }
  // The guide bodies go into the copies, so they are deleted even if collecting fails halfway.
  if (guide_rails)
    if (const WyxResult collected =
            CollectGuideRails(run.Partition(), *guide_rails, filling, copies.guides);
        !collected.Succeeded())
      return run.Fail(collected);
  if (boundary.IsEmpty()) return run.Fail(Wyx::kInputMissing);

  ObxBODY patch;
  const WyxResult result =
      QoxKernelModeler::BoundaryPatch(run.Identifier(), filling, run.Partition(), patch);
  if (!result.Succeeded()) return run.Fail(result);
  // Until the cache accepts it, the patch belongs to this function, which must delete it on
  // failure.
  if (const WyxResult cached = run.CacheToolBody(patch, QoxOperation::kJoin); !cached.Succeeded()) {
    obx::delete_entity(patch);
    return run.Fail(cached);
  }
  // A boundary made of edges alone has no sketch, and its faces get no names here.
  if (const uint32_t sketch = boundary.SketchId(); sketch != kNoPatchSketch)
    PatchNaming{.sketch_id = sketch}.NameFaces(run.Identifier(), patch);
  body->SetModelerBody(patch);
  run.NoteModified(body);
  return result;
}
