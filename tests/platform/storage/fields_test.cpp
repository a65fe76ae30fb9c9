/*
 * Pins down the binary form that ZmoSaveData writes and ZmoLoadData reads, using streams alone and
 * no database. Values are turned into 32-bit words to check exact layouts, sent out and back to
 * check that they survive, or replaced by hand-made words to check what the reader refuses. The
 * last test feeds it nesting far deeper than a call stack could follow.
 */
#include <cstring>

#include "platform/geometry/matrix3d.h"
#include "platform/geometry/plane.h"
#include "tests/platform/storage/sample_classes.h"

namespace {

template <typename T>
std::vector<uint32_t> WordsOf(const T& value) {
  ZmoStream stream;
  ZmoSaveData(stream, value);
  // The stream must hold a multiple of four bytes, since this count rounds down while the copy
  // below takes the full size.
  std::vector<uint32_t> words(stream.Bytes().size() / sizeof(uint32_t));
  std::memcpy(words.data(), stream.Bytes().data(), stream.Bytes().size());
  return words;
}

template <typename T>
T Reread(const T& value) {
  ZmoStream stream;
  ZmoSaveData(stream, value);
  stream.Rewind();
  T copy{};
  ZmoLoadData(stream, copy);
  EXPECT_TRUE(stream.Error().Succeeded());
  EXPECT_EQ(stream.BytesLeft(), 0u);
  return copy;
}

template <typename T>
ZmoStream& ReadFromWords(std::optional<ZmoStream>& stream, std::vector<uint32_t> words, T& value) {
  // The caller owns the stream, so the returned reference lasts until the next call emplaces
  // another.
  stream.emplace(std::string(reinterpret_cast<char*>(words.data()), words.size() * 4));
  ZmoLoadData(*stream, value);
  return *stream;
}

// Holds a vector of itself, so the data alone decides how deep a read recurses.
struct Chain {
  void Fields(ZmoFields& f) { f(links); }
  std::vector<Chain> links;
};

TEST(Fields, ContainersHaveTheirStoredForms) {
  using testing::_;
  using testing::ElementsAre;
  using Map = std::map<uint32_t, uint32_t>;
  EXPECT_THAT(WordsOf(std::vector<uint32_t>()), ElementsAre(0x30000002, 0));
  // The second word is the count; an empty container ends right after it.
  EXPECT_THAT(WordsOf(std::vector<uint32_t>{7, 8}), ElementsAre(0x30000002, 2, 2, _, 7, 8));
  EXPECT_THAT(WordsOf(Map()), ElementsAre(0x30000006, 0));
  EXPECT_THAT(WordsOf(Map{{5, 6}, {3, 4}}), ElementsAre(0x30000006, 2, _, _, 3, 4, 5, 6));
}

TEST(Fields, EveryKindOfValueComesBack) {
  const auto comes_back = [](const auto& value) { EXPECT_TRUE(Reread(value) == value); };
  // The explicit length 3 keeps the zero byte inside the string.
  comes_back(std::pair(std::wstring(L"Stra\u00DFe \U0001F529"), std::string("a\0b", 3)));
  comes_back(std::pair(WyxGUID::Create(), ZmoCloneRule::kDropTarget));
  comes_back(std::vector<std::optional<double>>{-0.1, std::nullopt});
  comes_back(std::vector<std::variant<std::monostate, int16_t, std::string>>{{}, int16_t{-3}, "x"});
  comes_back(std::map<std::string, std::set<int32_t>>{{"a", {1, -2}}, {"b", {}}});
  comes_back(std::vector<bool>{true, false, true});
  comes_back(ZuGeMatrix3d::rotation(0.3, {1, 2, 3}, {4, 5, 6}));
  EXPECT_THAT(Reread(WyxSequentialSet<int>{3, 1, 2}).Elements(), testing::ElementsAre(3, 1, 2));

  const ZuGePlane plane(ZuGePoint3d(1, 2, 3), ZuGeVector3d(1, 1, 7));
  // Comparing words demands bit-identical results. The normal (1, 1, 7) has length √51, so scaling
  // it again could show up as rounding.
  EXPECT_EQ(WordsOf(Reread(plane)), WordsOf(plane));
  EXPECT_EQ(Reread(plane).pointOnPlane(), ZuGePoint3d(1, 2, 3));
}

TEST(Fields, ASharedValueIsStoredOnceAndStaysShared) {
  const auto large = std::make_shared<const std::string>(1000, 'x');
  const std::vector<std::shared_ptr<const std::string>> holders{large, nullptr, large};
  ZmoStream out;
  ZmoSaveData(out, holders);
  // Two copies of the text would take at least 2000 bytes.
  EXPECT_LT(out.Bytes().size(), 1100u);

  ZmoStream in(out.Bytes());
  std::vector<std::shared_ptr<const std::string>> read;
  ZmoLoadData(in, read);
  ASSERT_THAT(read, testing::ElementsAre(testing::Pointee(*large), nullptr, read.at(0)));
}

TEST(Fields, NothingIsTrustedOfAStoredContainer) {
  constexpr uint32_t kElement = static_cast<uint32_t>(ZmoTypeCode::kPlainValue);
  std::optional<ZmoStream> stream;
  std::vector<uint32_t> vector;
  // Only one element follows, so the huge third word must not decide how much memory is reserved.
  EXPECT_FALSE(ReadFromWords(stream, {0x30000002, 1, 0xFFFFFFFF, kElement, 9}, vector).Failed());
  EXPECT_LT(vector.capacity(), 100u);

  // In order: a map's tag, a count beyond the data, a wrong element type, one element of two, and
  // nothing after the tag.
  for (const std::vector<uint32_t>& words :
       std::vector<std::vector<uint32_t>>{{0x30000006, 0},
                                          {0x30000002, 0xFFFFFFFF, 0xFFFFFFFF, kElement},
                                          {0x30000002, 1, 1, 0, 9},
                                          {0x30000002, 2, 2, kElement, 9},
                                          {0x30000002}})
    EXPECT_TRUE(ReadFromWords(stream, words, vector).Failed()) << testing::PrintToString(words);

  std::map<uint32_t, uint32_t> map{{8, 8}};
  // The old entry 8 goes, and of the two values for key 1 the first, 10, stays.
  ReadFromWords(stream, {0x30000006, 2, kElement, kElement, 1, 10, 1, 20}, map);
  EXPECT_THAT(map, testing::ElementsAre(testing::Pair(1, 10)));
}

TEST(Fields, EndlessNestingIsRefusedBeforeTheStackRunsOut) {
  ZmoStream one_level;
  ZmoSaveData(one_level, Chain{{Chain{}}});
  // These 18 bytes are what precedes the inner Chain, so each repetition opens one more level.
  const std::string opening = one_level.Bytes().substr(0, sizeof(uint16_t) + 4 * sizeof(uint32_t));
  std::string bytes;
  for (int i = 0; i < 200'000; ++i) bytes += opening;

  ZmoStream in(bytes);
  Chain chain;
  ZmoLoadData(in, chain);
  EXPECT_THAT(in.Error().Text(), testing::HasSubstr(L"nested too deeply"));
}

}  // namespace
