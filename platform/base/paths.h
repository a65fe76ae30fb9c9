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
  // A path as the system gives it, on the command line or in a folder. Its bytes are kept, valid
  // UTF-8 or not, and only what is shown of it has U+FFFD in their place.
  static WyxPath FromSystem(std::string_view bytes);

  static Parts SplitInputPath(std::wstring_view input);
  static std::wstring JoinInputPath(const Parts& parts);

  const std::wstring& File() const { return parts_.file; }
  const std::wstring& LevelOfDetail() const { return parts_.level_of_detail; }
  // The whole path, with its level of detail.
  std::wstring Text() const { return JoinInputPath(parts_); }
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
  // The same path as the file system takes it.
  const std::filesystem::path& SystemPath() const { return system_path_; }
  const std::wstring& LevelOfDetail() const { return parts_.level_of_detail; }
  // The file path with the level of detail.
  std::wstring DocPath() const { return WyxPath::JoinInputPath(parts_); }
  // The same location without its level of detail: where the file lies.
  WyxPathLocation FileLocation() const {
    WyxPathLocation file = *this;
    file.parts_.level_of_detail.clear();
    return file;
  }
  // The name that the user knows the document by: "pump.qzj", or "pump.qzj (Outline)".
  std::wstring DisplayName() const;

  bool operator==(const WyxPathLocation& other) const { return DocPath() == other.DocPath(); }

 private:
  WyxPath::Parts parts_;
  std::filesystem::path system_path_;
};

namespace Wyx {

// Both keep a file name's bytes as the system gives them, valid UTF-8 or not (FromSystemBytes).
std::filesystem::path ToFilePath(std::wstring_view path);
std::wstring FromFilePath(const std::filesystem::path& path);
// The path as text to print, with U+FFFD for what of it is not UTF-8.
std::string ShownPath(const std::filesystem::path& path);

// Up to and including the last separator; empty when there is none.
std::wstring FolderOf(std::wstring_view path);
// What follows the last separator.
std::wstring FileNameOf(std::wstring_view path);

}  // namespace Wyx
