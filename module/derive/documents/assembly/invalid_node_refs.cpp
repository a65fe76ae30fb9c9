/*
 * Keeps a map from derived objects to source keys and resolves a source node anew at each lookup,
 * so an answer can change from null to a node as sources become reachable. ApplyNodeRefFixes ends
 * that waiting: it moves resolved sources into the key builders, hands sketch geometry to the
 * builder of its sketch, swaps sketches for the nodes around them, and then empties the map. Both
 * it and the destruction of the record end in Clear, which destroys the source keys.
 */
#include "module/derive/documents/assembly/invalid_node_refs.h"

#include <utility>

#include "module/derive/tree/object/obj_key_builder.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/copier.h"
#include "platform/derive/entities/entity_iterator.h"
#include "platform/model/assembly/node_ref.h"
#include "platform/model/sketches/geometry2.h"
#include "platform/model/sketches/planar_sketch.h"

TVQO_DEFINE(QoxDAInvalidNodeRefMigr, "{7419589D-1A2D-4408-977A-79195E4C7EA8}");

namespace {

// An assembly offers the node around its sketch, and not the sketch itself.
ZmoRef<QoxNode> AsOffered(const ZmoRef<QoxNode>& source) {
  // Anything but a planar sketch, null included, comes back unchanged, as does a sketch that has
  // no node around it.
  const auto sketch = ZmoCast<QoxPlanarSketch>(source);
  const ZmoRef<QoxNode> holder = sketch ? QoxAssemblySketch::Of(sketch) : nullptr;
  return holder ? holder : source;
}

// The source decides the entity's place among its siblings.
void Rebind(const ZmoRef<QoxDerivedObjKeyBuilder>& key_builder, const ZmoRef<QoxNode>& source) {
  const ZmoRef<QoxBaseDerivedEnt> ent = key_builder->GetParent();
  const ZmoRef<QoxMultiDerivedEnt> folder = ent ? ent->GetParent() : nullptr;
  // The entity leaves its folder while the old source is still set and returns under the new one,
  // so the folder places it afresh. If the folder refuses it, the entity is destroyed. An entity
  // without a folder just gets the new source.
  if (folder) ent->Release();
  key_builder->SetSrcNode(source);
  if (folder && !folder->AddNode(ent)) ent->Destroy();
}

void RebindAssemblySketches(const ZmoRef<QoxDerivedCopier>& copier) {
  // The keys are gathered before any is rebound, because Rebind releases entities and may destroy
  // them, which would disturb the iterator.
  QoxDerivedObjKeys keys;
  for (QoxBaseDerivedEntIterator it(copier->GetRootEnt()); !it.IsDone(); ++it)
    if (auto key = ZmoCast<QoxDerivedObjKeyBuilder>(it.GetKey())) keys.push_back(std::move(key));
  for (const auto& key : keys) {
    const ZmoRef<QoxNode> source = key ? key.Peek()->GetSrcNode() : nullptr;
    if (const auto offered = AsOffered(source); offered != source) Rebind(key, offered);
  }
}

}  // namespace

void QoxDAInvalidNodeRefMigr::AddNodeRef(const ZmoRef<>& key, const ZmoRef<QoxSourceKey>& source) {
  node_refs_[key] = source;
}

ZmoRef<QoxSourceKey> QoxDAInvalidNodeRefMigr::GetNodeRef(const ZmoRef<>& key) const {
  const auto entry = node_refs_.find(key);
  return entry != node_refs_.end() ? entry->second : nullptr;
}

ZmoRef<QoxNode> QoxDAInvalidNodeRefMigr::GetSrcNode(const ZmoRef<>& key) const {
  const auto source = GetNodeRef(key);
  return source ? source.Peek()->NodeRef().TargetNode() : nullptr;
}

ZmoRef<QoxNode> QoxDAInvalidNodeRefMigr::FindTrgNode(const ZmoRef<QoxNode>& source) const {
  // Without the test of source, a null argument would match the first entry whose own source
  // cannot be reached.
  for (const auto& [key, unused] : node_refs_)
    if (source && GetSrcNode(key) == source) return ZmoCast<QoxNode>(key);
  return {};
}

ZmoRef<> QoxDAInvalidNodeRefMigr::FindKeyOf(const ZmoRef<QoxSourceKey>& source) const {
  for (const auto& [key, held] : node_refs_)
    if (held == source) return key;
  return {};
}

void QoxDAInvalidNodeRefMigr::ApplyNodeRefFixes(const ZmoRef<QoxDerivedCopier>& copier) {
  for (const auto& [key, unused] : node_refs_) {
    const auto key_builder = ZmoCast<QoxDerivedObjKeyBuilder>(key);
    const auto source = key_builder ? GetSrcNode(key) : nullptr;
    // Geometry keys are passed over here, since they are no key builders; RebindGeometryOf picks
    // them up through their sketch. Entries whose source is still unreachable are skipped too, and
    // Clear then drops them for good.
    if (!source) continue;
    Rebind(key_builder, AsOffered(source));
    if (ZmoIs<TvxSketchGeometryKeeper>(key_builder)) RebindGeometryOf(key_builder);
  }
  if (copier) RebindAssemblySketches(copier);
  Clear();
}

void QoxDAInvalidNodeRefMigr::RebindGeometryOf(
    const ZmoRef<QoxDerivedObjKeyBuilder>& sketch) const {
  QoxDerivedObjKeyBuilder& key_builder = *sketch;
  // The cast is to a reference and would throw for another kind of builder, so the caller tests
  // for the keeper first.
  auto& keeper = dynamic_cast<TvxSketchGeometryKeeper&>(key_builder);
  for (const auto& [key, unused] : node_refs_) {
    const auto geometry = ZmoCast<QoxGeometry2>(key);
    if (!geometry || geometry.Peek()->GetPlanarSketch() != key_builder.GetTrgNode()) continue;
    if (const auto source = GetSrcNode(key))
      keeper.AddSketchGeom(source.Peek()->GetNodeId(), geometry);
  }
}

void QoxDAInvalidNodeRefMigr::Clear() {
  // The map is emptied before the first key is destroyed, so a call that comes back here meanwhile
  // finds no entries, and a second Clear does nothing.
  for (const auto& [key, source] : std::exchange(node_refs_, {})) Zmo::Destroy(source);
}

void QoxDAInvalidNodeRefMigr::BeforeDestroy() { Clear(); }

void QoxDAInvalidNodeRefMigr::Fields(ZmoFields& f) { f(node_refs_); }
