// The options of a feature's tag manager as its feature stored them: its own tagging scheme under a
// key, and the naming library's scheme, with the latest for a feature that stored none.
#pragma once

#include <cstdint>

#include "platform/model/features/feature.h"
#include "platform/naming/tag_managers.h"

// `unset` is the scheme of a feature that stored none under the key.
FqxTagOptions StoredTagOptions(const ZmoRef<QoxFeature>& feature, uint32_t key, uint32_t unset);
