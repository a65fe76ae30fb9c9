// How each maker of Kuplet geometry builds its result: a new geometry and the constraint that keeps
// it on its source, computed once; both are destroyed again when the source does not give the
// geometry, so that a maker leaves nothing behind on failure.
#pragma once

#include "platform/kernel/body.h"
#include "platform/model/core/constraint.h"
#include "platform/model/core/fragment.h"
#include "platform/model/references/brep_id.h"

namespace QoxGeometryMaking {

// Keeps what the constraint made when the geometry came out healthy; else destroys it all.
template <typename Geometry>
ZmoRef<Geometry> KeepIfPlaced(const ZmoRef<Geometry>& geometry,
                              const ZmoRef<QoxDirectedConstraint>& constraint,
                              const ZmoRef<QoxBrepId>& brep_id = {}) {
  if (constraint->Compute(nullptr).IsOk() && geometry.Peek()->IsHealthy()) return geometry;
  Zmo::Destroy(constraint);
  if (brep_id) Zmo::Destroy(brep_id);
  Zmo::Destroy(geometry);
  return {};
}

// On an entity of one of the fragment's bodies, which a brep id of the given class names.
template <typename Constraint, typename BrepId, typename Geometry, typename Entity,
          typename... Extra>
ZmoRef<Geometry> OnEntity(const ZmoRef<QoxFragment>& fragment, const ZmoRef<Geometry>& geometry,
                          const Entity& entity, const Extra&... extra) {
  const auto brep_id = Zmo::New<BrepId>(fragment, fragment, entity);
  const auto constraint =
      Zmo::New<Constraint>(fragment, ZmoRef<QoxBrepId>(brep_id), geometry, extra...);
  return KeepIfPlaced(geometry, ZmoRef<QoxDirectedConstraint>(constraint),
                      ZmoRef<QoxBrepId>(brep_id));
}

template <typename Constraint, typename Geometry, typename BrepId, typename Entity,
          typename... Extra>
ZmoRef<Geometry> MakeOnEntity(const ZmoRef<QoxFragment>& fragment, const Entity& entity,
                              const Extra&... extra) {
  if (!fragment || !entity || !obx::find_node_id(entity)) return {};
  return OnEntity<Constraint, BrepId>(fragment, Zmo::New<Geometry>(fragment, fragment), entity,
                                      extra...);
}

// A copy of another node's geometry.
template <typename Constraint, typename Geometry, typename Source, typename... Extra>
ZmoRef<Geometry> MakeCopy(const ZmoRef<QoxFragment>& fragment, const ZmoRef<Source>& source,
                          const Extra&... extra) {
  if (!fragment || !source) return {};
  const auto geometry = Zmo::New<Geometry>(fragment, fragment);
  const auto constraint = Zmo::New<Constraint>(fragment, source, geometry, extra...);
  return KeepIfPlaced(geometry, ZmoRef<QoxDirectedConstraint>(constraint));
}

}  // namespace QoxGeometryMaking
