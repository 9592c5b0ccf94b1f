// Devices named as the log on POSIX: /dev/zero would read forever and a terminal would wait for
// a person. The bad bytes a file can hold are LoaderBadInputTest.cpp's, on every system.

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/files/TextFile.h"

namespace {

TEST(LoaderBadInputPosixTest, DevicesAreRefusedAtOnceInsteadOfReadForever) {
  for (const char* device : {"/dev/zero", "/dev/full", "/dev/urandom"}) {
    if (::access(device, R_OK) != 0) continue;
    // Reading one would never end: the test's timeout is what a regression meets.
    const platform::TextReadResult file = platform::ReadTextFile(device);
    EXPECT_EQ(file.status, platform::TextReadStatus::OpenFailed) << device;
    EXPECT_TRUE(file.text.empty()) << device;
  }
}

}  // namespace
