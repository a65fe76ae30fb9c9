// The stored classes of derives read each revision that they know as its release wrote it, value by
// value, and refuse any other revision and any record that is not whole.
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/bodies/body_successors.h"
#include "module/derive/bodies/copier_state.h"
#include "module/derive/composite/composite_keys.h"
#include "module/derive/documents/assembly/da_root_key_builder.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/invalid_node_refs.h"
#include "module/derive/documents/assembly/legacy_occurrence_records.h"
#include "module/derive/documents/derive_attributes.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/dp_root_key_builder.h"
#include "module/derive/family/famlet.h"
#include "module/derive/imports/imported_body_key_builder.h"
#include "module/derive/imports/imported_occ_key_builder.h"
#include "module/derive/imports/imported_surface_key_builder.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/occurrences/reduced_memory_body_key_builder.h"
#include "module/derive/parameters/parameter_copier.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/folder/folder_key_builder.h"
#include "platform/base/text.h"
#include "platform/model/assembly/node_ref.h"
#include "platform/model/bodies/body.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/references/matched_entity.h"
#include "platform/naming/versions.h"
#include "platform/storage/database.h"
#include "tests/support/old_records.h"
#include "tests/support/temp_folder.h"

namespace {

using testing::HasSubstr;

// Takes a segment rather than a database, unlike the root, which is made from a meta type known
// only at run time. Target uses it to put the referred objects next to the root.
template <typename T>
ZmoRef<T> Made(ZmoSegment* segment) {
  return ZmoCast<T>(ZmoMeta<T>::Get()->New(segment));
}

// A document whose root is an object of one class, made as a load would make it, with one object
// of each class that its record refers to.
struct OldDocument {
  explicit OldDocument(const ZmoMetaType* type) : root(type->New(database.MainSegment())) {
    database.SetRoot(root);
  }

  // Made on the first pass over the record, before the save, and the same on the next.
  template <typename T>
  ZmoRef<T> Target() {
    // The slot is picked by position alone. A record with two targets makes slots 0 and 1 on the
    // first pass; once next is set back to 0, the second pass gets the same two objects. A lay
    // function must therefore ask for the same classes in the same order each time it runs.
    if (next == targets.size()) targets.push_back(Made<T>(database.MainSegment()));
    return ZmoCast<T>(targets.at(next++));
  }

  // Has to stay the first member: members are initialised in the order of their declaration, and
  // root is made in this database's segment.
  ZmoDatabase database;
  ZmoRef<> root;
  std::vector<ZmoRef<>> targets;
  // Whoever runs the record again must set this back to 0 first, or Target would make further
  // objects instead of returning those it has.
  size_t next = 0;
};

// One revision of one class: how its record was laid down, and what the loaded object holds.
struct OldRecordCase {
  const ZmoMetaType* type;
  uint16_t revision;
  // Runs twice for each save, so it must lay the same values each time and keep no state outside
  // the document.
  std::function<void(OldDocument&, ZmoStream&)> lay;
  // Gets the root of the loaded database. It may be left empty where the load is expected to be
  // refused, since it is then not called.
  std::function<void(const ZmoRef<>&)> check;
};

// Wraps functions written for one class into the untyped form that the table holds. Both are
// captured by value, because the case is used after Row has returned. The class T also supplies
// the meta type, so the row cannot name one class and check another.
template <typename T>
OldRecordCase Row(uint16_t revision, std::function<void(OldDocument&, OldRecord&)> lay,
                  std::function<void(const T&)> check) {
  return {ZmoMeta<T>::Get(), revision,
          [lay](OldDocument& document, ZmoStream& out) {
            OldRecord record(out);
            lay(document, record);
          },
          [check](const ZmoRef<>& loaded) {
            const auto object = ZmoCast<T>(loaded);
            // ASSERT_TRUE returns from this lambda only, which keeps check from reading through a
            // null ref; the test itself goes on.
            ASSERT_TRUE(object);
            check(*object);
          }};
}

// Three different offsets, so that a matrix read with its axes exchanged would not compare equal.
const ZuGeMatrix3d kShift = ZuGeMatrix3d::translation({1, 2, 3});
const WyxGUID kSourceInterface{"{0C5E2A31-7A40-4F83-9D51-3B6E1F2A4C10}"};
// Differs from the source interface in its last digit alone, which is enough to show the two being
// exchanged.
const WyxGUID kTargetInterface{"{0C5E2A31-7A40-4F83-9D51-3B6E1F2A4C11}"};

// Asks for exactly T: an object of a class derived from T fails, as does a null ref. A plain cast
// to T would let the derived one pass.
template <typename T>
bool Holds(const ZmoRef<T>& ref) {
  return ref && ref.Peek()->GetMeta() == ZmoMeta<T>::Get();
}

// Each row lays the values in the order in which its revision stored them and then reads them back
// through the loaded object. The order of the calls on the record is the layout itself, so moving
// one changes what is tested. Where a revision lacked a value, the check states what the object
// holds instead. The table is built afresh on each call.
std::vector<OldRecordCase> Cases() {
  using Doc = OldDocument;
  // Shared by revisions 0 and 1 of the class, which are read from the same layout and must give
  // the same object.
  const auto body_occ_feat = [](Doc& d, OldRecord& r) {
    r.Bool(true).Ref(d.Target<QoxBody>()).Text(L"Red").Bool(true).OptionalMatrix(&kShift);
  };
  const auto check_body_occ_feat = [](const QoxBodyOccFeatKeyBuilder& key) {
    EXPECT_TRUE(key.IsFailedBooleanOperation() && key.IsAssyColOverride());
    EXPECT_TRUE(Holds(key.GetCachedBody()));
    EXPECT_EQ(key.GetCol(), L"Red");
    EXPECT_EQ(key.GetTransform(), kShift);
  };
  // Two refs that every revision of this class begins with, the first of them null. The checks
  // find the wrapper through GetSrcBodyWrapper, so it is the second ref that ends up there.
  const auto wrapper_and_parent = [](Doc& d, OldRecord& r) {
    r.Ref({}).Ref(d.Target<ZmoKernelEntityWrapper>());
  };
  using Single = QoxImportedSingleBodyKeyBuilder;
  using Surface = QoxImportedSurfaceBodyKeyBuilder;
  return {
      Row<QoxBodyOccFeatKeyBuilder>(0, body_occ_feat, check_body_occ_feat),
      Row<QoxBodyOccFeatKeyBuilder>(1, body_occ_feat, check_body_occ_feat),
      Row<Single>(
          0,
          [&](Doc& d, OldRecord& r) {
            wrapper_and_parent(d, r);
            // Has to be laid even so, since it is part of what this revision stored. The check
            // that there are no overrides shows that the list is not mistaken for the map that
            // revision 1 has in its place.
            r.Refs({d.Target<ZmoKernelEntityWrapper>()});  // read, and no longer used
          },
          [](const Single& key) {
            EXPECT_TRUE(Holds(key.GetSrcBodyWrapper()));
            EXPECT_TRUE(key.GetFeatureOverrides().empty());
            EXPECT_EQ(key.GetLustrelAssetName(), L"");
          }),
      Row<Single>(
          1,
          [&](Doc& d, OldRecord& r) {
            wrapper_and_parent(d, r);
            // The head gives the number of pairs, here one, and each pair follows as its key and
            // then its ref.
            r.MapHead(1).Bytes("a/b").Ref(d.Target<ZmoKernelEntityWrapper>());
          },
          [](const Single& key) {
            EXPECT_TRUE(Holds(key.GetSrcBodyWrapper()));
            // Must be an ASSERT: at() below throws when the key is not there.
            ASSERT_EQ(key.GetFeatureOverrides().size(), 1u);
            EXPECT_TRUE(Holds(key.GetFeatureOverrides().at("a/b")));
            EXPECT_EQ(key.GetLustrelAssetObjectId(), "");
          }),
      Row<Single>(
          2,
          [&](Doc& d, OldRecord& r) {
            wrapper_and_parent(d, r);
            // An empty map is its head alone, so the asset's id and name, which this revision
            // added, come straight after the 0.
            r.MapHead(0).Bytes("17").Text(L"Brass");
          },
          [](const Single& key) {
            EXPECT_TRUE(Holds(key.GetSrcBodyWrapper()));
            EXPECT_EQ(key.GetLustrelAssetObjectId(), "17");
            EXPECT_EQ(key.GetLustrelAssetName(), L"Brass");
          }),
      Row<QoxImportedBodyOccKeyBuilder>(
          0, [](Doc&, OldRecord&) {},
          [](const QoxImportedBodyOccKeyBuilder& key) {
            EXPECT_EQ(key.GetLustrelAssetName(), L"");
          }),
      Row<QoxImportedBodyOccKeyBuilder>(
          1, [](Doc&, OldRecord& r) { r.Bytes("5").Text(L"Steel"); },
          [](const QoxImportedBodyOccKeyBuilder& key) {
            EXPECT_EQ(key.GetLustrelAssetObjectId(), "5");
            EXPECT_EQ(key.GetLustrelAssetName(), L"Steel");
          }),
      Row<QoxImportedBodyKeyBuilder>(
          0, [](Doc&, OldRecord&) {},
          [](const QoxImportedBodyKeyBuilder& key) {
            EXPECT_EQ(key.GetLustrelAssetObjectId(), "");
          }),
      Row<QoxImportedBodyKeyBuilder>(
          1, [](Doc&, OldRecord& r) { r.Bytes("8").Text(L"Chrome"); },
          [](const QoxImportedBodyKeyBuilder& key) {
            EXPECT_EQ(key.GetLustrelAssetObjectId(), "8");
            EXPECT_EQ(key.GetLustrelAssetName(), L"Chrome");
          }),
      Row<Surface>(
          0, [](Doc& d, OldRecord& r) { r.Ref(d.Target<ZmoKernelEntityWrapper>()).Text(L"Skin"); },
          [](const Surface& key) {
            EXPECT_TRUE(Holds(key.GetSrcBodyWrapper()));
            EXPECT_EQ(key.GetSrcLabel(), L"Skin");
            EXPECT_EQ(key.GetLustrelAssetName(), L"");
          }),
      Row<Surface>(
          1,
          [](Doc& d, OldRecord& r) {
            r.Ref(d.Target<ZmoKernelEntityWrapper>()).Text(L"Skin").Bytes("3").Text(L"Glass");
          },
          [](const Surface& key) {
            EXPECT_EQ(key.GetSrcLabel(), L"Skin");
            EXPECT_EQ(key.GetLustrelAssetObjectId(), "3");
            EXPECT_EQ(key.GetLustrelAssetName(), L"Glass");
          }),
      // A class of the platform: revision 0 had no naming and matching versions.
      Row<QoxTaggingSchemeVersionAttribute>(
          0, [](Doc&, OldRecord& r) { r.MapHead(1).U32(3).U32(12); },
          [](const QoxTaggingSchemeVersionAttribute& attribute) {
            EXPECT_EQ(attribute.GetVersionNumber(3), 12u);
            // The record held only the map, with the pair 3 and 12, so the naming version is
            // filled in with the latest one on loading.
            EXPECT_EQ(attribute.GetNamingVersionNumber(), NamingVersion_LATEST());
          }),
      Row<QoxTaggingSchemeVersionAttribute>(
          1, [](Doc&, OldRecord& r) { r.MapHead(0).U32(5).U32(6); },
          [](const QoxTaggingSchemeVersionAttribute& attribute) {
            // With no pairs after the head, the next two numbers are the naming version and then
            // the matching version; 5 and 6 differ so that an exchange would show.
            EXPECT_EQ(attribute.GetNamingVersionNumber(), 5u);
            EXPECT_EQ(attribute.GetMatchingVersionNumber(), 6u);
          }),
      // The current revisions of the classes whose layouts have stayed as they were.
      Row<QoxDerivedFolderKeyBuilder>(
          0, [](Doc&, OldRecord& r) { r.U16(static_cast<uint16_t>(FolderType::kSolidBodies)); },
          [](const QoxDerivedFolderKeyBuilder& key) {
            EXPECT_EQ(key.GetFolder(), FolderType::kSolidBodies);
          }),
      Row<QoxDerivedCompKeyBuilder>(
          0, [](Doc&, OldRecord& r) { r.U32(42).Matrix(kShift).MapHead(1).U32(7).U32(9); },
          [](const QoxDerivedCompKeyBuilder& key) {
            EXPECT_EQ(key.GetInstId(), 42u);
            EXPECT_EQ(key.GetTransform(), kShift);
            // The head of 1 is followed by a single pair, so id 7 is mapped to 9.
            EXPECT_EQ(key.GetMaintainedIdMap().at(7), 9u);
          }),
      Row<QoxBodyKeyBuilder>(
          0, [](Doc&, OldRecord& r) { r.Bool(true).Bool(false); },
          [](const QoxBodyKeyBuilder& key) {
            // One flag is laid true and the other false, so reading them in the wrong order fails
            // both checks.
            EXPECT_TRUE(key.IsConsumed());
            EXPECT_FALSE(key.IsBrokenLink());
          }),
      Row<QoxBodyOccKeyBuilder>(
          0, [](Doc& d, OldRecord& r) { r.Bool(true).Ref(d.Target<QoxDerivedOccDataCollector>()); },
          [](const QoxBodyOccKeyBuilder& key) {
            EXPECT_TRUE(key.IsExcludedBySW());
            EXPECT_TRUE(Holds(key.GetDataCollector()));
          }),
      Row<QoxDARMMFeatKeyBuilder>(
          0, [](Doc& d, OldRecord& r) { r.Ref(d.Target<QoxDerivedOccDataCollector>()); },
          [](const QoxDARMMFeatKeyBuilder& key) { EXPECT_TRUE(Holds(key.GetOccCollector())); }),
      Row<QoxBodySuccessorAttribute>(
          0, [](Doc&, OldRecord& r) { r.U32(5).Bool(true).U32(6).Bool(false); },
          [](const QoxBodySuccessorAttribute& attribute) {
            using Entry = QoxBodySuccessorAttribute::Entry;
            // Each entry is a number followed by its flag: 5 and true make the first, 6 and false
            // the second. Neither half is the same in both, so a mix-up of the entries cannot
            // pass.
            EXPECT_EQ(attribute.Get(QoxBodySuccessorAttribute::kFirst), (Entry{5, true}));
            EXPECT_EQ(attribute.Get(QoxBodySuccessorAttribute::kSecond), (Entry{6, false}));
          }),
      Row<QoxDPCState>(
          0, [](Doc& d, OldRecord& r) { r.Ref(d.Target<QoxDerivedPartCopier>()); },
          [](const QoxDPCState& state) { EXPECT_TRUE(Holds(state.Get())); }),
      Row<QoxModlrBodySrcKey>(
          0, [](Doc&, OldRecord& r) { r.U32(77); },
          [](const QoxModlrBodySrcKey& key) { EXPECT_EQ(key.GetModelerBodyId(), 77u); }),
      Row<QoxDerivedAssembly>(
          17,
          [](Doc&, OldRecord& r) {
            // The largest hole perimeter, 4, is laid before the smallest, 1, and the flags stand
            // between doubles as a 32-bit number. The seven values of this line come before the
            // prefix, and the last two after it.
            r.Double(0.1).Double(4).Double(1).Double(30).U32(0x8018).Double(0.2).Double(0.3);
            r.Text(L"SW_").Double(12).Double(5);
          },
          [](const QoxDerivedAssembly& assembly) {
            const QoxShrinkwrapSettings& settings = assembly.Shrinkwrap();
            // Exact comparison is right even for 0.1, which binary cannot hold exactly: the double
            // that was written is the double that is read.
            EXPECT_EQ(settings.small_part_size_ratio, 0.1);
            EXPECT_EQ(settings.max_hole_perimeter, 4);
            EXPECT_EQ(settings.min_hole_perimeter, 1);
            EXPECT_EQ(settings.visibility_percent, 30);
            EXPECT_EQ(settings.flags, 0x8018u);
            EXPECT_EQ(settings.max_fillet_radius, 0.2);
            EXPECT_EQ(settings.max_chamfer_distance, 0.3);
            EXPECT_EQ(settings.rename_prefix, L"SW_");
            EXPECT_EQ(settings.bbox_diagonal, 12);
            EXPECT_EQ(settings.max_cut_loop_perimeter, 5);
          }),
      Row<QoxDerivedAssemblyCopier>(
          14,
          [](Doc& d, OldRecord& r) {
            r.Ref(d.Target<QoxDAInvalidNodeRefMigr>()).Refs({d.Target<QoxMatchedFace>()});
          },
          [](const QoxDerivedAssemblyCopier& copier) {
            // Guards the next line, as front() on an empty list is undefined.
            ASSERT_EQ(copier.GetPreservedFaces().size(), 1u);
            EXPECT_TRUE(Holds(copier.GetPreservedFaces().front()));
          }),
      Row<QoxDAInvalidNodeRefMigr>(
          0,
          [](Doc& d, OldRecord& r) {
            // One pair, with the body as the key and the source key as the value.
            r.MapHead(1).Ref(d.Target<QoxBody>()).Ref(d.Target<QoxSourceKey>());
          },
          [](const QoxDAInvalidNodeRefMigr& record) {
            // GetNodeRef needs the body of the loaded database, not the one that was saved. The
            // root was made first and so is object 0; the body was the first target that the
            // record asked for, which makes it object 1. Laying another target ahead of it would
            // move it.
            const auto body = ZmoCast<QoxBody>(Zmo::SegmentOf(&record)->Objects().at(1));
            EXPECT_TRUE(Holds(record.GetNodeRef(body)));
          }),
      Row<QoxImportedBodyOccFeatKeyBuilder>(
          0, [](Doc& d, OldRecord& r) { r.Refs({d.Target<Single>()}); },
          [](const QoxImportedBodyOccFeatKeyBuilder& key) {
            // The loading context empties the list of every such key builder once it is read.
            EXPECT_TRUE(key.GetBodyKeyBuilders().empty());
          }),
      Row<QoxDerivedInfoPerOcc>(
          5,
          [](Doc& d, OldRecord& r) {
            // Three maps come first: one pair of a source key and 21, then two empty ones, each of
            // which is only a head.
            r.MapHead(1).Ref(d.Target<QoxSourceKey>()).U32(21).MapHead(0).MapHead(0);
            // This map's count is laid as a 16-bit number and not through MapHead. Its one entry
            // is the source interface, then the target interface and the number 4.
            r.I16(1).Guid(kSourceInterface).Guid(kTargetInterface).U32(4);
            // Two refs follow, the first to the derived assembly and the second null, then a word
            // of flags and the matrix.
            r.Ref(d.Target<QoxDerivedAssembly>()).Ref({}).U32(0x40).Matrix(kShift);
          },
          [](const QoxDerivedInfoPerOcc& record) {
            // Must stop here on an empty map, because the next checks read through begin().
            ASSERT_EQ(record.object_node_ids.size(), 1u);
            EXPECT_EQ(record.object_node_ids.begin()->second, 21u);
            EXPECT_TRUE(Holds(record.object_node_ids.begin()->first));
            EXPECT_THAT(record.kuplet_interfaces,
                        testing::ElementsAre(
                            testing::Pair(kSourceInterface, testing::Pair(kTargetInterface, 4u))));
            EXPECT_TRUE(Holds(record.derived_collector));
            EXPECT_FALSE(record.occ_collector);
            // The style is worked out from the stored word and is not the word itself: 0x40 was
            // laid, and 2 comes back.
            EXPECT_EQ(record.GetDeriveStyle(), 2u);
            EXPECT_EQ(record.transform, kShift);
          }),
      Row<QoxDerivedOccDataCollector>(
          2, [](Doc& d, OldRecord& r) { r.Text(L"Pump:1").Ref(d.Target<QoxBodyOccKeyBuilder>()); },
          [](const QoxDerivedOccDataCollector& collector) {
            EXPECT_EQ(collector.GetName(), L"Pump:1");
            EXPECT_TRUE(collector.GetKeyBuilder());
          }),
      Row<QoxDerivedOccFeature>(
          3,
          [](Doc& d, OldRecord& r) {
            r.Text(L"Pump.qzk").Ref(d.Target<QoxBodyOccFeatKeyBuilder>()).U32(31);
          },
          [](const QoxDerivedOccFeature& feature) {
            EXPECT_EQ(feature.GetName(), L"Pump.qzk");
            EXPECT_TRUE(Holds(feature.GetKeyBuilder()));
          }),
      Row<QoxFamletCopier>(
          0, [](Doc& d, OldRecord& r) { r.Ref(d.Target<QoxDeselRowDescriptor>()); },
          [](const QoxFamletCopier& copier) { EXPECT_TRUE(Holds(copier.GetRowDescriptor())); }),
      Row<QoxFamletCopier>(
          0, [](Doc&, OldRecord& r) { r.Ref({}); },
          [](const QoxFamletCopier& copier) { EXPECT_FALSE(copier.GetRowDescriptor()); }),
      Row<QoxSketch3dSourceCheckSumAttribute>(
          0, [](Doc&, OldRecord& r) { r.U32(0xFFFFFFFF); },
          [](const QoxSketch3dSourceCheckSumAttribute& attribute) {
            // With all 32 bits set, the value would come back changed if it were read into
            // anything narrower.
            EXPECT_EQ(attribute.GetCheckSum(), 0xFFFFFFFFu);
          }),
      // Records of nothing beyond their base.
      Row<QoxDerivedFamletCompKeyBuilder>(
          0, [](Doc&, OldRecord&) {},
          [](const QoxDerivedFamletCompKeyBuilder& key) {
            EXPECT_TRUE(key.GetMemberObjects().empty());
          }),
      Row<QoxDPRootKeyBuilder>(
          0, [](Doc&, OldRecord&) {}, [](const QoxDPRootKeyBuilder&) {}),
      Row<QoxDARootKeyBuilder>(
          0, [](Doc&, OldRecord&) {}, [](const QoxDARootKeyBuilder&) {}),
      Row<QoxDeriveHelperAttribute>(
          0, [](Doc&, OldRecord&) {}, [](const QoxDeriveHelperAttribute&) {}),
  };
}

// Those whose own record holds nothing, so that a record cut short is still whole.
bool IsEmptyRecord(const ZmoMetaType* type) {
  // Only the class is compared, yet QoxImportedBodyKeyBuilder and QoxImportedBodyOccKeyBuilder are
  // empty at revision 0 alone; at revision 1 they hold an asset's id and name. The caller
  // therefore checks the revision as well. A class added to the table with an empty record has to
  // be added here too, or its shortened save, which still loads, fails the test.
  return type == ZmoMeta<QoxImportedBodyKeyBuilder>::Get() ||
         type == ZmoMeta<QoxImportedBodyOccKeyBuilder>::Get() ||
         type == ZmoMeta<QoxDerivedFamletCompKeyBuilder>::Get() ||
         type == ZmoMeta<QoxDPRootKeyBuilder>::Get() ||
         type == ZmoMeta<QoxDARootKeyBuilder>::Get() ||
         type == ZmoMeta<QoxDeriveHelperAttribute>::Get();
}

// Drives a case through a real file: the old document is built and saved with the handmade record
// in place of the class's own, and a separate database loads the result. What the checks see has
// thus come from the file and not from the objects that were saved.
class StoredRevisions : public testing::Test {
 protected:
  // One name for all saves of a test, so each save replaces the file of the one before, and a load
  // has to follow its own save.
  std::wstring Path() const { return Wyx::FromFilePath(folder_ / "old.qzk"); }

  // Saves the case's object with its record laid down by hand, then loads it again.
  WyxResult SaveAndLoad(const OldRecordCase& row, ZmoDatabase& loaded, size_t cut = 0) {
    OldDocument document(row.type);
    // What is written here is thrown away. The pass is run for its effect on the document: the
    // targets are in the segment before Save starts, and are not added while it is under way.
    ZmoStream first_pass;
    row.lay(document, first_pass);
    ZmoSaveOptions options;
    // The record is entered by class, not by object, and the callback ignores which object it is
    // given. A row whose targets include the root's own class would have this record laid for them
    // too.
    options.laid_records[row.type] = {row.revision,
                                      [&](ZmoIDed&, ZmoStream& out) {
                                        // Starts the targets over, so that the refs written to the
                                        // file are to the objects made in the first pass.
                                        document.next = 0;
                                        row.lay(document, out);
                                      },
                                      cut};
    // A failed save comes back in the same way as a failed load, so callers print or compare its
    // text without having to tell the two apart.
    if (const WyxResult saved = document.database.Save(Path(), options); !saved.Succeeded())
      return saved;
    return loaded.Load(Path());
  }

  TempFolder folder_;
};

TEST_F(StoredRevisions, EachKnownRevisionIsReadToItsLastByteAndRefusedWhenShort) {
  for (const OldRecordCase& row : Cases()) {
    const std::wstring name = row.type->GetName();
    SCOPED_TRACE(Wyx::ToUtf8(name) + " at revision " + std::to_string(row.revision));
    ZmoDatabase loaded;
    const WyxResult result = SaveAndLoad(row, loaded);
    // Ends the whole test on failure, so the rows after this one are not run; the trace above
    // tells which row it was.
    ASSERT_TRUE(result.Succeeded()) << Wyx::ToUtf8(result.Text());
    row.check(loaded.Root());

    ZmoDatabase short_one;
    // The same row again, in a new document and a new database, now with its record cut by 1.
    const WyxResult refused = SaveAndLoad(row, short_one, 1);
    if (refused.Succeeded()) {
      // Only a record of nothing cannot be cut.
      EXPECT_EQ(row.revision, 0);
      // Taken with the check above, a shortened record may load only if it is of revision 0 and of
      // a class listed as empty. Any other row that gets here has lost data without a refusal.
      EXPECT_TRUE(IsEmptyRecord(row.type));
      continue;
    }
    // The text has to name both the class and the revision, as in "The QoxDerivedAssembly stored
    // at revision 17: ", with the reason after the colon.
    EXPECT_THAT(refused.Text(), HasSubstr(L"The " + name + L" stored at revision " +
                                          std::to_wstring(row.revision) + L": "));
    // The root and its targets may have been made before the short record was met, so a refusal
    // has to leave none of them behind.
    EXPECT_EQ(short_one.MainSegment()->ObjectCount(), 0u);
  }
}

TEST_F(StoredRevisions, ARevisionOfTheEarlierDeriveIsRefusedUntilItCanBeUpgraded) {
  // A derived part of revision 0 kept its copier and its options itself; this record lacks most.
  const OldRecordCase part{ZmoMeta<QoxDerivedPart>::Get(),
                           0,
                           [](OldDocument& d, ZmoStream& out) {
                             OldRecord(out).Ref(d.Target<QoxDerivedPartCopier>()).U32(0x1F);
                             // A second OldRecord on the same stream goes on where the first one
                             // stopped, so the two lines lay one record.
                             OldRecord(out).Text(L"Bracket.qzk").Bool(true);
                           },
                           {}};
  ZmoDatabase loaded;
  EXPECT_THAT(SaveAndLoad(part, loaded).Text(),
              HasSubstr(L"The QoxDerivedPart stored at revision 0: "));
  EXPECT_EQ(loaded.MainSegment()->ObjectCount(), 0u);

  const OldRecordCase copier{
      ZmoMeta<QoxDerivedPartCopier>::Get(), 18, [](OldDocument&, ZmoStream&) {}, {}};
  // A copier that no derived part holds is dropped as it loads.
  EXPECT_TRUE(SaveAndLoad(copier, loaded).IsOk());
  // The load succeeds, so its result alone would not tell whether the copier was dropped; the
  // objects have to be searched.
  EXPECT_TRUE(std::ranges::none_of(loaded.MainSegment()->Objects(), [](const auto& object) {
    return ZmoIs<QoxDerivedPartCopier>(object);
  }));
}

TEST_F(StoredRevisions, ARevisionAboveTodaysIsRefusedForEveryClass) {
  // Counts the classes that were really tried, for the check after the loop.
  size_t classes = 0;
  for (const ZmoMetaType* type : ZmoMetaType::All()) {
    // Passes over the classes that are transient, cannot be constructed or have no base; the rest
    // can each stand as the root of a document.
    if (type->IsTransient() || !type->CanConstruct() || !type->GetBase()) continue;
    const std::wstring name = type->GetName();
    // The sum is an int, so it is cast back to the width of a revision. A class now at revision 5
    // is stored as 6, the lowest number that it does not know.
    const auto next = static_cast<uint16_t>(type->GetRevID() + 1);
    // Nothing is laid, so the revision number is all there is to refuse. The expected text is also
    // another than the one for a record that cannot be read.
    const OldRecordCase newer{type, next, [](OldDocument&, ZmoStream&) {}, {}};
    ZmoDatabase loaded;
    EXPECT_THAT(SaveAndLoad(newer, loaded).Text(),
                HasSubstr(L"The class " + name + L" was stored at revision " +
                          std::to_wstring(next) + L", by a newer release"));
    EXPECT_EQ(loaded.MainSegment()->ObjectCount(), 0u) << Wyx::ToUtf8(name);
    ++classes;
  }
  // Without this the test would pass with nothing checked, should All() come back empty or the
  // filter above drop nearly every class.
  EXPECT_GT(classes, 150u);
}

}  // namespace
