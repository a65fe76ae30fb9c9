// The host's own commands, run in the bench's process as a user runs them from the command line.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "bench/pin_board.h"

// What the host prints, which a workload should not wait for.
class Silence {
 public:
  Silence() : kept_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    close(nowhere);
  }
  ~Silence() {
    std::fflush(stdout);
    dup2(kept_, STDOUT_FILENO);
    close(kept_);
  }
  Silence(const Silence&) = delete;
  Silence& operator=(const Silence&) = delete;

 private:
  int kept_;
};

// Of the processes that this one started and that have ended, such as the reader of a STEP file.
inline double ChildrenProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall and processor seconds of one command, those of the processes that it ran included; a
// failure skips the workload.
Timing TimingOfCommand(benchmark::State& state, const auto& command) {
  const Silence silence;
  const double children = ChildrenProcessorSeconds();
  Timing timing = TimingOf([&] {
    if (!command().IsOk()) state.SkipWithError("a command failed");
  });
  timing.processor += ChildrenProcessorSeconds() - children;
  return timing;
}

double SecondsOfCommand(benchmark::State& state, const auto& command) {
  return TimingOfCommand(state, command).wall;
}
