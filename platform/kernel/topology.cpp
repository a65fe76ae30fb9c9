/*
 * Answers questions about how the parts of a body hang together, using the body's shape table and
 * the chains of edges around its faces and along its wires. A handle leads to its table through
 * TableOf, the lookup yields ids, and Sibling turns these into new handles on the same body.
 * Lumps, wires, faces, edges and vertices have table entries; loops and coedges have none and are
 * named by their owner's id plus a part number. Walks downward explore shapes, while walks upward
 * use the table's parents or search the lumps. An absent answer is a null handle or an empty list.
 */
#include "platform/kernel/topology.h"

#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <algorithm>

#include "platform/kernel/internal/body_value.h"
#include "platform/kernel/internal/edge_chains.h"

namespace obx {
namespace {

using namespace internal;
using Ids = std::vector<uint32_t>;

// Of a live entity.
const ShapeTable& TableOf(const ObxENTITY& entity) { return *ValueOf(entity)->table; }

// An id of 0 means "none" and gives a null handle. For a loop, `part` is its index among the
// chains of its face; for a coedge it is the id of its edge. So the coedge of edge 7 in face 3 has
// id 3 and part 7, and the second loop of that face has id 3 and part 1.
template <ObxKind kKind>
ObxHandle<kKind> Sibling(const ObxENTITY& entity, uint32_t id, uint32_t part = 0) {
  return id ? ObxHandle<kKind>(Handles::Make(entity, kKind, id, part)) : ObxHandle<kKind>();
}

template <ObxKind kKind>
std::vector<ObxHandle<kKind>> Siblings(const ObxENTITY& entity, const Ids& ids) {
  std::vector<ObxHandle<kKind>> handles;
  handles.reserve(ids.size());
  for (const uint32_t id : ids) handles.push_back(Sibling<kKind>(entity, id));
  return handles;
}

template <typename Entity>
Entity First(const std::vector<Entity>& handles) {
  return handles.empty() ? Entity() : handles.front();
}

// Sorting must come first, since std::unique drops only neighbouring repeats: {5, 2, 5} becomes
// {2, 5, 5} and then {2, 5}.
void SortUnique(Ids& ids) {
  std::ranges::sort(ids);
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// The chains of a live face or wire, or the one of a loop.
std::vector<Chain> ChainsUnder(const ObxENTITY& entity) {
  std::vector<Chain> chains = ChainsOf(TableOf(entity), entity.Id());
  // The part of a loop is an index into this same list, so loop handles depend on ChainsOf giving
  // the chains in a steady order.
  if (entity.Kind() == ObxKind::kLoop) return {chains[Handles::Part(entity)]};
  return chains;
}

// The unplaced shapes that make up a live entity other than a body.
std::vector<TopoDS_Shape> ShapesOf(const ObxENTITY& entity) {
  const ShapeTable& table = TableOf(entity);
  // A kind with a level has one shape in the table; a loop or coedge has none, so its edges stand
  // in for it.
  if (const auto level = LevelOf(entity.Kind())) return {table.Find(*level, entity.Id())->shape};
  std::vector<TopoDS_Shape> edges;
  for (const ObxEDGE& edge : get_all_edges(entity))
    edges.push_back(table.Find(kEdges, edge.Id())->shape);
  return edges;
}

// A body takes its ids straight from the table, in table order. Other entities are explored, which
// gives the ids sorted and without repeats. The exploration includes the shape itself but never
// goes upward: a face asked for faces yields itself, an edge asked for faces yields nothing.
Ids IdsUnder(const ObxENTITY& entity, Level level, TopAbs_ShapeEnum type) {
  Ids ids;
  if (entity.IsNULL()) return ids;
  const ShapeTable& table = TableOf(entity);
  if (entity.Kind() == ObxKind::kBody) {
    for (const ShapeTable::Entry& entry : table.Entries(level)) ids.push_back(entry.id);
    return ids;
  }
  for (const TopoDS_Shape& shape : ShapesOf(entity))
    for (TopExp_Explorer part(shape, type); part.More(); part.Next())
      if (const uint32_t id = table.IdOf(part.Current())) ids.push_back(id);
  SortUnique(ids);
  return ids;
}

// Lumps and wires share one level of the table, and KindOf tells them apart. Only a body or an
// entity of the wanted kind gives a result here; LumpAround serves the parts beneath.
template <ObxKind kKind>
std::vector<ObxHandle<kKind>> LumpsUnder(const ObxENTITY& entity) {
  if (entity.IsNULL()) return {};
  Ids ids;
  if (entity.Kind() == kKind) ids.push_back(entity.Id());
  if (entity.Kind() == ObxKind::kBody)
    for (const ShapeTable::Entry& lump : TableOf(entity).Entries(kLumps))
      if (KindOf(lump.shape) == kKind) ids.push_back(lump.id);
  return Siblings<kKind>(entity, ids);
}

template <ObxKind kKind>
ObxHandle<kKind> LumpAround(const ObxENTITY& entity) {
  if (entity.IsNULL()) return {};
  if (entity.Kind() == ObxKind::kBody || entity.Kind() == kKind)
    return First(LumpsUnder<kKind>(entity));
  // One shape is enough to find the owner, so a loop is located by its first edge.
  const TopoDS_Shape shape = ShapesOf(entity).front();
  for (const ShapeTable::Entry& lump : TableOf(entity).Entries(kLumps)) {
    if (KindOf(lump.shape) != kKind) continue;
    // IsSame ignores orientation, so an edge is found even where the lump uses it reversed. If
    // several lumps hold the shape, the first in table order wins.
    for (TopExp_Explorer part(lump.shape, shape.ShapeType()); part.More(); part.Next())
      if (part.Current().IsSame(shape)) return Sibling<kKind>(entity, lump.id);
  }
  return {};
}

enum class End { kStart, kEnd };

// Takes an edge or a coedge; anything else gives a null vertex. For a plain edge `coedge` is null
// and counts as not reversed.
ObxVERTEX VertexAt(const ObxENTITY& entity, End end) {
  const ObxCOEDGE coedge(entity);
  const ObxEDGE edge = coedge ? get_edge(coedge) : ObxEDGE(entity);
  if (!edge) return {};
  const ShapeTable& table = TableOf(edge);
  const TopoDS_Edge shape = TopoDS::Edge(table.Find(kEdges, edge.Id())->shape);
  // A reversed coedge swaps the ends: for its start, true != true is false, so the edge's last
  // vertex is taken.
  const bool first = (end == End::kStart) != is_coedge_reversed(coedge);
  return Sibling<ObxKind::kVertex>(
      edge, table.IdOf(first ? TopExp::FirstVertex(shape) : TopExp::LastVertex(shape)));
}

struct ChainPosition {
  Chain chain;
  uint32_t loop = 0;
  size_t link = 0;
};

// The coedge's id selects the owner's chains and its part is the edge to look for; `loop` counts
// the chains passed on the way, which makes it the part number of the loop handle.
ChainPosition Locate(const ObxCOEDGE& coedge) {
  uint32_t loop = 0;
  for (const Chain& chain : ChainsOf(TableOf(coedge), coedge.Id())) {
    const auto link = std::ranges::find(chain, Handles::Part(coedge), &Link::edge);
    if (link != chain.end()) return {chain, loop, static_cast<size_t>(link - chain.begin())};
    ++loop;
  }
  return {};
}

ObxCOEDGE NeighbourAt(const ObxCOEDGE& coedge, End end) {
  if (!coedge) return {};
  const auto [chain, loop, link] = Locate(coedge);
  // Stepping back adds size - 1 instead of subtracting 1, which would wrap below zero in unsigned
  // arithmetic. In a chain of 4, the link before 0 is (0 + 3) % 4 = 3, and the one after 3 is (3 +
  // 1) % 4 = 0.
  const size_t next = (link + (end == End::kEnd ? 1 : chain.size() - 1)) % chain.size();
  const ObxCOEDGE neighbour = Sibling<ObxKind::kCoedge>(coedge, coedge.Id(), chain[next].edge);
  const End other_end = end == End::kEnd ? End::kStart : End::kEnd;
  // The index wraps round in open chains too, so the two coedges must really share a vertex. The
  // last coedge of an open wire therefore has no next one, while a single closed edge is its own
  // neighbour.
  return VertexAt(coedge, end) == VertexAt(neighbour, other_end) ? neighbour : ObxCOEDGE();
}

}  // namespace

std::vector<ObxLUMP> get_all_lumps(const ObxENTITY& entity) {
  return LumpsUnder<ObxKind::kLump>(entity);
}

std::vector<ObxWIRE> get_all_wires(const ObxENTITY& entity) {
  return LumpsUnder<ObxKind::kWire>(entity);
}

std::vector<ObxFACE> get_all_faces(const ObxENTITY& entity) {
  return Siblings<ObxKind::kFace>(entity, IdsUnder(entity, kFaces, TopAbs_FACE));
}

std::vector<ObxLOOP> get_all_loops(const ObxENTITY& entity) {
  if (const ObxLOOP loop(entity); loop) return {loop};
  std::vector<ObxLOOP> loops;
  for (const ObxFACE& face : get_all_faces(entity))
    for (uint32_t i = 0, count = ChainsUnder(face).size(); i < count; ++i)
      loops.push_back(Sibling<ObxKind::kLoop>(face, face.Id(), i));
  return loops;
}

// An edge between two faces appears once for each of them, as each face has its own coedge on it.
std::vector<ObxCOEDGE> get_all_coedges(const ObxENTITY& entity) {
  if (const ObxCOEDGE coedge(entity); coedge) return {coedge};
  std::vector<ObxCOEDGE> coedges;
  const auto add = [&](const ObxENTITY& owner) {
    for (const Chain& chain : ChainsUnder(owner))
      for (const Link& link : chain)
        coedges.push_back(Sibling<ObxKind::kCoedge>(owner, owner.Id(), link.edge));
  };
  if (ObxLOOP(entity)) {
    add(entity);
  } else {
    std::ranges::for_each(get_all_faces(entity), add);
    std::ranges::for_each(get_all_wires(entity), add);
  }
  return coedges;
}

std::vector<ObxEDGE> get_all_edges(const ObxENTITY& entity) {
  const ObxKind kind = entity.Kind();
  // Loops, wires and coedges go by their chains, which keeps the edges in running order. For loops
  // and coedges this also prevents endless recursion, because IdsUnder would call ShapesOf, which
  // calls back here.
  if (kind != ObxKind::kLoop && kind != ObxKind::kWire && kind != ObxKind::kCoedge)
    return Siblings<ObxKind::kEdge>(entity, IdsUnder(entity, kEdges, TopAbs_EDGE));
  Ids ids;
  for (const ObxCOEDGE& coedge : get_all_coedges(entity)) ids.push_back(Handles::Part(coedge));
  return Siblings<ObxKind::kEdge>(entity, ids);
}

std::vector<ObxVERTEX> get_all_vertices(const ObxENTITY& entity) {
  return Siblings<ObxKind::kVertex>(entity, IdsUnder(entity, kVertices, TopAbs_VERTEX));
}

// Goes from lumps down to vertices and includes the entity itself if it is one of these kinds;
// loops, coedges and the body are not listed.
std::vector<ObxENTITY> get_all_entities(const ObxENTITY& entity) {
  std::vector<ObxENTITY> all;
  const auto add = [&](const auto& some) { all.insert(all.end(), some.begin(), some.end()); };
  add(get_all_lumps(entity));
  add(get_all_wires(entity));
  add(get_all_faces(entity));
  add(get_all_edges(entity));
  add(get_all_vertices(entity));
  return all;
}

ObxBODY get_body(const ObxENTITY& entity) {
  return entity ? ObxBODY(Handles::Make(entity, ObxKind::kBody, 0)) : ObxBODY();
}

ObxLUMP get_lump(const ObxENTITY& entity) { return LumpAround<ObxKind::kLump>(entity); }

ObxWIRE get_wire(const ObxENTITY& entity) { return LumpAround<ObxKind::kWire>(entity); }

ObxFACE get_face(const ObxENTITY& entity) {
  // The id of a loop or coedge is that of its owner. For a coedge of a wire the owner found is no
  // face, so the result is null; get_loop relies on this to turn such coedges away.
  if (ObxLOOP(entity) || ObxCOEDGE(entity))
    return ObxFACE(find_entity(get_body(entity), entity.Id()));
  return First(get_all_faces(entity));
}

ObxLOOP get_loop(const ObxCOEDGE& coedge) {
  if (!get_face(coedge)) return {};
  return Sibling<ObxKind::kLoop>(coedge, coedge.Id(), Locate(coedge).loop);
}

ObxEDGE get_edge(const ObxCOEDGE& coedge) {
  return coedge ? Sibling<ObxKind::kEdge>(coedge, Handles::Part(coedge)) : ObxEDGE();
}

std::vector<ObxFACE> get_ordered_faces_on_edge(const ObxEDGE& edge) {
  if (!edge) return {};
  return Siblings<ObxKind::kFace>(edge, TableOf(edge).Parents(kEdges, edge.Id()));
}

ObxFACE get_adjacent_face(const ObxEDGE& edge, const ObxFACE& face) {
  std::vector<ObxFACE> faces = get_ordered_faces_on_edge(edge);
  // std::erase returns how many it removed, so a face that does not touch the edge gives null. So
  // does a free edge, where nothing remains once its one face is gone.
  return std::erase(faces, face) ? First(faces) : ObxFACE();
}

// A face that meets this one along several edges is listed once, and the face itself is left out
// even where it meets itself.
std::vector<ObxFACE> get_adjacent_faces(const ObxFACE& face) {
  Ids ids;
  for (const uint32_t edge : IdsUnder(face, kEdges, TopAbs_EDGE))
    for (const uint32_t other : TableOf(face).Parents(kEdges, edge))
      if (other != face.Id()) ids.push_back(other);
  SortUnique(ids);
  return Siblings<ObxKind::kFace>(face, ids);
}

std::vector<ObxEDGE> get_edges_at_vertex(const ObxVERTEX& vertex) {
  if (!vertex) return {};
  return Siblings<ObxKind::kEdge>(vertex, TableOf(vertex).Parents(kVertices, vertex.Id()));
}

// An edge of a wire has no faces and so is not a boundary edge; neither is a null edge.
bool is_boundary_edge(const ObxEDGE& edge) { return get_ordered_faces_on_edge(edge).size() == 1; }

ObxCOEDGE find_coedge(const ObxEDGE& edge, const ObxFACE& face) {
  // The face must be on the edge before a handle is made, because is_coedge_reversed uses the link
  // it looks up without testing it.
  if (!std::ranges::count(get_ordered_faces_on_edge(edge), face)) return {};
  return Sibling<ObxKind::kCoedge>(face, face.Id(), edge.Id());
}

ObxCOEDGE get_next_coedge(const ObxCOEDGE& coedge) { return NeighbourAt(coedge, End::kEnd); }

ObxCOEDGE get_previous_coedge(const ObxCOEDGE& coedge) { return NeighbourAt(coedge, End::kStart); }

bool is_coedge_reversed(const ObxCOEDGE& coedge) {
  return coedge && FindLink(TableOf(coedge), coedge.Id(), Handles::Part(coedge))->reversed;
}

ObxVERTEX get_start_vertex(const ObxENTITY& entity) { return VertexAt(entity, End::kStart); }

ObxVERTEX get_end_vertex(const ObxENTITY& entity) { return VertexAt(entity, End::kEnd); }

ObxENTITY find_entity(const ObxBODY& body, uint32_t id) {
  if (!body) return {};
  // The kind comes from the shape found, not from the level, so an id at the lump level may come
  // back as a lump or a wire.
  for (const Level level : kLevels)
    if (const ShapeTable::Entry* entry = TableOf(body).Find(level, id))
      return Handles::Make(body, KindOf(entry->shape), id);
  return {};
}

bool is_empty_body(const ObxBODY& body) { return body && TableOf(body).Dimension() == 0; }

// A single shell among the lumps is enough; a null body has none.
bool has_sheet_lumps(const ObxBODY& body) {
  return body && std::ranges::any_of(TableOf(body).Entries(kLumps), [](const auto& lump) {
           return lump.shape.ShapeType() == TopAbs_SHELL;
         });
}

bool is_WireBody(const ObxENTITY& body) { return is_BODY(body) && TableOf(body).Dimension() == 1; }

}  // namespace obx
