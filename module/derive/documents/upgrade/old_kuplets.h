// The Kuplets that a derive of an earlier release made stay where they are: an upgrade hands each
// one to the key builder that derives its source now. The derive's documents know the Kuplet
// classes only by this door; startup, which knows every kind, opens it.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "platform/base/guid.h"
#include "platform/storage/object.h"

class QoxDerivedCompKeyBuilder;

namespace TvxOldKuplets {

// From the interface id of a source Kuplet to that of the Kuplet derived from it, with the number
// that the earlier release kept beside it.
using Targets = std::map<WyxGUID, std::pair<WyxGUID, uint32_t>>;

// Gives the Kuplet key builders of `component`, found by source id, the target Kuplets of
// `targets`. A source that the component does not derive is passed over; the count of the
// Kuplets found in the target document is told.
size_t Bind(const ZmoRef<QoxDerivedCompKeyBuilder>& component, const Targets& targets);

}  // namespace TvxOldKuplets
