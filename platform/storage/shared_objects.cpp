/*
 * Two maps, from key to object and from object to key, are filled together on publishing. A lookup
 * turns to the suppliers only while the key has no live object, and they answer by publishing one.
 */
#include "platform/storage/shared_objects.h"

#include <map>
#include <unordered_map>
#include <vector>

#include "platform/storage/internal/runtime.h"

namespace {

struct Published {
  std::map<ZmoSharedKey, ZmoRef<>> objects;
  std::unordered_map<ZmoRefBase, ZmoSharedKey> keys;
  std::vector<const ZmoSharedObjectSupplier*> suppliers;
};

ZmoRef<> PublishedAs(const ZmoSharedKey& key) {
  const auto& objects = Immortal<Published>().objects;
  const auto found = objects.find(key);
  // The entry of a destroyed object stays in the map, so finding the key is not enough.
  return found != objects.end() && found->second ? found->second : ZmoRef<>();
}

}  // namespace

ZmoSharedObjectSupplier::ZmoSharedObjectSupplier(std::function<void(const ZmoSharedKey&)> supply)
    : supply_(std::move(supply)) {
  Immortal<Published>().suppliers.push_back(this);
}

ZmoSharedObjectSupplier::~ZmoSharedObjectSupplier() {
  std::erase(Immortal<Published>().suppliers, this);
}

namespace Zmo {

void PublishSharedObject(const ZmoRefBase& object, const ZmoSharedKey& key) {
  if (!object) return;
  Published& published = Immortal<Published>();
  ZmoRef<>& holder = published.objects[key];
  // Must come before the holder is overwritten, as the old reference is the key to erase.
  if (holder.IsDead()) published.keys.erase(holder);
  holder = object;
  published.keys[object] = key;
}

std::optional<ZmoSharedKey> SharedKeyOf(const ZmoRefBase& object) {
  const auto& keys = Immortal<Published>().keys;
  const auto found = keys.find(object);
  // A dead reference can still be found by its identity, hence the separate test.
  if (!object || found == keys.end()) return std::nullopt;
  return found->second;
}

ZmoRef<> FindSharedObject(const ZmoSharedKey& key) {
  const auto& suppliers = Immortal<Published>().suppliers;
  // Goes by index and reads the size anew, because a supplier may add others and so move the
  // vector's storage.
  for (size_t i = 0; i < suppliers.size() && !PublishedAs(key); ++i) suppliers[i]->Supply(key);
  return PublishedAs(key);
}

}  // namespace Zmo
