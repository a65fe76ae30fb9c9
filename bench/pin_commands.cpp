// The joined pins as a user meets them: the board written to STEP and imported, then `tvqo derive`
// into one body, `tvqo show` and `tvqo export` of the part that the derive wrote, which keeps the
// validity that the derive checked. Two sizes in one run, so that the growth of the export is
// measured on the same machine load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/host_commands.h"
#include "bench/pin_bodies.h"
#include "bench/round_figures.h"
#include "host/commands/derive.h"
#include "host/commands/export.h"
#include "host/commands/import.h"
#include "host/commands/show.h"
#include "platform/base/text.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/step.h"
#include "platform/model/documents/document.h"
#include "platform/model/documents/part.h"
#include "tests/support/temp_folder.h"

namespace {

using enum DerivedState;

constexpr double kVolumeTolerance = 1e-6;
constexpr int kCommandRounds = 3;
constexpr int kFewerPins = 400, kMorePins = 1600;

struct CommandTimings {
  Timing derive, show, export_;
};

// A plate with the pins stood in it, each an occurrence of one part.
bool WriteBoard(const PinBoard& board, const std::filesystem::path& step) {
  ObxStepProducts products{{L"Pin", Pin(board)}, {L"Plate", Plate(board)}, {L"Board"}};
  products.back().occurrences.push_back({L"Plate", 1, ZuGeMatrix3d()});
  for (const ZuGeVector3d& place : board.Places())
    products.back().occurrences.push_back({L"Pin", 0, ZuGeMatrix3d::translation(place)});
  return obx::write_step_products(step, products).Succeeded();
}

// The volume of the part's solids, measured afresh from what its file holds.
double VolumeOf(benchmark::State& state, const std::string& file) {
  NlxDocument* document = nullptr;
  double volume = 0;
  if (!NlxDocument::Open(Wyx::FromUtf8(file), document).IsOk())
    state.SkipWithError("the derived part did not open");
  else if (const auto part = ZmoCast<QoxPart>(document->GetComponent()))
    for (const ObxBODY& solid : part->GetSolidModelerBodies())
      volume += obx::get_volume(solid, ObxMeasuring::kAfresh);
  NlxDocument::CloseAll();
  return volume;
}

CommandTimings RunCommands(benchmark::State& state, int pins) {
  const PinBoard board{.pins_per_side = static_cast<int>(std::ceil(std::sqrt(pins)))};
  const TempFolder folder;
  const std::string step = (folder.Path() / "Board.step").string();
  const std::string assembly = (folder.Path() / "Board.qzj").string();
  const std::string joined = (folder.Path() / "Joined.qzk").string();
  if (!WriteBoard(board, step)) state.SkipWithError("the board was not written");
  (void)SecondsOfCommand(state, [&] { return Import({step, assembly}); });
  NlxDocument::CloseAll();
  CommandTimings timings;
  timings.derive = TimingOfCommand(
      state, [&] { return Derive({.source = assembly, .target = joined, .single_body = true}); });
  NlxDocument::CloseAll();
  const double expected = board.Volume(kJoin);
  if (std::abs(VolumeOf(state, joined) - expected) > kVolumeTolerance * expected)
    state.SkipWithError("the volume is wrong");
  timings.show = TimingOfCommand(state, [&] { return Show({joined}); });
  NlxDocument::CloseAll();
  timings.export_ = TimingOfCommand(state, [&] {
    return Export({joined, (folder.Path() / "Joined.step").string()});
  });
  NlxDocument::CloseAll();
  return timings;
}

// Show beside derive (aim 0.1), export beside derive (aim 1), and the export of the more pins
// beside that of the fewer (aim 5, the growth in pins being 4), in wall and processor seconds.
void CommandsOnTheJoinedPins(benchmark::State& state) {
  for (auto _ : state) {
    RoundFigures figures;
    std::fprintf(stderr, "tvqo derive, show and export of %d and %d joined pins, %d rounds:\n",
                 kFewerPins, kMorePins, kCommandRounds);
    for (int round = 0; round < kCommandRounds; ++round) {
      const CommandTimings fewer = RunCommands(state, kFewerPins);
      const CommandTimings more = RunCommands(state, kMorePins);
      for (const auto& [pins, timings] :
           {std::pair{kFewerPins, fewer}, std::pair{kMorePins, more}}) {
        const std::string size = std::to_string(pins);
        figures.AddBoth("derive_" + size, timings.derive);
        figures.AddBoth("show_" + size, timings.show);
        figures.AddBoth("export_" + size, timings.export_);
        figures.AddRatios("show_derive_" + size, timings.show, timings.derive);
        figures.AddRatios("export_derive_" + size, timings.export_, timings.derive);
      }
      figures.AddRatios("export_growth", more.export_, fewer.export_);
    }
    figures.Report(state);
    state.SetIterationTime(state.counters["derive_" + std::to_string(kMorePins) + "_s"]);
  }
}

BENCHMARK(CommandsOnTheJoinedPins)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
