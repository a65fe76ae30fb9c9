// Runs a program's tests with the module attached, as a host would have it.
#include <gtest/gtest.h>

#include "host/module_session.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const ModuleSession module;
  return module.IsAttached() ? RUN_ALL_TESTS() : EXIT_FAILURE;
}
