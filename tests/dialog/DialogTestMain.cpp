#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "platform/TestSeams.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::PrepareToolkit();
  // The application title, the caption of application boxes, comes from the program's name.
  platform::InitApplicationForTests("girthminder");
  return RUN_ALL_TESTS();
}
