// What the fuzzer, and the tests of what it found, do with a damaged document.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// A file begins with a magic number and a version, and then the GUID of its document.
inline constexpr size_t kDocumentHeadSize = 12;
inline constexpr size_t kDocumentIdentityEnd = kDocumentHeadSize + 16;

// Writes `file` to `path` with a right checksum and opens it. If it opens, reads all that a user
// could ask to see, computes it again and saves it. Closes every document and removes the file.
// Answers whether it opened.
bool UseDamagedDocument(const std::string& file, const std::filesystem::path& path);
