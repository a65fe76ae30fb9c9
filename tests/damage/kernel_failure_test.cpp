/*
 * Runs the demo again and again, with the fault placed one kernel operation later each time, until
 * a run ends without the fault having fired. After a faulted run the bracket, if it was made, must
 * show a failure, be behind its source or hold the right volume. Retrying and recomputing each
 * part that exists must then clear its failures. FailingDemo owns the folder and the outcome of
 * one run, and the test reads the parts back from that folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "host/commands/demo.h"
#include "host/commands/derive_target.h"
#include "platform/derive/collector.h"
#include "platform/kernel/operation_count.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/extrusion.h"
#include "platform/model/parameters/real.h"
#include "tests/support/test_part.h"

namespace {

// The demo, with one of its kernel operations made to fail.
class FailingDemo {
 public:
  // The fault is a local that ends with the constructor, so whether it fired has to be read before
  // then. The demo's output is captured only to be dropped.
  FailingDemo(uint64_t n, ObxInjectedFault::Kind kind) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const ObxInjectedFault fault(n, kind);
    result_ = Demo({folder_.Path()});
    fired_ = fault.Fired();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
  }
  // The body of a destructor runs before the members go, so the documents are closed while folder_
  // still exists.
  ~FailingDemo() { NlxDocument::CloseAll(); }

  bool Fired() const { return fired_; }
  const WyxResult& Result() const { return result_; }
  // Null when the demo did not get as far as making it.
  ZmoRef<QoxPart> Part(const char* name) const {
    ZmoRef<QoxPart> part;
    (void)OpenPart(WyxPath((folder_ / name).wstring()), part);
    return part;
  }

  // The thickness is read from the saved plate, as a run may stop on either side of the demo's
  // change to it: 1 gives 113.67 and 2 gives 206.14. Plate.qzk must exist.
  double BracketVolume() const {
    const auto plate = Part("Plate.qzk")->GetAllFeatures().front();
    const double thickness = plate->GetState<QoxReal>(QoxExtrusion::kDistance)->GetValue();
    return 96 * thickness + 2 * std::numbers::pi * (1.5 * 1.5 * 2 - 0.75 * 0.75 * (thickness + 2));
  }

 private:
  TempFolder folder_;
  WyxResult result_;
  bool fired_ = false;
};

bool HasPatient(const ZmoRef<QoxPart>& part) {
  return part && std::ranges::any_of(part->GetFragment()->GetNodes(), WyxHospital::IsPatient);
}

class KernelFailure : public testing::TestWithParam<ObxInjectedFault::Kind> {};

TEST_P(KernelFailure, AnywhereInTheDemoIsReportedAndTheNextUpdateMendsIt) {
  uint64_t n = 1;
  for (;; ++n) {
    SCOPED_TRACE(testing::Message() << "operation " << n);
    const FailingDemo demo(n, GetParam());
    if (!demo.Fired()) break;
    EXPECT_TRUE(demo.Result().Succeeded() || !demo.Result().Text().empty());

    const auto bracket = demo.Part("Bracket.qzk");
    const bool is_reported = HasPatient(bracket) || HasPatient(demo.Part("Plate.qzk"));
    if (bracket && !is_reported && !bracket->GetFragment()->IsBehind()) {
      EXPECT_TRUE(HasFigures(bracket->GetStoredSolidBody(), demo.BracketVolume()));
    }

    for (const char* name : {"Plate.qzk", "Boss.qzk", "Bore.qzk", "Bracket.qzk"}) {
      const auto part = demo.Part(name);
      if (!part) continue;
      RetryFailures(part);
      EXPECT_TRUE(ComputePart(part).Succeeded()) << name;
      EXPECT_FALSE(HasPatient(part)) << name;
      EXPECT_EQ(part->GetSolidBodies().size(), 1u) << name;
    }
    if (bracket) {
      EXPECT_TRUE(HasFigures(bracket->GetStoredSolidBody(), {demo.BracketVolume(), 12}));
    }
  }
  // A fault that never fired would end the loop at n = 1 with nothing checked. Passing 10 means
  // that at least ten operations were made to fail.
  EXPECT_GT(n, 10u);
}

INSTANTIATE_TEST_SUITE_P(ByExceptionOrSignal, KernelFailure,
                         testing::Values(ObxInjectedFault::Kind::kException,
                                         ObxInjectedFault::Kind::kSignal));

}  // namespace
