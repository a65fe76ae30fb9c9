/*
 * Clones small object graphs from one database into another and checks where each reference in the
 * copies leads. A commander first learns which segments and objects stand for which, then takes
 * the objects to start from, and clones them with what they bring along. Holder joins in through
 * its hooks, which can add objects, adjust the copy or refuse it.
 */
#include "platform/storage/clone_commander.h"
#include "tests/platform/storage/sample_classes.h"

namespace {

class Holder : public Item {
  ZMO_CLASS(Holder, Item);

 public:
  // A reference through next does not bring its target along by itself, so it is added to the
  // group here.
  void SeedPtrs(ZmoCloneCommander& commander) const override { commander.Add(next); }

  std::shared_ptr<const std::string> shape;
  Item embedded;

 private:
  void Fields(ZmoFields& f) {
    f(shape);
    f(embedded);
  }
  // Runs when the copy already has its fields, so name can be tested. Returning a failure makes
  // the whole clone fail.
  WyxResult PostClone(const Holder& source, ZmoCloneCommander&) {
    unstored = source.unstored + 1;
    return name == L"refuses" ? Wyx::Failure(L"Not this one.") : WyxResult();
  }
};
ZMO_DEFINE(Holder, "{11111111-0000-4000-8000-000000000010}");

TEST(Clone, RedirectsWithinTheGroupAndAcrossDocuments) {
  ZmoDatabase source, target;
  const auto outsider = NewRoot(source, L"outsider");
  const auto mapped = Zmo::New<Item>(outsider);
  const auto stand_in = NewRoot(target);
  const auto top = Zmo::New<Item>(outsider, L"top");
  const auto child = Zmo::New<Item>(source.Segment("Other"), L"child");
  top->children = {child, Zmo::New<TransientItem>(top)};
  top->next = outsider;
  top->parent = outsider;
  top->number = 7;
  top->weights = {{child, 1}, {mapped, 2}};
  child->next = child->parent = top;

  ZmoCloneCommander commander;
  commander.MapSegment(source.MainSegment(), target.MainSegment());
  commander.MapSegment(source.Segment("Other"), target.Segment("Other"));
  // References to mapped turn into references to stand_in, and mapped itself is not copied.
  commander.Map(mapped, stand_in);
  EXPECT_TRUE(commander.Add(top));
  EXPECT_FALSE(commander.Add(Zmo::New<Stranger>(top)));
  ASSERT_TRUE(Ok(commander.CloneObjects()));

  const auto copy = commander.CloneOf(top);
  const auto child_copy = commander.CloneOf(child);
  EXPECT_EQ(commander.Clones(), (std::vector<ZmoRef<>>{copy, child_copy}));
  EXPECT_EQ(Zmo::SegmentOf(copy), target.MainSegment());
  EXPECT_EQ(Zmo::SegmentOf(child_copy), target.Segment("Other"));
  EXPECT_EQ(copy->name, L"top");
  EXPECT_EQ(copy->number, 0u);
  // The transient child is not cloned, but its slot stays as a null.
  EXPECT_EQ(copy->children, (std::vector<ZmoRef<Item>>{child_copy, nullptr}));
  EXPECT_EQ(copy->weights, (std::map<ZmoRef<Item>, uint32_t>{{child_copy, 1}, {stand_in, 2}}));
  // Both next and parent led to an object outside the group: next keeps pointing across documents,
  // while parent is cleared.
  EXPECT_EQ(copy->next, outsider);
  EXPECT_FALSE(copy->parent);
  EXPECT_EQ(child_copy->next, copy);
  EXPECT_EQ(child_copy->parent, copy);
  EXPECT_EQ(child->next, top);
  EXPECT_FALSE(commander.CloneOf(outsider));
}

TEST(Clone, RunsTheHooksSharesValuesAndLeavesNothingAfterAFailure) {
  ZmoDatabase source, target;
  const auto holder = Zmo::New<Holder>(source.MainSegment());
  holder->shape = std::make_shared<const std::string>("body");
  holder->embedded.next = holder;
  holder->next = Zmo::New<Item>(holder, L"seeded");

  const auto copy = ZmoCast<Holder>(Zmo::CloneInto(holder, target.MainSegment()));
  // Compares pointers: the value is shared, not duplicated.
  EXPECT_EQ(copy->shape, holder->shape);
  EXPECT_EQ(copy->embedded.next, copy);
  EXPECT_EQ(copy->unstored, 1);
  EXPECT_EQ(Zmo::DatabaseOf(copy->next), &target);

  holder->name = L"refuses";
  EXPECT_FALSE(Zmo::CloneInto(holder, target.MainSegment()));
  // The two objects are the first copy and its seeded next; the refused clone has added nothing.
  EXPECT_EQ(target.MainSegment()->ObjectCount(), 2u);
}

}  // namespace
