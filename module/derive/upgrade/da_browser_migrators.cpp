// The browser of an old derived assembly, rearranged as today's shows it: each occurrence's
// feature in the folder of its occurrence, the assembly's own objects in a folder of their own,
// and the labels of features and folders alike.
#include <algorithm>
#include <ranges>
#include <vector>

#include "module/derive/bodies/body_collector.h"
#include "module/derive/documents/assembly/derived_assembly_util.h"
#include "module/derive/documents/assembly/legacy_occurrence_records.h"
#include "module/derive/documents/derived_labels.h"
#include "module/derive/documents/derived_util.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/upgrade/da_migration_context.h"
#include "module/storage/migration_plan.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/node_event.h"
#include "platform/model/documents/part.h"

namespace {

using namespace TvxDAMigration;

// The derive keeps its features out of the folders.
bool KeepsFeaturesApart(const QoxDerivedAssembly& assembly) {
  // Either flag is enough. QoxDAECOBrowserMigrator then leaves the feature under the derive and
  // only gives it the label of its occurrence's folder.
  return assembly.Has(CollectorFlag::kReducedMemory) ||
         assembly.Shrinkwrap().Has(ShrinkwrapFlag::kLegacySingleBody);
}

// Takes the node from the assembly's own children into the folder.
void MoveIntoFolder(const ZmoRef<QoxDerivedAssembly>& assembly, const ZmoRef<QoxNode>& node,
                    const ZmoRef<QoxBrowserCollector>& folder) {
  // The node gives up its ties to the derive first: the child link and the collector attribute go
  // before AddChild ties it to the folder.
  QoxBrowserUtil::UnHideBrowserChild(assembly, node);
  assembly->RemoveChild(node);
  if (const auto attribute = node->FindAttribute<QoxBrowserCollectorChildAttribute>())
    node->DeleteAttribute(attribute);
  // The browser order is touched only when the derive has a part; the child link below is made
  // either way.
  if (QoxDerivedAssyUtil::GetPart(assembly))
    (void)QoxBrowserUtil::DoReorderSurgery(node, folder, QoxBrowserUtil::kLastChild);
  folder->AddChild(node);
  QoxNodeEvent event(node, QoxNodeEvent::kVisibilityChanged);
  event.AddNode(folder);
  ZmoNotifier::NotifyOf(event, kZmoNotifyBefore);
}

// The folder that the record of the feature's occurrence names; null when there is none.
ZmoRef<QoxDerivedOccDataCollector> FolderMadeFor(const ZmoRef<QoxFeature>& feature,
                                                 const QoxDARearchPacket* packet) {
  if (!packet) return nullptr;
  // Two maps are joined here: OccInfos leads from the feature to its occurrence, OccObjInfos from
  // that occurrence to its folder. The first entry that names the feature decides, even if its
  // occurrence turns out to have no folder.
  for (const auto& [occurrence, info] : packet->OccInfos) {
    if (!info || info->occ_feature != feature) continue;
    const auto record = packet->OccObjInfos.find(occurrence);
    return record != packet->OccObjInfos.end() && record->second ? record->second->occ_collector
                                                                 : nullptr;
  }
  return nullptr;
}

// The derive's occurrence features, with those that stand in a body folder of the first releases
// ("Derived Body"), under the derive or under the folder of an occurrence.
QoxDerivedAssembly::Features FeaturesOf(const ZmoRef<QoxDerivedAssembly>& assembly) {
  QoxDerivedAssembly::Features features =
      assembly->GetOccurrenceFeatures(QoxDerivedAssembly::kAllFeatures);
  // Body folders are looked for in two places only: directly under the derive and directly under
  // each occurrence folder.
  QoxBrowserUtil::Nodes places = QoxBrowserUtil::GetBrowserChildren(assembly);
  for (const auto& folder : assembly->GetOccurrenceDataCollectors())
    for (const auto& child : QoxBrowserUtil::GetBrowserChildren(folder)) places.push_back(child);
  const QoxDerivedCopier* copier = assembly->GetDerivedCopier().Peek();
  for (const auto& place : places) {
    const auto body_folder = ZmoCast<QoxDerivedBodyCollector>(place);
    if (!body_folder) continue;
    for (const auto& feature : body_folder->GetChildrenOf<QoxFeature>()) {
      // Left out are features of other kinds, those the copier counts as deleted, and those
      // already listed, so that a feature found both ways is not moved twice. Without a copier
      // none counts as deleted.
      if (!TvxOccurrenceFeature::Is(feature) || (copier && copier->IsDeletedNode(feature)) ||
          std::ranges::find(features, feature) != features.end())
        continue;
      features.push_back(feature);
    }
  }
  return features;
}

// The features of each occurrence go into their folders, and the assembly's objects into one. The
// body folders of the first releases go.
class QoxDAECOBrowserMigrator : public ZmoSegmentMigrator {
 public:
  QoxDAECOBrowserMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDAECOBrowserMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    if (!context) return;
    // A body folder may hold several features, so it is only noted here and destroyed after the
    // loop over all assemblies. Until then the remaining features still have to be taken out of
    // it.
    std::vector<ZmoRef<QoxDerivedBodyCollector>> body_folders;
    for (size_t i = 0; i < context->Objects(); ++i) {
      const auto assembly = ZmoCast<QoxDerivedAssembly>(context->Object(i));
      if (!assembly) continue;
      const ZmoRef<QoxFragment> fragment = assembly->GetFragment();
      // FeaturesOf returns a list of its own, so moving features between parents does not disturb
      // this loop.
      for (const auto& feature : FeaturesOf(assembly)) {
        // Read before the feature is moved and written back as the last step, so the feature ends
        // with the label it had, unless it takes that of its folder below.
        std::wstring label = feature->GetBrowserLabel();
        // Taken before any link is changed, because the search for both folders below relies on
        // the links as the old document stored them.
        const QoxNodeSet dependents =
            fragment ? fragment->GetImmediateDependents(feature) : QoxNodeSet();
        ZmoRef<QoxBrowserCollector> folder;
        if (const auto occurrence_feature = ZmoCast<QoxDerivedOccFeature>(feature))
          folder = occurrence_feature->GetOccCollector();
        ZmoRef<QoxDerivedBodyCollector> body_folder;
        // The first match of each kind wins. An occurrence folder that the feature itself named is
        // not replaced by one found among the dependents.
        for (const auto& node : dependents.Elements()) {
          if (!folder) folder = ZmoCast<QoxDerivedOccDataCollector>(node);
          if (!body_folder) body_folder = ZmoCast<QoxDerivedBodyCollector>(node);
        }
        // The folder that the upgrade made for the feature's occurrence knows no feature yet.
        if (!folder) folder = FolderMadeFor(feature, PacketOf(CopierOf(assembly)));
        const bool into_folder = folder && !KeepsFeaturesApart(*assembly);
        if (body_folder) {
          // This has to come before the removals below: it reads where the body folder stands in
          // the browser and uses that place for the feature.
          if (!into_folder) TakeOutOfBodyFolder(assembly, feature, body_folder);
          if (std::ranges::find(body_folders, body_folder) == body_folders.end())
            body_folders.push_back(body_folder);
          // The body folder can stand under the derive or under the occurrence folder, so it is
          // removed from both.
          QoxBrowserUtil::RemoveBrowserChild(assembly, body_folder);
          QoxBrowserUtil::RemoveBrowserChild(folder, body_folder);
          QoxDerivedUtil::RemoveCollectorChild(body_folder, feature);
        }
        if (into_folder) {
          QoxBrowserUtil::MakeBrowserInvisible(feature);
          (void)QoxBrowserUtil::DoReorderSurgery(feature, folder, QoxBrowserUtil::kFirstChild);
          // The derive lets go of the feature before the folder takes it as a child.
          assembly->RemoveChild(feature);
          folder->AddChild(feature);
        } else if (folder) {
          // The feature stays apart from its folder, so the shared label is what shows that they
          // belong to the same occurrence.
          label = folder->GetBrowserLabel();
        }
        feature->SetBrowserLabel(label);
      }
      // Announced once for each assembly, after all its features have found their places.
      if (fragment) fragment->DependencyChange(assembly);
    }
    // The folder noted last goes first, and each leaves the browser before it is destroyed.
    for (const auto& body_folder : std::views::reverse(body_folders)) {
      if (!body_folder) continue;
      QoxBrowserUtil::RemoveFromBrowser(body_folder);
      Zmo::Destroy(body_folder);
    }
  }

 private:
  // A feature that stays under the derive takes the place of its body folder there.
  static void TakeOutOfBodyFolder(const ZmoRef<QoxDerivedAssembly>& assembly,
                                  const ZmoRef<QoxFeature>& feature,
                                  const ZmoRef<QoxDerivedBodyCollector>& body_folder) {
    // With the children A, body folder, B, the feature lands between A and the body folder, and so
    // keeps the place when that folder goes. If the body folder stands elsewhere, as under an
    // occurrence folder, the feature goes last under the derive.
    if (QoxBrowserUtil::GetBrowserParent(body_folder) == ZmoRef<QoxNode>(assembly))
      (void)QoxBrowserUtil::DoReorderSurgery(feature, body_folder, QoxBrowserUtil::kBefore);
    else
      (void)QoxBrowserUtil::DoReorderSurgery(feature, assembly, QoxBrowserUtil::kLastChild);
    assembly->AddChild(feature);
  }
};

// The objects that the assembly itself brought stand in a folder of their own.
class QoxDATopLevelBrowserMigrator : public ZmoSegmentMigrator {
 public:
  QoxDATopLevelBrowserMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDATopLevelBrowserMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    ForEachOf<QoxDerivedAssembly>(context, GiveOwnObjectsAFolder);
  }

 private:
  static void GiveOwnObjectsAFolder(const ZmoRef<QoxDerivedAssembly>& assembly) {
    const auto copier = CopierOf(assembly);
    QoxDARearchPacket* packet = PacketOf(copier);
    if (!packet) return;
    // The null occurrence is the key for what belongs to the assembly itself and not to one of its
    // occurrences.
    const auto own = packet->OccObjInfos.find(nullptr);
    if (own == packet->OccObjInfos.end() || !own->second) return;
    QoxDerivedInfoPerOcc& record = *own->second.Get();
    // A record without any ids ends the work here, so no empty folder is made.
    if (record.object_node_ids.empty() && record.sketch2d_node_ids.empty() &&
        record.sketch3d_node_ids.empty())
      return;
    ZmoRef<QoxDerivedOccDataCollector> folder = record.occ_collector;
    if (!folder) {
      folder = Zmo::New<QoxDerivedOccDataCollector>(
          copier, copier->GetFragment(), QoxDerivedUtil::GetOccurrenceLabel(std::nullopt, copier));
      // Kept in the record, so that whatever reads occ_collector later finds this folder and does
      // not make a second one.
      record.occ_collector = folder;
      QoxDerivedAssyUtil::MoveOccCollectorInBrowser(assembly, folder);
    }
    // MoveIntoFolder appends at the end, so this order is the one seen in the browser: 2D
    // sketches, 3D sketches, then the other objects.
    for (const auto* ids :
         {&record.sketch2d_node_ids, &record.sketch3d_node_ids, &record.object_node_ids}) {
      for (const auto& [key, id] : *ids) {
        const auto node = folder->GetFragment()->GetNode(id);
        // An id may no longer have a node, and a node that is not visible in the browser stays
        // where it is.
        if (!node || !node->IsBrowserVisible()) continue;
        // Read anew for each node, since every move adds a child; a node listed under two keys is
        // thus moved once.
        const auto children = folder->GetChildren();
        if (std::ranges::find(children, node) != children.end()) continue;
        MoveIntoFolder(assembly, node, folder);
      }
    }
  }
};

// An old derive into one body held its occurrences' features hidden under their folders.
class QoxDAMultibodyBrowserMigrator : public ZmoSegmentMigrator {
 public:
  QoxDAMultibodyBrowserMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDAMultibodyBrowserMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    ForEachOf<QoxDerivedAssembly>(context, ShowFeaturesUnderTheirFolders);
  }

 private:
  static void ShowFeaturesUnderTheirFolders(const ZmoRef<QoxDerivedAssembly>& assembly) {
    // Set whenever there is a packet, also for an assembly without a part, for which the browser
    // work below is skipped.
    if (QoxDARearchPacket* packet = PacketOf(CopierOf(assembly)))
      packet->BooleanOp = {QoxDerivedBooleanOp::kJoin, QoxDerivedBooleanOp::kDefaultScope,
                           QoxDerivedBooleanOp::kSingleBodyStyle};
    if (!QoxDerivedAssyUtil::GetPart(assembly)) return;
    for (const auto& folder : assembly->GetOccurrenceDataCollectors()) {
      if (!folder) continue;
      QoxNodeEvent::Post(folder, QoxNodeEvent::kHealthChanged, kZmoNotifyBefore);
      const auto feature = folder->GetDerivedOccFeature();
      if (!feature) continue;
      // With reduced memory the feature is not brought into view, but it still takes the label of
      // its folder.
      if (!assembly->Has(CollectorFlag::kReducedMemory))
        QoxBrowserUtil::UnHideBrowserChild(folder, feature);
      feature->SetBrowserLabel(folder->GetBrowserLabel());
    }
  }
};

// Each occurrence's feature goes into its folder; the folders of occurrences that brought other
// objects as well stand last under the derive.
class QoxDerivedAssemblyBrowserMigrator : public ZmoSegmentMigrator {
 public:
  QoxDerivedAssemblyBrowserMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDerivedAssemblyBrowserMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    ForEachOf<QoxDerivedAssembly>(context, PutFeaturesIntoFolders);
  }

 private:
  // Works in two passes: the first moves the features into their folders, the second goes through
  // the derive's browser children and moves some of the folders to the end.
  static void PutFeaturesIntoFolders(const ZmoRef<QoxDerivedAssembly>& assembly) {
    constexpr uint32_t kWithOtherObjects = 2;
    QoxDARearchPacket* packet = PacketOf(CopierOf(assembly));
    if (!packet) return;
    for (const auto& [occurrence, info] : packet->OccInfos) {
      // The null occurrence stands for the assembly itself and has no feature to move; its objects
      // are the concern of QoxDATopLevelBrowserMigrator.
      if (occurrence.IsNull() || !info) continue;
      const auto feature = ZmoCast<QoxDerivedOccFeature>(info->occ_feature);
      if (!feature) continue;
      ZmoRef<QoxDerivedOccDataCollector> folder = feature->GetOccCollector();
      // The folder that the feature names itself comes first; the one in the occurrence's record
      // serves only when there is none. With neither, the feature stays where it is.
      if (!folder) {
        const auto record = packet->OccObjInfos.find(occurrence);
        if (record != packet->OccObjInfos.end() && record->second)
          folder = record->second->occ_collector;
      }
      if (!folder) continue;
      MoveIntoFolder(assembly, feature, folder);
      // Suppression passes from feature to folder only; a folder is not released here when its
      // feature is active.
      if (feature->IsDirectlySuppressed()) folder->SetDirectlySuppressed();
    }
    // Folders are visited in browser order and each goes to the very end, so they keep their order
    // among themselves: of F1, X, F2, where F1 and F2 qualify, first X, F2, F1 remains and then X,
    // F1, F2.
    for (const auto& child : QoxBrowserUtil::GetBrowserChildren(assembly)) {
      const auto folder = ZmoCast<QoxDerivedOccDataCollector>(child);
      if (!folder) continue;
      for (const auto& [occurrence, record] : packet->OccObjInfos) {
        if (!record || record->occ_collector != folder) continue;
        if (record->GetDeriveStyle() == kWithOtherObjects && folder->GetDerivedOccFeature()) {
          (void)QoxBrowserUtil::DoReorderSurgery(folder, assembly, QoxBrowserUtil::kLastChild);
          folder->GetFragment()->DependencyChange(folder);
        }
        // The first record that names the folder settles it, whether or not the folder was moved.
        break;
      }
    }
  }
};

// Nothing refers to these objects by name, hence the attribute. Constructing them is what hands
// each migrator's traits to ZmoSegmentMigrator, so removing one as unused would drop that step.
[[maybe_unused]] const QoxDAECOBrowserMigrator g_eco;
[[maybe_unused]] const QoxDATopLevelBrowserMigrator g_top_level;
[[maybe_unused]] const QoxDAMultibodyBrowserMigrator g_multibody;
[[maybe_unused]] const QoxDerivedAssemblyBrowserMigrator g_browser;

}  // namespace
