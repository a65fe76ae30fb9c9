// The parts whose bodies a derived assembly joins, which are those that a shrinkwrap simplifies.
// Tools that cut or intersect stay exact.
#pragma once

#include <vector>

#include "platform/kernel/entity.h"
#include "platform/storage/ref.h"

class QoxPart;
class TvxBodyOccSrcKey;
class TvxRootDANode;

struct JoinedPart {
  TvxBodyOccSrcKey* key;
  ZmoRef<QoxPart> part;
  std::vector<ObxBODY> solids;  // those that are derived
};

std::vector<JoinedPart> JoinedPartsOf(const TvxRootDANode& root);
