// Derived assemblies stored by older releases: each layout is read value by value to its last byte,
// what has no place in today's classes waits in the packets of the upgrade, and a record that is
// damaged or of an unknown revision is refused with a reason.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "module/derive/documents/assembly/da_revisions.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/invalid_node_refs.h"
#include "module/derive/documents/assembly/legacy_occurrence_records.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "module/derive/documents/assembly/upgrade/stored_occurrence.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "platform/base/text.h"
#include "platform/model/assembly/node_ref.h"
#include "platform/model/bodies/body.h"
#include "platform/model/core/constraint.h"
#include "platform/model/core/node_event.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/states/transform.h"
#include "platform/storage/database.h"
#include "platform/storage/loading.h"
#include "platform/storage/migrator.h"
#include "tests/support/old_records.h"
#include "tests/support/temp_folder.h"

namespace {

using testing::HasSubstr;
using namespace QoxDARevision;

// A document whose root is an object of one class, with one object of each class that its records
// refer to, made as a load would make them.
struct OldDocument {
  // The root is made before any target, so it is the first object of the segment. SaveAndLoad
  // counts on this after the load, when it takes the first object as the root and the rest as the
  // targets.
  explicit OldDocument(const ZmoMetaType* type) : root(type->New(database.MainSegment())) {
    database.SetRoot(root);
  }

  // Made on the first pass over the records, and the same on the passes of the save.
  template <typename T>
  ZmoRef<T> Target() {
    // The n-th call of a pass returns the n-th target, whatever its class, so a lay must ask for
    // the same classes in the same order on each pass. A new object is made only when the count
    // has reached the end of the list.
    if (next == targets.size()) targets.push_back(ZmoMeta<T>::Get()->New(database.MainSegment()));
    return ZmoCast<T>(targets.at(next++));
  }

  ZmoDatabase database;
  ZmoRef<> root;
  std::vector<ZmoRef<>> targets;
  // Index of the target that the next call returns. Whoever starts another pass over the records
  // has to set it back to 0.
  size_t next = 0;
  // The object whose record is being laid, when the save lays it.
  ZmoRef<> laying;
};

using Lay = std::function<void(OldDocument&, OldRecord&)>;
// One class and the record that its objects get in the saved file. The save looks the record up by
// class, so a level serves all objects of the class, and a lay that has to tell them apart looks
// at OldDocument::laying.
struct Level {
  const ZmoMetaType* type;
  uint16_t revision;
  Lay lay;
};

// The objects as they stand once every object is restored, before the migrators run.
struct Loaded {
  // Both members refer to things that live only as long as the hook that makes this object, so a
  // check may read them but must not keep them.
  const ZmoRef<>& root;
  const std::vector<ZmoRef<>>& targets;  // in the order in which the case laid them

  template <typename T>
  ZmoRef<T> Target(size_t index) const {
    // The index counts the calls of OldDocument::Target in the lay, from 0. The root is not among
    // them.
    return ZmoCast<T>(targets.at(index));
  }
};

// A row of the tests. The check sees the objects before the migrators have run and the second
// function sees them after a load that succeeded. Either may be empty: the tests of migrators and
// of damaged records use rows with levels alone.
struct OldCase {
  std::vector<Level> levels;  // the first is the root's
  std::function<void(const Loaded&)> check;
  // What the loaded document holds.
  std::function<void(const ZmoRef<>&)> after = {};
};

// Takes the class from the template argument, so a row names its class once and the level cannot
// be paired with another class's meta type.
template <typename T>
Level Laid(uint16_t revision, Lay lay) {
  return {ZmoMeta<T>::Get(), revision, std::move(lay)};
}

// Wraps a check of one class into the general form. A root of another class fails the assertion,
// which leaves the lambda before the check could follow a null object.
template <typename T>
std::function<void(const Loaded&)> Check(std::function<void(const T&, const Loaded&)> check) {
  return [check](const Loaded& loaded) {
    const auto object = ZmoCast<T>(loaded.root);
    ASSERT_TRUE(object);
    check(*object.Peek(), loaded);
  };
}

// True for a reference that is set and whose object is of exactly the class T. An object of a
// class derived from T does not pass.
template <typename T>
bool Holds(const ZmoRef<T>& ref) {
  return ref && ref.Peek()->GetMeta() == ZmoMeta<T>::Get();
}

// Read as a signed number, because the upgrade gives old collectors birthdays below zero. The rows
// expect -3 for revisions 3 and 4, -2 for 7 and 9, -1 for 10, and the current one for 11 and 12.
int32_t Birthday(const QoxDerivedAssembly& assembly) {
  return static_cast<int32_t>(assembly.GetBirthday());
}

// Not the identity, so a matrix that the reader passed over shows up as a difference in the check.
const ZuGeMatrix3d kShift = ZuGeMatrix3d::translation({1, 2, 3});
// Laid in the records before the restructure and compared by no check. It matters by its place: at
// revision 4 a text follows it, which comes out right only if the id was read at its full length.
const WyxGUID kOldOptionsId{"{4B1D2C3E-5F60-4718-9A2B-3C4D5E6F7081}"};
const QoxShrinkwrapSettings kNoShrinkwrap{};
// Marks of the collector: every upgraded one, the oldest ones, and a restructure to come.
constexpr uint32_t kUpgraded = 0x800;
// This mark and the next are asked with IsFlagOn and are not bits of GetFlagWord, unlike the one
// above. A collector of revision 3 shows the difference: its word 0x1100A17 has 0x1000000 set and
// 0x800000 clear, while IsFlagOn answers no for kRestructure and yes for kOldCollector.
constexpr uint32_t kOldCollector = 0x800000;
constexpr uint32_t kRestructure = 0x1000000;

// Values as their own libraries stream them: a revision, then the fields.
OldRecord& BooleanOp(OldRecord& r, uint16_t value) { return r.U16(0).U16(value); }
// A revision of 0, the number of ids, then the ids. The path {4, 7} is laid as 0, 2, 4, 7, and an
// empty path as the two heads alone, with a count of 0.
OldRecord& Path(OldRecord& r, std::initializer_list<uint32_t> ids) {
  r.U16(0).VectorHead(static_cast<uint32_t>(ids.size()));
  for (const uint32_t id : ids) r.U32(id);
  return r;
}

// The shrinkwrap numbers that revisions 8 to 13 stored, and what they read as.
void LayShrinkwrap(OldRecord& r, uint32_t flags) {
  // Small part ratio, longest hole, shortest hole, visibility, flags. The four doubles all differ,
  // so two that were read in the wrong order would fail ExpectShrinkwrap. The layouts from 14 on
  // begin with the same five values and add theirs behind them.
  r.Double(0.1).Double(4).Double(1).Double(30).U32(flags);
}
// Compares without a tolerance, as the numbers are stored and read back but never computed with.
// The flags are a parameter because each row lays its own.
void ExpectShrinkwrap(const QoxShrinkwrapSettings& s, uint32_t flags) {
  EXPECT_EQ(s.small_part_size_ratio, 0.1);
  EXPECT_EQ(s.max_hole_perimeter, 4);
  EXPECT_EQ(s.min_hole_perimeter, 1);
  EXPECT_EQ(s.visibility_percent, 30);
  EXPECT_EQ(s.flags, flags);
}

// Null when no packet waits for the copier, which the checks use to tell that nothing is left to
// upgrade.
QoxDARearchPacket* PacketOf(const ZmoRef<QoxDerivedAssemblyCopier>& copier) {
  return QoxDARearchPacket::get(copier.Peek(), false);
}

std::vector<OldCase> AssemblyCases() {
  using Doc = OldDocument;
  using DA = QoxDerivedAssembly;
  // Copier, label, two flag words and the options id, in that order. Revision 3 ends here, and
  // revision 4 adds its text behind the id.
  const auto oldest = [](Doc& d, OldRecord& r) {
    r.Ref(d.Target<QoxDerivedAssemblyCopier>()).Text(L"Pump.qzk").I32(0x1A3).I32(0x81);
    r.Guid(kOldOptionsId);
  };
  // The same, with nothing in the first word.
  const auto second_word = [](Doc& d, OldRecord& r, int32_t second) -> OldRecord& {
    // With the first word 0, the flags that a check finds come from the second word or from the
    // upgrade itself. The record is returned so that a row can append the text that revisions 4
    // and 5 have next.
    r.Ref(d.Target<QoxDerivedAssemblyCopier>()).Text(L"Pump.qzk").I32(0).I32(second);
    return r.Guid(kOldOptionsId);
  };
  // Rows go up by revision, and where one changes the layout its neighbours show the difference.
  // Revisions 0, 1, 2, 6 and 8 have no row here; EachOldObjectIsHandedToTheMigratorsOfItsRevision
  // lays those. The lambdas capture the helpers by copy, as the rows outlive this function.
  return {
      {{Laid<DA>(3, oldest)}, Check<DA>([](const DA& a, const Loaded& l) {
         // The copier is the one target that this layout asks for, so its index is 0.
         const auto copier = l.Target<QoxDerivedAssemblyCopier>(0);
         EXPECT_EQ(a.GetDerivedCopier(), copier);
         EXPECT_EQ(a.GetLabel(), L"Pump.qzk");
         // A = 0x1A3 and B = 0x81 in today's bit order, and the mark of an upgraded collector.
         EXPECT_EQ(a.GetFlagWord(), 0x1100A17u);
         EXPECT_EQ(Birthday(a), -3);
         EXPECT_TRUE(a.IsFlagOn(kOldCollector));
         EXPECT_FALSE(a.IsFlagOn(kRestructure));
         EXPECT_EQ(a.Shrinkwrap(), kNoShrinkwrap);
         // The record names its copier, so the packet can be filed under it at once. From revision
         // 7 on the record holds no such reference, and the packet is looked up under null.
         ASSERT_TRUE(PacketOf(copier));
         EXPECT_FALSE(PacketOf(copier)->WorkingBodyMode);
       })},
      {{Laid<DA>(4,
                 [=](Doc& d, OldRecord& r) {
                   oldest(d, r);
                   r.Text(L"Master");
                 })},
       Check<DA>([](const DA& a, const Loaded&) {
         // The text behind the id is read, and the two flag words before it still give the same
         // result as at revision 3.
         EXPECT_EQ(a.GetDV(), L"Master");
         EXPECT_EQ(a.GetFlagWord(), 0x1100A17u);
       })},
      // The second word's 0x10 is today's source-driven bit: up to revision 4 the derive asks its
      // source again what to share, from 5 on it keeps the bit.
      {{Laid<DA>(4, [=](Doc& d, OldRecord& r) { second_word(d, r, 0x10).Text(L""); })},
       Check<DA>([](const DA& a, const Loaded&) {
         EXPECT_EQ(a.GetFlagWord(), kUpgraded);
         EXPECT_EQ(Birthday(a), -3);
       })},
      {{Laid<DA>(5, [=](Doc& d, OldRecord& r) { second_word(d, r, 0x10).Text(L"Light"); })},
       Check<DA>([](const DA& a, const Loaded&) {
         EXPECT_EQ(a.GetDV(), L"Light");
         EXPECT_EQ(a.GetFlagWord(),
                   kUpgraded | static_cast<uint32_t>(CollectorFlag::kSourceDriven));
         EXPECT_TRUE(a.IsFlagOn(kOldCollector));
       })},
      {{Laid<DA>(7, [](Doc&, OldRecord& r) { r.Text(L"Master"); })},
       Check<DA>([](const DA& a, const Loaded&) {
         // The text is the whole record here. The copier, the label, the two flag words and the
         // options id that revision 5 stored ahead of it are no longer in the layout.
         EXPECT_EQ(a.GetDV(), L"Master");
         EXPECT_EQ(Birthday(a), -2);
         EXPECT_EQ(a.GetFlagWord(), kUpgraded);
         EXPECT_FALSE(a.IsFlagOn(kOldCollector | kRestructure));
         EXPECT_EQ(a.Shrinkwrap(), kNoShrinkwrap);
         // Its copier was not known yet, so the packet waits under no owner.
         ASSERT_TRUE(QoxDARearchPacket::get(nullptr, false));
         EXPECT_FALSE(QoxDARearchPacket::get(nullptr, false)->WorkingBodyMode);
       })},
      {{Laid<DA>(9,
                 [](Doc&, OldRecord& r) {
                   // Revisions 9 and 10 store this text ahead of the numbers, so it has to be laid
                   // even when empty. From 11 on it is gone and the record starts with the first
                   // number.
                   r.Text(L"");
                   LayShrinkwrap(r, 0x41);
                 })},
       Check<DA>([](const DA& a, const Loaded&) {
         ExpectShrinkwrap(a.Shrinkwrap(), 0x41);
         // Not in the record before revision 14, so it has to keep the value of a new object.
         EXPECT_EQ(a.Shrinkwrap().max_fillet_radius, 0);
         EXPECT_EQ(Birthday(a), -2);
         ASSERT_TRUE(QoxDARearchPacket::get(nullptr, false));
         EXPECT_TRUE(QoxDARearchPacket::get(nullptr, false)->WorkingBodyMode);
       })},
      {{Laid<DA>(10,
                 [](Doc&, OldRecord& r) {
                   r.Text(L"Light");
                   LayShrinkwrap(r, 0x8);
                 })},
       Check<DA>([](const DA& a, const Loaded&) {
         EXPECT_EQ(a.GetDV(), L"Light");
         EXPECT_EQ(Birthday(a), -1);
       })},
      // The last to clear the marks of the oldest collectors; its birthday is as stored.
      {{Laid<DA>(11,
                 [](Doc& d, OldRecord& r) {
                   // Set on the object, since these marks belong to the base part of the file and
                   // not to the record laid here. The first pass of SaveAndLoad runs this before
                   // the save begins, so the marks are there when the base part is written.
                   // Setting them again on the later pass changes nothing.
                   ZmoCast<DA>(d.root)->SetFlag(kOldCollector | kRestructure);
                   LayShrinkwrap(r, 0x8);
                 })},
       Check<DA>([](const DA& a, const Loaded&) {
         ExpectShrinkwrap(a.Shrinkwrap(), 0x8);
         EXPECT_EQ(a.GetFlagWord(), kUpgraded);
         EXPECT_FALSE(a.IsFlagOn(kOldCollector));
         EXPECT_FALSE(a.IsFlagOn(kRestructure));
         EXPECT_EQ(a.GetBirthday(), kQoxCurrentBirthday);
       })},
      {{Laid<DA>(12, [](Doc&, OldRecord& r) { LayShrinkwrap(r, 0x2); })},
       Check<DA>([](const DA& a, const Loaded&) {
         ExpectShrinkwrap(a.Shrinkwrap(), 0x2);
         // Revision 12 is the last whose collector gets the upgrade mark. The row for 13 lays the
         // same bytes and expects an empty flag word and no packet.
         EXPECT_EQ(a.GetFlagWord(), kUpgraded);
         EXPECT_EQ(a.GetBirthday(), kQoxCurrentBirthday) << "as its base part stored it";
       })},
      {{Laid<DA>(13, [](Doc&, OldRecord& r) { LayShrinkwrap(r, 0x2); })},
       Check<DA>([](const DA& a, const Loaded&) {
         EXPECT_EQ(a.GetFlagWord(), 0u);
         EXPECT_FALSE(QoxDARearchPacket::get(nullptr, false)) << "nothing to rebuild";
       })},
      {{Laid<DA>(14,
                 [](Doc& d, OldRecord& r) {
                   // The counterpart of the row for revision 11: the mark is set in the same way,
                   // but at this revision the load has to leave it on the object.
                   ZmoCast<DA>(d.root)->SetFlag(kOldCollector);
                   LayShrinkwrap(r, 0x1400);
                   // The fillet radius, then the chamfer distance. They differ so that the check
                   // can tell their order.
                   r.Double(0.2).Double(0.3);
                 })},
       Check<DA>([](const DA& a, const Loaded&) {
         ExpectShrinkwrap(a.Shrinkwrap(), 0x1400);
         EXPECT_EQ(a.Shrinkwrap().max_fillet_radius, 0.2);
         EXPECT_EQ(a.Shrinkwrap().max_chamfer_distance, 0.3);
         // This and the next two values have no place in revision 14. The prefix comes with 15 and
         // the diagonal with 16, while the loop perimeter still reads as 0 at 16.
         EXPECT_EQ(a.GetRenamePrefix(), L"");
         EXPECT_EQ(a.Shrinkwrap().bbox_diagonal, 0);
         EXPECT_EQ(a.Shrinkwrap().max_cut_loop_perimeter, 0);
         EXPECT_EQ(a.GetFlagWord(), 0u);
         EXPECT_TRUE(a.IsFlagOn(kOldCollector)) << "as its base part stored it";
       })},
      {{Laid<DA>(15,
                 [](Doc&, OldRecord& r) {
                   LayShrinkwrap(r, 0x400);
                   r.Double(0.2).Double(0.3).Text(L"SW_");
                 })},
       Check<DA>([](const DA& a, const Loaded&) {
         ExpectShrinkwrap(a.Shrinkwrap(), 0x400);
         EXPECT_EQ(a.Shrinkwrap().max_fillet_radius, 0.2);
         EXPECT_EQ(a.Shrinkwrap().max_chamfer_distance, 0.3);
         EXPECT_EQ(a.GetRenamePrefix(), L"SW_");
         EXPECT_EQ(a.Shrinkwrap().bbox_diagonal, 0);
         EXPECT_EQ(a.Shrinkwrap().max_cut_loop_perimeter, 0);
       })},
      {{Laid<DA>(16,
                 [](Doc&, OldRecord& r) {
                   LayShrinkwrap(r, 0x4000);
                   // An empty prefix still takes its place between the chamfer distance and the
                   // diagonal. Without it the reader would take the bytes of the 12 for a text.
                   r.Double(0.2).Double(0.3).Text(L"").Double(12);
                 })},
       Check<DA>([](const DA& a, const Loaded&) {
         EXPECT_EQ(a.Shrinkwrap().bbox_diagonal, 12);
         EXPECT_EQ(a.Shrinkwrap().max_cut_loop_perimeter, 0);
       })},
  };
}

std::vector<OldCase> RecordCases() {
  using Doc = OldDocument;
  using Info = QoxDerivedOccInfo;
  using PerOcc = QoxDerivedInfoPerOcc;
  using Folder = QoxDerivedOccDataCollector;
  // The source root, and the path from it. A root of no open source reads null.
  const auto occurrence = [](Doc&, OldRecord& r) {
    // Together these two values say where the occurrence sits in its source. Revisions 1 to 5 of
    // the occurrence record begin with them.
    r.Ref({});
    Path(r, {4, 7});
  };
  // The part that revisions 0 to 5 have in common: the matrix, the boolean operation packed into
  // 16 bits, and the feature. What a revision adds comes before or after this block and never
  // inside it.
  const auto info_tail = [](Doc& d, OldRecord& r, uint16_t boolean) {
    r.Matrix(kShift);
    BooleanOp(r, boolean);
    r.Ref(d.Target<QoxDerivedOccFeature>());
  };
  // The boolean is passed already taken apart, as type and two flag values, since revisions 0 and
  // 1 pack it differently from the later ones.
  const auto expect_info = [](const Info& info, const Loaded& l, QoxDerivedBooleanOp boolean) {
    EXPECT_EQ(info.transform, kShift);
    EXPECT_EQ(info.boolean_op, boolean);
    EXPECT_EQ(info.failed_flag, 0u);
    // The feature is the last target that each of these lays asks for, so it is found from the
    // end. At revision 0 a body comes before it and its index is 1; at the others it is 0. A lay
    // that asked for another target after info_tail would break this.
    EXPECT_EQ(info.occ_feature, l.Target<QoxNode>(l.targets.size() - 1));
  };
  const auto maps = [](Doc& d, OldRecord& r, int count) {
    // Each map has one entry, and its value counts up from 20, so the value tells which map it
    // came from: 20 for the first, 21, 22, and 23 for the fourth.
    for (int i = 0; i < count; ++i) r.MapHead(1).Ref(d.Target<QoxSourceKey>()).U32(20 + i);
  };
  const auto collectors = [](Doc& d, OldRecord& r) {
    // The derived collector, a null occurrence collector and the style word. The 0x40 laid here
    // has to come back as derive style 2.
    r.Ref(d.Target<QoxDerivedAssembly>()).Ref({}).U32(0x40);
  };
  const auto expect_per_occ = [](const PerOcc& record, size_t maps) {
    EXPECT_EQ(record.object_node_ids.size(), 1u);
    EXPECT_EQ(record.sketch2d_node_ids.size(), 1u);
    // The third map starts with revision 3. Before that the record has two maps and this member
    // stays empty. Revision 4 passes 3 as well, since its fourth map leaves nothing behind.
    EXPECT_EQ(record.sketch3d_node_ids.size(), maps == 3 ? 1u : 0u);
    EXPECT_TRUE(record.kuplet_interfaces.empty());
    EXPECT_TRUE(Holds(record.derived_collector));
    EXPECT_FALSE(record.occ_collector);
    EXPECT_EQ(record.GetDeriveStyle(), 2u);
  };
  return {
      // The oldest kept the boolean type and scope in its low byte.
      {{Laid<Info>(0,
                   [=](Doc& d, OldRecord& r) {
                     // Revision 0 refers to a body where the later ones have the source root and
                     // the path, so the check expects both of those to be empty.
                     r.Ref(d.Target<QoxBody>());
                     info_tail(d, r, 0x23);
                   })},
       Check<Info>([=](const Info& info, const Loaded& l) {
         EXPECT_TRUE(info.path.empty());
         EXPECT_FALSE(info.source_root);
         // 0x23 taken apart by its hexadecimal digits: the low digit is the type 3, and the 2
         // above it becomes 0x200. The 0x1000 comes from no bit of the stored value; the reader
         // has to supply it.
         expect_info(info, l, {3, 0x200, 0x1000});
       })},
      {{Laid<Info>(1,
                   [=](Doc& d, OldRecord& r) {
                     occurrence(d, r);
                     info_tail(d, r, 0x23);
                   })},
       Check<Info>([=](const Info& info, const Loaded& l) {
         EXPECT_EQ(info.path, QoxPassiveOccPath({4, 7}));
         // Revision 1 gained the path but still packs the boolean as revision 0 does, so 0x23
         // gives the same three parts.
         expect_info(info, l, {3, 0x200, 0x1000});
       })},
      {{Laid<Info>(2,
                   [=](Doc& d, OldRecord& r) {
                     occurrence(d, r);
                     // From revision 2 on the low byte is the type alone and the flags sit above
                     // it: 0x2110 gives 0x10, 0x100 and 0x2000. Read the older way, by digits, its
                     // type would be 0, so the value shows which of the two readings was used.
                     info_tail(d, r, 0x2110);
                   })},
       Check<Info>([=](const Info& info, const Loaded& l) {
         expect_info(info, l, {0x10, 0x100, 0x2000});
       })},
      // The colour of these two waits for the copier, and is gone once the record is restored.
      {{Laid<Info>(3,
                   [=](Doc& d, OldRecord& r) {
                     occurrence(d, r);
                     info_tail(d, r, 0x1101);
                     r.Text(L"Red");
                   })},
       Check<Info>([=](const Info& info, const Loaded& l) {
         expect_info(info, l, {1, 0x100, 0x1000});
         // The colour did reach the reader, as it lies at the end of the record. This asks that
         // its packet does not outlive the restore.
         EXPECT_FALSE(QoxDerivedOccInfoPacket::get(&info, false));
       })},
      {{Laid<Info>(4,
                   [=](Doc& d, OldRecord& r) {
                     occurrence(d, r);
                     info_tail(d, r, 0x1101);
                     // The bool goes before the text here. The copier's own list of colours has
                     // them the other way round, text first.
                     r.Bool(true).Text(L"Red");
                   })},
       Check<Info>([=](const Info& info, const Loaded& l) {
         expect_info(info, l, {1, 0x100, 0x1000});
       })},
      {{Laid<Info>(5,
                   [=](Doc& d, OldRecord& r) {
                     occurrence(d, r);
                     // Nothing follows the common part any more: the bool and the colour of
                     // revision 4 are both gone.
                     info_tail(d, r, 0x1102);
                   })},
       Check<Info>([=](const Info& info, const Loaded& l) {
         expect_info(info, l, {2, 0x100, 0x1000});
       })},
      {{Laid<PerOcc>(0,
                     [=](Doc& d, OldRecord& r) {
                       maps(d, r, 2);
                       collectors(d, r);
                     })},
       Check<PerOcc>([=](const PerOcc& record, const Loaded&) {
         expect_per_occ(record, 2);
         // The matrix comes with revision 1, so here the member keeps the value of a default
         // matrix.
         EXPECT_EQ(record.transform, ZuGeMatrix3d());
       })},
      {{Laid<PerOcc>(1,
                     [=](Doc& d, OldRecord& r) {
                       maps(d, r, 2);
                       collectors(d, r);
                       r.Matrix(kShift);
                     })},
       Check<PerOcc>([=](const PerOcc& record, const Loaded&) {
         expect_per_occ(record, 2);
         EXPECT_EQ(record.transform, kShift);
       })},
      {{Laid<PerOcc>(3,
                     [=](Doc& d, OldRecord& r) {
                       maps(d, r, 3);
                       collectors(d, r);
                       r.Matrix(kShift);
                     })},
       Check<PerOcc>([=](const PerOcc& record, const Loaded&) {
         expect_per_occ(record, 3);
         EXPECT_EQ(record.transform, kShift);
       })},
      // A fourth map of the same kind, read and dropped.
      {{Laid<PerOcc>(4,
                     [=](Doc& d, OldRecord& r) {
                       maps(d, r, 4);
                       collectors(d, r);
                       r.Matrix(kShift);
                     })},
       Check<PerOcc>([=](const PerOcc& record, const Loaded&) {
         expect_per_occ(record, 3);
         // The numbers prove that the maps were assigned in order: 20 was laid in the first and 22
         // in the third. Had the reader kept the fourth map in place of the third, the second line
         // would find 23.
         EXPECT_EQ(record.object_node_ids.begin()->second, 20u);
         EXPECT_EQ(record.sketch3d_node_ids.begin()->second, 22u);
       })},
      // The oldest folders referred to an object that only a reduced-memory derive still needs.
      {{Laid<Folder>(0, [](Doc& d, OldRecord& r) { r.Text(L"Pump:1").Ref(d.Target<QoxBody>()); })},
       Check<Folder>([](const Folder& folder, const Loaded& l) {
         EXPECT_EQ(folder.GetName(), L"Pump:1");
         EXPECT_FALSE(folder.GetKeyBuilder());
         // Filed under the folder itself, not under a copier, because a folder's record refers to
         // none.
         const auto* packet = QoxDARMMOccColRearchPacket::get(&folder, false);
         ASSERT_TRUE(packet);
         EXPECT_EQ(packet->StoredObject, l.Target<QoxBody>(0));
       })},
      {{Laid<Folder>(
           1, [](Doc& d, OldRecord& r) { r.Text(L"Pump:1").Ref(d.Target<QoxSourceKey>()); })},
       Check<Folder>([](const Folder& folder, const Loaded&) {
         EXPECT_EQ(folder.GetName(), L"Pump:1");
         // From revision 1 on the reference is to a source key and no stored object has to be
         // carried over, so there is no packet.
         EXPECT_FALSE(QoxDARMMOccColRearchPacket::get(&folder, false));
       })},
      // Its states were copier, occurrence and body; here the first two are null.
      {{Laid<QoxDerivedOccFeature>(2,
                                   [](Doc& d, OldRecord& r) {
                                     const auto feature = ZmoCast<QoxDerivedOccFeature>(d.root);
                                     // States belong to the base part, so the body is set on the
                                     // object and the record holds just the name and the boolean.
                                     // Slots 0 and 1 stay unset and are stored as null. Each pass
                                     // gets the same body from Target, so the repeated call
                                     // changes nothing.
                                     feature->SetState(2, d.Target<QoxBody>());
                                     r.Text(L"Pump.qzk");
                                     BooleanOp(r, 0x1101);
                                   })},
       Check<QoxDerivedOccFeature>([](const QoxDerivedOccFeature& feature, const Loaded& l) {
         EXPECT_EQ(feature.GetName(), L"Pump.qzk");
         EXPECT_FALSE(feature.GetKeyBuilder());
         // The body is its one state now; the others are cleared.
         ASSERT_FALSE(feature.GetStates().empty());
         // The body was stored in slot 2 and has to be found in slot 0, so the upgrade moved it.
         EXPECT_EQ(feature.GetStates().front(), l.Target<QoxBody>(0));
         // Accepts slots that were taken away as well as slots that are still there but empty, so
         // the test does not depend on how the upgrade clears them.
         for (size_t i = 1; i < feature.GetStates().size(); ++i)
           EXPECT_TRUE(!feature.GetStates()[i] || feature.GetStates()[i]->IsNull());
         const auto* packet = QoxDerivedOccFeaturePacket::get(&feature, false);
         ASSERT_TRUE(packet);
         // The packet exists even though the state that held the copier was null; the copier in it
         // is null too.
         EXPECT_FALSE(packet->Copier);
       })},
  };
}

std::vector<OldCase> CopierCases() {
  using Doc = OldDocument;
  using DAC = QoxDerivedAssemblyCopier;
  using Occurrence = QoxStoredOccurrence;
  // The rows keep copies of these, as they are laid after this returns.
  // The definition and collector references of the layouts before 8. A definition of no source
  // would not load, so it is null here.
  const auto references = [](Doc& d, OldRecord& r) {
    // The definition comes first and the collector second. The collector is the first target of
    // every layout that begins with this, so its index is 0.
    r.Ref({}).Ref(d.Target<QoxDerivedAssembly>());
  };
  const auto occurrence_map = [](Doc& d, OldRecord& r, auto value) {
    // One entry, with an occurrence of its own as the key. The caller's argument is evaluated
    // before this body runs, so the value takes its target index before the key does, although the
    // key is laid first.
    r.MapHead(1).Ref(d.Target<Occurrence>()).Ref(value);
  };
  // Occurrence records and cached bodies by occurrence, then the records of other objects.
  const auto three_maps = [=](Doc& d, OldRecord& r) {
    // Seven targets once the collector is laid ahead of them: the collector 0, record 1, its
    // occurrence 2, body 3, its occurrence 4, other record 5, its occurrence 6. The three maps
    // share no occurrence.
    occurrence_map(d, r, d.Target<QoxDerivedOccInfo>());
    occurrence_map(d, r, d.Target<QoxBody>());
    occurrence_map(d, r, d.Target<QoxDerivedInfoPerOcc>());
  };
  // Two entries for one occurrence: the first stays.
  const auto colors = [](Doc& d, OldRecord& r) {
    // The count is a 16-bit number here, not the head of a map. It says 2, and the check expects
    // one entry with Red and true: the later Blue and false for the same occurrence must not
    // replace it.
    const auto occurrence = d.Target<Occurrence>();
    r.U16(2).Ref(occurrence).Text(L"Red").Bool(true).Ref(occurrence).Text(L"Blue").Bool(false);
  };
  // The layout of 4, the first with the transform's reference; the later ones add to it.
  const auto before_node_ids = [=](Doc& d, OldRecord& r) {
    // Used whole by revisions 4 to 7. Revisions 8 to 10 have the maps and colours too but neither
    // the references nor the transform, so they call those helpers one by one.
    references(d, r);
    three_maps(d, r);
    colors(d, r);
    r.Ref(d.Target<QoxTransform>());
  };
  const auto maintained = [](Doc& d, OldRecord& r) {
    // One occurrence with a map of its own, which takes the node id 5 to 9. The outer count is
    // again a 16-bit number, the inner one the head of a map.
    r.U16(1).Ref(d.Target<Occurrence>()).MapHead(1).U32(5).U32(9);
  };
  const auto expect_three_maps = [](const DAC& copier) {
    // From revision 1 on nothing of the maps stays in the copier itself, so these checks look in
    // the packet that waits for it.
    const QoxDARearchPacket* packet = QoxDARearchPacket::get(&copier, false);
    ASSERT_TRUE(packet);
    ASSERT_EQ(packet->OccInfos.size(), 1u);
    EXPECT_TRUE(Holds(packet->OccInfos.begin()->first));
    EXPECT_TRUE(Holds(packet->OccInfos.begin()->second));
    EXPECT_EQ(packet->OccCachedBodies.size(), 1u);
    EXPECT_EQ(packet->OccObjInfos.size(), 1u);
    // Bodies keyed by component are found at revision 0 alone. The later layouts key them by
    // occurrence.
    EXPECT_TRUE(packet->CompCachedBodies.empty());
  };
  const auto expect_colors = [](const DAC& copier, bool maintained) {
    const QoxDARearchPacket* packet = QoxDARearchPacket::get(&copier, false);
    ASSERT_TRUE(packet);
    ASSERT_EQ(packet->OccColors.size(), 1u);
    EXPECT_EQ(packet->OccColors.begin()->second, (QoxDARearchPacket::Color{L"Red", true}));
    // Node ids are stored from revision 5 on. Before that the map in the packet has to exist and
    // be empty.
    ASSERT_EQ(packet->OccMaintainedIds.size(), maintained ? 1u : 0u);
    if (maintained) {
      EXPECT_EQ(packet->OccMaintainedIds.begin()->second.at(5), 9u);
    }
  };
  const auto expect_references = [](const DAC& copier) {
    // The definition was laid as null, so the collector is the reference that can show that both
    // were read in the right order.
    EXPECT_TRUE(Holds(ZmoCast<QoxDerivedAssembly>(copier.GetDerivedCollector())));
  };
  return {
      {{Laid<DAC>(0,
                  [=](Doc& d, OldRecord& r) {
                    references(d, r);
                    occurrence_map(d, r, d.Target<QoxDerivedOccInfo>());
                    // Keyed by a component of the source, which is not open here.
                    r.MapHead(1).Ref({}).Ref(d.Target<QoxBody>());
                  })},
       Check<DAC>([=](const DAC& copier, const Loaded&) {
         expect_references(copier);
         const QoxDARearchPacket* packet = QoxDARearchPacket::get(&copier, false);
         ASSERT_TRUE(packet);
         EXPECT_EQ(packet->OccInfos.size(), 1u);
         // The entry is kept although its key is null, so the body is not lost when the component
         // of the source cannot be found.
         EXPECT_EQ(packet->CompCachedBodies.size(), 1u);
         EXPECT_TRUE(Holds(packet->CompCachedBodies.begin()->second));
         // An occurrence of no component that the map knows gains no cached body.
         EXPECT_TRUE(packet->OccCachedBodies.empty());
         EXPECT_TRUE(packet->OccObjInfos.empty());
         // The record of invalid references is first stored at revision 12, and no earlier layout
         // may come out with one.
         EXPECT_FALSE(copier.GetInvalidNodeRefs());
       })},
      {{Laid<DAC>(1,
                  [=](Doc& d, OldRecord& r) {
                    references(d, r);
                    occurrence_map(d, r, d.Target<QoxDerivedOccInfo>());
                    occurrence_map(d, r, d.Target<QoxBody>());
                  })},
       Check<DAC>([=](const DAC& copier, const Loaded&) {
         expect_references(copier);
         const QoxDARearchPacket* packet = QoxDARearchPacket::get(&copier, false);
         ASSERT_TRUE(packet);
         EXPECT_EQ(packet->OccCachedBodies.size(), 1u);
         EXPECT_TRUE(packet->OccObjInfos.empty());
       })},
      // Its occurrence records kept their colours themselves; only named ones count.
      {{Laid<DAC>(2,
                  [=](Doc& d, OldRecord& r) {
                    references(d, r);
                    // Named first because the order fixes the indices that the rest of the row
                    // uses: collector 0, red 1, plain 2, the record of red 3, the record of plain
                    // 4.
                    const auto red = d.Target<Occurrence>();
                    const auto plain = d.Target<Occurrence>();
                    r.MapHead(2).Ref(red).Ref(d.Target<QoxDerivedOccInfo>());
                    r.Ref(plain).Ref(d.Target<QoxDerivedOccInfo>());
                    // Revision 2 already has the three maps. The last two are empty, and the
                    // record ends with them, as the list of colours starts with revision 3.
                    r.MapHead(0).MapHead(0);
                  }),
        Laid<QoxDerivedOccInfo>(4,
                                [=](Doc& d, OldRecord& r) {
                                  // Both occurrence records are laid by this one function, so the
                                  // object being saved decides the text. On the first pass no
                                  // object is set and both come out plain, which does no harm, as
                                  // those bytes are thrown away.
                                  const bool red = d.laying == d.targets.at(3);
                                  r.Ref({});
                                  Path(r, {});
                                  r.Matrix(kShift);
                                  BooleanOp(r, 0x1101);
                                  r.Ref({}).Bool(true).Text(red ? L"Red" : L"");
                                })},
       Check<DAC>([=](const DAC& copier, const Loaded& l) {
         const QoxDARearchPacket* packet = QoxDARearchPacket::get(&copier, false);
         ASSERT_TRUE(packet);
         ASSERT_EQ(packet->OccInfos.size(), 2u);
         // The colour is filed under the occurrence that keyed the record in the map, and its bool
         // comes from the record as well. The plain record had the same bool but an empty text, so
         // it adds no entry.
         EXPECT_THAT(packet->OccColors,
                     testing::ElementsAre(testing::Pair(l.Target<Occurrence>(1),
                                                        QoxDARearchPacket::Color{L"Red", true})));
       })},
      {{Laid<DAC>(3,
                  [=](Doc& d, OldRecord& r) {
                    references(d, r);
                    three_maps(d, r);
                    colors(d, r);
                  })},
       Check<DAC>([=](const DAC& copier, const Loaded&) {
         expect_three_maps(copier);
         // The layout ends with the colours. Node ids come two revisions later.
         expect_colors(copier, false);
       })},
      // The third reference, and no node ids yet.
      {{Laid<DAC>(4, [=](Doc& d, OldRecord& r) { before_node_ids(d, r); })},
       Check<DAC>([=](const DAC& copier, const Loaded&) {
         expect_references(copier);
         expect_three_maps(copier);
         expect_colors(copier, false);
         EXPECT_TRUE(Holds(copier.GetTransform()));
       })},
      {{Laid<DAC>(5,
                  [=](Doc& d, OldRecord& r) {
                    before_node_ids(d, r);
                    // What revision 5 adds goes to the very end, behind the transform.
                    maintained(d, r);
                  })},
       Check<DAC>([=](const DAC& copier, const Loaded&) {
         expect_references(copier);
         expect_three_maps(copier);
         expect_colors(copier, true);
         EXPECT_TRUE(Holds(copier.GetTransform()));
       }),
       // It names no source, so there is no tree to rebuild: what its features made stays, on key
       // builders of their own, and the derive loads as upgraded.
       [](const ZmoRef<>& root) {
         // Runs on the finished document. The check above saw a full packet for this copier; by
         // now it has to be used up, and the collector must carry no failure from the upgrade.
         const auto copier = ZmoCast<QoxDerivedAssemblyCopier>(root);
         const auto assembly = copier->GetDerivedAssembly();
         ASSERT_TRUE(assembly);
         EXPECT_TRUE(assembly->GetFailures().empty());
         EXPECT_FALSE(copier->GetPrimaryKey());
         EXPECT_FALSE(PacketOf(copier));
       }},
      // The body object of a reduced-memory derive, which nothing needs now.
      {{Laid<DAC>(6,
                  [=](Doc& d, OldRecord& r) {
                    before_node_ids(d, r);
                    maintained(d, r);
                    // Laid after the cached body of three_maps, so the file holds two bodies when
                    // it is saved.
                    r.Ref(d.Target<QoxBody>());
                  })},
       Check<DAC>([=](const DAC& copier, const Loaded& l) {
         expect_three_maps(copier);
         // One of the two laid bodies has to be gone by the time all objects are restored. The
         // targets are the objects that the segment then holds, so the removed one is not counted.
         EXPECT_EQ(std::ranges::count_if(l.targets, ZmoIs<QoxBody>), 1) << "the cached body alone";
         EXPECT_FALSE(QoxRMMBodyPacket::get(&copier, false));
       })},
      // The base part of the releases before 8 knew no derive into several bodies.
      {{Laid<DAC>(7,
                  [=](Doc& d, OldRecord& r) {
                    // The flag is stored by the base part, so it is set on the object. The reader
                    // of revision 7 has to clear it, while revision 8, laid the same way, has to
                    // keep it.
                    ZmoCast<DAC>(d.root)->SetMSB(true);
                    before_node_ids(d, r);
                    maintained(d, r);
                  })},
       Check<DAC>([=](const DAC& copier, const Loaded&) {
         expect_references(copier);
         expect_three_maps(copier);
         expect_colors(copier, true);
         EXPECT_FALSE(copier.IsMSB());
         EXPECT_FALSE(QoxRMMBodyPacket::get(&copier, false));
       })},
      // The references went to the base part, which keeps what it stored.
      {{Laid<DAC>(8,
                  [=](Doc& d, OldRecord& r) {
                    ZmoCast<DAC>(d.root)->SetMSB(true);
                    three_maps(d, r);
                    colors(d, r);
                    maintained(d, r);
                  })},
       Check<DAC>([=](const DAC& copier, const Loaded&) {
         expect_three_maps(copier);
         expect_colors(copier, true);
         EXPECT_TRUE(copier.IsMSB());
         // The record of revision 8 holds no references, and this row sets none on the object, so
         // the base part had none to store.
         EXPECT_FALSE(copier.GetDerivedCollector());
         EXPECT_EQ(QoxDARearchPacket::get(&copier, false)->BooleanOp,
                   QoxDerivedBooleanOp(1, 0x100, 0x1000))
             << "as a packet starts";
       })},
      {{Laid<DAC>(9,
                  [=](Doc& d, OldRecord& r) {
                    three_maps(d, r);
                    colors(d, r);
                    maintained(d, r);
                    // Chosen to differ from what a packet starts with. The start value is {1,
                    // 0x100, 0x1000} and this gives {1, 0x100, 0x2000}, so the check fails if the
                    // number is read but not kept.
                    BooleanOp(r, 0x2101);
                  })},
       Check<DAC>([=](const DAC& copier, const Loaded&) {
         expect_three_maps(copier);
         expect_colors(copier, true);
         EXPECT_EQ(QoxDARearchPacket::get(&copier, false)->BooleanOp,
                   QoxDerivedBooleanOp(1, 0x100, 0x2000));
       })},
      // Its stored reference stays until the re-architecture, which reads nothing of it.
      {{Laid<DAC>(10,
                  [=](Doc& d, OldRecord& r) {
                    three_maps(d, r);
                    colors(d, r);
                    maintained(d, r);
                    BooleanOp(r, 0x1101);
                    r.Ref(d.Target<QoxBody>());
                  })},
       Check<DAC>([=](const DAC& copier, const Loaded& l) {
         expect_three_maps(copier);
         // The body is the last target laid, so it is the last object of the segment. The body
         // that three_maps lays comes before it and would not match.
         EXPECT_EQ(QoxDARearchPacket::get(&copier, false)->StoredRef, l.targets.back());
       })},
      {{Laid<DAC>(11, [](Doc&, OldRecord&) {})}, Check<DAC>([](const DAC& copier, const Loaded&) {
         // The record is empty from here on except for what 12 adds: no maps, no colours and
         // therefore no packet.
         EXPECT_FALSE(copier.GetInvalidNodeRefs());
         EXPECT_FALSE(QoxDARearchPacket::get(&copier, false));
       })},
      {{Laid<DAC>(12, [](Doc& d, OldRecord& r) { r.Ref(d.Target<QoxDAInvalidNodeRefMigr>()); })},
       Check<DAC>([](const DAC& copier, const Loaded&) {
         // The reference to the invalid node references is the whole record at 12 and at 13. The
         // two layouts are alike, and the difference lies in the migrators that get the object.
         EXPECT_TRUE(Holds(copier.GetInvalidNodeRefs()));
         EXPECT_TRUE(copier.GetPreservedFaces().empty());
       })},
      {{Laid<DAC>(13, [](Doc& d, OldRecord& r) { r.Ref(d.Target<QoxDAInvalidNodeRefMigr>()); })},
       Check<DAC>([](const DAC& copier, const Loaded&) {
         EXPECT_TRUE(Holds(copier.GetInvalidNodeRefs()));
         EXPECT_FALSE(QoxDARearchPacket::get(&copier, false));
       })},
  };
}

// Each test gets a fixture of its own and with it a new folder. The saves within one test all go
// to the same file name, so each replaces the one before it.
class OlderDerivedAssemblies : public testing::Test {
 protected:
  std::wstring Path() const { return Wyx::FromFilePath(folder_ / "old.qzk"); }

  // Saves the case's objects with their records laid down by hand, then loads them again; the
  // check runs once every object is restored.
  WyxResult SaveAndLoad(const OldCase& row, ZmoDatabase& loaded, size_t cut = 0,
                        const std::function<void(const Loaded&)>& check = {}) {
    OldDocument document(row.levels.front().type);
    ZmoSaveOptions options;
    for (const Level& level : row.levels) {
      // The bytes of this pass are not used. It runs to make the targets, so that all objects to
      // which the records refer are in the segment before the save goes through it.
      ZmoStream first_pass;
      OldRecord record(first_pass);
      level.lay(document, record);
      // The record is filed by class, so two levels of one class would overwrite each other. The
      // function holds the document and the level by reference, which is enough because the save
      // that calls it ends within this method.
      options.laid_records[level.type] = {level.revision,
                                          [&document, &level](ZmoIDed& object, ZmoStream& out) {
                                            // Set back for each object and not just once, since a
                                            // class with several objects has its record laid
                                            // several times.
                                            document.next = 0;
                                            document.laying = &object;
                                            OldRecord record(out);
                                            level.lay(document, record);
                                          },
                                          cut};
      // A second level counts from the first target again, here as in the save. If it asks for
      // targets, it gets those that the first level made.
      document.next = 0;
    }
    // A save that fails ends the method with its own reason, so no older file of the same name is
    // loaded in its place.
    if (const WyxResult saved = document.database.Save(Path(), options); !saved.Succeeded())
      return saved;
    // Kept in a named local so that it is there until the load below has returned. It reports
    // success whatever the check finds: failures of a check go to the test framework and do not
    // stop the load.
    const ZmoLoadHook restored(ZmoLoadPhase::kFeatureUpgrade, [&](ZmoSegment& segment) {
      if (!check) return WyxResult();
      const auto& objects = segment.Objects();
      // The loaded segment keeps the order in which the document made its objects, so what follows
      // the root lines up with the indices that the lay used.
      std::vector<ZmoRef<>> targets(objects.begin() + 1, objects.end());
      check(Loaded{objects.front(), targets});
      return WyxResult();
    });
    // The database belongs to the caller, so the objects are still there for what a test looks at
    // afterwards.
    return loaded.Load(Path());
  }

  TempFolder folder_;
};

// Goes over all rows twice. The whole record has to load and satisfy its check; then the same
// record, short at its end, has to be refused. The second half shows that the reader uses the last
// byte, which a check of values could miss for a field that is dropped.
TEST_F(OlderDerivedAssemblies, EachLayoutIsReadToItsLastByteAndRefusedWhenShort) {
  std::vector<OldCase> cases = AssemblyCases();
  for (auto more : {RecordCases(), CopierCases()})
    cases.insert(cases.end(), more.begin(), more.end());
  for (const OldCase& row : cases) {
    const Level& root = row.levels.front();
    const std::wstring name = root.type->GetName();
    SCOPED_TRACE(Wyx::ToUtf8(name) + " at revision " + std::to_string(root.revision));
    // Set from within the hook. A load that stopped before the hook would run no expectation of
    // the row, and without this flag that would not be noticed as such.
    bool checked = false;
    ZmoDatabase loaded;
    const WyxResult result = SaveAndLoad(row, loaded, 0, [&](const Loaded& objects) {
      row.check(objects);
      checked = true;
    });
    EXPECT_TRUE(checked);
    EXPECT_TRUE(result.Succeeded()) << Wyx::ToUtf8(result.Text());
    if (row.after && result.Succeeded()) row.after(loaded.Root());

    // Lays the root's record once more into a document of its own, just to learn whether it has
    // any bytes. Revision 11 of the copier is the one row here with none.
    ZmoStream laid;
    OldDocument scratch(root.type);
    OldRecord record(laid);
    root.lay(scratch, record);
    if (laid.Bytes().empty()) continue;  // a record of nothing cannot be cut
    // A new database, so the count below speaks of this load alone. The cut reaches every level of
    // the row, but the reason has to name the revision of the root.
    ZmoDatabase short_one;
    const WyxResult refused = SaveAndLoad(row, short_one, 1);
    EXPECT_THAT(refused.Text(), HasSubstr(L"stored at revision " + std::to_wstring(root.revision)));
    // A refused load must leave nothing behind, not even the objects that were made before the bad
    // record was met.
    EXPECT_EQ(short_one.MainSegment()->ObjectCount(), 0u);
  }
}

// The migrators to which the load hands the object: those bound to the step contexts of its class
// that hold it, and those in whose own contexts it is. A step that no migrator takes is named too.
std::set<std::wstring> MigratorsOf(const ZmoMetaType* type, const ZmoRef<>& object) {
  ZmoSegment* segment = Zmo::SegmentOf(object);
  // A context that does not exist comes in as null and counts as not holding the object; the loop
  // condition stops on it before it is used.
  const auto holds = [&](const ZmoSegmentMigrationContextZmoRef* context) {
    for (size_t i = 0; context && i < context->Objects(); ++i)
      if (context->Object(i) == object) return true;
    return false;
  };
  std::set<std::wstring> names;
  std::vector<uint32_t> steps;
  // Steps 0 to 31 are tried. A class whose steps are numbered higher needs a larger bound here, or
  // an object waiting for such a step would look as if it waited for nothing.
  constexpr uint32_t kStepsLookedAt = 32;
  for (uint32_t step = 0; step < kStepsLookedAt; ++step)
    if (holds(Zmo::SegmentMigrationContextZmoRef(segment, type, step, false)))
      steps.push_back(step);
  // The second way to wait: in a context that belongs to the migrator and not to a step of the
  // class. The names are a set, so a migrator found both ways counts once.
  for (const ZmoSegmentMigrator* migrator : ZmoSegmentMigrator::All())
    if (holds(Zmo::SegmentMigrationContextZmoRef(segment, migrator, false)))
      names.insert(migrator->Name());
  for (const uint32_t step : steps) {
    const ZmoMigrationStep of_step{.type = type, .number = step};
    // Held in one variable so that the iterator found below and the end it is compared with belong
    // to the same range.
    const auto all = ZmoSegmentMigrator::All();
    const auto taker = std::ranges::find_if(
        all, [&](const ZmoSegmentMigrator* migrator) { return migrator->Handles(of_step); });
    // The first migrator that handles the step gives its name. If there is none, a text such as
    // "step 3" goes in, which matches no expected name, so the test fails and says which step was
    // left over.
    names.insert(taker == all.end() ? L"step " + std::to_wstring(step) : (*taker)->Name());
  }
  return names;
}

// Each old object waits for the migrators that finish its upgrade, and for no other.
TEST_F(OlderDerivedAssemblies, EachOldObjectIsHandedToTheMigratorsOfItsRevision) {
  using Names = std::set<std::wstring>;
  const std::wstring first_browser = L"QoxDAECOBrowserMigrator";
  const std::wstring own_objects = L"QoxDATopLevelBrowserMigrator";
  const std::wstring one_body = L"QoxDAMultibodyBrowserMigrator";
  const std::wstring beside = L"QoxDerivedAssemblyBrowserMigrator";
  const std::wstring transform = L"QoxDATransformMigrator";
  const std::wstring records = L"QoxDerivedAssemblyCopierMigrator";
  const std::wstring rearch = L"QoxDARearchMigrator";
  const std::wstring centres = L"QoxOlkDerSketchCntPntMigrator";
  // The index is the revision, from 0 to 13, here and in the copier's table below. Each entry is
  // the exact set expected, so a migrator too many fails like one too few.
  const std::vector<Names> assembly{{first_browser},
                                    {first_browser, one_body},
                                    {own_objects, one_body},
                                    {one_body},
                                    {one_body},
                                    {one_body},
                                    {one_body},
                                    {beside},
                                    {beside},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {}};
  // What the copiers of revisions 4 to 10 wait for. The older ones need further migrators on top
  // of these two.
  const Names rebuilt{rearch, centres};
  const std::vector<Names> copier{{records, rearch, centres},
                                  {transform, records, rearch, centres},
                                  {records, rearch, centres},
                                  {records, rearch, centres},
                                  rebuilt,
                                  rebuilt,
                                  rebuilt,
                                  rebuilt,
                                  rebuilt,
                                  rebuilt,
                                  rebuilt,
                                  {centres},
                                  {centres},
                                  {}};

  std::vector<std::pair<OldCase, Names>> rows;
  for (uint16_t revision = 0; revision < assembly.size(); ++revision) {
    // The revision is captured by copy, as the lay runs long after the loop has gone on to the
    // next one.
    const Lay lay = [revision](OldDocument& d, OldRecord& r) {
      if (revision < kAssemblyRestructured) {
        r.Ref(d.Target<QoxDerivedAssemblyCopier>()).Text(L"Pump.qzk").I32(0).I32(0);
        r.Guid(kOldOptionsId);
        // The text at the end of the old layout starts partway through these revisions; laying it
        // earlier would leave bytes that the reader does not expect.
        if (revision >= kAssemblyDesignView) r.Text(L"");
        return;
      }
      // The text goes out later than the numbers come in, so the two conditions overlap: revision
      // 7 lays the text alone, 9 both, and 12 the numbers alone.
      if (revision < kAssemblyOwnOptionsGone) r.Text(L"");
      if (revision >= kAssemblyShrinkwrap) LayShrinkwrap(r, 0);
    };
    rows.push_back({{{Laid<QoxDerivedAssembly>(revision, lay)}, {}}, assembly[revision]});
  }
  // Takes over the levels of each row, second ones included, and leaves the checks out. The
  // bounds-checked lookup throws if a row has a revision beyond the table.
  for (const OldCase& row : CopierCases())
    rows.push_back({{row.levels, {}}, copier.at(row.levels.front().revision)});
  for (const auto& [revision, names] : {std::pair<uint16_t, Names>{0, {one_body}}, {1, {}}})
    rows.push_back({{{Laid<QoxDerivedOccDataCollector>(revision,
                                                       [](OldDocument& d, OldRecord& r) {
                                                         r.Text(L"Pump:1").Ref(
                                                             d.Target<QoxSourceKey>());
                                                       })},
                     {}},
                    names});
  // 14 assemblies, 14 copiers and 2 folders make 30. This holds while CopierCases has exactly one
  // row for each revision, so a second row for one of them means that this count has to change.
  EXPECT_EQ(rows.size(), assembly.size() + copier.size() + 2) << "a copier of every revision";

  for (const auto& [row, expected] : rows) {
    const Level& root = row.levels.front();
    SCOPED_TRACE(Wyx::ToUtf8(root.type->GetName()) + " at revision " +
                 std::to_string(root.revision));
    // Empty until the hook has run. Some rows expect no migrator at all, and an ordinary empty set
    // could not tell that answer from a hook that was never called.
    std::optional<Names> handed;
    ZmoDatabase loaded;
    const WyxResult result = SaveAndLoad(row, loaded, 0, [&](const Loaded& objects) {
      // Has to be asked inside the hook, while the objects are restored and still waiting for the
      // migrators.
      handed = MigratorsOf(root.type, objects.root);
    });
    EXPECT_TRUE(result.Succeeded()) << Wyx::ToUtf8(result.Text());
    ASSERT_TRUE(handed);
    EXPECT_EQ(*handed, expected);
  }
}

// The oldest collectors come out suppressed and out of date, which the loaded document announces
// once for each.
TEST_F(OlderDerivedAssemblies, AnOldCollectorIsAnnouncedOnceWhenItsDocumentHasLoaded) {
  const OldCase oldest{{Laid<QoxDerivedAssembly>(3,
                                                 [](OldDocument& d, OldRecord& r) {
                                                   r.Ref(d.Target<QoxDerivedAssemblyCopier>());
                                                   r.Text(L"Pump.qzk").I32(0x1A3).I32(0x81);
                                                   r.Guid(kOldOptionsId);
                                                 })},
                       {}};
  std::vector<ZmoRef<QoxNode>> announced;
  // Listens from before the save, so it also hears events of the document that is being built.
  // That does no harm, as the count below looks for the loaded collector alone.
  const ZmoListener listener([&](const ZmoEvent& event) {
    // Events of other kinds give null here and are passed over.
    const auto* node_event = dynamic_cast<const QoxNodeEvent*>(&event);
    if (node_event && node_event->ZmoEvent::Code() == QoxNodeEvent::kHealthChanged)
      announced.push_back(node_event->Node());
  });
  ZmoDatabase loaded;
  ASSERT_TRUE(SaveAndLoad(oldest, loaded).Succeeded());
  const auto assembly = ZmoCast<QoxDerivedAssembly>(loaded.Root());
  ASSERT_TRUE(assembly);
  // Exactly one: 0 would mean that the change went unannounced, 2 that both the restore and the
  // end of the load reported it.
  EXPECT_EQ(std::ranges::count(announced, ZmoRef<QoxNode>(assembly)), 1);
  // The same word that AssemblyCases finds before the migrators run, so the rest of the load has
  // not changed the flags.
  EXPECT_EQ(assembly->GetFlagWord(), 0x1100A17u);
}

TEST_F(OlderDerivedAssemblies, ADamagedOrUnknownRecordIsRefusedWithAReason) {
  using Doc = OldDocument;
  // Refers to a real definition, unlike the helper in CopierCases. The record is refused in any
  // case, so it does not matter whether that definition could be loaded.
  const auto refs = [](Doc& d, OldRecord& r) {
    r.Ref(d.Target<QoxComponentDef>()).Ref(d.Target<QoxDerivedAssembly>());
  };
  // Each row breaks one thing and leaves the rest of its record in order, so the reason can come
  // from that alone. The rows are used up within this test, so a lambda may hold the helper above
  // by reference.
  const std::vector<std::pair<OldCase, std::wstring>> damaged = {
      {{{Laid<QoxDerivedAssemblyCopier>(1,
                                        [&](Doc& d, OldRecord& r) {
                                          refs(d, r);
                                          // A map that claims 4294967295 entries with no byte
                                          // behind its head. The reader has to refuse it for lack
                                          // of data.
                                          r.MapHead(0xFFFFFFFF);
                                        })}},
       L"QoxDerivedAssemblyCopier stored at revision 1"},
      {{{Laid<QoxDerivedAssemblyCopier>(
           8, [](Doc&, OldRecord& r) { r.MapHead(0).MapHead(0).MapHead(0).U16(0xFFFF); })}},
       L"QoxDerivedAssemblyCopier stored at revision 8"},
      // A reference by an index that the file does not hold.
      {{{Laid<QoxDerivedOccDataCollector>(
           1, [](Doc&, OldRecord& r) { r.Text(L"Pump:1").U32(0x7FFFFFFF); })}},
       L"A stored reference is out of range"},
      // A reference to an object of another class than the layout says.
      {{{Laid<QoxDerivedAssemblyCopier>(0,
                                        [](Doc& d, OldRecord& r) {
                                          // The body stands where the definition belongs. The null
                                          // collector and the two empty maps complete the layout
                                          // of revision 0, so nothing but the class of the first
                                          // reference is wrong.
                                          r.Ref(d.Target<QoxBody>()).Ref({}).MapHead(0).MapHead(0);
                                        })}},
       L"QoxDerivedAssemblyCopier stored at revision 0"},
      {{{Laid<QoxDerivedAssembly>(18, [](Doc&, OldRecord&) {})}},
       L"The class QoxDerivedAssembly was stored at revision 18, by a newer release"},
  };
  // The loads go through SaveAndLoad without a check, since no row gets as far as objects that
  // could be looked at.
  for (const auto& [row, reason] : damaged) {
    SCOPED_TRACE(Wyx::ToUtf8(reason));
    ZmoDatabase loaded;
    const WyxResult refused = SaveAndLoad(row, loaded);
    EXPECT_FALSE(refused.IsOk());
    EXPECT_THAT(refused.Text(), HasSubstr(reason));
    // The reason is not enough: the database has to be as empty as before the load.
    EXPECT_EQ(loaded.MainSegment()->ObjectCount(), 0u);
  }
}

}  // namespace
