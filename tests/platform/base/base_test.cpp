/*
 * Checks the basic services for results, messages, texts, encodings, GUIDs and paths by comparing
 * them with literal values. Most tests need nothing but their own locals. Message scopes, however,
 * act on one another through the order in which they are opened and closed, and a text library
 * stays registered until it is removed by its number. The encoding tests belong together: one
 * covers strict UTF-8, the other covers bytes from the system that must come back unchanged.
 */
#include <gmock/gmock.h>

#include <fstream>

#include "platform/base/guid.h"
#include "platform/base/message.h"
#include "platform/base/paths.h"
#include "platform/base/resources.h"
#include "platform/base/result.h"
#include "platform/base/text.h"
#include "tests/support/temp_folder.h"

namespace {

// Succeeded and IsOk differ just for kInputMissing, which did not succeed and yet is no error.
// Code that tests IsOk alone would take it for a finished result.
TEST(Result, AStatusIsOkButBuiltNothing) {
  const struct {
    WyxResult result;
    bool succeeded, ok;
  } cases[] = {{{}, true, true},
               {Wyx::kInputMissing, false, true},
               {WyxResult(0xA00401D9, "Main/Combine"), false, false},
               {WyxResult(0xE039019E, "Main/Combine"), false, false}};
  for (const auto& [result, succeeded, ok] : cases) {
    EXPECT_EQ(result.Succeeded(), succeeded) << std::hex << result.Code();
    EXPECT_EQ(result.IsOk(), ok) << std::hex << result.Code();
  }
}

TEST(Messages, ScopesHandOnAdoptOrDropWhatTheyCollect) {
  WyxResultMessageParent outer;
  {
    WyxResultMessageParent attempt;
    (void)Wyx::Failure(L"dropped");
    // The message raised in this scope must not reach outer, whose count of one below depends on
    // it.
    attempt.AbortMessages();
  }
  // The heading is raised while outer is the innermost scope, so it is already there when inner
  // adopts its own messages under it.
  const WyxResult heading = Wyx::Failure(L"heading");
  {
    WyxResultMessageParent inner;
    (void)Wyx::Failure(L"cause");
    inner.AdoptMessages(heading);
    // The detail goes to the heading, as the expected text shows: the line stands directly below
    // the heading and before the adopted cause.
    WyxMessage::GetCurrentMessage()->AddDetail(L"line");
  }
  ASSERT_EQ(outer.Messages().size(), 1u);
  EXPECT_EQ(outer.Messages()[0]->FullText(), L"heading\n  line\n  cause");
}

TEST(Resources, FillInArgumentsOnceAndEndWithTheirRegistration) {
  const TempFolder folder;
  // The file holds a backslash and an n, which the library turns into a line break. The lone
  // percent sign at the end is no placeholder and stays.
  std::ofstream(folder / "texts.txt") << "# comment\n01aF Größe %2,\\n%1 at 100%\n";
  Wyx::RegisterDataFileLibrary(WyxResourceLibrary::Load(Wyx::FromFilePath(folder / "texts.txt")),
                               0x123, L"texts");
  // The code is made up of the library number 0x123 and the entry 01AF, matched without regard to
  // case. The second argument is itself "%1" and must come out as it is, so arguments are not
  // searched for placeholders again.
  EXPECT_EQ(Wyx::LoadWyxMessage(0xE12301AF, {L"a", L"%1"}), L"Größe %1,\na at 100%");
  Wyx::UnregisterDataFileLibrary(0x123);
  EXPECT_EQ(Wyx::LoadWyxMessage(0xE12301AF, {L"a"}), L"Message 0xE12301AF a");
}

TEST(Text, SurvivesUtf8AndReplacesWhatIsMalformed) {
  EXPECT_EQ(Wyx::ToUtf8(L"aé€😀"), "aé€😀");
  EXPECT_EQ(Wyx::FromUtf8("aé€😀"), L"aé€😀");
  // Each of these sequences gives a single U+FFFD, even the ones of two or three bytes.
  // FromSystemBytes, tested below, shows one per byte instead.
  for (const char* malformed : {"\xC0\x80", "\xE2\x82", "\xED\xA0\x80", "\xFF", "\x80"})
    EXPECT_EQ(Wyx::FromUtf8(malformed), L"\uFFFD");
}

// Valid text reads as UTF-8 reads; any other byte stands for itself, and shows as U+FFFD.
TEST(Text, KeepsTheBytesThatTheSystemGives) {
  const struct {
    std::string bytes;
    std::wstring shown;
  } cases[] = {
      {"a\xC3\xA9\xEF\xBF\xBD", L"a\u00E9\uFFFD"},  // valid, with a real U+FFFD
      {"pi\xE8"
       "ce",
       L"pi\uFFFDce"},                          // Latin-1
      {"\xC0\x80", L"\uFFFD\uFFFD"},            // overlong
      {"\xE2\x82", L"\uFFFD\uFFFD"},            // cut short
      {"\xED\xB2\x80", L"\uFFFD\uFFFD\uFFFD"},  // a surrogate, as the escapes are
      {"\xF4\x90\x80\x80\xFF", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond Unicode
  };
  for (const auto& [bytes, shown] : cases) {
    // Two properties are checked: the bytes come back exactly, and a detour through UTF-8 turns
    // the bytes that were kept aside into U+FFFD. The first case makes sure that a real U+FFFD is
    // not mistaken for such a byte.
    const std::wstring text = Wyx::FromSystemBytes(bytes);
    EXPECT_EQ(Wyx::ToSystemBytes(text), bytes);
    EXPECT_EQ(Wyx::FromUtf8(Wyx::ToUtf8(text)), shown);
  }
  // The byte E9 is not valid UTF-8 here, so the name can only be opened again if every conversion
  // hands it back unchanged. ShownPath is for display and may lose it.
  const std::string name = "/tmp/d\xE9riv\xE9.qzk";
  EXPECT_EQ(Wyx::ToFilePath(Wyx::FromFilePath(name)).native(), name);
  EXPECT_EQ(WyxPathLocation(WyxPath::FromSystem(name)).SystemPath().native(), name);
  EXPECT_EQ(Wyx::ShownPath(name), "/tmp/d\uFFFDriv\uFFFD.qzk");
}

TEST(Guid, ReadsAndPrintsItsTextForm) {
  // Reading accepts letters in either case, while printing gives capitals within braces.
  constexpr WyxGUID kGuid{"{b41914da-D0DA-11D2-A912-0060B0EFCC9D}"};
  EXPECT_EQ(kGuid,
            WyxGUID(0xB41914DA, 0xD0DA, 0x11D2, 0xA9, 0x12, 0, 0x60, 0xB0, 0xEF, 0xCC, 0x9D));
  EXPECT_EQ(kGuid.ToString(), L"{B41914DA-D0DA-11D2-A912-0060B0EFCC9D}");
  EXPECT_NE(WyxGUID::Create(), WyxGUID::Create());
}

TEST(Paths, AcceptEitherSeparatorAndALevelOfDetail) {
  // Here "old/.." cancels out and backslashes become slashes. The part in angle brackets is no
  // part of the file name, but it stays in DocPath and appears in brackets in the display name.
  const WyxPathLocation location(L"/models\\old/..\\pump.qzj<Outline>");
  EXPECT_EQ(location.FilePath(), L"/models/pump.qzj");
  EXPECT_EQ(location.DocPath(), L"/models/pump.qzj<Outline>");
  EXPECT_EQ(location.DisplayName(), L"pump.qzj (Outline)");
  // FolderOf keeps the separators as written, including the last one, so that a file name can be
  // appended directly.
  EXPECT_EQ(Wyx::FolderOf(L"a/b\\c.qzk"), L"a/b\\");
  EXPECT_EQ(Wyx::FolderOf(L"c.qzk"), L"");
}

}  // namespace
