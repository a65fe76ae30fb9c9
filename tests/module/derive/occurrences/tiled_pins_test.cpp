// A plate with enough pins on it that the kernel combines them tile by tile. What the derive makes
// must not tell: the same solid, and every face, edge and vertex with the name that one boolean
// after the other gives it.
#include <gmock/gmock.h>

#include <numbers>
#include <set>
#include <tuple>

#include "module/derive/documents/assembly/da_root_node.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "platform/kernel/operation_count.h"
#include "platform/kernel/topology.h"
#include "platform/naming/name_making.h"
#include "platform/naming/name_util.h"
#include "tests/support/test_assembly.h"

namespace {

using enum DerivedState;
using std::numbers::pi;

constexpr int kPinsPerSide = 15;
constexpr double kPitch = 2, kRadius = 0.4, kPinBase = 0.5, kPinHeight = 2;
constexpr double kSide = kPitch * kPinsPerSide;

// Each entity by its kind, its place and its name.
using Names = std::multiset<std::tuple<int, long, long, long, FqxName>>;

Names NamesOf(const ObxBODY& body) {
  Names names;
  const FqxNameMakingManager making;
  const auto add = [&](const ObxENTITY& entity, const FqxName& name) {
    EXPECT_TRUE(name);
    const ZuGePoint3d middle = obx::get_entity_box(entity).Center();
    const auto rounded = [](double value) { return std::lround(value * 1e4); };
    names.emplace(static_cast<int>(entity.Kind()), rounded(middle.x), rounded(middle.y),
                  rounded(middle.z), name);
  };
  for (const ObxFACE& face : obx::get_all_faces(body)) add(face, FqxNameUtil::GetName(face));
  for (const ObxEDGE& edge : obx::get_all_edges(body)) add(edge, making.MakeName(edge));
  for (const ObxVERTEX& vertex : obx::get_all_vertices(body)) add(vertex, making.MakeName(vertex));
  return names;
}

struct Outcome {
  uint64_t tiled = 0;
  Names names;
};

// Tiles only where the kernel may put the booleans off and do them together; a derive that keeps
// apart the bodies that fail to join asks for the effect of each at once.
Outcome Derived(DerivedState state, bool one_at_a_time) {
  TestAssembly source;
  TestPart target{"Target.qzk", source.Folder()};
  source.PlaceNew("Plate", solids::Box({0, 0, 0}, {kSide, kSide, 1}));
  source.NewPart("Pin").Cylinder({kPitch / 2, kPitch / 2, kPinBase}, kRadius, kPinHeight);
  std::vector<QoxPassiveOccPath> pins;
  for (int row = 0; row < kPinsPerSide; ++row)
    for (int column = 0; column < kPinsPerSide; ++column)
      pins.push_back(source.Place("Pin", {kPitch * column, kPitch * row, 0}));

  const uint64_t before = obx::tiled_boolean_count();
  const TestAssemblyDerive derive(target, source.Assembly(), [&](TvxRootDANode& root) {
    root.SetMSB(false);
    root.SetCopyBodyOnJoinFail(one_at_a_time);
    for (const QoxPassiveOccPath& pin : pins) root.FindBodyNode(pin)->SetState(state);
  });
  Outcome outcome{obx::tiled_boolean_count() - before, {}};
  EXPECT_TRUE(solids::Ok(target.Result()));
  const ZmoRef<QoxBody> body = target.Part()->GetStoredSolidBody();
  if (!body) {
    ADD_FAILURE() << "no body";
    return outcome;
  }

  const double sunk = 1 - kPinBase;
  const double each = pi * kRadius * kRadius * (state == kJoin ? kPinHeight - sunk : -sunk);
  // The plate's six faces, and for each pin its side and its top, or the hole's side and bottom.
  const size_t faces = 6 + 2 * pins.size();
  const SolidFigures figures{kSide * kSide + pins.size() * each, faces};
  // Done one at a time, a recompute takes long; the names tell whether it gave the same.
  EXPECT_TRUE(one_at_a_time ? HasFigures(body, figures) : IsStableSolid(target, body, figures));
  outcome.names = NamesOf(body->GetModelerBody());
  return outcome;
}

TEST(DerivedAssembly, ManyPinsCombinedTileByTileGiveWhatOneBooleanAfterTheOtherGives) {
  for (const DerivedState state : {kJoin, kCut}) {
    SCOPED_TRACE(state == kJoin ? "join" : "cut");
    const Outcome tiled = Derived(state, false), plain = Derived(state, true);
    EXPECT_EQ(tiled.tiled, 1u);
    EXPECT_EQ(plain.tiled, 0u);
    EXPECT_EQ(tiled.names.size(), plain.names.size());
    EXPECT_TRUE(tiled.names == plain.names);
  }
}

}  // namespace
