/*
 * Projects a body's outline along a direction and turns it into a compound of closed wires in
 * model space. OutlineEdges runs the hidden-line algorithm and gathers loose edges;
 * make_silhouette_wires then joins them end to end and keeps the closed chains, inside the
 * callback that it hands to CommitNew.
 */
#include "platform/kernel/silhouette.h"

#include <BRep_Builder.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>

#include "platform/kernel/boolean.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/shape_access.h"

namespace obx {
namespace {

using namespace internal;

// The outline edges, visible and hidden, in model space.
Handle(TopTools_HSequenceOfShape)
    OutlineEdges(const TopoDS_Shape& shape, const ZuGeVector3d& direction) {
  Handle(HLRBRep_Algo) algorithm = new HLRBRep_Algo();
  algorithm->Add(shape);
  // The eye looks along the direction, from far away.
  algorithm->Projector(HLRAlgo_Projector(gp_Ax2(gp::Origin(), DirectionOf(-direction))));
  // Update must come first: it projects the shape and finds the outlines that Hide then splits
  // into visible and hidden parts.
  algorithm->Update();
  algorithm->Hide();
  HLRBRep_HLRToShape outlines(algorithm);
  Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape();
  // Both passes are needed, since an outline partly covered by the body has pieces in each and
  // would not close from one alone.
  for (const bool visible : {true, false}) {
    const TopoDS_Shape found = outlines.CompoundOfEdges(HLRBRep_OutLine, visible, true);
    if (found.IsNull()) continue;
    for (TopExp_Explorer edge(found, TopAbs_EDGE); edge.More(); edge.Next())
      edges->Append(edge.Current());
  }
  return edges;
}

}  // namespace

WyxResult make_silhouette_wires(const ObxBODY& body, const ZuGeVector3d& direction,
                                const ObxPartition& partition, ObxBODY& wires) {
  if (!body || direction.isZeroLength()) return WyxResult(kNullEntity, kKernelSource);
  const TopoDS_Shape shape = ShapeOf(body);
  return CommitNew(partition, wires, [&] {
    Handle(TopTools_HSequenceOfShape) edges = OutlineEdges(shape, direction.normal());
    Handle(TopTools_HSequenceOfShape) joined;
    // With `false`, ends join by distance rather than by shared vertices, as edges built
    // separately share none.
    ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, kSilhouetteGap, false, joined);
    TopoDS_Compound closed;
    BRep_Builder().MakeCompound(closed);
    // One closed wire is enough: of three chains with two open, the result holds one wire.
    bool any = false;
    for (const TopoDS_Shape& wire : *joined) {
      if (!wire.Closed() && !TopoDS::Wire(wire).Closed()) continue;
      BRep_Builder().Add(closed, wire);
      any = true;
    }
    if (!any) throw Refusal{WyxResult(kNoSilhouette, kKernelSource)};
    return TopoDS_Shape(closed);
  });
}

}  // namespace obx
