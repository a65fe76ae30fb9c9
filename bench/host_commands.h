// The host's own commands, run in the bench's process as a user runs them from the command line.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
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

// Wall and processor seconds of one command; a failure skips the workload.
Timing TimingOfCommand(benchmark::State& state, const auto& command) {
  const Silence silence;
  return TimingOf([&] {
    if (!command().IsOk()) state.SkipWithError("a command failed");
  });
}

double SecondsOfCommand(benchmark::State& state, const auto& command) {
  return TimingOfCommand(state, command).wall;
}
