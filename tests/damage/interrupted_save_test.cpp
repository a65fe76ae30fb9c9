#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "platform/base/text.h"
#include "tests/support/program.h"
#include "tests/support/test_part.h"

namespace {

namespace fs = std::filesystem;

// A part that is saved with one box, and has since been given a second.
class InterruptedSave : public testing::Test {
 protected:
  InterruptedSave() {
    part_.Box({0, 0, 0}, {1, 1, 1});
    part_.Save();
    old_bytes_ = FileBytes();
    part_.Box({2, 0, 0}, {3, 1, 1});
  }

  fs::path Folder() const { return part_.Folder()->Path(); }
  std::string FileBytes() const { return ReadWholeFile(Wyx::ToUtf8(part_.Path())); }

  // Starts a process that saves after `prepare`, and exits with 0 when that succeeded.
  pid_t StartSave(const std::function<void()>& prepare) const {
    const pid_t child = fork();
    if (child != 0) return child;
    prepare();
    _exit(part_.Document().Save().IsOk() ? 0 : 1);
  }
  static int StatusOf(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  TestPart part_;
  std::string old_bytes_;
};

TEST_F(InterruptedSave, KilledAtAnySystemCallLeavesTheOldDocumentOrTheNew) {
  std::set<std::string> outcomes;
  bool finished = false;
  for (int calls = 0; !finished; ++calls) {
    const pid_t child = StartSave([] {
      ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      raise(SIGSTOP);
    });
    int status = StatusOf(child);
    for (int stop = 0; stop < calls && WIFSTOPPED(status); ++stop) {
      ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
      status = StatusOf(child);
    }
    finished = !WIFSTOPPED(status);
    if (!finished) {
      kill(child, SIGKILL);
      StatusOf(child);
    }
    outcomes.insert(FileBytes());
  }
  EXPECT_EQ(outcomes, (std::set{old_bytes_, FileBytes()}));
  part_.Close();
  EXPECT_EQ(part_.Part()->GetSolidBodies().size(), 2u);
}

TEST_F(InterruptedSave, KilledInTheMiddleOfAWriteLeavesTheOldDocument) {
  const int status = StatusOf(StartSave([&] {
    const rlimit no_core{0, 0}, half{old_bytes_.size(), old_bytes_.size()};
    setrlimit(RLIMIT_CORE, &no_core);
    setrlimit(RLIMIT_FSIZE, &half);
  }));
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(FileBytes(), old_bytes_);
}

TEST_F(InterruptedSave, InAReadOnlyFolderIsAnErrorThatLeavesTheOldDocument) {
  constexpr uid_t kNobody = 65534;  // nothing is read-only to the superuser
  fs::permissions(Wyx::ToFilePath(part_.Path()), fs::perms{0666});
  fs::permissions(Folder(), fs::perms{0555});
  const int status = StatusOf(StartSave([] {
    if (geteuid() == 0 && setuid(kNobody) != 0) abort();
  }));
  fs::permissions(Folder(), fs::perms::owner_all);

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(FileBytes(), old_bytes_);
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), {}), 1);
}

}  // namespace
