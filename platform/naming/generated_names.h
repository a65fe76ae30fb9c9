// Names that a feature is handed for what it makes. Whoever hands them (a derive, which brings a
// body from another document, or a feature that remade its faces elsewhere) wants the entities that
// the feature makes to answer to them, so that the references to those entities keep finding them
// after every recompute. A tag manager given such a set names each new entity with the handed name
// that stands for it, and makes a name of its own only where none does.
#pragma once

#include "platform/base/sequential_set.h"
#include "platform/naming/name.h"

using FqxGeneratedNames = WyxSequentialSet<FqxName>;

namespace FqxNameUtil {

// Whether the handed name stands for the name `made` that a feature has just made: the two are
// alike but for the feature, which in `handed` may be another, in the name itself or also in the
// sources that the feature made. So a name keeps what tells the entity apart (its role, its
// generated tag, its sources) and takes the identity it was handed.
bool StandsFor(const FqxName& handed, const FqxName& made);

}  // namespace FqxNameUtil
