/*
 * Lays a wall along each wire of a planar profile. The base class turns the loops into plain
 * wires; the constructor then wraps each of these in a thick wire and gathers the wraps in a
 * second set. A thick wire only refers to its plain wire and its thickness, and names both as
 * dependencies.
 */
#include "platform/model/profiles/open_profile.h"

#include "platform/model/core/fragment.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxThickWire, "{C82F4D17-9B05-4A6E-A7D3-15E8B60F92C4}");
ZMO_DEFINE(QoxOpenProfile, "{17B6E3F9-D42A-4C81-95B0-6A3C7D8E1F52}");
ZMO_DEFINE(QoxImprintAttribute, "{9D40A85C-E6F1-47B3-82C9-F0571B3E4DA6}");

QoxThickWire::QoxThickWire(const ZmoRef<QoxWire>& wire, const ZmoRef<QoxReal>& thickness,
                           QoxWallSide side)
    : QoxState(wire->GetFragment()), wire_(wire), thickness_(thickness), side_(side) {}

void QoxThickWire::Fields(ZmoFields& f) {
  f(wire_);
  f(thickness_);
  f(side_);
}

void QoxThickWire::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(wire_);
  dependencies.Add(thickness_);
}

QoxOpenProfile::QoxOpenProfile(const ZmoRef<QoxPlanarSketch>& sketch,
                               const std::vector<QoxLoop>& loops, const ZmoRef<QoxReal>& thickness,
                               QoxWallSide side)
    : QoxSketch2dGeomTraverser(sketch, loops) {
  QoxStates outlines;
  for (const auto& wire : GetWires())
    outlines.push_back(Zmo::New<QoxThickWire>(sketch, wire, thickness, side));
  closed_ = Zmo::New<QoxWireSet>(sketch, GetFragment(), std::move(outlines));
}

void QoxOpenProfile::Fields(ZmoFields& f) { f(closed_, Owned{}); }

void QoxOpenProfile::BeforeDestroy() {
  // The outlines are reached through their set, so they go before it. The plain wires they refer
  // to go last, in the base class.
  if (closed_)
    for (const auto& outline : closed_->GetMembersOf<QoxThickWire>()) Zmo::Destroy(outline);
  Zmo::Destroy(closed_);
  QoxSketch2dGeomTraverser::BeforeDestroy();
}

void QoxImprintAttribute::Fields(ZmoFields& f) {
  f(direction_);
  f(two_way_);
}
