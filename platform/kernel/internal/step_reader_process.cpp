/*
 * Forks a child that becomes the reader program, collects its answer through a pipe and turns the
 * way it ended into a result. ReadStepInReader prepares everything that allocates before the fork;
 * BecomeReader then sets limits and descriptors in the child, while Await in the parent gathers
 * bytes and reaps the child. Outcome looks at interrupt, time and exit status in that order, and
 * decodes the answer only after a clean exit. One deadline, fixed before the fork, covers both the
 * reading and the wait for the end.
 */
#include "platform/kernel/internal/step_reader_process.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include "platform/base/paths.h"
#include "platform/base/text.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/internal/algorithm_progress.h"
#include "platform/kernel/internal/commit.h"

namespace obx::internal {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The reader's answer arrives on this descriptor; its standard output is thrown away, since the
// translators print there.
constexpr int kAnswerDescriptor = 3;
constexpr int kFirstFreeDescriptor = 10;
constexpr int kExecFailed = 127;
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// AddressSanitizer reserves terabytes of address space for itself, so a limit on it stops the
// reader before it starts.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kCanLimitMemory = false;
#else
constexpr bool kCanLimitMemory = true;
#endif

// Finds the program from the place of the library that holds this very code, so it does not depend
// on the working directory. When neither candidate can be run, the path in the bin folder is
// returned all the same, so that the caller's error can name it.
fs::path ReaderProgram() {
  Dl_info library{};
  if (dladdr(reinterpret_cast<void*>(&ReadStepInReader), &library) == 0 || !library.dli_fname)
    return kStepReaderProgram;
  const fs::path folder = fs::path(library.dli_fname).parent_path();
  for (const fs::path& candidate :
       {folder / kStepReaderProgram, folder.parent_path() / "bin" / kStepReaderProgram})
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  return folder.parent_path() / "bin" / kStepReaderProgram;
}

uint64_t MemoryLimitOf(const ObxStepLimits& limits) {
  if (limits.memory_bytes > 0) return limits.memory_bytes;
  const long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
  // Divided before it is multiplied, which keeps the product from overflowing: 16 GiB of memory
  // makes 4 GiB a quarter and a limit of 12 GiB. A result of 0 means that no limit is set.
  constexpr uint64_t kQuarters = 3, kWhole = 4;
  return pages > 0 && page_size > 0
             ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size) / kWhole * kQuarters
             : 0;
}

// A descriptor that the reader inherits: closed in this process by its destructor.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  // The old descriptor passes to the other object, whose destructor closes it. Close relies on
  // this: it swaps with a temporary that holds -1.
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int Get() const { return fd_; }
  void Close() { *this = Descriptor(); }

 private:
  int fd_;
};

// Between fork and exec only calls that are safe in a signal handler: the parent may have threads.
[[noreturn]] void BecomeReader(const char* program, char* const* argv, int answer, int nothing,
                               uint64_t memory, ObxStepLimits::Seconds time) {
  // The kernel kills the reader if its parent goes away, so a reader is not left running with
  // nobody to take its answer.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  // The caller kills the reader at its deadline; this is for a caller that dies first.
  const auto seconds = static_cast<rlim_t>(std::ceil(time.count())) + 1;
  // Whole seconds, rounded up with one to spare: a limit of 2.5 s gives 3 + 1 = 4 s of processor
  // time, so the parent's own deadline normally comes first.
  const rlimit processor{seconds, seconds};
  setrlimit(RLIMIT_CPU, &processor);
  if (kCanLimitMemory && memory > 0) {
    const rlimit address_space{memory, memory};
    setrlimit(RLIMIT_AS, &address_space);
  }
  // Both are first copied to 10 or above, since the pipe or /dev/null may itself sit on a number
  // from 0 to 3 and be overwritten by the calls to dup2 below. A descriptor made by dup2 also
  // stays open across exec, unlike the originals, which carry O_CLOEXEC.
  const int answer_copy = fcntl(answer, F_DUPFD, kFirstFreeDescriptor);
  const int nothing_copy = fcntl(nothing, F_DUPFD, kFirstFreeDescriptor);
  for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    dup2(nothing_copy, standard);
  dup2(answer_copy, kAnswerDescriptor);
  close(answer_copy);
  close(nothing_copy);
  execv(program, argv);
  // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
  // the parent, and the non-zero status makes Outcome report a crash.
  _exit(kExecFailed);
}

struct Reading {
  std::string answer;
  int status = 0;
  bool timed_out = false;
  bool too_long = false;
  bool interrupted = false;
};

// How long the reader may go on after an interrupt request.
constexpr int kInterruptLatencyMs = 100;

// Reads the answer until the reader closes it, and waits for the reader to end.
Reading Await(pid_t reader, int answer, Clock::time_point deadline, size_t longest) {
  Reading reading;
  char buffer[1 << 16];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The time left is cut to whole milliseconds, so less than one counts as none.
    if (left <= 0) {
      reading.timed_out = true;
      break;
    }
    if (ObxKernelProgress::Current().IsInterruptRequested()) {
      reading.interrupted = true;
      break;
    }
    pollfd ready{answer, POLLIN, 0};
    // Waits in slices of at most 100 ms, so an interrupt request is seen even while the reader is
    // silent.
    const int polled = poll(&ready, 1, static_cast<int>(std::min<long>(left, kInterruptLatencyMs)));
    if (polled < 0 && errno != EINTR) break;
    if (polled <= 0) continue;
    const ssize_t got = read(answer, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes mean that the last writing end has closed, which is how a complete answer ends.
    if (got <= 0) break;
    reading.answer.append(buffer, static_cast<size_t>(got));
    // Tested after each append, so the answer can pass the limit by at most one buffer, 65536
    // bytes.
    if (reading.answer.size() > longest) {
      reading.too_long = true;
      break;
    }
  }
  // A reader may close its answer and still run on, so its end is awaited separately, up to the
  // same deadline. One that was stopped above is killed at once.
  for (;;) {
    const pid_t ended = waitpid(reader, &reading.status, WNOHANG);
    if (ended == reader || (ended < 0 && errno != EINTR)) break;
    if (reading.timed_out || reading.too_long || reading.interrupted || Clock::now() >= deadline) {
      // Also covers a deadline that passes in this second loop, where no flag was set before.
      reading.timed_out = !reading.too_long && !reading.interrupted;
      kill(reader, SIGKILL);
      // Waits without WNOHANG, as a killed process ends soon and would stay a zombie if it were
      // not reaped.
      waitpid(reader, &reading.status, 0);
      break;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  return reading;
}

std::wstring InSeconds(ObxStepLimits::Seconds time) {
  std::wostringstream text;
  text << time.count();
  return text.str();
}

std::wstring InWords(uint64_t bytes) {
  constexpr uint64_t kMebibyte = uint64_t{1} << 20;
  return L" (its limit is " + std::to_wstring(bytes / kMebibyte) + L" MiB)";
}

WyxResult Outcome(const Reading& reading, const fs::path& file, const ObxStepLimits& limits,
                  uint64_t memory, std::vector<StepShapeProduct>& products) {
  const std::wstring path = Wyx::FromFilePath(file);
  // The reader may also have ended at the terminal's interrupt, which reached it too.
  if (reading.interrupted || ObxKernelProgress::Current().IsInterruptRequested()) {
    if (reading.interrupted) CountStoppedOperation();
    return WyxResult(kInterrupted, kKernelSource);
  }
  const bool exceeded_time =
      reading.timed_out || (WIFSIGNALED(reading.status) && WTERMSIG(reading.status) == SIGXCPU);
  // Comes before the exit status, because a reader killed at the deadline would otherwise be
  // reported as crashed. One killed for too long an answer does fall through to the crash.
  if (exceeded_time)
    return WyxResult::PostResultN(kStepReaderTimedOut, kKernelSource,
                                  {path, InSeconds(limits.time)});
  if (!WIFEXITED(reading.status) || WEXITSTATUS(reading.status) != EXIT_SUCCESS)
    return WyxResult::PostResultN(kStepReaderCrashed, kKernelSource, {path});
  const WyxResult answered = DecodeStepAnswer(reading.answer, file, products);
  if (answered.Code() == kStepReaderOutOfMemory)
    return WyxResult::PostResultN(kStepReaderOutOfMemory, kKernelSource,
                                  {path, kCanLimitMemory ? InWords(memory) : L""});
  return answered;
}

}  // namespace

WyxResult ReadStepInReader(const fs::path& file, StepReading reading, const ObxStepLimits& limits,
                           std::vector<StepShapeProduct>& products) {
  products.clear();
  const fs::path program = ReaderProgram();
  if (access(program.c_str(), X_OK) != 0)
    return WyxResult::PostResultN(kStepReaderMissing, kKernelSource, {Wyx::FromFilePath(program)});
  std::string program_text = program.string(), mode(1, static_cast<char>(reading)),
              file_text = file.string();
  // The strings are owned by the locals above, which must outlive the fork. Nothing may be
  // allocated in the child, as another thread could have held the allocator's lock when it was
  // copied.
  std::vector<char*> argv{program_text.data(), mode.data(), file_text.data(), nullptr};
  const uint64_t memory = MemoryLimitOf(limits);

  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    return Wyx::Failure(L"No pipe could be made for the STEP reader.");
  Descriptor answer(ends[0]), answer_end(ends[1]);
  const Descriptor nothing(open("/dev/null", O_RDWR | O_CLOEXEC));
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(limits.time);
  const pid_t reader = fork();
  if (reader < 0) return Wyx::Failure(L"No process could be started for the STEP reader.");
  if (reader == 0)
    BecomeReader(program_text.c_str(), argv.data(), answer_end.Get(), nothing.Get(), memory,
                 limits.time);
  answer_end.Close();  // so that the answer ends when the reader does
  // The memory limit bounds the answer too, as it is gathered in this process, where the reader's
  // own limit does not apply.
  const size_t longest = memory > 0 ? memory : SIZE_MAX;
  return Outcome(Await(reader, answer.Get(), deadline, longest), file, limits, memory, products);
}

}  // namespace obx::internal
