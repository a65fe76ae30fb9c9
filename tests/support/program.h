// Runs the tvqo program in a process of its own.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct ProgramRun {
  int status = -1;  // the exit code; -1 when a signal ended the program
  std::string out;
  std::string err;
};

ProgramRun RunTvqo(const std::vector<std::string>& arguments);

// Starts tvqo with its output thrown away, once `in_child` has run in the new process. Between the
// fork and the program, `in_child` may only make calls that are safe in a signal handler, such as
// ptrace, setrlimit, sigaction, open and dup2.
pid_t StartTvqo(const std::vector<std::string>& arguments, const std::function<void()>& in_child);

std::string ReadWholeFile(const std::string& path);
