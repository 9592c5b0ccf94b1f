// The backups of the log: their names, the pruning as a table of cases with a fixed clock, and
// the save that makes them (a hard link, none for the very same bytes, never into anything but
// a new name), on every system. The copy made where no link can be is in FileFaultsTest.cpp;
// what only POSIX has (a copy's mode, FIFOs and links at a backup's name) in
// posix/BackupsPosixTest.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "TempDir.h"
#include "platform/files/Backups.h"
#include "platform/files/TextFile.h"

namespace {

using testing_support::ListDir;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

constexpr std::int64_t kDay = 86400;
// 2026-12-11 08:15:00 UTC.
constexpr std::int64_t kNow = 1796976900;

std::string Backup(std::int64_t seconds, int sequence = 0) {
  return platform::StampedName("diet.dat", seconds, sequence, platform::kBackupSuffix);
}

TEST(BackupNamesTest, SayWhatTheyAreAndSortByTime) {
  EXPECT_EQ(platform::TimeStamp(kNow, 0), "2026-12-11T081500Z-00");
  EXPECT_EQ(Backup(kNow), "diet.dat.2026-12-11T081500Z-00.bak");
  EXPECT_EQ(Backup(kNow, 7), "diet.dat.2026-12-11T081500Z-07.bak");
  EXPECT_EQ(platform::StampedName("diet.dat", 0, 0, platform::kRescueSuffix), "diet.dat.1970-01-01T000000Z-00.rescue");
  EXPECT_EQ(platform::TimeStamp(951782400 + 86399, 0), "2000-02-29T235959Z-00") << "a leap day";

  // Later saves, and later saves within the same second, give names that sort later.
  const std::vector<std::string> inOrder = {Backup(kNow - 400 * kDay), Backup(kNow - 1), Backup(kNow),
                                            Backup(kNow, 1),           Backup(kNow, 10), Backup(kNow + 1)};
  EXPECT_TRUE(std::is_sorted(inOrder.begin(), inOrder.end()));

  for (const std::string& name : inOrder) {
    const auto parsed = platform::ParseStampedName("diet.dat", name, platform::kBackupSuffix);
    ASSERT_TRUE(parsed.has_value()) << name;
    EXPECT_EQ(Backup(parsed->seconds, parsed->sequence), name);
  }
  for (const char* other :
       {"diet.dat", "diet.dat.bak", "diet.dat.2026-12-11T081500Z-00.bak~", "other.dat.2026-12-11T081500Z-00.bak",
        "diet.dat.2026-13-11T081500Z-00.bak", "diet.dat.2026-12-11T081500Z-0x.bak",
        "diet.dat.2026-12-11T081500Z-00.rescue", ".diet.dat.tmp-abcdef"}) {
    EXPECT_FALSE(platform::ParseStampedName("diet.dat", other, platform::kBackupSuffix)) << other;
  }
}

// Pruning: times and counts in, files kept out. The clock is fixed at kNow.
struct PruneCase {
  const char* why;
  std::vector<std::int64_t> ages;  // of the backups, in seconds before kNow (several per second allowed)
  std::set<std::size_t> kept;      // indexes into `ages` that stay
};

std::vector<std::int64_t> Hourly(int count) {
  std::vector<std::int64_t> ages;
  ages.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) ages.push_back(std::int64_t{i} * 3600);
  return ages;
}

std::vector<std::int64_t> Monthly(int count) {
  std::vector<std::int64_t> ages;
  ages.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) ages.push_back(std::int64_t{i} * 30 * kDay);
  return ages;
}

std::set<std::size_t> Range(std::size_t from, std::size_t to) {
  std::set<std::size_t> indexes;
  for (std::size_t i = from; i < to; ++i) indexes.insert(i);
  return indexes;
}

std::set<std::size_t> Union(std::set<std::size_t> a, const std::set<std::size_t>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST(BackupPruningTest, KeepsTheNewestTenAndTheNewestOfEachOfThirtyDays) {
  // kNow is 08:15 UTC: ages up to 8 h 15 min are today.
  std::vector<std::int64_t> daily;  // one each day at the same time, today first, for 40 days
  daily.reserve(40);
  for (int d = 0; d < 40; ++d) daily.push_back(d * kDay);
  std::vector<std::int64_t> twicePerDay;  // 07:15 and 06:15 each day, for 40 days
  for (int d = 0; d < 40; ++d) {
    twicePerDay.push_back(d * kDay + 3600);
    twicePerDay.push_back(d * kDay + 7200);
  }
  const std::vector<PruneCase> cases = {
      {"none", {}, {}},
      {"fewer than ten: all stay", {0, 60, 3600, 40 * kDay}, {0, 1, 2, 3}},
      {"exactly ten, all today", Hourly(8), Range(0, 8)},
      {"twelve the same morning: the newest ten stay", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, Range(0, 10)},
      {"twelve in the same second: the higher numbers are the later saves",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       Range(2, 12)},
      {"one a day for 40 days: the last 30 days stay", daily, Range(0, 30)},
      {"two a day for 40 days: the newest ten, then each day's newest for 30 days", twicePerDay,
       Union(Range(0, 10),
             {10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58})},
      {"hourly for three days: ten newest, then the newest of yesterday and the day before", Hourly(72),
       // Today holds ages 0..8 h (indexes 0..8); yesterday starts at index 9, the day before at 33.
       Union(Range(0, 10), {33, 57})},
      {"old backups stay while fewer than thirty days have backups",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 31 * kDay, 365 * kDay},
       Range(0, 12)},
      {"one a month for forty months: the days counted are those with a backup", Monthly(40), Range(0, 30)},
      {"a backup a day ahead of the clock (the clock went back): nothing is removed",
       {-kDay, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       Range(0, 11)},
      {"a backup a minute ahead (another program's save): pruning goes on",
       {-60, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       Range(0, 10)},
  };
  for (const PruneCase& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<platform::StampedFile> backups;
    std::vector<std::string> names;
    std::map<std::int64_t, int> perSecond;
    for (const std::int64_t age : c.ages) {
      const std::int64_t when = kNow - age;
      const int sequence = perSecond[when]++;
      names.push_back(Backup(when, sequence));
      backups.push_back({names.back(), when, sequence});
    }
    std::reverse(backups.begin(), backups.end());  // the order given does not matter
    const std::vector<std::string> removed = platform::BackupsToRemove(backups, kNow);
    std::set<std::size_t> kept;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (std::find(removed.begin(), removed.end(), names[i]) == removed.end()) kept.insert(i);
    }
    EXPECT_EQ(kept, c.kept);
  }
}

// The clock goes wrong: the backups are dated by earlier saves, the pruning runs at `clock`.
struct ClockCase {
  const char* name;
  std::vector<std::int64_t> times;  // of the backups, as offsets from kNow, oldest save first
  std::int64_t clock;               // the pruning's now, as an offset from kNow
  std::size_t removed;              // how many go: always the oldest saves
};

void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::int64_t> Days(int from, int to) {  // one backup a day at kNow's time, days from..to-1
  std::vector<std::int64_t> times;
  for (int d = from; d < to; ++d) times.push_back(std::int64_t{d} * kDay);
  return times;
}

std::vector<std::int64_t> Join(std::vector<std::int64_t> a, const std::vector<std::int64_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Twelve saves a minute apart, the last at kNow.
const std::vector<std::int64_t> kTwelveMinutes = {-660, -600, -540, -480, -420, -360, -300, -240, -180, -120, -60, 0};
// 2000-01-01 00:00:00 UTC.
constexpr std::int64_t kYear2000 = 946684800;

const ClockCase kClockCases[] = {
    // After twelve saves the clock steps back an hour: the next saves' backups are dated before
    // the ones the saves before made. None of those may go.
    {"ClockBackAnHour", Join(kTwelveMinutes, {-3600}), -3600, 0},
    {"ClockBackAnHourTenSaves", Join(kTwelveMinutes, {-3600, -3540, -3480, -3420, -3360, -3300, -3240, -3180, -3120}),
     -3120, 0},
    {"ClockBackADay", Join(Days(-40, 1), {-kDay}), -kDay, 0},
    {"ClockAt2000", Join(Days(-40, 1), {kYear2000 - kNow}), kYear2000 - kNow, 0},
    // Ahead by a year: the thirty daily backups are not old, they are the thirty latest days
    // with a save; the save a year ahead is one more, and the oldest day goes, as any save
    // on a new day would make it go.
    {"ClockAYearAhead", Join(Days(-29, 1), {365 * kDay}), 365 * kDay, 1},
    // And back: the backup dated a year ahead says the clock is wrong now or was then.
    {"ClockAYearAheadAndBack", Join(Days(-28, 1), {365 * kDay, 3600}), 3600, 0},
    {"ClockRightDailyForFortyDays", Days(-39, 1), 0, 10},
    {"ClockAMinuteBehindAnotherSave", Join(Days(-39, 1), {-60}), -60, 10},
};

class BackupClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(BackupClockTest, OnlyTheOldestSavesGoAndOnlyWhenTheClockLooksRight) {
  const ClockCase& c = GetParam();
  std::vector<platform::StampedFile> backups;
  std::vector<std::string> names;  // in the order of the saves
  std::map<std::int64_t, int> perSecond;
  for (const std::int64_t offset : c.times) {
    const std::int64_t when = kNow + offset;
    const int sequence = perSecond[when]++;
    names.push_back(Backup(when, sequence));
    backups.push_back({names.back(), when, sequence});
  }
  const std::vector<std::string> removed = platform::BackupsToRemove(backups, kNow + c.clock);
  std::set<std::string> expected(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(c.removed));
  EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()), expected);
  // Whatever happens, the three latest saves' backups stay.
  for (std::size_t i = names.size() >= 3 ? names.size() - 3 : 0; i < names.size(); ++i) {
    EXPECT_EQ(std::count(removed.begin(), removed.end(), names[i]), 0) << names[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Clocks, BackupClockTest, ::testing::ValuesIn(kClockCases),
                         [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

// ---- the save that makes them ------------------------------------------------------------

class BackupSaveTest : public ::testing::Test {
 protected:
  bool Save(const std::string& bytes, std::int64_t now = kNow, bool dropsOldBytes = false) {
    platform::SaveOptions options;
    options.keepBackup = true;
    options.now = now;
    options.dropsOldBytes = dropsOldBytes;
    return platform::SaveFile(
        path_, [&](const platform::ByteWriter& write) { return write(bytes); }, options);
  }

  std::set<std::string> Listing() const { return ListDir(dir_.path()); }

  TempDir dir_;
  const std::string path_ = dir_ / "diet.dat";
};

TEST_F(BackupSaveTest, TheReplacedVersionIsKeptAsAHardLinkUnlessTheBytesAreTheSame) {
  ASSERT_TRUE(Save("first\r\n"));
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"}) << "a new file replaces nothing";

  // A second name of the first version, in a folder of its own, tells the backup made as a link.
  TempDir elsewhere;
  const std::string firstFile = elsewhere / "first";
  std::filesystem::create_hard_link(path_, firstFile);
  ASSERT_TRUE(Save("second\r\n"));
  EXPECT_EQ(ReadBytes(path_), "second\r\n");
  EXPECT_EQ(Listing(), (std::set<std::string>{"diet.dat", Backup(kNow)}));
  EXPECT_EQ(ReadBytes(dir_ / Backup(kNow)), "first\r\n");
  EXPECT_TRUE(platform::IsSameFile(dir_ / Backup(kNow), firstFile)) << "the backup is the old file itself, not a copy";

  // The same bytes again: no backup. The same second again: the next number.
  ASSERT_TRUE(Save("second\r\n"));
  ASSERT_TRUE(Save("third\r\n"));
  EXPECT_EQ(Listing(), (std::set<std::string>{"diet.dat", Backup(kNow), Backup(kNow, 1)}));
  EXPECT_EQ(ReadBytes(dir_ / Backup(kNow, 1)), "second\r\n");
  EXPECT_FALSE(platform::IsSameFile(path_, dir_ / Backup(kNow, 1)));

  // Pruning, forty days on: of the old day only its newest backup stays (that day is one of the
  // thirty latest with a save), beside the ten new ones.
  for (int i = 0; i < platform::kBackupsKeptNewest; ++i)
    ASSERT_TRUE(Save("later " + std::to_string(i), kNow + 40 * kDay));
  const std::set<std::string> after = Listing();
  EXPECT_EQ(after.count(Backup(kNow)), 0u);
  EXPECT_EQ(after.count(Backup(kNow, 1)), 1u);
  EXPECT_EQ(after.size(), 2u + platform::kBackupsKeptNewest);
}

TEST_F(BackupSaveTest, TheVeryBytesAlreadyThereMakeNoBackup) {
  ASSERT_TRUE(WriteBytes(path_, "same\r\n"));
  ASSERT_TRUE(Save("same\r\n"));
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"});
  // A longer or a shorter file with the same start is not the same.
  ASSERT_TRUE(Save("same\r\nmore\r\n"));
  ASSERT_TRUE(Save("same\r\n", kNow + 1));
  EXPECT_EQ(Listing(), (std::set<std::string>{"diet.dat", Backup(kNow), Backup(kNow + 1)}));
  EXPECT_EQ(ReadBytes(dir_ / Backup(kNow)), "same\r\n");
  EXPECT_EQ(ReadBytes(dir_ / Backup(kNow + 1)), "same\r\nmore\r\n");
}

TEST_F(BackupSaveTest, LargeLogsAreComparedAcrossManyChunks) {
  std::string big(3 * 1024 * 1024 + 17, 'x');
  ASSERT_TRUE(WriteBytes(path_, big));
  ASSERT_TRUE(Save(big));
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"});
  std::string changed = big;
  changed[2 * 1024 * 1024 + 5] = 'y';  // deep in a later chunk
  ASSERT_TRUE(Save(changed));
  EXPECT_TRUE(ReadBytes(dir_ / Backup(kNow)) == big);
}

TEST_F(BackupSaveTest, ABackupIsNeverMadeIntoAFolderOfItsName) {
  ASSERT_TRUE(WriteBytes(path_, "old\r\n"));
  ASSERT_TRUE(std::filesystem::create_directory(dir_ / Backup(kNow, 0)));
  ASSERT_TRUE(Save("new\r\n"));
  EXPECT_EQ(ReadBytes(dir_ / Backup(kNow, 1)), "old\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / Backup(kNow, 0)));
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / Backup(kNow, 0)));
}

TEST_F(BackupSaveTest, SavesPruneTheBackupsBesideTheFile) {
  ASSERT_TRUE(WriteBytes(path_, "now\r\n"));
  // Forty days of daily backups, and one backup-like thing that is not a file.
  for (int d = 1; d <= 40; ++d) ASSERT_TRUE(WriteBytes(dir_ / Backup(kNow - d * kDay), "day " + std::to_string(d)));
  ASSERT_TRUE(std::filesystem::create_directory(dir_ / Backup(kNow - 50 * kDay)));
  ASSERT_TRUE(WriteBytes(dir_ / "diet.dat.notes.bak", "not ours"));
  ASSERT_TRUE(Save("newer\r\n"));
  std::set<std::string> expected = {"diet.dat", "diet.dat.notes.bak", Backup(kNow), Backup(kNow - 50 * kDay)};
  for (int d = 1; d <= 29; ++d) expected.insert(Backup(kNow - d * kDay));  // today's and 29 days before
  EXPECT_EQ(Listing(), expected);
}

TEST_F(BackupSaveTest, TheBackupJustMadeIsNeverPrunedEvenWhenTheClockWentBack) {
  ASSERT_TRUE(WriteBytes(path_, "before\r\n"));
  // The clock goes a year back, so that backups exist from after its now: twelve a year later,
  // one a minute later the same day. By the rules alone the new backup would be neither among
  // the ten newest nor its day's newest.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(WriteBytes(dir_ / Backup(kNow + kDay, i), "later"));
  ASSERT_TRUE(WriteBytes(dir_ / Backup(kNow - 365 * kDay + 60), "a minute later"));
  ASSERT_TRUE(Save("after\r\n", kNow - 365 * kDay));
  EXPECT_EQ(ReadBytes(dir_ / Backup(kNow - 365 * kDay)), "before\r\n");
}

TEST_F(BackupSaveTest, AnEmptyFileGetsNoBackup) {
  ASSERT_TRUE(WriteBytes(path_, ""));  // as the first start leaves it
  ASSERT_TRUE(Save("first\r\n"));
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"});
  // A file emptied since is not backed up either; one with a single byte is.
  ASSERT_TRUE(Save("", kNow + 1));
  EXPECT_EQ(Listing(), (std::set<std::string>{"diet.dat", Backup(kNow + 1)}));
  ASSERT_TRUE(Save("x", kNow + 2));
  ASSERT_TRUE(Save("y", kNow + 3));
  EXPECT_EQ(Listing(), (std::set<std::string>{"diet.dat", Backup(kNow + 1), Backup(kNow + 3)}));
  EXPECT_EQ(ReadBytes(dir_ / Backup(kNow + 3)), "x");
}

TEST_F(BackupSaveTest, TenSavesAfterTheClockSteppedBackAnHourKeepTheNewestVersions) {
  // Ten saves a minute apart, then ten more with the clock an hour behind.
  int version = 0;
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Save("version " + std::to_string(++version), kNow + std::int64_t{i} * 60));
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(Save("version " + std::to_string(++version), kNow - 3600 + std::int64_t{i} * 60));
  std::set<std::string> kept;
  for (const std::string& name : Listing()) {
    if (name != "diet.dat") kept.insert(ReadBytes(dir_ / name).value_or(""));
  }
  EXPECT_EQ(ReadBytes(path_), "version 20");
  for (const char* replaced : {"version 19", "version 18", "version 17"})
    EXPECT_EQ(kept.count(replaced), 1u) << replaced;
  EXPECT_EQ(kept.size(), 19u) << "nothing is pruned while the clock is behind the backups";
}

TEST_F(BackupSaveTest, ABackupOfBytesTheSaveDropsIsKeptForGood) {
  const std::string withNotes = "# notes\r\nCREATOR=GIRTHMINDER 1.0\r\n";
  ASSERT_TRUE(WriteBytes(path_, withNotes));
  ASSERT_TRUE(Save("first\r\n", kNow, true));
  const std::string kept = platform::StampedName("diet.dat", kNow, 0, platform::kKeptBackupSuffix);
  EXPECT_EQ(kept, "diet.dat.2026-12-11T081500Z-00.kept.bak");
  EXPECT_EQ(Listing(), (std::set<std::string>{"diet.dat", kept}));
  // Forty daily saves later, with the pruning at work, it is still there.
  for (int d = 1; d <= 40; ++d) ASSERT_TRUE(Save("day " + std::to_string(d), kNow + d * kDay));
  const std::set<std::string> left = Listing();
  EXPECT_EQ(left.count(kept), 1u);
  EXPECT_EQ(ReadBytes(dir_ / kept), withNotes);
  EXPECT_EQ(left.size(), 32u) << "diet.dat, the kept backup and thirty days' backups";
}

TEST_F(BackupSaveTest, AReportSaveKeepsNoBackup) {
  ASSERT_TRUE(WriteBytes(path_, "old\n"));
  ASSERT_TRUE(platform::SaveTextFile(path_, "new\n"));
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"});
}

}  // namespace
