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
#include <vector>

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
#include "module/derive/tree/component/comp_iterators.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/component/derivable_kinds.h"
#include "module/derive/tree/folder_type.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "platform/derive/entities/multi_entity.h"
#include "platform/model/assembly/node_ref.h"
#include "platform/model/bodies/body.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/sketches/geometry2.h"
#include "platform/model/sketches/sketch_blocks.h"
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

// An entry of the packet with the path of its occurrence: empty for the assembly itself, nothing
// for an occurrence that the source no longer has.
std::optional<QoxPassiveOccPath> PathOf(const Occurrence& occurrence) {
  if (occurrence.IsNull()) return QoxPassiveOccPath();
  if (!occurrence.Peek()->GetOccurrence()) return std::nullopt;
  return occurrence.Peek()->GetPassivePath();
}

// The entries of a map of the packet by the paths of their occurrences, parents before children;
// the occurrences that are gone are counted.
template <typename Map>
std::map<QoxPassiveOccPath, typename Map::mapped_type> ByPath(const Map& map, size_t& missing) {
  std::map<QoxPassiveOccPath, typename Map::mapped_type> by_path;
  for (const auto& [occurrence, value] : map) {
    const std::optional<QoxPassiveOccPath> path = PathOf(occurrence);
    if (!path) {
      ++missing;
      continue;
    }
    by_path.emplace(*path, value);
  }
  return by_path;
}

template <typename Map>
const typename Map::mapped_type* EntryFor(const Map& map, const QoxPassiveOccPath& path) {
  for (const auto& [occurrence, value] : map)
    if (PathOf(occurrence) == path) return &value;
  return nullptr;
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

// The source node that a record's key names; null when it cannot be reached.
ZmoRef<QoxNode> SourceOf(const ZmoRef<QoxSourceKey>& key) {
  return key ? key.Peek()->NodeRef().TargetNode() : nullptr;
}

// A source key that names no node: the old derive could not reach the object's source.
bool NamesNoSource(const ZmoRef<QoxSourceKey>& key) {
  return key && key.Peek()->NodeRef().GetNodeId() == 0;
}

// An object whose source the old derive could not name gets a leaf of the kind of what it made,
// without a node id; the root notes the old source key so that the copier's record of unreached
// sources takes its key builder. False when the occurrence has no folder for that kind.
bool AddObjectWithoutSource(TvxRootDANode& root, TvxDerCompMultiNode& occurrence,
                            const ZmoRef<QoxSourceKey>& source_key,
                            const ZmoRef<QoxNode>& derived) {
  std::unique_ptr<HlxDerivedSrcKey> key = TvxDerivableKinds::NewObjectKey(derived);
  auto* object_key = dynamic_cast<TvxDerivedObjSrcKey*>(key.get());
  if (!object_key) return true;  // of no derivable kind: nothing to keep
  object_key->SetNodeId(0);
  TvxDerFolderMultiNode* folder = occurrence.GetFolderNode(FolderTypeOf(derived, Classify::kQuick));
  if (!folder) return false;
  HlxBaseDerivedNode* leaf = folder->Add(TvxDerivableKinds::NewObjectNode(derived), std::move(key));
  if (!leaf) return false;
  root.AddInvNodeRef(leaf->GetSrcInfo(), source_key);
  leaf->SetState(DerivedState::kDerived);
  return true;
}

// Binds the derived geometry of a sketch that the record lists to the sketch's key builder, so
// that the sketch keeps its curves rather than gaining copies. Planar geometry whose source the old
// derive could not name waits for it in the copier's record of unreached sources, which takes over
// its old source key.
void KeepSketchGeometry(QoxDerivedInfoPerOcc& record, const ZmoRef<QoxNode>& sketch,
                        const ZmoRef<QoxDerivedObjKeyBuilder>& key, const QoxFragment& fragment,
                        QoxDerivedAssemblyCopier& copier) {
  auto* keeper = dynamic_cast<TvxSketchGeometryKeeper*>(key.Get());
  if (!keeper) return;
  std::vector<ZmoRef<QoxSourceKey>> handed_over;
  for (const auto* ids : {&record.sketch2d_node_ids, &record.sketch3d_node_ids}) {
    for (const auto& [source_key, id] : *ids) {
      const ZmoRef<QoxNode> geometry = fragment.GetNode(id);
      if (!geometry) continue;
      const auto planar = ZmoCast<QoxGeometry2>(geometry);
      if (planar && planar->GetPlanarSketch() != sketch) continue;
      if (planar && ids == &record.sketch2d_node_ids && NamesNoSource(source_key)) {
        copier.GetDAInvalidNodeRefMigr(QoxDerivedAssemblyCopier::kCreate)
            ->AddNodeRef(geometry, source_key);
        handed_over.push_back(source_key);
        continue;
      }
      const ZmoRef<QoxNode> source = SourceOf(source_key);
      if (!source) continue;
      keeper->AddSketchGeom(source.Peek()->GetNodeId(), geometry);
      // A block placed in the sketch keeps its instance, on the key builder of its source.
      const auto planar_key = ZmoCast<QoxSketch2dKeyBuilder>(key);
      if (!planar_key || !ZmoIs<QoxRigidSetInstance2>(geometry)) continue;
      if (const auto instance_key =
              planar_key->FindSBInstanceKeyBuilder(source.Peek()->GetNodeId()))
        instance_key->SetTrgNode(geometry);
    }
  }
  for (const auto& source_key : handed_over) record.sketch2d_node_ids.erase(source_key);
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

}  // namespace

bool TvxRootDANode::MigrateFrom(ZmoRef<QoxDerivedAssemblyCopier> copier,
                                QoxDARearchPacket* packet) {
  EnterMigrationMode();
  if (!packet || !copier) return false;
  const ZmoRef<QoxFragment> fragment = copier->GetFragment();

  // Old nodes that have no place in the new architecture.
  for (const auto& node : packet->DeadWeight)
    if (node) Zmo::Destroy(node);

  ZmoRef<QoxDerivedAssembly> assembly = copier->GetDerivedAssembly();
  if (!assembly && fragment) {
    assembly = fragment->GetImmediateKindOfSuccessor<QoxDerivedAssembly>(copier);
    if (!assembly) {
      // A copier of nothing: it goes, and counts as upgraded.
      QoxNodeSet doomed;
      doomed.Add(copier);
      QoxFeatureUtil::DeleteNodes(doomed);
      return true;
    }
    copier->SetDerivedCollector(assembly);
  }
  if (!assembly) return false;
  if (!assembly->GetDerivedAssemblyCopier()) {
    assembly->SetDerivedCopier(copier);
    // The assembly parked its working-body mode under no owner while its copier was unknown.
    if (Packet* unowned = Packet::get(nullptr, false)) {
      packet->WorkingBodyMode = unowned->WorkingBodyMode;
      Zmo::DestroyPacket(unowned);
    }
  }

  if (!copier->GetCompDef()) {
    KeepFeaturesWithoutSource(copier, *packet);
    if (fragment) BindSharedBody(copier, assembly, *fragment);
    return true;
  }

  // The tree of the source as a reopened derive shows it, with the choices that the old records
  // made. Of the shrinkwrap, the old collector knew only some settings; the others are those of a
  // new derive.
  const QoxShrinkwrapSettings as_made = shrinkwrap_;
  if (!Initialize(ZmoRef<QoxDerivedCollector>(assembly))) return false;
  shrinkwrap_ = OldShrinkwrapOver(as_made, assembly->Shrinkwrap());
  SetWorkingBodyMode(packet->WorkingBodyMode);
  SetMSB(packet->BooleanOp.GetStyleType() == QoxDerivedBooleanOp::kMultipleBodiesStyle);

  size_t missing = 0;
  const auto records = ByPath(packet->OccInfos, missing);
  const auto object_records = ByPath(packet->OccObjInfos, missing);
  {
    const TvxAllowNonShared allow(*this);
    // An occurrence that the old derive did not record did not take part in it.
    if (TvxBodyOccMultiNode* top = GetPrimaryFolder()) {
      for (TvxDerCompNodeIterator it(top, true); !it.IsDone(); ++it) {
        auto* node = dynamic_cast<TvxBodyOccMultiNode*>(it.GetNode());
        if (!node || node->GetOccKey()->IsAssembly()) continue;
        if (!records.contains(node->GetOccKey()->GetSrcPath()))
          node->SetState(DerivedState::kExcluded);
      }
    }
    for (const auto& [path, record] : records) {
      TvxBodyOccMultiNode* node = FindBodyNode(path);
      if (!node || !record) continue;
      QoxDerivedBooleanOp op = record.Peek()->boolean_op;
      const bool excluded = op.IsExcludeByShrinkwrap();
      op.SetExcludeByShrinkwrap(false);
      const DerivedState state = StateOf(op.GetBoolType());
      if (node->GetState() != state) node->SetState(state);
      // The occurrence stays where the old derive placed it.
      node->GetOccKey()->SetPos(record.Peek()->transform);
      if (TvxBodyOccFeatSrcKey* bodies = node->GetOccKey()->GetBodyOccFeatKey()) {
        if (const Packet::Color* color = EntryFor(packet->OccColors, path))
          bodies->SetCol(color->name, color->is_override);
        bodies->SetFailedBooleanOperation(op.GetStyleType() ==
                                          QoxDerivedBooleanOp::kMultipleBodiesStyle);
      }
      if (!excluded) continue;
      // What a shrinkwrap left out, it left out with everything below.
      node->GetOccKey()->SetExcludedBySW(true);
      for (TvxDerCompNodeIterator below(node, true); !below.IsDone(); ++below)
        if (auto* key = dynamic_cast<TvxBodyOccSrcKey*>(below.GetKey())) key->SetExcludedBySW(true);
    }
  }
  // The other objects that each occurrence brought are derived again.
  {
    const TvxAllowNonShared allow(*this);
    for (const auto& [path, record] : object_records) {
      if (!record ||
          (record.Peek()->object_node_ids.empty() && record.Peek()->kuplet_interfaces.empty()))
        continue;
      TvxDerivedCompSrcKey* top = GetPrimaryOthersKey();
      TvxDerivedCompSrcKey* key = top ? top->FindCompKeyOf(path) : nullptr;
      auto* node = key ? dynamic_cast<TvxOtherOccMultiNode*>(key->GetParent()) : nullptr;
      if (!node || !node->Setup()) return false;
      for (const auto& [source_key, id] : record.Peek()->object_node_ids) {
        if (NamesNoSource(source_key)) {
          const ZmoRef<QoxNode> derived = fragment ? fragment->GetNode(id) : nullptr;
          if (derived && !AddObjectWithoutSource(*this, *node, source_key, derived)) return false;
          continue;
        }
        const ZmoRef<QoxNode> source = SourceOf(source_key);
        TvxDerivedObjSrcKey* leaf = source ? key->FindSrcKeyOf(source) : nullptr;
        // The derive has no place for an object that it brought: it cannot be rebuilt.
        if (!leaf) return false;
        leaf->GetParent()->SetState(DerivedState::kDerived);
      }
      // So are its Kuplets, known by the interface ids of their sources.
      const SvxQueryCompInterface* query = SvxQueryCompInterface::Of(key->GetSrcComp());
      for (const auto& [source_id, target] : record.Peek()->kuplet_interfaces) {
        const QoxInterfaceId id(source_id);
        if (id.IsNil()) continue;
        // A Kuplet that the source no longer has is no longer derived; its old target stays.
        const ZmoRef<QoxNode> source = query ? query->GetInterfaceNode(id) : nullptr;
        if (!source) continue;
        TvxDerivedObjSrcKey* leaf = key->FindSrcKeyOf(source);
        if (!leaf) return false;
        leaf->GetParent()->SetState(DerivedState::kDerived);
      }
    }
  }
  const bool every_occurrence_gone =
      missing == packet->OccInfos.size() + packet->OccObjInfos.size();

  QoxNodeSet nodes;
  if (!copier->Synchronize(*this, nodes)) return false;
  const ZmoRef<QoxDerivedCompKeyBuilder> primary = copier->GetPrimaryKey();
  if (!primary) {
    if (every_occurrence_gone) (void)copier->BreakLink();
    return every_occurrence_gone;
  }

  // The folders that the upgrade made for the occurrences go to their key builders.
  for (const auto& [path, record] : object_records) {
    if (!record) continue;
    const auto occurrence_key = ZmoCast<QoxBodyOccKeyBuilder>(primary->FindCompKeyOf(path));
    const ZmoRef<QoxDerivedOccDataCollector> folder = record.Peek()->occ_collector;
    if (!occurrence_key) {
      // Objects of an occurrence that the derive no longer takes cannot be bound.
      if (!record.Peek()->object_node_ids.empty() || !record.Peek()->kuplet_interfaces.empty())
        return false;
      continue;
    }
    if (folder && !folder.Peek()->GetKeyBuilder()) {
      folder->SetKeyBuilder(occurrence_key);
      occurrence_key->SetDataCollector(folder);
    }
    if (folder) fragment->DependencyChange(folder);
    const ZmoRef<QoxDAInvalidNodeRefMigr> unreached =
        copier->GetDAInvalidNodeRefMigr(QoxDerivedAssemblyCopier::kExistingOnly);
    std::vector<ZmoRef<QoxSourceKey>> handed_over;
    for (const auto& [source_key, id] : record.Peek()->object_node_ids) {
      const ZmoRef<QoxNode> derived = fragment->GetNode(id);
      ZmoRef<QoxDerivedObjKeyBuilder> object_key;
      if (NamesNoSource(source_key)) {
        // The record of unreached sources owns the old key from now on.
        object_key = unreached ? ZmoCast<QoxDerivedObjKeyBuilder>(unreached->FindKeyOf(source_key))
                               : nullptr;
        if (object_key) handed_over.push_back(source_key);
      } else if (const ZmoRef<QoxNode> source = SourceOf(source_key)) {
        object_key = occurrence_key->FindSrcKeyOf(source);
      }
      if (!object_key || !derived) continue;
      object_key->SetTrgNode(derived);
      KeepSketchGeometry(*record.Get(), derived, object_key, *fragment, *copier);
    }
    for (const auto& source_key : handed_over) record->object_node_ids.erase(source_key);
    TvxOldKuplets::Bind(occurrence_key, record.Peek()->kuplet_interfaces);
  }

  // The new key builders take over what the old derive made.
  for (const auto& [path, record] : records) {
    if (!record) continue;
    const auto feature = ZmoCast<QoxDerivedOccFeature>(record.Peek()->occ_feature);
    if (!feature) continue;
    Zmo::DestroyPacket(QoxDerivedOccFeaturePacket::get(feature, false));
    const auto occurrence_key = ZmoCast<QoxBodyOccKeyBuilder>(primary->FindCompKeyOf(path));
    if (!occurrence_key) continue;
    ZmoRef<QoxDerivedOccDataCollector> folder = feature->GetOccCollector();
    if (!folder) folder = occurrence_key->GetDataCollector();
    if (folder) {
      folder->SetKeyBuilder(occurrence_key);
      occurrence_key->SetDataCollector(folder);
    }
    const ZmoRef<QoxBody>* cached = EntryFor(packet->OccCachedBodies, path);
    if (occurrence_key->IsExcludedBySW()) {
      QoxNodeSet doomed;
      doomed.Add(feature);
      if (cached && *cached) doomed.Add(*cached);
      QoxFeatureUtil::DeleteNodes(doomed);
      continue;
    }
    const ZmoRef<QoxBodyOccFeatKeyBuilder> feature_key = occurrence_key->GetBodyOccFeatKey();
    if (!feature_key) continue;
    feature_key->SetTrgNode(feature);
    feature->SetKeyBuilder(feature_key);
    feature_key->SetFailedBooleanOperation(record.Peek()->failed_flag != 0);
    if (cached && *cached) feature_key->SetCachedBody(*cached);
    if (folder) fragment->DependencyChange(folder);
    fragment->DependencyChange(feature);
  }
  // A feature that its folder holds now stands no longer among the derive's own children.
  for (const auto& child : QoxBrowserUtil::GetBrowserChildren(assembly)) {
    const auto feature = ZmoCast<QoxDerivedOccFeature>(child);
    if (!feature) continue;
    Zmo::DestroyPacket(QoxDerivedOccFeaturePacket::get(feature, false));
    if (feature->GetOccCollector()) assembly->RemoveChild(feature);
  }
  BindSharedBody(copier, assembly, *fragment);
  for (const auto& [path, ids] : packet->OccMaintainedIds) {
    const std::optional<QoxPassiveOccPath> at = PathOf(path);
    if (!at) continue;
    if (const auto key = ZmoCast<QoxBodyOccKeyBuilder>(primary->FindCompKeyOf(*at)))
      key->SetMaintainedIdMap(ids);
  }
  fragment->DependencyChange(assembly);
  fragment->DependencyChange(copier);
  return true;
}
