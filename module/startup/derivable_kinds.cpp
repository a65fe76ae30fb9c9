/*
 * Decides which tree node and which source key stand for a folder or a source object in a derive.
 * Folders are looked up in a table of type ranges, objects in an ordered table of class tests, and
 * both tables are built on first use and then only read. The node and the key of an object come
 * from the same row, so the two calls agree on its kind. An object without a row still gets a leaf
 * node, but no key. Keys can also be made without the object, from a recorded kind and an id.
 */
#include "module/derive/tree/component/derivable_kinds.h"

#include <algorithm>

#include "module/derive/bodies/surfaces/composite_key_builder.h"
#include "module/derive/bodies/surfaces/surface_key_builder.h"
#include "module/derive/bodies/surfaces/surface_nodes.h"
#include "module/derive/flat_pattern/fp_work_geometry.h"
#include "module/derive/kuplets/kuplet_folder.h"
#include "module/derive/kuplets/kuplet_key_builder.h"
#include "module/derive/parameters/parameter_key_builder.h"
#include "module/derive/parameters/parameters_folder_node.h"
#include "module/derive/punches/punch_keys.h"
#include "module/derive/sketches/assembly_sketch_key_builder.h"
#include "module/derive/sketches/block_def_keys.h"
#include "module/derive/sketches/block_instance_keys.h"
#include "module/derive/sketches/sketch_keys.h"
#include "module/derive/tree/folder/folder_src_key.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "module/derive/tree/object/object_nodes.h"
#include "module/derive/work_geometry/work_geometry_keys.h"
#include "platform/model/bodies/body.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch3d.h"
#include "platform/model/sketches/sketch_blocks.h"

namespace {

using Object = ZmoRef<QoxNode>;

// Each instantiation has the same signature whatever Node and Key are, so its address fits
// FolderKind::make. A row that names no Key gets the general folder key.
template <typename Node, typename Key = TvxDerivedFolderSrcKey>
std::unique_ptr<TvxDerFolderMultiNode> Folder(FolderType type) {
  auto key = std::make_unique<Key>();
  // The type must be set before the key moves into the node, because the local pointer is empty
  // afterwards.
  key->SetFolder(type);
  auto node = std::make_unique<Node>();
  node->SetSrcInfo(std::move(key));
  return node;
}

// Both ends of the range are inclusive, so a row for a single type repeats that type.
struct FolderKind {
  FolderType first;
  FolderType last;
  std::unique_ptr<TvxDerFolderMultiNode> (*make)(FolderType);
};

// The folders that have classes of their own.
const std::vector<FolderKind>& FolderKinds() {
  using enum FolderType;
  // The parameter row covers every enumerator from kParameters to kExternalParameters, so the
  // order of FolderType matters here: a value placed between the two would get the parameters
  // folder as well.
  static const std::vector<FolderKind> kinds = {
      {kSolidBodies, kSolidBodies, Folder<TvxDerBodyFolderMultiNode, TvxDerivedBodyFolderSrcKey>},
      {kSurfaceBodies, kSurfaceBodies, Folder<TvxDerSurfaceBodyFolderMultiNode>},
      {kSketches, kSketches, Folder<TvxDerSketch2dFolderMultiNode>},
      {kBlocks, kBlocks, Folder<TvxDerFolderMultiNode, TvxDerivedSketchBlockDefFolderSrcKey>},
      {kWorkGeometry, kWorkGeometry, Folder<TvxDerFolderMultiNode, TvxDerivedWorkGeomFolderSrcKey>},
      {kParameters, kExternalParameters, Folder<TvxDerivedParametersFolderNode>},
      {kKuplets, kKuplets, Folder<TvxDerKupletFolderMultiNode, TvxDerivedKupletFolderSrcKey>},
      {kPunches, kPunches, Folder<TvxDerFolderMultiNode, TvxDerivedPunchFolderSrcKey>},
      {kFPWorkGeometry, kFPWorkGeometry,
       Folder<TvxDerFolderMultiNode, TvxDerivedFPWorkGeomFolderSrcKey>},
  };
  return kinds;
}

// Returns the base pointer so that every instantiation has the function type that
// ObjectKind::new_node stores; a pointer to a function returning the derived unique_ptr would not
// convert.
template <typename Node>
std::unique_ptr<HlxBaseDerivedNode> NewNode() {
  return std::make_unique<Node>();
}

// One row of the object table. The members are plain function pointers, so only lambdas without
// captures can fill them.
struct ObjectKind {
  bool (*matches)(const Object&);
  std::unique_ptr<HlxDerivedSrcKey> (*new_key)(uint32_t node_id);
  std::unique_ptr<HlxBaseDerivedNode> (*new_node)();
};

// Objects of class Source, or those that `matches` accepts, get a Key on a Node.
template <typename Source, typename Key, typename Node = TvxLeafDerivedNode>
ObjectKind Kind(bool (*matches)(const Object&) = [](const Object& object) {
  return ZmoIs<Source>(object);
}) {
  // Source is read only by the default test. A row that passes its own `matches` is chosen by that
  // function alone, whatever class it names as Source.
  return {
      matches,
      [](uint32_t id) -> std::unique_ptr<HlxDerivedSrcKey> { return std::make_unique<Key>(id); },
      NewNode<Node>};
}

// An object of another class fails the cast and is refused, which leaves it to the later rows.
template <typename Body>
bool IsSurface(const Object& object) {
  const auto body = ZmoCast<Body>(object);
  return body && body.Peek()->GetType() == Gyx::BodyType::kSurface;
}

// The first row that matches holds, so a class comes before its base.
const ObjectKind* KindOf(const Object& object) {
  // A surface QoxBody stops at the second row and any other QoxBody falls through to the third.
  // With those two swapped, the plain class test would take surfaces too and give them a
  // TvxBodySrcKey.
  static const std::vector<ObjectKind> kinds = {
      Kind<QoxMultiBody, TvxCompositeSurfaceSrcKey>(IsSurface<QoxMultiBody>),
      Kind<QoxBody, TvxSurfaceBodySrcKey>(IsSurface<QoxBody>),
      Kind<QoxBody, TvxBodySrcKey>(),
      Kind<QoxSketchRigidSetDef, TvxSketchBlockDefSrcKey>(),
      Kind<QoxRigidSetInstance2, TvxSBInstanceSrcKey>(),
      Kind<QoxPlanarSketch, TvxSketch2dSrcKey, TvxLeafDerivedMultiNode>(),
      Kind<QoxAssemblySketch, TvxAssySketchSrcKey, TvxLeafDerivedMultiNode>(),
      Kind<QoxSketch3d, TvxSketch3dSrcKey>(),
      Kind<QoxPlane, TvxWorkPlaneSrcKey>(),
      Kind<QoxLine3, TvxWorkAxisSrcKey>(),
      Kind<QoxPoint3, TvxWorkPointSrcKey>(),
      Kind<QoxReal, TvxParameterSrcKey>(),
      Kind<QoxCompInterfaceConstraint, TvxKupletSrcKey>(),
      Kind<QoxWire3d, TvxPunchSrcKey>(),
  };
  // The returned pointer refers to an element of the static table, which is not changed after it
  // is built, so it stays valid between calls. Null means that no row matched.
  const auto kind =
      std::ranges::find_if(kinds, [&](const auto& row) { return row.matches(object); });
  return kind == kinds.end() ? nullptr : &*kind;
}

}  // namespace

namespace TvxDerivableKinds {

std::unique_ptr<TvxDerFolderMultiNode> NewFolder(FolderType type) {
  // Types outside every range drop out of the loop and get the plain folder node with the general
  // key.
  for (const FolderKind& kind : FolderKinds())
    if (kind.first <= type && type <= kind.last) return kind.make(type);
  return Folder<TvxDerFolderMultiNode>(type);
}

// A node comes back even for an unknown kind, so a result here does not show that NewObjectKey has
// a key for the same object.
std::unique_ptr<HlxBaseDerivedNode> NewObjectNode(const ZmoRef<QoxNode>& object) {
  const ObjectKind* kind = KindOf(object);
  return kind ? kind->new_node() : NewNode<TvxLeafDerivedNode>();
}

std::unique_ptr<HlxDerivedSrcKey> NewObjectKey(const ZmoRef<QoxNode>& object) {
  const ObjectKind* kind = KindOf(object);
  // The node id is read only once a row has matched; otherwise the caller gets null and has to
  // test for it.
  return kind ? kind->new_key(object.Peek()->GetNodeId()) : nullptr;
}

// Needs only the recorded kind and the id, so it works without the source object. The pairing of
// kinds and key classes has to stay in step with the object table, or a recorded key would differ
// in class from one made from the object.
std::unique_ptr<HlxDerivedSrcKey> NewRecordedKey(Recorded kind, uint32_t source_id) {
  switch (kind) {
    case Recorded::kSolidBody:
      return std::make_unique<TvxBodySrcKey>(source_id);
    case Recorded::kSurfaceBody:
      return std::make_unique<TvxSurfaceBodySrcKey>(source_id);
    case Recorded::kCompositeSurface:
      return std::make_unique<TvxCompositeSurfaceSrcKey>(source_id);
    case Recorded::kPunchTool:
      return std::make_unique<TvxPunchSrcKey>(source_id);
    case Recorded::kWorkPlane:
      return std::make_unique<TvxWorkPlaneSrcKey>(source_id);
    case Recorded::kWorkAxis:
      return std::make_unique<TvxWorkAxisSrcKey>(source_id);
    case Recorded::kWorkPoint:
      return std::make_unique<TvxWorkPointSrcKey>(source_id);
    case Recorded::kParameter:
      return std::make_unique<TvxParameterSrcKey>(source_id);
    case Recorded::kSketch:
      return std::make_unique<TvxSketch2dSrcKey>(source_id);
    case Recorded::kAssemblySketch:
      return std::make_unique<TvxAssySketchSrcKey>(source_id);
    case Recorded::kSketchBlockDef:
      return std::make_unique<TvxSketchBlockDefSrcKey>(source_id);
    case Recorded::kSketchBlockInstance:
      return std::make_unique<TvxSBInstanceSrcKey>(source_id);
    case Recorded::k3dSketch:
      return std::make_unique<TvxSketch3dSrcKey>(source_id);
  }
  // Reached for a value that none of the cases names.
  return nullptr;
}

// Takes an interface id, where the object table builds the same key class from a node id.
std::unique_ptr<HlxDerivedSrcKey> NewKupletKey(const QoxInterfaceId& id) {
  return std::make_unique<TvxKupletSrcKey>(id);
}

}  // namespace TvxDerivableKinds
