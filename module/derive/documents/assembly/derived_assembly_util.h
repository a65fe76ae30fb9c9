// Small questions and moves that a derived assembly and its upgrades share.
#pragma once

#include "platform/storage/ref.h"

class QoxDerivedCollector;
class QoxFeature;
class QoxNode;
class QoxPart;

namespace QoxDerivedAssyUtil {

// Null unless the node lies in a part.
ZmoRef<QoxPart> GetPart(const ZmoRef<QoxNode>& node);

// It brings several surface bodies as one composite.
bool IsCompositeDeriveSurfaceFeature(const ZmoRef<QoxFeature>& feature);

// Gives the folder of an occurrence to the derive, unless that makes work surfaces.
void MoveOccCollectorInBrowser(const ZmoRef<QoxDerivedCollector>& derive,
                               const ZmoRef<QoxNode>& folder);

}  // namespace QoxDerivedAssyUtil
