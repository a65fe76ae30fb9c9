// Upgrades that need the whole segment. An old object enrols in a context while it is restored;
// the context's migrator runs when every object is.
//
//   class QoxBodiesMigrator : public ZmoSegmentMigrator {
//    public:
//     QoxBodiesMigrator()
//         : ZmoSegmentMigrator(L"QoxBodiesMigrator", kOrder, {{ZmoMeta<QoxCopier>::Get(), 13}}) {}
//     void Migrate(ZmoSegmentMigrationContextZmoRef* context) override;
//   };
//   static QoxBodiesMigrator migrator;
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/loading.h"

class ZmoSegmentMigrationContextZmoRef : public ZmoObjectContext {
 public:
  explicit ZmoSegmentMigrationContextZmoRef(ZmoSegment* segment = nullptr) : segment_(segment) {}

  ZmoSegment* Segment() const { return segment_; }

 private:
  ZmoSegment* segment_;
};

// Names the contexts of a class, or of any class derived from it, under one step number. A class
// that registers after the migrator is named by its registered name instead.
struct ZmoMigrationStep {
  const ZmoMetaType* type = nullptr;
  uint32_t number = 0;
  std::wstring_view class_name = {};

  // Null while the class is not registered.
  const ZmoMetaType* Type() const;
};

// What a migrator states of itself. A module keeps these in one table, so that the order of its
// migrators and what each takes can be read in one place.
struct ZmoMigratorTraits {
  std::wstring name;
  // Migrators run by ascending order, then by name.
  int order = 0;
  // The contexts it is given, beyond its own.
  std::vector<ZmoMigrationStep> steps;
  // The documents that the loading one links to are open before it runs, as far as they can be.
  bool needs_linked_documents = false;
};

class ZmoSegmentMigrator {
 public:
  // Each is given the contexts of its steps, then its own. One whose turn has passed runs again
  // for what is enrolled later.
  explicit ZmoSegmentMigrator(ZmoMigratorTraits traits);
  explicit ZmoSegmentMigrator(std::wstring name, int order = 0,
                              std::vector<ZmoMigrationStep> steps = {});
  ZmoSegmentMigrator(const ZmoSegmentMigrator&) = delete;
  virtual ~ZmoSegmentMigrator();

  // Null when none has that name.
  static ZmoSegmentMigrator* Get(const std::wstring& name);
  // In running order.
  static std::vector<ZmoSegmentMigrator*> All();

  const std::wstring& Name() const { return traits_.name; }
  int Order() const { return traits_.order; }
  bool NeedsLinkedDocuments() const { return traits_.needs_linked_documents; }
  bool Handles(const ZmoMigrationStep& step) const;

  // May create and destroy objects, and refuse the document (Zmo::MigrationNotSupported).
  virtual void Migrate(ZmoSegmentMigrationContextZmoRef* context) = 0;

 private:
  ZmoMigratorTraits traits_;
};

namespace Zmo {

// Null for a null segment, migrator or type, and when there is none and `create` is false.
ZmoSegmentMigrationContextZmoRef* SegmentMigrationContextZmoRef(ZmoSegment* segment,
                                                                const ZmoSegmentMigrator* migrator,
                                                                bool create = true);
// All revisions of `type` share the context.
ZmoSegmentMigrationContextZmoRef* SegmentMigrationContextZmoRef(ZmoSegment* segment,
                                                                const ZmoMetaType* type,
                                                                uint32_t step, bool create = true);

// Hands each of the segment's contexts to its migrators, and drops it. A load does this itself.
void RunMigrators(ZmoSegment& segment);

}  // namespace Zmo
