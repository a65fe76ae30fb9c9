// The phases of a load, and two ways to take part in them: hooks, and named loading contexts.
//
// A load constructs every object, reads their fields, then goes through the phases below, each
// over the whole document. It belongs to no transaction. Another document may be loaded meanwhile.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/storage/object.h"

enum class ZmoLoadPhase {
  kRead,            // every object has its fields; FixPtrs follows
  kFixed,           // PostRestore follows
  kFeatureUpgrade,  // every object is restored; the migrators follow
  kMigrated,        // the loading contexts follow, then packets and deferred deletions go
  kLoaded,
};

// While it exists, `action` runs at that phase for each segment of every load. An error ends it.
class ZmoLoadHook {
 public:
  using Action = std::function<WyxResult(ZmoSegment&)>;

  ZmoLoadHook(ZmoLoadPhase phase, Action action);
  ZmoLoadHook(const ZmoLoadHook&) = delete;
  ~ZmoLoadHook();

  static WyxResult RunAll(ZmoLoadPhase phase, ZmoSegment& segment);

 private:
  ZmoLoadPhase phase_;
  Action action_;
};

// Objects enrolled for later work. It may grow while it is walked, and its objects may die:
//   for (size_t i = 0; i < context->Objects(); ++i)
//     if (const auto copier = ZmoCast<QoxCopier>(context->Object(i))) ...
class ZmoObjectContext {
 public:
  // An object is held once, however often it is added.
  void Add(const ZmoRefBase& object);
  size_t Objects() const { return objects_.size(); }
  ZmoRef<> Object(size_t index) const { return objects_.at(index); }

 private:
  std::vector<ZmoRef<>> objects_;
  std::unordered_set<ZmoRefBase> held_;
};

// Work to do once for a loaded segment, on the objects that joined from their PostRestore.
class ZmoSegmentLoadingContextZmoRef : public ZmoObjectContext {
 public:
  virtual ~ZmoSegmentLoadingContextZmoRef() = default;
  // Called after the migrators. Contexts complete in the order of their names.
  virtual void Complete() = 0;
};
using ZmoSegmentLoadingContext = ZmoSegmentLoadingContextZmoRef;

// A static object that makes the loading contexts of one name.
class ZmoSegmentLoadingContextZmoRefFactory {
 public:
  explicit ZmoSegmentLoadingContextZmoRefFactory(std::wstring name);
  ZmoSegmentLoadingContextZmoRefFactory(const ZmoSegmentLoadingContextZmoRefFactory&) = delete;
  virtual ~ZmoSegmentLoadingContextZmoRefFactory();

  static ZmoSegmentLoadingContextZmoRefFactory* Get(const std::wstring& name);

  const std::wstring& Name() const { return name_; }
  virtual std::unique_ptr<ZmoSegmentLoadingContextZmoRef> Create(ZmoSegment& segment) = 0;

 private:
  std::wstring name_;
};

namespace Zmo {

// The segment that the innermost load is working on; null outside a load.
ZmoSegment* LoadingSegment();

// That segment's context, made on first use; null outside a load or without a factory.
ZmoSegmentLoadingContextZmoRef* SegmentLoadingContextZmoRef(const std::wstring& name);
ZmoSegmentLoadingContextZmoRef* ExistingSegmentLoadingContextZmoRef(const std::wstring& name);

// For work that another thread finishes on what was read: `finish` waits for it and tells whether
// it holds together. A load runs these once its phases are over and its links have opened, and
// fails with the first error; outside a load it runs at once, and this answers what it tells.
WyxResult AwaitBeforeLoaded(std::function<WyxResult()> finish);

// Refuses the document being loaded: its load fails with `reason`. Returns that error.
WyxResult MigrationNotSupported(const ZmoMetaType* type, const ZmoRefBase& object,
                                const std::wstring& reason);

}  // namespace Zmo
