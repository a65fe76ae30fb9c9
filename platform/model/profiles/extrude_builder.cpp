/*
 * Turns a profile wire into a tool body: a swept solid or sheet, or a flat cover when the sweep
 * has no length. BuildFromWire picks the way, and Sweep and Cover each work on a fresh copy of the
 * wire. A ScopedBody holds each body under construction, and it is released to the caller only on
 * success.
 */
#include "platform/model/profiles/extrude_builder.h"

#include "platform/kernel/body.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/wire.h"
#include "platform/model/profiles/messages.h"
#include "platform/model/profiles/wire.h"

using Side = FqxTagMgrSweep::Side;

bool QoxExtrudeToolBodyBuilder::IsTapered() const {
  return std::abs(options_.taper) > ZuGeContext::gTol.equalVector();
}

WyxResult QoxExtrudeToolBodyBuilder::BuildFromWire(const ZmoRef<QoxWire>& wire, ObxBODY& body) {
  const ZuGeVector3d& sweep = options_.sweep;
  if (sweep.isZeroLength()) return Cover(wire, body);
  if (!options_.two_way) return Sweep(wire, {}, sweep, Side::kFirst, body);
  // Without a taper one sweep does for both ways: for a sweep of 5 it starts at -5 and runs 10.
  if (!IsTapered()) return Sweep(wire, -sweep, sweep * 2, Side::kFirst, body);

  // With a taper each half has to start from the profile itself, so two bodies are swept and
  // united. The sides keep their tags apart, and `first` receives the union.
  ScopedBody first, second;
  WyxResult result = Sweep(wire, {}, sweep, Side::kFirst, *first);
  if (result.Succeeded()) result = Sweep(wire, {}, -sweep, Side::kSecond, *second);
  if (result.Succeeded()) result = obx::unite(*second, *first);
  if (result.Succeeded()) body = first.Release();
  return result;
}

WyxResult QoxExtrudeToolBodyBuilder::Sweep(const ZmoRef<QoxWire>& wire, const ZuGeVector3d& start,
                                           const ZuGeVector3d& sweep, Side side,
                                           ObxBODY& body) const {
  // The sheet sweep below takes no taper, so the combination is refused rather than the angle
  // dropped.
  if (options_.as_surface && IsTapered())
    return WyxResult(obx::kCannotTaper, QoxProfileMessage::kSource);
  ScopedBody swept;
  WyxResult result = CopyWire(wire, *swept);
  if (result.Succeeded() && !start.isZeroLength()) result = obx::translate_body(start, *swept);
  if (!result.Succeeded()) return result;

  const FqxTagMgrSweep tags(feature_, wire->GetLoopId(), side);
  // A wire that takes material away gets the opposite angle: a taper of 5 degrees is passed as -5
  // for a hole.
  result = options_.as_surface
               ? obx::sweep_profile_vec_to_single_sided_sheet(*swept, sweep, &tags)
               : obx::sweep_profile_vec(
                     *swept, sweep, wire->AddsMaterial() ? options_.taper : -options_.taper, &tags);
  if (result.Succeeded()) body = swept.Release();
  return result;
}

WyxResult QoxExtrudeToolBodyBuilder::Cover(const ZmoRef<QoxWire>& wire, ObxBODY& body) const {
  ScopedBody sheet;
  if (const WyxResult copied = CopyWire(wire, *sheet); !copied.Succeeded()) return copied;
  // It takes a solid to punch a hole in a sheet.
  if (const auto plane = obx::wire_plane_pr(*sheet); plane && !wire->AddsMaterial())
    return Sweep(wire, -plane->normal(), plane->normal() * 2, Side::kFirst, body);

  const FqxTagMgrSweep tags(feature_, wire->GetLoopId());
  const WyxResult result = obx::cover_planar_wire(*sheet, &tags);
  if (result.Succeeded()) body = sheet.Release();
  return result;
}

WyxResult QoxExtrudeToolBodyBuilder::CopyWire(const ZmoRef<QoxWire>& wire, ObxBODY& body) const {
  using namespace QoxProfileMessage;
  // The copy is in the caller's hands before the check for self-intersection, so the caller has to
  // free it on that failure too.
  body = wire->CopyWireBody(feature_, partition_);
  if (!body) return WyxResult(kBrokenLoop, kSource);
  if (obx::is_wire_self_intersecting(body)) return WyxResult(kSelfIntersecting, kSource);
  return {};
}
