/*
 * Scans the .h and .cpp files of three source folders for literals shaped like message ids and
 * expects a text for each, so an id added without its message fails here.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/resources.h"
#include "tests/support/program.h"

namespace {

namespace fs = std::filesystem;

// The eight-digit literals that have the severity of a status, a message, a warning or an error.
std::vector<uint32_t> MessageIdsIn(const std::string& source) {
  std::vector<uint32_t> ids;
  for (size_t at = source.find("0x"); at != source.npos; at = source.find("0x", at + 1)) {
    // A literal that runs to the end of the text gives npos, which fails the length test below and
    // is skipped.
    const size_t end = source.find_first_not_of("0123456789ABCDEFabcdef", at + 2);
    // Ten characters are 0x and eight digits: 0x60040027 passes, 0x202 does not.
    if (end - at != 10) continue;
    const uint32_t id = std::stoul(source.substr(at, 10), nullptr, 16);
    const uint32_t head = id >> 24;
    // The shift binds before the mask: 0x60040027 gives 0x04 here and 0x60 as its head.
    const bool has_library = (id >> 16 & 0xFF) != 0;
    if (has_library && (head == 0x20 || head == 0x60 || head == 0xA0 || head == 0xE0))
      ids.push_back(id);
  }
  return ids;
}

TEST(Texts, EveryMessageIdInTheSourcesHasOne) {
  const fs::path checkout = fs::read_symlink("/proc/self/exe").parent_path() / "../../..";
  for (const char* layer : {"platform", "module", "host"}) {
    for (const auto& file : fs::recursive_directory_iterator(checkout / layer)) {
      if (file.path().extension() != ".h" && file.path().extension() != ".cpp") continue;
      for (const uint32_t id : MessageIdsIn(ReadWholeFile(file.path())))
        EXPECT_TRUE(Wyx::HasWyxMessage(id)) << std::hex << id << " in " << file.path().filename();
    }
  }
}

}  // namespace
