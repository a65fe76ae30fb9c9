// Derived parts stored by older releases: each layout reads to its last byte, and what has no
// place in today's classes waits for the migrators in the copier's packet.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "module/derive/bodies/copier_state.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/dp_root_key_builder.h"
#include "module/derive/documents/part/dp_rearch_packet.h"
#include "module/derive/parameters/parameter_copier.h"
#include "module/derive/tree/body_feature_types.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/browser/browser_info_attribute.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/component_template.h"
#include "platform/model/documents/instance.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/transform.h"
#include "platform/model/units/unit_util.h"
#include "platform/storage/database.h"
#include "platform/storage/loading.h"
#include "tests/support/old_records.h"
#include "tests/support/solids.h"
#include "tests/support/test_derive.h"

namespace {

using testing::ElementsAre;

// What a load had read once every object was restored, before any migrator ran: a copy, since the
// migrators change and destroy what they take.
struct Read {
  // These defaults stay when the load meets no object of the matching class, so a null packet in a
  // test means that no copier carried one.
  uint32_t flag_word = 0;
  std::wstring label;
  bool copier_edited = false;
  bool has_comp_def = false;
  bool single_body = false;
  std::shared_ptr<QoxDPRearchPacket> packet;  // which nobody finds by its owner
};

// Loads the target as the older release left it; a record that is not read to its last byte
// fails the load.
Read LoadOld(TestPart& target, const ZmoSaveOptions& options) {
  // The options decide which revision of a record is written, and the writers they hold run inside
  // this Save. Closing the target afterwards makes the later Document() read the stored file
  // instead of returning the objects still in memory.
  target.Save(options);
  target.Close();
  Read read;
  // The hook has to exist before Document() is called, because the load runs inside that call. It
  // captures `read` by reference and fills it in while the segment is being upgraded.
  const ZmoLoadHook look(ZmoLoadPhase::kFeatureUpgrade, [&](ZmoSegment& segment) {
    for (const ZmoRef<>& object : segment.Objects()) {
      // If a segment held several derived parts or copiers, the last one visited would decide the
      // values; the fixture makes one of each.
      if (const auto part = ZmoCast<QoxDerivedPart>(object)) {
        read.flag_word = part->GetFlagWord();
        read.label = part->GetLabel();
        read.copier_edited = part->GetDerivedCopier() && part->GetDerivedCopier()->IsEdited();
      }
      if (const auto copier = ZmoCast<QoxDerivedPartCopier>(object)) {
        read.has_comp_def = copier->GetCompDef() != nullptr;
        if (const auto* packet = QoxDPRearchPacket::get(copier, false)) {
          // A new packet takes the containers and flags one by one, so the checks after the load
          // do not look at a packet that the migrators have already emptied.
          read.packet = std::make_shared<QoxDPRearchPacket>();
          read.packet->Objects = packet->Objects;
          read.packet->SrcObjects = packet->SrcObjects;
          read.packet->Kuplets = packet->Kuplets;
          read.packet->Bodies = packet->Bodies;
          read.packet->MaintainedIds = packet->MaintainedIds;
          // Only the presence of the single body is noted, as a flag of Read beside the packet;
          // the copied packet's own SingleBody is not filled in.
          read.single_body = packet->SingleBody != nullptr;
          read.packet->HasNodeMaps = packet->HasNodeMaps;
          read.packet->HasMergeFaces = packet->HasMergeFaces;
          read.packet->MergeFaces = packet->MergeFaces;
          read.packet->WorkingBodyMode = packet->WorkingBodyMode;
          read.packet->BooleanOp = packet->BooleanOp;
          read.packet->Punches = packet->Punches;
          read.packet->UnusedSecondIds = packet->UnusedSecondIds;
        }
      }
    }
    return WyxResult();
  });
  // Every layout goes through the whole upgrade, which its migrators finish.
  EXPECT_NO_THROW(target.Document());
  return read;
}

// Builds the smallest complete derive in today's form: a box, a target that derives it, and one
// recompute that gives the target its body. The tests then save this target under an older layout.
struct Fixture {
  Fixture() : source("Block.qzk"), target("Target.qzk", source.Folder()) {
    // A box of 1 × 2 × 3 has volume 6 and six faces, which is the {6, 6} that the later checks of
    // the derived solid compare with.
    source.Box({0, 0, 0}, {1, 2, 3});
    derive.emplace(target, source);
    EXPECT_TRUE(solids::Ok(target.Recompute()));
    part = ZmoCast<QoxDerivedPart>(derive->Collector());
    copier = ZmoCast<QoxDerivedPartCopier>(derive->Copier());
  }

  // The order of declaration matters: the target's initializer asks the source for its folder, so
  // the source must be constructed first. Destruction runs the other way, so the derive goes
  // before the two parts it refers to.
  TestPart source, target;
  std::optional<TestDerive> derive;
  // The tests keep using these two references after the target was closed and loaded again, and
  // some assert first that they are not null.
  ZmoRef<QoxDerivedPart> part;
  ZmoRef<QoxDerivedPartCopier> copier;
};

TEST(DerivedPartUpgrade, SpreadsTheOptionWordOfTheFirstRevisionByTheReleaseThatWroteIt) {
  // Out of date, link kept, options 0x121.
  const auto lay = [](QoxDerivedPart& part, ZmoStream& out) {
    // The first Bool(true) is the out-of-date mark, which LoadOld sees again as the copier's
    // edited state. The Bool(false) after it says that the link is not broken, and 0x121 is the
    // option word that the upgrade converts.
    OldRecord(out)
        .Ref(part.GetDerivedCopier())
        .Bool(true)
        .Bool(false)
        .Text(L"Block")
        .U32(0x121)
        .Bool(true)
        .Guid(WyxGUID::Create());
  };
  // Revision 0 appears twice with the same bytes: written by release 9 it must give 0x12805, by
  // release 10 it must give 0x807. The revision alone therefore does not settle the conversion,
  // and the release has to be stored with it.
  const struct {
    uint16_t revision;
    uint32_t release, word;
  } cases[] = {
      {0, 9, 0x12805},
      {0, 10, 0x807},
      {1, 9, 0x2000807},  // revision 1 kept the word as it is today
  };
  for (const auto& [revision, release, word] : cases) {
    SCOPED_TRACE(testing::Message() << "revision " << revision << " of release " << release);
    Fixture old;
    ZmoSaveOptions options = ZmoSaveOptions().LayRecord<QoxDerivedPart>(revision, lay);
    // The release is set on the options as a whole, apart from the revision, which LayRecord sets
    // for one class.
    options.release = WyxVersionInfo(release);
    const Read read = LoadOld(old.target, options);
    EXPECT_EQ(read.flag_word, word);
    EXPECT_EQ(read.label, L"Block");
    EXPECT_TRUE(read.copier_edited) << "the derive was out of date";
  }
}

TEST(DerivedPartUpgrade, MovesTheMaintainedColourOfRevisionsBefore5) {
  const auto one_flag = [](QoxDerivedPart&, ZmoStream& out) { OldRecord(out).Bool(false); };
  // The same old bit, 0x80, changes its meaning between revisions. Stored at revision 3 it must
  // come back as 0x800, while stored at revision 6 it must stay 0x80.
  constexpr uint32_t kAssocDV = 0x80, kMaintainColor = 0x800;
  const struct {
    uint16_t revision;
    bool old_colour;
    uint32_t flags;
  } cases[] = {
      {2, false, kMaintainColor},  // revision 2 always maintained the colour
      {3, false, 0},
      {3, true, kMaintainColor},
      {6, true, kAssocDV},  // since revision 5 the bit is the associative design view
  };
  for (const auto& [revision, old_colour, flags] : cases) {
    Fixture old;
    // The flag word is set on the live part because the laid record carries nothing but one Bool;
    // the word reaches the file with the rest of the part.
    old.part->SetFlagWord(old_colour ? kAssocDV : 0);
    const Read read =
        LoadOld(old.target, ZmoSaveOptions().LayRecord<QoxDerivedPart>(revision, one_flag));
    // The mask 0x880 keeps the two bits in question and ignores the other flags. It also proves
    // the move: for revision 3 the result must be 0x800 alone, so 0x80 has to be cleared and not
    // just copied.
    EXPECT_EQ(read.flag_word & (kAssocDV | kMaintainColor), flags) << revision;
  }
}

// Until revision 6 the body features of a derive found their copier by other means: each gets the
// state that names it, and the derive loads whole and keeps its body.
TEST(DerivedPartUpgrade, GivesEachBodyFeatureOfRevision5ItsCopierState) {
  Fixture old;
  const auto features = old.target.Fragment()->GetNodesOf<QoxFeature>();
  // The search projects each feature to its template GUID, which tells the feature that carries
  // the derived body from the other features of the target.
  const auto copy =
      std::ranges::find(features, QoxDerivedBodyCopier::g_guid, &QoxFeature::GetTemplateGUID);
  ASSERT_NE(copy, features.end());
  const ZmoRef<QoxFeature> feature = *copy;
  // Puts a plain QoxBool where today's copier state belongs, so the upgrade has to replace a state
  // that is already there and not merely fill an empty place.
  feature->SetState(QoxDerivedBodyCopier::kCopierState, old.target.New<QoxBool>(true));
  const auto one_flag = [](QoxDerivedPart&, ZmoStream& out) { OldRecord(out).Bool(false); };
  (void)LoadOld(old.target, ZmoSaveOptions().LayRecord<QoxDerivedPart>(5, one_flag));

  // The feature reference was taken before the save and is followed here after the reload, so this
  // looks at the upgraded state of the same feature.
  const auto state = feature->GetState<QoxDPCState>(QoxDerivedBodyCopier::kCopierState);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->Get(), old.copier);
  // This works as a test of the old state because no other QoxBool is expected in the target's
  // fragment.
  EXPECT_TRUE(old.target.Fragment()->GetNodesOf<QoxBool>().empty()) << "the old state goes";
  EXPECT_TRUE(IsStableSolid(old.target,
                            feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody), {6, 6}));
}

// The items of a copier record, as the table of layouts names them.
struct Values {
  // One node serves wherever an item needs some node; the layout test looks at the number of
  // entries and their keys, not at what they refer to.
  ZmoRef<QoxNode> node;
  ZmoRef<> definition, transform, collector, constraint;
  // Two GUIDs are created with each Values, so the key and the target of a Kuplet differ within
  // one record.
  WyxGUID kuplet = WyxGUID::Create(), target_kuplet = WyxGUID::Create();
};

using Writer = std::function<void(OldRecord&, const Values&)>;

// Maps a letter to the writer of one item, so that a string such as "abcdefg" describes a whole
// record in its stored order. A capital is a variant of the item with the same small letter. The
// map is built once, and at() throws for a letter it does not hold.
const std::map<char, Writer>& Items() {
  static const std::map<char, Writer> items{
      {'a', [](OldRecord& r, const Values& v) { r.Ref(v.definition); }},
      {'A', [](OldRecord& r, const Values&) { r.Ref(ZmoRef<>()); }},  // a': no definition
      {'b', [](OldRecord& r, const Values& v) { r.Ref(v.transform); }},
      {'c', [](OldRecord& r, const Values& v) { r.Ref(v.node); }},
      {'d', [](OldRecord& r, const Values& v) { r.Ref(v.collector); }},
      {'e', [](OldRecord& r, const Values& v) { r.Ref(v.constraint); }},
      {'f', [](OldRecord& r, const Values&) { r.Bool(false); }},  // not separate: a working body
      {'g', [](OldRecord& r,
               const Values& v) { r.MapHead(1).Ref(v.node).Ref(v.node).MapHead(0).MapHead(0); }},
      {'h', [](OldRecord& r, const Values&) { r.MapHead(0).MapHead(0); }},
      {'i',
       [](OldRecord& r, const Values& v) {
         // One object under id 7 and then four empty maps. The reader has to take all five, or the
         // items that follow would be read from the wrong position.
         r.MapHead(1).U32(7).Ref(v.node).MapHead(0).MapHead(0).MapHead(0).MapHead(0);
       }},
      {'j', [](OldRecord& r, const Values& v) { r.VectorHead(1).U16(0).Guid(v.kuplet); }},
      {'J',
       [](OldRecord& r, const Values& v) {
         // j': the second entry of one key is dropped.
         r.I32(2).Guid(v.kuplet).Guid(v.target_kuplet).U32(3);
         // Repeats the first GUID of the entry before it, this time with number 4. The layout test
         // then expects one Kuplet, with number 3.
         r.Guid(v.kuplet).Guid(v.kuplet).U32(4);
       }},
      {'k', [](OldRecord& r, const Values&) { r.Ref(ZmoRef<>()); }},
      {'l', [](OldRecord& r, const Values& v) { r.Refs({v.node}); }},
      {'m', [](OldRecord& r, const Values&) { r.MapHead(1).U32(3).U32(9); }},
      {'n', [](OldRecord& r, const Values&) { r.Bool(true); }},
      {'o', [](OldRecord& r, const Values&) { r.MapHead(0); }},
      {'p', [](OldRecord& r, const Values& v) { r.MapHead(1).U32(11).Ref(v.node); }},
      {'q', [](OldRecord& r, const Values&) { r.Ref(ZmoRef<>()); }},
      {'s', [](OldRecord& r, const Values&) { r.MapHead(0); }},
      {'t', [](OldRecord& r, const Values& v) { r.MapHead(1).U32(4).Ref(v.node); }},
      {'u', [](OldRecord& r, const Values&) { r.U16(0).U16(0x2101); }},  // several solids
      {'v', [](OldRecord& r, const Values&) { r.Bool(true); }},
      {'w', [](OldRecord& r, const Values& v) { r.MapHead(1).U32(5).Ref(v.node); }},
  };
  return items;
}

// Checks each layout in two ways: the whole record must load and fill the packet as its letters
// say, and the same record without its last byte must be refused. Together they show that the
// reader takes exactly the bytes that were written.
TEST(DerivedPartUpgrade, ReadsEveryLayoutOfTheCopierToItsLastByte) {
  // The strings show what changed between revisions. From 11 to 12, for example, A, b, d, e and l
  // go, so a record of revision 12 begins with the single body c. The empty strings of 18 and 21
  // mean that the record holds none of these items.
  const struct {
    uint16_t revision;
    const char* items;
  } layouts[] = {
      {0, "abcdefg"},        {2, "Abcdefgk"},         {3, "Abcdefghk"},   {4, "Abcdefik"},
      {5, "Abcdefijk"},      {7, "AbcdefiJkl"},       {8, "AbcdefiJklm"}, {9, "AbcdefiJklmn"},
      {10, "AbcdefiJklmno"}, {11, "AbcdefiJklmnopq"}, {12, "cfiJkmnopq"}, {13, "cfiJkmnopqs"},
      {14, "fiJkmnopqstuv"}, {17, "fiJkmnopqstuvw"},  {18, ""},           {21, ""},
  };
  for (const auto& [revision, items] : layouts) {
    SCOPED_TRACE(revision);
    Fixture old;
    // The references come from this fixture's own target, since the record is stored with it.
    Values values{.node = old.part,
                  .definition = old.copier->GetCompDef(),
                  .transform = old.copier->GetTransform(),
                  .collector = old.part,
                  .constraint = old.copier->GetDerivedTransform()};
    const std::string layout = items;
    // The writer runs during Save and captures `values` and `layout` by reference, so both must
    // still be alive, and hold the right content, at that moment.
    const auto lay = [&](QoxDerivedPartCopier&, ZmoStream& out) {
      OldRecord record(out);
      for (const char item : layout) Items().at(item)(record, values);
    };
    const Read read =
        LoadOld(old.target, ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(revision, lay));
    // One byte short, the same record is refused.
    if (!layout.empty()) {
      // The short record needs a fixture of its own, because the first target has been loaded and
      // upgraded by now. Layouts without items skip this step, as they have no byte to lose.
      Fixture cut;
      // Because the writer holds `values` by reference, this assignment makes it write the objects
      // of the second fixture. With the old values the record would refer to objects of another
      // document.
      values = {.node = cut.part,
                .definition = cut.copier->GetCompDef(),
                .transform = cut.copier->GetTransform(),
                .collector = cut.part,
                .constraint = cut.copier->GetDerivedTransform()};
      // The last argument is the number of bytes taken off the end of the record.
      cut.target.Save(ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(revision, lay, 1));
      cut.target.Close();
      // Document() is called inside the lambda so that the matcher catches the exception. The
      // expected text names the class and the revision, which tells this refusal from any other
      // failure of the load.
      EXPECT_THAT(
          [&] { cut.target.Document(); },
          testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr(
              "The QoxDerivedPartCopier stored at revision " + std::to_string(revision) + ": ")));
    }

    // The letters also drive the expectations, and case counts: j and J are two ways of storing
    // the Kuplets and are checked separately.
    const auto has = [&](char item) { return layout.find(item) != std::string::npos; };
    // Up to revision 17 the old items go into a packet for the migrators; from 18 on there must be
    // none, and the checks below, which need the packet, are skipped.
    ASSERT_EQ(read.packet != nullptr, revision <= 17);
    if (!read.packet) continue;
    const QoxDPRearchPacket& packet = *read.packet;
    if (has('A')) {
      EXPECT_FALSE(read.has_comp_def);
    }
    EXPECT_EQ(read.single_body, has('c'));
    // The stored flag has the opposite sense: item f writes false for "separate", and the packet
    // must say true for the working body. It holds for every row that gets here because each of
    // their layouts contains f.
    EXPECT_TRUE(packet.WorkingBodyMode);
    // Revisions 0, 2 and 3 are the rows whose layout contains g, the maps keyed by node; the later
    // ones use i, keyed by id.
    EXPECT_EQ(packet.HasNodeMaps, revision <= 3);
    EXPECT_EQ(packet.SrcObjects.size(), has('g') ? 1u : 0u);
    EXPECT_EQ(packet.Objects.size(), has('i') ? 1u : 0u);
    if (has('i')) {
      EXPECT_EQ(packet.Objects.begin()->first, 7u);
    }
    if (has('j')) {
      ASSERT_EQ(packet.Kuplets.size(), 1u);
      // Item j stores a single GUID, which has to serve both as the key and as the id of the
      // Kuplet; its number is the stored 0.
      EXPECT_EQ(packet.Kuplets.begin()->first, packet.Kuplets.begin()->second.id);
      EXPECT_EQ(packet.Kuplets.begin()->second.number, 0u);
    }
    if (has('J')) {
      ASSERT_EQ(packet.Kuplets.size(), 1u);
      EXPECT_EQ(packet.Kuplets.begin()->second.number, 3u) << "a key keeps its first entry";
    }
    // From here on a row expects an entry exactly when its layout writes one. Revision 17, for
    // instance, has m, p, t and w and must give one entry in each of the four containers.
    EXPECT_EQ(packet.MaintainedIds.size(), has('m') ? 1u : 0u);
    EXPECT_EQ(packet.Punches.size(), has('p') ? 1u : 0u);
    EXPECT_EQ(packet.Bodies.size(), has('t') ? 1u : 0u);
    EXPECT_EQ(packet.HasMergeFaces, has('u'));
    // This relies on item v writing true; a layout without v must leave the flag false.
    EXPECT_EQ(packet.MergeFaces, has('v'));
    // Where u is stored, its second word 0x2101 must become the style for several bodies. Layouts
    // without u must end up with a different style.
    EXPECT_EQ(packet.BooleanOp.GetStyleType() == QoxDerivedBooleanOp::kMultipleBodiesStyle,
              has('u'));
    EXPECT_EQ(packet.UnusedSecondIds.size(), has('w') ? 1u : 0u);
  }
}

// A record laid from the letters of the table of layouts, with what `extra` adds after them.
using Extra = std::function<void(OldRecord&, QoxDerivedPartCopier&)>;
std::function<void(QoxDerivedPartCopier&, ZmoStream&)> Laid(const std::string& items,
                                                            Extra extra = {}) {
  // Captures by value, because the returned writer is kept in the save options and runs long after
  // the arguments of Laid are gone.
  return [=](QoxDerivedPartCopier& copier, ZmoStream& out) {
    OldRecord record(out);
    // The temporary Values leaves the references null and makes new GUIDs for each letter, which
    // is enough for records whose load is expected to fail.
    for (const char item : items) Items().at(item)(record, Values{});
    // An empty std::function throws when it is called, hence the test for callers that pass no
    // extra writer.
    if (extra) extra(record, copier);
  };
}

TEST(DerivedPartUpgrade, RefusesADamagedOrUnknownRecordByClassAndRevision) {
  // Writes no bytes, so in the case of revision 23 the number itself has to cause the refusal.
  const auto nothing = [](QoxDerivedPartCopier&, ZmoStream&) {};
  const auto first_part = [](QoxDerivedPart& part, ZmoStream& out) {
    OldRecord(out)
        .Ref(part.GetDerivedCopier())
        .Bool(false)
        .Bool(false)
        .Text(L"Block")
        .U32(0)
        .Bool(false)
        .Guid(WyxGUID());
  };
  const auto first_parameters = [](QoxDerivedParameterCopier& copier, ZmoStream& out) {
    OldRecord(out).Ref(copier.GetCompDef()).MapHead(0);
  };
  // Each case damages one record in one way: bytes cut from the end, a byte added, a count of -1
  // where the number of Kuplets belongs, a reference of the wrong class, or a revision above those
  // known.
  const struct {
    const char* damage;
    ZmoSaveOptions options;
    const char* refusal;
  } cases[] = {
      {"cut short", ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(12, Laid("cfiJkmnopq"), 3),
       "The QoxDerivedPartCopier stored at revision 12: "},
      {"a byte too many",
       ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(
           6, Laid("AbcdefiJkl", [](OldRecord& r, auto&) { r.Bool(true); })),
       "The QoxDerivedPartCopier stored at revision 6: "},
      {"more Kuplets than bytes",
       ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(
           15, Laid("fi", [](OldRecord& r, auto&) { r.I32(-1); })),
       "The QoxDerivedPartCopier stored at revision 15: "},
      {"a family row that is not one",
       ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(
           2, Laid("Abcdefg",
                   [](OldRecord& r, QoxDerivedPartCopier& copier) {
                     // In revision 2 the item after g is the family row, written as null by the
                     // letter k. Here the collector takes that place, a valid reference to an
                     // object of the wrong class.
                     r.Ref(copier.GetDerivedCollector());
                   })),
       "The QoxDerivedPartCopier stored at revision 2: "},
      {"a newer release", ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(23, nothing),
       "The class QoxDerivedPartCopier was stored at revision 23, by a newer release"},
      {"the part's name cut short", ZmoSaveOptions().LayRecord<QoxDerivedPart>(0, first_part, 17),
       "The QoxDerivedPart stored at revision 0: "},
      {"the parameters cut short",
       ZmoSaveOptions().LayRecord<QoxDerivedParameterCopier>(0, first_parameters, 2),
       "The QoxDerivedParameterCopier stored at revision 0: "},
  };

  for (const auto& [damage, options, refusal] : cases) {
    SCOPED_TRACE(damage);
    Fixture old;
    // The fixture makes no parameter copier, so the case that lays a record for that class has to
    // add one; otherwise Save would have no object to write the damaged record for.
    if (options.laid_records.contains(QoxDerivedParameterCopier::StaticMeta()))
      old.target.New<QoxDerivedParameterCopier>(old.copier->GetCompDef(), QoxScalars{});
    old.target.Save(options);
    old.target.Close();
    EXPECT_THAT([&] { old.target.Document(); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr(refusal)));
  }
}

// The first layout linked its source through an instance of the source's component template.
// Without one, or when the template's source cannot be opened any more, the derive keeps the body
// it made and follows its source no longer; a source that is gone is named on the derive.
TEST(DerivedPartUpgrade, BreaksTheLinkOfTheFirstLayoutWhoseSourceCannotBeFound) {
  // Both cases must end with a broken link and the body kept. They differ in the report: without
  // an instance there is no failure, and with one whose source is gone there is exactly one.
  for (const bool has_instance : {false, true}) {
    SCOPED_TRACE(has_instance ? "its source is gone" : "no instance");
    Fixture old;
    const auto body_feature = old.derive->TargetOf<QoxFeature>(old.source.Part()->GetBodies()[0]);
    ASSERT_TRUE(body_feature);
    ZmoRef<QoxFeature> instance;
    if (has_instance) {
      // The template refers to the source part and the instance to the template; this chain is how
      // a record of revision 0 reaches its source.
      const auto of = Zmo::New<QoxComponentTemplate>(old.target.Part(),
                                                     ZmoRef<QoxComponent>(old.source.Part()));
      instance = old.target.New<QoxFeature>(ZmoRef<QoxTemplate>(of));
    }
    // Today's definition and entity tree are destroyed before the save, so that the upgrade cannot
    // fall back on them and has to go by the instance in the record.
    Zmo::Destroy(old.copier->GetCompDef());
    Zmo::Destroy(old.copier->GetRootEnt());
    const auto lay = [&](QoxDerivedPartCopier& copier, ZmoStream& out) {
      OldRecord record(out);
      // Follows the layout "abcdefg" of revision 0, with the instance in the place of the
      // definition. In the case without an instance this reference is null.
      record.Ref(instance).Ref(copier.GetTransform()).Ref(ZmoRef<>());
      record.Ref(copier.GetDerivedCollector()).Ref(copier.GetDerivedTransform()).Bool(true);
      record.MapHead(0).MapHead(0).MapHead(0);
    };
    old.source.Save();
    old.target.Save(ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(0, lay));
    old.target.Close();
    old.source.Close();
    // The file is removed only after both documents are closed and before the target is loaded, so
    // the load finds the source neither open nor on disk.
    std::filesystem::remove(std::filesystem::path(old.source.Path()));
    old.target.Document();

    ASSERT_TRUE(old.part && old.copier && body_feature);
    // This says something only in the case with an instance, since the reference is null from the
    // start in the other one.
    EXPECT_FALSE(instance) << "the instance goes";
    EXPECT_FALSE(old.copier->GetCompDef());
    EXPECT_TRUE(old.part->IsLinkBroken());
    EXPECT_EQ(old.part->GetFailures().size(), has_instance ? 1u : 0u);
    EXPECT_TRUE(IsStableSolid(
        old.target, body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody), {6, 6}));
  }
}

// A copier of the earlier architecture whose maps cannot be bound again, here a surface body
// without the feature that carries it, keeps what it made: the document loads, and the derive
// says that it was not rebuilt.
TEST(DerivedPartUpgrade, KeepsWhatAnOlderDeriveMadeWhenItCannotBeRebuilt) {
  Fixture old;
  const auto body_feature = old.derive->TargetOf<QoxFeature>(old.source.Part()->GetBodies()[0]);
  ASSERT_TRUE(body_feature);
  const uint32_t id = body_feature->GetNodeId();
  // A body that no feature carries. The record lists it under id 99, and this is the entry that
  // cannot be bound again.
  const auto stray = old.target.New<QoxBody>();
  Zmo::Destroy(old.copier->GetRootEnt());
  const auto cached = body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kCachedBody);
  // The entry of the real body is sound: the id of the source body leads to the cached body of the
  // existing feature. What fails is the stray object beside it.
  const uint32_t source_body = old.source.Part()->GetBodies()[0]->GetNodeId();
  constexpr uint32_t kStrayId = 99;
  // A record of a sketch that the binding never reaches.
  const auto sketch_record = Zmo::New<QoxDerivedSketchInfo>(old.copier, ZmoRef<QoxNode>(), 0, 0u);
  const auto lay = [&](QoxDerivedPartCopier&, ZmoStream& out) {
    OldRecord record(out);
    record.Bool(true).MapHead(1).U32(kStrayId).Ref(stray);   // each body apart; the objects
    record.MapHead(1).U32(kStrayId + 1).Ref(sketch_record);  // the sketches
    // The three remaining maps of the objects group, no Kuplets, and no family row. Empty items
    // still have to be written, because the reader of revision 17 expects them in this order.
    record.MapHead(0).MapHead(0).MapHead(0).I32(0).Ref(ZmoRef<>());
    record.MapHead(0).Bool(false).MapHead(0).MapHead(0).Ref(ZmoRef<>()).MapHead(0);
    record.MapHead(1).U32(source_body).Ref(cached);  // the bodies
    record.U16(0).U16(0x1101).Bool(false).MapHead(0);
  };
  old.source.Save();
  old.target.Save(ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(17, lay));
  old.target.Close();
  EXPECT_NO_THROW(old.target.Document());

  ASSERT_TRUE(old.part && body_feature);
  // The rebuild fails as a whole but the load does not: the derive carries one failure, and its
  // body feature keeps its node id and its solid.
  EXPECT_EQ(old.part->GetFailures().size(), 1u);
  EXPECT_EQ(body_feature->GetNodeId(), id);
  // The whole segment is searched, so a sketch record left without an owner would be found as
  // well.
  const auto records = Zmo::SegmentOf(old.part)->Objects();
  EXPECT_FALSE(std::ranges::any_of(records, [](const ZmoRef<>& object) {
    return ZmoIs<QoxDerivedSketchInfo>(object);
  })) << "the packet's sketch records go with it";
  EXPECT_TRUE(IsStableSolid(
      old.target, body_feature->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody), {6, 6}));
}

// A parameter copier kept the definition of its source itself; the first layout keyed its map by
// the source parameter, which the source, open by then, turns into its node id.
TEST(DerivedPartUpgrade, ReadsBothOlderLayoutsOfAParameterCopier) {
  for (const uint16_t revision : {0, 1}) {
    SCOPED_TRACE(revision);
    TestPart source("Source.qzk"), target("Target.qzk", source.Folder());
    ZmoRef<QoxReal> width;
    ASSERT_TRUE(QoxUnitUtil::CreateRealAndEqn(L"5", source.Fragment(), kQoxDistance, L"w", width)
                    .Succeeded());
    ASSERT_TRUE(source.Recompute().Succeeded());
    const auto copier = target.New<QoxDerivedParameterCopier>(
        QoxComponentDef::Create(target.Fragment(), source.Part()), QoxScalars{width});
    // The derived parameter comes into being in this recompute, so the test can look it up only
    // afterwards.
    ASSERT_TRUE(target.Recompute().Succeeded());
    const auto derived = copier->GetDerivedNode(width);
    ASSERT_TRUE(derived);
    const auto lay = [&](QoxDerivedParameterCopier& old, ZmoStream& out) {
      OldRecord record(out);
      record.Ref(old.GetCompDef()).MapHead(1);
      // The key is the one difference between the layouts: revision 0 stores a reference to the
      // source parameter, revision 1 its node id. The definition before it and the derived node
      // after it are the same.
      revision == 0 ? record.Ref(width) : record.U32(width->GetNodeId());
      record.Ref(derived);
    };
    source.Save();
    target.Save(ZmoSaveOptions().LayRecord<QoxDerivedParameterCopier>(revision, lay));
    target.Close();
    // With the source closed as well, the load of the target has to open it again before a key of
    // revision 0 can become a node id.
    source.Close();
    target.Document();

    ASSERT_TRUE(copier);
    EXPECT_TRUE(copier->GetCompDef());
    EXPECT_THAT(copier->GetSourceParametersNodeIds(), testing::ElementsAre(width->GetNodeId()));
    // The same derived node must be found again; a newly made copy would lose whatever in the
    // target refers to the old one.
    EXPECT_EQ(copier->GetDerivedNode(width), derived);
  }
}

// Releases before the current one kept no record of whether the source had been told what to
// share. The upgraded derive tells it again on its next compute unless its link still relies on
// something that the source exports.
TEST(DerivedPartUpgrade, TellsTheSourceAgainWhatToShareUnlessItsLinkReliesOnAnExport) {
  const struct {
    const char* link_relies_on;
    // Brings the link into the state of the case, starting from a fresh one that is bound to the
    // whole component.
    std::function<void(NlxInstance&, uint32_t body_id)> bind;
    bool told_again;
  } cases[] = {
      {"its component as a whole", [](NlxInstance&, uint32_t) {}, false},
      {"one node",
       [](NlxInstance& link, uint32_t body_id) {
         // The binding to the whole component has to go first, or this case would not differ from
         // the one before it.
         link.UnbindAllNodes();
         link.BindNode(body_id);
       },
       false},
      {"nothing", [](NlxInstance& link, uint32_t) { link.UnbindAllNodes(); }, true},
  };
  for (const auto& [relies_on, bind, told_again] : cases) {
    SCOPED_TRACE(relies_on);
    Fixture old;
    // The flag must be set before the save, otherwise finding it cleared after the load would
    // prove nothing.
    ASSERT_TRUE(old.part->Has(CollectorFlag::kSourceDriven)) << "a fresh derive has told it";
    const auto link = old.copier->GetCompDef()->GetNlxInstance();
    ASSERT_TRUE(link && link->IsBoundTo(NlxInstance::kWholeComponent));
    bind(*link, old.source.Part()->GetBodies().front()->GetNodeId());
    const auto nothing = [](QoxDerivedPartCopier&, ZmoStream&) {};
    (void)LoadOld(old.target, ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(21, nothing));
    ASSERT_TRUE(old.part);
    // A cleared flag means that the source will be told again, so the expectation is negated. Of
    // the three cases only the link bound to nothing clears it.
    EXPECT_EQ(!old.part->Has(CollectorFlag::kSourceDriven), told_again);
  }
}

// The browser of an older derive that lost track of some of its children is put in the order of
// today: the body features first and the tagging feature last, hidden. One that kept track keeps
// its order.
TEST(DerivedPartUpgrade, PutsTheBrowserOfAnOlderDeriveThatLostTrackInTodaysOrder) {
  for (const bool lost_track : {false, true}) {
    SCOPED_TRACE(lost_track ? "lost track" : "kept track");
    Fixture old;
    ZmoRef<QoxNode> body_feature, tagging;
    for (const auto& child : old.part->GetChildren()) {
      const auto feature = ZmoCast<QoxFeature>(child);
      // A child that is not a feature gets the null GUID and so matches neither of the two types.
      const WyxGUID type = feature ? feature->GetTemplateGUID() : WyxGUID();
      if (type == QoxDerivedBodyCopier::g_guid) body_feature = child;
      if (type == QoxBodyInitializer::g_guid) tagging = child;
    }
    ASSERT_TRUE(body_feature && tagging);
    // Puts the tagging feature first and shows it, the reverse of today's order, so that a
    // reordering by the upgrade can be told from a browser left alone.
    QoxBrowserUtil::DoReorderSurgery(tagging, old.part, QoxBrowserUtil::kFirstChild);
    QoxBrowserUtil::UnHideBrowserChild(old.part, tagging);
    // Takes the body feature out of the browser's list only; it remains a child of the derive, as
    // the count of two after the load confirms.
    if (lost_track) QoxBrowserUtil::RemoveBrowserChild(old.part, body_feature);
    // That release had the key builder of any derived component at the root.
    const auto& root = old.copier->GetRootEnt();
    // The key builder is replaced in both cases, since its upgrade does not depend on the state of
    // the browser.
    root->SetSrcInfo(Zmo::New<QoxDerCompRootKeyBuilder>(root, root));
    root->GetSrcInfo()->SetParent(root);
    const auto nothing = [](QoxDerivedPartCopier&, ZmoStream&) {};
    (void)LoadOld(old.target, ZmoSaveOptions().LayRecord<QoxDerivedPartCopier>(20, nothing));

    ASSERT_TRUE(old.part && body_feature && tagging);
    const auto* browser = QoxBrowserInfoAttribute::Of(old.part);
    ASSERT_TRUE(browser);
    // With a lost child the body feature must come back in front of the tagging feature; otherwise
    // the order set above must survive. The hidden state follows the same rule.
    EXPECT_THAT(browser->GetChildren(), lost_track ? ElementsAre(body_feature, tagging)
                                                   : ElementsAre(tagging, body_feature));
    EXPECT_EQ(QoxBrowserUtil::IsHidden(tagging), lost_track);
    EXPECT_EQ(old.part->GetChildren().size(), 2u);
    EXPECT_TRUE(ZmoIs<QoxDPRootKeyBuilder>(old.copier->GetRootEnt()->GetSrcInfo()));
  }
}

}  // namespace
