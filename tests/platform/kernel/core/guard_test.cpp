#include "platform/kernel/errors.h"
#include "platform/kernel/operation_count.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;
using Kind = ObxInjectedFault::Kind;

// A fault at a bad address in the kernel's own code leaves no lock held, so the kernel jumps out of
// it, fails the operation and goes on.
TEST(Guard, TurnsAFaultInTheKernelsCodeIntoAFailedOperation) {
  for (const Kind kind : {Kind::kSignal, Kind::kFault}) {
    const ObxBODY blank = Box({0, 0, 0}, {2, 2, 2}), tool = Box({1, 1, 1}, {3, 3, 3});
    {
      const ObxInjectedFault fault(1, kind);
      EXPECT_EQ(obx::subtract(tool, blank).Code(), obx::kOperationFailed);
    }
    EXPECT_NEAR(Volume(blank), 8, 1e-9);
    EXPECT_TRUE(Ok(obx::subtract(Box({1, 1, 1}, {3, 3, 3}), blank)));
    EXPECT_NEAR(Volume(blank), 7, 1e-9);
  }
}

// Inside the C library the fault may come while the allocator's lock is held: going on would hang
// the process or spoil its heap, so the fault takes its usual course.
TEST(GuardDeathTest, LetsAFaultInTheCLibraryEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto fault_in_memset = [] {
    const ObxBODY blank = Box({0, 0, 0}, {2, 2, 2}), tool = Box({1, 1, 1}, {3, 3, 3});
    const ObxInjectedFault fault(1, Kind::kFaultInRuntime);
    (void)obx::subtract(tool, blank);
  };
  EXPECT_DEATH(fault_in_memset(), "");
}

}  // namespace
