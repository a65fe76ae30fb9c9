/*
 * Keeps the process-wide registry of classes and answers questions about their ancestry and
 * revisions. A registered type owns its migration instances: copies made on demand that carry an
 * older revision and, where the class has them, its migrating hooks. Instances stay out of the
 * registry and share the registered type's `levels_`, so ancestry tests and CurrentInst work alike
 * on both.
 */
#include "platform/storage/meta_type.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/base/text.h"
#include "platform/storage/internal/runtime.h"

namespace {

struct Registry {
  std::vector<const ZmoMetaType*> all;
  // Holds the non-transient types by GUID. A transient type is in `all` only, so it can be found
  // by name but not by GUID.
  std::map<WyxGUID, const ZmoMetaType*> stored;
};

// Going on would load the objects of one class as the other.
[[noreturn]] void RefuseSharedGuid(const ZmoMetaType& first, const ZmoMetaType& second) {
  std::fprintf(stderr, "The classes %s and %s have the same GUID.\n",
               Wyx::ToUtf8(first.GetName()).c_str(), Wyx::ToUtf8(second.GetName()).c_str());
  std::abort();
}

}  // namespace

ZmoMetaType::ZmoMetaType(const char* name, const ZmoClassInfo& info, const ZmoMetaType* base,
                         const ZmoClassOperations& operations)
    : name_(Wyx::FromUtf8(name)), info_(info), base_(base), operations_(operations) {
  // The base must be registered first, since its path is copied here. The path runs from the root
  // down to this type, which makes `levels_.back()` the registered type.
  if (base) levels_ = base->levels_;
  levels_.push_back(this);
  Registry& registry = Immortal<Registry>();
  registry.all.push_back(this);
  if (!IsTransient()) {
    // emplace leaves an existing entry alone, so on a clash `entry` still points to the class that
    // came first.
    const auto [entry, is_new] = registry.stored.emplace(info.id, this);
    if (!is_new) RefuseSharedGuid(*entry->second, *this);
  }
  ZmoRuntime::WatchForExitAnew();
}

ZmoMetaType::ZmoMetaType(const ZmoMetaType& current, uint16_t revision)
    : name_(current.name_),
      info_(current.info_),
      base_(current.base_),
      operations_(current.operations_),
      levels_(current.levels_) {
  info_.revision = revision;
  info_.flags |= kZmoMigrationInstanceBit;
  // A class without a migrating variant keeps its ordinary hook for old revisions too.
  if (operations_.fix_ptrs_migrate) operations_.fix_ptrs = operations_.fix_ptrs_migrate;
  if (operations_.post_restore_migrate) operations_.post_restore = operations_.post_restore_migrate;
}

ZmoMetaType::~ZmoMetaType() {
  // Instances were never registered. They are destroyed as members of their registered type, whose
  // own destructor does the cleaning up.
  if (IsMigrationInstance()) return;
  ZmoRuntime::RemoveObjectsOf(*this);
  Registry& registry = Immortal<Registry>();
  std::erase(registry.all, this);
  if (!IsTransient()) registry.stored.erase(info_.id);
}

const ZmoMetaType* ZmoMetaType::Find(const WyxGUID& id) {
  const auto& stored = Immortal<Registry>().stored;
  const auto found = stored.find(id);
  return found == stored.end() ? nullptr : found->second;
}

const ZmoMetaType* ZmoMetaType::Find(std::wstring_view name) {
  for (const ZmoMetaType* type : Immortal<Registry>().all)
    if (type->name_ == name) return type;
  return nullptr;
}

std::vector<const ZmoMetaType*> ZmoMetaType::All() { return Immortal<Registry>().all; }

bool ZmoMetaType::IsMetaBaseOf(const ZmoMetaType* other) const {
  // A class sits at the same depth in the path of every class derived from it, so one comparison
  // is enough. If B has the path root, A, B, then A has depth 1 and is found at index 1 of B's
  // path.
  const size_t depth = levels_.size() - 1;
  return other && depth < other->levels_.size() && other->levels_[depth] == levels_[depth];
}

bool ZmoMetaType::Reads(uint16_t revision) const {
  const ZmoMetaType& current = *CurrentInst();
  return revision == current.info_.revision || current.info_.reads_older.Has(revision);
}

std::wstring ZmoMetaType::RevisionsRead() const {
  std::vector<uint16_t> read;
  for (uint16_t revision = 0; revision <= CurrentInst()->info_.revision; ++revision)
    if (Reads(revision)) read.push_back(revision);
  const auto text = [](uint16_t revision) { return std::to_wstring(revision); };
  if (read.size() == 1) return L"revision " + text(read.front());
  // The list is sorted without repeats, so it has no gaps when its span equals its size. 0, 1, 2
  // spans 3 and gives "0 to 2"; 0, 1, 4 spans 5 against a size of 3 and is spelled out.
  if (read.size() > 2 && read.back() - read.front() + 1u == read.size())
    return L"revisions " + text(read.front()) + L" to " + text(read.back());
  std::wstring words = L"revisions " + text(read.front());
  for (size_t i = 1; i + 1 < read.size(); ++i) words += L", " + text(read[i]);
  return words + L" and " + text(read.back());
}

const ZmoMetaType* ZmoMetaType::MigrateInst(uint16_t revision) const {
  const ZmoMetaType& current = *CurrentInst();
  if (revision == current.GetRevID()) return &current;
  for (const auto& instance : current.migration_instances_)
    if (instance->GetRevID() == revision) return instance.get();
  // Each instance is allocated separately, so pointers handed out earlier stay valid when the
  // vector grows.
  return current.migration_instances_.emplace_back(new ZmoMetaType(current, revision)).get();
}

ZmoRef<> ZmoMetaType::New(ZmoPlace place) const {
  if (!CanConstruct()) return nullptr;
  const ZmoPlacement placement(place);
  return operations_.construct();
}
