// The libFuzzer target. An input is a document file, whose checksum is put right before it is read.
//
// TVQO_FUZZ_FOLDERS names a folder of folders of sound documents. An input that has the identity of
// one of them is opened beside it, so that its links lead to real sources.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "host/module_session.h"
#include "tests/damage/damaged_document.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, fs::path> FoldersByIdentity() {
  std::map<std::string, fs::path> folders;
  const char* root = std::getenv("TVQO_FUZZ_FOLDERS");
  if (!root) return folders;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string head(kDocumentIdentityEnd, '\0');
    if (std::ifstream(entry.path(), std::ios::binary).read(head.data(), head.size()))
      folders.emplace(head, entry.path().parent_path());
  }
  return folders;
}

// The bytes of a shape follow their count, which is written seven bits at a time, and begin with
// this. Open CASCADE reads them, and they make up most of a file.
constexpr std::string_view kShapeHead = "\nOpen CASCADE Topology";

bool IsInShape(std::string_view file, size_t offset) {
  const size_t start = file.rfind(kShapeHead, offset);
  if (start == file.npos || start < 2) return false;
  size_t count = static_cast<uint8_t>(file[start - 1]);
  for (size_t at = start - 1; at > 0 && (file[at - 1] & 0x80) && start - at < 3; --at)
    count = count << 7 | (file[at - 1] & 0x7F);
  return offset - start < count;
}

// As references, ids and counts are.
bool IsSmallNumberAt(std::string_view file, size_t offset) {
  return file[offset] != 0 && file.substr(offset + 1, 3) == std::string_view("\0\0\0", 3);
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

// Records carry their lengths, so nearly every change of size is refused at once. Most changes are
// therefore made in place, and outside the shapes, where it is our own code that reads.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned seed) {
  constexpr size_t kWindow = 8;
  constexpr int kAttempts = 200;
  constexpr unsigned kOneUnguidedIn = 50;
  std::minstd_rand random(seed);
  if (size <= kDocumentIdentityEnd + kWindow || random() % kOneUnguidedIn == 0)
    return LLVMFuzzerMutate(data, size, max_size);

  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const bool aims_at_number = random() % 3 != 0;
  std::uniform_int_distribution<size_t> offsets(kDocumentIdentityEnd, size - kWindow);
  size_t offset = offsets(random);
  for (int attempt = 0; attempt < kAttempts; ++attempt, offset = offsets(random))
    if ((!aims_at_number || IsSmallNumberAt(file, offset)) && !IsInShape(file, offset)) break;

  if (aims_at_number)
    data[offset] = random() % 2 == 0 ? 0 : data[offset] + random() % 17 - 8;
  else
    LLVMFuzzerMutate(data + offset, kWindow, kWindow);
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ModuleSession session;
  static const auto folders = FoldersByIdentity();

  const std::string file(data, data + size);
  const auto home = folders.find(file.substr(0, kDocumentIdentityEnd));
  const fs::path folder = home != folders.end() ? home->second : fs::temp_directory_path();
  UseDamagedDocument(file, folder / ("damaged-" + std::to_string(getpid()) + ".qzk"));
  return 0;
}
