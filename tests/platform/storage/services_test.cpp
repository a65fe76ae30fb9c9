/*
 * Exercises interface lookup by GUID, notification of listeners and the text dump of linked
 * objects. Registration follows lifetime in the first two: a static interface or a listener counts
 * from its construction to its destruction, which the tests steer with scopes and optionals.
 */
#include "platform/storage/notifier.h"
#include "tests/platform/storage/sample_classes.h"

namespace {

struct SvxCounter : SvxStaticInterface {};

TEST(InterfaceSets, AServiceIsFoundWhereItWasAddedAndWhileItExists) {
  static const WyxGUID id = WyxGUID::Create();
  struct StaticCounter : SvxCounter, ZmoStaticInterface {
    StaticCounter() : ZmoStaticInterface(id) {}
  };
  {
    const StaticCounter first;
    {
      // Registered under the same id, it hides the first until its scope ends.
      const StaticCounter second;
      EXPECT_EQ(Zmo::StaticInterfaceSet()->Find<SvxCounter>(id), &second);
    }
    EXPECT_EQ(Zmo::StaticInterfaceSet()->Find<SvxCounter>(id), &first);
  }
  EXPECT_EQ(Zmo::StaticInterfaceSet()->Find(id), nullptr);

  SvxCounter of_document, of_segment;
  ZmoDatabase database, other;
  database.Interfaces().Add(id, &of_document);
  database.Segment("Other")->Interfaces().Add(id, &of_segment);
  const auto find = [](const ZmoRefBase& at) { return Zmo::FindInterface<SvxCounter>(at, id); };
  EXPECT_EQ(find(NewRoot(database)), &of_document);
  // Both the document and this segment offer the id, and the segment's own entry wins.
  EXPECT_EQ(find(Zmo::New<Item>(database.Segment("Other"))), &of_segment);
  EXPECT_EQ(find(NewRoot(other)), nullptr);
  EXPECT_EQ(find(nullptr), nullptr);
}

TEST(Notifier, TellsThoseWhoseMaskMatchesEvenAsTheyLeave) {
  std::string heard;
  std::optional<ZmoListener> once, removed;
  once.emplace([&](const ZmoEvent&) {
    // The callback destroys its own listener and then still writes to heard, so the callable has
    // to outlive the listener until it returns.
    once.reset();
    removed.reset();
    heard += "once ";
  });
  removed.emplace([&](const ZmoEvent&) { heard += "removed "; });
  const ZmoListener after([&](const ZmoEvent& event) { heard += std::to_string(event.Code()); },
                          kZmoNotifyAfter);
  ZmoNotifier::NotifyOf(ZmoEvent(nullptr, 7), kZmoNotifyBefore);
  ZmoNotifier::NotifyOf(ZmoEvent(nullptr, 8), kZmoNotifyAfter);
  EXPECT_EQ(heard, "once 8");
}

TEST(Dump, ShowsACycleOnce) {
  // Without a ZMO_CLASS of its own, it is dumped under the name TransientItem.
  struct Described : TransientItem {
    std::wstring Dump_Name() const override { return Item::Dump_Name() + L" " + name; }
    void Dump_Children(ZmoDumpChildren& dump) const override { dump.Add(next); }
    void Dump_Attributes(ZmoDumpAttrs& dump) const override { dump.AddAttr("%FN7Size", 0.5, 3); }
  };
  ZmoDatabase database;
  const auto a = Zmo::New<Described>(database.MainSegment()), b = Zmo::New<Described>(a);
  a->name = L"a";
  b->name = L"b";
  a->next = b;
  // Closes the cycle; the second arrival at a must print a reference instead of descending again.
  b->next = a;
  EXPECT_EQ(Zmo::Dump(*a),
            L"TransientItem a\n  Size = 0.500\n  TransientItem b\n    Size = 0.500\n"
            L"    TransientItem a (see above)\n");
}

}  // namespace
