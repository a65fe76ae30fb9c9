/*
 * Computes a surface from strips ruled along edges or from a wire swept along a vector, and puts
 * it into the output body. The preview packet or the stored states are first turned into one
 * Request, so the later steps are shared by both. The computer then applies the reversal, checks
 * the input and calls SweepWire or RuleEdges. A preview goes without tags, skips the check on the
 * health of the inputs and reports missing input in its own way.
 */
#include <cmath>
#include <numbers>

#include "module/features/common/feature_run.h"
#include "module/features/ruled_surface/ruled_surface.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/body.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/ruled_surface.h"
#include "platform/kernel/topology.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/tag_managers.h"

namespace {

using State = QoxRuledSurface::State;
using std::numbers::pi;

// Below this an angle counts as none, and a strip keeps to its plain kind.
constexpr double kNoAngle = 1e-8;

// The defaults matter: RequestOf for states leaves them in place for type, distance, angle,
// reversal, sweep type and direction when the state is absent.
struct Request {
  QoxRuledSurfaceType type = QoxRuledSurfaceType::kNormal;
  double distance = 0;
  double angle = 0;
  bool reverse = false;
  QoxRuledSurface::SweepType sweep_type = QoxRuledSurface::kEdges;
  ZuGeVector3d direction;
  ZmoRef<QoxWire> wire;
  QoxEdgeFaceMap edge_faces;
  ZmoRef<QoxBody> output;

  // Both conditions count. A sweep type of kExtrudedWire left beside a type such as kTangent is
  // ignored, and edges are ruled.
  bool IsWireMode() const {
    return type == QoxRuledSurfaceType::kVector && sweep_type == QoxRuledSurface::kExtrudedWire;
  }
};

// The packet brings its edges already paired with faces, so chain mode plays no part here.
Request RequestOf(const QoxRuledSurfacePreviewPacket& packet) {
  return {.type = packet.GetRuledSurfaceType(),
          .distance = packet.GetDistance(),
          .angle = packet.GetAngle(),
          .reverse = packet.GetIsReverse(),
          .sweep_type = packet.GetRuledSurfaceSweepType(),
          .direction = packet.GetSweepDirection(),
          .wire = packet.GetWire(),
          .edge_faces = packet.GetEdgeFaceMap(),
          .output = packet.GetOutputSurfaceBody()};
}

// Each edge that chain mode brings along, once; an edge that is its own chain, as it is.
void AddChained(const std::vector<ObxEDGE>& edges, WyxSequentialSet<ObxEDGE>& chained) {
  for (const ObxEDGE& edge : edges) {
    const std::vector<ObxEDGE> chain = QoxRuledSurfaceUtil::FindChainEdges(edge);
    if (chain.size() > 1)
      chained.AddAll(chain);
    else
      chained.Add(edge);
  }
}

// Pairs are first made within each set. Chain mode then pools the edges and faces of all sets and
// adds to the same map. With edge a and face F in one set, b and G in another, a is first offered
// F alone; in chain mode a, b and their chains are offered both F and G.
QoxEdgeFaceMap EdgeFacesOf(const QoxEdgeFaceSetSet& sets, bool chain_mode) {
  QoxEdgeFaceMap map;
  const auto edges_of = [](const QoxEdgeFaceSet& set) {
    std::vector<ObxEDGE> edges;
    for (const auto& edge : set.GetEdges())
      for (const ObxEDGE& now : edge->GetEdge()) edges.push_back(now);
    // One stored edge can stand for several present ones, and all of them are taken.
    return edges;
  };
  const auto faces_of = [](const QoxEdgeFaceSet& set, WyxSequentialSet<ObxFACE>& faces) {
    for (const auto& face : set.GetFaces()) faces.AddAll(face->GetFace());
  };
  for (const auto& set : sets.GetEdgeFaceSets()) {
    WyxSequentialSet<ObxEDGE> edges;
    WyxSequentialSet<ObxFACE> faces;
    edges.AddAll(edges_of(*set));
    faces_of(*set, faces);
    QoxRuledSurfaceUtil::CombineEdgeFacesToMap(edges, faces, map);
  }
  if (!chain_mode) return map;
  WyxSequentialSet<ObxEDGE> edges;
  WyxSequentialSet<ObxFACE> faces;
  for (const auto& set : sets.GetEdgeFaceSets()) {
    AddChained(edges_of(*set), edges);
    faces_of(*set, faces);
  }
  QoxRuledSurfaceUtil::CombineEdgeFacesToMap(edges, faces, map);
  return map;
}

Request RequestOf(const QoxStates& states) {
  Request request;
  if (const auto type = states.At<QoxRuledSurfaceTypeEnum>(State::kType))
    request.type = type->Get();
  if (const auto distance = states.At<QoxReal>(State::kDistance))
    request.distance = distance->GetValue();
  if (const auto angle = states.At<QoxReal>(State::kAngle)) request.angle = angle->GetValue();
  if (const auto reverse = states.At<QoxBool>(State::kReverse))
    request.reverse = reverse->GetValue();
  // The stored integer is cast unchecked. Under kVector, a value that is neither kExtrudedWire nor
  // kEdges gets no kernel type, and RuleEdges refuses it.
  if (const auto sweep = states.At<QoxInt>(State::kSweepType))
    request.sweep_type = static_cast<QoxRuledSurface::SweepType>(sweep->GetValue());
  if (const auto direction = states.At<QoxVector3>(State::kDirection))
    request.direction = direction->GetVector();
  request.wire = states.At<QoxWire>(State::kWire);
  request.output = states.At<QoxBody>(State::kResult);
  const auto chain_mode = states.At<QoxBool>(State::kChainMode);
  // An absent chain mode counts as on.
  if (const auto sets = states.At<QoxEdgeFaceSetSet>(State::kEdgeFaceSets))
    request.edge_faces = EdgeFacesOf(*sets, !chain_mode || chain_mode->GetValue());
  return request;
}

struct KernelType {
  ObxRuledSurface::ERuledSurfaceType type;
  double angle;
};

std::optional<KernelType> KernelTypeOf(const Request& request) {
  const bool leans = std::abs(request.angle) >= kNoAngle;
  switch (request.type) {
    case QoxRuledSurfaceType::kNormal:
      return KernelType{leans ? ObxRuledSurface::kAngle : ObxRuledSurface::kNormal,
                        pi / 2 - request.angle};
    case QoxRuledSurfaceType::kTangent:
      return KernelType{leans ? ObxRuledSurface::kAngle : ObxRuledSurface::kTangent, request.angle};
    case QoxRuledSurfaceType::kVector:
      if (request.sweep_type == QoxRuledSurface::kEdges)
        return KernelType{ObxRuledSurface::kVector, request.angle};
      return std::nullopt;
  }
  return std::nullopt;
}

// Sweeps a copy, so the request's wire is not used up. The vector's length is the direction's
// length times the distance, which is already negative for a reversed sweep: (0, 0, 1) and -2 give
// (0, 0, -2). The reverse flag itself is not read here.
WyxResult SweepWire(const FeatureRun& run, const Request& request, bool preview, ScopedBody& body) {
  body = ScopedBody(request.wire->CopyWireBody(run.Identifier(), run.Partition()));
  if (!*body) return Wyx::kInputMissing;
  const FqxTagMgrSweep tags(run.Identifier());
  return ObxExtrude{.profile = *body,
                    .sweep = request.direction * request.distance,
                    .angle = request.angle,
                    .tags = preview ? nullptr : &tags}
      .compute();
}

// Tags must outlive the kernel object, which holds a pointer to them until Compute is done.
WyxResult RuleEdges(const FeatureRun& run, const Request& request, bool preview, ScopedBody& body) {
  const auto kernel = KernelTypeOf(request);
  if (!kernel) return Wyx::kInputMissing;
  const FqxTagMgrRuledSurf tags(run.Identifier());
  ObxRuledSurface ruled(kernel->type, run.Partition(), preview ? nullptr : &tags);
  ruled.SetDistance(request.distance);
  ruled.SetAngle(kernel->angle);
  ruled.SetIsReverse(request.reverse);
  ruled.SetVector(request.direction);
  std::vector<ObxCOEDGE> coedges;
  // The coedge fixes which face the strip starts from. A pair whose edge has no coedge on that
  // face is left out without an error.
  for (const auto& [edge, face] : request.edge_faces.Pairs())
    if (const ObxCOEDGE coedge = obx::find_coedge(edge, face)) coedges.push_back(coedge);
  ruled.SetCoedges(std::move(coedges));
  return ruled.Compute(*body);
}

}  // namespace

// Expects the output body object to exist already; only its contents are replaced, and only on
// success.
WyxResult QoxRuledSurfaceComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/RuledSurface");
  if (!run.Feature()) return Wyx::kInputMissing;
  const auto* packet = run.PreviewPacket<QoxRuledSurfacePreviewPacket>();
  Request request = packet ? RequestOf(*packet) : RequestOf(states);
  if (!packet && !run.InputsHealthy()) return run.FailOnInputs();

  // The distance carries the reversal; the kernel's flag only turns the strips to face the other
  // way.
  if (request.reverse) request.distance = -request.distance;
  // Each mode asks for its own input: a wire does not make up for missing edges, nor edges for a
  // missing wire.
  if (request.IsWireMode() ? !request.wire : request.edge_faces.IsEmpty()) {
    const uint32_t code =
        request.IsWireMode() ? TvxMessage::kNoWireToSweep : TvxMessage::kNoEdgeToRule;
    return packet ? run.Error(code) : run.FailPlainly(code);
  }
  // Angles are in radians, and exactly pi either way is still accepted.
  if (std::abs(request.angle) > pi) return run.FailOnInputs();
  if (!request.output) return run.FailOnInputs();

  ScopedBody body;
  const WyxResult result = request.IsWireMode() ? SweepWire(run, request, packet, body)
                                                : RuleEdges(run, request, packet, body);
  if (!result.Succeeded()) {
    // Succeeded and IsOk are separate tests: a result that did not succeed but is still ok leaves
    // the feature as it is. A preview never changes the feature's state here.
    if (!packet && !result.IsOk()) run.Feature()->SetComatose();
    return result;
  }
  // Release gives the body up to the output; on the earlier returns it stays with the local
  // holder.
  request.output->SetModelerBody(body.Release());
  return {};
}
