#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include "platform/storage/internal/document_file.h"
#include "tests/damage/damaged_document.h"
#include "tests/support/program.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kChecksumSize = 4;
constexpr rlim_t kRoomToLoad = rlim_t{1} << 30;

// The address space that the process holds now, which under AddressSanitizer is vast.
rlim_t AddressSpace() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) << 10;
  return RLIM_INFINITY;
}

// The text of opening `file` in a process that may only take a gigabyte more address space; or
// what ended that process.
std::string OpenWithLittleRoom(const fs::path& file) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    const rlim_t most = AddressSpace() + kRoomToLoad;
    const rlimit limit{most, most};
    setrlimit(RLIMIT_AS, &limit);
    NlxDocument* document = nullptr;
    const WyxResult opened = NlxDocument::Open(file.wstring(), document);
    const std::string text = opened.IsOk() ? "opened" : Wyx::ToUtf8(opened.Text());
    (void)!write(pipe_ends[1], text.data(), text.size());
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, got);
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) : text;
}

// The shape of a body is stored in Open CASCADE's binary format, which Open CASCADE reads. Counts
// in it are forged here, and the document's checksum made right again.
TEST(ForgedShape, WhoseCountsAskForGigabytesIsRefusedWithoutThem) {
  TestPart part;
  const ObxBODY egg = solids::Sphere({0, 0, 0}, 1);
  ZuGeMatrix3d stretch = ZuGeMatrix3d::kIdentity;
  stretch(0, 0) = 2;  // which turns its face into a B-spline surface
  ASSERT_TRUE(solids::Ok(obx::transform_body_non_uniform_scale(stretch, egg)));
  part.Import(egg);
  part.Save();
  part.Close();
  const fs::path file = part.Path();
  const std::string saved = ReadWholeFile(file);
  ASSERT_EQ(OpenWithLittleRoom(file), "opened");

  constexpr std::string_view kSurfaces = "\nSurfaces 1\n\x09";  // a B-spline surface
  const size_t surface = saved.find(kSurfaces) + kSurfaces.size();
  ASSERT_LT(surface, saved.size());
  constexpr size_t kFlagsAndDegrees = 4 + 2 * 2;
  const auto forge_count = [](size_t at, int32_t count) {
    return [=](std::string& bytes) { std::memcpy(&bytes[at], &count, sizeof count); };
  };
  const std::pair<std::string, std::function<void(std::string&)>> forgeries[] = {
      // Then the count of its first mesh's nodes is the next section's name, read as a number.
      {"one mesh where there are none",
       [](std::string& bytes) {
         const std::string none = "\nPolygonOnTriangulations 0\n";
         bytes.replace(bytes.find(none), none.size(), "\nPolygonOnTriangulations 1\n");
       }},
      {"poles along the surface", forge_count(surface + kFlagsAndDegrees, 0x10000000)},
      {"poles across it", forge_count(surface + kFlagsAndDegrees + 4, 0x10000000)},
      {"knots along it", forge_count(surface + kFlagsAndDegrees + 8, 0x7FFFFFFF)},
  };
  for (const auto& [what, forge] : forgeries) {
    SCOPED_TRACE(what);
    std::string forged = saved;
    forge(forged);
    ASSERT_EQ(forged.size(), saved.size());
    ASSERT_EQ(Zmo::WriteDocumentFile(
                  file, forged.substr(kDocumentHeadSize,
                                      forged.size() - kDocumentHeadSize - kChecksumSize))
                  .Text(),
              L"");
    EXPECT_THAT(OpenWithLittleRoom(file), testing::HasSubstr("A stored body is damaged."));
  }
}

// Forged types, indices, flags and orientations in the topology of a body, whether it is read on
// the caller's thread or, being large, on one of the kernel's: the document opens or is refused as
// damaged, and the process lives.
TEST(ForgedShape, WhoseTopologyIsForgedIsRefusedAsDamaged) {
  constexpr std::string_view kDamaged =
      "A stored body is damaged. Restore the document from a backup.";
  constexpr size_t kBytesForged = 160;
  const std::pair<const char*, std::function<ObxBODY()>> bodies[] = {
      {"a box",
       [] {
         return solids::Box({0, 0, 0}, {1, 2, 3});
       }},
      {"a plate of 144 bores", [] { return solids::Sieve(12); }},
  };
  for (const auto& [name, make] : bodies) {
    SCOPED_TRACE(name);
    TestPart part;
    part.Import(make());
    part.Save();
    part.Close();
    const fs::path file = part.Path();
    const std::string saved = ReadWholeFile(file);
    const size_t topology = saved.find("\nTShapes ");
    ASSERT_NE(topology, std::string::npos);

    std::map<std::string, int> outcomes;
    for (size_t at = topology + 1; at < topology + kBytesForged; ++at) {
      for (const char value : {'\xFF', '\x40'}) {
        std::string forged = saved;
        forged[at] = value;
        ASSERT_EQ(Zmo::WriteDocumentFile(
                      file, forged.substr(kDocumentHeadSize,
                                          forged.size() - kDocumentHeadSize - kChecksumSize))
                      .Text(),
                  L"");
        const std::string text = OpenWithLittleRoom(file);
        ++outcomes[text == "opened" ? text : text.substr(text.rfind(": ") + 2)];
      }
    }
    for (const auto& [text, count] : outcomes) {
      SCOPED_TRACE(std::to_string(count) + " times");
      EXPECT_THAT(text, testing::AnyOf("opened", kDamaged));
    }
    EXPECT_GT(outcomes[std::string(kDamaged)], 10);
  }
}

}  // namespace
