// A board of imported resistors, as a user has it: written to STEP, imported, derived into one part
// as a join and as a cut, shown, exported and updated, each by the host program in a process of
// its own, whose wall and processor seconds and peak of memory are measured. Beside it, the bare
// kernel's one parallel boolean of the same shapes, in a process of its own too.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "bench/resistor_board.h"
#include "bench/round_figures.h"
#include "platform/base/text.h"
#include "platform/kernel/brep_file.h"
#include "platform/kernel/construct.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/partition.h"
#include "platform/kernel/step.h"
#include "platform/kernel/topology.h"
#include "platform/model/documents/document.h"
#include "platform/model/documents/part.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using enum DerivedState;
using enum bare_kernel::Threads;

constexpr double kVolumeTolerance = 1e-6;
constexpr int kBoardRounds = 3;

// What one process took.
struct ProcessRun {
  bool succeeded = false;
  double wall = 0, processor = 0, peak_megabytes = 0;
  std::string printed;
};

double SecondsOf(const timeval& time) { return time.tv_sec + time.tv_usec * 1e-6; }

// The most memory that the process has held so far, in megabytes, while it runs. The peak that
// the kernel gives a parent for its child starts at what the parent held when it started the
// child, which would hide every figure below the bench's own.
std::optional<double> HighWaterMegabytes(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) {
      constexpr double kKilobytesPerMegabyte = 1e3 / 1.024;
      return std::stod(line.substr(line.find_first_of("0123456789"))) / kKilobytesPerMegabyte;
    }
  return std::nullopt;
}

// Runs a program to its end, with what it prints kept in `log`.
ProcessRun RunProcess(const std::vector<std::string>& arguments, const fs::path& log) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  ProcessRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const bool spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!spawned) return run;
  // The high-water mark only rises, and a process that ends frees rather than takes, so the last
  // reading before the end is the peak.
  constexpr auto kReadingInterval = std::chrono::milliseconds(5);
  for (siginfo_t ended{};
       waitid(P_PID, child, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid != child;
       ended = {}) {
    if (const std::optional<double> megabytes = HighWaterMegabytes(child))
      run.peak_megabytes = std::max(run.peak_megabytes, *megabytes);
    std::this_thread::sleep_for(kReadingInterval);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.processor = SecondsOf(usage.ru_utime) + SecondsOf(usage.ru_stime);
  run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS;
  std::ifstream printed(log);
  run.printed.assign(std::istreambuf_iterator<char>(printed), {});
  return run;
}

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The contents and time of change of a file, to tell whether a command wrote it.
struct FileMark {
  static FileMark Of(const fs::path& file) {
    FileMark mark;
    struct stat status {};
    if (stat(file.c_str(), &status) == 0) mark.changed = status.st_mtim;
    std::ifstream bytes(file, std::ios::binary);
    mark.bytes.assign(std::istreambuf_iterator<char>(bytes), {});
    return mark;
  }
  bool operator==(const FileMark& other) const {
    return changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec &&
           bytes == other.bytes;
  }

  timespec changed{};
  std::string bytes;
};

// The solids of a part as its file holds them, measured afresh.
struct PartFigures {
  double volume = 0;
  size_t faces = 0, non_bspline_faces = 0;
  bool valid = true;
};

std::optional<PartFigures> FiguresOf(const fs::path& file) {
  NlxDocument* document = nullptr;
  if (!NlxDocument::Open(Wyx::FromFilePath(file), document).IsOk()) return std::nullopt;
  const auto part = ZmoCast<QoxPart>(document->GetComponent());
  if (!part) return std::nullopt;
  PartFigures figures;
  for (const ObxBODY& solid : part->GetSolidModelerBodies()) {
    figures.volume += obx::get_volume(solid, ObxMeasuring::kAfresh);
    figures.valid = figures.valid && obx::is_valid_body(solid, ObxMeasuring::kAfresh) &&
                    obx::has_outward_solids(solid);
    for (const ObxFACE& face : obx::get_all_faces(solid)) {
      ++figures.faces;
      if (!obx::get_def_nurbs(face)) ++figures.non_bspline_faces;
    }
  }
  NlxDocument::CloseAll();
  return figures;
}

// The body of a part, in the kernel's own text format.
bool WriteImported(const fs::path& part_file, const fs::path& kernel_file) {
  NlxDocument* document = nullptr;
  if (!NlxDocument::Open(Wyx::FromFilePath(part_file), document).IsOk()) return false;
  const auto part = ZmoCast<QoxPart>(document->GetComponent());
  const std::vector<ObxBODY> bodies = part ? part->GetSolidModelerBodies() : std::vector<ObxBODY>();
  const bool written =
      bodies.size() == 1 && obx::write_brep(kernel_file, bodies.front()).Succeeded();
  NlxDocument::CloseAll();
  return written;
}

// The resistor as the kernel made it, the plate, and the board that places them, in STEP.
bool WriteBoard(const ResistorBoard& board, const fs::path& folder) {
  const fs::path kernel_file = folder / "Resistor.brep";
  if (!bare_kernel::WriteResistor(kernel_file)) return false;
  ObxBODY resistor, plate;
  if (!obx::read_brep(kernel_file, resistor, {}).Succeeded()) return false;
  if (!obx::make_bbox_body({{0, 0, 0}, {board.Side(), board.Side(), ResistorBoard::kThickness}},
                           plate, {})
           .Succeeded())
    return false;
  ObxStepProducts products{{L"Resistor", resistor}, {L"Plate", plate}, {L"Board"}};
  products.back().occurrences.push_back({L"PCB", 1, ZuGeMatrix3d()});
  for (const ZuGeVector3d& place : board.Places())
    products.back().occurrences.push_back(
        {L"R" + std::to_wstring(products.back().occurrences.size()), 0,
         ZuGeMatrix3d::translation(place)});
  return obx::write_step_products(folder / "Board.step", products).Succeeded();
}

class BoardRound {
 public:
  BoardRound(benchmark::State& state, const ResistorBoard& board, RoundFigures& figures)
      : state_(state), board_(board), figures_(figures) {}

  void Run() {
    if (!WriteBoard(board_, folder_.Path())) return Fail("the board was not made");
    const ProcessRun import = Host({"import", File("Board.step"), "-o", File("Board.qzj")});
    Note("import", import);
    const std::optional<PartFigures> resistor = FiguresOf(folder_ / "Resistor.qzk");
    if (!resistor || resistor->faces == 0 || resistor->non_bspline_faces != 0)
      return Fail("the imported resistor is not made of B-spline faces");
    figures_.Add("resistor_faces", static_cast<double>(resistor->faces));
    if (!WriteImported(folder_ / "Resistor.qzk", folder_ / "Imported.brep"))
      return Fail("the imported resistor was not written");

    for (const DerivedState operation : {kJoin, kCut}) {
      const std::string word = operation == kJoin ? "join" : "cut";
      const std::string result = File(word == "join" ? "Joined.qzk" : "Cut.qzk");
      std::vector<std::string> derive{"derive", File("Board.qzj"), "-o", result, "--single-body"};
      if (operation == kCut)
        for (int resistor = 1; resistor <= board_.Count(); ++resistor)
          derive.insert(derive.end(), {"--cut", "R" + std::to_string(resistor)});
      const ProcessRun ours = Host(derive);
      Note(word, ours);
      const std::optional<bare_kernel::BoardResult> parallel = Kernel(word, operation, kParallel);
      const std::optional<bare_kernel::BoardResult> serial = Kernel(word, operation, kSerial);
      if (!ours.succeeded || !parallel || !serial) return;
      figures_.Add(word + "_ratio", ours.wall / parallel->boolean.wall);
      figures_.Add(word + "_processor_ratio", ours.processor / serial->boolean.processor);
      figures_.Add(word + "_MB_ratio", ours.peak_megabytes / kernel_megabytes_);
      CheckResult(word, result, board_.Volume(operation));
      Note(word + "_show", Host({"show", result}));
      Note(word + "_export", Host({"export", result, "-o", result + ".step"}));
    }
    CheckUpdateWritesNothing("update", File("Joined.qzk"));
    CheckUpdateWritesNothing("cut_update", File("Cut.qzk"));
    CheckImportAgainWritesNothing();
  }

 private:
  std::string File(const char* name) const { return (folder_ / name).string(); }

  void Fail(const char* why) { state_.SkipWithError(why); }

  ProcessRun Process(const std::vector<std::string>& arguments) {
    ProcessRun run = RunProcess(arguments, folder_ / "printed.txt");
    if (!run.succeeded) {
      std::fprintf(stderr, "%s failed:\n%s\n", arguments[1].c_str(), run.printed.c_str());
      Fail("a process failed");
    }
    return run;
  }
  ProcessRun Host(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), (ProgramFolder() / "tvqo").string());
    return Process(arguments);
  }

  void Note(const std::string& name, const ProcessRun& run) {
    if (!run.succeeded) return;
    figures_.Add(name + "_s", run.wall);
    figures_.Add(name + "_processor_s", run.processor);
    figures_.Add(name + "_MB", run.peak_megabytes);
  }

  // The bare kernel's boolean of the imported resistor, whose process's peak of memory is kept
  // when it runs in parallel.
  std::optional<bare_kernel::BoardResult> Kernel(const std::string& word, DerivedState operation,
                                                 bare_kernel::Threads threads) {
    std::vector<std::string> arguments = bare_kernel::BoardChildArguments(
        operation, threads, folder_ / "Imported.brep", board_.resistors_per_side);
    arguments.insert(arguments.begin(), (ProgramFolder() / "tvqo_bench").string());
    const ProcessRun run = Process(arguments);
    const std::string name = word + (threads == kParallel ? "_kernel" : "_serial_kernel");
    if (!run.succeeded) return std::nullopt;
    const std::optional<bare_kernel::BoardResult> result =
        bare_kernel::ParseBoardResult(run.printed);
    if (!result) {
      Fail("the bare kernel printed no result");
      return std::nullopt;
    }
    figures_.Add(name + "_s", result->boolean.wall);
    figures_.Add(name + "_processor_s", result->boolean.processor);
    figures_.Add(name + "_process_s", run.wall);
    if (threads == kParallel) {
      figures_.Add(name + "_MB", kernel_megabytes_ = run.peak_megabytes);
      figures_.Add(name + "_faces", result->faces);
    }
    const double volume = board_.Volume(operation);
    if (std::abs(result->volume - volume) > kVolumeTolerance * volume) {
      Fail("the bare kernel's volume is wrong");
      return std::nullopt;
    }
    return result;
  }

  void CheckResult(const std::string& word, const std::string& file, double volume) {
    const std::optional<PartFigures> result = FiguresOf(file);
    if (!result) return Fail("the derived part did not open");
    figures_.Add(word + "_faces", static_cast<double>(result->faces));
    if (!result->valid) Fail("the derived body is not valid");
    if (std::abs(result->volume - volume) > kVolumeTolerance * volume)
      Fail("the derived volume is wrong");
  }

  // An update with nothing to do leaves the file as it was, its time of change too.
  void CheckUpdateWritesNothing(const std::string& name, const std::string& file) {
    const FileMark before = FileMark::Of(file);
    Note(name, Host({"update", file}));
    const bool wrote = !(FileMark::Of(file) == before);
    figures_.Add(name + "_wrote", wrote ? 1 : 0);
    if (wrote) Fail("an update with nothing to do wrote the file");
  }

  // Nor does an import of the same model again, after which the derives are still up to date.
  void CheckImportAgainWritesNothing() {
    std::vector<std::pair<fs::path, FileMark>> marks;
    for (const char* name : {"Board.qzj", "Resistor.qzk", "Plate.qzk", "Joined.qzk"})
      marks.emplace_back(folder_ / name, FileMark::Of(folder_ / name));
    Note("import_again", Host({"import", File("Board.step"), "-o", File("Board.qzj")}));
    Note("update_after_import_again", Host({"update", File("Joined.qzk")}));
    const bool wrote = std::ranges::any_of(
        marks, [](const auto& mark) { return !(FileMark::Of(mark.first) == mark.second); });
    figures_.Add("import_again_wrote", wrote ? 1 : 0);
    if (wrote) Fail("an import of the same model again wrote a document");
  }

  benchmark::State& state_;
  const ResistorBoard& board_;
  RoundFigures& figures_;
  TempFolder folder_;
  double kernel_megabytes_ = 0;
};

// 225 resistors by default: the ranges over the rounds go to the standard error.
void ImportedResistors(benchmark::State& state) {
  const ResistorBoard board{.resistors_per_side = static_cast<int>(state.range(0))};
  for (auto _ : state) {
    RoundFigures figures;
    std::fprintf(stderr, "A board of %d imported resistors, over %d rounds:\n", board.Count(),
                 kBoardRounds);
    for (int round = 0; round < kBoardRounds; ++round) BoardRound(state, board, figures).Run();
    figures.Report(state);
    state.SetIterationTime(state.counters["join_s"]);
  }
}

BENCHMARK(ImportedResistors)
    ->Arg(15)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
