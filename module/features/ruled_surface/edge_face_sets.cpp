/*
 * Defines the state types that store a ruled surface's picks: a set holds matched edges and faces,
 * and an outer set holds such sets.
 */
#include "module/features/ruled_surface/edge_face_sets.h"

#include "module/storage/meta_type_library.h"

TVQO_DEFINE(QoxEdgeFaceSet, "{6D2F4E1A-0B7C-4C3E-9A58-1F2E3D4C5B6A}");
TVQO_DEFINE(QoxEdgeFaceSetSet, "{A41C7B93-5E2D-4F86-B0C7-9D8E7F6A5B4C}");
TVQO_DEFINE(QoxRuledSurfaceTypeEnum, "{C3E85A17-2F9B-4D60-8E41-7A6B5C4D3E2F}");

QoxEdgeFaceSet::QoxEdgeFaceSet(const ZmoRef<QoxFragment>& fragment,
                               const std::vector<ObxEDGE>& edges, const std::vector<ObxFACE>& faces)
    : QoxStateSet(fragment) {
  // Edges and faces go into one list, edges first, each wrapped in a match of its own.
  for (const ObxEDGE& edge : edges) Add(Zmo::New<QoxMatchedEdge>(fragment, fragment, edge));
  for (const ObxFACE& face : faces) Add(Zmo::New<QoxMatchedFace>(fragment, fragment, face));
}

// Keeps the given order and refers to the sets passed in; no new ones are made.
QoxEdgeFaceSetSet::QoxEdgeFaceSetSet(const ZmoRef<QoxFragment>& fragment,
                                     const std::vector<ZmoRef<QoxEdgeFaceSet>>& sets)
    : QoxStateSet(fragment, QoxStates(sets.begin(), sets.end())) {}
