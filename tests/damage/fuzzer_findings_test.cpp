#include <gtest/gtest.h>

#include <filesystem>

#include "tests/damage/damaged_document.h"
#include "tests/support/program.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Each folder of inputs holds one document that once crashed us, "damaged", beside its sources.
TEST(FuzzerFindings, AreRefusedOrUsedWithoutHarm) {
  size_t count = 0;
  for (const auto& input : fs::directory_iterator(TVQO_DAMAGED_INPUTS)) {
    SCOPED_TRACE(input.path());
    const TempFolder folder;
    fs::copy(input, folder.Path());
    UseDamagedDocument(ReadWholeFile(folder / "damaged"), folder / "damaged.qzk");
    ++count;
  }
  EXPECT_GT(count, 0u);
}

}  // namespace
