// Opening and saving documents on behalf of a command.
#pragma once

#include <filesystem>
#include <string>

#include "platform/base/paths.h"
#include "platform/model/documents/document.h"

bool IsPartFile(const std::filesystem::path& file);
bool IsAssemblyFile(const std::filesystem::path& file);

// The document of the path's file.
WyxResult OpenDocument(const WyxPath& path, NlxDocument*& document);
// An error also when the document places one that cannot be opened.
WyxResult OpenComponent(const WyxPath& file, ZmoRef<QoxComponent>& component);
// All or none: a failure leaves every file as it was.
WyxResult SaveDocuments(const std::vector<ZmoRef<QoxComponent>>& components);
