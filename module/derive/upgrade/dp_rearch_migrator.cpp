// The re-architecture of derived parts of the earlier architecture: each copier gets the tree of
// today, rebuilt from the maps that its packet holds, and each of its new key builders takes the
// object that the old derive had made, which so keeps its node id. A part-family member's derive
// gets a copier of its own kind first.
#include <algorithm>
#include <memory>

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/derive_attributes.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/part/dp_migration_binder.h"
#include "module/derive/documents/part/dp_rearch_packet.h"
#include "module/derive/family/famlet.h"
#include "module/derive/kuplets/kuplet_folder.h"
#include "module/derive/kuplets/kuplet_key_builder.h"
#include "module/derive/punches/punch_keys.h"
#include "module/derive/sketches/block_def_keys.h"
#include "module/derive/sketches/block_instance_keys.h"
#include "module/derive/sketches/sketch3d_key_builder.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/resources/message_ids.h"
#include "module/storage/migration_plan.h"
#include "platform/model/bodies/body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/geometry/geometry3.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/sketches/constraints.h"
#include "platform/model/sketches/sketch3d.h"
#include "platform/model/sketches/sketch_blocks.h"

namespace {

using enum FolderType;

// The object carried the mark of a helper: its key builder says so now.
void TakeDerivedByDep(const ZmoRef<QoxDerivedObjKeyBuilder>& key, const ZmoRef<QoxNode>& object) {
  if (!key || !object) return;
  if (const auto helper = object->FindAttribute<QoxDeriveHelperAttribute>()) {
    key->SetDerivedByDep(true);
    object->DeleteAttribute(helper);
  }
}

// The key builder of that source node id, at any depth of the folder.
ZmoRef<QoxDerivedObjKeyBuilder> KeyOf(const ZmoRef<QoxDerivedFolderKeyBuilder>& folder,
                                      uint32_t id) {
  if (!folder) return {};
  for (const auto& key : folder->GetLeafKeys())
    if (key->GetSrcNodeId() == id) return key;
  return {};
}

class Binder final : public TvxDPMigrationBinder {
 public:
  bool Bind(const ZmoRef<QoxDerivedPartCopier>& copier, QoxDPRearchPacket& packet) const override {
    const auto part = copier->GetDerivedPart();
    BindBodies(*copier, *part, packet);
    BindPunches(*copier, packet);
    // An object that cannot be bound fails the rebuild, but all the others are bound: else the
    // next compute would make them a second time beside those that the old derive made.
    const bool objects_bound = BindObjects(*copier, packet);
    BindSketches(*copier, packet);
    BindSketches3d(*copier, packet);
    BindKuplets(*copier, packet);
    return objects_bound;
  }

 private:
  static void BindBodies(const QoxDerivedPartCopier& copier, const QoxDerivedPart& part,
                         const QoxDPRearchPacket& packet) {
    const auto folder = ZmoCast<QoxDerivedBodyFolderKeyBuilder>(copier.FindFolderKey(kSolidBodies));
    if (!folder) return;
    for (const auto& [id, node] : packet.Bodies) {
      const auto body = ZmoCast<QoxBody>(node);
      const auto key = ZmoCast<QoxBodyKeyBuilder>(folder->FindObjKey(id));
      if (!body || !key) continue;
      using Among = QoxBodyKeyBuilder::Among;
      auto feature = QoxBodyKeyBuilder::GetDerivedBodyFeature(body, QoxDerivedBodyCopier::g_guid,
                                                              Among::kDependents);
      if (!feature)
        feature = QoxBodyKeyBuilder::GetDerivedBodyFeature(body, QoxWorkBodyInitializer::g_guid,
                                                           Among::kDependents);
      if (!feature) continue;
      key->SetTrgNode(feature);
      TakeDerivedByDep(key, feature);
    }
    // A reduced-memory derive kept no copy of a body, yet its feature carries the source's bodies;
    // the tagging feature too stands on the derive whatever bodies it lists.
    const auto fragment = part.GetFragment();
    const auto parent = ZmoCast<QoxMultiDerivedEnt>(folder->GetParent());
    for (const auto& node : fragment->GetImmediateDependencies(ZmoRef<QoxNode>(&part))) {
      const auto feature = ZmoCast<QoxFeature>(node);
      if (!feature || !parent) continue;
      if (feature->GetTemplateGUID() == QoxBodyInitializer::g_guid) {
        auto tagging = folder->GetTaggingKey();
        if (!tagging) tagging = parent->AddLeafWith<QoxTaggingFeatKeyBuilder>();
        if (tagging) tagging->SetTrgNode(feature);
      } else if (feature->FindAttribute<QoxRMMFeatureAttribute>()) {
        if (const auto key = parent->AddLeafWith<QoxRMMFeatKeyBuilder>()) key->SetTrgNode(feature);
      }
    }
  }

  static void BindPunches(const QoxDerivedPartCopier& copier, const QoxDPRearchPacket& packet) {
    const auto folder = ZmoCast<QoxDerivedPunchFolderKeyBuilder>(copier.FindFolderKey(kPunches));
    if (!folder || packet.Punches.empty()) return;
    folder->SetPunchWires(ZmoCast<QoxWireSet>(packet.PunchWires));
    for (const auto& [id, tool] : packet.Punches)
      if (const auto key = folder->FindObjKey(id); key && tool) key->SetTrgNode(tool);
  }

  // A surface body is bound through the feature that carries it, which it must have; one without
  // is skipped, and the answer is false.
  static bool BindObjects(const QoxDerivedPartCopier& copier, const QoxDPRearchPacket& packet) {
    bool all_bound = true;
    for (const auto& [id, node] : packet.Objects) {
      if (!node) continue;
      FolderType type = kNone;
      ZmoRef<QoxNode> target = node;
      if (ZmoIs<QoxPlane>(node) || ZmoIs<QoxLine3>(node) || ZmoIs<QoxPoint3>(node)) {
        type = kWorkGeometry;
      } else if (const auto body = ZmoCast<QoxBody>(node)) {
        type = kSurfaceBodies;
        target = QoxBodyKeyBuilder::GetDerivedBodyFeature(body, QoxSurfaceBodyInitializer::g_guid,
                                                          QoxBodyKeyBuilder::Among::kDependents);
        if (!target) {
          all_bound = false;
          continue;
        }
      } else if (ZmoIs<QoxReal>(node)) {
        type = kParameters;
      } else {
        continue;
      }
      const auto key = KeyOf(copier.FindFolderKey(type), id);
      if (!key) continue;
      key->SetTrgNode(target);
      TakeDerivedByDep(key, node);
    }
    return all_bound;
  }

  static void BindSketches(const QoxDerivedPartCopier& copier, QoxDPRearchPacket& packet) {
    for (auto& [id, record] : packet.SketchInfos) {
      if (!record) continue;
      const auto sketch = record->GetSketch();
      const bool is_block = ZmoIs<QoxSketchRigidSetDef>(sketch);
      const auto key = ZmoCast<QoxSketch2dKeyBuilder>(
          KeyOf(copier.FindFolderKey(is_block ? kBlocks : kSketches), id));
      if (key && sketch) {
        key->SetTrgNode(sketch);
        key->TakeRecordedSource(static_cast<DerivedSketchType>(record->GetSketchType()),
                                record->GetSourceCheckSum());
      }
      Zmo::Destroy(record);
      if (!key || !key->GetTrgNode()) continue;
      TakeDerivedByDep(key, sketch);
      for (auto entry = packet.SketchGeoms.begin(); entry != packet.SketchGeoms.end();) {
        const auto geometry = ZmoCast<QoxGeometry2>(entry->second);
        if (!entry->second) {
          entry = packet.SketchGeoms.erase(entry);
        } else if (geometry && ZmoRef<QoxNode>(geometry->GetPlanarSketch()) == sketch) {
          key->AddSketchGeom(entry->first, geometry);
          // A block placed in the sketch stays the instance that the old derive made.
          if (const auto instance = ZmoCast<QoxRigidSetInstance2>(geometry); instance && !is_block)
            if (const auto instance_key = key->FindSBInstanceKeyBuilder(entry->first))
              instance_key->SetTrgNode(instance);
          entry = packet.SketchGeoms.erase(entry);
        } else {
          ++entry;
        }
      }
      const auto block = ZmoCast<QoxSketchBlockDefKeyBuilder>(key);
      const auto definition = ZmoCast<QoxSketchRigidSetDef>(sketch);
      if (!block || !definition) continue;
      // Each definition takes its own constraints; the others wait for their definition's turn.
      const auto own = definition->GetConstraints();
      const auto is_own = [&](const ZmoRef<QoxNode>& constraint) {
        return std::ranges::any_of(
            own, [&](const auto& of) { return ZmoRef<QoxNode>(of) == constraint; });
      };
      for (auto entry = packet.BlockConstraints.begin(); entry != packet.BlockConstraints.end();) {
        if (!entry->second) {
          entry = packet.BlockConstraints.erase(entry);
        } else if (ZmoIs<QoxConstraint>(entry->second) && is_own(entry->second)) {
          block->AddConstraint(entry->first, entry->second);
          entry = packet.BlockConstraints.erase(entry);
        } else {
          ++entry;
        }
      }
    }
  }

  // Each takes the Kuplet of the derive that its entry names, as that was copied from the source.
  static void BindKuplets(const QoxDerivedPartCopier& copier, const QoxDPRearchPacket& packet) {
    const auto folder = ZmoCast<QoxDerivedKupletFolderKeyBuilder>(copier.FindFolderKey(kKuplets));
    if (!folder) return;
    for (const auto& [source, target] : packet.Kuplets)
      if (const auto key = folder->FindObjKey(source))
        (void)key->TakeOldTarget(target.id, target.number);
  }

  static void BindSketches3d(const QoxDerivedPartCopier& copier, QoxDPRearchPacket& packet) {
    for (const auto& [id, node] : packet.Sketches3d) {
      const auto sketch = ZmoCast<QoxSketch3d>(node);
      const auto key = ZmoCast<QoxSketch3dKeyBuilder>(KeyOf(copier.FindFolderKey(k3dSketches), id));
      if (!sketch || !key) continue;
      key->SetTrgNode(sketch);
      TakeDerivedByDep(key, sketch);
      if (const auto sum = sketch->FindAttribute<QoxSketch3dSourceCheckSumAttribute>())
        key->TakeRecordedSource(key->GetDerivedSketchType(), sum->GetCheckSum());
      for (auto entry = packet.Sketch3dGeoms.begin(); entry != packet.Sketch3dGeoms.end();) {
        const auto geometry = ZmoCast<QoxGeometry3>(entry->second);
        if (!entry->second) {
          entry = packet.Sketch3dGeoms.erase(entry);
        } else if (geometry && geometry->GetSketch3d() == sketch) {
          key->AddSketchGeom(entry->first, geometry);
          entry = packet.Sketch3dGeoms.erase(entry);
        } else {
          ++entry;
        }
      }
    }
  }
};

const Binder g_binder;

// A migration that fails keeps the old objects as they are, and says so on the derive.
void ReportFailure(const ZmoRef<QoxDerivedPart>& part) {
  if (part)
    part->AddFailure(part->GetLabel(),
                     WyxResult::PostResultN(TvxMessage::kOldDeriveNotRebuilt, "Derived/DerivedPart",
                                            {part->GetLabel()}));
}

class QoxDPRearchMigrator : public ZmoSegmentMigrator {
 public:
  QoxDPRearchMigrator() : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDPRearchMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; context && i < context->Objects(); ++i) {
      ZmoRef<QoxDerivedPartCopier> copier = ZmoCast<QoxDerivedPartCopier>(context->Object(i));
      auto* packet = copier ? QoxDPRearchPacket::get(copier, false) : nullptr;
      if (!packet) continue;
      const auto part = copier->GetDerivedPart();
      std::unique_ptr<TvxRootDPNode> root = packet->FamletRow
                                                ? std::make_unique<TvxRootFamletNode>()
                                                : std::make_unique<TvxRootDPNode>();
      const bool migrated = root->MigrateFrom(copier, packet);
      // A member of a part family has a copier of its own kind now.
      if (!copier && root->GetDerivedCollector())
        copier = ZmoCast<QoxDerivedPartCopier>(root->GetDerivedCollector()->GetDerivedCopier());
      if (copier) copier->ClearRecomputeNodes();
      if (!migrated) ReportFailure(part);
      root.reset();
      Zmo::DestroyPacket(packet);
    }
  }
};

QoxDPRearchMigrator g_migrator;

}  // namespace
