/*
 * Turns entity handles into placed Open CASCADE shapes and shapes back into handles. The typed
 * overloads go through the ObxENTITY one, which finds a shape in the body's table by level and id
 * and then applies the body's placement. EntityOf runs that path backwards: it takes the placement
 * off before it asks the table for an id.
 */
#include "platform/kernel/internal/shape_access.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include "platform/kernel/internal/body_value.h"
#include "platform/kernel/topology.h"

namespace obx::internal {
namespace {

TopoDS_Shape WireOf(const ObxLOOP& loop) {
  TopoDS_Wire wire;
  BRep_Builder().MakeWire(wire);
  for (const ObxCOEDGE& coedge : get_all_coedges(loop)) BRep_Builder().Add(wire, ShapeOf(coedge));
  wire.Closed(BRep_Tool::IsClosed(wire));
  return wire;
}

}  // namespace

TopoDS_Shape ShapeOf(const ObxENTITY& entity) {
  if (entity.IsNULL()) return {};
  const BodyValue& value = *ValueOf(entity);
  if (const auto level = LevelOf(entity.Kind()))
    return value.placement.Place(value.table->Find(*level, entity.Id())->shape);
  if (entity.Kind() == ObxKind::kBody) return value.Shape();
  if (entity.Kind() == ObxKind::kLoop) return WireOf(ObxLOOP(entity));
  // A coedge has no entry in the table, so it is derived from its edge, turned to the way the
  // coedge runs.
  const ObxCOEDGE coedge(entity);
  return ShapeOf(get_edge(coedge))
      .Oriented(is_coedge_reversed(coedge) ? TopAbs_REVERSED : TopAbs_FORWARD);
}

TopoDS_Face ShapeOf(const ObxFACE& face) { return TopoDS::Face(ShapeOf(ObxENTITY(face))); }

TopoDS_Edge ShapeOf(const ObxEDGE& edge) { return TopoDS::Edge(ShapeOf(ObxENTITY(edge))); }

TopoDS_Edge ShapeOf(const ObxCOEDGE& coedge) { return TopoDS::Edge(ShapeOf(ObxENTITY(coedge))); }

TopoDS_Vertex ShapeOf(const ObxVERTEX& vertex) {
  return TopoDS::Vertex(ShapeOf(ObxENTITY(vertex)));
}

ObxENTITY EntityOf(const ObxBODY& body, const TopoDS_Shape& shape) {
  const BodyValue* value = ValueOf(body);
  if (!value || shape.IsNull()) return {};
  const uint32_t id = value->table->IdOf(value->placement.Unplace(shape));
  // Id 0 marks a shape that the table does not know.
  return id ? Handles::Make(body, KindOf(shape), id) : ObxENTITY();
}

}  // namespace obx::internal
