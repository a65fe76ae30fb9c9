/*
 * Reduces each wire of a face, or a lone wire, to directed spans between vertex ids and strings
 * those together into chains. ChainsOf resolves the owner, puts the outer wire first and chains
 * wire by wire, so a chain never crosses from one wire to another. FindLink skips the chaining and
 * reports how the owner uses one edge.
 */
#include "platform/kernel/internal/edge_chains.h"

#include <BRepTools.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <map>
#include <set>

#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/shape_table.h"

namespace obx::internal {
namespace {

struct Span {
  Link link;
  uint32_t from, to;  // vertices
  bool used = false;
};

// A lump that is not a wire gives a null shape, which both callers take as nothing to report.
TopoDS_Shape OwnerShape(const ShapeTable& table, uint32_t owner) {
  if (const ShapeTable::Entry* face = table.Find(kFaces, owner)) return face->shape;
  const ShapeTable::Entry* wire = table.Find(kLumps, owner);
  return wire && wire->shape.ShapeType() == TopAbs_WIRE ? wire->shape : TopoDS_Shape();
}

std::vector<Span> SpansOf(const ShapeTable& table, const TopoDS_Shape& wire) {
  std::vector<Span> spans;
  std::set<uint32_t> seen;
  for (TopExp_Explorer edge(wire, TopAbs_EDGE); edge.More(); edge.Next()) {
    const uint32_t id = table.IdOf(edge.Current());
    // An edge with id 0 is left out, and one met twice in the wire gives a single span, directed
    // as at its first use.
    if (id == 0 || !seen.insert(id).second) continue;
    const bool reversed = edge.Current().Orientation() == TopAbs_REVERSED;
    TopoDS_Vertex first, last;
    // Read as forward, then swapped by hand: an edge from vertex 3 to 5 that is used reversed
    // spans 5 to 3.
    TopExp::Vertices(TopoDS::Edge(edge.Current().Oriented(TopAbs_FORWARD)), first, last);
    if (reversed) std::swap(first, last);
    spans.push_back({{id, reversed}, table.IdOf(first), table.IdOf(last)});
  }
  return spans;
}

// Without its seams one wire can fall into several loops, so edges are chained by their vertices.
void AddChains(std::vector<Span> spans, std::vector<Chain>& chains) {
  // Points into `spans`, which must not grow or move from here on.
  std::multimap<uint32_t, Span*> starting_at;
  std::set<uint32_t> ends;
  for (Span& span : spans) {
    starting_at.emplace(span.from, &span);
    ends.insert(span.to);
  }
  const auto unused_from = [&](uint32_t vertex) -> Span* {
    for (auto [next, end] = starting_at.equal_range(vertex); next != end; ++next)
      if (!next->second->used) return next->second;
    return nullptr;
  };
  const auto walk = [&](Span& first) {
    Chain& chain = chains.emplace_back();
    for (Span* span = &first; span;
         span = span->to == first.from ? nullptr : unused_from(span->to)) {
      span->used = true;
      chain.push_back(span->link);
    }
  };
  // Open runs go first, from a start where no span ends. With spans 2-3 and 1-2, beginning at 2
  // would break one run into two chains.
  for (Span& span : spans)
    if (!span.used && !ends.contains(span.from)) walk(span);
  for (Span& span : spans)
    if (!span.used) walk(span);
}

}  // namespace

std::vector<Chain> ChainsOf(const ShapeTable& table, uint32_t owner) {
  const TopoDS_Shape shape = OwnerShape(table, owner);
  if (shape.IsNull()) return {};

  // Stays null if the search fails; then no wire matches it and the explorer's order stands.
  TopoDS_Shape outer;
  if (shape.ShapeType() == TopAbs_FACE && shape.NbChildren() > 1)
    Survives([&] { outer = BRepTools::OuterWire(TopoDS::Face(shape)); });
  std::vector<TopoDS_Shape> wires;
  for (TopExp_Explorer wire(shape, TopAbs_WIRE); wire.More(); wire.Next())
    wires.insert(wire.Current().IsSame(outer) ? wires.begin() : wires.end(), wire.Current());

  std::vector<Chain> chains;
  for (const TopoDS_Shape& wire : wires) AddChains(SpansOf(table, wire), chains);
  return chains;
}

std::optional<Link> FindLink(const ShapeTable& table, uint32_t owner, uint32_t edge) {
  const ShapeTable::Entry* entry = table.Find(kEdges, edge);
  const TopoDS_Shape shape = OwnerShape(table, owner);
  if (!entry || shape.IsNull()) return std::nullopt;
  for (TopExp_Explorer use(shape, TopAbs_EDGE); use.More(); use.Next())
    if (use.Current().IsSame(entry->shape))
      return Link{edge, use.Current().Orientation() == TopAbs_REVERSED};
  return std::nullopt;
}

}  // namespace obx::internal
