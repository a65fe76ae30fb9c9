/*
 * Wraps a document's contents in a head and a checksum, and takes them off again after checking
 * them. Writing goes through a draft that takes shape first and is committed as a second step, so
 * a caller can hold back the commit. Reading refuses a file in stages, from its kind and magic
 * number to its checksum and version, and hands out contents only when all of these hold.
 */
#include "platform/storage/internal/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/base/message.h"
#include "platform/base/text.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic{"TvQoDoc\x1A"};
constexpr uint32_t kFormatVersion = 1;
// The head takes 8 + 4 = 12 bytes, so with the 4 of the checksum a file with empty contents has
// 16.
constexpr size_t kHeadSize = kMagic.size() + sizeof kFormatVersion;
constexpr size_t kChecksumSize = sizeof(uint32_t);

class File {
 public:
  File(const fs::path& path, int flags) : descriptor_(open(path.c_str(), flags | O_CLOEXEC)) {}
  File(const File&) = delete;
  ~File() {
    if (IsOpen()) close(descriptor_);
  }

  bool IsOpen() const { return descriptor_ >= 0; }
  int Descriptor() const { return descriptor_; }

  // Fills `bytes` from `done` on, and shortens it if the file ends first.
  bool Read(std::string& bytes, size_t done) const {
    while (done < bytes.size()) {
      // A read may deliver less than asked for, so the loop goes on from where it stopped, and an
      // interrupted call is simply repeated.
      const ssize_t got = read(descriptor_, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno != EINTR) return false;
      // At the end of the file the string shrinks to what arrived, which also ends the loop.
      if (got == 0) bytes.resize(done);
      if (got > 0) done += got;
    }
    return true;
  }

 private:
  int descriptor_;
};

// What is wrong with the file, for the caller to report in its own words.
WyxResult FileError(std::wstring reason) {
  WyxResultMessageParent unheard;
  WyxResult error = Wyx::Failure(std::move(reason));
  unheard.AbortMessages();
  return error;
}

WyxResult SystemError() { return FileError(Wyx::FromUtf8(std::strerror(errno)) + L"."); }

// Passing an earlier result as `so_far` continues it: the checksum of the contents, started from
// that of the head, equals the checksum of both joined, with no need to join them.
uint32_t Checksum(std::string_view bytes, uint32_t so_far = 0) {
  return crc32_z(so_far, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

std::string BytesOf(uint32_t number) {
  return {reinterpret_cast<const char*>(&number), sizeof number};
}

uint32_t NumberAt(std::string_view bytes, size_t offset) {
  uint32_t number = 0;
  // Copied bytewise because the offset need not be aligned. The caller makes sure that four bytes
  // are there.
  std::memcpy(&number, bytes.data() + offset, sizeof number);
  return number;
}

WyxResult CheckAndUnwrap(std::string& bytes) {
  // Without this test the subtraction below could wrap around, and the numbers could be read from
  // beyond the string.
  if (bytes.size() < kHeadSize + kChecksumSize) return FileError(L"The file is truncated.");
  const size_t end = bytes.size() - kChecksumSize;
  // In a file of 100 bytes the checksum lies at 96 and covers bytes 0 to 95. It is tested before
  // the version, so a damaged version number is reported as damage.
  if (NumberAt(bytes, end) != Checksum(std::string_view(bytes).substr(0, end)))
    return FileError(L"The file is damaged or truncated: its checksum does not match.");
  if (NumberAt(bytes, kMagic.size()) != kFormatVersion)
    return FileError(L"The file is in a format that this release does not read.");
  // The tail goes first, because `end` counts from the start of the head. The 100 bytes leave 84
  // of contents.
  bytes.resize(end);
  bytes.erase(0, kHeadSize);
  return {};
}

}  // namespace

std::unique_ptr<WyxFileDraft> Zmo::DraftDocumentFile(const fs::path& path,
                                                     const std::string& contents,
                                                     WyxResult& error) {
  auto draft = std::make_unique<WyxFileDraft>(path);
  const std::string head = std::string(kMagic) + BytesOf(kFormatVersion);
  if (draft->IsOpen() && draft->Write(head) && draft->Write(contents) &&
      draft->Write(BytesOf(Checksum(contents, Checksum(head)))))
    return draft;
  error = FileError(draft->Reason());
  return nullptr;
}

WyxResult Zmo::CommitDocumentFile(WyxFileDraft& draft) {
  return draft.Commit() ? WyxResult() : FileError(draft.Reason());
}

WyxResult Zmo::WriteDocumentFile(const fs::path& path, const std::string& contents) {
  WyxResult error;
  const auto draft = DraftDocumentFile(path, contents, error);
  return draft ? CommitDocumentFile(*draft) : error;
}

WyxResult Zmo::ReadDocumentFile(const fs::path& path, std::string& contents) {
  const File file(path, O_RDONLY | O_NONBLOCK);  // a pipe must not keep us waiting
  struct stat status {};
  // SystemError reads errno before the destructor of `file` closes the descriptor, which could
  // change it.
  if (!file.IsOpen() || fstat(file.Descriptor(), &status) != 0) return SystemError();
  if (!S_ISREG(status.st_mode)) return FileError(L"It is not an ordinary file.");

  // Reading the magic number alone first means that a large foreign file is refused without being
  // loaded. A file shorter than this leaves a shorter string, which does not match either.
  contents.resize(kMagic.size());
  if (!file.Read(contents, 0)) return SystemError();
  if (contents != kMagic) return FileError(L"It is not a TvQo document.");
  contents.resize(status.st_size);
  // Resizing kept the magic number, so reading goes on behind it. If the file has shrunk
  // meanwhile, the string is cut to match and the checks that follow judge what is left.
  if (!file.Read(contents, kMagic.size())) return SystemError();
  return CheckAndUnwrap(contents);
}
