// From handles to Open CASCADE shapes and back, for code that reads geometry.
#pragma once

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <functional>
#include <gp_Trsf.hxx>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"

namespace obx::internal {

// The shape where it stands in space; null for a null handle. It is shared with copies and
// snapshots: never let an algorithm alter it (use non-destructive modes, or work on a copy).
//   body    a compound of solids, shells and wires (one of them for each lump or wire)
//   face    oriented as in its lump, so that its normal points out of a solid
//   edge    forward
//   coedge  its edge, oriented as the loop or wire runs
//   loop    a wire of its coedges
TopoDS_Shape ShapeOf(const ObxENTITY& entity);
TopoDS_Face ShapeOf(const ObxFACE& face);
TopoDS_Edge ShapeOf(const ObxEDGE& edge);
TopoDS_Edge ShapeOf(const ObxCOEDGE& coedge);
TopoDS_Vertex ShapeOf(const ObxVERTEX& vertex);

// The entity for a sub-shape of ShapeOf(body); null for seams, degenerate edges and strangers.
ObxENTITY EntityOf(const ObxBODY& body, const TopoDS_Shape& shape);

// Runs `work`, turning exceptions and signals into a failure. Every call into Open CASCADE that can
// throw goes through this, or through Commit, which uses it.
WyxResult Guarded(const std::function<WyxResult()>& work);

// For work on a thread of the kernel's own: true when `work` ran through without throwing or a
// signal. It posts no message, as message scopes belong to the caller's thread.
bool SurvivesOffThread(const std::function<void()>& work);

// What `query` answers, or `fallback` when it throws. Posts no message.
bool Survives(const std::function<void()>& work);
template <typename T, typename Query>
T GuardedOr(T fallback, Query&& query) {
  Survives([&] { fallback = query(); });
  return fallback;
}

}  // namespace obx::internal
