// diet.dat through the real window: loaded when it opens, saved when it ends, never damaged.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <thread>

#include "DialogFixture.h"
#include "WorkedExample.h"
#include "cli/CommandLine.h"
#include "platform/SaveWait.h"
#include "platform/files/Backups.h"
#include "platform/files/FileFaults.h"
#include "platform/files/FileSystem.h"
#include "platform/files/SaveSteps.h"
#include "platform/files/TextLimit.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

const std::string kExample(kWorkedExampleBytes);

using LogFileTest = DialogTest;

TEST_F(LogFileTest, StartingWithoutALogLeavesAnEmptyOneAndNoMessage) {
  OpenMain();
  ASSERT_TRUE(fs::exists("diet.dat"));
  EXPECT_EQ(fs::file_size("diet.dat"), 0u);
  EXPECT_EQ(Text(IDC_COUNT), "0");
  CloseMain();
  EXPECT_EQ(fs::file_size("diet.dat"), 0u) << "an empty log is an empty file, without header";
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(LogFileTest, TheWorkedExampleIsSavedByteForByteAndLoadsBackInOrder) {
  OpenMain();
  AddEntry(kJanuary);
  AddEntry(kFebruary);
  CloseMain();
  EXPECT_FALSE(m_dialog->IsWindow());
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);
  EXPECT_EQ(kExample.size(), 179u);

  OpenMain();
  EXPECT_EQ(AllRows(), (Rows{AsRow(kFebruary), AsRow(kJanuary)}));
  EXPECT_EQ(FormTexts(), std::vector<std::string>(7, "")) << "the form is empty after loading";
  EXPECT_EQ(Text(IDC_COUNT), "2");
  EXPECT_TRUE(m_boxes.empty());
}

// Lines the program does not read leave diet.dat at the first save; that save's backup keeps
// them for good, through pruning that removes older backups around it. Only that one backup
// is kept for good: the saves after it drop nothing. (Forty daily saves through the save
// itself: BackupsTest.)
// The command line beside a window on the same log: what it added would be dropped by the
// window's save at its end, so it is refused while the window is there, and nothing is lost.
TEST_F(LogFileTest, TheCommandLineLeavesALogOpenInTheWindowAlone) {
  std::string err;
  cli::Streams streams;
  streams.out = [](std::string_view) { return true; };
  streams.err = [&err](std::string_view text) { err += text; };
  const auto add = [&streams](const char* date, bool force) {
    std::vector<std::string> args{"add", "--date", date, "--weight", "70"};
    if (force) args.emplace_back("--force");
    return cli::Run(args, streams);
  };
  ASSERT_EQ(add("2005-12-24", false), 0) << err << ": no window has the log open yet";

  OpenMain();
  AddEntry(kJanuary);
  const std::string before = ReadFileBytes("diet.dat");
  EXPECT_EQ(add("2005-12-25", false), 3);
  EXPECT_NE(err.find("a Girthminder window has diet.dat open"), std::string::npos) << err;
  EXPECT_EQ(ReadFileBytes("diet.dat"), before) << "a refused add leaves the log alone";
  CloseMain();
  // Every entry is where it was put: the window's two, nothing of the refused add.
  EXPECT_EQ(ReadFileBytes("diet.dat"),
            "CREATOR=GIRTHMINDER 1.0\r\nDATE=2005-12-24\r\nWEIGHT=70\r\nCHEST=\r\nNECK=\r\nARM=\r\nLEG=\r\n"
            "WAIST=\r\n\r\n"
            "DATE=2006-01-31\r\nWEIGHT=82.5\r\nCHEST=104\r\nNECK=41\r\nARM=35\r\nLEG=60\r\nWAIST=96\r\n");
  EXPECT_EQ(add("2005-12-25", false), 0) << err << ": the window is gone";

  // --force goes ahead, and says nothing of the window then.
  OpenMain();
  err.clear();
  EXPECT_EQ(add("2005-12-26", true), 0) << err;
  EXPECT_NE(ReadFileBytes("diet.dat").find("DATE=2005-12-26"), std::string::npos);
}

TEST_F(LogFileTest, NotesTheSaveDropsStayInAKeptBackupThatPruningNeverRemoves) {
  const std::string withNotes = "# weighed after breakfast\r\n" + kExample + "note: new scales from March\r\n";
  WriteFileBytes("diet.dat", withNotes);
  const std::time_t first = m_now;
  const std::string kept = KeptBackupName(0);
  // Forty days of backups from before: more than pruning keeps.
  for (int day = 1; day <= 40; ++day)
    WriteFileBytes(platform::StampedName("diet.dat", first - std::time_t{day} * 86400, 0, platform::kBackupSuffix),
                   "older");
  for (int day = 0; day < 3; ++day) {
    m_now = first + std::time_t{day} * 86400;
    OpenMain();
    AddEntry({"day " + std::to_string(day), "80", "", "", "", "", ""});
    CloseMain();
  }
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_TRUE(ReadFileBytes(kept) == withNotes) << "the notes are gone";
  const std::vector<std::string> backups = Backups();
  EXPECT_EQ(std::count_if(backups.begin(), backups.end(),
                          [](const std::string& name) { return name.find(".kept.") != std::string::npos; }),
            1);
  EXPECT_EQ(backups.size(), 31u) << "the newest of the thirty latest days with a save, and the kept one";
  EXPECT_EQ(ReadFileBytes("diet.dat").find("note"), std::string::npos);
}

// The empty diet.dat that the first start leaves is not worth a backup.
TEST_F(LogFileTest, TheEmptyLogOfTheFirstStartGetsNoBackup) {
  OpenMain();
  CloseMain();
  ASSERT_TRUE(fs::exists("diet.dat"));
  OpenMain();
  AddEntry(kJanuary);
  CloseMain();
  EXPECT_EQ(ReadFileBytes("diet.dat").substr(0, 23), "CREATOR=GIRTHMINDER 1.0");
  EXPECT_EQ(Backups(), std::vector<std::string>{});
}

TEST_F(LogFileTest, ASaveReplacesTheFileSoAnotherHardLinkKeepsTheOldVersion) {
  WriteFileBytes("diet.dat", kExample);
  fs::create_hard_link("diet.dat", "other-name.dat");
  OpenMain();
  AddEntry({"2006-02-14", "81.0", "102", "40", "35", "59", "94"});
  CloseMain();
  EXPECT_NE(ReadFileBytes("diet.dat"), kExample);
  EXPECT_EQ(ReadFileBytes("other-name.dat"), kExample) << "the other name still leads to the old version";
  EXPECT_FALSE(fs::equivalent("diet.dat", "other-name.dat"));
}

TEST_F(LogFileTest, InsertingTheFormAsTopRowGivesWhatLoadingTheRecordGives) {
  // The loader commits each record as the new top row; the form's own commit must match it.
  WriteFileBytes("diet.dat", kExample);
  OpenMain();
  const Rows loaded = AllRows();
  CloseMain();

  WriteFileBytes("diet.dat", kExample.substr(0, kExample.find("DATE=2006-02-07")));
  OpenMain();
  ASSERT_EQ(AllRows(), (Rows{AsRow(kJanuary)}));
  // The form as the loader stages a record: the members, shown in the edits.
  CGirthminderDlg& dlg = *m_dialog;
  std::string* members[kFieldCount] = {&dlg.m_strDate, &dlg.m_strWeight, &dlg.m_strChest, &dlg.m_strNeck,
                                       &dlg.m_strArm,  &dlg.m_strLeg,    &dlg.m_strWaist};
  for (int field = 0; field < kFieldCount; ++field) *members[field] = kFebruary[field];
  dlg.UpdateData(false);
  dlg.InsertFormAsTopRow();
  EXPECT_EQ(AllRows(), loaded);
  EXPECT_EQ(Text(IDC_COUNT), "2");
  EXPECT_EQ(FormTexts(), AsRow(kFebruary)) << "the form keeps what it held";

  dlg.m_strDate.clear();
  dlg.UpdateData(false);
  dlg.InsertFormAsTopRow();
  EXPECT_EQ(AllRows(), loaded) << "a form without a date is not committed";
  EXPECT_EQ(Text(IDC_COUNT), "2");
  EXPECT_TRUE(m_boxes.empty());
}

struct LoadCase {
  const char* reason;
  std::string file;
  Rows rows;  // top row first
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.reason; }

class LoadTest : public LogFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, LoadsTheRowsTheRulesGive) {
  WriteFileBytes("diet.dat", GetParam().file);
  OpenMain();
  EXPECT_EQ(AllRows(), GetParam().rows);
  EXPECT_EQ(Text(IDC_COUNT), std::to_string(GetParam().rows.size()));
  EXPECT_TRUE(m_boxes.empty()) << "loading never shows a message";
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadTest,
    ::testing::Values(
        LoadCase{"header only", "CREATOR=GIRTHMINDER 1.0\r\n", {}},
        LoadCase{
            "bare LF line ends",
            "CREATOR=GIRTHMINDER 1.0\nDATE=2006-01-31\nWEIGHT=82.5\nCHEST=104\nNECK=41\nARM=35\nLEG=60\nWAIST=96\n",
            {{"2006-01-31", "82.5", "104", "41", "35", "60", "96"}}},
        LoadCase{"last line without line end is read",
                 "DATE=2006-01-31\r\nWEIGHT=82.5\r\nCHEST=104\r\nNECK=41\r\nARM=35\r\nLEG=60\r\nWAIST=96",
                 {{"2006-01-31", "82.5", "104", "41", "35", "60", "96"}}},
        LoadCase{"missing key carries over, equal dates both load, empty date skipped",
                 "DATE=2006-01-31\r\nWEIGHT=82.5\r\nCHEST=104\r\n\r\nDATE=2006-01-31\r\nWEIGHT=82.0\r\n\r\n"
                 "DATE=\r\nWEIGHT=1\r\n",
                 {{"2006-01-31", "82.0", "104", "", "", "", ""}, {"2006-01-31", "82.5", "104", "", "", "", ""}}},
        LoadCase{"0x1A ends the file",
                 "DATE=2006-01-31\r\nWEIGHT=82.5\r\n\x1a"
                 "DATE=2006-02-07\r\n",
                 {{"2006-01-31", "82.5", "", "", "", "", ""}}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return TestNameFrom(info.param.reason); });

TEST_F(LogFileTest, RandomLogsSaveLoadAndSaveToTheSameBytes) {
  std::mt19937 random(20261211);
  const std::string pieces[] = {"82.5", "81,9", "a b", "x=y", "\xc3\xa9t\xc3\xa9", "  lead", "", "\xff", "#DATE#"};
  for (int round = 0; round < 12; ++round) {
    OpenMain();
    const int entries = static_cast<int>(random() % 6);
    for (int i = 0; i < entries; ++i) {
      MeasurementEntry entry;
      entry[kDate] = "2006-01-" + std::to_string(10 + static_cast<int>(random() % 20));
      for (int field = kWeight; field < kFieldCount; ++field) entry[field] = pieces[random() % std::size(pieces)];
      if (m_dialog->IsDuplicateDate()) m_answers.push_back(IDYES);
      AddEntry(entry);
      m_answers.clear();
    }
    const Rows shown = AllRows();
    CloseMain();
    const std::string first = ReadFileBytes("diet.dat");
    OpenMain();
    EXPECT_EQ(AllRows(), shown) << "round " << round;
    CloseMain();
    EXPECT_EQ(ReadFileBytes("diet.dat"), first) << "round " << round;
    fs::remove("diet.dat");
  }
}

// Bytes of a value in diet.dat and what the list and the form show of them (as UTF-8).
struct ShownCase {
  const char* reason;
  std::string bytes;
  std::string shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.reason; }

class ShownBytesTest : public DialogTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownBytesTest, ShownAsTheirCharactersAndKeptAsTheyWere) {
  const ShownCase& c = GetParam();
  const std::string log = "CREATOR=GIRTHMINDER 1.0\r\nDATE=2006-01-31\r\nWEIGHT=" + c.bytes +
                          "\r\nCHEST=104\r\nNECK=41\r\nARM=35\r\nLEG=60\r\nWAIST=96\r\n";
  WriteFileBytes("diet.dat", log);
  OpenMain();
  EXPECT_EQ(ShownCell(0, kWeight), c.shown) << "the list";
  ClickRow(0);
  EXPECT_EQ(Text(IDC_WEIGHT), c.shown) << "the form";
  Click(IDC_UPDATE);  // the row written back from the unchanged form
  ASSERT_TRUE(m_boxes.empty());
  CloseMain();
  EXPECT_EQ(ReadFileBytes("diet.dat"), log) << "the bytes are kept";
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ShownBytesTest,
    ::testing::Values(ShownCase{"ASCII as it is", "82.5 kg", "82.5 kg"},
                      ShownCase{"UTF-8 as it is", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                                "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
                      ShownCase{"Windows-1252 e acute E9", "caf\xE9", "caf\xC3\xA9"},
                      ShownCase{"Windows-1252 one half BD", "82\xBD", "82\xC2\xBD"},
                      ShownCase{"Windows-1252 euro 80 and quotes 93 94", "\x80\x93x\x94",
                                "\xE2\x82\xAC\xE2\x80\x9Cx\xE2\x80\x9D"},
                      ShownCase{"A lead byte without its continuation", "\xC3(", "\xC3\x83("},
                      ShownCase{"An overlong form is two single bytes", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
                      ShownCase{"A byte Windows-1252 leaves undefined", "\x81", "\xC2\x81"},
                      ShownCase{"Both kinds in one value", "\xC3\xA9\xE9", "\xC3\xA9\xC3\xA9"}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return TestNameFrom(info.param.reason); });

TEST_F(LogFileTest, ADirectoryNamedLikeTheLogIsLeftAloneAndTheFailureShownOnce) {
  fs::create_directory("diet.dat");
  WriteFileBytes("diet.dat/keep", "x");
  OpenMain();
  EXPECT_EQ(m_dialog->m_listLog.GetItemCount(), 0);
  AddEntry(kJanuary);
  CloseMain();
  EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
  EXPECT_TRUE(fs::is_directory("diet.dat"));
  EXPECT_EQ(ReadFileBytes("diet.dat/keep"), "x");
}

TEST_F(LogFileTest, ALogWhoseReadWouldWaitCountsAsUnreadableAndIsNeverOverwritten) {
  // As diet.dat a link to /proc/kmsg: opened, but its read would wait.
  WriteFileBytes("diet.dat", kExample);
  platform::SetFileFaultHook([](platform::FileOp op) { return op == platform::FileOp::Read ? EAGAIN : 0; });
  OpenMain();
  platform::SetFileFaultHook({});
  EXPECT_EQ(m_dialog->m_listLog.GetItemCount(), 0);
  AddEntry(kJanuary);
  CloseMain();
  EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);
}

// ---- saves that take turns ------------------------------------------------------------------

const MeasurementEntry kMarch = {"2006-03-05", "80.4", "101", "40", "34", "58", "93"};

// Another Girthminder's save in the test's folder: it holds the folder's save lock until let go.
// Its time counts from the moment this program's save first asks for the lock.
class OtherSave {
 public:
  explicit OtherSave(const fs::path& folder) {
    EXPECT_TRUE(platform::files::OpenFolder(folder.string(), m_folder));
    EXPECT_TRUE(platform::files::TryLockFolder(m_folder, m_lock)) << "the folder's save lock";
    platform::SetFileFaultHook([this](platform::FileOp op) {
      if (op == platform::FileOp::Lock && !m_asked) {
        m_askedAt = std::chrono::steady_clock::now();
        m_asked = true;
      }
      return 0;
    });
  }
  // Ends it `milliseconds` after the save first asked, as a save that takes that long.
  void EndAfter(int milliseconds) {
    m_thread = std::thread([this, milliseconds] {
      WaitForTheAsk(milliseconds);
      m_lock.Reset();
    });
  }
  // Asks the program to end (a signal, a logout) `milliseconds` after the save first asked.
  void AskToEndAfter(int milliseconds) {
    m_thread = std::thread([this, milliseconds] {
      WaitForTheAsk(milliseconds);
      platform::NoteEndRequested();
    });
  }
  // How long the save has waited, until now.
  std::chrono::steady_clock::duration Waited() const { return std::chrono::steady_clock::now() - m_askedAt; }
  ~OtherSave() {
    if (m_thread.joinable()) m_thread.join();
    platform::SetFileFaultHook({});
  }
  OtherSave(const OtherSave&) = delete;
  OtherSave& operator=(const OtherSave&) = delete;

 private:
  void WaitForTheAsk(int milliseconds) {
    while (!m_asked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_until(m_askedAt + std::chrono::milliseconds(milliseconds));
  }

  platform::files::Folder m_folder;
  platform::files::File m_lock;
  std::atomic<bool> m_asked{false};
  std::chrono::steady_clock::time_point m_askedAt;
  std::thread m_thread;
};

// However long the other window's save takes (a slow USB stick, a backup copied slowly), this
// one waits for its turn: going on without it may leave one window's list in no file.
TEST_F(LogFileTest, ASaveWaitsForAnotherWindowsSaveHoweverLongItTakes) {
  WriteFileBytes("diet.dat", kExample);
  OpenMain();
  AddEntry(kMarch);
  {
    OtherSave other(Dir());
    other.EndAfter(3000);
    CloseMain();
    EXPECT_GE(other.Waited(), std::chrono::milliseconds(3000)) << "the save did not wait for the other one";
  }
  const std::string saved = ReadFileBytes("diet.dat");
  EXPECT_EQ(saved.substr(0, kExample.size()), kExample);
  EXPECT_NE(saved.find("DATE=2006-03-05\r\n"), std::string::npos);
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ(ReadFileBytes(BackupName(0)), kExample);
}

// Asked to end while its save waits (a signal, a logout), the program keeps its entries in a
// rescue file and leaves diet.dat to the other window.
TEST_F(LogFileTest, AProgramAskedToEndWhileItsSaveWaitsKeepsItsEntriesInARescueFile) {
  WriteFileBytes("diet.dat", kExample);
  OpenMain();
  AddEntry(kMarch);
  {
    OtherSave other(Dir());
    other.AskToEndAfter(1500);
    CloseMain();
  }
  EXPECT_EQ(ReadFileBytes("diet.dat"), kExample);
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[0].text, "Save to File");
  EXPECT_NE(m_boxes[1].text.find("diet.dat was not saved: the program was asked to end while it waited for another "
                                 "Girthminder window to finish saving."),
            std::string::npos)
      << m_boxes[1].text;
  const auto rescued = RescueFiles();
  ASSERT_EQ(rescued.size(), 1u);
  const std::string kept = ReadFileBytes(rescued[0]);
  EXPECT_EQ(kept.substr(0, kExample.size()), kExample);
  EXPECT_NE(kept.find("DATE=2006-03-05\r\n"), std::string::npos);
}

// A log the program cannot hold (a line longer than it holds, or memory running out while it is
// read) opens a window with what came before, and is never overwritten: Quit leaves it as it
// was. A long line is read only up to the bound, not to its end.
struct UnreadableLogCase {
  const char* reason;
  std::string head;     // the log's first bytes
  std::uintmax_t size;  // the file's size, NULs after the head (a sparse file); 0: the head alone
  bool outOfMemory;     // the first read runs out of memory
  Rows rows;            // what the window shows
};

void PrintTo(const UnreadableLogCase& c, std::ostream* os) { *os << c.reason; }

class UnreadableLogTest : public DialogTest, public ::testing::WithParamInterface<UnreadableLogCase> {};

std::string FirstBytes(const char* path, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

TEST_P(UnreadableLogTest, TheWindowOpensQuicklyAndQuitLeavesTheFileAsItWas) {
  const UnreadableLogCase& c = GetParam();
  WriteFileBytes("diet.dat", c.head);
  if (c.size > 0) fs::resize_file("diet.dat", c.size);
  const std::uintmax_t size = fs::file_size("diet.dat");
  const fs::file_time_type written = fs::last_write_time("diet.dat");

  std::size_t reads = 0;
  platform::SetFileFaultHook([&](platform::FileOp op) -> int {
    if (op != platform::FileOp::Read) return 0;
    ++reads;
    if (c.outOfMemory) throw std::bad_alloc();
    return 0;
  });
  const auto start = std::chrono::steady_clock::now();
  OpenMain();
  const auto opening = std::chrono::steady_clock::now() - start;
  platform::SetFileFaultHook({});
  EXPECT_EQ(AllRows(), c.rows);
  EXPECT_LE(reads * platform::files::kChunk, platform::kMaxTextBytes + 2 * platform::files::kChunk)
      << "the reading goes on past the bound";
  // Reading all of 3 GB took 40 s in the sanitized debug build, the bound's 256 MiB about 4.
  EXPECT_LT(opening, std::chrono::seconds(20));

  CloseMain();
  EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
  EXPECT_EQ(fs::file_size("diet.dat"), size);
  EXPECT_EQ(FirstBytes("diet.dat", c.head.size() + 16), c.head + std::string(c.size > 0 ? 16 : 0, '\0'));
  EXPECT_EQ(fs::last_write_time("diet.dat"), written);
  EXPECT_EQ(Backups(), std::vector<std::string>{}) << "no save took place";
}

constexpr std::uintmax_t kThreeGigabytes = std::uintmax_t{3} << 30;

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableLogTest,
    ::testing::Values(UnreadableLogCase{"3 GB of NULs on one line", "", kThreeGigabytes, false, {}},
                      UnreadableLogCase{"Two records then 3 GB of NULs on one line",
                                        kExample,
                                        kThreeGigabytes,
                                        false,
                                        {AsRow(kFebruary), AsRow(kJanuary)}},
                      UnreadableLogCase{"A line one byte past the bound",
                                        kExample,
                                        kExample.size() + platform::kMaxTextBytes + 1,
                                        false,
                                        {AsRow(kFebruary), AsRow(kJanuary)}},
                      UnreadableLogCase{"Out of memory while reading", kExample, 0, true, {}}),
    [](const ::testing::TestParamInfo<UnreadableLogCase>& info) { return TestNameFrom(info.param.reason); });

}  // namespace
