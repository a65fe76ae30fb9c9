/*
 * Keeps one table for the process, by object id, of references whose target is in a document that
 * is not loaded. Await and PutToSleep enter references, and Claim takes one out for the object
 * being loaded, whose placement then gives the handle its target. Ids alone may coincide, so the
 * document and class in the handle's dormancy decide as well.
 */
#include "platform/storage/internal/dormant_refs.h"

#include <map>
#include <vector>

#include "platform/storage/database.h"
#include "platform/storage/internal/runtime.h"

namespace {

struct Waiting {
  std::multimap<uint64_t, ZmoRefBase> by_id;
};

std::multimap<uint64_t, ZmoRefBase>& WaitingRefs() { return Immortal<Waiting>().by_id; }

auto FindWaiting(const ZmoDocumentLink& document, const WyxGUID& class_id, uint64_t id) {
  for (auto [entry, last] = WaitingRefs().equal_range(id); entry != last; ++entry) {
    const ZmoDormancy& dormancy = ZmoDormantRefs::DormancyOf(entry->second);
    // An entry held by the table alone is passed over until DropUnused removes it. Await may thus
    // add a second one under the same id, which the multimap allows.
    const bool is_held = !ZmoRuntime::IsOnlyRef(entry->second);
    if (is_held && dormancy.document == document && dormancy.class_id == class_id) return entry;
  }
  return WaitingRefs().end();
}

void SetDormancy(const ZmoRefBase& ref, const ZmoDormancy& where) {
  ZmoRuntime::HandleOf(ref)->dormancy = std::make_shared<const ZmoDormancy>(where);
}

}  // namespace

ZmoDocumentLink ZmoDocumentLink::To(const ZmoDatabase& database) {
  if (database.Location().IsEmpty()) return {.id = database.GetID()};
  return {.path = database.Location().FilePath()};
}

ZmoDatabase* ZmoDocumentLink::FindOpen() const {
  if (!path.empty()) return ZmoDatabase::FindOpen(path);
  for (ZmoDatabase* database : ZmoDatabase::AllOpen())
    if (database->GetID() == id) return database;
  return nullptr;
}

ZmoRefBase ZmoDormantRefs::Await(const ZmoDormancy& where, uint64_t id) {
  const auto found = FindWaiting(where.document, where.class_id, id);
  if (found != WaitingRefs().end()) return found->second;
  const ZmoRefBase ref = ZmoRuntime::NewIdentity(id);
  PutToSleep(ref, where);
  return ref;
}

void ZmoDormantRefs::PutToSleep(const ZmoRefBase& ref, const ZmoDormancy& where) {
  SetDormancy(ref, where);
  WaitingRefs().emplace(ref.GetTargetIndex(), ref);
}

ZmoRefBase ZmoDormantRefs::Claim(const ZmoDatabase& database, const WyxGUID& class_id,
                                 uint64_t id) {
  // Spares building the link when nothing waits for this id.
  if (!WaitingRefs().contains(id)) return ZmoRuntime::NewIdentity(id);
  auto found = FindWaiting(ZmoDocumentLink::To(database), class_id, id);
  // A reference that fell asleep while the document had no file knows it by GUID, and would be
  // missed by path once the document has one.
  if (found == WaitingRefs().end()) found = FindWaiting({.id = database.GetID()}, class_id, id);
  if (found == WaitingRefs().end()) return ZmoRuntime::NewIdentity(id);
  // Taken out of the table, since the reference is about to come alive.
  return std::move(WaitingRefs().extract(found).mapped());
}

void ZmoDormantRefs::DropUnused() {
  std::erase_if(WaitingRefs(),
                [](const auto& entry) { return ZmoRuntime::IsOnlyRef(entry.second); });
}

// Only for a dormant reference: the dormancy is reset as soon as the handle gets a target.
const ZmoDormancy& ZmoDormantRefs::DormancyOf(const ZmoRefBase& dormant) {
  return *ZmoRuntime::HandleOf(dormant)->dormancy;
}

const ZmoMetaType* ZmoDormantRefs::TypeOf(const ZmoRefBase& dormant) {
  return ZmoMetaType::Find(DormancyOf(dormant).class_id);
}

void Zmo::RedirectDormantRefs(const std::wstring& old_path, const std::wstring& new_path) {
  if (old_path.empty() || new_path.empty()) return;
  const ZmoDocumentLink from{.path = WyxPathLocation(old_path).FilePath()};
  const ZmoDocumentLink to{.path = WyxPathLocation(new_path).FilePath()};
  for (const auto& [id, ref] : WaitingRefs()) {
    const ZmoDormancy& dormancy = ZmoDormantRefs::DormancyOf(ref);
    // The new dormancy copies the class id before the old one is let go. The table's key is the
    // object id, so the entry can stay where it is.
    if (dormancy.document == from) SetDormancy(ref, {to, dormancy.class_id});
  }
}
