/*
 * Builds source parts in an assembly, derives a simplified copy into a target part, and compares
 * the target's total solid volume and face count with figures worked out by hand. Wrap makes the
 * derive on its first call in a test and edits that same derive on later calls, so earlier choices
 * stay in force unless a later one resets them. Change and Reload push new geometry, or a save and
 * reload, through the target before the figures are checked again. A few tests leave this path and
 * question a root node or the utility functions directly.
 */
#include "host/shrinkwrap/commit.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "module/derive/shrinkwrap/shrinkwrap_util.h"
#include "platform/kernel/delete_faces.h"
#include "platform/kernel/operation_count.h"
#include "platform/model/documents/part.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/representations/level_of_detail.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/services/mass_prop.h"
#include "tests/support/featured_solids.h"
#include "tests/support/test_assembly.h"

namespace {

using namespace solids;
using enum ShrinkwrapFlag;
using std::numbers::pi;

class Shrinkwrap : public testing::Test {
 protected:
  using Choose = std::function<void(TvxRootDANode&)>;

  // Makes the shrinkwrap, or edits it, as a host would.
  void Wrap(const Choose& choose) {
    // The node lives for one call; what lasts between calls is derive_. A failing ASSERT in here
    // returns from Wrap alone, so the test itself still runs on to its next check.
    TvxRootDANode root;
    root.SetShrinkwrap(true);
    // While derive_ is null the node starts from the source assembly. Afterwards it is loaded from
    // the existing derive, which brings back the options of the call before.
    ASSERT_TRUE(derive_ ? root.Initialize(derive_)
                        : root.InitializeFrom(source_.Assembly(), target_.Fragment()));
    choose(root);
    ASSERT_TRUE(CommitShrinkwrap(root));
    derive_ = root.GetDA();
    EXPECT_TRUE(Ok(target_.Recompute()));
  }
  // Clears the whole flag word first, so an empty list switches the flagged options off. Numeric
  // limits such as the hole perimeters are not touched and carry over. The list is captured by
  // value because the returned function outlives the argument.
  static Choose With(std::vector<ShrinkwrapFlag> flags) {
    return [flags](TvxRootDANode& root) {
      root.Shrinkwrap().flags = 0;
      for (const ShrinkwrapFlag flag : flags) root.Shrinkwrap().Set(flag, true);
    };
  }
  // Swaps the geometry of the part's first solid body and leaves its occurrences where they are.
  // The source is recomputed before the target, because the target takes its input from the
  // source's result.
  void Change(const std::string& part, const ObxBODY& geometry) {
    TestPart& changed = source_.Part(part);
    changed.Reimport(changed.Part()->GetSolidBodies().front(), geometry);
    EXPECT_TRUE(Ok(source_.Recompute()));
    EXPECT_TRUE(Ok(target_.Recompute()));
  }
  void Reload() {
    source_.SaveAndReload(target_);
    EXPECT_TRUE(Ok(target_.RecomputeAll()));
  }

  // Counts surfaces as well as solids, while Has sums the volume of solids alone. A stray surface
  // body therefore shows up in the face count even though it adds nothing to the volume.
  size_t FaceCount() const {
    size_t count = 0;
    for (const auto& body : target_.Part()->GetBodies())
      for (const ObxBODY& geometry : body->GetModelerBodies())
        count += obx::get_all_faces(geometry).size();
    return count;
  }
  // The tolerance is relative: for 1008 it is about 0.001. The expected volume must be above zero,
  // since the strict comparison cannot hold for 0. Both figures are needed, as an imprinted or
  // split face changes the count without changing the volume.
  testing::AssertionResult Has(double volume, size_t faces) const {
    double total = 0;
    for (const ObxBODY& solid : target_.Part()->GetSolidModelerBodies()) {
      if (!IsValid(solid)) return testing::AssertionFailure() << "a solid is not valid";
      total += Volume(solid);
    }
    if (std::abs(total - volume) < 1e-6 * volume && FaceCount() == faces)
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << "volume " << total << ", " << FaceCount() << " faces";
  }

  // The volumes are 1000, 8 and 1 with six faces each, so a sum tells which cubes are present:
  // 1008 with 12 faces means that the small one is gone. Returns the path of the small one.
  QoxPassiveOccPath PlaceThreeCubes() {
    source_.PlaceNew("Large", Box({0, 0, 0}, {10, 10, 10}));
    source_.PlaceNew("Middle", Box({12, 0, 0}, {14, 2, 2}));
    return source_.PlaceNew("Small", Box({20, 0, 0}, {21, 1, 1}));
  }
  // Adds its flag to those already set, where With would clear them.
  static Choose SmallerThan(double ratio) {
    return [ratio](TvxRootDANode& root) {
      root.Shrinkwrap().Set(kRemovePartBySize, true);
      root.Shrinkwrap().small_part_size_ratio = ratio;
    };
  }
  // Lengths in the model are in centimetres, so this limit equals 5. The drilled plate's volumes
  // fit bores of radius 2 and 0.5, with perimeters of about 12.6 and 3.1, and the limit falls
  // between the two.
  static void PatchSmallHoles(TvxRootDANode& root) {
    root.Shrinkwrap().Set(kPatchExternalHole, true);
    root.SetMaxHolePerimeter(L"50 mm");
  }
  // Collects the feature's faces on the source body, starting from the one at the given point, and
  // ties them to a single occurrence by its path. Another placement of the same part is not
  // covered by this.
  void PreserveSmallHole(TvxRootDANode& root, const QoxPassiveOccPath& path) {
    const auto body = source_.Part("Plate").Part()->GetSolidBodies().front();
    const ObxBODY plate = body->GetModelerBody();
    std::vector<ObxFACE> faces;
    ASSERT_TRUE(root.FindFeatureFaces(plate, faces, FaceAt(plate, {2, 2, 0.5})));
    root.PreserveFeature(faces, body, {QoxOccurrenceUtil::GetPath(path, source_.Assembly())});
  }

  // Has to be declared before target_, whose initializer asks it for the folder.
  TestAssembly source_;
  TestPart target_{"Target.qzk", source_.Folder()};
  ZmoRef<QoxDerivedAssembly> derive_;
};

TEST_F(Shrinkwrap, RemovesSmallPartsAndJudgesThemAgainAtEveryUpdate) {
  PlaceThreeCubes();
  Wrap(SmallerThan(0.1));
  EXPECT_TRUE(Has(1008, 12));
  Reload();
  // The part grows from 1 to 27 and passes the threshold, giving 1000 + 8 + 27 = 1035. Shrinking
  // it again must remove it once more, so the verdict cannot be one that was stored when the
  // derive was made.
  Change("Small", Box({20, 0, 0}, {23, 3, 3}));
  EXPECT_TRUE(Has(1035, 18));
  Change("Small", Box({20, 0, 0}, {21, 1, 1}));
  EXPECT_TRUE(Has(1008, 12));
  Wrap(SmallerThan(1.0));
  EXPECT_TRUE(Has(1009, 18));
}

TEST_F(Shrinkwrap, APlainDerivedAssemblyRemovesSmallPartsByItself) {
  const auto small = PlaceThreeCubes();
  // Goes through TestAssemblyDerive and not Wrap, so the removal by size is tested without a call
  // to SetShrinkwrap here.
  TestAssemblyDerive derive(target_, source_.Assembly(), SmallerThan(0.1));
  EXPECT_TRUE(Has(1008, 12));
  const auto root = derive.Reopen();
  EXPECT_TRUE(TvxShrinkwrapUtil::IsSmallerThanSizeThreshold(root->FindBodyNode(small), root.get()));
  // The primary folder is no body node, and the size test must answer false for it.
  EXPECT_FALSE(TvxShrinkwrapUtil::IsSmallerThanSizeThreshold(root->GetPrimaryFolder(), root.get()));
  derive.Edit(SmallerThan(0.01));
  EXPECT_TRUE(Has(1009, 18));
}

TEST_F(Shrinkwrap, KeepsWhatTheUserChoseByHand) {
  const auto small = PlaceThreeCubes();
  const auto extra = source_.Place("Large", {0, 20, 0});
  Wrap([&](TvxRootDANode& root) {
    root.Shrinkwrap().Set(kPartSizeByDiagonal, true);
    // The box diagonals are about 17.3, 3.5 and 1.7, so a limit of 4 removes both the middle and
    // the small cube.
    root.Shrinkwrap().bbox_diagonal = 4;
    root.RemovePartBySize();
    // Comes after the removal by size so that the hand-made choices have the last word: the small
    // cube returns and the second large one goes, which leaves 1000 + 1.
    root.ApplyManuallyIncExc({{small, true}, {extra, false}});
  });
  EXPECT_TRUE(Has(1001, 12));
  Reload();
  // Halves the large cube, giving 500 + 1. An update that judged sizes afresh without regard to
  // the manual choices would drop the small cube or bring back the second large one.
  Change("Large", Box({0, 0, 0}, {10, 10, 5}));
  EXPECT_TRUE(Has(501, 12));
}

TEST_F(Shrinkwrap, KeepsOutOverUpdatesASubAssemblyThatTheUserExcludedAsAWhole) {
  // One is excluded itself, the other by each of its parts.
  TestAssembly whole("Whole.qzj", source_.Folder()), parts("Parts.qzj", source_.Folder());
  whole.PlaceNew("Core", Box({20, 0, 0}, {22, 2, 2}));
  const auto pin = parts.PlaceNew("Pin", Box({30, 0, 0}, {31, 1, 1}));
  const auto peg = parts.PlaceNew("Peg", Box({40, 0, 0}, {41, 1, 2}));
  const auto large = source_.PlaceNew("Large", Box({0, 0, 0}, {10, 10, 10}));
  const auto excluded = source_.Place(whole.Assembly());
  const auto emptied = source_.Place(parts.Assembly());
  Wrap([&](TvxRootDANode& root) {
    // The first entry names the occurrence of the sub-assembly itself. The other two name the
    // parts inside the second one, each path being extended by the part's own first step.
    root.ApplyManuallyIncExc(
        {{excluded, false}, {emptied.Child(pin[0]), false}, {emptied.Child(peg[0]), false}});
  });
  EXPECT_TRUE(Has(1000, 6));

  Change("Large", Box({0, 0, 0}, {10, 10, 5}));
  EXPECT_TRUE(Has(500, 6));
  // The inner assemblies are saved before the source that places them, and closed after it. With
  // the documents closed, the recompute below has to work from what the files hold.
  for (TestAssembly* inner : {&whole, &parts}) inner->Save();
  source_.Save();
  target_.Save();
  target_.Close();
  source_.Close();
  for (TestAssembly* inner : {&whole, &parts}) inner->Close();
  EXPECT_TRUE(Ok(target_.RecomputeAll()));
  EXPECT_TRUE(Has(500, 6));

  // Moves an occurrence without touching any geometry, so this update is driven by position alone.
  // The box check proves that the move arrived, and the volume that the excluded parts stayed out.
  source_.Instance(large)->SetPosition(ZuGeMatrix3d::translation({0, 0, 20}));
  EXPECT_TRUE(Ok(source_.Recompute()));
  EXPECT_TRUE(Ok(target_.Recompute()));
  EXPECT_TRUE(Has(500, 6));
  EXPECT_NEAR(obx::get_entity_box(target_.Part()->GetSolidModelerBodies().at(0)).min.z, 20, 1e-9);

  Wrap([&](TvxRootDANode& root) {
    root.ApplyManuallyIncExc(
        {{excluded, true}, {emptied.Child(pin[0]), true}, {emptied.Child(peg[0]), true}});
  });
  // The halved block, then core, pin and peg: four bodies of six faces each.
  EXPECT_TRUE(Has(500 + 8 + 1 + 2, 24));
}

TEST_F(Shrinkwrap, PatchesHolesWithinTheLimits) {
  source_.PlaceNew("Plate", DrilledPlate());
  Wrap(PatchSmallHoles);
  EXPECT_TRUE(Has(100 - 4 * pi, 7));
  Wrap([](TvxRootDANode& root) {
    // No flag is set here; patching is still on from the call before. The limits of 5 and 20 now
    // take in the large bore, of perimeter 12.6, and pass over the small one, of 3.1.
    root.Shrinkwrap().min_hole_perimeter = 5;
    root.Shrinkwrap().max_hole_perimeter = 20;
  });
  EXPECT_TRUE(Has(100 - 0.25 * pi, 7));
  // With the second flag the limits of 5 and 20, still stored, no longer hold the small bore back,
  // and both are filled.
  Wrap(With({kPatchExternalHole, kPatchAllExternalHole}));
  EXPECT_TRUE(Has(100, 6));
  Wrap(With({}));
  EXPECT_TRUE(Has(100 - 4.25 * pi, 8));
}

TEST_F(Shrinkwrap, APreservedHoleStaysInItsOwnOccurrenceOverUpdates) {
  const auto first = source_.PlaceNew("Plate", DrilledPlate());
  Wrap([&](TvxRootDANode& root) {
    PatchSmallHoles(root);
    PreserveSmallHole(root, first);
  });
  EXPECT_TRUE(Has(100 - 4.25 * pi, 8));
  Reload();
  EXPECT_TRUE(Has(100 - 4.25 * pi, 8));
  source_.Place("Plate", {0, 0, 5});
  Change("Plate", DrilledPlate(2));
  // The plate is now twice as thick. The first occurrence keeps both bores and has 8 faces, while
  // the second loses the small one and has 7. Preserving by part instead of by occurrence would
  // give 16 faces.
  EXPECT_TRUE(Has(2 * (100 - 4.25 * pi) + 2 * (100 - 4 * pi), 15));
  Wrap([&](TvxRootDANode& root) {
    // Releases by occurrence path, without naming faces. Both plates then have 7 faces, and the
    // copier must not hold on to any preserved face.
    root.RemoveExcludedPreserveFeatures({QoxOccurrenceUtil::GetPath(first, source_.Assembly())});
  });
  EXPECT_TRUE(Has(4 * (100 - 4 * pi), 14));
  EXPECT_TRUE(derive_->GetDerivedAssemblyCopier()->GetPreservedFaces().empty());
}

// The first feature has faces 0 and 1, the second 1, 2 and 3. Releasing face 2 takes the whole
// second feature away, yet face 1 has to stay because the first still owns it, which leaves two
// entries. Preserving face 3 afterwards makes a second feature again.
TEST_F(Shrinkwrap, ReleasingOneFeatureLeavesAnotherThatSharesAFace) {
  const auto faces = obx::get_all_faces(DrilledPlate());
  TvxRootDANode root;
  root.UpdatePreservedFacesMap({faces[0], faces[1]}, {}, {}, TvxRootDANode::kPreserve);
  root.UpdatePreservedFacesMap({faces[1], faces[2], faces[3]}, {}, {}, TvxRootDANode::kPreserve);
  root.UpdatePreservedFacesMap({faces[2]}, {}, {}, TvxRootDANode::kRelease);
  EXPECT_EQ(root.GetPreserveFace2FeatureInfoMap().size(), 2u);
  root.UpdatePreservedFacesMap({faces[3]}, {}, {}, TvxRootDANode::kPreserve);
  EXPECT_EQ(root.GetPreservedFeatures().size(), 2u);
}

TEST_F(Shrinkwrap, EachOptionTakesJustItsOwnFeature) {
  source_.PlaceNew("Block", FeaturedBlock());
  const struct {
    // The missing volume is what the remaining features still take from the full block. The block
    // has 13 faces without its hole: 6 plain ones, one each for fillet and chamfer, and 5 for the
    // pocket. Removing the cut thus leaves 8.
    std::vector<ShrinkwrapFlag> flags;
    double missing;
    size_t faces;
  } cases[] = {{{kRemoveFillet}, kChamferVolume + kPocketVolume, 12},
               {{kRemoveChamfer}, kFilletVolume + kPocketVolume, 12},
               {{kRemoveCut}, kFilletVolume + kChamferVolume, 8},
               {{kPatchExternalHole}, kFilletVolume + kChamferVolume + kPocketVolume, 13},
               {{kRemoveFillet, kRemoveChamfer, kRemoveCut}, 0, 6}};
  for (const auto& [flags, missing, faces] : cases) {
    Wrap(With(flags));
    EXPECT_TRUE(Has(kBlockVolume - missing, faces));
    Reload();
    EXPECT_TRUE(Has(kBlockVolume - missing, faces)) << "after a reload";
  }
  // Relies on the last case having left the three removal flags on. The fillet lies above this
  // radius and stays, so one face is added to the plain six.
  Wrap([](TvxRootDANode& root) { root.Shrinkwrap().max_fillet_radius = 0.9; });
  EXPECT_TRUE(Has(kBlockVolume - kFilletVolume, 7));
}

TEST_F(Shrinkwrap, PatchesAFieldOfHolesAndSharpensALongChamferAsOne) {
  // 8 by 8 bores of radius 0.5 in a plate of 16 by 16 by 1, its top front edge bevelled by 0.3.
  const double half_side = 0.3 / std::numbers::sqrt2;
  // Runs from -1 to 17 along a plate of 16, so the cut passes clean through both ends.
  const ObxBODY bevel = Box({-1, -half_side, -half_side}, {17, half_side, half_side});
  ASSERT_TRUE(Ok(obx::transform_body(
      ZuGeMatrix3d::translation({0, 0, 1}) * ZuGeMatrix3d::rotation(pi / 4, ZuGeVector3d::kXAxis),
      bevel)));
  source_.PlaceNew("Sieve", Less(Sieve(8), {bevel}));
  // The triangle has an area of 0.045, which over the length of 16 takes away 0.72. A plate with
  // just the bevel has 7 faces, and one with just the bores has 6 + 64 = 70.
  constexpr double kBores = 64 * pi * 0.25, kBevel = 0.3 * 0.3 / 2 * 16;
  const struct {
    std::vector<ShrinkwrapFlag> flags;
    double volume;
    size_t faces;
  } cases[] = {
      {{kPatchExternalHole, kPatchAllExternalHole}, 256 - kBevel, 7},
      {{kRemoveChamfer, kRemoveAllChamfer}, 256 - kBores, 70},
      {{kPatchExternalHole, kPatchAllExternalHole, kRemoveChamfer, kRemoveAllChamfer}, 256, 6}};
  for (const auto& [flags, volume, faces] : cases) {
    Wrap(With(flags));
    EXPECT_TRUE(Has(volume, faces));
    Reload();
    EXPECT_TRUE(Has(volume, faces)) << "after a reload";
  }
}

TEST_F(Shrinkwrap, StaysSimplifiedWhenItComputesWithoutItsSourceChanging) {
  source_.PlaceNew("Plate", DrilledPlate());
  for (const bool reduced_memory : {false, true}) {
    Wrap([&](TvxRootDANode& root) {
      PatchSmallHoles(root);
      root.SetMSB(false);
      root.SetRMM(reduced_memory);
    });
    Reload();
    EXPECT_TRUE(Has(100 - 4 * pi, 7));
    source_.SaveAndReload(target_);
    // Marks the copier so that the target computes although the source is as it was. If the
    // simplification were lost on this way, the small bore would return, with 8 faces.
    derive_->GetDerivedCopier()->MarkEdited();
    EXPECT_TRUE(Ok(target_.Recompute()));
    EXPECT_TRUE(Has(100 - 4 * pi, 7));
  }
}

TEST_F(Shrinkwrap, CanBeCutOffFromItsSourceAtOnce) {
  source_.PlaceNew("Plate", DrilledPlate());
  Wrap([](TvxRootDANode& root) {
    PatchSmallHoles(root);
    // The derive is simplified first and then stands alone, so the thicker plate that follows must
    // not reach the target.
    root.Options().link_broken = true;
  });
  Change("Plate", DrilledPlate(2));
  Reload();
  EXPECT_TRUE(Has(100 - 4 * pi, 7));
}

TEST_F(Shrinkwrap, SimplifiesAPartOnceHoweverOftenItOccurs) {
  source_.NewPart("Plate").Import(DrilledPlate());
  // The plates are 1 thick and placed 2 apart, so they never touch.
  for (int i = 0; i < 5; ++i) source_.Place("Plate", {0, 0, 2.0 * i});
  TvxRootDANode root;
  ASSERT_TRUE(root.InitializeFrom(source_.Assembly(), target_.Fragment()));
  PatchSmallHoles(root);
  ASSERT_TRUE(root.DetectFeatures());
  EXPECT_EQ(root.GetHoleFeatureCount(), 5);
  EXPECT_EQ(root.GetCutFeatureCount(), 0);
  {
    // The fault lives as long as this block. A pass that fails must not be marked as done, and the
    // call after the block has to succeed on the same node.
    const ObxInjectedFault fault(1);
    EXPECT_FALSE(root.ApplyShrinkwrap(TvxRootDANode::kCheckOnce));
    EXPECT_FALSE(root.GetFaceVisCheckDone());
  }
  ASSERT_TRUE(root.ApplyShrinkwrap(TvxRootDANode::kCheckOnce));
  // A set of body handles: five occurrences that share one simplified body collapse to a single
  // entry, whereas a body simplified for each would give five.
  std::set<ObxBODY> bodies;
  for (const auto* key : root.GetOccurrenceKeys())
    bodies.insert(key->GetBodyOccFeatKey()->GetPendingBodies().bodies.at(0));
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_TRUE(IsSolid(*bodies.begin(), 100 - 4 * pi, 7));
}

TEST_F(Shrinkwrap, RemovesAPartShutInAHousingUntilAWindowShowsIt) {
  // In an assembly of its own, all of which then goes.
  TestAssembly inner("Inner.qzj", source_.Folder());
  inner.PlaceNew("Core", Box({4, 4, 4}, {6, 6, 6}));
  source_.PlaceNew("Housing", Housing(false));
  source_.Place(inner.Assembly());
  Wrap(With({kRemoveGeomByVis, kRemoveWholePartOnly}));
  // The housing is a cube of 10 around a cavity of 8: 1000 - 512 = 488, with 6 faces outside and 6
  // inside. The inner faces are hidden too, but stay because whole parts alone may go.
  EXPECT_TRUE(Has(488, 12));
  Change("Housing", Housing(true));
  // The window takes 1 from the housing and adds 4 faces. The core comes back with its volume of 8
  // and 6 faces, which makes 16 + 6.
  EXPECT_TRUE(Has(487 + 8, 22));
  Change("Housing", Housing(false));
  EXPECT_TRUE(Has(488, 12));
}

TEST_F(Shrinkwrap, WeighsWhatIsSeenAgainstThePercent) {
  source_.PlaceNew("Socket", Less(Box({0, 0, 0}, {6, 6, 6}), {Box({2, 2, 4}, {4, 4, 7})}));
  source_.PlaceNew("Plug", Box({2, 2, 4}, {4, 4, 6}));  // shows one face of six
  // One face of six is about 16.7 percent. At 15 the plug stays, 208 + 8 = 216 with 11 + 6 faces;
  // at 18 it is removed and the empty socket is left.
  for (const auto& [percent, volume, faces] : {std::tuple{15, 216, 17}, {18, 208, 11}}) {
    Wrap([&](TvxRootDANode& root) {
      root.Shrinkwrap().Set(kRemoveGeomByVis, true);
      root.Shrinkwrap().visibility_percent = percent;
    });
    EXPECT_TRUE(Has(volume, faces));
  }
}

TEST_F(Shrinkwrap, APartThatACutLaysOpenIsNotHidden) {
  source_.PlaceNew("Housing", Housing(false));
  source_.PlaceNew("Core", Box({4, 4, 4}, {6, 6, 6}));
  const auto saw = source_.PlaceNew("Saw", Box({-1, -1, 8}, {11, 11, 11}));
  Wrap([&](TvxRootDANode& root) {
    root.SetMSB(false);
    // The saw is subtracted and not added, so visibility has to be judged on the result of the cut
    // and not on the closed housing.
    root.FindBodyNode(saw)->SetState(DerivedState::kCut);
    root.Shrinkwrap().Set(kRemoveGeomByVis, true);
  });
  // Cut off at height 8, the housing is 800 less a cavity of 8 by 8 by 7, and open at the top with
  // 11 faces. The core inside adds 8 and 6 faces.
  EXPECT_TRUE(Has(800 - 448 + 8, 17));
}

TEST_F(Shrinkwrap, HiddenFacesLeaveSolidsClosedAndWorkSurfacesOpen) {
  source_.PlaceNew("Housing", Housing(false));
  source_.PlaceNew("Lid", Box({0, 0, 10}, {10, 10, 11}));
  Wrap(With({kRemoveGeomByVis}));
  // Dropping the hidden cavity faces fills the housing to 1000, and the lid adds 100. The two
  // faces in contact are hidden as well, but remain since each solid needs them to be closed.
  EXPECT_TRUE(Has(1100, 12));
  Wrap([](TvxRootDANode& root) { root.SetWorkingBodyMode(true); });
  // A surface need not be closed, so the two contact faces go as well: 12 - 2.
  EXPECT_EQ(FaceCount(), 10u);
}

TEST_F(Shrinkwrap, SurfacesHideNothingUnlessAskedTo) {
  source_.PlaceNew("Core", Box({4, 4, 4}, {6, 6, 6}));
  source_.PlaceNew("Floor", Box({-1, -1, -1}, {11, 11, 0}));
  TestPart& skin = source_.NewPart("Skin");
  const ObxBODY sheet = Box({0, 0, 0}, {10, 10, 10});
  // Opens the skin at its bottom, which makes it a surface body. The floor lies against that
  // opening, so skin and floor together shut the core in.
  ASSERT_TRUE(
      Ok(obx::delete_faces(sheet, {FaceAt(sheet, {5, 5, 0})}, ObxFaceDeletion::kLeaveOpen)));
  ASSERT_EQ(skin.Import(sheet)->GetType(), Gyx::BodyType::kSurface);
  source_.Place("Skin");
  // With surfaces ignored the floor alone hides nothing, and core and floor both remain. Without
  // that flag the skin counts, and the core goes.
  Wrap(With({kRemoveGeomByVis, kRemoveWholePartOnly, kIgnoreSurfForVis}));
  EXPECT_EQ(target_.Part()->GetSolidBodies().size(), 2u);
  Wrap(With({kRemoveGeomByVis, kRemoveWholePartOnly}));
  EXPECT_EQ(target_.Part()->GetSolidBodies().size(), 1u);
}

TEST_F(Shrinkwrap, ExportsWorkGeometryOnlyWhenAskedAndThenOverUpdates) {
  source_.PlaceNew("Plate", DrilledPlate());
  const auto point = QoxSketchUtil::NewWorkPoint(source_.Part("Plate").Fragment(), {1, 2, 3});
  const auto is_derived = [&] {
    return !derive_->GetDerivedAssemblyCopier()->FindSrcKeyOf(point).IsNull();
  };
  // The second pass edits the derive that the first one made, so the option is also tested as
  // switched on later. The plate's argument differs between the passes, which gives each update a
  // real change to process.
  for (const bool exports : {false, true}) {
    Wrap([&](TvxRootDANode& root) {
      root.Options().export_work_geometry = exports;
      ASSERT_TRUE(root.ApplyDV(root.GetDV(), true));
    });
    EXPECT_EQ(is_derived(), exports);
    Reload();
    Change("Plate", DrilledPlate(exports ? 2 : 3));
    EXPECT_EQ(is_derived(), exports);
  }
}

TEST_F(Shrinkwrap, WorkSurfacesTakeTheVolumeOfTheirSource) {
  // The level of detail is created before the cubes are placed, as C++17 evaluates the object of a
  // call before its arguments. It leaves out the small cube.
  QoxLevelOfDetail::FindOrAdd(source_.Assembly(), L"Outline")
      ->SetSuppressed(PlaceThreeCubes(), true);
  // Scaling by 2 multiplies volumes by 8: 8064 for the chosen level of detail, 8072 for the master
  // with the small cube.
  for (const auto& [of_master, volume] : {std::pair{false, 8 * 1008.0}, {true, 8 * 1009.0}}) {
    Wrap([&](TvxRootDANode& root) {
      ASSERT_TRUE(root.SetLOD(L"Outline"));
      root.SetWorkingBodyMode(true);
      root.SetScaleExpression(L"2");
      root.Shrinkwrap().Set(kCopyMasterLODMassProps, of_master);
    });
    source_.SaveAndReload(target_);
    const auto taken = SvxMassProp::Get()->GetMassProps(target_.Part()->GetBodies().at(0));
    // Absent mass properties are replaced by a default state, so they fail the comparison instead
    // of ending the test.
    EXPECT_NEAR(taken.value_or(ObxMassPropState()).volume, volume, 1e-6);
  }
}

TEST_F(Shrinkwrap, RealPartsStayValidAndLoseFaces) {
  for (const char* name : {"Pump_TopCover", "CrankArm"}) {
    const ObxBODY model = SampleModel(std::string("occ/") + name + ".brep");
    const size_t faces_before = obx::get_all_faces(model).size();
    const auto path = source_.PlaceNew(name, model);
    Wrap(With({kRemoveGeomByVis, kRemovePartBySize, kRemoveInternalVoids, kPatchExternalHole,
               kPatchAllExternalHole, kRemoveCut, kRemoveAllCut, kRemoveFillet, kRemoveAllFillet,
               kRemoveChamfer, kRemoveAllChamfer}));
    const auto solids = target_.Part()->GetSolidModelerBodies();
    ASSERT_EQ(solids.size(), 1u) << name;
    EXPECT_TRUE(IsValid(solids[0])) << name;
    EXPECT_LT(FaceCount(), faces_before) << name;
    // Leaves the next model alone in the assembly, as the check for exactly one solid expects. The
    // derive itself stays and is edited in the next round.
    source_.Assembly()->Remove(source_.Instance(path));
  }
}

TEST_F(Shrinkwrap, ShowsAndReadsLengthsInTheUnitsOfTheDocument) {
  using namespace TvxShrinkwrapUtil;
  constexpr auto kMillimeter = QoxUnitComplex::Length(QoxLengthUnit::kMillimeter);
  for (const auto& [value, text] :
       {std::pair{1.0, L"10 mm"}, {1.25, L"12.5 mm"}, {10.0, L"100 mm"}})
    EXPECT_EQ(Convert2String(value, target_.Fragment(), kMillimeter, kTrimmed), text);
  // Text that is no number yields 1.0 here, not an error.
  EXPECT_EQ(Convert2Double(L"abc", target_.Fragment(), kMillimeter), 1.0);
  // Rounds in the shown unit: 12.3456789 mm becomes 12.346 mm, which is 1.2346 in model units.
  EXPECT_NEAR(GetDoubleWithPrecision(1.23456789, target_.Fragment(), kMillimeter), 1.2346, 1e-12);
}

TEST_F(Shrinkwrap, TellsTheLoopsOfHolesFromOthers) {
  const auto loops = obx::get_all_loops(FaceAt(DrilledPlate(), {5, 5, 1}));
  EXPECT_EQ(std::ranges::count_if(loops, TvxShrinkwrapUtil::IsHoleLoop), 2);
  // The first loop is the outer one, four sides of 10, and is the one not counted as a hole.
  EXPECT_NEAR(TvxShrinkwrapUtil::GetLoopPerimeter(loops.front()), 40, 1e-9);
}

}  // namespace
