// Every step of the safe save failing, met through the real window: the log saved when the
// window ends and the report written by the Report button. Whatever fails, the user is told
// once and why, the file that was there stays byte for byte, the entries are in a rescue file,
// and no temporary file is left behind. The one exception is a failed sync of the folder after
// the rename: the new file is then already in place, and the box still says the save may not
// last. (A real file size limit, a real full disk and a device: posix/SaveFaultsPosixTest.cpp.)

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <set>

#include "DialogFixture.h"
#include "FileBytes.h"
#include "FileOps.h"
#include "platform/files/FileFaults.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;
using platform::FileOp;

// Each error with the reason the second box gives for it.
struct Error {
  int number;
  const char* why;
};
const std::array kErrors = {Error{ENOSPC, "the disk is full."}, Error{EIO, "the disk reported an error."},
                            Error{EFBIG, "the file would be larger than a file size limit allows."}};

const MeasurementEntry kAdded = {"2006-03-05", "80.4", "101", "40", "34", "58", "93"};

// A log of `count` entries exactly as the program writes it.
std::string LogBytes(int count) {
  std::string bytes = "CREATOR=GIRTHMINDER 1.0";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    bytes += "\r\nDATE=2006-01-" + n + "\r\nWEIGHT=8" + n + ".5\r\nCHEST=104\r\nNECK=41\r\nARM=35" +
             "\r\nLEG=60\r\nWAIST=9" + n + "\r\n";
  }
  return bytes;
}

// The same log with kAdded saved after it.
std::string LogBytesWithAdded(int count) {
  return LogBytes(count) +
         "\r\nDATE=2006-03-05\r\nWEIGHT=80.4\r\nCHEST=101\r\nNECK=40\r\nARM=34\r\nLEG=58\r\nWAIST=93\r\n";
}

std::set<std::string> Listing() { return ListDir("."); }

// The steps a clean run took, in order.
using Steps = std::vector<FileOp>;
int CountOf(const Steps& steps, FileOp op) { return static_cast<int>(std::count(steps.begin(), steps.end(), op)); }

class SaveFaultsTest : public DialogTest {
 protected:
  void TearDown() override {
    platform::SetFileFaultHook({});
    DialogTest::TearDown();
  }

  // Runs `act` with a hook that only records the steps taken.
  static Steps RecordSteps(const std::function<void()>& act) {
    Steps steps;
    platform::SetFileFaultHook([&](FileOp op) {
      steps.push_back(op);
      return 0;
    });
    act();
    platform::SetFileFaultHook({});
    return steps;
  }

  // Runs `act` once for every call of every step a clean run took and every error, with that
  // one call failing; `check` judges each case, told the error and whether the failing call
  // came after the rename. Returns how many cases were tried.
  static int ForEveryFault(const Steps& steps, const std::function<void()>& prepare, const std::function<void()>& act,
                           const std::function<void(const Error& error, bool afterRename)>& check) {
    int cases = 0;
    const auto rename = std::find(steps.begin(), steps.end(), FileOp::Rename);
    for (const FileOp op : kAllOps) {
      const int calls = CountOf(steps, op);
      for (int n = 1; n <= calls; ++n) {
        auto at = steps.begin();
        for (int seen = 0; seen < n; ++at) seen += *at == op ? 1 : 0;
        const bool afterRename = rename != steps.end() && at > rename + 1;
        for (const Error& error : kErrors) {
          SCOPED_TRACE(std::string(Name(op)) + " call " + std::to_string(n) + " of " + std::to_string(calls) +
                       " fails with " + std::strerror(error.number));
          prepare();
          int seen = 0;
          platform::SetFileFaultHook([&, op, n, error](FileOp o) { return o == op && ++seen == n ? error.number : 0; });
          act();
          platform::SetFileFaultHook({});
          // (A failed save's rescue file is written after it, through the same calls.)
          EXPECT_GE(seen, n) << "the failing call was never reached";
          check(error, afterRename);
          ++cases;
          if (HasFatalFailure()) return cases;
        }
      }
    }
    return cases;
  }

  static void Tell(const std::string& what, int cases) {
    ::testing::Test::RecordProperty(what, cases);
    std::cout << "[   INFO   ] " << what << ": " << cases << " fault cases tried\n";
  }
};

TEST_F(SaveFaultsTest, AFailedSaveAtAnyStepKeepsTheOldLogAndSaysSoOnce) {
  struct Scenario {
    const char* name;
    int entries;    // in the diet.dat that is loaded
    int minWrites;  // write calls the save takes at least
  };
  const Scenario scenarios[] = {
      {"a log of a few entries", 3, 1},
      {"a log that takes several writes", 9000, 3},
  };
  int total = 0;
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    const std::string oldBytes = LogBytes(scenario.entries);
    const std::string newBytes = LogBytesWithAdded(scenario.entries);
    const auto openAndAdd = [&] {
      WriteFileBytes("diet.dat", oldBytes);
      m_boxes.clear();
      OpenMain();
      AddEntry(kAdded);
    };

    openAndAdd();
    const Steps steps = RecordSteps([&] { CloseMain(); });
    ASSERT_TRUE(m_boxes.empty()) << "the clean save failed: " << m_boxes.front().text;
    ASSERT_TRUE(ReadFileBytes("diet.dat") == newBytes) << "the clean save wrote other bytes";
    ASSERT_TRUE(ReadFileBytes(BackupName(0)) == oldBytes) << "the clean save kept no backup";
    fs::remove(BackupName(0));
    ASSERT_GE(CountOf(steps, FileOp::Write), scenario.minWrites);
    for (const FileOp op : kAllOps) ASSERT_GE(CountOf(steps, op), 1) << Name(op);
    // The folder is opened before the rename and synced after it: only that last call comes
    // too late to keep the old file.
    const auto rename = std::find(steps.begin(), steps.end(), FileOp::Rename);
    ASSERT_EQ(Steps(rename + 1, steps.end()), Steps{FileOp::SyncDir});

    total += ForEveryFault(
        steps, openAndAdd, [&] { CloseMain(); },
        [&](const Error& error, bool afterRename) {
          const fs::path rescue = ExpectSaveFailedAndRescued(error.why);
          EXPECT_EQ(RescueFiles(), std::vector<fs::path>{rescue});
          EXPECT_TRUE(ReadFileBytes(rescue) == newBytes) << "the rescue file does not hold the entries";
          const std::string bytes = ReadFileBytes("diet.dat");
          if (afterRename) {
            EXPECT_TRUE(bytes == newBytes) << "after the rename the new log is in place";
            EXPECT_TRUE(ReadFileBytes(BackupName(0)) == oldBytes) << "and the old one is kept";
            fs::remove(BackupName(0));
          } else {
            EXPECT_TRUE(bytes == oldBytes) << "the old log changed: " << bytes.size() << " bytes";
          }
          EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"}) << "a temporary file or a backup was left";
          ClearRescueFiles();
        });
  }
  Tell("save fault cases", total);
}

// A step that fails at every call, the rescue file's own calls too: the rescue is written
// unless it is its writes that fail.
TEST_F(SaveFaultsTest, AStepThatAlwaysFailsKeepsTheLogAndTheRescueSaysWhetherItHoldsTheEntries) {
  const std::string oldBytes = LogBytes(3);
  for (const FileOp op : kAllOps) {
    SCOPED_TRACE(Name(op));
    WriteFileBytes("diet.dat", oldBytes);
    m_boxes.clear();
    OpenMain();
    AddEntry(kAdded);
    platform::SetFileFaultHook([op](FileOp at) { return at == op ? EIO : 0; });
    CloseMain();
    platform::SetFileFaultHook({});
    if (op != FileOp::Write) {
      const fs::path rescue = ExpectSaveFailedAndRescued("the disk reported an error.");
      EXPECT_EQ(RescueFiles(), std::vector<fs::path>{rescue});
      EXPECT_TRUE(ReadFileBytes(rescue) == LogBytesWithAdded(3)) << "the rescue file does not hold the entries";
    } else {
      EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
      ASSERT_EQ(m_boxes.size(), 2u);
      EXPECT_EQ(m_boxes[1].text.rfind("Your entries could not be kept in a rescue file either.\r\n\r\n"
                                      "diet.dat was not saved: the disk reported an error.",
                                      0),
                0u)
          << m_boxes[1].text;
      EXPECT_EQ(RescueFiles(), std::vector<fs::path>{});
    }
    ClearRescueFiles();
    EXPECT_TRUE(ReadFileBytes("diet.dat") == oldBytes);
    EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"}) << "a temporary file or a backup was left";
  }
}

TEST_F(SaveFaultsTest, AFailedReportAtAnyStepKeepsTheEarlierReportAndSaysSoOnce) {
  const std::string earlier = "<p>the earlier report</p>\r\n";
  WriteFileBytes("ReportOutter.htm", "<table>\n#LINKS#</table>\n");
  WriteFileBytes("ReportInner.htm", "<tr><td>#DATE#</td><td>#WEIGHT#</td></tr>\n");
  WriteFileBytes("diet.dat", LogBytes(3));
  OpenMain();
  AddEntry(kAdded);
  const std::set<std::string> files = {"ReportOutter.htm", "ReportInner.htm", "Report.htm", "diet.dat"};
  const auto prepare = [&] {
    WriteFileBytes("Report.htm", earlier);
    m_boxes.clear();
    m_opened.clear();
  };

  prepare();
  const Steps steps = RecordSteps([&] { Click(IDC_REPORT); });
  ASSERT_TRUE(m_boxes.empty());
  const std::string newReport = ReadFileBytes("Report.htm");
  ASSERT_EQ(newReport,
            "<table>\r\n<tr><td>2006-03-05</td><td>80.4</td></tr>\r\n<tr><td>2006-01-2</td><td>82.5</td>"
            "</tr>\r\n<tr><td>2006-01-1</td><td>81.5</td></tr>\r\n<tr><td>2006-01-0</td><td>80.5</td>"
            "</tr>\r\n</table>\r\n");
  for (const FileOp op : kAllOps) {
    if (op == FileOp::Backup) continue;  // a report keeps no backup
    ASSERT_GE(CountOf(steps, op), 1) << Name(op);
  }

  const int cases = ForEveryFault(
      steps, prepare, [&] { Click(IDC_REPORT); },
      [&](const Error&, bool afterRename) {
        EXPECT_EQ(BoxesWith("Could not write to report file", "Error Log"), 1);
        ASSERT_EQ(m_boxes.size(), 2u) << "the box that says why";
        EXPECT_EQ(m_boxes[1].text.rfind("Report.htm was not written: ", 0), 0u) << m_boxes[1].text;
        EXPECT_EQ(ReadFileBytes("Report.htm"), afterRename ? newReport : earlier);
        EXPECT_TRUE(m_opened.empty()) << "a report this run did not write was handed to the shell";
        EXPECT_EQ(Listing(), files) << "a temporary file was left";
      });
  Tell("report fault cases", cases);
}

}  // namespace
