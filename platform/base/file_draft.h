// A file replaced whole or not at all. What is to replace it is written to a hidden draft beside
// it, which stays locked until it is renamed over the file, so that two writers never share a
// draft and a reader never sees half a file. A writer that is killed leaves its draft unlocked,
// and the next replacement in that folder removes it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class WyxFileDraft {
 public:
  // The draft for `target`; saving through a symbolic link replaces the file behind it.
  explicit WyxFileDraft(const std::filesystem::path& target);
  WyxFileDraft(const WyxFileDraft&) = delete;
  WyxFileDraft& operator=(const WyxFileDraft&) = delete;
  // Removes the draft unless it was committed.
  ~WyxFileDraft();

  // Empty while the draft is open; else why there is none, or why the commit failed.
  const std::wstring& Reason() const { return reason_; }
  bool IsOpen() const { return descriptor_ >= 0; }
  const std::filesystem::path& Path() const { return draft_; }

  [[nodiscard]] bool Write(std::string_view bytes);
  // Flushes the draft to the disk, renames it over the target, and clears away the drafts that
  // killed writers left in the folder. Another program may write the draft by its path in between.
  [[nodiscard]] bool Commit();

 private:
  bool Fail();

  std::filesystem::path target_, draft_;
  std::wstring reason_;
  int descriptor_ = -1;
  bool committed_ = false;
};
