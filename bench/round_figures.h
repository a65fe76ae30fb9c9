// The figures of a benchmark's rounds, by name: the median of each goes to the benchmark's
// counters, and its range to the standard error.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/pin_board.h"

class RoundFigures {
 public:
  void Add(const std::string& name, double value) { values_[name].push_back(value); }
  void AddBoth(const std::string& name, const Timing& timing) {
    Add(name + "_s", timing.wall);
    Add(name + "_processor_s", timing.processor);
  }
  void AddRatios(const std::string& name, const Timing& timing, const Timing& yardstick) {
    Add(name + "_ratio", timing.wall / yardstick.wall);
    Add(name + "_processor_ratio", timing.processor / yardstick.processor);
  }
  void Report(benchmark::State& state) const {
    for (const auto& [name, values] : values_) {
      state.counters[name] = MedianOf(values);
      const auto [low, high] = std::ranges::minmax(values);
      std::fprintf(stderr, "  %-36s %10.3f – %10.3f\n", name.c_str(), low, high);
    }
  }

 private:
  std::map<std::string, std::vector<double>> values_;
};
