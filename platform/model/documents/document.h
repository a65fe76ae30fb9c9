// An open part or assembly document. The process keeps it until it is closed.
#pragma once

#include <string>
#include <vector>

#include "platform/model/documents/component.h"
#include "platform/storage/database.h"

class NlxDocument : public ZmoDatabase {
 public:
  static constexpr std::wstring_view kPartExtension = L".qzk";
  static constexpr std::wstring_view kAssemblyExtension = L".qzj";

  // A document that holds a new QoxPart or QoxAssembly. `path` is where it will be saved.
  template <typename Component>
  static NlxDocument& New(const std::wstring& path = {}) {
    NlxDocument& document = Keep(path);
    document.SetRoot(Component::Create(document.MainSegment()));
    return document;
  }
  // The open document at `path`, or else the one loaded from there. Loading computes nothing, but
  // opens the document's sources and marks what has changed in them since it was saved.
  static WyxResult Open(const std::wstring& path, NlxDocument*& document);
  // The same for a path as the user gave it, which errors name; its level of detail is not asked.
  static WyxResult Open(const WyxPath& path, NlxDocument*& document);
  // Null when none is open there.
  static NlxDocument* Find(const std::wstring& path);
  static std::vector<NlxDocument*> All();
  // Neither saves. References into a closed document fall dormant until it is opened again.
  static void Close(NlxDocument& document);
  static void CloseAll();

  ZmoRef<QoxComponent> GetComponent() const { return ZmoCast<QoxComponent>(Root()); }

  // Open documents that are linked to this one follow it to a new path.
  WyxResult Save(const std::wstring& path, const ZmoSaveOptions& options = {});
  // To its own location.
  WyxResult Save() { return Save(Location().FilePath()); }
  // Each to its own location, all or none (ZmoDatabase::SaveAll).
  static WyxResult SaveAll(const std::vector<NlxDocument*>& documents);

 private:
  static NlxDocument& Keep(const std::wstring& path);
  static WyxResult OpenAt(const WyxPathLocation& location, const std::wstring& shown,
                          NlxDocument*& document);
};

namespace Nlx {

// Null for an object that is in no document.
NlxDocument* DocumentOf(const ZmoRefBase& object);

}  // namespace Nlx
