// Small stored classes, and files to put them in, for the tests of the storage layer.
#pragma once

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/storage/database.h"
#include "platform/storage/define_class.h"
#include "tests/support/temp_folder.h"

class Item : public ZmoIDed {
  ZMO_CLASS(Item, ZmoIDed);

 public:
  explicit Item(std::wstring item_name = L"") : name(std::move(item_name)) {}

  std::wstring name;
  ZmoRef<Item> next;
  std::vector<ZmoRef<Item>> children;  // owned
  std::map<ZmoRef<Item>, uint32_t> weights;
  ZmoRef<Item> parent;  // dropped by a clone that leaves it behind
  uint32_t number = 0;  // not cloned
  // Missing from Fields, so no file carries it, yet an aborted transaction still has to restore
  // it.
  int unstored = 0;

 protected:
  void BeforeDestroy() override;

 private:
  void Fields(ZmoFields& f);
};

// Stored, but not an Item, and not cloneable.
class Stranger : public ZmoIDed {
  ZMO_CLASS(Stranger, ZmoIDed);
};

// Adds no members; it gives tests an Item whose class is defined without a GUID.
class TransientItem : public Item {
  ZMO_CLASS(TransientItem, Item);
};

class FileTest : public testing::Test {
 protected:
  std::wstring Path(const char* name = "a.doc") const { return Wyx::FromFilePath(folder_ / name); }

  // Binary mode keeps line ends untouched, so files compare byte for byte. A file that cannot be
  // opened gives an empty string.
  std::string BytesOf(const char* name = "a.doc") const {
    std::ifstream file(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  // Replaces any earlier content. The temporary stream closes at the end of the statement, so the
  // file is complete on return.
  void Put(const std::string& bytes, const char* name = "a.doc") const {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  TempFolder folder_;
};

// Carries the result's text into the assertion, so that a failed test says why.
inline testing::AssertionResult Ok(const WyxResult& result) {
  if (result.Succeeded()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << result.Text();
}

MATCHER_P(FailsWith, words, "") {
  *result_listener << testing::PrintToString(arg.Text());
  return arg.IsError() && arg.Text().find(words) != std::wstring::npos;
}

// A repeated call moves the root to the new object and does not destroy the former one, so several
// calls give several live objects.
inline ZmoRef<Item> NewRoot(ZmoDatabase& database, std::wstring name = L"root") {
  const auto root = Zmo::New<Item>(database.MainSegment(), std::move(name));
  database.SetRoot(root);
  return root;
}

inline ZmoRef<Item> RootOf(const ZmoDatabase& database) { return ZmoCast<Item>(database.Root()); }
