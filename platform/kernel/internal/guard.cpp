// Turns what can go wrong inside Open CASCADE into results.

// The libraries were built with this, and a signal must unwind through their handlers as well.
#define OCC_CONVERT_SIGNALS

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_Parallel.hxx>
#include <OSD_Signal.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <atomic>
#include <csignal>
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

void OnSignal(int signal) {
  const bool guarded = guard_depth > 0 || guarded_workers > 0;
  if (guarded && Standard_ErrorHandler::IsInTryBlock()) JumpToGuard();
  // Not the kernel's fault: let it take its usual course.
  sigaction(signal, &earlier_actions[signal], nullptr);
  raise(signal);
}

bool PrepareKernel() {
  Message::DefaultMessenger()->ChangePrinters().Clear();
  // Its own pool passes a worker's failure on to the caller.
  OSD_Parallel::SetUseOcctThreads(true);
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_NODEFER;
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
