/*
 * Registers the sample classes and lists the stored fields of Item, which destroys its children
 * but not what next, weights or parent name.
 */
#include "tests/platform/storage/sample_classes.h"

ZMO_DEFINE(Item, "{11111111-0000-4000-8000-000000000001}");
ZMO_DEFINE(Stranger, "{11111111-0000-4000-8000-000000000002}", .flags = kZmoNotCloneable);
ZMO_DEFINE_TRANSIENT(TransientItem);

void Item::Fields(ZmoFields& f) {
  f(name);
  f(next);
  f(children, Owned{});
  f(weights);
  f(parent, IfCloned{});
  f(number, NotCloned{});
}

void Item::BeforeDestroy() {
  for (const ZmoRef<Item>& child : children) Zmo::Destroy(child);
}
