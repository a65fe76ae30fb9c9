/*
 * Turns loops of sketch curves into wires and keeps them in step with the sketch. The constructor
 * makes a wire for each loop and a set to hold them, through which the other methods reach the
 * wires. Compute() chains the stored curves again and marks the results healthy or comatose, while
 * Repair() may take other curves from the sketch. The functions at the end pick the curves for a
 * new profile or path.
 */
#include "platform/model/profiles/profile.h"

#include <algorithm>

#include "platform/model/core/fragment.h"
#include "platform/model/diagnoses/feature_diagnoses.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/geometry/use_lists.h"
#include "platform/model/profiles/messages.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxSketchGeomTraverser, "{08A8E021-FDBF-469C-B34B-C55BBDDCCD43}");
ZMO_DEFINE(QoxSketch2dGeomTraverser, "{F6CCD2FE-98A7-4905-A48F-DB526F114EB0}");
ZMO_DEFINE(QoxSketch3dGeomTraverser, "{C113D1BB-9990-4932-94E3-A90F676AAD29}");
ZMO_DEFINE(QoxProfile, "{24854C1D-4690-4EBC-A2BE-A3E2DEB3E365}");
ZMO_DEFINE(QoxPath, "{2D7160E0-81EB-43F4-A968-B477D8B75A53}");
ZMO_DEFINE(QoxProfile3d, "{8F1DC325-8385-4DBD-8FDD-341A08F6E3D0}");
ZMO_DEFINE(QoxPath3, "{F970A3EA-CE2A-4DCC-834B-9DDBECE4D87E}");

namespace {

// Counts how many curves each closed loop of the sketch shares with the old one. The highest count
// wins, and the first loop found wins a tie: of 1, 3 and 3, the second is returned. A loop that
// shares nothing is no successor.
std::optional<QoxLoop> MostAlike(const QoxLoop& old, const ZmoRef<QoxSketch>& sketch) {
  const auto shared_curves = [&](const QoxLoop& loop) {
    return std::ranges::count_if(loop.GetCurves(),
                                 [&](const auto& curve) { return old.ContainsCurve(curve); });
  };
  const std::vector<QoxLoop> loops = QoxLoop::FindClosed(sketch);
  const auto best = std::ranges::max_element(loops, {}, shared_curves);
  if (best == loops.end() || shared_curves(*best) == 0) return std::nullopt;
  return *best;
}

enum class Ends { kAny, kJoined };

template <class Traverser, class Sketch>
ZmoRef<Traverser> NewChain(const ZmoRef<Sketch>& sketch, QoxGeometries curves, Ends ends) {
  if (curves.empty()) {
    std::ranges::copy_if(sketch->GetGeometries(), std::back_inserter(curves),
                         [](const auto& geometry) {
                           // Chain() refuses the whole list if one entry yields no curve, so such
                           // geometry is left out.
                           return !geometry->IsGeomFlagOn(QoxGeomFlag::kConstruction) &&
                                  geometry->AllocZuGeCurve3d();
                         });
  }
  const auto loop = QoxLoop::Chain(curves);
  if (!loop || (ends == Ends::kJoined && !loop->IsClosed())) return {};
  // There is one loop at most, so a profile made this way has no holes.
  return Zmo::New<Traverser>(sketch, sketch, std::vector{*loop});
}

}  // namespace

QoxSketchGeomTraverser::QoxSketchGeomTraverser(const ZmoRef<QoxSketch>& sketch,
                                               const std::vector<QoxLoop>& loops)
    : QoxDirectedConstraint(sketch->GetFragment()), sketch_(sketch) {
  QoxStates wires;
  for (const QoxLoop& loop : loops) {
    const uint32_t loop_id = wires.size() + 1;
    if (ZmoIs<QoxPlanarSketch>(sketch)) {
      wires.push_back(Zmo::New<QoxWire2d>(sketch, GetFragment(), loop, loop_id));
    } else {
      wires.push_back(Zmo::New<QoxWire3d>(sketch, GetFragment(), loop, loop_id));
    }
  }
  wire_set_ = Zmo::New<QoxWireSet>(sketch, GetFragment(), std::move(wires));
}

void QoxSketchGeomTraverser::Fields(ZmoFields& f) {
  f(sketch_);
  f(wire_set_, Owned{});
}

std::vector<QoxLoop> QoxSketchGeomTraverser::GetLoops() const {
  std::vector<QoxLoop> loops;
  for (const auto& wire : GetWires()) loops.push_back(wire.Peek()->GetLoop());
  return loops;
}

std::optional<QoxLoop> QoxSketchGeomTraverser::Rechain(const QoxGeometries& curves) const {
  auto loop = QoxLoop::Chain(curves);
  if (loop && NeedsClosedLoops() && !loop->IsClosed()) loop.reset();
  return loop;
}

void QoxSketchGeomTraverser::Repair() {
  if (!sketch_) return;
  for (const auto& wire : GetWires()) {
    const QoxLoop& old = wire->GetLoop();
    auto loop = Rechain(QoxUses::Live(old.GetCurves()));
    // When a square loses one of its four lines, the other three chain only as an open run. A
    // closed loop of the sketch that shares a curve is then preferred. Failing that, a path keeps
    // the open run, while a profile, for which Rechain() returns nothing, leaves the wire as it
    // was.
    if (old.IsClosed() && !(loop && loop->IsClosed()))
      if (auto closed = MostAlike(old, sketch_)) loop = std::move(closed);
    if (!loop || loop->GetCurves() == old.GetCurves()) continue;
    wire->SetLoop(std::move(*loop));
    MarkEdited();
  }
}

// Only a loop of larger area encloses another, so none counts itself: three nested circles get
// depths 0, 1 and 2. Loops of a 3-D sketch have area 0 and stay at depth 0.
void QoxSketchGeomTraverser::NestWires() const {
  const std::vector<QoxLoop> loops = GetLoops();
  for (const auto& wire : GetWires())
    wire->SetDepth(std::ranges::count_if(
        loops, [&](const QoxLoop& loop) { return loop.Encloses(wire->GetLoop()); }));
}

// The stored curves may include some that are gone. Chain() refuses those, so the wire turns
// comatose but keeps its old loop, from which Repair() can start. One broken wire fails the whole,
// yet the walk goes on, since each wire needs its own state.
WyxResult QoxSketchGeomTraverser::Compute(QoxComputeContext*) {
  bool is_whole = sketch_ && wire_set_;
  for (const auto& wire : GetWires()) {
    auto loop = Rechain(wire->GetLoop().GetCurves());
    is_whole = is_whole && loop;
    loop ? wire->SetHealthy() : wire->SetComatose();
    if (loop) wire->SetLoop(std::move(*loop));
  }
  WyxHospital::DischargePatient(this);
  if (is_whole) {
    // Depths compare the loops with one another, so they wait until the wires hold their new ones.
    if (NeedsClosedLoops()) NestWires();
    SetHealthy();
    wire_set_->SetHealthy();
    return {};
  }
  SetComatose();
  if (wire_set_) wire_set_->SetComatose();
  const WyxResult broken(QoxProfileMessage::kBrokenLoop, QoxProfileMessage::kSource);
  QoxDiagFeatureModelingFailure diagnosis(this);
  diagnosis.AttachDiagnosisToResult(broken);
  WyxHospital::AdmitPatient(this, diagnosis);
  return broken;
}

void QoxSketchGeomTraverser::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(sketch_);
  for (const auto& wire : GetWires()) dependencies.AddAll(wire.Peek()->GetLoop().GetCurves());
}

void QoxSketchGeomTraverser::GetDependents(QoxDependencies& dependents) const {
  dependents.AddAll(GetWires());
  dependents.Add(wire_set_);
}

void QoxSketchGeomTraverser::BeforeDestroy() {
  for (const auto& wire : GetWires()) Zmo::Destroy(wire);
  Zmo::Destroy(wire_set_);
  QoxDirectedConstraint::BeforeDestroy();
}

QoxProfile::QoxProfile(const ZmoRef<QoxPlanarSketch>& sketch, const std::vector<QoxLoop>& loops)
    : QoxSketch2dGeomTraverser(sketch, loops) {
  // Gives the wires their depths before the first Compute(), as soon as the base constructor has
  // made them.
  NestWires();
}

double QoxProfile::GetArea() const {
  double area = 0;
  // Closed planar loops run counter-clockwise, so their areas are positive and the sign comes from
  // the wire alone: an outline of 100 with a hole of 20 gives 80.
  for (const auto& wire : GetWires())
    area += (wire->AddsMaterial() ? 1 : -1) * wire->GetLoop().GetArea();
  return area;
}

namespace QoxProfileUtil {

ZmoRef<QoxProfile> NewProfile(const ZmoRef<QoxPlanarSketch>& sketch) {
  const std::vector<QoxLoop> loops = QoxLoop::FindClosed(sketch);
  return loops.empty() ? nullptr : Zmo::New<QoxProfile>(sketch, sketch, loops);
}

ZmoRef<QoxProfile> NewProfile(const ZmoRef<QoxPlanarSketch>& sketch, const QoxGeometries& curves) {
  return NewChain<QoxProfile>(sketch, curves, Ends::kJoined);
}

ZmoRef<QoxPath> NewPath(const ZmoRef<QoxPlanarSketch>& sketch, const QoxGeometries& curves) {
  return NewChain<QoxPath>(sketch, curves, Ends::kAny);
}

ZmoRef<QoxProfile3d> NewProfile(const ZmoRef<QoxSketch3d>& sketch, const QoxGeometries& curves) {
  return NewChain<QoxProfile3d>(sketch, curves, Ends::kJoined);
}

ZmoRef<QoxPath3> NewPath(const ZmoRef<QoxSketch3d>& sketch, const QoxGeometries& curves) {
  return NewChain<QoxPath3>(sketch, curves, Ends::kAny);
}

void RepairProfilesAndPaths(const ZmoRef<QoxSketch>& sketch) {
  if (!sketch || !sketch->GetFragment()) return;
  for (const auto& traverser :
       sketch->GetFragment()->GetImmediateKindOfSuccessors<QoxSketchGeomTraverser>(sketch))
    traverser->Repair();
}

}  // namespace QoxProfileUtil
