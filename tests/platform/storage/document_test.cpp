/*
 * Saves object graphs to real files, loads them again and checks what comes back, what is refused
 * and what stays on disk. The three suites are one fixture class under different names and work in
 * its folder through Path, Put and BytesOf. The link tests keep several databases open together,
 * because a reference into another document wakes when that document is loaded and sleeps again
 * when it closes. The tests on damaged files alter saved bytes, and some then repair the checksum
 * to reach the checks behind it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/base/message.h"
#include "platform/storage/shared_objects.h"
#include "platform/storage/transaction.h"
#include "tests/platform/storage/sample_classes.h"

namespace {

using Document = FileTest;
using Links = FileTest;
using DamagedFile = FileTest;

// A cycle that crosses two segments, with a vector and a map.
void BuildGraph(ZmoDatabase& database) {
  const auto root = NewRoot(database);
  // Created before near, and therefore ahead of it as a map key, although it lives in the other
  // segment.
  const auto far = Zmo::New<Item>(database.Segment("Other"), L"far");
  const auto near = Zmo::New<Item>(root, L"near");
  root->next = far;
  far->next = root;
  // The same object twice with a null between them: loading has to restore one shared object and
  // keep the empty slot.
  root->children = {near, nullptr, near};
  root->weights = {{near, 2}, {far, 1}};
}

// The last four bytes hold the CRC of what comes before them, and this overwrites them to match.
// The input needs at least four bytes, or end would wrap around.
std::string WithRightChecksum(std::string bytes) {
  const size_t end = bytes.size() - sizeof(uint32_t);
  const uint32_t checksum = crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), end);
  std::memcpy(&bytes[end], &checksum, sizeof checksum);
  return bytes;
}

TEST_F(Document, AGraphComesBackAndSavesToTheSameBytes) {
  ZmoDatabase original, loaded;
  BuildGraph(original);
  // Saving as a copy leaves the original without a location. Stating the release fixes what is
  // recorded as the writer, so the later save can match byte for byte.
  ASSERT_TRUE(Ok(original.Save(Path(), {.as_copy = true, .release = WyxVersionInfo(9, 2)})));
  ASSERT_TRUE(Ok(loaded.Load(Path())));

  const auto root = RootOf(loaded);
  EXPECT_NE(root, RootOf(original));
  EXPECT_EQ(loaded.WrittenBy(), WyxVersionInfo(9, 2));
  EXPECT_TRUE(original.Location().IsEmpty());
  EXPECT_EQ(root->next->next, root);
  EXPECT_EQ(Zmo::SegmentOf(root->next), loaded.Segment("Other"));
  const auto near = root->children.at(0);
  EXPECT_EQ(near->name, L"near");
  EXPECT_EQ(root->children, (std::vector<ZmoRef<Item>>{near, nullptr, near}));
  EXPECT_EQ(root->weights, (std::map<ZmoRef<Item>, uint32_t>{{root->next, 1}, {near, 2}}));
  EXPECT_EQ(root->weights.begin()->first, root->next) << "older objects come first";

  ASSERT_TRUE(Ok(loaded.Save(Path("b.doc"), {.release = WyxVersionInfo(9, 2)})));
  EXPECT_EQ(BytesOf("b.doc"), BytesOf());
}

TEST_F(Document, WhatIsDeadOrTransientIsLeftOut) {
  ZmoDatabase original, loaded;
  const auto root = NewRoot(original);
  const auto dead = Zmo::New<Item>(root);
  const auto transient = Zmo::New<TransientItem>(root);
  root->children = {dead, transient, Zmo::New<Item>(Zmo::TransientSegment())};
  root->weights = {{dead, 1}, {transient, 2}, {root, 3}};
  Zmo::Destroy(dead);
  // A destroyed object reads as null at once, before any save.
  EXPECT_TRUE(root->children[0] == nullptr);

  ASSERT_TRUE(Ok(original.Save(Path())));
  ASSERT_TRUE(Ok(loaded.Load(Path())));
  EXPECT_EQ(loaded.MainSegment()->ObjectCount(), 1u);
  // The vector keeps its three slots, now null, because positions matter there. The map drops the
  // entries whose key is gone and keeps the one for root.
  EXPECT_EQ(RootOf(loaded)->children, std::vector<ZmoRef<Item>>(3));
  EXPECT_EQ(RootOf(loaded)->weights.size(), 1u);
}

TEST_F(Document, AClassThatWasNotRegisteredIsNotSavedAsItsBase) {
  // Inherits Item's meta object, so the save has to look at the real type to notice the
  // difference.
  struct Forgotten : Item {};
  ZmoDatabase database;
  Zmo::New<Forgotten>(database.MainSegment());
  EXPECT_THAT(database.Save(Path()), FailsWith(L"is not registered"));
}

TEST_F(Document, AnUnloadedClassTakesItsObjectsAndBlocksTheSave) {
  // Static because a member function of a local class cannot use the enclosing function's
  // automatic variables.
  static const ZmoMetaType* plug_in_type = nullptr;
  struct PlugInItem : Item {
    const ZmoMetaType* GetMeta() const override { return plug_in_type; }
  };
  const ZmoClassInfo info{.id = WyxGUID::Create()};
  // Being optional, the class can be unregistered in mid-test by a reset, as happens when a module
  // is unloaded.
  std::optional<ZmoMetaType> type;
  plug_in_type =
      &type.emplace("PlugInItem", info, Item::StaticMeta(),
                    ZmoClassOperations{.type = &typeid(PlugInItem),
                                       .construct = []() -> ZmoIDed* { return new PlugInItem(); }});
  ZmoDatabase database, loaded;
  const ZmoRef<> object = type->New(database.MainSegment());
  ASSERT_TRUE(Ok(database.Save(Path())));

  // Takes the objects of the class with it, so the reference goes null. The database remembers the
  // loss and refuses to save over a file that still holds them.
  type.reset();
  EXPECT_FALSE(object);
  EXPECT_EQ(ZmoMetaType::Find(info.id), nullptr);
  EXPECT_THAT(database.Save(Path()), FailsWith(L"PlugInItem objects was unloaded"));
  EXPECT_THAT(loaded.Load(Path()), FailsWith(L"PlugInItem, which no loaded module provides"));
}

TEST_F(Document, ATemplateIsStoredByItsKeyAndBuiltOnDemand) {
  const ZmoSharedKey key{WyxGUID::Create(), 3};
  ZmoDatabase original, loaded;
  const auto shared = Zmo::New<Item>(Zmo::TemplateSegment());
  NewRoot(original)->next = shared;
  // An object in the template segment is stored by its key, so without one there is nothing to
  // write and the save is refused.
  EXPECT_THAT(original.Save(Path()), FailsWith(L"unpublished Item"));
  Zmo::PublishSharedObject(shared, key);
  ASSERT_TRUE(Ok(original.Save(Path())));

  Zmo::Destroy(shared);
  EXPECT_THAT(loaded.Load(Path()), FailsWith(L"which no loaded module provides"));
  // Called with the key that a load is missing; it must publish an object under that same key.
  const ZmoSharedObjectSupplier supplier([](const ZmoSharedKey& asked) {
    Zmo::PublishSharedObject(Zmo::New<Item>(Zmo::TemplateSegment(), L"rebuilt"), asked);
  });
  ASSERT_TRUE(Ok(loaded.Load(Path())));
  EXPECT_EQ(RootOf(loaded)->next->name, L"rebuilt");
  // The reference leads to the published object itself, not to a copy in the loaded document.
  EXPECT_EQ(RootOf(loaded)->next, Zmo::FindSharedObject(key));
}

TEST_F(Document, ASaveThatFailsMidwayLeavesTheOldFileWhole) {
  ZmoDatabase database;
  const auto root = NewRoot(database);
  ASSERT_TRUE(Ok(database.Save(Path())));
  const std::string old_bytes = BytesOf();
  // Makes the document far larger than the 4096 bytes allowed below, so that writing fails
  // partway.
  root->name.assign(100'000, L'x');

  rlimit usual{};
  getrlimit(RLIMIT_FSIZE, &usual);
  // Lowers just the soft limit. The hard one stays, or the old value could not be set again.
  const rlimit small{4096, usual.rlim_max};
  // Passing the limit raises SIGXFSZ, which by default ends the process; ignored, it leaves the
  // write to fail with an error.
  const auto usual_handler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const WyxResult result = database.Save(Path());
  // Limit and handler are restored before any check, as a failing check writes output that may
  // itself go to a file.
  setrlimit(RLIMIT_FSIZE, &usual);
  std::signal(SIGXFSZ, usual_handler);

  EXPECT_THAT(result, FailsWith(L"Cannot save"));
  EXPECT_EQ(BytesOf(), old_bytes);
  // The old document is the sole entry, so the failed save has cleared its own draft away.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 1);
}

// A save that was killed leaves its draft; the next save in that folder takes away such drafts,
// but not the draft of a save that is still going on, nor anything else.
TEST_F(Document, ASaveRemovesTheDraftsThatKilledSavesLeft) {
  namespace fs = std::filesystem;
  // Builds a draft's file name: a GUID in braces between a dot and .saving, with its last digit
  // chosen by the caller.
  const auto draft = [&](char last) {
    return folder_ / (".{00000000-0000-0000-0000-00000000000" + std::string(1, last) + "}.saving");
  };
  Put("half a document", draft('1').filename().c_str());
  Put("half a document", draft('2').filename().c_str());
  // Holding the lock on draft 2 plays the part of a save that is still running.
  const int going_on = open(draft('2').c_str(), O_RDONLY);
  ASSERT_EQ(flock(going_on, LOCK_EX), 0);
  // These two names resemble a draft's but contain no GUID, so they must stay.
  Put("a document of the user's", "kept.saving");
  Put("a document of the user's", ".{kept}.saving");
  const TempFolder elsewhere;
  std::ofstream(elsewhere / "kept") << "behind a link";
  fs::create_symlink(elsewhere / "kept", draft('3'));
  // Opening a FIFO to read normally waits for a writer, so a clean-up that simply opened whatever
  // has a draft's name would hang here.
  ASSERT_EQ(mkfifo(draft('4').c_str(), 0600), 0);

  ZmoDatabase database;
  NewRoot(database);
  ASSERT_TRUE(Ok(database.Save(Path())));
  // Closing the descriptor releases the lock, which leaves draft 2 as an abandoned one for the
  // second save to remove.
  close(going_on);

  EXPECT_FALSE(fs::exists(draft('1')));
  EXPECT_TRUE(fs::exists(draft('2')));
  EXPECT_TRUE(fs::is_symlink(draft('3')));
  EXPECT_TRUE(fs::exists(elsewhere / "kept"));
  EXPECT_TRUE(fs::is_fifo(draft('4')));
  EXPECT_TRUE(fs::exists(folder_ / "kept.saving"));
  EXPECT_TRUE(fs::exists(folder_ / ".{kept}.saving"));
  ASSERT_TRUE(Ok(database.Save(Path())));
  EXPECT_FALSE(fs::exists(draft('2')));
}

// Anything quadratic or recursive in the number of objects would not finish.
TEST_F(Document, AHundredThousandObjectsAreNoTrouble) {
  constexpr size_t kCount = 100'000;
  ZmoDatabase original, loaded;
  // Encloses the small transactions below. Their commits hand the changes to this one, so aborting
  // it still undoes everything.
  ZmoTransaction all;
  ZmoRef<Item> last = NewRoot(original);
  for (size_t i = 1; i < kCount; ++i) {
    ZmoTransaction one;
    // Links the objects into one chain, so a walk that recursed along next would go 100,000 calls
    // deep.
    last = last->next = Zmo::New<Item>(last);
    one.Commit();
  }
  ASSERT_TRUE(Ok(original.Save(Path())));
  // Comes after the save: the file keeps the chain while the database in memory is emptied.
  all.Abort();
  EXPECT_EQ(original.MainSegment()->ObjectCount(), 0u);

  ASSERT_TRUE(Ok(loaded.Load(Path())));
  size_t length = 0;
  for (auto item = RootOf(loaded); item; item = item->next) ++length;
  EXPECT_EQ(length, kCount);
}

TEST_F(Links, AReferenceSleepsThroughLoadAndSaveUntilItsDocumentOpens) {
  {
    // Both databases close at the end of this block, so the target is loaded below while its
    // source is not open.
    ZmoDatabase source, target;
    const auto root = NewRoot(target);
    root->next = NewRoot(source, L"source");
    root->weights = {{root->next, 5}};
    ASSERT_TRUE(Ok(source.Save(Path("source.doc"))));
    ASSERT_TRUE(Ok(target.Save(Path())));
  }
  ZmoDatabase source, target;
  ASSERT_TRUE(Ok(target.Load(Path())));
  // Bound to the reference inside the object, so that the checks below see it wake and sleep.
  const ZmoRef<Item>& link = RootOf(target)->next;
  // A sleeping reference reads as null but still knows its target and the file it is in.
  EXPECT_TRUE(link.IsNull() && link.IsIndex());
  EXPECT_EQ(link.GetTargetFile(), Path("source.doc"));
  EXPECT_THAT(target.LinkedFiles(), testing::ElementsAre(Path("source.doc")));
  // Saving while the links sleep must write them out unchanged.
  ASSERT_TRUE(Ok(target.Save(Path("b.doc"))));
  EXPECT_EQ(BytesOf("b.doc"), BytesOf());

  // The second round shows that a link which has fallen asleep again can wake once more.
  for (int opening = 0; opening < 2; ++opening) {
    ASSERT_TRUE(Ok(source.Load(Path("source.doc"))));
    EXPECT_EQ(link, RootOf(source));
    // The map's key wakes as well, and looking it up by the live object must still find the entry.
    EXPECT_EQ(RootOf(target)->weights.at(RootOf(source)), 5u);
    source.Close();
    EXPECT_TRUE(link.IsNull() && link.IsIndex());
  }

  std::filesystem::rename(folder_ / "source.doc", folder_ / "moved.doc");
  // The file was renamed behind the library's back, so the sleeping reference has to be told the
  // new path before that file is loaded.
  Zmo::RedirectDormantRefs(Path("source.doc"), Path("moved.doc"));
  ASSERT_TRUE(Ok(source.Load(Path("moved.doc"))));
  EXPECT_EQ(link, RootOf(source));
}

TEST_F(Links, ACopiedFolderLinksWithinItself) {
  std::filesystem::create_directories(folder_ / "one/parts");
  ZmoDatabase source, target, copied_source, copied_target;
  NewRoot(target)->next = NewRoot(source);
  ASSERT_TRUE(Ok(source.Save(Path("one/parts/source.doc"))));
  ASSERT_TRUE(Ok(target.Save(Path("one/a.doc"))));
  // The originals stay open while their folder is copied, so the old source remains available as a
  // wrong target.
  std::filesystem::copy(folder_ / "one", folder_ / "two", std::filesystem::copy_options::recursive);

  ASSERT_TRUE(Ok(copied_source.Load(Path("two/parts/source.doc"))));
  ASSERT_TRUE(Ok(copied_target.Load(Path("two/a.doc"))));
  // The copy links to two/parts/source.doc, its neighbour, and not to the source still open under
  // one.
  EXPECT_EQ(RootOf(copied_target)->next, RootOf(copied_source));
  EXPECT_EQ(RootOf(target)->next, RootOf(source));
}

TEST_F(Links, AnObjectThatWasNeverSavedIsNotMistakenForALaterOne) {
  ZmoDatabase source, target;
  NewRoot(source);
  ASSERT_TRUE(Ok(source.Save(Path())));
  // Created after the save, so the file knows nothing of it and closing the database loses it for
  // good.
  NewRoot(target)->next = Zmo::New<Item>(source.MainSegment(), L"lost");
  for (int session = 0; session < 2; ++session) {
    source.Close();
    ASSERT_TRUE(Ok(source.Load(Path())));
    // Takes the place the lost object had after the saved ones, and must not be taken for it. The
    // second session repeats this with a later object already in the file.
    Zmo::New<Item>(source.MainSegment(), L"later");
    ASSERT_TRUE(Ok(source.Save(Path())));
  }
  EXPECT_FALSE(RootOf(target)->next);
}

TEST_F(Links, ASourceWithoutAFileIsFoundWhileItIsOpen) {
  ZmoDatabase source, target, loaded;
  NewRoot(target)->next = NewRoot(source);
  // The source has never been saved, so the target has no file name to store for it. The link
  // still resolves while that database is open.
  ASSERT_TRUE(Ok(target.Save(Path())));
  ASSERT_TRUE(Ok(loaded.Load(Path())));
  EXPECT_EQ(RootOf(loaded)->next, RootOf(source));
}

// A location keeps the file name's bytes from the edge to the file, valid UTF-8 or not, and errors
// name it by its file path.
TEST_F(Document, ALocationSavesLoadsAndFindsTheFileByItsOwnBytes) {
  // The bytes E9 and FF do not form valid UTF-8, so any conversion on the way to the file system
  // would lose the name.
  const std::string name = std::string(folder_.Path().native()) + "/b\xE9\xFF.doc";
  const WyxPathLocation location(WyxPath::FromSystem(name));
  ZmoDatabase saved, loaded, missing;
  NewRoot(saved, L"bytes");
  ASSERT_TRUE(Ok(saved.Save(location)));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(name)));
  EXPECT_EQ(ZmoDatabase::FindOpen(location), &saved);
  saved.Close();

  ASSERT_TRUE(Ok(loaded.Load(location)));
  EXPECT_EQ(RootOf(loaded)->name, L"bytes");
  EXPECT_EQ(loaded.Location().SystemPath().native(), name);
  EXPECT_EQ(ZmoDatabase::FindOpen(location), &loaded);
  // The file path as text also finds the open database, not just the location object.
  EXPECT_EQ(ZmoDatabase::FindOpen(location.FilePath()), &loaded);

  const WyxPathLocation elsewhere(WyxPath::FromSystem(name + ".gone"));
  EXPECT_EQ(ZmoDatabase::FindOpen(elsewhere), nullptr);
  EXPECT_THAT(missing.Load(elsewhere), FailsWith(L"Cannot open " + elsewhere.FilePath() + L": "));
}

TEST_F(DamagedFile, EveryTruncationAndFlippedByteIsRefused) {
  ZmoDatabase database;
  BuildGraph(database);
  ASSERT_TRUE(Ok(database.Save(Path())));
  const std::string whole = BytesOf();
  database.Close();

  // For each position this tries the file cut off there, starting with an empty one, and the whole
  // file with one bit changed there. The same database is used throughout, so a refused load must
  // leave it able to load again.
  for (size_t at = 0; at < whole.size(); ++at) {
    std::string flipped = whole;
    flipped[at] ^= 0x40;
    for (const std::string& bytes : {whole.substr(0, at), flipped}) {
      Put(bytes);
      ASSERT_THAT(database.Load(Path()), FailsWith(L"Cannot open")) << at;
    }
  }
  EXPECT_THAT(database.Load(Path("absent.doc")), FailsWith(L"No such file"));
  // The path "." is the folder itself, which exists but cannot be a document.
  EXPECT_THAT(database.Load(Path(".")), FailsWith(L"not an ordinary file"));
}

// What is wrong with a file reaches the open scope once, in the words of the load or save that met
// it, naming the file.
TEST_F(DamagedFile, IsReportedOnceNamingTheFile) {
  const struct {
    std::string bytes;
    const char* name;
    std::wstring reason;
  } cases[] = {
      {"TvQoDoc\x1A", "a.doc", L"The file is truncated."},
      {"NotOurs\x1A and more", "a.doc", L"It is not a TvQo document."},
      {"", ".", L"It is not an ordinary file."},
  };
  for (const auto& [bytes, name, reason] : cases) {
    SCOPED_TRACE(testing::PrintToString(reason));
    // The folder is already there, so nothing is written for that case.
    if (std::string(name) != ".") Put(bytes, name);
    ZmoDatabase database;
    // Opened before the load, because it collects what is reported while it exists.
    const WyxResultMessageParent scope;
    const WyxResult result = database.Load(Path(name));
    EXPECT_EQ(result.Text(), L"Cannot open " + Path(name) + L": " + reason);
    ASSERT_EQ(scope.Messages().size(), 1u);
    EXPECT_EQ(scope.Messages().front(), result.Message());
  }

  ZmoDatabase database;
  BuildGraph(database);
  const WyxResultMessageParent scope;
  // The folder absent does not exist, so the save cannot create its file there.
  const std::wstring nowhere = Path("absent/a.doc");
  const WyxResult result = database.Save(nowhere);
  EXPECT_THAT(result, FailsWith(L"Cannot save " + nowhere + L": "));
  ASSERT_EQ(scope.Messages().size(), 1u);
  EXPECT_EQ(scope.Messages().front(), result.Message());
}

TEST_F(DamagedFile, BehindARightChecksumNothingDoesHarm) {
  ZmoDatabase database, other;
  BuildGraph(database);
  // A reference into another document gives the file a link for the loop to damage as well.
  RootOf(database)->parent = NewRoot(other);
  ASSERT_TRUE(Ok(database.Save(Path())));
  const std::string whole = BytesOf();

  // Overwrites four bytes at each offset, aligned or not. The bound of eight leaves room for the
  // word and the four checksum bytes, which are recalculated anyway.
  for (size_t at = 0; at + 8 <= whole.size(); ++at) {
    for (const uint32_t word : {0xFFFFFFFFu, 0u, 2u}) {
      std::string bytes = whole;
      std::memcpy(&bytes[at], &word, sizeof word);
      Put(WithRightChecksum(bytes));
      ZmoDatabase loaded;
      // Some changes still make a valid document, such as another value for a number. When the
      // load is refused, though, no half-built objects may remain.
      if (loaded.Load(Path()).IsOk()) continue;
      for (const ZmoSegment* segment : loaded.Segments()) ASSERT_EQ(segment->ObjectCount(), 0u);
    }
    // The last four of the bytes kept become the checksum, so at 0 the file is nothing but a
    // checksum. Cut short like this, it must be refused at each length.
    Put(WithRightChecksum(whole.substr(0, at + 4)));
    ASSERT_FALSE(ZmoDatabase().Load(Path()).IsOk()) << at;
  }
}

TEST_F(DamagedFile, EachImpossibleValueHasItsReason) {
  ZmoDatabase database;
  NewRoot(database);
  // The second object in the file: reference 2 therefore leads to the wrong class, and 3 lies
  // beyond the end.
  const ZmoRef<> stranger = Zmo::New<Stranger>(database.MainSegment());
  const std::pair<std::vector<uint32_t>, const wchar_t*> cases[] = {
      // After an empty name come `next`, then `children`.
      {{0, 3}, L"reference is out of range"},
      {{0, 2}, L"leads to Stranger in place of Item"},
      {{0, 0, 0x30000002, 0xFFFFFFFF}, L"count is larger"},
      {{0xFFFFFFFF}, L"count is larger"},
      {{0, 0, 0x30000006, 0}, L"wrong tag"},
      {{0}, L"ends too soon"},
  };
  for (const auto& [words, reason] : cases) {
    // Writes the given words in place of the Item's own fields, while the rest of the file,
    // checksum included, is saved as usual.
    const auto write_words = [&words](Item&, ZmoStream& out) {
      for (uint32_t word : words) out.Write(word);
    };
    ASSERT_TRUE(Ok(database.Save(Path(), ZmoSaveOptions().LayRecord<Item>(0, write_words))));
    EXPECT_THAT(ZmoDatabase().Load(Path()), FailsWith(L"The Item stored at revision 0: "));
    EXPECT_THAT(ZmoDatabase().Load(Path()), FailsWith(reason));
  }
  // The record is empty, but the revision alone is enough for the refusal: it is above 0, the one
  // this class has.
  ASSERT_TRUE(Ok(database.Save(Path(), ZmoSaveOptions().LayRecord<Item>(1, [](Item&, auto&) {}))));
  EXPECT_THAT(ZmoDatabase().Load(Path()), FailsWith(L"Item was stored at revision 1, by a newer"));
}

}  // namespace
