#include <gtest/gtest.h>

#include "platform/Platform.h"

// Every test program runs on the headless platform: in-memory display, manual clock,
// memory sound. Individual tests may swap pieces of it through the fixtures in support/.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::UseHeadlessPlatform();
  return RUN_ALL_TESTS();
}
