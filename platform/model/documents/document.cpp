/*
 * Owns the open documents in one process-wide list, and finds, loads, saves and closes them.
 * Opening gives back a document already open at the location, or else adds an empty one to the
 * list and loads into it. Links are refreshed during a load and after a save that moves the
 * document. The list holds pointers, so a document keeps its address while others are added or
 * closed.
 */
#include "platform/model/documents/document.h"

#include <algorithm>

#include "platform/model/documents/component_def.h"

namespace {

// Never destroyed: documents left open at exit may hold objects of modules that are gone.
std::vector<std::unique_ptr<NlxDocument>>& Kept() {
  static auto& kept = *new std::vector<std::unique_ptr<NlxDocument>>();
  return kept;
}

}  // namespace

NlxDocument& NlxDocument::Keep(const std::wstring& path) {
  NlxDocument& document = *Kept().emplace_back(std::make_unique<NlxDocument>());
  document.SetLocation(WyxPathLocation(path));
  return document;
}

WyxResult NlxDocument::Open(const std::wstring& path, NlxDocument*& document) {
  return OpenAt(WyxPathLocation(path), path, document);
}

WyxResult NlxDocument::Open(const WyxPath& path, NlxDocument*& document) {
  return OpenAt(WyxPathLocation(path), path.File(), document);
}

WyxResult NlxDocument::OpenAt(const WyxPathLocation& location, const std::wstring& path,
                              NlxDocument*& document) {
  document = dynamic_cast<NlxDocument*>(FindOpen(location));
  if (document) return {};

  // In the list before it is loaded, so All already shows it while the hooks below run, and a
  // failed load has to take it out again through Close.
  NlxDocument& opened = Keep({});
  // The documents that it links to open while its large bodies are still being read.
  // An upgrade that rebuilds a derive needs its sources open; one that is missing is reported by
  // the derive itself, as when it computes.
  const auto open_linked = [](ZmoDatabase& loading) {
    for (const std::wstring& linked : loading.LinkedFiles()) {
      NlxDocument* source = nullptr;
      (void)Open(linked, source);
    }
  };
  const ZmoLoadOptions options{.open_linked_documents = open_linked,
                               .meanwhile = [&](ZmoDatabase&) {
                                 if (opened.GetComponent())
                                   Nlx::RefreshLinks(opened.GetComponent());
                               }};
  WyxResult result = opened.Load(location.FileLocation(), options);
  // A file may load without error and still have a root that is no component. That counts as a
  // failure too, and `document` stays null.
  if (result.IsOk() && !opened.GetComponent())
    result = Wyx::Failure(L"Cannot open " + path + L": It holds no part or assembly.");
  if (!result.IsOk()) {
    Close(opened);
    return result;
  }
  document = &opened;
  return result;
}

WyxResult NlxDocument::Save(const std::wstring& path, const ZmoSaveOptions& options) {
  const WyxPathLocation before = Location();
  const WyxResult result = ZmoDatabase::Save(path, options);
  // Goes by the location alone, not by the result, and leaves links untouched when a document is
  // saved in place.
  if (Location() != before) Nlx::RefreshLinks(GetComponent());
  return result;
}

WyxResult NlxDocument::SaveAll(const std::vector<NlxDocument*>& documents) {
  return ZmoDatabase::SaveAll({documents.begin(), documents.end()});
}

NlxDocument* NlxDocument::Find(const std::wstring& path) {
  return dynamic_cast<NlxDocument*>(FindOpen(path));
}

std::vector<NlxDocument*> NlxDocument::All() {
  std::vector<NlxDocument*> all;
  for (const auto& document : Kept()) all.push_back(document.get());
  return all;
}

void NlxDocument::Close(NlxDocument& document) {
  const auto entry = std::ranges::find(Kept(), &document, &std::unique_ptr<NlxDocument>::get);
  if (entry == Kept().end()) return;
  // Ownership moves out of the list first, so the document is destroyed at the end of the scope,
  // when the list no longer holds it. Code that runs during the destruction finds a list without a
  // half-dead entry.
  const std::unique_ptr<NlxDocument> closing = std::move(*entry);
  Kept().erase(entry);
}

void NlxDocument::CloseAll() {
  while (!Kept().empty()) Close(*Kept().back());
}

NlxDocument* Nlx::DocumentOf(const ZmoRefBase& object) {
  return dynamic_cast<NlxDocument*>(Zmo::DatabaseOf(object));
}
