// What saving, loading and cloning do alike with the class levels of an object.
#pragma once

#include <functional>
#include <vector>

#include "platform/storage/object.h"

class ZmoStream;

namespace Zmo {

// One record with the level's fields, at the revision of `level`. A reader must read the record to
// its last byte; an error met in it names the class and the revision.
void StreamLevel(ZmoStream& stream, ZmoIDed& object, const ZmoMetaType& level);

// The refusal of a level stored at a revision that its class does not read.
WyxResult RevisionNotRead(const ZmoMetaType& level, uint16_t revision);

// Calls `hook` with the position of each level, from the base down, while the object lives. After
// a failure it goes on only from a level that ignores the failure of its base.
WyxResult RunLevels(const ZmoRefBase& object, const std::vector<const ZmoMetaType*>& levels,
                    const std::function<WyxResult(size_t)>& hook);

// Empty, unless the object could not be made again from its meta type.
std::wstring WhyNotReproducible(const ZmoIDed& object);

}  // namespace Zmo
