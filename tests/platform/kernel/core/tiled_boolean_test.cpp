// A body with many tools spread over it is combined tile by tile. Nobody may be able to tell but by
// the time it takes.
#include <numbers>

#include "platform/kernel/body.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/operation_count.h"
#include "platform/kernel/topology.h"
#include "platform/naming/face_color.h"
#include "platform/naming/name_making.h"
#include "platform/naming/tag_managers.h"
#include "tests/support/interrupt_after.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;
using enum ObxBooleanType;
using std::numbers::pi;

constexpr double kPitch = 2, kRadius = 0.4, kPinHeight = 2, kPinBase = 0.5;

struct Board {
  const char* name;
  ObxBooleanType type;
  int pins_per_side;   // spread over a plate of kPitch by kPitch for each
  int crowded_in = 1;  // the pins stand in the first 1/n of the plate along both sides
  bool merge_faces = true;
  // A bar across the whole plate, through the middle, so that no cut runs across it.
  bool has_bar = false;
  bool tiles = true;
  bool is_round = false;  // the plate a disc that holds the square of pins
};

double Side(const Board& board) { return kPitch * board.pins_per_side; }

// Every face its own colour, which stands for any attribute, and its name, from which the edges and
// vertices take theirs.
ObxBODY Coloured(const ObxBODY& body, const std::wstring& name, uint32_t feature) {
  FqxTagMgrPrimitiveBody(FqxFeatureIdentifier::OfNode(feature)).Tag(body);
  for (int i = 0; const ObxFACE& face : obx::get_all_faces(body))
    FqxFFColorUtil::AttachFFColorAttrib(
        face, FFColorInfo::make(FqxFFColorKind::kFace, name + L"/" + std::to_wstring(i++)));
  return body;
}

std::wstring ColourOf(const ObxFACE& face) {
  const auto colour = FqxFFColorUtil::GetFFColorData(FqxFFColorKind::kFace, face);
  return colour ? colour->name : L"";
}

ObxBODY Pins(const Board& board) {
  std::vector<ObxBODY> pins;
  const double pitch = kPitch / board.crowded_in;
  for (int row = 0; row < board.pins_per_side; ++row)
    for (int column = 0; column < board.pins_per_side; ++column)
      pins.push_back(Coloured(Cylinder({pitch * (column + 0.5), pitch * (row + 0.5), kPinBase},
                                       kRadius / board.crowded_in, kPinHeight),
                              L"Pin" + std::to_wstring(pins.size()), pins.size() + 3));
  const double middle = Side(board) / 2;
  if (board.has_bar)
    pins.push_back(
        Coloured(Box({0, middle - 0.5, kPinBase}, {Side(board), middle + 0.5, 2}), L"Bar", 2));
  const ObxBODY all = pins.front();
  EXPECT_TRUE(Ok(obx::combine_bodies({pins.begin() + 1, pins.end()}, all)));
  return all;
}

// Faces by id, colour, area and place; edges by id, the ids of their faces and their place;
// vertices by id, the ids of their edges and their place; and the names of edges and vertices.
struct Outcome {
  double volume;
  std::multiset<std::tuple<uint32_t, std::wstring, long, long, long, long>> faces;
  std::multiset<std::tuple<uint32_t, uint32_t, uint32_t, long>> edges;
  std::multiset<std::tuple<uint32_t, std::vector<uint32_t>, long>> vertices;
  std::map<uint32_t, FqxName> names;
  size_t lumps;
};

Outcome Combined(const Board& board, bool may_tile, uint64_t& tiled) {
  const double middle = Side(board) / 2, reach = middle * std::numbers::sqrt2;
  const ObxBODY plate = Coloured(board.is_round ? Cylinder({middle, middle, 0}, reach, 1)
                                                : Box({0, 0, 0}, {Side(board), Side(board), 1}),
                                 L"Plate", 1);
  const uint64_t before = obx::tiled_boolean_count();
  EXPECT_TRUE(Ok(obx::boolean(Pins(board), plate, board.type,
                              {.merge_faces = board.merge_faces, .may_tile = may_tile})));
  tiled = obx::tiled_boolean_count() - before;
  EXPECT_TRUE(IsValid(plate));
  Outcome outcome{Volume(plate), {}, {}, {}, {}, obx::get_all_lumps(plate).size()};
  const auto rounded = [](double value) { return std::lround(value * 1e4); };
  const auto place = [&](ZuGePoint3d at) { return rounded(at.x + 2 * at.y + 3 * at.z); };
  const FqxNameMakingManager names;
  for (const ObxFACE& face : obx::get_all_faces(plate)) {
    const ZuGePoint3d middle = Middle(face);
    EXPECT_NE(ColourOf(face), L"");
    outcome.faces.emplace(face.Id(), ColourOf(face), rounded(Area(face)), rounded(middle.x),
                          rounded(middle.y), rounded(middle.z));
  }
  for (const ObxEDGE& edge : obx::get_all_edges(plate)) {
    std::vector<uint32_t> ids;
    for (const ObxFACE& face : obx::get_ordered_faces_on_edge(edge)) ids.push_back(face.Id());
    std::ranges::sort(ids);
    EXPECT_EQ(ids.size(), 2u);
    const ZuGePoint3d middle = Middle(edge);
    outcome.edges.emplace(edge.Id(), ids.front(), ids.back(), place(middle));
    const FqxName name = names.MakeName(edge);
    EXPECT_TRUE(name);
    outcome.names.emplace(edge.Id(), name);
  }
  for (const ObxVERTEX& vertex : obx::get_all_vertices(plate)) {
    std::vector<uint32_t> ids;
    for (const ObxEDGE& edge : obx::get_edges_at_vertex(vertex)) ids.push_back(edge.Id());
    std::ranges::sort(ids);
    outcome.vertices.emplace(vertex.Id(), ids, place(obx::get_position(vertex)));
    const FqxName name = names.MakeName(vertex);
    EXPECT_TRUE(name);
    outcome.names.emplace(vertex.Id(), name);
  }
  return outcome;
}

class TiledBoolean : public testing::TestWithParam<Board> {};

TEST_P(TiledBoolean, GivesWhatOneBooleanGives) {
  const Board& board = GetParam();
  uint64_t tiled = 0, plain_tiled = 0;
  const Outcome fast = Combined(board, true, tiled);
  const Outcome plain = Combined(board, false, plain_tiled);
  EXPECT_EQ(tiled, board.tiles ? 1u : 0u);
  EXPECT_EQ(plain_tiled, 0u);

  const double sunk = 1 - kPinBase, pins = std::pow(board.pins_per_side, 2);
  const double pin_area = pi * std::pow(kRadius / board.crowded_in, 2);
  const double plate =
      board.is_round ? pi * Side(board) * Side(board) / 2 : Side(board) * Side(board);
  double volume = plate + pins * pin_area * (board.type == kUnite ? kPinHeight - sunk : -sunk);
  if (board.has_bar) volume += Side(board) * (board.type == kUnite ? 1 : -sunk);
  EXPECT_NEAR(fast.volume, volume, 1e-6 * volume);
  EXPECT_NEAR(plain.volume, volume, 1e-6 * volume);
  EXPECT_EQ(fast.lumps, 1u);
  EXPECT_EQ(fast.faces.size(), plain.faces.size());
  EXPECT_EQ(fast.edges.size(), plain.edges.size());
  EXPECT_TRUE(fast.faces == plain.faces);
  EXPECT_TRUE(fast.edges == plain.edges);
  EXPECT_TRUE(fast.vertices == plain.vertices);
  EXPECT_TRUE(fast.names == plain.names);
}

const Board kBoards[] = {
    {"Joined", kUnite, 20},
    {"Cut", kSubtract, 20},
    {"JoinedKeepingSeams", kUnite, 16, 1, false},
    // The cuts move off the pins and round the bar.
    {"WithABarThatEveryCutAlongItWouldCross", kUnite, 16, 1, true, true},
    {"CutWithABar", kSubtract, 16, 1, true, true},
    // Not worth tiles.
    {"FewPins", kUnite, 10, 1, true, false, false},
    {"PinsCrowdedInOneCorner", kUnite, 20, 4, true, false, false},
    // Cuts would divide its round edges.
    {"RoundPlate", kUnite, 20, 1, true, false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Boards, TiledBoolean, testing::ValuesIn(kBoards),
                         [](const auto& info) { return info.param.name; });

// A body of many faces is measured face by face on threads. Of planes and cylinders the kernel's
// integration is exact but for rounding: so is the sum, where the body was made and moved far away.
TEST(TiledResult, IsMeasuredToTheRoundingOfItsFigures) {
  for (const ObxBooleanType type : {kUnite, kSubtract}) {
    SCOPED_TRACE(type == kUnite ? "joined" : "cut");
    const Board board{"", type, 20};
    const double side = Side(board), pins = std::pow(board.pins_per_side, 2);
    const ObxBODY plate = Box({0, 0, 0}, {side, side, 1});
    const uint64_t before = obx::tiled_boolean_count();
    ASSERT_TRUE(Ok(obx::boolean(Pins(board), plate, type)));
    ASSERT_EQ(obx::tiled_boolean_count() - before, 1u);
    ASSERT_GT(obx::get_all_faces(plate).size(), 512u);
    // Above the plate a pin adds its side and top and covers as much of the plate; within it, a
    // hole adds its side and bottom and takes as much away.
    const double sunk = 1 - kPinBase, above = kPinBase + kPinHeight - 1;
    const double volume =
        side * side + pins * pi * kRadius * kRadius * (type == kUnite ? above : -sunk);
    const double area =
        2 * side * side + 4 * side + pins * 2 * pi * kRadius * (type == kUnite ? above : sunk);
    for (const bool moved : {false, true}) {
      SCOPED_TRACE(moved ? "moved" : "where it was made");
      if (moved) {
        ASSERT_TRUE(Ok(obx::translate_body({1e3, -2e3, 50}, plate)));
      }
      EXPECT_NEAR(Volume(plate), volume, 1e-10 * volume);
      EXPECT_NEAR(Area(plate), area, 1e-10 * area);
      EXPECT_NEAR(obx::get_volume(plate), volume, 1e-10 * volume);
    }
  }
}

TEST(LongBoolean, ShowsItsProgressAndStopsSoonAfterAnInterruptLeavingTheBodyAsItWas) {
  constexpr size_t kAllSteps = 100;
  const struct {
    const char* what;
    ObxBooleanType type;
    bool may_tile;
  } cases[] = {{"joined tile by tile", kUnite, true},
               {"joined at once", kUnite, false},
               {"cut tile by tile", kSubtract, true},
               {"cut at once", kSubtract, false}};
  const Board board{"", kUnite, 20};
  const double side = Side(board), pins = board.pins_per_side * board.pins_per_side,
               pin_area = pi * kRadius * kRadius, sunk = 1 - kPinBase;
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    const ObxBODY plate = Box({0, 0, 0}, {side, side, 1});
    const uint64_t tiled_before = obx::tiled_boolean_count();
    for (const size_t after : {size_t{1}, size_t{30}}) {
      const ObxBODY tools = Pins(board);
      const uint64_t stopped_before = obx::stopped_operation_count();
      const InterruptAfter watch(after);
      EXPECT_EQ(obx::boolean(tools, plate, test.type, {.may_tile = test.may_tile}).Code(),
                obx::kInterrupted);
      EXPECT_EQ(obx::stopped_operation_count() - stopped_before, 1u);
      EXPECT_EQ(watch.MostDone(), after);
      EXPECT_EQ(watch.LastStep(), ObxLongStep::kCombiningBodies);
      EXPECT_TRUE(IsValid(plate));
      EXPECT_NEAR(Volume(plate), side * side, 1e-9);
      EXPECT_EQ(obx::get_all_faces(plate).size(), 6u);
    }
    EXPECT_EQ(obx::tiled_boolean_count(), tiled_before);

    const InterruptAfter watch(InterruptAfter::kNever);
    ASSERT_TRUE(Ok(obx::boolean(Pins(board), plate, test.type, {.may_tile = test.may_tile})));
    EXPECT_EQ(watch.MostDone(), kAllSteps);
    EXPECT_EQ(obx::tiled_boolean_count() - tiled_before, test.may_tile ? 1u : 0u);
    const double volume =
        side * side + pins * pin_area * (test.type == kUnite ? kPinHeight - sunk : -sunk);
    EXPECT_NEAR(Volume(plate), volume, 1e-6 * volume);
    EXPECT_TRUE(IsValid(plate));
  }
}

}  // namespace
