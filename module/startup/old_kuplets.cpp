#include "module/derive/documents/upgrade/old_kuplets.h"

#include "module/derive/kuplets/kuplet_folder.h"
#include "module/derive/tree/component/comp_key_builder.h"

namespace TvxOldKuplets {

size_t Bind(const ZmoRef<QoxDerivedCompKeyBuilder>& component, const Targets& targets) {
  // The id is kept even when its Kuplet is gone: the next update makes the Kuplet again.
  const auto folder = component ? ZmoCast<QoxDerivedKupletFolderKeyBuilder>(
                                      component->FindFolderKey(FolderType::kKuplets))
                                : nullptr;
  if (!folder) return 0;
  size_t bound = 0;
  for (const auto& [source, target] : targets) {
    const ZmoRef<QoxKupletKeyBuilder> key = folder->FindObjKey(QoxInterfaceId(source));
    if (!key) continue;
    if (!key->TakeOldTarget(QoxInterfaceId(target.first), target.second)) continue;
    ++bound;
  }
  return bound;
}

}  // namespace TvxOldKuplets
