/*
 * Makes the root node and the occurrence keys from concrete classes but hands them out as base
 * types, and tells by class what a given key is for, so that callers need not name those classes.
 */
#include "module/derive/documents/assembly/occurrence_kinds.h"

#include "module/derive/bodies/surfaces/composite_key_builder.h"
#include "module/derive/bodies/surfaces/surface_key_builder.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/occurrences/reduced_memory_body_key_builder.h"
#include "module/derive/shrinkwrap/assembly_root_node.h"

namespace TvxOccurrenceKinds {

std::unique_ptr<HlxRootDerivedNode> NewRootNode() { return std::make_unique<TvxRootDANode>(); }

ZmoRef<QoxDerivedCompKeyBuilder> NewOccurrenceKey(const ZmoRef<>& owner,
                                                  const ZmoRef<QoxBaseDerivedEnt>& ent) {
  return Zmo::New<QoxBodyOccKeyBuilder>(owner, ent);
}

void AddSharedBodyLeaf(QoxMultiDerivedEnt& ent) { ent.AddLeafWith<QoxDARMMFeatKeyBuilder>(); }

bool IsSharedBodyKey(const ZmoRef<QoxDerivedKeyBuilder>& key) {
  return ZmoIs<QoxDARMMFeatKeyBuilder>(key);
}

// A surface key counts here too, so a key that passes IsSurfaceKey also passes this test; a caller
// that treats surfaces apart has to ask both.
bool MakesBody(const ZmoRef<QoxDerivedKeyBuilder>& key) {
  return ZmoIs<QoxBodyOccFeatKeyBuilder>(key) || ZmoIs<QoxSurfaceBodyKeyBuilder>(key) ||
         ZmoIs<QoxCompositeSurfaceKeyBuilder>(key);
}

bool IsSurfaceKey(const ZmoRef<QoxDerivedKeyBuilder>& key) {
  return ZmoIs<QoxSurfaceBodyKeyBuilder>(key);
}

}  // namespace TvxOccurrenceKinds
