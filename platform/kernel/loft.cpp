#include "platform/kernel/loft.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"

WyxResult ObxLoft::compute(ObxBODY& body) const {
  using namespace obx;
  using namespace obx::internal;
  return Commit([&](Change& change) -> WyxResult {
    const auto fail = [] { return WyxResult(kSectionsDoNotLoft, kKernelSource); };
    if (sections.size() < 2 || (closed && sections.size() < 3)) return fail();
    change.SetTagManager(tags);
    BRepOffsetAPI_ThruSections loft(solid, /*ruled=*/false);
    loft.CheckCompatibility(true);
    std::vector<TopoDS_Wire> wires;
    for (size_t i = 0; i < sections.size(); ++i) {
      const Section& section = sections[i];
      if (section.point) {
        // Only an end may shrink to a point.
        if ((i != 0 && i + 1 != sections.size()) || closed) return fail();
        loft.AddVertex(BRepBuilderAPI_MakeVertex(PointOf(*section.point)));
        continue;
      }
      if (!section.wire || !is_WireBody(section.wire)) return WyxResult(kNullEntity, kKernelSource);
      change.Use(section.wire);
      if (solid && !is_closed_wire(section.wire)) return fail();
      wires.push_back(TopoDS::Wire(ShapeOf(get_wire(section.wire))));
      loft.AddWire(wires.back());
    }
    if (closed) loft.AddWire(wires.front());
    loft.Build();
    if (!loft.IsDone()) return fail();

    for (const Section& section : sections) {
      if (!section.wire) continue;
      for (const ObxEDGE& edge : get_all_edges(section.wire))
        change.Generate(edge, loft.GeneratedFace(ShapeOf(edge)), ObxRole::kLateral);
      break;
    }
    if (solid && !closed) {
      change.Generate({}, loft.FirstShape(), ObxRole::kStart);
      change.Generate({}, loft.LastShape(), ObxRole::kEnd);
    }
    TopoDS_Shape result = loft.Shape();
    if (solid) {
      result = OutwardSolid(result);
      if (result.IsNull()) return fail();
    }
    if (!BRepCheck_Analyzer(result).IsValid()) return WyxResult(kInvalidResult, kKernelSource);
    change.Create(partition, result, body);
    return {};
  });
}
