/*
 * Drives a derived assembly from placed source parts to the finished body in the target part, and
 * checks the outcome by volume, face count, position and entity names. Every test builds a Rig,
 * which owns the source assembly, the target part and the derive between them. As a rule a test
 * places parts, calls Derive, then changes the source or edits the derive and looks at the body
 * again. A moved source instance needs the source recomputed first and the target second, so the
 * tests keep that order. The Rig's readers look into the target afresh on each call, so they still
 * serve after an update or a reload.
 */
#include <gmock/gmock.h>

#include <numbers>
#include <set>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "module/derive/occurrences/reduced_memory_body_key_builder.h"
#include "platform/kernel/operation_count.h"
#include "platform/kernel/topology.h"
#include "platform/model/compute/engine.h"
#include "platform/model/compute/reduced_memory.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/naming/matching.h"
#include "platform/naming/name_util.h"
#include "tests/support/test_assembly.h"

namespace {

using enum DerivedState;
using solids::Box;
using solids::Ok;
using std::numbers::pi;
using testing::ElementsAre;
using Choices = std::vector<std::pair<QoxPassiveOccPath, DerivedState>>;

// Each path must name an occurrence below this root, because the node that comes back is used
// without a check. Occurrences that are not listed keep the state they had, which matters when
// this runs inside an Edit.
void Take(TvxRootDANode& root, const Choices& choices) {
  for (const auto& [path, state] : choices) root.FindBodyNode(path)->SetState(state);
}

struct Rig {
  // Into a single body, unless `more` says otherwise.
  void Derive(const Choices& choices = {}, const TestAssemblyDerive::Choose& more = {}) {
    // Destroys any earlier derive of this rig before it makes the new one. The callback sets the
    // single body first, then the states, and runs the caller's part last, so the caller can
    // override both, as the bounding box test does with SetMSB(true).
    derive.emplace(target, source.Assembly(), [&](TvxRootDANode& root) {
      root.SetMSB(false);
      Take(root, choices);
      if (more) more(root);
    });
  }
  // Derive must have run before this, since the optional is dereferenced without a check.
  ZmoRef<QoxDerivedAssembly> Collector() const {
    return ZmoCast<QoxDerivedAssembly>(derive->Collector());
  }
  // The index follows the order of the occurrence features, which is not the order of placing:
  // joined occurrences come ahead of cut ones.
  ZmoRef<QoxDerivedOccFeature> Feature(size_t index) const {
    return ZmoCast<QoxDerivedOccFeature>(Collector()->GetOccurrenceFeatures().at(index));
  }
  ZmoRef<QoxBody> Body() const { return target.Part()->GetStoredSolidBody(); }
  // Counts bodies that hold geometry but are not results of the part, which is where the
  // occurrences' intermediate bodies show up. Three occurrences made into one body give 2 in the
  // ordinary mode and 0 in reduced-memory mode.
  size_t CachedBodies() const {
    return std::ranges::count_if(target.Fragment()->GetNodesOf<QoxBody>(), [](const auto& body) {
      return !body->IsResult() && !body->IsNull();
    });
  }

  // The order of these members matters. The target is created in the source's folder, so the
  // source has to exist first, and on destruction the derive goes first, then the target, then the
  // source.
  TestAssembly source;
  TestPart target{"Target.qzk", source.Folder()};
  std::optional<TestAssemblyDerive> derive;
};

TEST(DerivedAssembly, JoinsBeforeItCutsAndFollowsItsSource) {
  for (const bool reduced_memory : {false, true}) {
    SCOPED_TRACE(reduced_memory);
    Rig rig;
    // The pin is placed first but cut last. If it were cut before the second block joined, the
    // feature order checked below would differ.
    const auto pin = rig.source.PlaceNew("Pin", solids::Cylinder({10, 10, -5}, 4, 20));
    const auto block = rig.source.NewPart("Block").Box({0, 0, 0}, {40, 20, 10});
    rig.source.Place("Block");
    const auto second = rig.source.Place("Block", {30, 0, 0});
    rig.Derive({{pin, kCut}}, [&](auto& root) { root.SetRMM(reduced_memory); });
    EXPECT_TRUE(Ok(rig.target.Result()));
    // The blocks span x from 0 to 40 and from 30 to 70, so together they are 70 x 20 x 10 = 14000.
    // The pin of radius 4 passes through the full thickness of 10 and removes 16 * 10 * pi. Six
    // outer faces and the wall of the hole make 7.
    EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), {14000 - 160 * pi, 7}));
    EXPECT_THAT((std::vector{rig.Feature(0)->GetBrowserLabel(), rig.Feature(1)->GetBrowserLabel(),
                             rig.Feature(2)->GetBrowserLabel()}),
                ElementsAre(L"Block.qzk:1", L"Block.qzk:2", L"Pin.qzk:1"));
    EXPECT_EQ(rig.CachedBodies(), reduced_memory ? 0u : 2u);

    rig.source.Part("Block").Reimport(block, Box({0, 0, 0}, {35, 20, 10}));
    // The change in the source only marks the derive as out of date. The body keeps its old volume
    // until the target is recomputed.
    EXPECT_TRUE(rig.Collector()->IsOutOfDate());
    EXPECT_TRUE(HasFigures(rig.Body(), 14000 - 160 * pi));
    EXPECT_TRUE(Ok(rig.target.Recompute()));
    // Both occurrences show the same part, so the shorter block ends the second one at 30 + 35 =
    // 65, and 65 x 20 x 10 = 13000.
    EXPECT_TRUE(HasFigures(rig.Body(), {13000 - 160 * pi, 7}));

    rig.source.SaveAndReload(rig.target);
    rig.source.Document();
    rig.source.Instance(second)->SetPosition(ZuGeMatrix3d::translation({20, 0, 0}));
    EXPECT_TRUE(Ok(rig.source.Recompute()));
    EXPECT_TRUE(Ok(rig.target.Recompute()));
    // The second block now spans 20 to 55, and 55 x 20 x 10 = 11000. The hole at x = 10 lies in
    // the first block alone and is unaffected.
    EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), {11000 - 160 * pi, 7}));
    EXPECT_EQ(rig.CachedBodies(), reduced_memory ? 0u : 2u);

    EXPECT_TRUE(Ok(rig.derive->Copier()->BreakLink()));
    EXPECT_TRUE(Ok(rig.target.Recompute()));
    rig.source.Part("Block").Document();
    rig.source.Part("Block").Reimport(block, Box({0, 0, 0}, {1, 1, 1}));
    // With the link broken the part lives on what it holds itself, so shrinking the source block
    // to a unit cube changes nothing.
    EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), {11000 - 160 * pi, 7}));
  }
}

// In reduced-memory mode the occurrences accumulate outside the part, so every one of them computes
// again whenever one does, and the copier holds nothing once an update is over.
TEST(DerivedAssembly, InReducedMemoryModeUpdatesToWhatAFreshDeriveGives) {
  Rig rig;
  rig.source.PlaceNew("Plate", Box({0, 0, 0}, {10, 10, 1}));
  rig.source.PlaceNew("Pin", solids::Cylinder({2, 2, 0.5}, 0.5, 2));
  rig.source.Place("Pin", {5, 0, 0});
  const auto hole = rig.source.PlaceNew("Hole", solids::Cylinder({5, 7, -1}, 1, 3));
  rig.Derive({{hole, kCut}}, [](auto& root) { root.SetRMM(true); });
  // The plate gives 100 and the hole takes pi from its thickness of 1. Each pin runs from z = 0.5
  // to 2.5 and the plate ends at z = 1, so only 1.5 of its height adds volume. A radius of 0.5
  // gives 100 - pi + 0.75 * pi.
  const auto Volume = [](double pin_radius) {
    return 100 - pi + 2 * pi * pin_radius * pin_radius * 1.5;
  };
  // Tells whether the copier's working set still has a body in it, which must be false outside an
  // update.
  const auto Holds = [&] {
    return !!ZmoCast<QoxDerivedAssemblyCopier>(rig.derive->Copier())
                 ->WorkingSet()
                 .reduced_memory_body;
  };
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), Volume(0.5)));
  EXPECT_FALSE(Holds());

  // Marks only the second pin. If the other occurrences did not compute along with it, the volume
  // would lack them.
  rig.Feature(2)->MarkEdited();
  EXPECT_TRUE(Ok(rig.target.Recompute()));
  EXPECT_TRUE(HasFigures(rig.Body(), Volume(0.5)));

  rig.source.Part("Pin").Reimport(rig.source.Part("Pin").Part()->GetBodies().front(),
                                  solids::Cylinder({2, 2, 0.5}, 0.25, 2));
  EXPECT_TRUE(Ok(rig.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), Volume(0.25)));
  EXPECT_FALSE(Holds());

  // Derives the same source a second time into an empty part with the same settings. The updated
  // body has to agree with this one, so nothing of the earlier pins may have stayed behind in it.
  TestPart fresh("Fresh.qzk", rig.source.Folder());
  const TestAssemblyDerive again(fresh, rig.source.Assembly(), [&](auto& root) {
    root.SetMSB(false);
    root.SetRMM(true);
    Take(root, {{hole, kCut}});
  });
  EXPECT_NEAR(solids::Volume(fresh.Part()->GetStoredSolidBody()->GetModelerBody()),
              solids::Volume(rig.Body()->GetModelerBody()), 1e-9);
}

// In reduced-memory mode the body so far stands in for the part's own in the compute's context
// until the derive's last feature has computed, and no longer.
TEST(DerivedAssembly, InReducedMemoryModeLeavesTheBodySoFarInTheContext) {
  Rig rig;
  rig.source.PlaceNew("Plate", Box({0, 0, 0}, {10, 10, 1}));
  rig.source.PlaceNew("Pin", Box({1, 1, 1}, {2, 2, 3}));
  rig.Derive({}, [](auto& root) { root.SetRMM(true); });
  ASSERT_TRUE(IsStableSolid(rig.target, rig.Body(), 102));
  // The finishing feature is told apart by the type of its key builder, so the search goes over
  // all derived features of the fragment.
  ZmoRef<QoxDerivedOccFeature> finishing;
  for (const auto& feature : rig.target.Fragment()->GetNodesOf<QoxDerivedOccFeature>())
    if (ZmoIs<QoxDARMMFeatKeyBuilder>(feature->GetKeyBuilder())) finishing = feature;
  ASSERT_TRUE(finishing);

  // The test passes in its own context so that it can read the attribute after the compute has
  // returned.
  QoxComputeContext context;
  auto& surrogate = context.AddAttribute<QoxComputeContextRMMBodySurrogateAttrib>();
  // With the finishing feature suppressed, nothing takes the accumulated body out of the context.
  // The edit on the first occurrence makes the others run, and the surrogate stays behind to be
  // inspected.
  finishing->SetDirectlySuppressed();
  rig.Feature(0)->MarkEdited();
  EXPECT_TRUE(Ok(QoxComputeEngine::Recompute(rig.target.Fragment(), &context)));
  ASSERT_TRUE(surrogate.GetBody());
  // The plate is 10 x 10 x 1 and the pin on top of it 1 x 1 x 2, which makes 102. The state
  // recorded beside the geometry is the part body that it stands in for.
  EXPECT_NEAR(solids::Volume(surrogate.GetBody()), 102, 1e-9);
  EXPECT_EQ(surrogate.GetBodyState(), rig.Body());

  // The same context is used again on purpose: the finishing feature has to find the body left
  // there, bring it into the part and clear both the geometry and the state.
  finishing->SetUnsuppressed();
  EXPECT_TRUE(Ok(QoxComputeEngine::Recompute(rig.target.Fragment(), &context)));
  EXPECT_FALSE(surrogate.GetBody());
  EXPECT_FALSE(surrogate.GetBodyState());
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), 102));
}

// An update that the kernel fails at any of its operations leaves the part as it was, whole, in
// either mode, and the next one brings the change.
TEST(DerivedAssembly, KeepsItsBodyWhenAnUpdateFailsAtAnyOperation) {
  for (const bool reduced_memory : {false, true}) {
    Rig rig;
    const auto plate = rig.source.NewPart("Plate").Box({0, 0, 0}, {10, 10, 1});
    rig.source.Place("Plate");
    for (const double x : {1, 4, 7}) rig.source.PlaceNew("Pin", Box({x, 1, 1}, {x + 1, 2, 3}));
    rig.Derive({}, [&](auto& root) { root.SetRMM(reduced_memory); });
    ASSERT_TRUE(Ok(rig.target.Result()));
    double thickness = 1;
    // Fails the first operation, then the second, and so on. The loop has no bound of its own: it
    // ends at the first n that the update does not reach, when the fault has not fired and the
    // update must simply succeed.
    for (uint64_t n = 1;; ++n) {
      SCOPED_TRACE(testing::Message()
                   << "operation " << n << ", reduced memory " << reduced_memory);
      const double before = solids::Volume(rig.Body()->GetModelerBody());
      const double next = thickness + 1;
      // The plate grows downwards from its top at z = 1, so the three pins of volume 2 stay on it
      // and add 6. In the first round the thickness goes from 1 to 2 and the volume from 106 to
      // 206.
      rig.source.Part("Plate").Reimport(plate, Box({0, 0, 1 - next}, {10, 10, 1}));
      const double expected = 100 * next + 6;
      {
        // The fault lives only in this block, so the recompute after it runs undisturbed.
        const ObxInjectedFault fault(n);
        const WyxResult result = rig.target.Recompute();
        if (!fault.Fired()) {
          EXPECT_NEAR(solids::Volume(rig.Body()->GetModelerBody()), expected, 1e-6);
          break;
        }
        // A fault that fired need not fail the update. If the result is good the body must have
        // the new volume, and if not it must have the old one, but never something in between.
        EXPECT_NEAR(solids::Volume(rig.Body()->GetModelerBody()), result.IsOk() ? expected : before,
                    1e-6);
      }
      // Asks for the update again after the failed one. The body must reach the new volume here,
      // because the next round takes it as its starting point.
      rig.Collector()->SetOutOfDate();
      EXPECT_TRUE(Ok(rig.target.Recompute()));
      ASSERT_NEAR(solids::Volume(rig.Body()->GetModelerBody()), expected, 1e-6);
      thickness = next;
    }
  }
}

// While an older file is upgraded a feature may know its derive only by the upgrade's record, and
// no key builder yet: it offers no source for naming, and its compute leaves its body alone.
TEST(DerivedAssembly, AFeatureWithoutItsKeyBuilderAsksNothingOfIt) {
  Rig rig;
  rig.source.PlaceNew("Block", Box({0, 0, 0}, {4, 2, 1}));
  rig.Derive();
  ASSERT_TRUE(Ok(rig.target.Result()));
  const auto feature = rig.Feature(0);
  const auto body = feature->GetState<QoxBody>(QoxDerivedOccBoolean::kBody);
  ASSERT_TRUE(body);
  const ObxBODY before = body->GetModelerBody();
  // The copier and the key builder are fetched while the feature still has both, for the packet
  // below and for putting things back at the end.
  const auto copier = feature->GetDAC();
  const auto key = feature->GetKeyBuilder();
  feature->SetKeyBuilder(nullptr);
  // From here on the packet is what leads the feature to its derive, which the next line confirms.
  QoxDerivedOccFeaturePacket::get(feature, true)->Copier = copier;
  ASSERT_TRUE(feature->GetDA());

  // Both variables start with the opposite of what is expected, a real fragment and false, so the
  // checks show that the call did set them.
  ZmoRef<QoxFragment> fragment = rig.target.Fragment();
  bool is_nested = false;
  EXPECT_TRUE(feature->HasNestedFragmentForNaming(fragment, is_nested, true));
  EXPECT_TRUE(is_nested);
  EXPECT_FALSE(fragment);
  QoxComputeContext context;
  EXPECT_TRUE(Ok(feature->ComputeOccBody(context, body)));
  EXPECT_EQ(body->GetModelerBody(), before);

  feature->SetKeyBuilder(key);
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), 8));
}

TEST(DerivedAssembly, UnitesWhatEachIntersectLeavesOfTheBase) {
  Rig rig;
  rig.source.PlaceNew("Base", Box({0, 0, 0}, {30, 10, 10}));
  const auto first = rig.source.PlaceNew("First", Box({-5, -1, -1}, {5, 11, 11}));
  const auto second = rig.source.PlaceNew("Second", Box({20, -1, -1}, {40, 11, 11}));
  rig.Derive({{first, kIntersect}, {second, kIntersect}});
  // The base spans x from 0 to 30. The first box leaves 0 to 5, which is 500, and the second 20 to
  // 30, which is 1000. The two pieces lie apart, hence 12 faces. Intersecting one after the other
  // would leave nothing, since the boxes do not meet.
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), {1500, 12}));

  rig.Feature(2)->MarkEdited();  // replayed alone, it still finds the base
  EXPECT_TRUE(Ok(rig.target.Recompute()));
  EXPECT_TRUE(HasFigures(rig.Body(), 1500));

  rig.Feature(2)->SetDirectlySuppressed();
  EXPECT_TRUE(Ok(rig.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), 500));

  rig.Feature(2)->SetUnsuppressed();
  // Moves the first box to x from -25 to -15, where it misses the base. It then leaves nothing,
  // and that must not empty the result: the 1000 of the second remain.
  rig.source.Instance(first)->SetPosition(ZuGeMatrix3d::translation({-20, 0, 0}));
  EXPECT_TRUE(Ok(rig.source.Recompute()));
  EXPECT_TRUE(Ok(rig.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), 1000));
}

// Whoever chose an occurrence's bodies may hand over the names that its entities are to answer to.
// The feature keeps them through an update after the source moved, and a reload, until an edit
// hands it others.
TEST(DerivedAssembly, HandsTheFeatureOfAnOccurrenceTheNamesThatItWasGiven) {
  Rig rig;
  const auto cube = rig.source.PlaceNew("Cube", Box({0, 0, 0}, {1, 1, 1}));
  const ObxBODY original = rig.source.Part("Cube").Part()->GetSolidModelerBodies().front();
  FqxGeneratedNames names;
  names.Add(FqxNameUtil::GetName(obx::get_face(original)));
  // The names are captured by copy, so the callback does not depend on how long the caller's
  // argument lives.
  const auto Hand = [&](const FqxGeneratedNames& handed) {
    return [&, handed](TvxRootDANode& root) {
      root.FindBodyNode(cube)->GetKeyAs<TvxBodyOccSrcKey>()->GetBodyOccFeatKey()->SetGeneratedNames(
          handed);
    };
  };
  // A missing attribute and an empty one both come back as an empty list, so the last check holds
  // either way.
  const auto Kept = [&] {
    const auto kept = rig.Feature(0)->FindAttribute<QoxGeneratedNameAttribute>();
    return kept ? std::vector(kept->GetGeneratedNames().begin(), kept->GetGeneratedNames().end())
                : std::vector<FqxName>();
  };
  const std::vector<FqxName> expected(names.begin(), names.end());
  rig.Derive({}, Hand(names));
  EXPECT_EQ(Kept(), expected);

  rig.source.Instance(cube)->SetPosition(ZuGeMatrix3d::translation({5, 0, 0}));
  EXPECT_TRUE(Ok(rig.source.Recompute()));
  EXPECT_TRUE(Ok(rig.target.Recompute()));
  EXPECT_EQ(Kept(), expected);
  rig.target.SaveAndReload();
  EXPECT_EQ(Kept(), expected);
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), 1));

  rig.derive->Edit(Hand({}));
  EXPECT_TRUE(Kept().empty());
}

// Once the feature of an occurrence has made its faces, they answer to the names that they had
// then, through a remake of the source's solid by another feature, which names every face afresh
// there, and through a reload and a replay.
TEST(DerivedAssembly, KeepsTheNamesOfItsFacesWhenTheSourceRemakesItsSolid) {
  Rig rig;
  TestPart& cube = rig.source.NewPart("Cube");
  ZmoRef<QoxBody> made = cube.Box({0, 0, 0}, {2, 1, 1});
  rig.source.Place("Cube");
  rig.Derive();
  const auto NamesOf = [](const ObxBODY& body) {
    std::vector<FqxName> names;
    for (const ObxFACE& face : obx::get_all_faces(body))
      names.push_back(FqxNameUtil::GetName(face));
    return names;
  };
  const auto Names = [&] { return NamesOf(rig.Body()->GetModelerBody()); };
  // Counts the names of the first list that occur anywhere in the second, whatever their
  // positions.
  const auto Shared = [](const std::vector<FqxName>& one, const std::vector<FqxName>& other) {
    return std::ranges::count_if(one,
                                 [&](const auto& name) { return std::ranges::count(other, name); });
  };
  const std::vector<FqxName> first = Names();
  ASSERT_EQ(first.size(), 6u);
  // A set drops duplicates, so a size of 6 shows that no two faces share a name.
  EXPECT_EQ(std::set(first.begin(), first.end()).size(), 6u);
  const std::vector<FqxName> source_first = NamesOf(made->GetModelerBody());

  // Suppresses the feature that made the box and lets a new one make an equal box. The shape stays
  // the same while the source's names change.
  cube.MakerOf(made)->SetDirectlySuppressed();
  made = cube.Box({0, 0, 0}, {2, 1, 1});
  EXPECT_TRUE(Ok(cube.Recompute()));
  // The test rests on this: if the source's faces had kept any of their names, equal names in the
  // target would prove little.
  EXPECT_EQ(Shared(NamesOf(made->GetModelerBody()), source_first), 0);
  EXPECT_TRUE(Ok(rig.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), {2, 6}));
  // The lists are compared in order, so the faces must also be listed in the same sequence as
  // before.
  EXPECT_EQ(Names(), first);

  // An edit that changes nothing still must not rename the faces.
  rig.derive->Edit([](auto&) {});
  EXPECT_EQ(Names(), first);
  rig.target.SaveAndReload();
  EXPECT_EQ(Names(), first);
  rig.Feature(0)->MarkEdited();
  EXPECT_TRUE(Ok(rig.target.Recompute()));
  EXPECT_EQ(Names(), first);
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), {2, 6}));
}

// A box whose edges and vertices carry names of their own, told apart by number, as those of a
// body that a feature made from sketch curves and points do.
ObxBODY BoxWithNamedEdgesAndVertices() {
  const ObxBODY box = Box({0, 0, 0}, {2, 1, 1});
  uint32_t number = 0;
  const auto name = [&](const ObxENTITY& entity) {
    FqxGenTag tag;
    tag.SetProfileNumber(++number);
    FqxNameUtil::MakeGenTagAttrib(entity, FqxFeatureIdentifier::OfNode(1), tag);
  };
  for (const ObxEDGE& edge : obx::get_all_edges(box)) name(edge);
  for (const ObxVERTEX& vertex : obx::get_all_vertices(box)) name(vertex);
  return box;
}

// Edges and vertices with names of their own keep them in the same way, and a name taken before
// the source remade its solid still finds its entity after the remake, an edit and a reload.
TEST(DerivedAssembly, KeepsTheNamesOfItsEdgesAndVerticesWhenTheSourceRemakesItsSolid) {
  Rig rig;
  TestPart& cube = rig.source.NewPart("Cube");
  ZmoRef<QoxBody> made = cube.Import(BoxWithNamedEdgesAndVertices());
  rig.source.Place("Cube");
  rig.Derive();
  const auto Names = [&] {
    std::map<FqxName, ZuGePoint3d> names;
    for (const ObxENTITY& entity :
         FqxNameUtil::GetFeatureEdgesAndVertices(rig.Body()->GetModelerBody(), {}))
      names.emplace(FqxNameUtil::GetName(entity), solids::Middle(entity));
    return names;
  };
  const auto first = Names();
  // A box has 12 edges and 8 vertices. The map would drop a second entity of the same name, so 20
  // entries also mean 20 different names.
  ASSERT_EQ(first.size(), 20u);
  // Matches the names taken at the start against the body as it is now. Each must find exactly one
  // entity, and at its old place, so a name that moved to another edge or matched two would be
  // noticed.
  const auto FindsItsEntities = [&] {
    const FqxMatchingManager matching({rig.Body()->GetModelerBody()});
    return std::ranges::all_of(first, [&](const auto& named) {
      const auto found = matching.MatchName(named.first);
      return found.size() == 1 && solids::Middle(found.front()).distanceTo(named.second) < 1e-9;
    });
  };
  EXPECT_TRUE(FindsItsEntities());

  cube.MakerOf(made)->SetDirectlySuppressed();
  made = cube.Import(BoxWithNamedEdgesAndVertices());
  EXPECT_TRUE(Ok(cube.Recompute()));
  EXPECT_TRUE(Ok(rig.target.Recompute()));
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), {2, 6}));
  EXPECT_EQ(Names(), first);
  EXPECT_TRUE(FindsItsEntities());

  rig.derive->Edit([](auto&) {});
  EXPECT_EQ(Names(), first);
  rig.target.SaveAndReload();
  EXPECT_EQ(Names(), first);
  rig.Feature(0)->MarkEdited();
  EXPECT_TRUE(Ok(rig.target.Recompute()));
  EXPECT_EQ(Names(), first);
  EXPECT_TRUE(FindsItsEntities());
}

TEST(DerivedAssembly, BoxesStandWhereTheirOccurrencesDo) {
  Rig rig;
  rig.source.NewPart("Rod").Cylinder({0, 0, 0}, 5, 20);
  // A braced list is evaluated from left to right, so the rod at x = 100 is placed first and
  // becomes feature 0.
  rig.Derive({{rig.source.Place("Rod", {100, 0, 0}), kBoundingBox},
              {rig.source.Place("Rod", {200, 0, 0}), kBoundingBox}},
             [](auto& root) { root.SetMSB(true); });
  for (const auto& [index, middle] : {std::pair{0, 100.0}, {1, 200.0}}) {
    const auto body = rig.Feature(index)->GetBody();
    // The rod of radius 5 and height 20 has a box of 10 x 10 x 20 = 2000, with its middle halfway
    // up at z = 10.
    EXPECT_TRUE(IsStableSolid(rig.target, body, {2000, 6}));
    EXPECT_EQ(solids::Middle(body->GetModelerBody()), ZuGePoint3d(middle, 0, 10));
  }
}

TEST(DerivedAssembly, ASubAssemblyCanBeBoxedWholeOrTakenApartAgain) {
  Rig rig;
  TestAssembly pair("Pair.qzj", rig.source.Folder());
  pair.NewPart("Cube").Box({0, 0, 0}, {1, 1, 1});
  const auto near = pair.Place("Cube");
  pair.Place("Cube", {4, 0, 0});
  const auto placed = rig.source.Place(pair.Assembly(), ZuGeMatrix3d::translation({0, 10, 0}));
  rig.Derive({{placed, kBoundingBox}}, [](auto& root) { root.SetScaleExpression(L"2"); });
  // The cubes span 0 to 1 and 4 to 5, so their common box is 5 x 1 x 1. Scaled by 2 it is 10 x 2 x
  // 2 = 40. The position scales as well: the middle (2.5, 10.5, 0.5) goes to (5, 21, 1).
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), {40, 6}));
  EXPECT_EQ(solids::Middle(rig.Body()->GetModelerBody()), ZuGePoint3d(5, 21, 1));
  rig.derive->Edit([](auto&) {});
  EXPECT_TRUE(HasFigures(rig.Body(), {40, 6}));

  rig.derive->Edit([&](auto& root) { Take(root, {{placed, kJoin}}); });
  // Joined rather than boxed, the gap between the cubes is empty again: two cubes of 2 x 2 x 2
  // give 16 and 12 faces.
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), {16, 12}));
  // Adding the paths reaches the cube inside the placed sub-assembly. The empty edit that follows
  // checks that the exclusion is remembered.
  rig.derive->Edit([&](auto& root) { Take(root, {{placed + near, kExcluded}}); });
  rig.derive->Edit([](auto&) {});
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), {8, 6}));
  EXPECT_EQ(rig.CachedBodies(), 1u);
}

TEST(DerivedAssembly, RemovesVoidsAfterTheLastOccurrenceEvenAnEmptyOne) {
  Rig rig;
  TestPart& cup = rig.source.NewPart("Cup");
  const auto wall = cup.Box({0, 0, 0}, {20, 20, 10});
  cup.Combine(wall, {cup.Box({5, 5, 5}, {15, 15, 10})}, QoxOperation::kCut);
  rig.source.Place("Cup");
  rig.source.PlaceNew("Lid", Box({0, 0, 10}, {20, 20, 12}));
  rig.source.NewPart("Empty");
  rig.source.Place("Empty");
  rig.Derive();
  // The cup is 4000 less a hollow of 500 and the lid adds 800, which makes 4300. The lid closes
  // the hollow, so removing voids fills it to 4800 and leaves the 6 outer faces.
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), 4300));
  rig.derive->Edit([](auto& root) { root.SetRemoveInternalVoids(true); });
  EXPECT_TRUE(IsStableSolid(rig.target, rig.Body(), {4800, 6}));

  // Suppresses the occurrence of the empty part, the last in order. The voids must still be
  // removed with that feature out of the way.
  rig.Feature(2)->SetDirectlySuppressed();
  EXPECT_TRUE(Ok(rig.target.Recompute()));
  EXPECT_TRUE(HasFigures(rig.Body(), {4800, 6}));
}

TEST(DerivedAssembly, AJoinThatFailsIsNamedOrKeptApart) {
  for (const bool keep_apart : {false, true}) {
    Rig rig;
    rig.source.PlaceNew("Left", Box({0, 0, 0}, {2, 1, 1}));
    rig.source.PlaceNew("Right", Box({1, 0, 0}, {4, 1, 1}));
    rig.Derive({}, [&](auto& root) { root.SetCopyBodyOnJoinFail(keep_apart); });

    rig.Feature(1)->MarkEdited();
    {
      const ObxInjectedFault fault(3);  // after the copy and the move
      (void)rig.target.Recompute();
    }
    // Left has a volume of 2 and Right 3. The part's body must stay at Left alone in both cases,
    // without a half-made join.
    EXPECT_TRUE(HasFigures(rig.Body(), 2));
    if (keep_apart) {
      EXPECT_TRUE(Ok(rig.target.Result()));
      EXPECT_TRUE(rig.Collector()->IsHealthy());
      EXPECT_TRUE(IsStableSolid(rig.target, rig.Feature(1)->GetBody(), 3));
      // The option has to be switched off for the occurrence to try its join again.
      rig.derive->Edit([](auto& root) { root.SetCopyBodyOnJoinFail(false); });
    } else {
      EXPECT_TRUE(rig.Feature(1)->IsComatose());
      EXPECT_TRUE(rig.Collector()->IsSick());
      // Computes the collector directly to get at its report, which must name the occurrence that
      // failed.
      const WyxResult report = rig.Collector()->Compute(nullptr);
      EXPECT_EQ(report.Code(), 0xE03901A0);
      EXPECT_THAT(Wyx::ToUtf8(report.Text()), testing::HasSubstr("Right.qzk:1"));
    }
    EXPECT_TRUE(Ok(rig.target.RecomputeAll()));
    // The boxes span 0 to 2 and 1 to 4, so once joined they are 4 long and not 5.
    EXPECT_TRUE(HasFigures(rig.Body(), {4, 6}));
    EXPECT_EQ(rig.target.Part()->GetBodies().size(), 1u);
  }
}

TEST(DerivedAssembly, ChangesBetweenItsModes) {
  Rig rig;
  rig.source.NewPart("Cube").Box({0, 0, 0}, {2, 2, 2});
  rig.source.Place("Cube");
  rig.source.Place("Cube", {1, 0, 0});
  rig.Derive();
  // Each row is an edit of the state left by the row before, so the order of the rows decides
  // which changes of mode are tried. Two cubes of 8 that overlap by half give 16 apart and 12
  // united. With work_surface on, both sit ununited in one body that does not count as solid.
  const struct {
    bool separate, work_surface, reduced_memory;
    size_t solids, bodies;
    double volume;
  } modes[] = {{true, false, false, 2, 2, 16}, {false, true, false, 0, 1, 16},
               {false, false, true, 1, 1, 12}, {true, false, true, 2, 2, 16},
               {true, true, true, 0, 1, 16},   {false, false, false, 1, 1, 12}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(&mode - modes);
    rig.derive->Edit([&](auto& root) {
      root.SetMSB(mode.separate);
      root.SetWorkingBodyMode(mode.work_surface);
      root.SetRMM(mode.reduced_memory);
    });
    EXPECT_TRUE(Ok(rig.target.Result()));
    rig.target.SaveAndReload();
    EXPECT_EQ(rig.target.Part()->GetSolidBodies().size(), mode.solids);
    EXPECT_EQ(rig.target.Part()->GetBodies().size(), mode.bodies);
    EXPECT_EQ(rig.CachedBodies(), mode.reduced_memory ? 0u : 1u);
    double volume = 0;
    // One body may hold several pieces of geometry, so the volume is summed over all of them.
    for (const auto& body : rig.target.Part()->GetBodies())
      for (const ObxBODY& geometry : body->GetModelerBodies()) volume += solids::Volume(geometry);
    EXPECT_NEAR(volume, mode.volume, 1e-9);
  }
}

TEST(DerivedAssembly, ClicksStepThroughTheStatesThatItsOptionsAllow) {
  Rig rig;
  const auto cube = rig.source.PlaceNew("Cube", Box({0, 0, 0}, {1, 1, 1}));
  const struct {
    bool separate, follows_view;
    // The states that successive clicks must give. The last is kJoin, where a node starts when
    // nothing was chosen, so each row is one full round. Separate bodies rule out kCut and
    // kIntersect, and following the view rules out kExcluded.
    std::vector<DerivedState> states;
  } cycles[] = {{false, false, {kExcluded, kCut, kBoundingBox, kIntersect, kJoin}},
                {true, false, {kExcluded, kBoundingBox, kJoin}},
                {false, true, {kCut, kBoundingBox, kIntersect, kJoin}},
                {true, true, {kBoundingBox, kJoin}}};
  for (const auto& cycle : cycles) {
    // Each cycle gets a fresh root, so no state is carried over from the one before.
    TvxRootDANode root;
    ASSERT_TRUE(root.InitializeFrom(rig.source.Assembly(), rig.target.Fragment()));
    root.SetMSB(cycle.separate);
    root.SetAssocDV(cycle.follows_view);
    for (const DerivedState state : cycle.states)
      EXPECT_EQ(root.FindBodyNode(cube)->Click(), state);
  }
}

}  // namespace
