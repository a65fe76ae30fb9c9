// The check of a body with a face of many holes, beside the kernel's own check of every pair of
// wires, and the validity that a body keeps in its file.
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/kernel/entity_wrapper.h"
#include "platform/kernel/hollow.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/topology.h"
#include "platform/storage/database.h"
#include "platform/storage/internal/document_file.h"
#include "tests/support/solids.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace solids;

// 5 by 5 bores: the plate's top and bottom faces have 26 wires each, enough to be checked in
// pieces.
constexpr int kBoresPerSide = 5;
constexpr double kBoreRadius = 0.5;

std::string BytesOf(double value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// The contents of a document that holds `bodies`, its file's head and checksum apart.
std::string ContentsHolding(const std::vector<ObxBODY>& bodies, const std::filesystem::path& file) {
  ZmoDatabase document;
  for (const ObxBODY& body : bodies)
    Zmo::New<ZmoKernelEntityWrapper>(document.MainSegment())->SetEntity(body);
  EXPECT_TRUE(Ok(document.Save(file.wstring())));
  std::string contents;
  EXPECT_TRUE(Zmo::ReadDocumentFile(file, contents).Succeeded());
  return contents;
}

// The first body of `contents`, written with a checksum made right and read back; null where the
// document is refused. `document` holds it.
ObxBODY ReadBack(const std::string& contents, const std::filesystem::path& file,
                 ZmoDatabase& document) {
  EXPECT_TRUE(Zmo::WriteDocumentFile(file, contents).Succeeded());
  if (!document.Load(file.wstring()).IsOk()) return {};
  const auto wrappers = document.MainSegment()->ObjectsOf<ZmoKernelEntityWrapper>();
  return wrappers.empty() ? ObxBODY() : ObxBODY(wrappers.front()->GetEntity());
}

// Where the kernel's bytes of the first shape in `contents` end. They begin with their header,
// after their length, which is written seven bits to a byte, the last byte below 0x80.
size_t EndOfShape(const std::string& contents) {
  const size_t begin = contents.find("\nOpen CASCADE Topology V3");
  EXPECT_NE(begin, std::string::npos);
  size_t first = begin - 1;
  while (static_cast<unsigned char>(contents[first - 1]) >= 0x80) --first;
  size_t length = 0;
  for (size_t at = begin; at-- > first;) length = length << 7 | (contents[at] & 0x7F);
  EXPECT_LE(begin + length, contents.size());
  return begin + length;
}

// Forgeries of the stored sieve: a bore's radius or the plate's side changed wherever it is stored,
// and single bytes of its topology overwritten.
std::vector<std::string> ForgeriesOf(const std::string& contents) {
  std::vector<std::string> forgeries;
  for (const auto& [from, to] : {std::pair{kBoreRadius, 0.55}, {2.0 * kBoresPerSide, 10.05}}) {
    const std::string stored = BytesOf(from);
    for (size_t at = contents.find(stored); at != std::string::npos;
         at = contents.find(stored, at + 1))
      forgeries.push_back(std::string(contents).replace(at, stored.size(), BytesOf(to)));
  }
  constexpr size_t kTopologyBytesForged = 120;
  const size_t topology = contents.find("\nTShapes ");
  EXPECT_NE(topology, std::string::npos);
  for (size_t at = topology + 1; at < topology + kTopologyBytesForged; ++at) {
    for (const char value : {'\x01', '\x40'}) {
      if (contents[at] == value) continue;
      forgeries.push_back(contents);
      forgeries.back()[at] = value;
    }
  }
  // The faces, shells and solid come last in the shape, with the orientations of their parts: each
  // byte there with its lowest bit turned.
  constexpr size_t kLastBytesForged = 160;
  const size_t end = EndOfShape(contents);
  for (size_t at = end - kLastBytesForged; at < end; ++at) {
    forgeries.push_back(contents);
    forgeries.back()[at] ^= 1;
  }
  return forgeries;
}

TEST(Validity, OfAFaceOfManyHolesIsTheKernelsOwnWhateverIsForgedInIt) {
  const TempFolder folder;
  const ObxBODY sieve = Sieve(kBoresPerSide);
  ASSERT_TRUE(obx::passes_whole_kernel_check(sieve));
  EXPECT_TRUE(obx::is_valid_body(sieve));
  const std::string contents = ContentsHolding({sieve}, folder / "sieve");

  size_t read = 0, invalid = 0;
  for (const std::string& forged : ForgeriesOf(contents)) {
    ZmoDatabase document;
    const ObxBODY body = ReadBack(forged, folder / "forged", document);
    if (!body) continue;
    ++read;
    const bool kernel = obx::passes_whole_kernel_check(body);
    invalid += !kernel;
    EXPECT_EQ(obx::is_valid_body(body, ObxMeasuring::kAfresh), kernel) << "forgery " << read;
  }
  EXPECT_GT(read, 100u);
  EXPECT_GT(invalid, 40u);
}

// Two bores that overlap make one hole of two arcs, and one inside a larger bore leaves no wire of
// its own: the plate stays valid, and the check in pieces says so.
TEST(Validity, OfAFaceOfManyHolesThatMeetEachOther) {
  const ObxBODY plate = Sieve(kBoresPerSide);
  ASSERT_TRUE(Ok(obx::subtract(Cylinder({1.6, 1, -1}, 0.3, 3), plate)));
  ASSERT_TRUE(Ok(obx::subtract(Cylinder({3, 3, -1}, 0.2, 3), plate)));
  EXPECT_TRUE(obx::passes_whole_kernel_check(plate));
  EXPECT_TRUE(obx::is_valid_body(plate, ObxMeasuring::kAfresh));
}

// The figures that a body read back from `contents` knows before anything measures it.
ObxKeptFigures KeptAfterReading(const std::string& contents, const std::filesystem::path& file) {
  ZmoDatabase document;
  const ObxBODY body = ReadBack(contents, file, document);
  EXPECT_TRUE(body);
  return body ? obx::get_kept_figures(body) : ObxKeptFigures{};
}

TEST(Validity, IsSettledByAnOperationThatChecksItsResultAndKeptInTheFile) {
  const TempFolder folder;
  const ObxBODY box = Box({0, 0, 0}, {4, 4, 4});
  const ObxFACE top = WithMiddle(obx::get_all_faces(box), {2, 2, 4});
  ASSERT_TRUE(Ok(obx::hollow_body(box, {.inward = 0.5, .openings = {top}})));
  EXPECT_EQ(obx::get_kept_figures(box).valid, true);
  const ObxBODY sieve = Sieve(kBoresPerSide);
  EXPECT_EQ(obx::get_kept_figures(sieve).valid, std::nullopt);  // a boolean checks nothing

  const std::string contents = ContentsHolding({box}, folder / "box");
  EXPECT_EQ(KeptAfterReading(contents, folder / "read").valid, true);
  ZmoDatabase document;
  const ObxBODY read = ReadBack(contents, folder / "read", document);
  EXPECT_TRUE(IsSolid(read, 64 - 3 * 3 * 3.5, 11));
}

// `contents` with a bore of the stored sieve made wider than its edges, which the kernel's check
// finds wanting; none where no such forgery is read back.
std::optional<std::string> WithABoreWidened(const std::string& contents,
                                            const std::filesystem::path& file) {
  const std::string radius = BytesOf(kBoreRadius);
  for (size_t at = contents.find(radius); at != std::string::npos;
       at = contents.find(radius, at + 1)) {
    std::string forged = contents;
    forged.replace(at, radius.size(), BytesOf(0.55));
    ZmoDatabase document;
    if (const ObxBODY body = ReadBack(forged, file, document);
        body && !obx::passes_whole_kernel_check(body))
      return forged;
  }
  return std::nullopt;
}

// A forger who changes the stored shape but not its stored validity, or sets the validity of a
// body that failed the check, gets a body that is checked again, and found wanting.
TEST(Validity, StoredIsNotTrustedForAShapeOrAValidityForgedSince) {
  const TempFolder folder;
  const ObxBODY sieve = Sieve(kBoresPerSide);
  ASSERT_TRUE(obx::is_valid_body(sieve));
  const std::string contents = ContentsHolding({sieve}, folder / "sieve");
  ASSERT_EQ(KeptAfterReading(contents, folder / "read").valid, true);

  // A bore made wider than its edges, its validity left as it was stored.
  const std::optional<std::string> widened = WithABoreWidened(contents, folder / "read");
  ASSERT_TRUE(widened);
  EXPECT_EQ(KeptAfterReading(*widened, folder / "read").valid, std::nullopt);
  ObxBODY joined;
  {
    ZmoDatabase document;
    const ObxBODY body = ReadBack(*widened, folder / "read", document);
    EXPECT_FALSE(obx::is_valid_body(body));
    // A shape of its own, made and checked here, which its file then says is not valid.
    joined = Copy(body);
    ASSERT_TRUE(Ok(obx::unite(Box({20, 20, 0}, {21, 21, 1}), joined)));
  }
  ASSERT_FALSE(obx::is_valid_body(joined));
  const ObxKeptFigures figures{obx::get_volume(joined), obx::get_area(joined), false};
  std::string invalid = ContentsHolding({joined}, folder / "joined");
  ASSERT_EQ(KeptAfterReading(invalid, folder / "read").valid, false);

  // The stored figures, each present, then the validity: false.
  const std::string stored_figures = "\x01" + BytesOf(*figures.volume) + "\x01" +
                                     BytesOf(*figures.area) + std::string("\x01\x00", 2);
  const size_t at = invalid.find(stored_figures);
  ASSERT_NE(at, std::string::npos);
  invalid[at + stored_figures.size() - 1] = '\x01';
  EXPECT_EQ(KeptAfterReading(invalid, folder / "read").valid, std::nullopt);
  ZmoDatabase document;
  EXPECT_FALSE(obx::is_valid_body(ReadBack(invalid, folder / "read", document)));
}

// A show checks the bodies that it read back without their validity while it lists the rest: each
// answers as its own check would, and keeps the answer, whether it was asked for during the check
// ahead or not at all.
TEST(Validity, CheckedAheadIsWhatTheCheckFindsAndIsKept) {
  const TempFolder folder;
  const std::string contents = ContentsHolding({Sieve(kBoresPerSide)}, folder / "sieve");
  const std::optional<std::string> widened = WithABoreWidened(contents, folder / "forged");
  ASSERT_TRUE(widened);
  for (const bool asked : {true, false}) {
    ZmoDatabase sound_document, widened_document;
    const ObxBODY sound = ReadBack(contents, folder / "sound", sound_document);
    const ObxBODY forged = ReadBack(*widened, folder / "widened", widened_document);
    ASSERT_EQ(obx::get_kept_figures(sound).valid, std::nullopt);  // a boolean checks nothing
    ASSERT_EQ(obx::get_kept_figures(forged).valid, std::nullopt);
    {
      const ObxCheckAhead ahead({sound, ObxBODY(), forged, sound});
      if (asked) {
        EXPECT_TRUE(obx::is_valid_body(sound));
        EXPECT_FALSE(obx::is_valid_body(forged));
      }
    }
    EXPECT_EQ(obx::get_kept_figures(sound).valid, true);
    EXPECT_EQ(obx::get_kept_figures(forged).valid, false);
  }
}

}  // namespace
