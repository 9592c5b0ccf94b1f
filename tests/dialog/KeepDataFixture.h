#pragma once

// The fixture of the tests that nothing the user had is lost (KeepDataTest.cpp, and
// posix/KeepDataPosixTest.cpp for what only POSIX file systems have): a log of one entry, the
// entry the tests add, and what a failed save shows.

#include <filesystem>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "platform/files/FileFaults.h"

namespace testing_support {

inline const std::string kHeader = "CREATOR=GIRTHMINDER 1.0";
inline const std::string kLog =
    "CREATOR=GIRTHMINDER 1.0\r\n"
    "DATE=2006-01-31\r\nWEIGHT=82.5\r\nCHEST=104\r\nNECK=41\r\nARM=35\r\nLEG=60\r\nWAIST=96\r\n";
inline const MeasurementEntry kAdded = {"2006-03-05", "80.4", "101", "40", "34", "58", "93"};
inline const std::string kAddedRecord =
    "\r\nDATE=2006-03-05\r\nWEIGHT=80.4\r\nCHEST=101\r\nNECK=40\r\nARM=34\r\nLEG=58\r\nWAIST=93\r\n";

class KeepDataTest : public DialogTest {
 protected:
  void TearDown() override {
    platform::SetFileFaultHook({});
    DialogTest::TearDown();
  }

  int BoxesSaying(const std::string& text) const {
    int count = 0;
    for (const auto& box : m_boxes) count += box.text == text ? 1 : 0;
    return count;
  }

  // A failed save's boxes, and the bytes of the one rescue file in the data folder they name.
  std::string RescuedBytes() {
    const std::filesystem::path rescue = ExpectSaveFailedAndRescued();
    EXPECT_EQ(RescueFiles(), std::vector<std::filesystem::path>{rescue});
    return rescue.empty() ? std::string() : ReadFileBytes(rescue);
  }
};

}  // namespace testing_support
