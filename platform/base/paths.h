// Paths of documents. Both / and \ separate folders.
//
// A document path may end in a level of detail in angle brackets: "/models/pump.qzj<Outline>".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class WyxPath {
 public:
  struct Parts {
    std::wstring file;
    std::wstring level_of_detail;
  };

  explicit WyxPath(std::wstring_view input) : parts_(SplitInputPath(input)) {}

  static Parts SplitInputPath(std::wstring_view input);
  static std::wstring JoinInputPath(const Parts& parts);

  const std::wstring& File() const { return parts_.file; }
  const std::wstring& LevelOfDetail() const { return parts_.level_of_detail; }
  // The path without its folder: "pump.qzj<Outline>".
  std::wstring DocName() const;

 private:
  WyxPath::Parts parts_;
};

// Where a document lies: an absolute path in normal form.
class WyxPathLocation {
 public:
  WyxPathLocation() = default;
  explicit WyxPathLocation(const WyxPath& path);
  explicit WyxPathLocation(std::wstring_view input) : WyxPathLocation(WyxPath(input)) {}

  bool IsEmpty() const { return parts_.file.empty(); }
  const std::wstring& FilePath() const { return parts_.file; }
  const std::wstring& LevelOfDetail() const { return parts_.level_of_detail; }
  // The file path with the level of detail.
  std::wstring DocPath() const { return WyxPath::JoinInputPath(parts_); }
  // The name that the user knows the document by: "pump.qzj", or "pump.qzj (Outline)".
  std::wstring DisplayName() const;

  bool operator==(const WyxPathLocation& other) const { return DocPath() == other.DocPath(); }

 private:
  WyxPath::Parts parts_;
};

namespace Wyx {

std::filesystem::path ToFilePath(std::wstring_view path);
std::wstring FromFilePath(const std::filesystem::path& path);

// Up to and including the last separator; empty when there is none.
std::wstring FolderOf(std::wstring_view path);
// What follows the last separator.
std::wstring FileNameOf(std::wstring_view path);

}  // namespace Wyx
