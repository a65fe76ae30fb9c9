// Fills an empty database from the contents of its file (see document_file.h), trusting none of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/storage/database.h"
#include "platform/storage/internal/dormant_refs.h"
#include "platform/storage/internal/load_scope.h"
#include "platform/storage/stream.h"

class ZmoDocumentReader : public ZmoStream {
 public:
  ZmoDocumentReader(ZmoDatabase& database, std::string contents);

  // Constructs the objects and reads their fields. The stream tells whether that Failed.
  void ReadObjects();
  // Takes the objects through the phases of the load.
  WyxResult Restore(const ZmoLoadOptions& options);
  // What other threads are still finishing for the objects (Zmo::AwaitBeforeLoaded).
  ZmoLoadScope::Awaited TakeAwaited() { return scope_.TakeAwaited(); }

 private:
  // The levels are migration instances where the file is older.
  struct StoredClass {
    const ZmoMetaType* type = nullptr;
    std::vector<const ZmoMetaType*> levels;
    std::vector<const ZmoMetaType*> levels_with_records;
  };
  struct StoredObject {
    ZmoRef<> ref;
    const StoredClass* stored_class;
  };
  struct StoredSegment {
    ZmoSegment* segment;
    std::vector<StoredObject> objects;
  };
  struct Link {
    ZmoDocumentLink document;
    const ZmoDatabase* open;
  };
  using SegmentAction = std::function<WyxResult(const StoredSegment&)>;

  template <typename T>
  T Next() {
    T value{};
    Read(value);
    return value;
  }
  ZmoRefBase NextRef() override;

  void ReadHead();
  StoredClass ReadClass();
  void ReadSegment();
  Link ReadLink();
  ZmoRefBase ReadOutsider();
  void ReadFields();

  WyxResult ForEachSegment(const SegmentAction& action);
  WyxResult RunPhase(ZmoLoadPhase phase, const ZmoLoadOptions& options);
  WyxResult FixPtrs(const StoredSegment& stored);
  WyxResult PostRestore(const StoredSegment& stored);
  WyxResult Migrate(const StoredSegment& stored);
  WyxResult CompleteContexts(const StoredSegment& stored);
  void FinishLoading();

  ZmoDatabase& database_;
  ZmoLoadScope scope_;
  std::vector<StoredClass> classes_;
  std::vector<StoredSegment> segments_;
  std::vector<Link> links_;
  std::vector<ZmoRefBase> targets_ = {ZmoRefBase()};  // by their number in the file
};
