#include "platform/storage/internal/document_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/base/guid.h"
#include "platform/base/text.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic{"TvQoDoc\x1A"};
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kHeadSize = kMagic.size() + sizeof kFormatVersion;
constexpr size_t kChecksumSize = sizeof(uint32_t);
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 0777;
constexpr int kDraftAttempts = 3;

class File {
 public:
  File(const fs::path& path, int flags)
      : descriptor_(open(path.c_str(), flags | O_CLOEXEC, kNewFileMode)) {}
  File(const File&) = delete;
  ~File() {
    if (IsOpen()) close(descriptor_);
  }

  bool IsOpen() const { return descriptor_ >= 0; }
  int Descriptor() const { return descriptor_; }

  bool Write(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t written = write(descriptor_, bytes.data(), bytes.size());
      if (written < 0 && errno != EINTR) return false;
      if (written > 0) bytes.remove_prefix(written);
    }
    return true;
  }

  // Fills `bytes` from `done` on, and shortens it if the file ends first.
  bool Read(std::string& bytes, size_t done) const {
    while (done < bytes.size()) {
      const ssize_t got = read(descriptor_, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno != EINTR) return false;
      if (got == 0) bytes.resize(done);
      if (got > 0) done += got;
    }
    return true;
  }

 private:
  int descriptor_;
};

std::wstring SystemReason() { return Wyx::FromUtf8(std::strerror(errno)) + L"."; }

uint32_t Checksum(std::string_view bytes, uint32_t so_far = 0) {
  return crc32_z(so_far, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

std::string BytesOf(uint32_t number) {
  return {reinterpret_cast<const char*>(&number), sizeof number};
}

uint32_t NumberAt(std::string_view bytes, size_t offset) {
  uint32_t number = 0;
  std::memcpy(&number, bytes.data() + offset, sizeof number);
  return number;
}

// A save writes to a draft beside the file, which it holds locked until it has renamed it. A save
// that was killed leaves its draft behind, unlocked.
constexpr std::string_view kDraftStart = ".{", kDraftEnd = "}.saving";
constexpr size_t kGuidDigits = 36;

fs::path NewDraftIn(const fs::path& folder) {
  return folder / ("." + Wyx::ToUtf8(WyxGUID::Create().ToString()) + ".saving");
}

bool IsDraftName(std::string_view name) {
  return name.size() == kDraftStart.size() + kGuidDigits + kDraftEnd.size() &&
         name.starts_with(kDraftStart) && name.ends_with(kDraftEnd);
}

// Whether `file`, locked, is still what `path` names: a cleaner may have taken it first.
bool IsStillAt(const File& file, const fs::path& path) {
  struct stat held {};
  struct stat named {};
  return fstat(file.Descriptor(), &held) == 0 && lstat(path.c_str(), &named) == 0 &&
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
    const File draft(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    struct stat status {};
    if (!draft.IsOpen() || fstat(draft.Descriptor(), &status) != 0 || !S_ISREG(status.st_mode))
      continue;
    if (flock(draft.Descriptor(), LOCK_EX | LOCK_NB) == 0 && IsStillAt(draft, path))
      unlink(path.c_str());
  }
}

// Saving through a symbolic link replaces the file behind it.
fs::path Resolved(const fs::path& path) {
  std::error_code error;
  const fs::path resolved = fs::canonical(path, error);
  return error ? path : resolved;
}

std::wstring CheckAndUnwrap(std::string& bytes) {
  if (bytes.size() < kHeadSize + kChecksumSize) return L"The file is truncated.";
  const size_t end = bytes.size() - kChecksumSize;
  if (NumberAt(bytes, end) != Checksum(std::string_view(bytes).substr(0, end)))
    return L"The file is damaged or truncated: its checksum does not match.";
  if (NumberAt(bytes, kMagic.size()) != kFormatVersion)
    return L"The file is in a format that this release does not read.";
  bytes.resize(end);
  bytes.erase(0, kHeadSize);
  return {};
}

}  // namespace

std::wstring Zmo::WriteDocumentFile(const fs::path& path, const std::string& contents) {
  const fs::path target = Resolved(path);
  struct stat old {};
  const bool replaces = stat(target.c_str(), &old) == 0;
  if (replaces && !S_ISREG(old.st_mode)) return L"It is not an ordinary file.";
  if (replaces && access(target.c_str(), W_OK) != 0) return SystemReason();

  const fs::path folder = target.parent_path();
  fs::path draft;
  std::optional<File> opened;
  for (int attempt = 0; attempt < kDraftAttempts && !opened; ++attempt) {
    draft = NewDraftIn(folder);
    opened.emplace(draft, O_WRONLY | O_CREAT | O_EXCL);
    if (!opened->IsOpen()) return SystemReason();
    // Where the file system has no locks, no draft is ever taken for abandoned.
    while (flock(opened->Descriptor(), LOCK_EX) != 0 && errno == EINTR) {
    }
    if (!IsStillAt(*opened, draft)) opened.reset();
  }
  if (!opened) return L"Another program keeps removing the draft of the file.";
  const File& file = *opened;
  if (replaces) fchmod(file.Descriptor(), old.st_mode & kPermissionBits);

  const std::string head = std::string(kMagic) + BytesOf(kFormatVersion);
  if (!file.Write(head) || !file.Write(contents) ||
      !file.Write(BytesOf(Checksum(contents, Checksum(head)))) || fsync(file.Descriptor()) != 0 ||
      rename(draft.c_str(), target.c_str()) != 0) {
    const std::wstring reason = SystemReason();
    unlink(draft.c_str());
    return reason;
  }
  if (const File entries(folder, O_RDONLY | O_DIRECTORY); entries.IsOpen())
    fsync(entries.Descriptor());
  RemoveAbandonedDrafts(folder);
  return {};
}

std::wstring Zmo::ReadDocumentFile(const fs::path& path, std::string& contents) {
  const File file(path, O_RDONLY | O_NONBLOCK);  // a pipe must not keep us waiting
  struct stat status {};
  if (!file.IsOpen() || fstat(file.Descriptor(), &status) != 0) return SystemReason();
  if (!S_ISREG(status.st_mode)) return L"It is not an ordinary file.";

  contents.resize(kMagic.size());
  if (!file.Read(contents, 0)) return SystemReason();
  if (contents != kMagic) return L"It is not a TvQo document.";
  contents.resize(status.st_size);
  if (!file.Read(contents, kMagic.size())) return SystemReason();
  return CheckAndUnwrap(contents);
}
