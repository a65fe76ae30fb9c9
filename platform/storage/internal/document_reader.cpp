/*
 * Rebuilds a document in two steps. ReadObjects reads the tables, constructs the objects without
 * their stored values, and fills in the fields once all possible targets of a reference exist, so
 * objects may refer to each other in any order. Restore then takes the objects through the load
 * phases, segment by segment, with hooks called between them. The tables are linked by number:
 * objects name a class, outsiders a link, and references an entry in targets_. Restore does not
 * look at Failed(), so its caller must do so after ReadObjects.
 */
#include "platform/storage/internal/document_reader.h"

#include <algorithm>
#include <limits>

#include "platform/storage/internal/class_levels.h"
#include "platform/storage/internal/document_file.h"
#include "platform/storage/internal/runtime.h"
#include "platform/storage/shared_objects.h"

namespace {

// Ids are read as unsigned numbers but must also fit a signed one, so 2^63 is already refused.
constexpr uint64_t kLargestObjectId = std::numeric_limits<int64_t>::max();

ZmoRef<> FindObject(const ZmoDatabase& database, uint64_t id) {
  for (const ZmoSegment* segment : database.Segments())
    if (ZmoRef<> object = segment->Find(id)) return object;
  return nullptr;
}

// Pairs a level with the one below it: for levels A and B, position 1 gives B with A, and position
// 0 gives A with null.
ZmoMetaContext ContextAt(const std::vector<const ZmoMetaType*>& levels, size_t position) {
  return {levels[position], position == 0 ? nullptr : levels[position - 1]};
}

}  // namespace

ZmoDocumentReader::ZmoDocumentReader(ZmoDatabase& database, std::string contents)
    : ZmoStream(std::move(contents)), database_(database) {}

void ZmoDocumentReader::ReadObjects() {
  const auto read_table = [this](const std::function<void()>& read_entry) {
    for (uint32_t left = ReadCount(); left > 0 && !Failed(); --left) read_entry();
  };
  database_.loading_ = true;
  ReadHead();
  // The order matters beyond the file layout. Segments keep pointers into classes_, which must not
  // grow afterwards, and outsiders look up links_. Objects have to enter targets_ before
  // outsiders, as the reference numbers count them in that order.
  read_table([this] { classes_.push_back(ReadClass()); });
  read_table([this] { ReadSegment(); });
  read_table([this] { links_.push_back(ReadLink()); });
  read_table([this] { targets_.push_back(ReadOutsider()); });
  ReadRef(database_.root_, nullptr);
  ReadFields();
  if (BytesLeft() > 0) Fail(L"There is data after the last object.");
}

void ZmoDocumentReader::ReadHead() {
  Read(database_.id_);
  // Read in a statement of its own, because the order in which constructor arguments are evaluated
  // is not fixed.
  const auto major_release = Next<uint32_t>();
  database_.written_by_ = WyxVersionInfo(major_release, Next<uint32_t>());
}

ZmoDocumentReader::StoredClass ZmoDocumentReader::ReadClass() {
  const auto name = Next<std::wstring>();
  StoredClass stored{.type = ZmoMetaType::Find(Next<WyxGUID>())};
  if (!stored.type || !stored.type->CanConstruct()) {
    Fail(L"It holds objects of the class " + name + L", which no loaded module provides.");
    return stored;
  }
  // A level that the class has gained since is not in the file, and stays as constructed.
  stored.levels = stored.type->Levels();
  auto level = stored.levels.begin();
  for (uint32_t left = ReadCount(); left > 0 && !Failed(); --left) {
    // The search starts behind the last match, so stored levels must follow the order of the
    // class. For a class with levels A, B and C, a file with A and C passes over B, while one with
    // C and then A is refused.
    level = std::find(level, stored.levels.end(), ZmoMetaType::Find(Next<WyxGUID>()));
    const auto revision = Next<uint16_t>();
    if (level == stored.levels.end()) {
      Fail(L"The class " + name + L" was stored with a base that it does not have.");
    } else if (!(*level)->Reads(revision)) {
      Fail(Zmo::RevisionNotRead(**level, revision));
    } else {
      *level = (*level)->MigrateInst(revision);
      // The entry now stands for the stored revision, so its fields are read in that layout. The
      // hooks use `levels`, which also has the levels without a record.
      stored.levels_with_records.push_back(*level++);
    }
  }
  return stored;
}

void ZmoDocumentReader::ReadSegment() {
  ZmoSegment* segment = database_.Segment(Next<std::string>());
  if (std::ranges::count(segments_, segment, &StoredSegment::segment) > 0)
    return Fail(L"A segment is stored twice.");
  StoredSegment& stored = segments_.emplace_back(StoredSegment{segment, {}});

  std::vector<std::pair<uint64_t, const StoredClass*>> listed;
  for (uint32_t left = ReadCount(); left > 0 && !Failed(); --left) {
    const auto id = Next<uint64_t>();
    const auto class_number = Next<uint32_t>();
    // Ids must rise strictly within a segment, which rules out duplicates as well: 5 after 5 is
    // refused.
    const bool ascends = listed.empty() || id > listed.back().first;
    if (!ascends || id > kLargestObjectId) return Fail(L"An object has an impossible id.");
    if (class_number >= classes_.size()) return Fail(L"The class of an object is out of range.");
    listed.emplace_back(id, &classes_[class_number]);
    database_.last_object_id_ = std::max(database_.last_object_id_, id);
  }
  if (Failed()) return;

  // Construction waits until the whole list has passed, so a segment with a bad entry creates none
  // of its objects.
  for (const auto& [id, stored_class] : listed) {
    const ZmoMetaType& type = *stored_class->type;
    // construct() takes no arguments, so the segment and the id have to be in place through this
    // object before the call.
    const ZmoPlacement placement(segment, ZmoDormantRefs::Claim(database_, type.GetID(), id));
    const ZmoRef<> object = type.Operations().construct();
    stored.objects.push_back({object, stored_class});
    // The position in targets_ is the reference number: with three stored objects they are 1 to 3,
    // and the first outsider is 4.
    targets_.push_back(object);
  }
}

ZmoDocumentReader::Link ZmoDocumentReader::ReadLink() {
  const auto relative = Next<std::wstring>();
  ZmoDocumentLink link{.id = Next<WyxGUID>()};
  if (!relative.empty()) {
    // A link is resolved from the folder of the document: from /a/b, ../c/x becomes /a/c/x, by
    // text alone and without touching the disk. The path then replaces the GUID, which was read in
    // any case to keep the stream in step.
    const auto folder = database_.Location().SystemPath().parent_path();
    link = {.path = Wyx::FromFilePath((folder / Wyx::ToFilePath(relative)).lexically_normal())};
    database_.linked_files_.push_back(link.path);
  }
  return {link, link.FindOpen()};
}

ZmoRefBase ZmoDocumentReader::ReadOutsider() {
  const auto kind = static_cast<ZmoOutsiderKind>(Next<uint8_t>());
  if (kind == ZmoOutsiderKind::kSharedObject) {
    // Braces evaluate their parts from left to right, so the GUID is read before the number, as
    // stored.
    const ZmoSharedKey key{Next<WyxGUID>(), Next<uint32_t>()};
    const ZmoRef<> shared = Failed() ? ZmoRef<>() : Zmo::FindSharedObject(key);
    if (!shared)
      Fail(L"It uses the template " + key.id.ToString() + L", which no loaded module provides.");
    return shared;
  }
  const auto link_number = Next<uint32_t>();
  const auto id = Next<uint64_t>();
  const auto class_id = Next<WyxGUID>();
  // An unknown kind ends up here too, and is refused along with a bad link number.
  if (kind != ZmoOutsiderKind::kLinkedObject || link_number >= links_.size())
    Fail(L"A link to another document is out of range.");
  if (Failed()) return {};

  const Link& link = links_[link_number];
  const ZmoRef<> live = link.open ? FindObject(*link.open, id) : ZmoRef<>();
  // An equal id is not enough: an object of another class must not be taken for the target.
  if (live && Zmo::MetaTypeOf(live)->GetID() == class_id) return live;
  return ZmoDormantRefs::Await({link.document, class_id}, id);
}

ZmoRefBase ZmoDocumentReader::NextRef() {
  const auto number = Next<uint32_t>();
  if (number >= targets_.size()) Fail(L"A stored reference is out of range.");
  return Failed() ? ZmoRefBase() : targets_[number];
}

void ZmoDocumentReader::ReadFields() {
  for (const StoredSegment& stored : segments_) {
    scope_.segment = stored.segment;
    for (const auto& [object, stored_class] : stored.objects) {
      for (const ZmoMetaType* level : stored_class->levels_with_records) {
        // Tested before each level, since reading earlier fields can run code that destroys the
        // object.
        if (!object) Fail(L"An object was destroyed before it was read.");
        if (Failed()) return;
        Zmo::StreamLevel(*this, *object, *level);
      }
    }
  }
}

WyxResult ZmoDocumentReader::Restore(const ZmoLoadOptions& options) {
  using Work = WyxResult (ZmoDocumentReader::*)(const StoredSegment&);
  struct Stage {
    ZmoLoadPhase phase;
    Work then;
  };
  // A row first announces its phase and then does its work in all segments, so hooks for kFixed
  // find the pointers of the whole document fixed, and those for kMigrated find all migrators run.
  static constexpr Stage kStages[] = {
      {ZmoLoadPhase::kRead, &ZmoDocumentReader::FixPtrs},
      {ZmoLoadPhase::kFixed, &ZmoDocumentReader::PostRestore},
      {ZmoLoadPhase::kFeatureUpgrade, &ZmoDocumentReader::Migrate},
      {ZmoLoadPhase::kMigrated, &ZmoDocumentReader::CompleteContexts},
  };
  // The callback holds `options` by reference, and so may be called only while Restore runs.
  if (options.open_linked_documents)
    scope_.open_linked_documents = [this, &options] { options.open_linked_documents(database_); };
  for (const Stage& stage : kStages) {
    WyxResult result = RunPhase(stage.phase, options);
    if (result.IsOk()) result = ForEachSegment(std::bind_front(stage.then, this));
    if (!result.IsOk()) return result;
  }
  // Comes before the last phase, so that hooks for kLoaded see a document that is no longer
  // loading.
  FinishLoading();
  return RunPhase(ZmoLoadPhase::kLoaded, options);
}

WyxResult ZmoDocumentReader::ForEachSegment(const SegmentAction& action) {
  for (const StoredSegment& stored : segments_) {
    if (!scope_.refusal.IsOk()) break;
    scope_.segment = stored.segment;
    if (const WyxResult result = action(stored); !result.IsOk()) return result;
  }
  // A refusal can be set in the scope by code that returns no error itself, so it is tested before
  // each segment and once more after the last.
  return scope_.refusal;
}

WyxResult ZmoDocumentReader::RunPhase(ZmoLoadPhase phase, const ZmoLoadOptions& options) {
  const WyxResult result = ForEachSegment(
      [phase](const StoredSegment& stored) { return ZmoLoadHook::RunAll(phase, *stored.segment); });
  if (!result.IsOk()) return result;
  // The loop left the scope at the last stored segment; the callback for the whole document gets
  // the main one.
  scope_.segment = database_.MainSegment();
  if (options.on_phase) options.on_phase(phase, database_);
  return scope_.refusal;
}

WyxResult ZmoDocumentReader::FixPtrs(const StoredSegment& stored) {
  for (const auto& [object, stored_class] : stored.objects) {
    const auto& levels = stored_class->levels;
    for (size_t position = 0; position < levels.size() && object; ++position) {
      ZmoMetaContext context = ContextAt(levels, position);
      if (const auto hook = levels[position]->Operations().fix_ptrs) hook(*object, context);
      const bool is_last = position + 1 == levels.size();
      // The auxiliary data has its turn once, after the hook of the last level, which may itself
      // have destroyed the object.
      if (is_last && object && object->GetObAuxData()) object->GetObAuxData()->FixPtrs(context);
    }
  }
  return {};
}

WyxResult ZmoDocumentReader::PostRestore(const StoredSegment& stored) {
  for (const StoredObject& object : stored.objects) {
    const auto& levels = object.stored_class->levels;
    const WyxResult result = Zmo::RunLevels(object.ref, levels, [&](size_t position) {
      ZmoMetaContext context = ContextAt(levels, position);
      const auto hook = levels[position]->Operations().post_restore;
      return hook ? hook(*object.ref, context) : WyxResult();
    });
    if (!result.IsOk()) return result;
    // Only stops the loop: ForEachSegment returns the refusal itself.
    if (!scope_.refusal.IsOk()) break;
  }
  return {};
}

WyxResult ZmoDocumentReader::Migrate(const StoredSegment& stored) {
  Zmo::RunMigrators(*stored.segment);
  return {};
}

WyxResult ZmoDocumentReader::CompleteContexts(const StoredSegment&) {
  scope_.CompleteLoadingContexts();
  return {};
}

void ZmoDocumentReader::FinishLoading() {
  scope_.packets.Clear();
  database_.loading_ = false;
  // Goes through all segments of the database, not just the stored ones. DeleteIfDue runs only
  // after loading_ is cleared and the contexts of the segment are dropped.
  for (ZmoSegment* segment : database_.Segments()) {
    ZmoRuntime::DropContexts(*segment);
    for (const ZmoRef<>& object : segment->Objects()) ZmoRuntime::DeleteIfDue(object);
  }
}
