/*
 * Checks how documents with older class revisions are loaded. Tests save a current object but lay
 * one class level's record as an old revision wrote it, then load the file. While loading, Fields
 * reads each level by its stored revision and parks data without a member in packets; the restore
 * hooks then enrol objects with segment migrators, which run once the objects are restored and
 * move the packet data to its new place. The hooks log to the shared events list, so the order of
 * these steps can be compared.
 */
#include <tuple>

#include "platform/storage/migration_packet.h"
#include "platform/storage/migrator.h"
#include "tests/platform/storage/sample_classes.h"
#include "tests/support/old_records.h"

namespace {

std::vector<std::string> events;
// Counts constructions minus destructions; zero after a load proves that no packet leaked, claimed
// or not.
int live_packets = 0;

// Carries the map that revision 1 stored from Fields to the migrator, as Base has no member for
// it.
struct OldTargets : ZmoMigrationPacket {
  OldTargets() { ++live_packets; }
  ~OldTargets() override { --live_packets; }
  std::map<ZmoRef<Item>, uint32_t> targets;
};

// No migrator takes this packet, so the end of the load has to free it.
struct Unclaimed : ZmoMigrationPacket {
  Unclaimed() { ++live_packets; }
  ~Unclaimed() override { --live_packets; }
};

// Revision 0 had only a GUID, and is refused once it is read. Revision 1 had the GUID and a map of
// targets, and no depth.
class Base : public Item {
  ZMO_CLASS(Base, Item);

 public:
  // Links the enrolment in PostRestoreMigrate to the steps a Visitor lists; the two must agree for
  // the object to reach that migrator.
  static constexpr uint32_t kTargetsStep = 13;
  // The initial -1 stays visible when the stored revision had no depth.
  double depth = -1;

 private:
  void Fields(ZmoFields& f) {
    // Reads the GUID and throws it away. Both old revisions stored it, so the limit 1 is
    // inclusive, and it must come first because it leads the record.
    f.Dropped<WyxGUID>(Until{1});
    if (f.Revision() == 1) f(Zmo::Packet<OldTargets>(this).targets);
    f(depth, Since{2});
  }
  // Runs when the level was stored at the current revision; an older one goes to
  // PostRestoreMigrate instead.
  WyxResult PostRestore(ZmoMetaContext&) {
    events.push_back("base restored");
    return name == L"broken" ? Wyx::Failure(L"The base is broken.") : WyxResult();
  }
  WyxResult PostRestoreMigrate(ZmoMetaContext& context) {
    events.push_back("base migrated from " + std::to_string(context.Revision()));
    // The refusal takes effect although its result is dropped and the hook returns success.
    // GetMeta() is the object's own class, so for a Leaf the fault names Leaf and not Base.
    if (context.Revision() == 0) (void)Zmo::MigrationNotSupported(GetMeta(), this, L"No depth.");
    Zmo::Packet<Unclaimed>(this);
    // With null the packet belongs to the load as a whole and not to one object.
    Zmo::Packet<Unclaimed>(nullptr);
    Zmo::SegmentMigrationContextZmoRef(GetSegment(), context.GetMT(), kTargetsStep)->Add(this);
    return {};
  }
};
ZMO_DEFINE(Base, "{11111111-0000-4000-8000-000000000020}", .revision = 2, .reads_older = {0, 1});

// The records of Base as revisions 0 and 1 stored them.
void LayBaseAt0(Base&, ZmoStream& out) { OldRecord(out).Guid(WyxGUID::Create()); }

void LayBaseAt1(Base& base, ZmoStream& out) {
  // The packet must have been attached before saving, since the result is used unchecked.
  const auto& targets = Zmo::FindPacket<OldTargets>(&base)->targets;
  OldRecord(out).Guid(WyxGUID::Create()).MapHead(static_cast<uint32_t>(targets.size()));
  // Continues on the same stream; the order of GUID, head and pairs has to match what Fields reads
  // at revision 1.
  for (const auto& [target, weight] : targets) OldRecord(out).Ref(target).U32(weight);
}

class Leaf : public Base {
  ZMO_CLASS(Leaf, Base);

 public:
  int folder = 0;

 private:
  // Stored in 16 bits, so the value has to lie between 0 and 65535.
  void Fields(ZmoFields& f) { f.As<uint16_t>(folder); }
  // Each level has its own stored revision: a Leaf at 5 can sit on a Base at 1, and both are known
  // here.
  void FixPtrs(ZmoMetaContext& context) {
    events.push_back("leaf " + std::to_string(context.Revision()) + " fixed on base " +
                     std::to_string(context.GetBaseMT()->GetRevID()));
  }
  WyxResult PostRestore(ZmoMetaContext&) {
    events.push_back("leaf restored");
    // There is a context only while a factory for this name exists, so most tests here get null.
    if (auto* context = Zmo::SegmentLoadingContextZmoRef(L"Leaves")) context->Add(this);
    return {};
  }
};
ZMO_DEFINE(Leaf, "{11111111-0000-4000-8000-000000000021}", .revision = 5);

// Differs from Base in one respect: a failing hook of its base does not fail the load.
class Lenient : public Base {
  ZMO_CLASS(Lenient, Base);
};
ZMO_DEFINE(Lenient, "{11111111-0000-4000-8000-000000000022}", .ignores_base_failure = true);

// Calls `visit` for each enrolled object that is still alive.
class Visitor : public ZmoSegmentMigrator {
 public:
  Visitor(std::wstring name, int order, std::vector<ZmoMigrationStep> steps,
          std::function<void(ZmoRef<Item>)> visit)
      : ZmoSegmentMigrator(std::move(name), order, std::move(steps)), visit_(std::move(visit)) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    // Objects() is asked again on each round because a visit may enrol more. Objects that died
    // meanwhile cast to null and are skipped.
    for (size_t i = 0; i < context->Objects(); ++i)
      if (const auto item = ZmoCast<Item>(context->Object(i))) visit_(item);
  }

 private:
  std::function<void(ZmoRef<Item>)> visit_;
};

// Offers the context in which each Leaf enrols itself; Complete runs after the migrators.
struct LeavesFactory : ZmoSegmentLoadingContextZmoRefFactory {
  struct Context : ZmoSegmentLoadingContextZmoRef {
    void Complete() override {
      EXPECT_EQ(Zmo::ExistingSegmentLoadingContextZmoRef(L"Leaves"), this);
      events.push_back("completed " + std::to_string(Objects()));
    }
  };

  LeavesFactory() : ZmoSegmentLoadingContextZmoRefFactory(L"Leaves") {}
  std::unique_ptr<ZmoSegmentLoadingContextZmoRef> Create(ZmoSegment&) override {
    return std::make_unique<Context>();
  }
};

// Enrols by hand, so that migrators can be tested without loading a file.
void Enrol(const wchar_t* migrator, const ZmoRef<Item>& item) {
  Zmo::SegmentMigrationContextZmoRef(Zmo::SegmentOf(item), ZmoSegmentMigrator::Get(migrator))
      ->Add(item);
}

class Upgrade : public FileTest {
 protected:
  // A leaf whose base level, at revision 1, names one target.
  void SaveOldLeaf(const char* name = "a.doc") {
    ZmoDatabase database;
    const auto leaf = Zmo::New<Leaf>(database.MainSegment());
    database.SetRoot(leaf);
    leaf->folder = 19;
    // LayBaseAt1 takes the map from this packet, so it must be filled before the save.
    Zmo::Packet<OldTargets>(leaf).targets = {{Zmo::New<Item>(leaf, L"target"), 4}};
    ASSERT_TRUE(Ok(database.Save(Path(name), ZmoSaveOptions().LayRecord<Base>(1, LayBaseAt1))));
    // Leaves only the events of the coming load to compare.
    events.clear();
  }
};

TEST_F(Upgrade, ACurrentClassOnAnOldBaseHandsItsPacketToAMigrator) {
  SaveOldLeaf();
  const LeavesFactory factory;
  const ZmoLoadHook hook(ZmoLoadPhase::kFeatureUpgrade, [](ZmoSegment&) {
    events.push_back("features");
    return WyxResult();
  });
  // The step names Item, yet it catches a Leaf, so objects of derived classes match as well.
  const Visitor migrator(L"Targets", 0, {{Item::StaticMeta(), Base::kTargetsStep}}, [](auto item) {
    events.push_back("migrator");
    const auto* packet = Zmo::FindPacket<OldTargets>(item);
    // Copied first, because the packet pointer is dead after DestroyPacket.
    item->weights = packet->targets;
    Zmo::DestroyPacket(packet);
    EXPECT_EQ(Zmo::FindPacket<OldTargets>(item), nullptr);
    EXPECT_NE(Zmo::FindPacket<Unclaimed>(item), nullptr);
  });

  ZmoDatabase database, again;
  ASSERT_TRUE(Ok(database.Load(Path())));
  // Every object hook comes before the feature hook, then the migrator, and the loading context
  // last.
  EXPECT_THAT(events, testing::ElementsAre("leaf 5 fixed on base 1", "base migrated from 1",
                                           "leaf restored", "features", "migrator", "completed 1"));
  EXPECT_EQ(live_packets, 0);
  const auto leaf = ZmoCast<Leaf>(database.Root());
  EXPECT_EQ(leaf->folder, 19);
  EXPECT_EQ(leaf->depth, -1);
  EXPECT_EQ(leaf->weights.begin()->first->name, L"target");

  events.clear();
  // This save writes Base at revision 2, so the next load neither migrates nor enrols anything,
  // and the migrator stays silent.
  ASSERT_TRUE(Ok(database.Save(Path())));
  ASSERT_TRUE(Ok(again.Load(Path())));
  EXPECT_THAT(events, testing::ElementsAre("leaf 5 fixed on base 2", "base restored",
                                           "leaf restored", "features", "completed 1"));
}

TEST_F(Upgrade, AMigrationInstanceStandsForItsStoredRevision) {
  // The instance for revision 1 leads back to the current one and counts as a base of today's
  // Leaf, but the reverse does not hold.
  const ZmoMetaType* old = ZmoMeta<Base>::Get()->MigrateInst(1);
  EXPECT_EQ(old->GetFlags(), 0xF18u | 0x40);
  EXPECT_EQ(old->CurrentInst()->GetRevID(), 2);
  EXPECT_TRUE(old->IsMetaBaseOf(ZmoMeta<Leaf>::Get()));
  EXPECT_FALSE(ZmoMeta<Leaf>::Get()->IsMetaBaseOf(old));
}

TEST_F(Upgrade, ALevelReadsItsRecordToTheLastByte) {
  ZmoDatabase database;
  const auto leaf = Zmo::New<Leaf>(database.MainSegment());
  database.SetRoot(leaf);
  // Revision 2 reads one double of 8 bytes, so the second one is exactly the surplus named in the
  // error.
  const auto depth_and_more = [](Base&, ZmoStream& out) { OldRecord(out).Double(2.5).Double(9); };
  ASSERT_TRUE(Ok(database.Save(Path(), ZmoSaveOptions().LayRecord<Base>(2, depth_and_more))));
  EXPECT_THAT(ZmoDatabase().Load(Path()),
              FailsWith(L"The Base stored at revision 2: Its record holds 8 bytes more"));

  const auto depth = [](Base&, ZmoStream& out) { OldRecord(out).Double(2.5); };
  // The extra argument leaves the record short of the 8 bytes that a double needs.
  ASSERT_TRUE(Ok(database.Save(Path(), ZmoSaveOptions().LayRecord<Base>(2, depth, 1))));
  EXPECT_THAT(ZmoDatabase().Load(Path()),
              FailsWith(L"The Base stored at revision 2: The stored data ends too soon."));
}

// A class of the platform whose reader has learnt a second revision: revision 0 had no tolerance.
class Gauge : public ZmoIDed {
  ZMO_CLASS(Gauge, ZmoIDed);

 public:
  std::wstring label;
  uint32_t count = 0;
  double tolerance = 1e-6;

 private:
  void Fields(ZmoFields& f) {
    f(label);
    f(count);
    // A record of revision 0 skips this field, and the member initialiser 1e-6 remains.
    f(tolerance, Since{1});
  }
};
ZMO_DEFINE(Gauge, "{11111111-0000-4000-8000-000000000023}", .revision = 1, .reads_older = {0});

TEST_F(Upgrade, AnOldRevisionGivesItsFieldsAndTheNewOneItsDefault) {
  ZmoDatabase database, loaded;
  const auto gauge = Zmo::New<Gauge>(database.MainSegment());
  database.SetRoot(gauge);
  // Lays label and count in the order of Fields and leaves out tolerance.
  const auto revision_0 = [](Gauge&, ZmoStream& out) { OldRecord(out).Text(L"bore").U32(7); };
  ASSERT_TRUE(Ok(database.Save(Path(), ZmoSaveOptions().LayRecord<Gauge>(0, revision_0))));
  ASSERT_TRUE(Ok(loaded.Load(Path())));
  const auto old = ZmoCast<Gauge>(loaded.Root());
  EXPECT_EQ(old->label, L"bore");
  EXPECT_EQ(old->count, 7u);
  EXPECT_EQ(old->tolerance, 1e-6);

  // Differs from the default, so finding it after the reload proves that it came from the file.
  old->tolerance = 0.5;
  ASSERT_TRUE(Ok(loaded.Save(Path())));
  ZmoDatabase again;
  ASSERT_TRUE(Ok(again.Load(Path())));
  EXPECT_EQ(ZmoCast<Gauge>(again.Root())->tolerance, 0.5);
  EXPECT_EQ(ZmoCast<Gauge>(again.Root())->label, L"bore");
}

TEST_F(Upgrade, ARevisionThatTheClassDoesNotReadIsRefusedWithThoseItReads) {
  // Being generic, it serves Leaf, Base and Gauge. It can write nothing because the revision is
  // refused before the record's content matters.
  const auto nothing = [](auto&, ZmoStream&) {};
  const struct {
    ZmoSaveOptions options;
    const wchar_t* refusal;
    const wchar_t* class_name;
    uint16_t revision;
  } cases[] = {
      {ZmoSaveOptions().LayRecord<Leaf>(4, nothing),
       L"The class Leaf was stored at revision 4; this release reads revision 5.", L"Leaf", 4},
      {ZmoSaveOptions().LayRecord<Leaf>(6, nothing),
       L"The class Leaf was stored at revision 6, by a newer release; this release reads "
       L"revision 5.",
       L"Leaf", 6},
      {ZmoSaveOptions().LayRecord<Base>(3, nothing),
       L"The class Base was stored at revision 3, by a newer release; this release reads "
       L"revisions 0 to 2.",
       L"Base", 3},
      {ZmoSaveOptions().LayRecord<Gauge>(2, nothing), L"this release reads revisions 0 and 1.",
       L"Gauge", 2},
  };
  for (const auto& [options, refusal, class_name, revision] : cases) {
    ZmoDatabase database, loaded;
    // With both objects in each file, whichever class level the options alter is present; Base is
    // there as a level of Leaf.
    Zmo::New<Leaf>(database.MainSegment());
    Zmo::New<Gauge>(database.MainSegment());
    ASSERT_TRUE(Ok(database.Save(Path(), options)));
    const WyxResult result = loaded.Load(Path());
    EXPECT_THAT(result, FailsWith(refusal));
    // A refused load leaves no half-read objects behind.
    EXPECT_EQ(loaded.MainSegment()->ObjectCount(), 0u);

    // The caller is told the class and the revision, and the user the file, once, and the way out.
    EXPECT_EQ(result.Code(), Zmo::kRevisionNotRead);
    const ZmoStoredDataFault* fault = Zmo::StoredDataFaultOf(result);
    ASSERT_NE(fault, nullptr) << class_name;
    EXPECT_EQ(fault->class_name, class_name);
    EXPECT_EQ(fault->revision, revision);
    EXPECT_EQ(fault->document, Path());
    EXPECT_THAT(result.Text(), testing::StartsWith(L"Cannot open " + Path() + L": The class "));
    EXPECT_THAT(result.Text(), testing::EndsWith(L". Open the file with the release that wrote "
                                                 L"it, or with a newer one."));
  }
}

TEST_F(Upgrade, DamageAndRefusalsReachTheCallerTypedWithTheirClass) {
  ZmoDatabase database;
  Zmo::New<Gauge>(database.MainSegment());
  // The record is laid too short for its fields, so this is reported as damage, unlike the
  // readable but unsupported record further down.
  const auto cut_short = [](Gauge&, ZmoStream& out) { OldRecord(out).Text(L"bore").U32(7); };
  ASSERT_TRUE(
      Ok(database.Save(Path(), ZmoSaveOptions().LayRecord<Gauge>(0, cut_short, sizeof(uint32_t)))));
  ZmoDatabase damaged;
  const WyxResult short_record = damaged.Load(Path());
  EXPECT_EQ(short_record.Code(), Zmo::kStoredDataNotValid);
  const ZmoStoredDataFault* fault = Zmo::StoredDataFaultOf(short_record);
  ASSERT_NE(fault, nullptr);
  EXPECT_EQ(fault->class_name, L"Gauge");
  EXPECT_EQ(fault->revision, 0);
  EXPECT_FALSE(fault->reason.empty());
  EXPECT_THAT(short_record.Text(), testing::StartsWith(L"Cannot open " + Path() +
                                                       L": The Gauge stored at revision 0: "));

  ZmoDatabase old;
  Zmo::New<Leaf>(old.MainSegment());
  // Revision 0 reads without error and is refused only afterwards, in PostRestoreMigrate, hence
  // the different code and the reason given there.
  ASSERT_TRUE(Ok(old.Save(Path(), ZmoSaveOptions().LayRecord<Base>(0, LayBaseAt0))));
  ZmoDatabase refused;
  const WyxResult refusal = refused.Load(Path());
  EXPECT_EQ(refusal.Code(), Zmo::kUpgradeRefused);
  fault = Zmo::StoredDataFaultOf(refusal);
  ASSERT_NE(fault, nullptr);
  EXPECT_EQ(fault->class_name, L"Leaf");
  EXPECT_EQ(fault->reason, L"No depth.");
  EXPECT_THAT(refusal.Text(), testing::StartsWith(L"Cannot open " + Path() +
                                                  L": The document "
                                                  L"holds a Leaf that is too old to be upgraded"));
}

TEST_F(Upgrade, MigratorsRunInOrderOverContextsThatGrowAndDie) {
  ZmoDatabase database;
  const auto a = NewRoot(database, L"a"), b = NewRoot(database, L"b"), c = NewRoot(database, L"c");
  std::wstring visits;
  // Order 2 runs after order 1, although this one is built first. Its visit enrols a new object
  // with the earlier migrator, which then has to run again.
  const Visitor late(L"A late one", 2, {}, [&](ZmoRef<Item> item) {
    visits += L" late:" + item->name;
    Enrol(L"Early", Zmo::New<Item>(item, L"e"));
  });
  const Visitor early(L"Early", 1, {}, [&](ZmoRef<Item> item) {
    visits += L" early:" + item->name;
    // Kills an object that is enrolled but not yet visited; later visits repeat the call on the
    // dead reference.
    Zmo::Destroy(b);
    Enrol(L"Early", c);
  });
  Enrol(L"A late one", a);
  // The second a is ignored, as an object is enrolled once per context.
  for (const auto& item : {a, b, a}) Enrol(L"Early", item);

  Zmo::RunMigrators(*database.MainSegment());
  // Early visits a, skips the dead b and reaches c, added on the way. The late one visits a and
  // creates e, which brings Early back for e alone.
  EXPECT_EQ(visits, L" early:a early:c late:a early:e");
  // Passing false asks without creating, so null shows that the context went away after the run.
  EXPECT_EQ(Zmo::SegmentMigrationContextZmoRef(database.MainSegment(), &early, false), nullptr);
}

TEST_F(Upgrade, ALoadWithinALoadKeepsItsPacketsApartAndDeletionsWait) {
  SaveOldLeaf();
  SaveOldLeaf("source.doc");
  ZmoDatabase database, source;
  ZmoRef<Item> target;
  const Visitor migrator(L"Opens", 0, {{Base::StaticMeta(), Base::kTargetsStep}}, [&](auto item) {
    // Loading the source runs this same migrator for its leaf; without the return it would start
    // loading again from within.
    if (Zmo::DatabaseOf(item) == &source) return;
    ASSERT_TRUE(Ok(source.Load(Path("source.doc"))));
    // The inner load is over, and the outer one is again the current load with its own packets.
    EXPECT_EQ(Zmo::LoadingSegment(), database.MainSegment());
    EXPECT_NE(Zmo::FindPacket<Unclaimed>(nullptr), nullptr);
    target = Zmo::FindPacket<OldTargets>(item)->targets.begin()->first;
    // The count holds back the deletion of the item beyond the end of the load; the target has no
    // such hold and dies when the load ends.
    Zmo::IncrementUnsafeCount(item);
    Zmo::DeleteASAP(item);
    Zmo::DeleteASAP(target);
    EXPECT_TRUE(target);
  });
  ASSERT_TRUE(Ok(database.Load(Path())));
  EXPECT_TRUE(target.IsDead());
  EXPECT_TRUE(database.Root());
  // Releasing the last count carries out the deletion that was waiting.
  Zmo::DecrementUnsafeCount(database.Root());
  EXPECT_FALSE(database.Root());
}

TEST_F(Upgrade, ARefusalOrAFailedBaseEndsTheLoad) {
  ZmoDatabase database, loaded;
  const auto leaf = Zmo::New<Leaf>(database.MainSegment());
  ASSERT_TRUE(Ok(database.Save(Path(), ZmoSaveOptions().LayRecord<Base>(0, LayBaseAt0))));
  EXPECT_THAT(loaded.Load(Path()), FailsWith(L"Leaf that is too old to be upgraded: No depth."));
  EXPECT_EQ(loaded.MainSegment()->ObjectCount(), 0u);
  // Packets are freed on a failed load too.
  EXPECT_EQ(live_packets, 0);

  leaf->name = L"broken";
  // Saved at the current revision this time, so PostRestore finds the name and fails. The same
  // database object is loaded into again after each failure.
  ASSERT_TRUE(Ok(database.Save(Path())));
  EXPECT_THAT(loaded.Load(Path()), FailsWith(L"The base is broken."));

  // Takes the failing Leaf out of the file, so only the tolerant class is left to meet the same
  // error.
  Zmo::Destroy(leaf);
  Zmo::New<Lenient>(database.MainSegment())->name = L"broken";
  ASSERT_TRUE(Ok(database.Save(Path())));
  EXPECT_TRUE(Ok(loaded.Load(Path())));
}

}  // namespace
