// Migrators that bring the body features of older derived parts into today's browser: each body
// learns what became of it in the part, and the features leave the folders that some releases put
// around them, to stand under the derived part itself.
#include <ranges>

#include "module/derive/bodies/body_collector.h"
#include "module/derive/bodies/body_successors.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/derived_part_util.h"
#include "module/derive/documents/derived_util.h"
#include "module/storage/migration_plan.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature.h"

namespace {

class QoxAttachBodyAttributeMigrator : public ZmoSegmentMigrator {
 public:
  QoxAttachBodyAttributeMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxAttachBodyAttributeMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; context && i < context->Objects(); ++i)
      if (const auto copier = ZmoCast<QoxDerivedPartCopier>(context->Object(i)))
        QoxDerivedPartUtil::AttachBodySuccessorAttributes(copier);
  }
};

class QoxDPECOBrowserMigrator : public ZmoSegmentMigrator {
 public:
  QoxDPECOBrowserMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDPECOBrowserMigrator")) {}

  // Each folder leaves the derived part that held it, where the release before took every folder
  // out of the last one handled, and left dead children in the others. The features stand first
  // under the derive, in their order, as a derive of today has them.
  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    std::vector<std::pair<ZmoRef<QoxDerivedPart>, ZmoRef<QoxDerivedBodyCollector>>> folders;
    for (size_t i = 0; context && i < context->Objects(); ++i) {
      const auto copier = ZmoCast<QoxDerivedPartCopier>(context->Object(i));
      const auto part = copier ? copier->GetDerivedPart() : nullptr;
      if (!part) continue;
      ZmoRef<QoxNode> moved;
      for (const auto& node : QoxDerivedPartUtil::GetDerivedSolidFeatures(part)) {
        const auto feature = ZmoCast<QoxFeature>(node);
        const auto folder = feature ? QoxDerivedBodyCollector::Around(feature) : nullptr;
        if (!folder) continue;
        const std::wstring label = feature->GetBrowserLabel();
        if (std::ranges::find(folders, std::pair{part, folder}) == folders.end())
          folders.emplace_back(part, folder);
        QoxBrowserUtil::RemoveBrowserChild(part, folder);
        QoxDerivedUtil::RemoveCollectorChild(folder, feature);
        QoxBrowserUtil::MakeBrowserInvisible(feature);
        feature->SetBrowserLabel(label);
        part->AddChild(feature);
        if (moved)
          (void)QoxBrowserUtil::DoReorderSurgery(feature, moved, QoxBrowserUtil::kAfter);
        else
          (void)QoxBrowserUtil::DoReorderSurgery(feature, part, QoxBrowserUtil::kFirstChild);
        moved = feature;
      }
      part->GetFragment()->DependencyChange(part);
    }
    for (const auto& [part, folder] : std::views::reverse(folders)) {
      part->RemoveChild(folder);
      Zmo::Destroy(folder);
    }
  }
};

QoxAttachBodyAttributeMigrator g_body_successors;
QoxDPECOBrowserMigrator g_body_folders;

}  // namespace
