// The document file. Numbers are little-endian, and counts have 32 bits.
//
//   magic number (8 bytes), format version (32 bits)
//   document GUID; major and minor release
//   classes    each a name, a GUID and its levels from the base down: a GUID and a revision
//   segments   each a name and its objects in order of creation: an id and a class number
//   links      each a relative path, or the GUID of a document that has no file
//   outsiders  each a shared object's key, or a link number, an object id and a class GUID
//   the root reference; then for each object, a record of fields for each level of its class
//   CRC-32 of all that precedes it
//
// A reference is a number: 0 for null, then the objects from 1 on, then the outsiders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/file_draft.h"
#include "platform/base/result.h"

enum class ZmoOutsiderKind : uint8_t { kSharedObject, kLinkedObject };

// Contents are what lies between the version and the checksum. An error says what is wrong with
// the file without naming it, and is posted to no scope: the caller reports it, with the file's
// name.
namespace Zmo {

[[nodiscard]] WyxResult WriteDocumentFile(const std::filesystem::path& path,
                                          const std::string& contents);
// The same, up to the rename, which is left to CommitDocumentFile. Null after a failure, which
// `error` then holds.
[[nodiscard]] std::unique_ptr<WyxFileDraft> DraftDocumentFile(const std::filesystem::path& path,
                                                              const std::string& contents,
                                                              WyxResult& error);
[[nodiscard]] WyxResult CommitDocumentFile(WyxFileDraft& draft);
[[nodiscard]] WyxResult ReadDocumentFile(const std::filesystem::path& path, std::string& contents);

}  // namespace Zmo
