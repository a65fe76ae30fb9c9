// The folder of surface bodies in the definition tree. The source keys of surface bodies and
// composite surfaces stand with the key builders they make.
#pragma once

#include "module/derive/tree/folder/folder_node.h"

class TvxDerSurfaceBodyFolderMultiNode : public TvxDerFolderMultiNode {
 protected:
  // A body that has since become a solid gets no node here.
  bool OnCreateChildren(const ZmoRef<QoxBaseDerivedEnt>& ent) override;
};
