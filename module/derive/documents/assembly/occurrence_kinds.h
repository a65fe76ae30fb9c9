// Which classes serve the occurrences of a derived assembly and the bodies they bring. The derived
// assembly asks here; the table lives in startup, which alone knows every kind.
#pragma once

#include "platform/derive/entities/key_builder.h"
#include "platform/derive/entities/multi_entity.h"

class QoxDerivedCompKeyBuilder;
class HlxRootDerivedNode;

namespace TvxOccurrenceKinds {

// The root of a new definition tree, with its branches and the shrinkwrap's sides.
std::unique_ptr<HlxRootDerivedNode> NewRootNode();

// A new key builder for one occurrence, on `ent`, kept with `owner`.
ZmoRef<QoxDerivedCompKeyBuilder> NewOccurrenceKey(const ZmoRef<>& owner,
                                                  const ZmoRef<QoxBaseDerivedEnt>& ent);

// The leaf that shows the one body that the occurrences share, in reduced-memory and in
// work-surface mode: adds one to `ent`, and tells one.
void AddSharedBodyLeaf(QoxMultiDerivedEnt& ent);
bool IsSharedBodyKey(const ZmoRef<QoxDerivedKeyBuilder>& key);

// Key builders that make a body of the target: an occurrence's, a surface's or a composite's.
bool MakesBody(const ZmoRef<QoxDerivedKeyBuilder>& key);
// Of those, the ones of a surface body.
bool IsSurfaceKey(const ZmoRef<QoxDerivedKeyBuilder>& key);

}  // namespace TvxOccurrenceKinds
