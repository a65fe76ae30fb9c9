#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "platform/base/text.h"
#include "tests/support/program.h"
#include "tests/support/solids.h"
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

// A derived part whose source has grown since the part was saved, so that `tvqo update` rewrites
// it.
class InterruptedUpdate : public testing::Test {
 protected:
  InterruptedUpdate() {
    source_.Save();
    source_.Close();
    EXPECT_EQ(RunTvqo({"derive", source_file_, "-o", target_file_}).status, 0);
    source_.Document();
    source_.Reimport(block_, solids::Box({0, 0, 0}, {2, 3, 5}));
    source_.Save();
    source_.Close();
    old_bytes_ = ReadWholeFile(target_file_);
  }

  void PutBackTheOldDocument() const {
    std::ofstream(target_file_, std::ios::binary | std::ios::trunc) << old_bytes_;
  }
  // The contents of a document that opens, with its part's change stamp, which each change draws
  // afresh, made null; and the volume of its body. Nothing if it does not open.
  std::pair<std::string, double> WithoutChangeStamp(std::string bytes) const {
    const std::string copy = folder() / "Copy.qzk";
    std::ofstream(copy, std::ios::binary) << bytes;
    NlxDocument* document = nullptr;
    std::pair<std::string, double> contents;
    if (NlxDocument::Open(Wyx::FromUtf8(copy), document).IsOk()) {
      const auto part = ZmoCast<QoxPart>(document->GetComponent());
      const WyxGUID stamp = part->GetChangeStamp();
      std::string stamp_bytes(sizeof stamp, '\0');
      std::memcpy(stamp_bytes.data(), &stamp, sizeof stamp);
      if (const size_t at = bytes.find(stamp_bytes); at != std::string::npos)
        bytes.replace(at, sizeof stamp, sizeof stamp, '\0');
      bytes.resize(bytes.size() - sizeof(uint32_t));  // the checksum, which opening has checked
      contents = {bytes, solids::Volume(part->GetBodies().at(0)->GetModelerBody())};
    }
    NlxDocument::CloseAll();
    fs::remove(copy);
    return contents;
  }
  const TempFolder& folder() const { return *source_.Folder(); }

  TestPart source_{"Block.qzk"};
  ZmoRef<QoxBody> block_ = source_.Box({0, 0, 0}, {2, 3, 4});
  std::string source_file_ = Wyx::ToUtf8(source_.Path());
  std::string target_file_ = folder() / "Target.qzk";
  std::string old_bytes_;
};

// tvqo under ptrace, stopped as it enters or leaves each system call of its main thread.
class TracedTvqo {
 public:
  explicit TracedTvqo(const std::vector<std::string>& arguments)
      : child_(StartTvqo(arguments, [] { ptrace(PTRACE_TRACEME, 0, nullptr, nullptr); })) {
    Wait();  // at the start of the program
    ptrace(PTRACE_SETOPTIONS, child_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  }
  TracedTvqo(const TracedTvqo&) = delete;
  ~TracedTvqo() {
    if (WIFSTOPPED(status_)) Kill();
  }

  // False once the program has ended.
  bool ToNextSystemCall() {
    constexpr int kSystemCallStop = SIGTRAP | 0x80;
    int signal = 0;
    do {
      ptrace(PTRACE_SYSCALL, child_, nullptr, signal);
      Wait();
      signal = WSTOPSIG(status_);  // any other signal is delivered
    } while (WIFSTOPPED(status_) && signal != kSystemCallStop);
    return WIFSTOPPED(status_);
  }
  // Whether it is entering a call that opens a file in `folder` for writing. The C library opens
  // every file through openat.
  bool OpensForWritingIn(const fs::path& folder) const {
    const auto call = Entering();
    if (!call || call->entry.nr != SYS_openat) return false;
    const uint64_t flags = call->entry.args[2];
    return ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT) != 0) &&
           fs::path(TextAt(call->entry.args[1])).parent_path() == folder;
  }
  // Whether it is entering a call that is not one of those at the end of a save.
  bool MovesOnFromTheSave() const {
    const auto call = Entering();
    return call && call->entry.nr != SYS_openat && call->entry.nr != SYS_fsync &&
           call->entry.nr != SYS_close;
  }
  bool Renames() const {
    const auto call = Entering();
    return call && (call->entry.nr == SYS_rename || call->entry.nr == SYS_renameat ||
                    call->entry.nr == SYS_renameat2);
  }
  // And lets it finish, as a leak check must.
  void Detach() {
    ptrace(PTRACE_DETACH, child_, nullptr, 0);
    Wait();
  }
  void Kill() {
    kill(child_, SIGKILL);
    Wait();
  }
  int ExitCode() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

 private:
  void Wait() { waitpid(child_, &status_, 0); }
  std::optional<__ptrace_syscall_info> Entering() const {
    __ptrace_syscall_info call{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, child_, sizeof call, &call) <= 0 ||
        call.op != PTRACE_SYSCALL_INFO_ENTRY)
      return {};
    return call;
  }
  std::string TextAt(uint64_t address) const {
    std::string text;
    for (;; address += sizeof(long)) {
      errno = 0;
      const long word = ptrace(PTRACE_PEEKDATA, child_, address, nullptr);
      if (errno != 0) return text;
      char bytes[sizeof word];
      std::memcpy(bytes, &word, sizeof word);
      for (const char byte : bytes) {
        if (byte == 0) return text;
        text += byte;
      }
    }
  }

  pid_t child_;
  int status_ = 0;
};

TEST_F(InterruptedUpdate, KilledAtAnySystemCallOfItsSaveLeavesTheOldDocumentOrTheNew) {
  ASSERT_EQ(RunTvqo({"update", target_file_}).status, 0);
  const auto updated = WithoutChangeStamp(ReadWholeFile(target_file_));
  ASSERT_EQ(updated.second, 30);
  ASSERT_EQ(WithoutChangeStamp(old_bytes_).second, 24);
  enum Outcome { kOld, kNew, kNeither };
  const auto outcome = [&] {
    const std::string bytes = ReadWholeFile(target_file_);
    return bytes == old_bytes_ ? kOld : WithoutChangeStamp(bytes) == updated ? kNew : kNeither;
  };
  const fs::path canonical_folder = fs::canonical(folder().Path());

  // Killed at each stop from opening the draft on, until the save has renamed it and synced the
  // folder; after that it touches no file.
  std::set<Outcome> outcomes;
  for (int calls = 0;; ++calls) {
    PutBackTheOldDocument();
    TracedTvqo update({"update", target_file_});
    bool running = update.ToNextSystemCall();
    while (running && !update.OpensForWritingIn(canonical_folder))
      running = update.ToNextSystemCall();
    ASSERT_TRUE(running) << "it never opened a file beside the document for writing";
    bool renamed = false, saved = false;
    for (int stop = 0; stop < calls && running && !saved; ++stop) {
      running = update.ToNextSystemCall();
      saved = renamed && update.MovesOnFromTheSave();
      renamed = renamed || update.Renames();
    }
    ASSERT_TRUE(running) << "it ended in the middle of saving";
    if (saved) {
      // with whatever the kills before it left in the folder
      update.Detach();
      EXPECT_EQ(update.ExitCode(), 0);
      EXPECT_EQ(outcome(), kNew);
      EXPECT_EQ(std::ranges::count_if(fs::directory_iterator(folder().Path()),
                                      [](const fs::directory_entry& entry) {
                                        return entry.path().extension() == ".saving";
                                      }),
                0)
          << "the drafts of the killed saves are gone";
      break;
    }
    update.Kill();
    outcomes.insert(outcome());
  }
  EXPECT_EQ(outcomes, (std::set{kOld, kNew}));
}

TEST_F(InterruptedUpdate, WithNoRoomForTheFileIsAnErrorThatLeavesTheOldDocument) {
  const std::string err = folder() / "err";
  const pid_t update = StartTvqo({"update", target_file_}, [&] {
    dup2(open(err.c_str(), O_WRONLY | O_CREAT, 0600), STDERR_FILENO);
    signal(SIGXFSZ, SIG_IGN);  // so that writing past the limit fails, as on a full disk
    const rlimit half{old_bytes_.size() / 2, old_bytes_.size() / 2};
    setrlimit(RLIMIT_FSIZE, &half);
  });
  int status = 0;
  waitpid(update, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(ReadWholeFile(err), "tvqo: Cannot save " + target_file_ + ": File too large.\n");
  fs::remove(err);
  EXPECT_TRUE(ReadWholeFile(target_file_) == old_bytes_);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder().Path()), {}), 2) << "no draft is left";
}

}  // namespace
