/*
 * Turns the stored objects of a database into one string, in two passes. ListObjects first numbers
 * all of them, so that a record can refer to an object whose own record comes later. Then the
 * records go into the writer's own bytes, and WriteRef enters outsiders and links in their tables
 * as it meets them. Contents joins the tables and the records at the end. Trouble is only noted in
 * the stream's state, so a string that comes back means nothing until Failed has been asked.
 */
#include "platform/storage/internal/document_writer.h"

#include <algorithm>

#include "platform/storage/fields.h"
#include "platform/storage/internal/class_levels.h"
#include "platform/storage/internal/document_file.h"
#include "platform/storage/shared_objects.h"

namespace {

bool IsStored(const ZmoRefBase& object) { return !Zmo::MetaTypeOf(object)->IsTransient(); }

// ZmoIDed has no fields, and neither has a transient base.
bool HasRecord(const ZmoMetaType* level) { return level->GetBase() && !level->IsTransient(); }

}  // namespace

ZmoDocumentWriter::ZmoDocumentWriter(const ZmoDatabase& database, std::filesystem::path folder,
                                     const ZmoSaveOptions& options)
    : database_(database), folder_(std::move(folder)), options_(options) {}

std::string ZmoDocumentWriter::Contents() {
  // Has to come before the root is written: a root without a number would pass for an outsider,
  // and AddOutsider fails on an object of this same database.
  ListObjects();
  WriteRef(database_.Root());
  for (const ZmoRef<>& object : objects_) {
    // The list holds references, so an object that went while another was written reads null here.
    if (!object) Fail(L"An object was destroyed while the document was being saved.");
    if (Failed()) return {};
    WriteObject(const_cast<ZmoIDed&>(*object.Peek()));
  }

  // The tables are complete only now, and go in front.
  ZmoStream out;
  const auto append = [&out](const ZmoStream& part) {
    out.WriteBytes(part.Bytes().data(), part.Bytes().size());
  };
  out.Write(database_.GetID());
  out.Write(options_.release.MajorRelease());
  out.Write(options_.release.MinorRelease());
  WriteClasses(out);
  append(segments_);
  out.WriteCount(link_numbers_.size());
  append(links_);
  // The numbers cover objects and outsiders alike: 7 numbers for 5 objects leave 2 outsiders.
  out.WriteCount(numbers_.size() - objects_.size());
  append(outsiders_);
  return out.Bytes() + Bytes();
}

void ZmoDocumentWriter::ListObjects() {
  std::unordered_map<const ZmoMetaType*, uint32_t> class_numbers;
  segments_.WriteCount(database_.Segments().size());
  for (const ZmoSegment* segment : database_.Segments()) {
    std::vector<ZmoRef<>> objects = segment->Objects();
    std::erase_if(objects, std::not_fn(IsStored));
    segments_.Write(segment->Name());
    segments_.WriteCount(objects.size());
    for (const ZmoRef<>& object : objects) {
      if (const auto why = Zmo::WhyNotReproducible(*object.Peek()); !why.empty()) Fail(why);
      // Classes count from 0 in order of first appearance. A class met before keeps its entry, and
      // the number offered here is ignored.
      const auto [entry, is_new] = class_numbers.emplace(Zmo::MetaTypeOf(object), classes_.size());
      if (is_new) classes_.push_back(entry->first);
      segments_.Write(object.GetTargetIndex());
      segments_.Write(entry->second);
      objects_.push_back(object);
      // The object is already in the list, so the first gets 1, and 0 stays free for null.
      numbers_.emplace(object, objects_.size());
    }
  }
}

// Null means that the level streams itself. WriteObject and WriteClasses both ask here, so the
// revision in the class table fits the record.
const ZmoSaveOptions::LaidRecord* ZmoDocumentWriter::LaidRecordOf(const ZmoMetaType* level) const {
  if (options_.laid_records.empty()) return nullptr;
  const auto found = options_.laid_records.find(level);
  return found == options_.laid_records.end() ? nullptr : &found->second;
}

void ZmoDocumentWriter::WriteObject(ZmoIDed& object) {
  for (const ZmoMetaType* level : object.GetMeta()->Levels()) {
    if (!HasRecord(level)) continue;
    const auto* laid = LaidRecordOf(level);
    if (!laid) {
      Zmo::StreamLevel(*this, object, *level);
      continue;
    }
    const size_t record = BeginRecord();
    laid->lay(object, *this);
    // The cut is limited to what the record holds after its four leading bytes. With a record at
    // 100 and 130 bytes in all, that is 26, so a cut of 40 becomes 26.
    CutBack(std::min(laid->cut, Bytes().size() - record - sizeof(uint32_t)));
    EndRecord(record);
  }
}

void ZmoDocumentWriter::WriteClasses(ZmoStream& out) const {
  out.WriteCount(classes_.size());
  for (const ZmoMetaType* type : classes_) {
    std::vector<const ZmoMetaType*> levels = type->Levels();
    // The same test as in WriteObject, so the levels listed match the records of each object in
    // number and order.
    std::erase_if(levels, std::not_fn(HasRecord));
    out.Write(type->GetName());
    out.Write(type->GetID());
    out.WriteCount(levels.size());
    for (const ZmoMetaType* level : levels) {
      const auto* laid = LaidRecordOf(level);
      out.Write(level->GetID());
      out.Write(laid ? laid->revision : level->GetRevID());
    }
  }
}

// What is not kept is written as 0. An unpublished template object counts as kept, so that
// AddOutsider fails the save instead of losing the reference silently.
bool ZmoDocumentWriter::Keeps(const ZmoRefBase& ref) const {
  if (!ref) return !ref.IsDead();
  if (Zmo::DatabaseOf(ref)) return IsStored(ref);
  return ref.GetTargetSegment() == Zmo::TemplateSegment() || Zmo::SharedKeyOf(ref);
}

void ZmoDocumentWriter::WriteRef(const ZmoRefBase& ref) {
  if (const auto known = numbers_.find(ref); known != numbers_.end()) return Write(known->second);
  if (ref == ZmoRefBase() || !Keeps(ref)) return Write(uint32_t{0});
  AddOutsider(ref);
  // Outsiders go on where the objects end: after 5 objects the first gets 6. AddOutsider appends
  // in the same order, so a number also tells the place in the table.
  Write(numbers_.emplace(ref, numbers_.size() + 1).first->second);
}

void ZmoDocumentWriter::AddOutsider(const ZmoRefBase& ref) {
  const ZmoDatabase* other = Zmo::DatabaseOf(ref);
  if (other == &database_) {
    Fail(L"An object was created while the document was being saved.");
  } else if (other || ref.IsIndex()) {
    // A live target tells its document and class itself; a dormant one has them in its handle.
    const ZmoDormancy where =
        other ? ZmoDormancy{ZmoDocumentLink::To(*other), Zmo::MetaTypeOf(ref)->GetID()}
              : ZmoDormantRefs::DormancyOf(ref);
    outsiders_.Write(static_cast<uint8_t>(ZmoOutsiderKind::kLinkedObject));
    outsiders_.Write(LinkNumber(where.document));
    outsiders_.Write(ref.GetTargetIndex());
    outsiders_.Write(where.class_id);
  } else if (const auto key = Zmo::SharedKeyOf(ref)) {
    outsiders_.Write(static_cast<uint8_t>(ZmoOutsiderKind::kSharedObject));
    outsiders_.Write(key->id);
    outsiders_.Write(key->index);
  } else {
    Fail(L"It refers to an unpublished " + Zmo::MetaTypeOf(ref)->GetName() +
         L" of the template segment.");
  }
}

// Links count from 0, and only a new one adds to the table.
uint32_t ZmoDocumentWriter::LinkNumber(const ZmoDocumentLink& link) {
  const auto [entry, is_new] = link_numbers_.emplace(link, link_numbers_.size());
  if (is_new) {
    // Worked out from the text of the paths alone. Where no relative path exists, as between two
    // drives, the full path stays.
    const auto relative = Wyx::ToFilePath(link.path).lexically_proximate(folder_);
    links_.Write(link.path.empty() ? std::wstring() : Wyx::FromFilePath(relative));
    links_.Write(link.id);
  }
  return entry->second;
}
