// Walking a body from its lumps down to coedges and vertices, and back up.
//
// Lists come in order of creation, except where a loop or wire gives them an order of its own.
// Seams and degenerate edges are not shown: a cylinder has two edges and a sphere none. Asking a
// null handle gives nothing.
#pragma once

#include <vector>

#include "platform/kernel/entity.h"

namespace obx {

// What lies under `entity`, itself included.
std::vector<ObxLUMP> get_all_lumps(const ObxENTITY& entity);
std::vector<ObxWIRE> get_all_wires(const ObxENTITY& entity);
std::vector<ObxFACE> get_all_faces(const ObxENTITY& entity);
std::vector<ObxLOOP> get_all_loops(const ObxENTITY& entity);  // a face's outer loop is its first
std::vector<ObxCOEDGE> get_all_coedges(const ObxENTITY& entity);  // in running order
std::vector<ObxEDGE> get_all_edges(const ObxENTITY& entity);  // of a loop or wire: in running order
std::vector<ObxVERTEX> get_all_vertices(const ObxENTITY& entity);
// Its lumps, wires, faces, edges and vertices. An operation can move geometry and keep this list;
// ObxSnapshot::IsCurrent tells for certain whether a body changed.
std::vector<ObxENTITY> get_all_entities(const ObxENTITY& entity);

// The body that holds the entity.
ObxBODY get_body(const ObxENTITY& entity);
inline ObxBODY get_owner_entity(const ObxENTITY& entity) { return get_body(entity); }
inline ObxBODY find_owning_entity(const ObxENTITY& entity) { return get_body(entity); }

// The first of a body; the one that holds a face, edge or vertex.
ObxLUMP get_lump(const ObxENTITY& entity);
ObxWIRE get_wire(const ObxENTITY& entity);
// The face of a loop or coedge; the first face of anything else.
ObxFACE get_face(const ObxENTITY& entity);
ObxLOOP get_loop(const ObxCOEDGE& coedge);
ObxEDGE get_edge(const ObxCOEDGE& coedge);

// The face on the left of the edge comes first.
std::vector<ObxFACE> get_ordered_faces_on_edge(const ObxEDGE& edge);
// The face across the edge; null at the boundary of a sheet.
ObxFACE get_adjacent_face(const ObxEDGE& edge, const ObxFACE& face);
std::vector<ObxFACE> get_adjacent_faces(const ObxFACE& face);
std::vector<ObxEDGE> get_edges_at_vertex(const ObxVERTEX& vertex);
// Whether exactly one face meets the edge.
bool is_boundary_edge(const ObxEDGE& edge);

// A coedge has its face on the left, seen against the face's normal.
ObxCOEDGE find_coedge(const ObxEDGE& edge, const ObxFACE& face);
ObxCOEDGE get_next_coedge(const ObxCOEDGE& coedge);  // null at the end of an open wire
ObxCOEDGE get_previous_coedge(const ObxCOEDGE& coedge);
// Whether it runs against its edge, which runs the way its curve does.
bool is_coedge_reversed(const ObxCOEDGE& coedge);

// Of an edge or a coedge.
ObxVERTEX get_start_vertex(const ObxENTITY& entity);
ObxVERTEX get_end_vertex(const ObxENTITY& entity);

// The entity with that id (ObxENTITY::Id) in the body, or null. Given a copy of a body and an
// entity of the original, this finds its counterpart.
ObxENTITY find_entity(const ObxBODY& body, uint32_t id);

// Live, with nothing in it. A null handle is not an empty body.
bool is_empty_body(const ObxBODY& body);
// Has a lump that encloses no material.
bool has_sheet_lumps(const ObxBODY& body);
// Has wires and no faces.
bool is_WireBody(const ObxENTITY& body);

}  // namespace obx
