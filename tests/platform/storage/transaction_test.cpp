/*
 * Checks what a transaction undoes, what it keeps and who is told. Transactions nest: a child's
 * commit hands its changes and observers to the parent, and only the outermost commit makes them
 * final. One that goes out of scope uncommitted aborts, so the tests use inner blocks to trigger
 * the abort before they look at the objects.
 */
#include "platform/storage/transaction.h"

#include "tests/platform/storage/sample_classes.h"

namespace {

using Transaction = FileTest;

// Logs its own destruction too, which shows that it is released after the outcome is reported. The
// string must outlive it.
struct Reporter : ZmoTxnObserver {
  explicit Reporter(std::string& to) : log(to) {}
  ~Reporter() override { log += "gone "; }
  void OnCommit() override { log += "commit "; }
  void OnAbort() override { log += "abort "; }
  std::string& log;
};

TEST_F(Transaction, AbortRestoresChangesCreationsAndDeletions) {
  ZmoDatabase database;
  const auto root = NewRoot(database);
  const auto child = root->next = Zmo::New<Item>(root, L"child");
  const auto grandchild = child->children.emplace_back(Zmo::New<Item>(root));
  // Kept to show that abort revives the destroyed child at the same address.
  const Item* address = child.Peek();
  ASSERT_TRUE(Ok(database.Save(Path())));

  ZmoRef<Item> created, tracked, untracked;
  int outside = 1;
  {
    const ZmoTransaction transaction;
    root->name = L"renamed";
    root->unstored = 5;
    child->name = L"changed, then destroyed";
    Zmo::Destroy(child);
    EXPECT_FALSE(grandchild);
    created = root->next = NewRoot(database);
    Zmo::Destroy(Zmo::New<Item>(root));
    tracked = Zmo::New<Item>(Zmo::TransientSegment(Zmo::kTransacted));
    untracked = Zmo::New<Item>(Zmo::TransientSegment(Zmo::kNotTransacted));
    // Undo steps must run backwards: outside goes 1, 2, 3, and the steps restore 2 and then 1. Run
    // forwards, they would leave 2.
    for (; outside < 3; ++outside) Zmo::RecordUndo([&, before = outside] { outside = before; });
  }
  EXPECT_FALSE(created || tracked);
  EXPECT_TRUE(untracked && grandchild);
  EXPECT_EQ(child.Peek(), address);
  EXPECT_EQ(root->unstored, 0);
  EXPECT_EQ(outside, 1);
  ASSERT_TRUE(Ok(database.Save(Path("b.doc"))));
  // Identical bytes show that the abort left no trace in what gets stored.
  EXPECT_EQ(BytesOf("b.doc"), BytesOf());

  Zmo::Destroy(child);
  EXPECT_FALSE(child || grandchild);
}

TEST_F(Transaction, ChildrenAbortAloneAndCommitIntoTheirParent) {
  ZmoDatabase database;
  const auto early = NewRoot(database), late = NewRoot(database), held = NewRoot(database);
  ZmoTransaction parent;
  early->number = 1;
  {
    ZmoTransaction committed;
    // The parent has already changed early but not late, so its abort must later restore both to
    // 0, one through its own record and one through the child's.
    early->number = late->number = 2;
    committed.Commit();
  }
  Item* pointer = nullptr;
  {
    const ZmoTransaction aborted;
    early->number = late->number = 3;
    // The pointer is obtained in a child that aborts, yet the parent must still undo the write
    // made through it afterwards.
    pointer = held.Get();
  }
  EXPECT_EQ(early->number + late->number, 4u);
  pointer->number = 4;
  {
    // Naming the object up front covers writes through a plain pointer, so 5 falls back to 4.
    const ZmoTransaction aborted(pointer);
    pointer->number = 5;
  }
  EXPECT_EQ(pointer->number, 4u);

  const ZmoTransaction left_open;
  parent.Abort();
  EXPECT_FALSE(left_open.IsOpen() || Zmo::InTransaction());
  EXPECT_EQ(early->number + late->number + held->number, 0u);
}

TEST_F(Transaction, ObserversHearTheEndOnce) {
  std::string kept, dropped;
  ZmoTransaction parent;
  {
    ZmoTransaction child;
    Zmo::ObserveTransaction(std::make_unique<Reporter>(kept));
    child.Commit();
    const ZmoTransaction aborted;
    Zmo::ObserveTransaction(std::make_unique<Reporter>(dropped));
  }
  // The child has committed, but its observer waits for the parent's outcome.
  EXPECT_EQ(kept, "");
  parent.Commit();
  EXPECT_EQ(kept, "commit gone ");
  EXPECT_EQ(dropped, "abort gone ");
}

TEST_F(Transaction, DocumentsMayOpenAndCloseMeanwhile) {
  ZmoDatabase opened;
  auto closed = std::make_unique<ZmoDatabase>();
  const auto root = NewRoot(*closed, L"saved");
  ASSERT_TRUE(Ok(closed->Save(Path())));
  {
    const ZmoTransaction transaction;
    root->name = L"never saved";
    Zmo::Destroy(NewRoot(*closed));
    // The document dies while the transaction still holds changes to its objects, so the abort
    // must skip them.
    closed.reset();
    ASSERT_TRUE(Ok(opened.Load(Path())));
    RootOf(opened)->name = L"edited";
  }
  // The load outlasts the abort while the edit does not. The old reference now finds the object
  // loaded from the same file.
  EXPECT_EQ(RootOf(opened), root);
  EXPECT_EQ(root->name, L"saved");
}

class Successor : public Item {
  ZMO_CLASS(Successor, Item);

 public:
  explicit Successor(const ZmoRef<Item>& before) : Item(before->name + L"'") {
    // Changes another object before the possible throw, so a failed construction must also take
    // back this link.
    before->next = this;
    if (name == L"bad'") throw std::runtime_error("refused");
  }
};
ZMO_DEFINE_TRANSIENT(Successor);

TEST_F(Transaction, AConstructorMayUseOtherObjectsAndMayThrow) {
  ZmoDatabase database;
  const auto good = NewRoot(database, L"good"), bad = NewRoot(database, L"bad");
  const ZmoTransaction transaction;
  const auto successor = Zmo::New<Successor>(good, good);
  EXPECT_TRUE(successor && good->next == successor);
  EXPECT_THROW(Zmo::New<Successor>(bad, bad), std::runtime_error);
  EXPECT_FALSE(bad->next);
  // Good, bad and the one successor; the object whose constructor threw is gone.
  EXPECT_EQ(database.MainSegment()->ObjectCount(), 3u);
}

}  // namespace
