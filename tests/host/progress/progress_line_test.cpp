/*
 * Lets a ProgressLine run against a pseudo-terminal or a pipe and checks the bytes that come out
 * at the other end. The tests set up the progress state, keep the line alive in an inner scope
 * until output arrives, then close the stream and read everything at once. The line has to be
 * destroyed before that read, since it still writes to the stream as it ends.
 */
#include "host/progress_line.h"

#include <gmock/gmock.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include "platform/kernel/progress.h"
#include "platform/model/compute/progress.h"

namespace {

using namespace std::chrono_literals;
using ::testing::EndsWith;
using ::testing::HasSubstr;

constexpr int kLongWaitMs = 30'000;

// What is written to `Stream` comes out of `Read`.
class Channel {
 public:
  enum Kind { kTerminal, kPipe };
  explicit Channel(Kind kind) {
    // Both calls put the end to read from at index 0 and the end to write to at index 1.
    EXPECT_EQ(
        kind == kPipe ? pipe(ends_) : openpty(&ends_[0], &ends_[1], nullptr, nullptr, nullptr), 0);
    stream_ = fdopen(ends_[1], "w");
  }
  // The write end belongs to `stream_`, which CloseAndRead closes.
  ~Channel() { close(ends_[0]); }

  std::FILE* Stream() const { return stream_; }
  bool HasOutputWithin(int milliseconds) const {
    pollfd reader{ends_[0], POLLIN, 0};
    return poll(&reader, 1, milliseconds) == 1;
  }
  std::string CloseAndRead() {
    std::fclose(stream_);
    std::string text;
    // With the writer closed, read returns 0 or an error once the text is used up, and either ends
    // the loop.
    for (char c; read(ends_[0], &c, 1) == 1;) text += c;
    return text;
  }

 private:
  int ends_[2] = {};
  std::FILE* stream_ = nullptr;
};

TEST(ProgressLine, ShowsLongWorkOnATerminalAndErasesIt) {
  Channel terminal(Channel::kTerminal);
  {
    const ProgressLine line("Computing", terminal.Stream(), 1ms);
    EXPECT_TRUE(terminal.HasOutputWithin(kLongWaitMs));
  }
  const std::string shown = terminal.CloseAndRead();
  EXPECT_THAT(shown, HasSubstr("Computing ("));
  // Back to the first column, then erase to the end of the line.
  EXPECT_THAT(shown, EndsWith("\r\x1b[K"));
}

TEST(ProgressLine, NamesTheStepOfTheFeature) {
  Channel terminal(Channel::kTerminal);
  QoxComputeProgress& progress = QoxComputeProgress::Current();
  progress.features_in_all = 3;
  progress.features_done = 2;
  {
    const QoxComputeStepScope uniting(QoxComputeStep::kUnitingBodies);
    const ProgressLine line("Computing", terminal.Stream(), 1ms);
    EXPECT_TRUE(terminal.HasOutputWithin(kLongWaitMs));
  }
  // The progress state outlives this test, so the total goes back to zero.
  progress.features_in_all = 0;
  EXPECT_THAT(terminal.CloseAndRead(), HasSubstr("Computing: uniting the bodies ("));
  EXPECT_EQ(progress.step, QoxComputeStep::kOther);
}

TEST(ProgressLine, CountsTheStepsOfALongKernelOperation) {
  const struct {
    ObxLongStep step;
    // After two steps, 2 of 100 gives 2 % and 2 of 8 gives 25 %, while regions are counted as
    // such.
    size_t in_all;
    const char* shown;
  } cases[] = {
      {ObxLongStep::kRemovingFeatures, 5, "Deriving: removing features, 2 of 5 regions ("},
      {ObxLongStep::kCombiningBodies, 100, "Deriving: combining bodies, 2 % ("},
      {ObxLongStep::kCombiningBodies, 8, "Deriving: combining bodies, 25 % ("},
  };
  for (const auto& test : cases) {
    Channel terminal(Channel::kTerminal);
    {
      ObxStepCounter counter(test.step, test.in_all);
      counter.StepDone();
      counter.StepDone();
      const ProgressLine line("Deriving", terminal.Stream(), 1ms);
      EXPECT_TRUE(terminal.HasOutputWithin(kLongWaitMs));
    }
    EXPECT_EQ(ObxKernelProgress::Current().Step(), ObxLongStep::kNone);
    EXPECT_THAT(terminal.CloseAndRead(), HasSubstr(test.shown));
  }
}

TEST(ProgressLine, IsSilentAboutShortWorkAndIntoAPipe) {
  Channel terminal(Channel::kTerminal), pipe(Channel::kPipe);
  {
    // An hour is never reached here, so not even the erasing sequence may appear.
    const ProgressLine patient("Computing", terminal.Stream(), 1h);
    const ProgressLine piped("Computing", pipe.Stream(), 1ms);
    // 50 ms is far beyond the 1 ms delay, so the silence comes from the pipe.
    EXPECT_FALSE(pipe.HasOutputWithin(50));
  }
  EXPECT_EQ(terminal.CloseAndRead(), "");
  EXPECT_EQ(pipe.CloseAndRead(), "");
}

}  // namespace
