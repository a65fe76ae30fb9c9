// Large derives, through documents, module and engine. Each checks the volume that it ends with.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include "bench/bare_kernel.h"
#include "bench/host_commands.h"
#include "bench/pin_bodies.h"
#include "bench/resistor_board.h"
#include "host/commands/export.h"
#include "host/commands/import.h"
#include "host/commands/show.h"
#include "host/module_session.h"
#include "module/front/features.h"
#include "module/front/occurrence_choices.h"
#include "platform/base/text.h"
#include "platform/derive/collector.h"
#include "platform/kernel/construct.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/operation_count.h"
#include "platform/kernel/step.h"
#include "platform/kernel/topology.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/assembly/component_instance.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/compute/engine.h"
#include "platform/model/documents/document.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/features/imported_body.h"
#include "platform/model/states/enum.h"
#include "platform/model/states/simple_states.h"
#include "tests/support/temp_folder.h"

namespace {

using enum DerivedState;

// Relative to the expected volume, so one bound serves each board size. For 1600 joined pins the
// volume is about 7606 and the bound about 0.0076, while a single lost pin would change it by
// 0.75.
constexpr double kVolumeTolerance = 1e-6;
constexpr double kBytesPerMegabyte = 1e6;

// The most that the process has held, over its whole life: run such a workload alone.
double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  constexpr double kBytesPerKilobyte = 1024;
  // Linux gives ru_maxrss in units of 1024 bytes, and the result is in megabytes of a million
  // bytes: a reading of 1000000 becomes 1024. The mark never falls within a process.
  return usage.ru_maxrss * kBytesPerKilobyte / kBytesPerMegabyte;
}

// Bytes in use now, not the peak: uordblks counts what malloc has handed out from its arenas, and
// hblkhd the large blocks that it mapped on their own. Without the second, big allocations would
// be missed.
double HeapMegabytes() {
  const auto heap = mallinfo2();
  return (heap.uordblks + heap.hblkhd) / kBytesPerMegabyte;
}

// The documents of one workload.
class Workshop {
 public:
  // New() builds the target's path from folder_, so folder_ has to be declared before target_:
  // members are initialised in the order of their declaration.
  explicit Workshop(benchmark::State& state) : state_(state), target_(New<QoxPart>("Target.qzk")) {}
  // Closes every open document of the process, not just this workshop's, so two workshops must not
  // be alive at once. The body runs before the members are destroyed, so the temporary folder
  // still exists while the documents close.
  ~Workshop() { NlxDocument::CloseAll(); }

  const ZmoRef<QoxPart>& Target() const { return target_; }

  // Marks the benchmark as failed but does not leave the caller: the steps after a failed one
  // still run, and their figures are not reported as a result.
  void Check(const WyxResult& result) {
    if (!result.Succeeded()) state_.SkipWithError("an operation failed");
  }
  void Recompute(const ZmoRef<QoxComponent>& component) {
    Check(QoxComputeEngine::Recompute(component->GetFragment()));
  }

  // Sums over all solids, so the same check serves a single body and separate solids. A target
  // without solids gives 0 and fails, since the difference is then the whole expected volume.
  void CheckVolume(double expected) {
    double volume = 0;
    for (const ObxBODY& solid : target_->GetSolidModelerBodies()) volume += obx::get_volume(solid);
    if (std::abs(volume - expected) > kVolumeTolerance * expected)
      state_.SkipWithError("the volume is wrong");
  }

  // The bare kernel's result for the same board: one valid solid with its worked-out volume and
  // the faces of the part's.
  void CheckYardstick(const char* yardstick, const TopoDS_Shape& result, const PinBoard& board,
                      DerivedState pins) {
    // Counted from the target as it stands, so this check belongs after the derive or update whose
    // shape the yardstick should match.
    size_t faces = 0;
    for (const ObxBODY& solid : target_->GetSolidModelerBodies())
      faces += obx::get_all_faces(solid).size();
    const std::string mismatch = bare_kernel::MismatchOf(result, board, pins, faces);
    if (mismatch.empty()) return;
    const std::string error = std::string("the bare kernel's ") + yardstick + " has " + mismatch;
    state_.SkipWithError(error.c_str());
  }

  enum Content { kPinsAlone, kPlateAndPins };
  // Every pin is an occurrence of the one part pin_, which is what lets ChangePin alter them all
  // at once. Only the pins' paths are kept in pins_, so Derive sets no state on the plate. The
  // list is never emptied: call this once on each workshop.
  void Assemble(const PinBoard& board, Content content, size_t most_pins = SIZE_MAX) {
    assembly_ = New<QoxAssembly>("Board.qzj");
    if (content == kPlateAndPins) assembly_->Place(PartOf("Plate.qzk", Plate(board)));
    pin_ = PartOf("Pin.qzk", Pin(board));
    for (const ZuGeVector3d& place : board.Places())
      if (pins_.size() < most_pins)
        pins_.push_back({assembly_->Place(pin_, ZuGeMatrix3d::translation(place))->GetNodeId()});
    // Once, after the last placement, rather than for each pin.
    Recompute(assembly_);
  }

  enum Bodies { kSingleBody, kSeparateSolids };
  enum Memory { kFullMemory, kReducedMemory };
  double Derive(DerivedState pins, Bodies bodies = kSingleBody, Memory memory = kFullMemory) {
    return DeriveTiming(pins, bodies, memory).wall;
  }
  // The span covers filling the tree, setting the states, building and recomputing the target, and
  // also the destruction of the tree, which is local to the lambda. Assembling is not in it, so
  // Assemble has to come first.
  Timing DeriveTiming(DerivedState pins, Bodies bodies = kSingleBody, Memory memory = kFullMemory) {
    return TimingOf([&] {
      TvxRootDANode root;
      root.InitializeFrom(assembly_, target_->GetFragment());
      root.SetMSB(bodies == kSeparateSolids);
      root.SetRMM(memory == kReducedMemory);
      // The paths come from assembly_, the same assembly that the tree was filled from, so each
      // has a node to find. One lookup for each pin is part of the measured time.
      for (const QoxPassiveOccPath& pin : pins_) root.FindBodyNode(pin)->SetState(pins);
      QoxNodeSet nodes;
      root.Build(nodes);
      Recompute(target_);
    });
  }

  // Swaps the geometry of the pin part's first feature, the import that PartOf added, and
  // recomputes that part alone. The target keeps its old shape until the caller recomputes it, so
  // that the update can be timed by itself.
  void ChangePin(const PinBoard& board) {
    QoxImportedBody::Replace(pin_->GetAllFeatures().front(), Pin(board));
    Recompute(pin_);
  }

  std::filesystem::path Folder() const { return folder_.Path(); }
  // ExportTheResult calls this after closing all documents, so it has to work from the reference
  // alone, without an open target.
  std::string TargetFile() const { return Wyx::ToUtf8(target_.GetTargetFile()); }

  void Save() {
    for (NlxDocument* document : NlxDocument::All()) Check(document->Save());
  }
  // Needs an earlier Save, since it reads what is on disk. All documents are closed first, outside
  // the measured time, so that Open has to load the file instead of finding it open. The loaded
  // document stays open afterwards.
  double TimeLoad() {
    const std::wstring file = target_.GetTargetFile();
    NlxDocument::CloseAll();
    NlxDocument* loaded = nullptr;
    return SecondsOf([&] { Check(NlxDocument::Open(file, loaded)); });
  }

 private:
  template <typename Component>
  ZmoRef<Component> New(const char* name) {
    return ZmoCast<Component>(
        NlxDocument::New<Component>(Wyx::FromFilePath(folder_ / name)).GetComponent());
  }

  // The part has exactly one feature, the imported body, on which ChangePin relies. It is
  // recomputed here so that its body is there before the part is placed.
  ZmoRef<QoxPart> PartOf(const char* name, const ObxBODY& geometry) {
    const auto part = New<QoxPart>(name);
    QoxImportedBody::Add(part, geometry);
    Recompute(part);
    return part;
  }

  benchmark::State& state_;
  TempFolder folder_;
  ZmoRef<QoxPart> target_;
  ZmoRef<QoxPart> pin_;
  ZmoRef<QoxAssembly> assembly_;
  std::vector<QoxPassiveOccPath> pins_;
};

// The yardstick is measured in the same run.
void Report(benchmark::State& state, double seconds, const char* yardstick,
            double yardstick_seconds) {
  // Takes effect because Once registers the workloads with UseManualTime. With 2 seconds beside a
  // yardstick of 0.5, the counters show 500 ms and a ratio of 4.
  state.SetIterationTime(seconds);
  state.counters[std::string(yardstick) + "_ms"] = yardstick_seconds * 1000;
  state.counters["ratio"] = seconds / yardstick_seconds;
}

// Of work that is measured beside its yardstick in rounds. A busy machine slows whole stretches of
// seconds, so each round's two figures are taken one right after the other, and the ratio is the
// median of the rounds' ratios.
struct Rounds {
  // The three lists grow together, one entry a round. At least one round has to be added before a
  // report, because the median of an empty list does not exist.
  void Add(double seconds, double yardstick_seconds) {
    times.push_back(seconds);
    yardsticks.push_back(yardstick_seconds);
    ratios.push_back(seconds / yardstick_seconds);
  }
  void Report(benchmark::State& state, const char* yardstick) const {
    ::Report(state, MedianOf(times), yardstick, MedianOf(yardsticks));
    // Replaces the ratio of the two medians that the call above stored. They can differ: rounds of
    // 1 beside 1, 6 beside 2 and 4 beside 4 have medians 4 and 2, so a ratio of 2, while the
    // median of the ratios 1, 3 and 1 is 1.
    state.counters["ratio"] = MedianOf(ratios);
  }

  std::vector<double> times, yardsticks, ratios;
};

// Processor seconds, beside those of a yardstick that runs on one thread.
void ReportProcessor(benchmark::State& state, const Rounds& processor) {
  state.counters["processor_s"] = MedianOf(processor.times);
  state.counters["serial_processor_s"] = MedianOf(processor.yardsticks);
  state.counters["processor_ratio"] = MedianOf(processor.ratios);
}

PinBoard BoardOf(const benchmark::State& state) {
  // Rounded up, so the grid has room for at least the number asked for: 1600 gives 40 a side, and
  // 1000 would give 32 a side, or 1024 places.
  return {.pins_per_side = static_cast<int>(std::ceil(std::sqrt(state.range(0))))};
}

// Beside one parallel boolean of the bare kernel and its tiled boolean, and with the processor
// seconds of its serial run.
void DerivePins(benchmark::State& state, DerivedState pins) {
  const PinBoard board = BoardOf(state);
  for (auto _ : state) {
    Rounds rounds, processor, tiled;
    std::vector<double> serial_seconds;
    for (int round = 0; round < kRounds; ++round) {
      // A new workshop for each round, so that no round can reuse what an earlier one computed.
      // Its destructor closes the documents before the next begins.
      Workshop shop(state);
      shop.Assemble(board, Workshop::kPlateAndPins);
      const Timing derive = shop.DeriveTiming(pins);
      shop.CheckVolume(board.Volume(pins));
      TopoDS_Shape parallel_result, serial_result, tiled_result;
      const Timing parallel = bare_kernel::BooleanTiming(
          board, pins, bare_kernel::Threads::kParallel, &parallel_result);
      const Timing serial =
          bare_kernel::BooleanTiming(board, pins, bare_kernel::Threads::kSerial, &serial_result);
      // Holds the same derive times as `rounds`, against another yardstick, so only its yardsticks
      // and ratios are reported below.
      tiled.Add(derive.wall, bare_kernel::TiledBooleanTiming(board, pins, &tiled_result).wall);
      // The yardsticks build the same board in each round, so their shapes are compared once. The
      // checks lie outside all the measured spans.
      if (round == 0) {
        shop.CheckYardstick("parallel boolean", parallel_result, board, pins);
        shop.CheckYardstick("serial boolean", serial_result, board, pins);
        shop.CheckYardstick("tiled boolean", tiled_result, board, pins);
      }
      rounds.Add(derive.wall, parallel.wall);
      processor.Add(derive.processor, serial.processor);
      serial_seconds.push_back(serial.wall);
    }
    rounds.Report(state, "kernel");
    ReportProcessor(state, processor);
    state.counters["serial_ms"] = MedianOf(serial_seconds) * 1000;
    state.counters["tiled_ms"] = MedianOf(tiled.yardsticks) * 1000;
    state.counters["tiled_ratio"] = MedianOf(tiled.ratios);
  }
}

// Beside the first derive, and beside one parallel boolean of the bare kernel with the new radius,
// with the processor seconds of its serial run.
void UpdateAfterANewRadius(benchmark::State& state) {
  for (auto _ : state) {
    Rounds rounds, processor, against_first;
    for (int round = 0; round < kRounds; ++round) {
      // Made anew in each round, because the radius is changed below and the next round has to
      // start from the full one.
      PinBoard board = BoardOf(state);
      Workshop shop(state);
      shop.Assemble(board, Workshop::kPlateAndPins);
      const double first = shop.Derive(kJoin);
      // From 0.4 to 0.3. At 1600 pins the joined volume falls from about 7606 to about 7079, so a
      // target that was not really updated fails the volume check.
      board.pin_radius *= 0.75;
      shop.ChangePin(board);
      // The pin part is already recomputed by ChangePin, so this times the target's recompute
      // alone.
      const Timing update = TimingOf([&] { shop.Recompute(shop.Target()); });
      shop.CheckVolume(board.Volume(kJoin));
      TopoDS_Shape parallel_result, serial_result;
      const Timing parallel = bare_kernel::BooleanTiming(
          board, kJoin, bare_kernel::Threads::kParallel, &parallel_result);
      const Timing serial =
          bare_kernel::BooleanTiming(board, kJoin, bare_kernel::Threads::kSerial, &serial_result);
      if (round == 0) {
        shop.CheckYardstick("parallel boolean", parallel_result, board, kJoin);
        shop.CheckYardstick("serial boolean", serial_result, board, kJoin);
      }
      rounds.Add(update.wall, parallel.wall);
      processor.Add(update.processor, serial.processor);
      // The yardstick here is the first derive, with the old radius: a ratio below 1 means that
      // updating took less time than deriving.
      against_first.Add(update.wall, first);
    }
    rounds.Report(state, "kernel");
    ReportProcessor(state, processor);
    state.counters["derive_ms"] = MedianOf(against_first.yardsticks) * 1000;
    state.counters["derive_ratio"] = MedianOf(against_first.ratios);
  }
}

void UpdateWithNothingChanged(benchmark::State& state) {
  const PinBoard board = BoardOf(state);
  for (auto _ : state) {
    Workshop shop(state);
    shop.Assemble(board, Workshop::kPlateAndPins);
    const double first = shop.Derive(kJoin);
    // Taken after the first derive, so that the counter below holds only what the second recompute
    // asked of the kernel.
    const uint64_t operations = obx::operation_count();
    Report(state, SecondsOf([&] { shop.Recompute(shop.Target()); }), "derive", first);
    // Read before the volume check, so that nothing the check does can enter the count.
    state.counters["kernel_operations"] = obx::operation_count() - operations;
    shop.CheckVolume(board.Volume(kJoin));
  }
}

// The peak of the process's memory, in reduced-memory mode; then an update after the pins grew
// thinner, which has to give what a fresh derive gives.
void DerivePinsInReducedMemory(benchmark::State& state) {
  for (auto _ : state) {
    PinBoard board = BoardOf(state);
    Workshop shop(state);
    shop.Assemble(board, Workshop::kPlateAndPins);
    const double seconds =
        shop.Derive(kJoin, Workshop::kSingleBody, Workshop::Memory::kReducedMemory);
    shop.CheckVolume(board.Volume(kJoin));
    state.SetIterationTime(seconds);
    // Read before the update below, so the figure covers the assembly and the first derive but not
    // the second pass. It also includes whatever the process held earlier, such as in main's first
    // boolean.
    state.counters["peak_resident_MB"] = PeakResidentMegabytes();
    board.pin_radius *= 0.75;
    shop.ChangePin(board);
    shop.Recompute(shop.Target());
    shop.CheckVolume(board.Volume(kJoin));
  }
}

double DeriveApart(benchmark::State& state, size_t count, Workshop::Bodies bodies) {
  const PinBoard board = BoardOf(state);
  Workshop shop(state);
  // The grid is always sized for the workload's full argument, and `count` limits how many of its
  // places are filled. A tenth of 10000 thus fills the first 1000 places of a grid of 100 a side.
  shop.Assemble(board, Workshop::kPinsAlone, count);
  const double seconds = shop.Derive(kJoin, bodies);
  // Read while the workshop is alive, so its documents and the result count. Each call overwrites
  // the counter, and since OccurrencesApart runs the whole after the tenth, the whole's figure is
  // the one that stays.
  state.counters["heap_MB"] = HeapMegabytes();
  // Without a plate each pin counts at its full height, about 1.005. The volumes simply add up,
  // because pins 0.8 wide at a pitch of 2 do not touch.
  shop.CheckVolume(count * std::numbers::pi * board.pin_radius * board.pin_radius *
                   PinBoard::kPinHeight);
  return seconds;
}

void OccurrencesApart(benchmark::State& state, Workshop::Bodies bodies) {
  for (auto _ : state) {
    Rounds rounds;
    for (int round = 0; round < kRounds; ++round) {
      // The small run is the yardstick, so the ratio shows growth: 10 means time in proportion to
      // the number of pins, and more means that it grows faster.
      const double tenth = DeriveApart(state, state.range(0) / 10, bodies);
      rounds.Add(DeriveApart(state, state.range(0), bodies), tenth);
    }
    rounds.Report(state, "tenth");
  }
}

void LoadTheResult(benchmark::State& state) {
  const PinBoard board = BoardOf(state);
  for (auto _ : state) {
    Workshop shop(state);
    shop.Assemble(board, Workshop::kPlateAndPins);
    shop.Derive(kJoin);
    // Deriving and saving happen once; the rounds below only read the file again, each load after
    // closing everything.
    shop.Save();
    const bare_kernel::Reading reading(board);
    Rounds rounds;
    for (int round = 0; round < kRounds; ++round) {
      // Each side is the best of five short runs, taken in two blocks, one straight after the
      // other, so that both meet much the same machine load.
      const double kernel = BestOf(kShortRuns, [&] { return reading.Seconds(); });
      rounds.Add(BestOf(kShortRuns, [&] { return shop.TimeLoad(); }), kernel);
    }
    // Comes after the last load, so it measures the part as read back from its file.
    shop.CheckVolume(board.Volume(kJoin));
    rounds.Report(state, "kernel");
  }
}

// A plate, and for each pin one feature that imports it and one that joins it.
void EditTheLastFeature(benchmark::State& state) {
  // The argument counts features, two for each pin: 200 gives 100 pins, 10 a side, besides the
  // plate's own import. It has to be at least 2, or there is no last feature to edit and no pin to
  // divide by.
  const PinBoard board{.pins_per_side = static_cast<int>(std::sqrt(state.range(0) / 2))};
  for (auto _ : state) {
    Workshop shop(state);
    const ZmoRef<QoxPart>& part = shop.Target();
    const auto& fragment = part->GetFragment();
    // Each combine below is given this same body, the output of the plate's import, and not the
    // output of the combine before it.
    const QoxBodies plate{QoxImportedBody::Add(part, Plate(board))->GetOutputBody()};
    ZmoRef<QoxOperationEnum> last;
    for (const ZuGeVector3d& place : board.Places()) {
      const QoxBodies pin{QoxImportedBody::Add(part, Pin(board, place))->GetOutputBody()};
      // Overwritten on each pass, so after the loop it is the operation of the last pin's combine,
      // the one that is edited.
      last = Zmo::New<QoxOperationEnum>(part, fragment, QoxOperation::kJoin);
      QoxFeatureUtil::AddFeature(part, QoxCombine::g_guid,
                                 {Zmo::New<QoxMatchedBody>(part, fragment, plate),
                                  Zmo::New<QoxBodyStateSet>(part, fragment, pin), last,
                                  Zmo::New<QoxBool>(part, fragment, false)});
    }
    const double full = SecondsOf([&] { shop.Recompute(part); });
    last->Set(QoxOperation::kCut);
    Report(state, SecondsOf([&] { shop.Recompute(part); }), "full", full);
    // The volume change when one pin turns from joined to cut. A joined pin adds 1.5 of its height
    // and a cut one removes 0.5, so the difference is a whole pin, about -1.005. With 100 pins the
    // expected volume is 475.40 - 1.005, about 474.39.
    const double one_pin_cut = (board.Volume(kCut) - board.Volume(kJoin)) / board.Places().size();
    shop.CheckVolume(board.Volume(kJoin) + one_pin_cut);
  }
}

// The joined pins, written to STEP and shown, each beside the derive that made them; and the check
// of their body that a show runs, beside the kernel's own check of every pair of its wires.
void ExportTheResult(benchmark::State& state) {
  const PinBoard board = BoardOf(state);
  for (auto _ : state) {
    Workshop shop(state);
    shop.Assemble(board, Workshop::kPlateAndPins);
    const double derive = shop.Derive(kJoin);
    shop.CheckVolume(board.Volume(kJoin));
    for (const ObxBODY& body : shop.Target()->GetSolidModelerBodies()) {
      state.counters["check_ms"] = SecondsOf([&] {
                                     if (!obx::is_valid_body(body, ObxMeasuring::kAfresh))
                                       state.SkipWithError("not valid");
                                   }) *
                                   1000;
      // Only the time matters here, so the verdict is dropped; the check above is the one that can
      // fail the run.
      state.counters["kernel_check_ms"] =
          SecondsOf([&] { (void)obx::passes_whole_kernel_check(body); }) * 1000;
    }
    // The commands below work on files, so the result has to be on disk, and with nothing left
    // open they have to load it as a fresh start would.
    shop.Save();
    NlxDocument::CloseAll();
    const std::string file = (shop.Folder() / "Result.step").string();
    Report(state,
           SecondsOfCommand(state,
                            [&] {
                              return Export({shop.TargetFile(), file});
                            }),
           "derive", derive);
    // Closes what the export opened, so that the show pays for its own loading.
    NlxDocument::CloseAll();
    state.counters["show_ms"] =
        SecondsOfCommand(state, [&] { return Show({shop.TargetFile()}); }) * 1000;
    // Both sides in milliseconds. The plain ratio counter, set by Report above, is that of the
    // export.
    state.counters["show_ratio"] = state.counters["show_ms"] / (derive * 1000);
  }
}

// Of the import of an assembly: the import itself, its show, and the derive of the whole of it into
// one part, which the show should take less time than.
struct ImportSeconds {
  Timing import, show;
  double derive = 0;
};

// The whole of the assembly in one part, from its file.
double DeriveImported(benchmark::State& state, const TempFolder& folder,
                      const std::string& assembly) {
  NlxDocument* source = nullptr;
  if (!NlxDocument::Open(Wyx::FromUtf8(assembly), source).IsOk()) {
    state.SkipWithError("the assembly did not open");
    // The zero is only a filler: the run is already marked as failed.
    return 0;
  }
  const auto target = ZmoCast<QoxPart>(
      NlxDocument::New<QoxPart>(Wyx::FromFilePath(folder / "Derived.qzk")).GetComponent());
  // Opening the assembly and creating the target are left out of this time, which covers the tree,
  // its build and the recompute.
  return SecondsOf([&] {
    TvxRootDANode root;
    root.InitializeFrom(ZmoCast<QoxAssembly>(source->GetComponent()), target->GetFragment());
    QoxNodeSet nodes;
    root.Build(nodes);
    if (!QoxComputeEngine::Recompute(target->GetFragment()).Succeeded())
      state.SkipWithError("the derive failed");
  });
}

// An assembly of pins apart, written to STEP, then imported, shown and derived.
ImportSeconds ImportPins(benchmark::State& state, int count) {
  TempFolder folder;
  const PinBoard board = BoardOf(state);
  // The occurrences below refer to products by their index in this list, so the pin has to stay
  // first, at 0, and the board last, where back() finds it.
  ObxStepProducts products{{L"Pin", Pin(board)}, {L"Board"}};
  for (const ZuGeVector3d& place : board.Places())
    if (products.back().occurrences.size() < static_cast<size_t>(count))
      products.back().occurrences.push_back({{}, 0, ZuGeMatrix3d::translation(place)});
  const std::filesystem::path step = folder.Path() / "Board.step";
  if (!obx::write_step_products(step, products).Succeeded())
    state.SkipWithError("the model was not written");
  const std::string assembly = (folder.Path() / "Board.qzj").string();
  ImportSeconds seconds;
  seconds.import = TimingOfCommand(state, [&] { return Import({step.string(), assembly}); });
  // Each command and the derive start with no document open, so that none gains from what the one
  // before it had loaded.
  NlxDocument::CloseAll();
  seconds.show = TimingOfCommand(state, [&] { return Show({assembly}); });
  NlxDocument::CloseAll();
  seconds.derive = DeriveImported(state, folder, assembly);
  NlxDocument::CloseAll();
  return seconds;
}

// An import of thousands takes tens of seconds.
constexpr int kImportRounds = 3;

void ImportOccurrences(benchmark::State& state) {
  for (auto _ : state) {
    Rounds imports, shows, show_beside_derive, import_processor, show_processor;
    for (int round = 0; round < kImportRounds; ++round) {
      const ImportSeconds tenth = ImportPins(state, state.range(0) / 10);
      const ImportSeconds whole = ImportPins(state, state.range(0));
      imports.Add(whole.import.wall, tenth.import.wall);
      shows.Add(whole.show.wall, tenth.show.wall);
      // Both figures come from the whole assembly, unlike the other four, whose yardstick is the
      // tenth.
      show_beside_derive.Add(whole.show.wall, whole.derive);
      import_processor.Add(whole.import.processor, tenth.import.processor);
      show_processor.Add(whole.show.processor, tenth.show.processor);
    }
    // Sets the iteration time to the median import of the whole. The ratio is the growth from a
    // tenth of the occurrences, 10 being linear.
    imports.Report(state, "tenth");
    // Processor seconds, the tenth's beside them; the import's count the process that reads the
    // file.
    for (const auto& [name, processor] :
         {std::pair{"import", &import_processor}, std::pair{"show", &show_processor}}) {
      state.counters[std::string(name) + "_processor_s"] = MedianOf(processor->times);
      state.counters[std::string(name) + "_tenth_processor_s"] = MedianOf(processor->yardsticks);
      state.counters[std::string(name) + "_processor_ratio"] = MedianOf(processor->ratios);
    }
    state.counters["show_ms"] = MedianOf(shows.times) * 1000;
    state.counters["show_tenth_ms"] = MedianOf(shows.yardsticks) * 1000;
    state.counters["show_ratio"] = MedianOf(shows.ratios);
    state.counters["derive_ms"] = MedianOf(show_beside_derive.yardsticks) * 1000;
    state.counters["show_derive_ratio"] = MedianOf(show_beside_derive.ratios);
  }
}

void Once(benchmark::internal::Benchmark* workload) {
  // One iteration, because each workload loops over its own rounds or does its work once, and
  // manual time, because each sets the seconds that count and leaves its preparation out.
  workload->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// The second size has four times the pins of the first, so the two lines together show how the
// time grows.
BENCHMARK_CAPTURE(DerivePins, joined, kJoin)->Arg(400)->Arg(1600)->Apply(Once);
BENCHMARK_CAPTURE(DerivePins, cut, kCut)->Arg(400)->Arg(1600)->Apply(Once);
BENCHMARK(UpdateAfterANewRadius)->Arg(1600)->Apply(Once);
BENCHMARK(DerivePinsInReducedMemory)->Arg(1600)->Apply(Once);
BENCHMARK(UpdateWithNothingChanged)->Arg(1600)->Apply(Once);
BENCHMARK_CAPTURE(OccurrencesApart, separate_solids, Workshop::kSeparateSolids)
    ->Arg(10000)
    ->Apply(Once);
BENCHMARK_CAPTURE(OccurrencesApart, single_body, Workshop::kSingleBody)->Arg(10000)->Apply(Once);
BENCHMARK(LoadTheResult)->Arg(1600)->Apply(Once);
BENCHMARK(EditTheLastFeature)->Arg(200)->Apply(Once);
BENCHMARK(ExportTheResult)->Arg(400)->Arg(900)->Arg(1600)->Apply(Once);
BENCHMARK(ImportOccurrences)->Arg(10000)->Apply(Once);

}  // namespace

int main(int argc, char** argv) {
  // Has to come first: the resistor benchmark starts this same program as a child with arguments
  // of its own, which must not reach the benchmark library. In an ordinary run the result is empty
  // and main goes on.
  if (const std::optional<int> exit_code = bare_kernel::RunBoardChild(argc, argv))
    return *exit_code;
  benchmark::Initialize(&argc, argv);
  // Lives until the end of main, so the module stays attached while the workloads run.
  const ModuleSession module;
  if (!module.IsAttached()) return EXIT_FAILURE;
  // The kernel's first boolean starts its threads, which no workload should be charged with.
  bare_kernel::BooleanSeconds({.pins_per_side = 20}, kJoin);
  benchmark::RunSpecifiedBenchmarks();
}
