// Nothing the user had is ever lost, tried through the real window as a hostile tester would:
// bytes the loader does not understand, another program's version, running out of memory,
// very long values, a save that cannot be made, and a value of megabytes. Each test names the
// point of issue 11 that it shows. (What only POSIX file systems have: posix/KeepDataPosixTest.cpp.)

#include <chrono>
#include <iostream>
#include <new>

#include "KeepDataFixture.h"
#include "platform/files/FileFaults.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

// Point 1: bytes the loader does not understand survive the next save, as its backup.
TEST_F(KeepDataTest, Point1_BytesTheLoaderDoesNotUnderstandSurviveAsTheBackup) {
  std::string utf16("\xFF\xFE", 2);  // a byte-order mark, then each character in two bytes
  for (const char c : kLog) utf16 += std::string{c, '\0'};
  const struct {
    const char* what;
    std::string bytes;
    int rows;   // what the list shows of it (the loading rules stay as they are)
    bool kept;  // the backup is kept for good: the loader met lines the save leaves out
  } cases[] = {
      {"old-Mac CR-only line ends", "CREATOR=GIRTHMINDER 1.0\rDATE=2006-01-31\rWEIGHT=82.5\r", 0, true},
      {"UTF-16", utf16, 0, true},
      {"lower-case keys", "creator=girthminder 1.0\r\ndate=2006-01-31\r\nweight=82.5\r\n", 0, true},
      {"indented keys", "CREATOR=GIRTHMINDER 1.0\r\n  DATE=2006-01-31\r\n  WEIGHT=82.5\r\n", 0, true},
      // The reader stops at the Ctrl-Z and the loader never sees what follows it.
      {"a Ctrl-Z after the first record", kLog + "\x1A" + kAddedRecord, 1, true},
      {"# note lines", "# my log, since the operation\r\n" + kLog + "# weighed after breakfast\r\n", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Dir() / "diet.dat");
    for (const auto& backup : Backups()) fs::remove(backup);
    WriteFileBytes("diet.dat", c.bytes);
    m_boxes.clear();
    OpenMain();
    EXPECT_EQ(m_dialog->m_listLog.GetItemCount(), c.rows);
    CloseMain();
    EXPECT_TRUE(m_boxes.empty());
    const std::string backup = c.kept ? KeptBackupName(0) : BackupName(0);
    ASSERT_EQ(Backups(), std::vector<std::string>{backup}) << "the version replaced was not kept";
    EXPECT_TRUE(ReadFileBytes(backup) == c.bytes) << "the backup is not the file as it was";
  }
}

// Point 2: another program's version, written while the window is open, is kept at Quit.
TEST_F(KeepDataTest, Point2_AnotherProgramsChangesWhileTheWindowIsOpenAreKept) {
  const std::string theirs = kLog + "\r\nDATE=2006-02-01\r\nWEIGHT=81\r\n";
  for (const bool byRename : {false, true}) {
    SCOPED_TRACE(byRename ? "an editor that writes a new file and renames it" : "a program that rewrites in place");
    for (const auto& backup : Backups()) fs::remove(backup);
    WriteFileBytes("diet.dat", kLog);
    OpenMain();
    AddEntry(kAdded);
    if (byRename) {
      WriteFileBytes("theirs.tmp", theirs);
      fs::rename("theirs.tmp", "diet.dat");
    } else {
      WriteFileBytes("diet.dat", theirs);
    }
    CloseMain();
    EXPECT_EQ(ReadFileBytes("diet.dat"), kLog + kAddedRecord);
    ASSERT_EQ(Backups(), std::vector<std::string>{BackupName(0)});
    EXPECT_EQ(ReadFileBytes(BackupName(0)), theirs) << "the other program's version is gone";
  }
}

// Point 4: running out of memory in the save, the report or a command gives the command's own
// box, and the program goes on; the entries typed are kept.
TEST_F(KeepDataTest, Point4_OutOfMemoryIsAFailedCommandNeverADeath) {
  WriteFileBytes("diet.dat", kLog);
  WriteFileBytes("ReportOutter.htm", "<table>#LINKS#</table>");
  WriteFileBytes("ReportInner.htm", "<tr>#DATE#</tr>");
  OpenMain();
  AddEntry(kAdded);

  // The report: its own box, the earlier report kept, the window still there.
  WriteFileBytes("Report.htm", "earlier");
  bool thrown = false;
  platform::SetFileFaultHook([&](platform::FileOp op) -> int {
    if (op == platform::FileOp::Write && !thrown) {
      thrown = true;
      throw std::bad_alloc();
    }
    return 0;
  });
  Click(IDC_REPORT);
  EXPECT_TRUE(thrown);
  EXPECT_EQ(BoxesSaying("Could not write to report file"), 1);
  EXPECT_EQ(ReadFileBytes("Report.htm"), "earlier");
  ASSERT_TRUE(m_dialog->IsWindow());

  // A command: the framework's box.
  m_boxes.clear();
  platform::SetClockHook([]() -> std::time_t { throw std::bad_alloc(); });
  Click(IDC_SELECT);
  platform::SetClockHook([this] { return m_now; });
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, "Out of memory.");
  ASSERT_TRUE(m_dialog->IsWindow());
  EXPECT_EQ(m_dialog->m_listLog.GetItemCount(), 2);

  // The save: "Save to File", and the entries in the rescue file.
  m_boxes.clear();
  thrown = false;
  CloseMain();
  EXPECT_TRUE(thrown);
  EXPECT_EQ(RescuedBytes(), kLog + kAddedRecord);
  EXPECT_EQ(ReadFileBytes("diet.dat"), kLog);
  EXPECT_EQ(Backups(), std::vector<std::string>{});
}

// Point 6: no value is shortened by the form.
TEST_F(KeepDataTest, Point6_AValueOfAnyLengthPassesThroughTheForm) {
  const std::string longValue(40000, '7');
  const std::string log = kHeader + "\r\nDATE=2006-01-31\r\nWEIGHT=" + longValue +
                          "\r\nCHEST=104\r\nNECK=41\r\nARM=35\r\nLEG=60\r\nWAIST=96\r\n";
  WriteFileBytes("diet.dat", log);
  OpenMain();
  ClickRow(0);
  EXPECT_EQ(Text(IDC_WEIGHT).size(), longValue.size());
  Click(IDC_UPDATE);
  EXPECT_EQ(m_dialog->m_listLog.GetItemText(0, kWeight).size(), longValue.size());
  // And pasted: a value pasted whole stays whole.
  Paste(IDC_CHEST, longValue);
  m_dialog->UpdateData(true);
  EXPECT_EQ(m_dialog->m_strChest.size(), longValue.size());
  CloseMain();
  EXPECT_TRUE(ReadFileBytes("diet.dat") == log);
}

// Point 10: a save that cannot replace diet.dat (here: a folder of that name) shows "Save to
// File" as always, then writes the list to a rescue file and names it.
TEST_F(KeepDataTest, Point10_AFailedSaveLeavesTheEntriesInARescueFile) {
  fs::create_directory("diet.dat");
  OpenMain();
  AddEntry(kAdded);
  CloseMain();
  EXPECT_EQ(RescuedBytes(), kHeader + kAddedRecord);
  EXPECT_TRUE(RescueFiles()[0].filename().string().rfind("diet.dat.", 0) == 0);
  EXPECT_EQ(RescueFiles()[0].extension(), ".rescue");
  EXPECT_TRUE(fs::is_directory("diet.dat"));

  // A second failure writes a second file: rescues never replace each other.
  m_boxes.clear();
  OpenMain();
  AddEntry(kAdded);
  CloseMain();
  EXPECT_EQ(RescueFiles().size(), 2u);
}

// Point 11: a value of 10 MB keeps start-up, repaint and Quit under a second each (three under
// Wine); the list shows and measures a bounded prefix of it, and the value is saved whole.
TEST_F(KeepDataTest, Point11_AHugeValueStaysResponsive) {
  // 'a' and then two-byte characters: byte 4,096 is the second byte of one, so what the list
  // shows ends a byte earlier, on a whole character, with an ellipsis.
  std::string huge = "a";
  while (huge.size() < std::size_t{10} * 1024 * 1024) huge += "\xC3\xA9";
  std::string shown = "a";
  for (int i = 0; i < 2047; ++i) shown += "\xC3\xA9";
  shown += "\xE2\x80\xA6";
  const std::string log = kHeader + "\r\nDATE=2006-01-31\r\nWEIGHT=" + huge +
                          "\r\nCHEST=104\r\nNECK=41\r\nARM=35\r\nLEG=60\r\nWAIST=96\r\n";
  WriteFileBytes("diet.dat", log);
  using Clock = std::chrono::steady_clock;
  const auto since = [](Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  };
  Clock::time_point start = Clock::now();
  OpenMain();
  const auto startMs = since(start);
  start = Clock::now();
  Repaint();
  ScrollListToRightEnd();
  Repaint();
  const auto repaintMs = since(start);
  EXPECT_EQ(ShownCell(0, kWeight), shown);

  // The column is fitted to what it shows: as wide as for a cell that holds just that.
  CListCtrl& list = m_dialog->m_listLog;
  m_dialog->AutoSizeColumns();
  const int fitted = list.GetColumnWidth(kWeight);
  const std::vector<std::string> row = RowTexts(0);
  std::vector<std::string> same = row;
  same[kWeight] = shown;
  list.DeleteItem(0);
  list.InsertItem(0, same);
  m_dialog->AutoSizeColumns();
  EXPECT_EQ(list.GetColumnWidth(kWeight), fitted);
  list.DeleteItem(0);
  list.InsertItem(0, row);

  start = Clock::now();
  CloseMain();
  const auto quitMs = since(start);
  std::cout << "[   INFO   ] 10 MB value: start-up " << startMs << " ms, repaint " << repaintMs << " ms, quit "
            << quitMs << " ms\n";
  const int limitMs = 1000 * TimeScale();
  EXPECT_LT(startMs, limitMs);
  EXPECT_LT(repaintMs, limitMs);
  EXPECT_LT(quitMs, limitMs);
  EXPECT_TRUE(ReadFileBytes("diet.dat") == log) << "the value was not saved whole";
}

}  // namespace
