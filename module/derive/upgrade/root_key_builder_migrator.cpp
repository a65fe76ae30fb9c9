// Derived parts of older releases get the browser order of today, with their body features first,
// then the one that stands for the bodies in reduced-memory mode, then the hidden tagging feature;
// and their root entity gets the key builder of a derived part's root.
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/dp_root_key_builder.h"
#include "module/derive/tree/body_feature_types.h"
#include "module/storage/migration_plan.h"
#include "platform/model/browser/browser_info_attribute.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"

namespace {

bool IsBodyInitializer(const ZmoRef<QoxNode>& node) {
  const auto feature = ZmoCast<QoxFeature>(node);
  return feature && feature->GetTemplateGUID() == QoxBodyInitializer::g_guid;
}

class QoxRootKeyBuilderDPMigrator : public ZmoSegmentMigrator {
 public:
  QoxRootKeyBuilderDPMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxRootKeyBuilderDPMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; context && i < context->Objects(); ++i) {
      const auto copier = ZmoCast<QoxDerivedPartCopier>(context->Object(i));
      if (!copier) continue;
      if (const auto part = copier->GetDerivedPart()) OrderBrowser(part);
      GiveRootKeyBuilder(copier);
    }
  }

 private:
  // Only a browser that lost track of the derive's children is put in order.
  static void OrderBrowser(const ZmoRef<QoxDerivedPart>& part) {
    const auto browser = part->FindAttribute<QoxBrowserInfoAttribute>();
    const auto children = part->GetChildren();
    if (!browser || browser->GetChildren().size() == children.size()) return;
    const auto& listed = browser->GetChildren();
    for (const auto& child : children) {
      if (!child)
        part->RemoveChild(child);
      else if (std::ranges::find(listed, child) == listed.end())
        (void)QoxBrowserUtil::DoReorderSurgery(child, part, QoxBrowserUtil::kLastChild);
    }

    QoxBrowserUtil::Nodes order;
    ZmoRef<QoxNode> initializer, reduced_memory;
    for (const auto& child : part->GetChildren()) {
      const auto feature = ZmoCast<QoxFeature>(child);
      if (IsBodyInitializer(child))
        initializer = child;
      else if (feature && feature->FindAttribute<QoxRMMFeatureAttribute>())
        reduced_memory = child;
      else
        order.push_back(child);
    }
    for (const auto& last : {reduced_memory, initializer})
      if (last) order.push_back(last);
    QoxBrowserUtil::SortChildNodes(part, order);
    for (const auto& node : order)
      if (IsBodyInitializer(node)) QoxBrowserUtil::HideBrowserChild(part, node);
  }

  // The earlier key builder stays where it was.
  static void GiveRootKeyBuilder(const ZmoRef<QoxDerivedPartCopier>& copier) {
    const auto& root = copier->GetRootEnt();
    const auto key = root ? root->GetSrcInfo() : nullptr;
    if (!key || ZmoIs<QoxDPRootKeyBuilder>(key)) return;
    const auto replacement = Zmo::New<QoxDPRootKeyBuilder>(root, root);
    root->SetSrcInfo(replacement);
    replacement->SetParent(root);
  }
};

QoxRootKeyBuilderDPMigrator g_migrator;

}  // namespace
