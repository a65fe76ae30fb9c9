/*
 * Makes and keeps copies of a component's solids. An attribute on the owner holds a store, and the
 * store owns the copied bodies in the partition of its segment. Replacing, reloading, cloning and
 * destroying each have to keep bodies, partition and store together.
 */
#include "platform/model/documents/brep_cache.h"

#include "platform/kernel/body.h"
#include "platform/kernel/entity_wrapper.h"
#include "platform/kernel/partition.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(ObxBrepCacheStore, "{D6286FA1-1196-487B-A6F9-AAD4D1C03165}");
ZMO_DEFINE(QoxBrepCacheAttribute, "{4212CB44-0308-4603-83D6-5D9F7B178279}");

void ObxBrepCacheStore::SetSolids(const std::vector<ObxBODY>& solids) {
  std::vector<ObxBODY> copies;
  for (const ObxBODY& solid : solids) {
    ObxBODY copy;
    // A null solid or one that cannot be copied is left out, so three solids of which one fails
    // leave two in the store.
    if (solid && obx::copy_body(solid, copy, obx::PartitionOfZmoSegmented(this)).Succeeded())
      copies.push_back(copy);
  }
  // The old bodies go only after the copying, so the argument may be the store's own list.
  DeleteSolids();
  solids_ = std::move(copies);
}

void ObxBrepCacheStore::DeleteSolids() {
  for (const ObxBODY& solid : std::exchange(solids_, {}))
    if (solid) obx::delete_entity(solid);
}

void ObxBrepCacheStore::Fields(ZmoFields& f) { f(solids_); }

void ObxBrepCacheStore::ClaimSolids() const {
  // Puts the bodies in the partition that belongs to this store, after a load as well as after a
  // clone.
  for (const ObxBODY& solid : solids_)
    if (solid) obx::set_partition(solid, obx::PartitionOfZmoSegmented(this));
}

void ObxBrepCacheStore::FixPtrs(ZmoMetaContext&) { ClaimSolids(); }

WyxResult ObxBrepCacheStore::PostClone(const ObxBrepCacheStore&, ZmoCloneCommander&) {
  ClaimSolids();
  return {};
}

void ObxBrepCacheStore::BeforeDestroy() {
  DeleteSolids();
  QoxObject::BeforeDestroy();
}

ZmoRef<QoxBrepCacheAttribute> QoxBrepCacheAttribute::Make(const ZmoRef<QoxObject>& owner,
                                                          const ObxBrepComponent& from) {
  // The store and the attribute share one place, so both lie in the same segment.
  const ZmoPlace place =
      owner ? ZmoPlace(owner) : ZmoPlace(Zmo::TransientSegment(Zmo::kTransacted));
  const auto store = Zmo::New<ObxBrepCacheStore>(place);
  // Assign fills the store through a component that wraps it.
  ObxBrepComponent(store).Assign(from);
  auto cache = Zmo::New<QoxBrepCacheAttribute>(place, owner);
  cache->store_ = store;
  return cache;
}

void QoxBrepCacheAttribute::Fields(ZmoFields& f) { f(store_, Owned{}); }

void QoxBrepCacheAttribute::BeforeDestroy() {
  // The store goes with its attribute, and destroying it deletes the bodies.
  Zmo::Destroy(std::exchange(store_, {}));
  QoxAttribute::BeforeDestroy();
}

namespace QoxBrepCache {

void Replace(const ZmoRef<QoxObject>& object, const ObxBrepComponent& from) {
  if (!object) return;
  // The old cache is destroyed before the new one is made, so `from` must not be the component of
  // that old cache.
  if (const auto old = object->FindAttribute<QoxBrepCacheAttribute>()) Zmo::Destroy(old);
  QoxBrepCacheAttribute::Make(object, from);
}

}  // namespace QoxBrepCache
