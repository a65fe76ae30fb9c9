/*
 * Derives an assembly of two placed blocks into a part and checks the result through edits,
 * renames, reloads and upgrades from old records. Most tests change the source, recompute it,
 * recompute the target and then read the derive. References to model objects are held across a
 * save and reload and go on naming the same objects. Some tests bypass the derive helper and drive
 * the root node themselves: they give it a source, initialize it from the existing collector and
 * commit it.
 */
#include "module/derive/documents/assembly/derived_assembly.h"

#include <filesystem>

#include "module/derive/documents/assembly/invalid_node_refs.h"
#include "module/derive/documents/assembly/legacy_occurrence_records.h"
#include "module/derive/documents/derived_labels.h"
#include "module/derive/documents/derived_part_util.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/parameters/derived_parameters.h"
#include "module/derive/shrinkwrap/assembly_root_node.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/resources/message_ids.h"
#include "platform/model/assembly/node_ref.h"
#include "platform/model/documents/instance.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/parameters/real.h"
#include "platform/model/representations/substitute.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/model/units/unit_manager.h"
#include "platform/model/units/unit_util.h"
#include "platform/services/derived_part_service.h"
#include "platform/services/export.h"
#include "tests/support/test_assembly.h"

namespace {

// Holds a source assembly with two occurrences of one block and an empty target part beside it.
// The source is recomputed before a test can derive from it.
class DerivedAssemblyDocument : public testing::Test {
 protected:
  DerivedAssemblyDocument() {
    // Each block has a volume of 4 * 2 * 1 = 8. The second stands at x = 10, clear of the first,
    // so a full derive has a volume of 16.
    source_.NewPart("Block").Box({0, 0, 0}, {4, 2, 1});
    first_ = source_.Place("Block");
    second_ = source_.Place("Block", {10, 0, 0});
    EXPECT_TRUE(source_.Recompute().Succeeded());
  }

  // Runs a derive with the options that the callback sets on its root node, and hands back only
  // the collector. The helper object itself is gone when this returns.
  ZmoRef<QoxDerivedAssembly> Derive(const TestAssemblyDerive::Choose& choose = {}) {
    return ZmoCast<QoxDerivedAssembly>(
        TestAssemblyDerive(target_, source_.Assembly(), choose).Collector());
  }

  TestAssembly source_;
  // Takes its folder from the source assembly, which therefore has to be declared first.
  TestPart target_{"Target.qzk", source_.Folder()};
  QoxPassiveOccPath first_, second_;
};

// A tree that an upgrade builds reads the limits of a shrinkwrap in the length unit of the units
// that it took from the derive's copier, whatever the document uses by the time they are shown.
TEST_F(DerivedAssemblyDocument, ReadsTheLimitsOfAShrinkwrapInTheUnitsThatItTook) {
  const auto units = QoxUnitManager::LookupUnitManager(target_.Part());
  units.SetCurrentUnitSystem({.length = QoxLengthUnit::kInch});
  const auto copier = Derive()->GetDerivedCopier();
  ASSERT_TRUE(copier);
  TvxRootDANode root;
  root.SetTrgFragment(copier->GetFragment());
  // Has to come while the document is still in inches, because the switch to millimetres below
  // must not reach this root.
  root.TakeUnitsOf(copier);
  root.Shrinkwrap().max_hole_perimeter = 4 * 2.54;  // centimetres
  units.SetCurrentUnitSystem({.length = QoxLengthUnit::kMillimeter});
  EXPECT_EQ(root.GetMaxHolePerimeterStr(), L"4 in");
  // A number without a unit is read in the unit that was taken: 2 is 2 inches, stored as 5.08
  // centimetres.
  root.SetMaxHolePerimeter(L"2");
  EXPECT_DOUBLE_EQ(root.Shrinkwrap().max_hole_perimeter, 2 * 2.54);
  // A tree that took no units shows the document's.
  TvxRootDANode fresh;
  fresh.SetTrgFragment(copier->GetFragment());
  fresh.Shrinkwrap().max_hole_perimeter = 10;
  EXPECT_EQ(fresh.GetMaxHolePerimeterStr(), L"100 mm");
}

TEST_F(DerivedAssemblyDocument, AnswersThroughTheService) {
  TestPart& block = source_.Part("Block");
  ZmoRef<QoxReal> w;
  ASSERT_TRUE(
      QoxUnitUtil::CreateRealAndEqn(L"5", block.Fragment(), kQoxDistance, L"w", w).Succeeded());
  // The source parameter is exported before the derive is made, so that the derive can bring it
  // along with each occurrence of the block.
  SvxExport::Get()->Export(w);
  ASSERT_TRUE(block.Recompute().Succeeded());
  const auto derive = Derive([](auto& root) { root.SetScaleExpression(L"3"); });

  const SvxDerivedPartUtil& service = *SvxDerivedPartUtil::Get();
  EXPECT_TRUE(service.IsDerivedAssembly(derive));
  EXPECT_TRUE(service.IsDerivedAssemblyCopier(service.GetDerivedCopier(derive)));
  EXPECT_TRUE(
      service.HasDerivedComponentsWithOption(target_.Part(), SvxDerivedPartUtil::Links::kLiveOnly));
  const auto features = service.GetDerivedAssemblyOccurrenceFeatures(derive);
  ASSERT_EQ(features.size(), 2u);
  EXPECT_EQ(service.FindDerivedCollector(features[1]), derive);
  // The features belong to a derived assembly, so the question about a derived part finds nothing
  // while the one about the collector does.
  EXPECT_FALSE(service.FindDerivedPart(features[1]));
  EXPECT_EQ(service.GetSourceBrepComponent(features[1]), block.Part());
  EXPECT_EQ(service.GetMirrorPlaneAndScale(features[1]).value().scale, 3);
  EXPECT_TRUE(service.CollectOccurrenceNodes(features[1]).empty());

  EXPECT_FALSE(service.IsSubstituteDerivedAssembly(derive));
  QoxSubstituteAttribute::SetSubstitute(target_.Part(), true);
  // The mark is read after a reload, so it has to be stored with the document. The collector
  // reference made before the reload is still good afterwards.
  target_.SaveAndReload();
  EXPECT_TRUE(service.IsSubstituteDerivedAssembly(derive));

  const auto folder = derive->GetOccurrenceDataCollectors().at(1);
  // The label joins the file name of the component and the number of the occurrence. Index 1 is
  // the second placement, hence the 2.
  EXPECT_EQ(QoxDerivedUtil::GetOccurrenceLabel(folder->GetOcc(), nullptr), L"Block.qzk:2");
  // Both occurrences bring a parameter w. The one named w_1 sits in the folder of the second
  // occurrence, yet leads back to the same source parameter.
  const auto second_w = target_.Fragment()->Variables().Find(L"w_1");
  EXPECT_EQ(QoxDerivedPartUtil::FindFolderOfParameter(second_w), folder);
  EXPECT_EQ(service.GetSourceObjectOfParameterSource(target_.Part(), second_w), w);
}

TEST_F(DerivedAssemblyDocument, RelabelsItsOneBodyWhenItsSourceIsRenamed) {
  const auto derive = Derive([](auto& root) {
    root.SetMSB(false);
    root.SetRMM(true);
  });
  NlxDocument& renamed = source_.Document();
  // Saving under another name renames the open document. The labels below have to follow at once,
  // without a recompute and without putting the derive out of date.
  ASSERT_TRUE(renamed.Save((*source_.Folder() / "Pump.qzj").wstring()).Succeeded());

  EXPECT_EQ(derive->GetBrowserLabel(), L"Pump.qzj");
  const auto folder = derive->GetReducedMemoryBodyNode();
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->GetDerivedOccFeature()->GetBrowserLabel(), L"Pump.qzj (reduced memory)");
  EXPECT_TRUE(SvxDerivedPartUtil::Get()->IsReducedMemoryOccFeature(folder->GetDerivedOccFeature()));
  EXPECT_FALSE(derive->IsOutOfDate());
  NlxDocument::Close(renamed);
}

// A source whose file was renamed while the target was closed leaves the derive without it. The
// user points the derive at the renamed file: from then on the link, the stored path and the
// geometry follow that file, through an edit of it and a reload.
TEST_F(DerivedAssemblyDocument, FollowsTheFileThatTheUserPointsItAtAfterItsSourceWasRenamed) {
  // Both lambdas look their object up on each call, because the documents are closed and opened
  // again between the calls.
  const auto Body = [&] { return target_.Part()->GetStoredSolidBody(); };
  const auto Link = [&] {
    const auto derive = target_.Fragment()->GetNodesOf<QoxDerivedAssembly>().at(0);
    return derive->GetDerivedAssemblyCopier()->GetSourceInstance();
  };
  ASSERT_TRUE(Derive([](auto& root) { root.SetMSB(false); }));
  EXPECT_TRUE(IsStableSolid(target_, Body(), 16));
  // Both documents are saved while the link is good and closed before the file moves, so the
  // target's stored path names a file that no longer exists.
  source_.Save();
  target_.Save();
  target_.Close();
  source_.Close();
  const std::filesystem::path moved = *source_.Folder() / "Moved.qzj";
  std::filesystem::rename(std::filesystem::path(source_.Path()), moved);

  EXPECT_FALSE(Link()->CheckSource().IsOk());
  {
    TvxRootDANode root;
    // The new source is set before Initialize, which then judges it. The target's own part is
    // refused, and the reason stays on the root for the user interface to show.
    root.ReplaceSource(target_.Part());
    EXPECT_FALSE(root.Initialize(target_.Fragment()->GetNodesOf<QoxDerivedAssembly>().at(0)));
    EXPECT_EQ(root.GetSourceProblem().Code(), TvxMessage::kDerivesFromItself);
  }
  NlxDocument* renamed = nullptr;
  ASSERT_TRUE(NlxDocument::Open(moved.wstring(), renamed).IsOk());
  {
    TvxRootDANode root;
    root.ReplaceSource(renamed->GetComponent());
    // Initialize takes the existing derive with the replaced source, and Commit writes the change
    // to it. The geometry follows only with the recompute.
    ASSERT_TRUE(root.Initialize(target_.Fragment()->GetNodesOf<QoxDerivedAssembly>().at(0)));
    QoxNodeSet nodes;
    ASSERT_TRUE(root.Commit(nodes));
    EXPECT_TRUE(target_.Recompute().Succeeded());
  }
  EXPECT_EQ(Link()->RefdComponentIfOpen(), renamed->GetComponent());
  EXPECT_TRUE(IsStableSolid(target_, Body(), 16));

  const auto assembly = ZmoCast<QoxAssembly>(renamed->GetComponent());
  // A third block of volume 8, clear of the other two, raises the total from 16 to 24. That change
  // can reach the target only through the new link.
  assembly->Place(source_.Part("Block").Part(), ZuGeMatrix3d::translation({20, 0, 0}));
  ASSERT_TRUE(QoxComputeEngine::Recompute(assembly->GetFragment()).Succeeded());
  EXPECT_TRUE(target_.Recompute().Succeeded());
  EXPECT_TRUE(HasFigures(Body(), 24));

  // The edit has to be on disk before everything is closed, since the recompute below starts from
  // files alone.
  ASSERT_TRUE(renamed->Save(moved.wstring()).Succeeded());
  target_.Save();
  target_.Close();
  NlxDocument::Close(*renamed);
  source_.Close();
  EXPECT_TRUE(target_.RecomputeAll().Succeeded());
  EXPECT_TRUE(Link()->CheckSource().IsOk());
  EXPECT_EQ(Wyx::FileNameOf(Link()->PathLoc().DocPath()), L"Moved.qzj");
  EXPECT_TRUE(IsStableSolid(target_, Body(), 24));
  // Recomputing the target may have opened the moved file again, so it is closed if it is found
  // open.
  if (NlxDocument* open = NlxDocument::Find(moved.wstring())) NlxDocument::Close(*open);
}

TEST_F(DerivedAssemblyDocument, BindsAWaitingKeyBuilderAtItsNextUpdate) {
  const auto point = QoxSketchUtil::NewWorkPoint(source_.Assembly()->GetFragment(), {1, 2, 3});
  ASSERT_TRUE(source_.Recompute().Succeeded());
  const auto derive = Derive([](auto& root) { root.ApplyDV({}, true); });
  const auto copier = derive->GetDerivedAssemblyCopier();
  const auto key = copier->FindSrcKeyOf(point);
  ASSERT_TRUE(key);
  const auto derived = ZmoCast<QoxPoint3>(key->GetTrgNode());

  // Sets up what an old file can hold: the derived key has lost its source id, and a second key
  // that knows the id waits beside it in the migration record.
  const auto waiting =
      Zmo::New<QoxSourceKey>(copier, QoxNodeRef(copier->GetCompDef(), {}, point->GetNodeId()));
  key->SetSrcNodeId(0);
  copier->GetDAInvalidNodeRefMigr(QoxDerivedAssemblyCopier::kCreate)->AddNodeRef(key, waiting);
  source_.SaveAndReload(target_);
  // The key finds its point again after the reload, before either document is recomputed.
  EXPECT_EQ(key->GetSrcNode(), point);

  point->SetPoint({4, 5, 6});
  ASSERT_TRUE(source_.Recompute().Succeeded());
  ASSERT_TRUE(target_.Recompute().Succeeded());
  ASSERT_TRUE(derived);
  EXPECT_EQ(derived->GetPoint(), ZuGePoint3d(4, 5, 6));
  EXPECT_EQ(key->GetSrcNodeId(), point->GetNodeId());
  // Once the key has taken over the id, both the waiting key and the record that held it are gone.
  EXPECT_FALSE(waiting || copier->GetDAInvalidNodeRefMigr(QoxDerivedAssemblyCopier::kExistingOnly));
}

TEST_F(DerivedAssemblyDocument, OldRecordsSortByOccurrenceAndThenByAge) {
  const auto record = [&](const QoxPassiveOccPath& path, const ZmoRef<QoxNode>& feature) {
    const auto info = Zmo::New<QoxDerivedOccInfo>(target_.Part());
    info->source_root = source_.Assembly();
    info->path = path;
    info->occ_feature = feature;
    return info;
  };
  // Declarators are initialized from left to right, so the older node is the one created first.
  const auto older = target_.New<QoxReal>(0.0), newer = target_.New<QoxReal>(0.0);
  // Occurrence comes first: the newer feature on the first path precedes the older one on the
  // second. Paths that the assembly does not have come last and sort by age, not by number: 99
  // with the older feature, 98 with the newer, then 97 with none.
  const std::vector expected{record({}, {}),      record(first_, newer), record(second_, older),
                             record({99}, older), record({98}, newer),   record({97}, {})};
  // Starting from the exact reverse, the sort has to move the records and cannot pass by leaving
  // them alone.
  std::vector sorted(expected.rbegin(), expected.rend());
  std::ranges::sort(sorted, QoxDerOccCompare());
  EXPECT_EQ(sorted, expected);
}

TEST_F(DerivedAssemblyDocument, OldRecordsKeepTheirStyleAndAsManyKupletsAsFit) {
  const auto record = Zmo::New<QoxDerivedInfoPerOcc>(target_.Part());
  record->flags = 0x1000 | 0x80 | 0x8;
  EXPECT_EQ(record->GetDeriveStyle(), 16u);
  record->SetDeriveStyle(3);
  // Setting a style clears the flags of the one before it. 0x1000 and 0x80 go, nothing of style 3
  // remains, and the unrelated 0x8 stays, which gives 0x40000 | 0x8.
  record->SetDeriveStyle(64);
  for (uint32_t n = 0; n < 32767; ++n)
    record->kuplet_interfaces[WyxGUID(n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)] = {{}, n};
  target_.SaveAndReload();
  EXPECT_EQ(record->flags, 0x40008u);
  // The map is ordered by GUID, and the counter is the first field, so its last entry holds the
  // last number, 32766.
  EXPECT_EQ(record->kuplet_interfaces.rbegin()->second.second, 32766u);

  // Indexing with a new GUID inserts an empty entry. That makes 32768, one more than a record can
  // store, and the save has to report it.
  record->kuplet_interfaces[WyxGUID::Create()];
  EXPECT_TRUE(target_.Document().Save().IsError());
}

}  // namespace
