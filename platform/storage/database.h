// A document: its segments, its root object and its file. The model's documents derive from it.
//
// A reference into another document is stored with that document's path, relative to this file.
// Nothing is opened on its account: it is dormant until a database is loaded from that path.
// To read a document anew, close it first: references stay with the copy that they are bound to.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "platform/base/version_info.h"
#include "platform/storage/loading.h"
#include "platform/storage/segment.h"

class ZmoStream;

struct ZmoSaveOptions {
  using Layer = std::function<void(ZmoIDed&, ZmoStream&)>;
  struct LaidRecord {
    uint16_t revision = 0;
    Layer lay;
    size_t cut = 0;
  };

  // For tests of older files: the records of class level T are laid down by `lay(T&, ZmoStream&)`,
  // which writes each stored value itself, and are listed under `revision`. The level's own
  // Fields are not asked. With `cut`, that many bytes are taken off the end of each such record.
  template <typename T, typename Function>
  ZmoSaveOptions& LayRecord(uint16_t revision, Function lay, size_t cut = 0) {
    laid_records[T::StaticMeta()] = {
        revision, [lay](ZmoIDed& object, ZmoStream& out) { lay(static_cast<T&>(object), out); },
        cut};
    return *this;
  }

  // The document keeps its own location.
  bool as_copy = false;
  WyxVersionInfo release = WyxVersionInfo::Current();
  std::map<const ZmoMetaType*, LaidRecord> laid_records;
};

struct ZmoLoadOptions {
  // Called at each phase of this load, after the ZmoLoadHooks.
  std::function<void(ZmoLoadPhase, ZmoDatabase&)> on_phase;
  // Opens the documents that this one links to (LinkedFiles), before the first migrator that
  // needs them runs. The model's documents give one.
  std::function<void(ZmoDatabase&)> open_linked_documents;
  // Called once the last phase is through and the load's own scope has ended, while other threads
  // may still be reading for the objects (Zmo::AwaitBeforeLoaded). The load ends when both are
  // done, and may fail after it.
  std::function<void(ZmoDatabase&)> meanwhile;
};

class ZmoDatabase {
 public:
  ZmoDatabase();
  ZmoDatabase(const ZmoDatabase&) = delete;
  virtual ~ZmoDatabase();

  // Replaces the file atomically: after a failure the old one is whole.
  WyxResult Save(const std::wstring& path, const ZmoSaveOptions& options = {});
  // The same, to a location that is already in normal form; errors name its file path.
  WyxResult Save(const WyxPathLocation& location, const ZmoSaveOptions& options = {});
  // Each to its own location, as one: every document is written to its draft first, and only when
  // all are whole are they renamed over their files, so that a failure before then, such as a full
  // disk, leaves every file as it was.
  static WyxResult SaveAll(const std::vector<ZmoDatabase*>& databases);
  // Fills a database that has no objects yet. After a failure it is empty again.
  WyxResult Load(const std::wstring& path, const ZmoLoadOptions& options = {});
  // The same, from a location that is already in normal form; errors name its file path.
  WyxResult Load(const WyxPathLocation& location, const ZmoLoadOptions& options = {});
  // Removes every object, without BeforeDestroy. References from outside fall dormant.
  void Close();

  // The most recent of the open documents that lie at `path`; null when there is none.
  static ZmoDatabase* FindOpen(const std::wstring& path);
  static ZmoDatabase* FindOpen(const WyxPathLocation& location);
  static std::vector<ZmoDatabase*> AllOpen();

  const WyxGUID& GetID() const { return id_; }
  // Empty until the document is saved, loaded or given one.
  const WyxPathLocation& Location() const { return location_; }
  void SetLocation(WyxPathLocation location) { location_ = std::move(location); }
  // The release that wrote the file; the current one for a new document.
  WyxVersionInfo WrittenBy() const { return written_by_; }
  bool IsLoading() const { return loading_; }
  // The files that the loaded file had references into.
  const std::vector<std::wstring>& LinkedFiles() const { return linked_files_; }

  ZmoSegment* MainSegment() const { return segments_.front().get(); }
  // Finds the segment, or adds it.
  ZmoSegment* Segment(const std::string& name);
  std::vector<ZmoSegment*> Segments() const;

  // Where a reader of the file starts. Every stored object is saved, reachable from it or not.
  const ZmoRef<>& Root() const { return root_; }
  void SetRoot(ZmoRef<> root);

  SvxInterfaceSet& Interfaces() { return interfaces_; }

 private:
  friend struct ZmoRuntime;
  friend class ZmoDocumentReader;

  // `shown` is the path as errors name it.
  WyxResult SaveTo(const WyxPathLocation& location, const std::wstring& shown,
                   const ZmoSaveOptions& options);
  WyxResult LoadFrom(const WyxPathLocation& location, const std::wstring& shown,
                     const ZmoLoadOptions& options);

  WyxGUID id_ = WyxGUID::Create();
  WyxPathLocation location_;
  WyxVersionInfo written_by_ = WyxVersionInfo::Current();
  bool loading_ = false;
  uint64_t last_object_id_ = 0;
  std::wstring unloaded_class_;
  std::vector<std::wstring> linked_files_;
  SvxInterfaceSet interfaces_;
  std::vector<std::unique_ptr<ZmoSegment>> segments_;
  ZmoRef<> root_;
};

namespace Zmo {

// Where the target's document lies, open or not; nothing when it has no file.
std::optional<WyxPathLocation> DatabasePathLocationOf(const ZmoRefBase& object);

// For a document that has moved: dormant references into `old_path` now wait for `new_path`.
// Call it before loading the document from there.
void RedirectDormantRefs(const std::wstring& old_path, const std::wstring& new_path);

}  // namespace Zmo
