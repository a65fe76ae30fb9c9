// An upgrade that rebuilds a derive finds its source documents open.
#include <gmock/gmock.h>

#include <stdexcept>

#include "platform/derive/copier.h"
#include "platform/model/documents/document.h"
#include "platform/storage/migrator.h"
#include "tests/support/solids.h"
#include "tests/support/test_derive.h"

namespace {

// Takes the derived copiers of the document that loads, and notes what each could reach.
class SourceWatcher : public ZmoSegmentMigrator {
 public:
  // The hook is handed over with the object: in the feature-upgrade phase it goes through the
  // segment's objects and puts each derived copier into this migrator's context, which is what
  // Migrate later walks through.
  SourceWatcher(bool needs_sources, std::wstring source_path)
      : ZmoSegmentMigrator(
            ZmoMigratorTraits{.name = L"SourceWatcher", .needs_linked_documents = needs_sources}),
        source_path_(std::move(source_path)),
        enrol_(ZmoLoadPhase::kFeatureUpgrade, [this](ZmoSegment& segment) {
          for (const ZmoRef<>& object : segment.Objects())
            if (ZmoIs<QoxDerivedCopier>(object))
              Zmo::SegmentMigrationContextZmoRef(&segment, this)->Add(object);
          return WyxResult();
        }) {}

  // Each round overwrites both flags, so they tell of the last object in the context. With no
  // copier enrolled they stay false.
  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; i < context->Objects(); ++i) {
      const auto copier = ZmoCast<QoxDerivedCopier>(context->Object(i));
      source_open = NlxDocument::Find(source_path_) != nullptr;
      source_reached = copier && copier->GetSrcRootComp();
    }
  }

  bool source_open = false;
  bool source_reached = false;

 private:
  std::wstring source_path_;
  ZmoLoadHook enrol_;
};

TEST(UpgradeWithSources, FindsThemOpenWhenItAsksForThem) {
  // The second round is the counter-check: without the trait, the source must still be closed
  // while the migrator runs.
  for (const bool needs_sources : {true, false}) {
    TestPart source("Block.qzk"), target("Target.qzk", source.Folder());
    source.Box({0, 0, 0}, {1, 2, 3});
    const TestDerive derive(target, source);
    ASSERT_TRUE(solids::Ok(target.Recompute()));
    source.Save();
    target.Save();
    // Both documents are closed, as Find would otherwise return the source whatever the trait
    // asked for.
    target.Close();
    source.Close();

    // The watcher has to exist before the target loads, since its hook takes part in that load.
    const SourceWatcher watcher(needs_sources, source.Path());
    target.Document();
    EXPECT_EQ(watcher.source_open, needs_sources);
    EXPECT_TRUE(watcher.source_reached || !needs_sources);
    EXPECT_TRUE(NlxDocument::Find(source.Path())) << "the derive opens it once it has loaded";
  }
}

}  // namespace
