// The STEP reader's own program. The kernel runs it as a process of its own for each file that it
// reads, and takes the shapes back on `answer_fd`.
#pragma once

namespace obx {

// ARGS: the kind of reading, then the file.
int run_step_reader(int argc, char** argv, int answer_fd);

}  // namespace obx
