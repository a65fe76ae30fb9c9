#include "platform/storage/database.h"

#include <algorithm>
#include <exception>

#include "platform/base/text.h"
#include "platform/storage/internal/document_file.h"
#include "platform/storage/internal/document_reader.h"
#include "platform/storage/internal/document_writer.h"
#include "platform/storage/internal/runtime.h"
#include "platform/storage/internal/undo_log.h"
#include "platform/storage/stream.h"

namespace {

constexpr char kMainSegmentName[] = "Main";

// Oldest first.
auto& OpenDatabases() { return Immortal<std::vector<ZmoDatabase*>>(); }

WyxResult CannotOpen(const std::wstring& path, const std::wstring& reason) {
  return Wyx::Failure(L"Cannot open " + path + L": " + reason);
}

// An error of stored data keeps its code and what it names; any other becomes words.
WyxResult CannotOpen(const std::wstring& path, const WyxResult& error) {
  if (Zmo::StoredDataFaultOf(error)) return Zmo::StoredDataErrorIn(error, path);
  return CannotOpen(path, error.Text());
}

WyxResult CannotSave(const std::wstring& path, const std::wstring& reason) {
  return Wyx::Failure(L"Cannot save " + path + L": " + reason);
}

WyxResult CannotSave(const std::wstring& path, const WyxResult& error) {
  return CannotSave(path, error.Text());
}

// Runs the load's phases; what other threads still finish for the objects is left in `awaited`.
WyxResult ReadInto(ZmoDatabase& database, const std::wstring& path, const ZmoLoadOptions& options,
                   ZmoLoadScope::Awaited& awaited) {
  try {
    std::string contents;
    const auto& file = database.Location().SystemPath();
    if (const WyxResult read = Zmo::ReadDocumentFile(file, contents); !read.Succeeded())
      return CannotOpen(path, read);
    ZmoDocumentReader reader(database, std::move(contents));
    reader.ReadObjects();
    if (reader.Failed()) return CannotOpen(path, reader.Error());
    const WyxResult restored = reader.Restore(options);
    awaited = reader.TakeAwaited();
    if (reader.Failed()) return CannotOpen(path, reader.Error());
    return restored.IsError() ? CannotOpen(path, restored) : restored;
  } catch (const std::exception& error) {
    const std::wstring reason =
        L"Its contents are not valid (" + Wyx::FromUtf8(error.what()) + L").";
    return CannotOpen(path,
                      Zmo::StoredDataError(Zmo::kStoredDataNotValid, reason, {.reason = reason}));
  }
}

// Once the load itself is over, outside its scope, so that `meanwhile` may open other documents.
WyxResult Finish(ZmoDatabase& database, const std::wstring& path, const ZmoLoadOptions& options,
                 const ZmoLoadScope::Awaited& awaited) {
  if (options.meanwhile) options.meanwhile(database);
  for (const auto& finish : awaited)
    if (const WyxResult finished = finish(); !finished.IsOk()) return CannotOpen(path, finished);
  return {};
}

}  // namespace

ZmoDatabase::ZmoDatabase() {
  Segment(kMainSegmentName);
  OpenDatabases().push_back(this);
}

ZmoDatabase::~ZmoDatabase() {
  Close();
  std::erase(OpenDatabases(), this);
}

WyxResult ZmoDatabase::Save(const std::wstring& path, const ZmoSaveOptions& options) {
  return SaveTo(WyxPathLocation(path), path, options);
}

WyxResult ZmoDatabase::Save(const WyxPathLocation& location, const ZmoSaveOptions& options) {
  return SaveTo(location, location.FilePath(), options);
}

WyxResult ZmoDatabase::SaveTo(const WyxPathLocation& location, const std::wstring& path,
                              const ZmoSaveOptions& options) {
  if (location.IsEmpty()) return Wyx::Failure(L"A document cannot be saved without a file name.");
  if (!unloaded_class_.empty())
    return CannotSave(path, L"The module of its " + unloaded_class_ + L" objects was unloaded.");

  const auto& file = location.SystemPath();
  ZmoDocumentWriter writer(*this, file.parent_path(), options);
  const std::string contents = writer.Contents();
  if (writer.Failed()) return CannotSave(path, writer.Error());
  if (const WyxResult written = Zmo::WriteDocumentFile(file, contents); !written.Succeeded())
    return CannotSave(path, written);
  if (!options.as_copy) location_ = location;
  return {};
}

WyxResult ZmoDatabase::SaveAll(const std::vector<ZmoDatabase*>& databases) {
  // Each removed unless it is committed, with the document that it is for.
  std::vector<std::pair<std::unique_ptr<WyxFileDraft>, ZmoDatabase*>> drafts;
  for (ZmoDatabase* database : databases) {
    const std::wstring path = database->Location().FilePath();
    if (database->Location().IsEmpty())
      return Wyx::Failure(L"A document cannot be saved without a file name.");
    if (!database->unloaded_class_.empty())
      return CannotSave(
          path, L"The module of its " + database->unloaded_class_ + L" objects was unloaded.");
    const auto& file = database->Location().SystemPath();
    const ZmoSaveOptions options;  // the writer keeps a reference to it
    ZmoDocumentWriter writer(*database, file.parent_path(), options);
    const std::string contents = writer.Contents();
    if (writer.Failed()) return CannotSave(path, writer.Error());
    // A document saved unchanged gives the same bytes, and its file is left as it is.
    if (std::string held; Zmo::ReadDocumentFile(file, held).Succeeded() && held == contents)
      continue;
    WyxResult error;
    drafts.emplace_back(Zmo::DraftDocumentFile(file, contents, error), database);
    if (!drafts.back().first) return CannotSave(path, error);
  }
  for (const auto& [draft, database] : drafts)
    if (const WyxResult committed = Zmo::CommitDocumentFile(*draft); !committed.Succeeded())
      return CannotSave(database->Location().FilePath(), committed);
  return {};
}

WyxResult ZmoDatabase::Load(const std::wstring& path, const ZmoLoadOptions& options) {
  return LoadFrom(WyxPathLocation(path), path, options);
}

WyxResult ZmoDatabase::Load(const WyxPathLocation& location, const ZmoLoadOptions& options) {
  return LoadFrom(location, location.FilePath(), options);
}

WyxResult ZmoDatabase::LoadFrom(const WyxPathLocation& location, const std::wstring& path,
                                const ZmoLoadOptions& options) {
  const auto has_objects = [](const auto& segment) { return segment->ObjectCount() > 0; };
  if (std::ranges::any_of(segments_, has_objects))
    return CannotOpen(path, L"The document to load it into is not empty.");

  location_ = location;
  std::erase(OpenDatabases(), this);
  OpenDatabases().push_back(this);
  ZmoLoadScope::Awaited awaited;
  WyxResult result = ReadInto(*this, path, options, awaited);
  if (result.IsOk()) result = Finish(*this, path, options, awaited);
  if (!result.IsOk()) Close();
  return result;
}

void ZmoDatabase::Close() {
  const ZmoTransactionSuspension suspension;
  std::vector<ZmoRef<>> objects;
  std::vector<const ZmoMetaType*> types;
  for (const auto& segment : segments_) ZmoMigrationPacket::GetManager().DestroyOwnedIn(*segment);
  for (const auto& segment : segments_) {
    ZmoUndoLog::Forget(*segment);
    ZmoRuntime::DropContexts(*segment);
    for (ZmoRef<>& object : segment->Objects()) {
      types.push_back(Zmo::MetaTypeOf(object));
      objects.push_back(std::move(object));
    }
  }
  root_ = nullptr;
  ZmoRuntime::Discard(objects);

  ZmoDormantRefs::DropUnused();
  const ZmoDocumentLink link = ZmoDocumentLink::To(*this);
  for (size_t i = 0; i < objects.size(); ++i)
    if (!ZmoRuntime::IsOnlyRef(objects[i]) && !types[i]->IsTransient())
      ZmoDormantRefs::PutToSleep(objects[i], {link, types[i]->GetID()});

  id_ = WyxGUID::Create();
  location_ = {};
  written_by_ = WyxVersionInfo::Current();
  loading_ = false;
  unloaded_class_.clear();
  linked_files_.clear();
}

ZmoDatabase* ZmoDatabase::FindOpen(const std::wstring& path) {
  return path.empty() ? nullptr : FindOpen(WyxPathLocation(path));
}

ZmoDatabase* ZmoDatabase::FindOpen(const WyxPathLocation& location) {
  if (location.IsEmpty()) return nullptr;
  const std::wstring& file = location.FilePath();
  for (auto database = OpenDatabases().rbegin(); database != OpenDatabases().rend(); ++database)
    if ((*database)->location_.FilePath() == file) return *database;
  return nullptr;
}

std::vector<ZmoDatabase*> ZmoDatabase::AllOpen() { return OpenDatabases(); }

ZmoSegment* ZmoDatabase::Segment(const std::string& name) {
  for (const auto& segment : segments_)
    if (segment->Name() == name) return segment.get();
  return segments_.emplace_back(std::make_unique<ZmoSegment>(name, this, Zmo::kTransacted)).get();
}

std::vector<ZmoSegment*> ZmoDatabase::Segments() const {
  std::vector<ZmoSegment*> segments;
  for (const auto& segment : segments_) segments.push_back(segment.get());
  return segments;
}

void ZmoDatabase::SetRoot(ZmoRef<> root) {
  Zmo::RecordUndo([this, id = id_, old_root = root_] {
    const bool is_still_open = std::ranges::count(OpenDatabases(), this) > 0 && id_ == id;
    if (is_still_open) root_ = old_root;
  });
  root_ = std::move(root);
}

std::optional<WyxPathLocation> Zmo::DatabasePathLocationOf(const ZmoRefBase& object) {
  const ZmoDatabase* database = DatabaseOf(object);
  const std::wstring file = object.GetTargetFile();
  if (file.empty()) return std::nullopt;
  return database ? database->Location() : WyxPathLocation(file);
}
