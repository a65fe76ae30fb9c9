/*
 * Launches the tvqo executable that sits in the same directory as the running test binary, in one
 * of two ways. One spawns it with its output streams sent to files in a temporary folder, waits
 * for it, and hands back the exit code and both texts. The other forks, lets a callback prepare
 * the child, and returns the pid at once, so the caller has to wait for the child.
 */
#include "tests/support/program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/temp_folder.h"

namespace {

// The program beside this test program, and then the arguments.
class CommandLine {
 public:
  explicit CommandLine(const std::vector<std::string>& arguments)
      : words_{std::filesystem::read_symlink("/proc/self/exe").replace_filename("tvqo")} {
    words_.insert(words_.end(), arguments.begin(), arguments.end());
    // These pointers point into words_, so they are taken after its last insertion. A copy of the
    // object would still point at the strings of the first, hence no copying.
    for (std::string& word : words_) argv_.push_back(word.data());
    argv_.push_back(nullptr);
  }
  CommandLine(const CommandLine&) = delete;

  char* const* Argv() const { return argv_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> argv_;
};

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

ProgramRun RunTvqo(const std::vector<std::string>& arguments) {
  const TempFolder folder;
  const std::string out = folder / "out";
  const std::string err = folder / "err";
  const CommandLine command(arguments);

  posix_spawn_file_actions_t redirections;
  posix_spawn_file_actions_init(&redirections);
  posix_spawn_file_actions_addopen(&redirections, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT,
                                   0600);
  posix_spawn_file_actions_addopen(&redirections, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT,
                                   0600);
  pid_t child = 0;
  int status = 0;
  const bool ran = posix_spawn(&child, command.Argv()[0], &redirections, nullptr, command.Argv(),
                               environ) == 0 &&
                   waitpid(child, &status, 0) == child;
  posix_spawn_file_actions_destroy(&redirections);
  // A failed spawn also gives -1. The files are read here because the folder goes when the
  // function returns.
  return {ran && WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(out),
          ReadWholeFile(err)};
}

pid_t StartTvqo(const std::vector<std::string>& arguments, const std::function<void()>& in_child) {
  const CommandLine command(arguments);
  const pid_t child = fork();
  if (child != 0) return child;
  const int nowhere = open("/dev/null", O_WRONLY);
  dup2(nowhere, STDOUT_FILENO);
  dup2(nowhere, STDERR_FILENO);
  in_child();
  execv(command.Argv()[0], command.Argv());
  // Reached only if execv fails; _exit skips the exit handlers and stream buffers inherited from
  // the parent.
  _exit(127);
}
