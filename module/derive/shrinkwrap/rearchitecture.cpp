// The upgrade of a derived assembly that an earlier release stored before there were definition
// trees. Its copier kept, per occurrence, a record of what the occurrence's bodies did and the
// feature that brought them; those records now wait in the copier's packet. The tree is built as
// a user would have set it in the derive's dialog, the copier synchronizes from it, and the new key
// builders take over the features, bodies and folders that the document already holds, so that
// nothing is made anew and node ids stay.
#include "module/derive/shrinkwrap/assembly_root_node.h"

#include <algorithm>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/invalid_node_refs.h"
#include "module/derive/documents/assembly/legacy_occurrence_records.h"
#include "module/derive/documents/assembly/other_occ_node.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "module/derive/documents/assembly/upgrade/stored_occurrence.h"
#include "module/derive/documents/upgrade/old_kuplets.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "module/derive/occurrences/reduced_memory_body_key_builder.h"
#include "module/derive/sketches/block_instance_keys.h"
#include "module/derive/tree/body_feature_types.h"
#include "module/derive/tree/component/comp_iterators.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/component/derivable_kinds.h"
#include "module/derive/tree/folder_type.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "module/derive/tree/object/object_nodes.h"
#include "platform/derive/entities/multi_entity.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/assembly/component_instance.h"
#include "platform/model/assembly/node_ref.h"
#include "platform/model/bodies/body.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/instance.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/geometry3.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/interfaces/interface_id.h"
#include "platform/model/parameters/real.h"
#include "platform/model/sketches/geometry2.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch3d.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/model/states/transform.h"
#include "platform/services/comp_interface_service.h"

namespace {

using Packet = QoxDARearchPacket;
using Occurrence = Packet::Occurrence;

// What the bodies of an occurrence did, by the boolean type of the earlier releases.
DerivedState StateOf(uint16_t bool_type) {
  constexpr uint16_t kJoin = 1, kCut = 2, kBoundingBox = 16, kIntersect = 32;
  switch (bool_type) {
    case kJoin:
      return DerivedState::kJoin;
    case kCut:
      return DerivedState::kCut;
    case kBoundingBox:
      return DerivedState::kBoundingBox;
    case kIntersect:
      return DerivedState::kIntersect;
    default:
      return DerivedState::kExcluded;
  }
}

// An entry of one of the packet's occurrence maps with the path of its occurrence: empty for the
// assembly itself, nothing for an occurrence that the source no longer has.
template <typename Value>
struct OccEntry {
  Occurrence occurrence;
  std::optional<QoxPassiveOccPath> path;
  Value value;
};

std::optional<QoxPassiveOccPath> PathOf(const Occurrence& occurrence) {
  if (occurrence.IsNull()) return QoxPassiveOccPath();
  if (!occurrence.Peek()->GetOccurrence()) return std::nullopt;
  return occurrence.Peek()->GetPassivePath();
}

// The assembly itself first; then the occurrences that the source has, by path, so that a parent
// comes before its children; then the others in the order of their references, which is stable.
bool OccurrencePathLess(const Occurrence& a, const Occurrence& b) {
  const auto rank = [](const Occurrence& occurrence) {
    if (occurrence.IsNull()) return 0;
    const QoxStoredOccurrence& stored = *occurrence.Peek();
    return stored.GetOccurrence() && stored.IsValid() ? 1 : 2;
  };
  const int rank_a = rank(a), rank_b = rank(b);
  if (rank_a != rank_b) return rank_a < rank_b;
  if (rank_a == 1) return a.Peek()->GetPassivePath() < b.Peek()->GetPassivePath();
  return a < b;
}

template <typename Map>
std::vector<OccEntry<typename Map::mapped_type>> InPathOrder(const Map& map) {
  std::vector<OccEntry<typename Map::mapped_type>> entries;
  for (const auto& [occurrence, value] : map)
    entries.push_back({occurrence, PathOf(occurrence), value});
  std::ranges::stable_sort(entries, OccurrencePathLess,
                           &OccEntry<typename Map::mapped_type>::occurrence);
  return entries;
}

// What a map of the packet holds for an occurrence: under the occurrence itself, or else under
// another stored occurrence of the same path.
template <typename Map>
const typename Map::mapped_type* LookUp(const Map& map, const Occurrence& occurrence,
                                        const QoxPassiveOccPath& path) {
  if (const auto found = map.find(occurrence); found != map.end()) return &found->second;
  for (const auto& [other, value] : map)
    if (PathOf(other) == path) return &value;
  return nullptr;
}

// The name of the source's file, which follows the last separator of its path.
std::optional<std::wstring> FileNameOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return std::nullopt;
  return path.substr(separator + 1);
}

// The folder of the derive's tree that an object which an old derive brought goes to, and the
// source key and node that it has there; by the class of the object that the derive made.
struct ObjectKind {
  FolderType folder = FolderType::kNone;
  std::unique_ptr<HlxDerivedSrcKey> key;
  std::unique_ptr<HlxBaseDerivedNode> node;
};

template <typename Node = TvxLeafDerivedNode>
ObjectKind KindWith(FolderType folder, TvxDerivableKinds::Recorded kind, uint32_t source_id) {
  return {folder, TvxDerivableKinds::NewRecordedKey(kind, source_id), std::make_unique<Node>()};
}

// Nothing for an object of no kind that an old derive kept. A sketch of an assembly is known by
// the kind of its occurrence. Parameters stand in the sub-folder of their kind.
ObjectKind KindOfOldObject(const ZmoRef<QoxNode>& derived, uint32_t source_id,
                           bool of_an_assembly) {
  using enum FolderType;
  using Recorded = TvxDerivableKinds::Recorded;
  if (ZmoIs<QoxPlane>(derived)) return KindWith(kWorkGeometry, Recorded::kWorkPlane, source_id);
  if (ZmoIs<QoxLine3>(derived)) return KindWith(kWorkGeometry, Recorded::kWorkAxis, source_id);
  if (ZmoIs<QoxPoint3>(derived)) return KindWith(kWorkGeometry, Recorded::kWorkPoint, source_id);
  if (ZmoIs<QoxSketchRigidSetDef>(derived))
    return KindWith(kBlocks, Recorded::kSketchBlockDef, source_id);
  if (ZmoIs<QoxPlanarSketch>(derived)) {
    const Recorded kind = of_an_assembly ? Recorded::kAssemblySketch : Recorded::kSketch;
    return KindWith<TvxLeafDerivedMultiNode>(kSketches, kind, source_id);
  }
  if (ZmoIs<QoxSketch3d>(derived)) return KindWith(k3dSketches, Recorded::k3dSketch, source_id);
  if (ZmoIs<QoxMultiBody>(derived))
    return KindWith(kCompositeFeatures, Recorded::kCompositeSurface, source_id);
  if (ZmoIs<QoxBody>(derived)) return KindWith(kSurfaceBodies, Recorded::kSurfaceBody, source_id);
  if (ZmoIs<QoxReal>(derived)) {
    const FolderType own = FolderTypeOf(derived, Classify::kQuick);
    return KindWith(IsParameterSubFolder(own) ? own : kParameters, Recorded::kParameter, source_id);
  }
  return {};
}

// The feature that makes a surface or composite body stands for it in the derive.
ZmoRef<QoxNode> BodyFeatureFor(const ZmoRef<QoxNode>& derived) {
  const auto body = ZmoCast<QoxBody>(derived);
  if (!body) return derived;
  const WyxGUID& type = ZmoIs<QoxMultiBody>(derived) ? QoxCompositeBodyInitializer::g_guid
                                                     : QoxSurfaceBodyInitializer::g_guid;
  using Among = QoxBodyKeyBuilder::Among;
  auto feature = QoxBodyKeyBuilder::GetDerivedBodyFeature(body, type, Among::kDependents);
  if (!feature)
    feature = QoxBodyKeyBuilder::GetDerivedBodyFeature(body, type, Among::kDependencies);
  return feature ? ZmoRef<QoxNode>(feature) : derived;
}

// The settings that an old collector stored, over those of a new derive. Voids stay.
QoxShrinkwrapSettings OldShrinkwrapOver(QoxShrinkwrapSettings settings,
                                        const QoxShrinkwrapSettings& old) {
  for (const ShrinkwrapFlag flag :
       {ShrinkwrapFlag::kRemoveGeomByVis, ShrinkwrapFlag::kRemoveWholePartOnly,
        ShrinkwrapFlag::kIgnoreSurfForVis, ShrinkwrapFlag::kRemovePartBySize,
        ShrinkwrapFlag::kPatchExternalHole, ShrinkwrapFlag::kPatchAllExternalHole,
        ShrinkwrapFlag::kCopyMasterLODMassProps})
    settings.Set(flag, old.Has(flag));
  settings.Set(ShrinkwrapFlag::kRemoveInternalVoids, false);
  settings.visibility_percent = old.visibility_percent;
  settings.small_part_size_ratio = old.small_part_size_ratio;
  settings.max_hole_perimeter = old.max_hole_perimeter;
  settings.min_hole_perimeter = old.min_hole_perimeter;
  return settings;
}

// Binds the derived geometry of a sketch that the record lists to the sketch's key builder, by the
// ids of its sources, so that the sketch keeps its curves rather than gaining copies. Planar
// geometry whose source the old derive could not name waits for it in the copier's record of
// unreached sources, which takes over its old source key.
void KeepSketchGeometry(QoxDerivedInfoPerOcc& record, const ZmoRef<QoxNode>& sketch,
                        const ZmoRef<QoxDerivedObjKeyBuilder>& key, const QoxFragment& fragment,
                        QoxDerivedAssemblyCopier& copier) {
  auto* keeper = dynamic_cast<TvxSketchGeometryKeeper*>(key.Get());
  if (!keeper) return;
  const auto planar_key = ZmoCast<QoxSketch2dKeyBuilder>(key);
  std::vector<ZmoRef<QoxSourceKey>> handed_over;
  for (const auto& [source_key, id] : record.sketch2d_node_ids) {
    const auto geometry = ZmoCast<QoxGeometry2>(fragment.GetNode(id));
    if (!source_key || !geometry || ZmoRef<QoxNode>(geometry->GetPlanarSketch()) != sketch)
      continue;
    const uint32_t source_id = source_key.Peek()->NodeRef().GetNodeId();
    if (source_id == 0) {
      copier.GetDAInvalidNodeRefMigr(QoxDerivedAssemblyCopier::kCreate)
          ->AddNodeRef(geometry, source_key);
      handed_over.push_back(source_key);
      continue;
    }
    keeper->AddSketchGeom(source_id, geometry);
    // A block placed in the sketch keeps its instance, on the key builder of its source.
    if (!planar_key || !ZmoIs<QoxRigidSetInstance2>(geometry)) continue;
    if (const auto instance_key = planar_key->FindSBInstanceKeyBuilder(source_id))
      instance_key->SetTrgNode(geometry);
  }
  for (const auto& source_key : handed_over) record.sketch2d_node_ids.erase(source_key);
  for (const auto& [source_key, id] : record.sketch3d_node_ids) {
    const auto geometry = ZmoCast<QoxGeometry3>(fragment.GetNode(id));
    if (source_key && geometry && ZmoRef<QoxNode>(geometry->GetSketch3d()) == sketch)
      keeper->AddSketchGeom(source_key.Peek()->NodeRef().GetNodeId(), geometry);
  }
}

// A reduced-memory or work-surface derive shows its one body in a folder of its own. The oldest
// ones marked that folder by the object that it referred to; it takes the new key builder.
void BindSharedBody(const ZmoRef<QoxDerivedAssemblyCopier>& copier,
                    const ZmoRef<QoxDerivedAssembly>& assembly, QoxFragment& fragment) {
  if (!assembly->Has(CollectorFlag::kReducedMemory) && !assembly->Has(CollectorFlag::kWorkSurface))
    return;
  const ZmoRef<QoxMultiDerivedEnt> root_ent = copier->GetRootEnt();
  const auto key = root_ent ? root_ent->AddLeafWith<QoxDARMMFeatKeyBuilder>() : nullptr;
  if (!key) return;
  for (const auto& folder : assembly->GetOccurrenceDataCollectors()) {
    QoxDARMMOccColRearchPacket* packet = QoxDARMMOccColRearchPacket::get(folder.Peek(), false);
    if (!packet) continue;
    folder->SetKeyBuilder(key);
    key->SetOccCollector(folder);
    if (const auto feature = ZmoCast<QoxDerivedOccFeature>(folder->GetDerivedOccFeature())) {
      Zmo::DestroyPacket(QoxDerivedOccFeaturePacket::get(feature, false));
      key->SetTrgNode(feature);
      feature->SetKeyBuilder(key);
      fragment.DependencyChange(feature);
    }
    if (packet->StoredObject) Zmo::Destroy(packet->StoredObject);
    Zmo::DestroyPacket(packet);
    fragment.DependencyChange(folder);
    return;
  }
}

// Without a source there is no tree to rebuild: each old feature gets a key builder of its own,
// which keeps the body that the feature cached, as the old records placed and coloured it.
void KeepFeaturesWithoutSource(const ZmoRef<QoxDerivedAssemblyCopier>& copier,
                               const Packet& packet) {
  for (const auto& [occurrence, record] : packet.OccInfos) {
    const auto feature =
        record ? ZmoCast<QoxDerivedOccFeature>(record.Peek()->occ_feature) : nullptr;
    if (!feature) continue;
    Zmo::DestroyPacket(QoxDerivedOccFeaturePacket::get(feature, false));
    const auto ent = Zmo::New<QoxLeafDerivedEnt>(feature);
    const auto key = Zmo::New<QoxBodyOccFeatKeyBuilder>(feature, ent);
    ent->SetSrcInfo(key);
    ent->SetCopier(copier);
    ent->SetState(StateOf(record.Peek()->boolean_op.GetBoolType()));
    key->SetTrgNode(feature);
    feature->SetKeyBuilder(key);
    key->SetFailedBooleanOperation(record.Peek()->boolean_op.GetStyleType() ==
                                   QoxDerivedBooleanOp::kMultipleBodiesStyle);
    if (const auto color = packet.OccColors.find(occurrence); color != packet.OccColors.end())
      key->SetCol(color->second.name, color->second.is_override);
    if (const auto cached = packet.OccCachedBodies.find(occurrence);
        cached != packet.OccCachedBodies.end() && cached->second)
      key->SetCachedBody(cached->second);
    key->SetCustomTransform(record.Peek()->transform);
  }
}

// The derived assembly of the copier; the copier that earlier releases left without one is linked
// to the one that follows it in the fragment. Null when there is none either.
ZmoRef<QoxDerivedAssembly> FindAssemblyOf(const ZmoRef<QoxDerivedAssemblyCopier>& copier) {
  if (auto assembly = copier->GetDerivedAssembly()) return assembly;
  const ZmoRef<QoxFragment> fragment = copier->GetFragment();
  auto assembly =
      fragment ? fragment->GetImmediateKindOfSuccessor<QoxDerivedAssembly>(copier) : nullptr;
  if (assembly) copier->SetDerivedCollector(assembly);
  return assembly;
}

// The nodes of an occurrence along its path, below the top of a branch: those that the branch
// lacks are made, parents first, named and placed as a new derive does. Null when one cannot be
// added.
template <typename Node, typename Key>
Node* EnsureOccurrenceNodes(TvxDerCompMultiNode& top, const QoxPassiveOccPath& path) {
  TvxDerCompMultiNode* above = &top;
  QoxPassiveOccPath partial;
  for (const uint32_t id : path) {
    partial.push_back(id);
    if (const TvxDerivedCompSrcKey* known = top.GetCompKey()->FindCompKeyOf(partial)) {
      above = dynamic_cast<Node*>(known->GetParent());
      if (!above) return nullptr;
      continue;
    }
    auto key = std::make_unique<Key>();
    key->SetSrcPath(partial);
    Node* node = above->Add(std::make_unique<Node>(), std::move(key));
    if (!node) return nullptr;
    // Where its source places it: an occurrence that stands in the body branch only after the
    // merge takes its key from here.
    if (const auto instance = node->GetCompKey()->GetInstance()) {
      const bool of_bodies = std::is_same_v<Node, TvxBodyOccMultiNode>;
      node->SetName(of_bodies ? instance.Peek()->GetBrowserLabel() : instance.Peek()->GetName());
      node->GetCompKey()->SetPos(above->GetCompKey()->GetPos() * instance.Peek()->GetPosition());
    }
    above = node;
  }
  return dynamic_cast<Node*>(above);
}

// A leaf is named after its source, as in a new derive; after what the old derive made of it when
// the source is gone.
std::wstring NameOfObject(const ZmoRef<QoxNode>& source, const ZmoRef<QoxNode>& derived) {
  const ZmoRef<QoxNode>& named = source ? source : derived;
  if (const auto parameter = ZmoCast<QoxScalar>(named)) return parameter.Peek()->GetName();
  return named.Peek()->GetBrowserLabel();
}

// The node id of the source of the first recorded planar geometry that became `derived`.
uint32_t SourceIdOfGeometry(const QoxDerivedInfoPerOcc& record, const ZmoRef<QoxNode>& derived) {
  for (const auto& [source_key, id] : record.sketch2d_node_ids)
    if (id == derived.Peek()->GetNodeId())
      return source_key ? source_key.Peek()->NodeRef().GetNodeId() : 0;
  return 0;
}

// The objects that an old derive brought from one occurrence, besides its bodies, each as a
// derived leaf of the folder of its kind; an object whose source the old derive could not name
// is noted with its old source key, which the copier's record of unreached sources takes over.
// False when the occurrence has no folder for a kind.
bool AddOldObjects(TvxRootDABaseNode& root, TvxOtherOccMultiNode& node,
                   const QoxDerivedInfoPerOcc& record, const QoxFragment& fragment,
                   QoxDerivedAssemblyCopier& copier) {
  using enum DerivedState;
  node.MarkSetUp();
  const TvxDerivedCompSrcKey& key = *node.GetCompKey();
  const auto folder_of = [&](FolderType type) {
    const TvxDerivedFolderSrcKey* folder = key.FindFolderKey(type);
    return folder ? dynamic_cast<TvxDerFolderMultiNode*>(folder->GetParent()) : nullptr;
  };
  for (const auto& [source_key, target_id] : record.object_node_ids) {
    const ZmoRef<QoxNode> derived = fragment.GetNode(target_id);
    if (!derived || !source_key) continue;
    const uint32_t source_id = source_key.Peek()->NodeRef().GetNodeId();
    const bool is_assembly_sketch = key.IsAssembly() && ZmoIs<QoxPlanarSketch>(derived);
    ObjectKind kind = KindOfOldObject(derived, source_id, key.IsAssembly());
    if (!kind.key) continue;
    if (is_assembly_sketch) (void)copier.GetDAInvalidNodeRefMigr(QoxDerivedAssemblyCopier::kCreate);
    TvxDerFolderMultiNode* folder = folder_of(kind.folder);
    if (!folder) return false;
    HlxBaseDerivedNode* leaf = folder->Add(std::move(kind.node), std::move(kind.key));
    if (!leaf) continue;  // a second record of the same source
    leaf->SetName(NameOfObject(leaf->GetKeyAs<TvxDerivedObjSrcKey>()->GetSrcNode(), derived));
    if (source_id == 0) root.AddInvNodeRef(leaf->GetSrcInfo(), source_key);
    // The blocks that the sketch had placed from its source stand under its leaf.
    const auto sketch = ZmoCast<QoxPlanarSketch>(derived);
    if (auto* holder = dynamic_cast<HlxMultiDerivedNode*>(leaf); holder && sketch) {
      for (const auto& instance : sketch->GetGeometriesOf<QoxRigidSetInstance2>()) {
        if (!instance.Peek()->IsGeomFlagOn(QoxGeomFlag::kDerived)) continue;
        const uint32_t instance_source = SourceIdOfGeometry(record, instance);
        if (instance_source == 0) continue;
        HlxBaseDerivedNode* placed =
            holder->Add(std::make_unique<TvxLeafDerivedNode>(),
                        TvxDerivableKinds::NewRecordedKey(
                            TvxDerivableKinds::Recorded::kSketchBlockInstance, instance_source));
        if (placed) placed->SetState(kDerived);
      }
    }
    leaf->SetState(kDerived);
  }
  for (const auto& [source, target] : record.kuplet_interfaces) {
    if (QoxInterfaceId(source).IsNil()) continue;
    TvxDerFolderMultiNode* folder = folder_of(FolderType::kKuplets);
    if (!folder) return false;
    if (HlxBaseDerivedNode* leaf =
            folder->Add(std::make_unique<TvxLeafDerivedNode>(),
                        TvxDerivableKinds::NewKupletKey(QoxInterfaceId(source))))
      leaf->SetState(kDerived);
  }
  return true;
}

}  // namespace

bool TvxRootDANode::MigrateFrom(ZmoRef<QoxDerivedAssemblyCopier> copier,
                                QoxDARearchPacket* packet) {
  EnterMigrationMode();
  if (!packet || !copier) return false;
  const ZmoRef<QoxFragment> fragment = copier->GetFragment();
  SetCompDef(copier->GetCompDef());
  SetTrgFragment(fragment);
  TakeUnitsOf(copier);

  // Old nodes that have no place in the new architecture.
  for (const auto& node : packet->DeadWeight)
    if (node) Zmo::Destroy(node);

  const ZmoRef<QoxDerivedAssembly> assembly = FindAssemblyOf(copier);
  if (!assembly && !fragment) return false;
  if (!assembly) {
    // A copier of nothing: it goes, and counts as upgraded.
    QoxNodeSet doomed;
    doomed.Add(copier);
    QoxFeatureUtil::DeleteNodes(doomed);
    return true;
  }
  if (!TakeSourceName(*copier)) return false;
  TakeTransformOf(*copier);
  if (!assembly->GetDerivedAssemblyCopier()) {
    assembly->SetDerivedCopier(copier);
    // The assembly parked its working-body mode under no owner while its copier was unknown.
    if (Packet* unowned = Packet::get(nullptr, false)) {
      packet->WorkingBodyMode = unowned->WorkingBodyMode;
      Zmo::DestroyPacket(unowned);
    }
  }
  TakeOldOptions(*assembly, *packet);

  // Without its source the derive cannot be rebuilt, nor told from one whose occurrences are all
  // gone: it keeps its old features and its link, and the caller says why.
  if (GetCompDef() && !GetSrcRoot()) return false;
  bool break_link = false;
  if (GetCompDef() && fragment) {
    size_t missing = 0;
    if (!BuildFromOldRecords(*copier, *packet, missing)) return false;
    // Every occurrence that the old derive recorded is gone.
    break_link = missing == packet->OccInfos.size() + packet->OccObjInfos.size();
  }

  // A copier without a source synchronizes its root alone. That marks it for a compute, which
  // would go after a source that it has not got.
  QoxNodeSet nodes;
  if (!GetSrcInfo()) SetSrcInfo(std::make_unique<TvxDARootSrcKey>());
  if (fragment && !copier->Synchronize(*this, nodes)) return false;
  if (!GetCompDef()) copier->ClearEdited();
  const ZmoRef<QoxDerivedCompKeyBuilder> primary = copier->GetPrimaryKey();
  if (!primary) {
    KeepFeaturesWithoutSource(copier, *packet);
    if (fragment) BindSharedBody(copier, assembly, *fragment);
    if (break_link) {
      // Loading computes nothing: the synchronize marked the copier for a compute, which breaking
      // the link would run before it leaves the source.
      copier->ClearEdited();
      (void)copier->BreakLink();
    }
    return true;
  }
  return BindOldNodes(copier, assembly, *packet, primary);
}

// The derive is named after the file of its source, as a new one is.
bool TvxRootDANode::TakeSourceName(const QoxDerivedAssemblyCopier& copier) {
  const ZmoRef<QoxComponentDef>& definition = copier.GetCompDef();
  const auto link = definition ? definition->GetNlxInstance() : nullptr;
  if (!link) return true;
  const std::wstring path = link->PathLoc().DocPath();
  const std::optional<std::wstring> name = FileNameOf(path);
  if (!name) return false;
  SetSourceFolder(path.substr(0, path.size() - name->size()));
  positional_rep_ = link->GetRefdPositionalRep();
  level_of_detail_ = link->GetLevelOfDetail();
  SetName(*name);
  if (!level_of_detail_.empty()) NameAfterSource();
  return true;
}

// The old copier's placing of the source: by its transform constraint when it has one, else by its
// matrix alone.
void TvxRootDANode::TakeTransformOf(QoxDerivedAssemblyCopier& copier) {
  const ZmoRef<QoxDerivedTransformConstraint> constraint = copier.GetDerivedTransform();
  ZuGeMatrix3d matrix =
      copier.GetTransform() ? copier.GetTransform()->GetTransform() : ZuGeMatrix3d();
  bool is_explicit = true;
  if (constraint) {
    SetScaleExpression(ScaleTextOf(constraint->GetScale()));
    SetMirrorPlane(constraint->GetMirrorPlane());
    matrix = constraint->GetMatrix();
    is_explicit = constraint->IsExplicit();
    if (!copier.GetTransform()) copier.SetTransform(constraint->GetTransform());
  }
  SetTransformation(matrix, is_explicit, !constraint);
}

// What the old collector and packet chose. Of the shrinkwrap, the old collector knew only some
// settings; the others are those of a new derive.
void TvxRootDANode::TakeOldOptions(const QoxDerivedAssembly& assembly,
                                   const QoxDARearchPacket& packet) {
  SetWorkingBodyMode(packet.WorkingBodyMode);
  SetMSB(packet.BooleanOp.GetStyleType() == QoxDerivedBooleanOp::kMultipleBodiesStyle);
  SetMergeFaces(assembly.Has(CollectorFlag::kMergeFaces));
  SetRMM(assembly.Has(CollectorFlag::kReducedMemory));
  SetAssocDV(assembly.Has(CollectorFlag::kAssocDV), kStoreOnly);
  StoreDV(assembly.GetDV());
  SetMaintainColor(assembly.Has(CollectorFlag::kMaintainColor));
  SetCopyBodyOnJoinFail(assembly.Has(CollectorFlag::kCopyBodyOnJoinFail));
  shrinkwrap_ = OldShrinkwrapOver(shrinkwrap_, assembly.Shrinkwrap());
}

bool TvxRootDANode::BuildFromOldRecords(QoxDerivedAssemblyCopier& copier,
                                        const QoxDARearchPacket& packet, size_t& missing) {
  // The two branches under the root, as a new derive has them.
  SetSrcInfo(std::make_unique<TvxDARootSrcKey>());
  auto* body_top =
      Add(std::make_unique<TvxBodyOccMultiNode>(), std::make_unique<TvxBodyOccSrcKey>());
  auto* others_top =
      Add(std::make_unique<TvxOtherOccMultiNode>(), std::make_unique<TvxDerivedCompSrcKey>());
  if (!body_top || !others_top) return false;
  body_top->SetName(GetName());
  others_top->SetName(GetName());
  const TvxAllowNonShared allow(*this);

  const auto bodies = InPathOrder(packet.OccInfos);
  for (const auto& [occurrence, path, record] : bodies) {
    if (!path) {
      ++missing;
      continue;
    }
    auto* node = EnsureOccurrenceNodes<TvxBodyOccMultiNode, TvxBodyOccSrcKey>(*body_top, *path);
    if (!node) return false;
    if (!record) continue;
    if (record.Peek()->occ_feature) {
      node->AddBodiesLeaf();
      if (TvxBodyOccFeatSrcKey* leaf = node->GetOccKey()->GetBodyOccFeatKey()) {
        if (const Packet::Color* color = LookUp(packet.OccColors, occurrence, *path))
          leaf->SetCol(color->name, color->is_override);
        leaf->SetFailedBooleanOperation(record.Peek()->boolean_op.GetStyleType() ==
                                        QoxDerivedBooleanOp::kMultipleBodiesStyle);
      }
    }
    // The occurrence stays where the old derive placed it.
    node->GetOccKey()->SetPos(record.Peek()->transform);
  }
  // Parents take their states before their children, which may differ.
  for (const auto& [occurrence, path, record] : bodies) {
    TvxBodyOccMultiNode* node = path && record ? FindBodyNode(*path) : nullptr;
    if (!node) continue;
    QoxDerivedBooleanOp op = record.Peek()->boolean_op;
    const bool excluded = op.IsExcludeByShrinkwrap();
    op.SetExcludeByShrinkwrap(false);
    const DerivedState state = StateOf(op.GetBoolType());
    if (node->GetState() != state) node->SetState(state);
    if (!excluded) continue;
    // What a shrinkwrap left out, it left out with everything below.
    node->GetOccKey()->SetExcludedBySW(true);
    for (TvxDerCompNodeIterator below(node, true); !below.IsDone(); ++below)
      if (auto* key = dynamic_cast<TvxBodyOccSrcKey*>(below.GetKey())) key->SetExcludedBySW(true);
  }

  const auto objects = InPathOrder(packet.OccObjInfos);
  for (const auto& [occurrence, path, record] : objects) {
    if (!path) {
      ++missing;
      continue;
    }
    auto* node =
        EnsureOccurrenceNodes<TvxOtherOccMultiNode, TvxDerivedCompSrcKey>(*others_top, *path);
    if (!node) return false;
    node->BuildFolders();
  }
  for (const auto& [occurrence, path, record] : objects) {
    const TvxDerivedCompSrcKey* key =
        path ? others_top->GetCompKey()->FindCompKeyOf(*path) : nullptr;
    auto* node = key ? dynamic_cast<TvxOtherOccMultiNode*>(key->GetParent()) : nullptr;
    if (!node || !record) continue;
    if (!AddOldObjects(*this, *node, *record.Peek(), *GetTrgFragment().Peek(), copier))
      return false;
  }
  return true;
}

// The new key builders take over what the old derive made.
bool TvxRootDANode::BindOldNodes(const ZmoRef<QoxDerivedAssemblyCopier>& copier,
                                 const ZmoRef<QoxDerivedAssembly>& assembly,
                                 QoxDARearchPacket& packet,
                                 const ZmoRef<QoxDerivedCompKeyBuilder>& primary) {
  QoxFragment& fragment = *copier->GetFragment();
  // Objects of an occurrence that the derive no longer takes cannot be bound. That is found out
  // before anything changes, so that the old features stay as they were stored.
  const auto objects_by_path = InPathOrder(packet.OccObjInfos);
  for (const auto& [occurrence, path, record] : objects_by_path) {
    if (path && record && !record.Peek()->object_node_ids.empty() &&
        !ZmoCast<QoxBodyOccKeyBuilder>(primary->FindCompKeyOf(*path)))
      return false;
  }

  // A feature that its folder holds stands no longer among the derive's own children.
  for (const auto& child : QoxBrowserUtil::GetBrowserChildren(assembly)) {
    const auto feature = ZmoCast<QoxDerivedOccFeature>(child);
    if (!feature) continue;
    Zmo::DestroyPacket(QoxDerivedOccFeaturePacket::get(feature, false));
    if (feature->GetOccCollector()) assembly->RemoveChild(feature);
  }

  for (const auto& [occurrence, path, record] : InPathOrder(packet.OccInfos)) {
    const auto feature =
        path && record ? ZmoCast<QoxDerivedOccFeature>(record.Peek()->occ_feature) : nullptr;
    if (!feature) continue;
    Zmo::DestroyPacket(QoxDerivedOccFeaturePacket::get(feature, false));
    const ZmoRef<QoxBody>* cached = LookUp(packet.OccCachedBodies, occurrence, *path);
    const auto drop_feature = [&] {
      QoxNodeSet doomed;
      doomed.Add(feature);
      if (cached && *cached) doomed.Add(*cached);
      QoxFeatureUtil::DeleteNodes(doomed);
    };
    const auto occurrence_key = ZmoCast<QoxBodyOccKeyBuilder>(primary->FindCompKeyOf(*path));
    if (!occurrence_key) {
      // An occurrence that the derive leaves out has no feature, as in a derive made today.
      if (const TvxBodyOccMultiNode* node = FindBodyNode(*path); node && node->IsExcluded())
        drop_feature();
      continue;
    }
    const ZmoRef<QoxDerivedOccDataCollector> folder = feature->GetOccCollector();
    if (folder) {
      folder->SetKeyBuilder(occurrence_key);
      occurrence_key->SetDataCollector(folder);
    }
    if (occurrence_key->IsExcludedBySW()) {
      drop_feature();
      continue;
    }
    const ZmoRef<QoxBodyOccFeatKeyBuilder> feature_key = occurrence_key->GetBodyOccFeatKey();
    if (!feature_key) continue;
    feature_key->SetTrgNode(feature);
    feature->SetKeyBuilder(feature_key);
    feature_key->SetFailedBooleanOperation(record.Peek()->failed_flag != 0);
    if (cached && *cached) feature_key->SetCachedBody(*cached);
    if (folder) fragment.DependencyChange(folder);
    fragment.DependencyChange(feature);
  }
  BindSharedBody(copier, assembly, fragment);

  const ZmoRef<QoxDAInvalidNodeRefMigr> unreached =
      copier->GetDAInvalidNodeRefMigr(QoxDerivedAssemblyCopier::kExistingOnly);
  for (const auto& [occurrence, path, record] : objects_by_path) {
    if (!path || !record) continue;
    QoxDerivedInfoPerOcc& objects = *record.Get();
    const auto occurrence_key = ZmoCast<QoxBodyOccKeyBuilder>(primary->FindCompKeyOf(*path));
    const ZmoRef<QoxDerivedOccDataCollector> folder = objects.occ_collector;
    if (!occurrence_key) {
      // The folder of an occurrence that the derive no longer takes belongs to it no longer.
      if (folder) {
        QoxBrowserUtil::RemoveBrowserChild(assembly, folder);
        assembly->RemoveChild(folder);
      }
      continue;
    }
    if (folder && !folder.Peek()->GetKeyBuilder()) {
      folder->SetKeyBuilder(occurrence_key);
      occurrence_key->SetDataCollector(folder);
    }
    if (folder) fragment.DependencyChange(folder);
    std::vector<ZmoRef<QoxSourceKey>> handed_over;
    for (const auto& [source_key, id] : objects.object_node_ids) {
      ZmoRef<QoxNode> derived = fragment.GetNode(id);
      if (!derived || !source_key) continue;
      const uint32_t source_id = source_key.Peek()->NodeRef().GetNodeId();
      const FolderType type = KindOfOldObject(derived, source_id, false).folder;
      if (type == FolderType::kNone) continue;
      if (type == FolderType::kSurfaceBodies || type == FolderType::kCompositeFeatures)
        derived = BodyFeatureFor(derived);
      ZmoRef<QoxDerivedObjKeyBuilder> object_key;
      if (source_id != 0) {
        const auto folder_key = occurrence_key->FindFolderKey(type);
        object_key = folder_key ? folder_key->FindObjKey(source_id) : nullptr;
      } else if (unreached) {
        // The record of unreached sources owns the old key from now on.
        object_key = ZmoCast<QoxDerivedObjKeyBuilder>(unreached->FindKeyOf(source_key));
        handed_over.push_back(source_key);
      }
      if (!object_key) continue;
      object_key->SetTrgNode(derived);
      KeepSketchGeometry(objects, derived, object_key, fragment, *copier);
    }
    for (const auto& source_key : handed_over) objects.object_node_ids.erase(source_key);
    TvxOldKuplets::Bind(occurrence_key, objects.kuplet_interfaces);
  }

  for (const auto& [occurrence, path, ids] : InPathOrder(packet.OccMaintainedIds)) {
    if (!path) continue;
    if (const auto key = ZmoCast<QoxBodyOccKeyBuilder>(primary->FindCompKeyOf(*path)))
      key->SetMaintainedIdMap(ids);
  }
  fragment.DependencyChange(assembly);
  fragment.DependencyChange(copier);
  return true;
}
