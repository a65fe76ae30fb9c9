// Turns what can go wrong inside Open CASCADE into results.

// The libraries were built with this, and a signal must unwind through their handlers as well.
#define OCC_CONVERT_SIGNALS

#include <link.h>
#include <ucontext.h>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_Parallel.hxx>
#include <OSD_Signal.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <atomic>
#include <csignal>
#include <cstring>
#include <iostream>

#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/kernel/internal/commit.h"

namespace obx::internal {
namespace {

constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL};

std::array<struct sigaction, NSIG> earlier_actions;
std::atomic<int> guard_depth = 0;  // of the caller's thread, which alone silences std::cout
std::atomic<int> guarded_workers = 0;

// The jump runs no destructor, so a failure that a handle owned would never be freed.
void JumpToGuard() {
  thread_local OSD_Signal failure("the geometry could not be processed");
  failure.IncrementRefCounter();  // no handle may delete it
  failure.Jump();
}

// The code of the C library, the C++ runtime and the loader. A fault in there may come while a
// lock of theirs is held, the allocator's above all: a jump would leave it held, and the process
// would hang or spoil its heap later. The ranges are found before any handler is installed, so
// that the handler only compares addresses.
struct CodeRange {
  uintptr_t begin, end;
};
constexpr size_t kMostRuntimeRanges = 32;
std::array<CodeRange, kMostRuntimeRanges> runtime_code;
size_t runtime_ranges = 0;

bool IsRuntimeLibrary(const char* path) {
  const char* name = std::strrchr(path, '/');
  name = name ? name + 1 : path;
  for (const char* runtime : {"libc.so", "libc-", "libstdc++.so", "libgcc_s.so", "ld-linux",
                              "libpthread.so", "libtbbmalloc"})
    if (std::strncmp(name, runtime, std::strlen(runtime)) == 0) return true;
  return false;
}

int NoteRuntimeCode(dl_phdr_info* library, size_t, void*) {
  if (!library->dlpi_name || !IsRuntimeLibrary(library->dlpi_name)) return 0;
  for (int i = 0; i < library->dlpi_phnum && runtime_ranges < kMostRuntimeRanges; ++i) {
    const ElfW(Phdr)& segment = library->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
    const uintptr_t begin = library->dlpi_addr + segment.p_vaddr;
    runtime_code[runtime_ranges++] = {begin, begin + segment.p_memsz};
  }
  return 0;
}

uintptr_t FaultingInstruction(const void* context) {
  const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
  return static_cast<uintptr_t>(machine->gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(machine->pc);
#else
  (void)machine;
  return 0;
#endif
}

// Whether a jump out of this signal is safe. A signal that a program raised, as a test does, comes
// from no faulting instruction.
bool MayJump(const siginfo_t* info, const void* context) {
  if (info->si_code <= 0) return true;
  const uintptr_t instruction = FaultingInstruction(context);
  if (instruction == 0) return false;
  for (size_t i = 0; i < runtime_ranges; ++i)
    if (instruction >= runtime_code[i].begin && instruction < runtime_code[i].end) return false;
  return true;
}

void OnSignal(int signal, siginfo_t* info, void* context) {
  const bool guarded = guard_depth > 0 || guarded_workers > 0;
  if (guarded && Standard_ErrorHandler::IsInTryBlock() && MayJump(info, context)) JumpToGuard();
  // Not the kernel's fault: let it take its usual course.
  sigaction(signal, &earlier_actions[signal], nullptr);
  raise(signal);
}

bool PrepareKernel() {
  Message::DefaultMessenger()->ChangePrinters().Clear();
  // Its own pool passes a worker's failure on to the caller.
  OSD_Parallel::SetUseOcctThreads(true);
  dl_iterate_phdr(NoteRuntimeCode, nullptr);
  struct sigaction action = {};
  action.sa_sigaction = OnSignal;
  action.sa_flags = SA_NODEFER | SA_SIGINFO;
  for (const int signal : kFatalSignals) sigaction(signal, &action, &earlier_actions[signal]);
  return true;
}

void EnsurePrepared() { [[maybe_unused]] static const bool prepared = PrepareKernel(); }

// Some algorithms write to std::cout; with no buffer it drops what they write.
class GuardScope {
 public:
  GuardScope() {
    EnsurePrepared();
    if (guard_depth++ == 0) output_ = std::cout.rdbuf(nullptr);
  }
  GuardScope(const GuardScope&) = delete;
  ~GuardScope() {
    if (--guard_depth == 0) std::cout.rdbuf(output_);
  }

 private:
  std::streambuf* output_ = nullptr;
};

WyxResult Failed(std::string_view reason) {
  return WyxResult::PostResultN(kOperationFailed, kKernelSource, {Wyx::FromUtf8(reason)});
}

}  // namespace

WyxResult Guarded(const std::function<WyxResult()>& work) {
  const GuardScope scope;
  try {
    OCC_CATCH_SIGNALS
    return work();
  } catch (const Refusal& refusal) {
    return refusal.result;
  } catch (const Standard_Failure& failure) {
    const std::string_view reason = failure.GetMessageString();
    return Failed(reason.empty() ? failure.DynamicType()->Name() : reason);
  } catch (const std::exception& exception) {
    return Failed(exception.what());
  }
}

bool SurvivesOffThread(const std::function<void()>& work) {
  EnsurePrepared();
  ++guarded_workers;
  bool survived = false;
  try {
    OCC_CATCH_SIGNALS
    work();
    survived = true;
  } catch (...) {
  }
  --guarded_workers;
  return survived;
}

bool Survives(const std::function<void()>& work) {
  WyxResultMessageParent messages;
  const WyxResult result = Guarded([&] {
    work();
    return WyxResult();
  });
  messages.AbortMessages();
  return result.Succeeded();
}

}  // namespace obx::internal
