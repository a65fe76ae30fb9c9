// tvqo-read-step: the process in which the kernel reads a STEP file. It is of no use by hand.
#include "platform/kernel/step_reader.h"

int main(int argc, char** argv) {
  constexpr int kAnswerDescriptor = 3;
  return obx::run_step_reader(argc, argv, kAnswerDescriptor);
}
