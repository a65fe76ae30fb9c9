/*
 * Replaces a file in one step: the new bytes go to a locked draft beside the target, and Commit
 * renames the draft over it. The destructor deletes a draft that was not committed. The lock marks
 * a draft as in use, which lets a successful Commit sweep up the drafts that ended programs left
 * behind and pass over those still being written.
 */
#include "platform/base/file_draft.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/guid.h"
#include "platform/base/text.h"

namespace fs = std::filesystem;

namespace {

constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 0777;
constexpr int kDraftAttempts = 3;
constexpr std::string_view kDraftStart = ".{", kDraftEnd = "}.saving";
constexpr size_t kGuidDigits = 36;

std::wstring SystemReason() { return Wyx::FromUtf8(std::strerror(errno)) + L"."; }

fs::path NewDraftIn(const fs::path& folder) {
  return folder / ("." + Wyx::ToUtf8(WyxGUID::Create().ToString()) + ".saving");
}

// The length must be 2 + 36 + 8 = 46 characters; what stands between the braces is not looked at.
bool IsDraftName(std::string_view name) {
  return name.size() == kDraftStart.size() + kGuidDigits + kDraftEnd.size() &&
         name.starts_with(kDraftStart) && name.ends_with(kDraftEnd);
}

// Whether the open file `descriptor`, locked, is still what `path` names: a cleaner may have taken
// it first.
bool IsStillAt(int descriptor, const fs::path& path) {
  struct stat held {};
  struct stat named {};
  return fstat(descriptor, &held) == 0 && lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void RemoveAbandonedDrafts(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const fs::path& path = entry->path();
    std::error_code unknown;  // of this entry alone
    if (!IsDraftName(path.filename().native()) ||
        entry->symlink_status(unknown).type() != fs::file_type::regular)
      continue;
    // The name may have come to mean something else since the check above: O_NOFOLLOW refuses a
    // link, and O_NONBLOCK keeps a pipe from stalling the sweep.
    const int draft = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (draft < 0) continue;
    struct stat status {};
    if (fstat(draft, &status) == 0 && S_ISREG(status.st_mode) &&
        flock(draft, LOCK_EX | LOCK_NB) == 0 && IsStillAt(draft, path))
      unlink(path.c_str());
    close(draft);
  }
}

// Following links first makes the rename replace the file that a link points to, not the link. A
// path that can't be resolved, such as that of a new file, is kept as given.
fs::path Resolved(const fs::path& path) {
  std::error_code error;
  const fs::path resolved = fs::canonical(path, error);
  return error ? path : resolved;
}

}  // namespace

WyxFileDraft::WyxFileDraft(const fs::path& target) : target_(Resolved(target)) {
  struct stat old {};
  const bool replaces = stat(target_.c_str(), &old) == 0;
  if (replaces && !S_ISREG(old.st_mode)) {
    reason_ = L"It is not an ordinary file.";
    return;
  }
  // A rename asks for rights to the folder, not to the file it replaces, so a write-protected
  // target has to be refused here.
  if (replaces && access(target_.c_str(), W_OK) != 0) {
    reason_ = SystemReason();
    return;
  }
  for (int attempt = 0; attempt < kDraftAttempts && !IsOpen(); ++attempt) {
    draft_ = NewDraftIn(target_.parent_path());
    descriptor_ = open(draft_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (!IsOpen()) {
      reason_ = SystemReason();
      draft_.clear();
      return;
    }
    // Where the file system has no locks, no draft is ever taken for abandoned.
    while (flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {
    }
    // A cleaner can lock and unlink the draft between its creation and the lock above; another
    // name is then tried, up to three in all.
    if (!IsStillAt(descriptor_, draft_)) {
      close(descriptor_);
      descriptor_ = -1;
    }
  }
  if (!IsOpen()) {
    reason_ = L"Another program keeps removing the draft of the file.";
    draft_.clear();
    return;
  }
  // The old permissions carry over whatever the umask: 0640 stays 0640.
  if (replaces) fchmod(descriptor_, old.st_mode & kPermissionBits);
}

WyxFileDraft::~WyxFileDraft() {
  if (!IsOpen()) return;
  // Unlinked while the lock is still held; closing the descriptor gives it up.
  if (!committed_) unlink(draft_.c_str());
  close(descriptor_);
}

bool WyxFileDraft::Fail() {
  reason_ = SystemReason();
  return false;
}

bool WyxFileDraft::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor_, bytes.data(), bytes.size());
    if (written < 0 && errno != EINTR) return Fail();
    if (written > 0) bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool WyxFileDraft::Commit() {
  if (!IsOpen()) return false;
  // The bytes are flushed before the rename, so that a crash does not leave the target's name on
  // an incomplete file.
  if (fsync(descriptor_) != 0 || rename(draft_.c_str(), target_.c_str()) != 0) return Fail();
  committed_ = true;
  const fs::path folder = target_.parent_path();
  // Flushes the folder to make the rename itself last. The new file is already in place, so a
  // failure here is not reported.
  if (const int entries = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); entries >= 0) {
    fsync(entries);
    close(entries);
  }
  RemoveAbandonedDrafts(folder);
  return true;
}
