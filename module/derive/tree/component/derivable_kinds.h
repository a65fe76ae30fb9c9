// Which classes serve each kind of folder and of source object. The tree asks here; the tables
// live in startup, which alone knows every kind, and a new kind is a row there.
#pragma once

#include <memory>

#include "module/derive/tree/folder/folder_node.h"
#include "platform/model/core/node.h"
#include "platform/model/interfaces/interface_id.h"

namespace TvxDerivableKinds {

// The node of a folder, with its source key.
std::unique_ptr<TvxDerFolderMultiNode> NewFolder(FolderType type);

// The node of a source object, without a name or a key.
std::unique_ptr<HlxBaseDerivedNode> NewObjectNode(const ZmoRef<QoxNode>& object);
// Null for an object that cannot be derived.
std::unique_ptr<HlxDerivedSrcKey> NewObjectKey(const ZmoRef<QoxNode>& object);

// The kinds of object that derives of the earlier architecture kept by the node id of the source
// object alone, beside what they had made of it.
enum class Recorded {
  kSolidBody,
  kSurfaceBody,
  kCompositeSurface,
  kPunchTool,
  kWorkPlane,
  kWorkAxis,
  kWorkPoint,
  kParameter,
  kSketch,
  kAssemblySketch,
  kSketchBlockDef,
  kSketchBlockInstance,
  k3dSketch,
};
// The source key of such an object, for the source object of that node id.
std::unique_ptr<HlxDerivedSrcKey> NewRecordedKey(Recorded kind, uint32_t source_id);
// The source key of a Kuplet that is known by its id alone.
std::unique_ptr<HlxDerivedSrcKey> NewKupletKey(const QoxInterfaceId& id);

}  // namespace TvxDerivableKinds
