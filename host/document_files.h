// Opening and saving documents on behalf of a command.
#pragma once

#include <filesystem>
#include <string>

#include "platform/model/documents/document.h"

bool IsPartFile(const std::filesystem::path& file);
bool IsAssemblyFile(const std::filesystem::path& file);

WyxResult OpenDocument(const std::wstring& path, NlxDocument*& document);
// An error also when the document places one that cannot be opened.
WyxResult OpenComponent(const std::string& file, ZmoRef<QoxComponent>& component);
// All or none: a failure leaves every file as it was.
WyxResult SaveDocuments(const std::vector<ZmoRef<QoxComponent>>& components);
