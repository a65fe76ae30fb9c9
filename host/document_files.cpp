/*
 * Opens and saves documents through the platform while a progress line reports the work, and hands
 * every failure back as a result. Opening an assembly goes on to check its components and its
 * nesting.
 */
#include "host/document_files.h"

#include "host/progress_line.h"
#include "platform/base/text.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/assembly/nesting.h"
#include "platform/model/documents/component_def.h"

bool IsPartFile(const std::filesystem::path& file) {
  return Wyx::FromFilePath(file.extension()) == NlxDocument::kPartExtension;
}

bool IsAssemblyFile(const std::filesystem::path& file) {
  return Wyx::FromFilePath(file.extension()) == NlxDocument::kAssemblyExtension;
}

WyxResult OpenDocument(const WyxPath& path, NlxDocument*& document) {
  return WithProgress("Opening", [&] { return NlxDocument::Open(path, document); });
}

WyxResult OpenComponent(const WyxPath& file, ZmoRef<QoxComponent>& component) {
  NlxDocument* document = nullptr;
  if (const WyxResult opened = OpenDocument(file, document); !opened.IsOk()) return opened;
  // Set before the checks below, so the caller's reference is filled even when one of them returns
  // an error.
  component = document->GetComponent();
  if (!ZmoIs<QoxAssembly>(component)) return {};
  // OpenDocument's own line has ended by now; two lines alive at once would overwrite each other.
  const ProgressLine progress("Opening components");
  for (const auto& definition : Nlx::DefinitionsIn(component))
    if (const WyxResult placed = definition->CheckSource(); !placed.IsOk()) return placed;
  return Nlx::CheckNesting(component);
}

WyxResult SaveDocuments(const std::vector<ZmoRef<QoxComponent>>& components) {
  // Checked before the list is built, so an interrupt during the earlier work stops the command
  // here.
  if (WasInterrupted()) return Wyx::Failure(L"Interrupted before anything was saved.");
  const ProgressLine progress("Saving");
  std::vector<NlxDocument*> documents;
  for (const auto& component : components) documents.push_back(Nlx::DocumentOf(component));
  return NlxDocument::SaveAll(documents);
}
