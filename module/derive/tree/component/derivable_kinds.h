// Which classes serve each kind of folder and of source object. The tree asks here; the tables
// live in startup, which alone knows every kind, and a new kind is a row there.
#pragma once

#include <memory>

#include "module/derive/tree/folder/folder_node.h"
#include "platform/model/core/node.h"

namespace TvxDerivableKinds {

// The node of a folder, with its source key.
std::unique_ptr<TvxDerFolderMultiNode> NewFolder(FolderType type);

// The node of a source object, without a name or a key.
std::unique_ptr<HlxBaseDerivedNode> NewObjectNode(const ZmoRef<QoxNode>& object);
// Null for an object that cannot be derived.
std::unique_ptr<HlxDerivedSrcKey> NewObjectKey(const ZmoRef<QoxNode>& object);

}  // namespace TvxDerivableKinds
