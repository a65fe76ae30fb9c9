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
#include <vector>

#include "platform/storage/loading.h"

class ZmoSegmentMigrationContextZmoRef : public ZmoObjectContext {
 public:
  explicit ZmoSegmentMigrationContextZmoRef(ZmoSegment* segment = nullptr) : segment_(segment) {}

  ZmoSegment* Segment() const { return segment_; }

 private:
  ZmoSegment* segment_;
};

// Names the contexts of a class, or of any class derived from it, under one step number.
struct ZmoMigrationStep {
  const ZmoMetaType* type;
  uint32_t number;
};

class ZmoSegmentMigrator {
 public:
  // Migrators run by ascending `order`, then by name. Each is given the contexts of its `steps`,
  // then its own. One whose turn has passed runs again for what is enrolled later.
  explicit ZmoSegmentMigrator(std::wstring name, int order = 0,
                              std::vector<ZmoMigrationStep> steps = {});
  ZmoSegmentMigrator(const ZmoSegmentMigrator&) = delete;
  virtual ~ZmoSegmentMigrator();

  // Null when none has that name.
  static ZmoSegmentMigrator* Get(const std::wstring& name);
  // In running order.
  static std::vector<ZmoSegmentMigrator*> All();

  const std::wstring& Name() const { return name_; }
  int Order() const { return order_; }
  bool Handles(const ZmoMigrationStep& step) const;

  // May create and destroy objects, and refuse the document (Zmo::MigrationNotSupported).
  virtual void Migrate(ZmoSegmentMigrationContextZmoRef* context) = 0;

 private:
  std::wstring name_;
  int order_;
  std::vector<ZmoMigrationStep> steps_;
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
