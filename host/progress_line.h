// Tells a user at a terminal that long work is going on.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

// Once it has lived for `patience`, keeps one line up to date, and erases it at its end. Writes
// nothing to a file or a pipe. Nothing else should be printed meanwhile.
class ProgressLine {
 public:
  explicit ProgressLine(std::string activity, std::FILE* terminal = stderr,
                        std::chrono::milliseconds patience = std::chrono::seconds(1));

 private:
  std::jthread ticker_;
};

// From now on an interrupt from the terminal stops the kernel's next long step and every save, so
// that the command fails and leaves its files as they were; a second one ends the program at once.
void StopAtInterrupt();
// Whether the user has interrupted the command.
bool WasInterrupted();

auto WithProgress(std::string activity, const auto& work) {
  const ProgressLine line(std::move(activity));
  return work();
}
