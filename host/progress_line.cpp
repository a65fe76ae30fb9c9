/*
 * Shows a user at a terminal what long work is doing, and turns an interrupt into a request that
 * the work can notice. A ProgressLine owns a thread that sleeps, reads the kernel's and the
 * model's progress, and rewrites one line until it is destroyed. The signal handler leaves its
 * request in the same kernel progress object, where WasInterrupted looks for it.
 */
#include "host/progress_line.h"

#include <fmt/core.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <mutex>

#include "platform/kernel/progress.h"
#include "platform/model/compute/progress.h"

namespace {

using namespace std::chrono;

constexpr milliseconds kTick{200};
// Returns to the first column, then clears to the end of the line, so a shorter text leaves
// nothing of a longer one behind.
constexpr char kEraseLine[] = "\r\x1b[K";

// Of a kernel step that counts hundredths of its way.
const char* Doing(ObxLongStep step) {
  switch (step) {
    case ObxLongStep::kCombiningBodies:
      return "combining bodies";
    case ObxLongStep::kOffsettingFaces:
      return "offsetting faces";
    case ObxLongStep::kRoundingEdges:
      return "rounding edges";
    case ObxLongStep::kWritingStep:
      return "writing STEP";
    // Null tells Detail that there is no percentage to show; it words the removal of features
    // itself, by regions.
    case ObxLongStep::kNone:
    case ObxLongStep::kRemovingFeatures:
      break;
  }
  return nullptr;
}

// The kernel's step comes first, as the finer news; the count of features is used when the kernel
// reports nothing that has words here.
std::string Detail() {
  const ObxKernelProgress& kernel = ObxKernelProgress::Current();
  if (kernel.Step() == ObxLongStep::kRemovingFeatures)
    return kernel.InAll() > 1
               ? fmt::format(": removing features, {} of {} regions", kernel.Done(), kernel.InAll())
               : ": removing features";
  // With 3 of 8 done this shows 300 / 8 = 37 %. The divisor is at least 1, so a total of zero does
  // no harm.
  if (const char* doing = Doing(kernel.Step()))
    return fmt::format(": {}, {} %", doing,
                       kernel.Done() * 100 / std::max<size_t>(1, kernel.InAll()));
  const QoxComputeProgress& progress = QoxComputeProgress::Current();
  const size_t done = progress.features_done, all = progress.features_in_all;
  if (all == 0) return {};
  if (progress.step == QoxComputeStep::kUnitingBodies) return ": uniting the bodies";
  // `done` counts finished features, so 2 of 5 reads "feature 3 of 5"; at 5 of 5 there is no next
  // one to name.
  return done < all ? fmt::format(": feature {} of {}", done + 1, all) : ": combining bodies";
}

// False when it is stopped first.
bool Sleep(const std::stop_token& stop, milliseconds time) {
  // Nothing else knows this mutex or condition, so only the time or a stop request ends the wait.
  // A stop wakes it at once, and the line's owner need not wait out a tick.
  std::mutex mutex;
  std::unique_lock lock(mutex);
  std::condition_variable_any().wait_for(lock, stop, time, [] { return false; });
  return !stop.stop_requested();
}

void Write(std::FILE* terminal, const std::string& text) {
  std::fputs((kEraseLine + text).c_str(), terminal);
  std::fflush(terminal);
}

// Putting the default action back is what lets a second interrupt end the program.
void OnInterrupt(int) {
  ObxKernelProgress::Current().RequestInterrupt();
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace

// Unless the program was started to ignore interrupts, as in the background; one that waits while
// it was blocked arrives now.
void StopAtInterrupt() {
  struct sigaction earlier = {};
  sigaction(SIGINT, nullptr, &earlier);
  if (earlier.sa_handler == SIG_IGN) return;
  (void)ObxKernelProgress::Current();  // made now, as the handler may not make it
  std::signal(SIGINT, OnInterrupt);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
}

bool WasInterrupted() { return ObxKernelProgress::Current().IsInterruptRequested(); }

ProgressLine::ProgressLine(std::string activity, std::FILE* terminal, milliseconds patience) {
  // Without a thread, the destructor has nothing to stop or erase.
  if (!isatty(fileno(terminal))) return;
  // The thread outlives this constructor, so it captures copies. The clock starts here, and the
  // seconds shown include the patience.
  ticker_ = std::jthread([=, start = steady_clock::now()](const std::stop_token& stop) {
    // Work that ends within the patience leaves no trace on the terminal.
    if (!Sleep(stop, patience)) return;
    do {
      const auto elapsed = duration_cast<seconds>(steady_clock::now() - start).count();
      Write(terminal, fmt::format("{}{} ({} s)", activity, Detail(), elapsed));
    } while (Sleep(stop, kTick));
    Write(terminal, {});
  });
}
