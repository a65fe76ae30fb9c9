// Runs the tvqo program in a process of its own.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  int status = -1;  // the exit code; -1 when a signal ended the program
  std::string out;
  std::string err;
};

ProgramRun RunTvqo(const std::vector<std::string>& arguments);

std::string ReadWholeFile(const std::string& path);
