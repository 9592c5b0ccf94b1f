// Two processes saving the same log at the same moment, as two windows ended together by a
// logout: every save succeeds, no temporary file or lock is left, the file holds one of the two
// versions and the other one is a backup. And the temporary file of a save that still runs in
// another process, which a save here leaves alone.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "FileBytes.h"
#include "OtherProcess.h"
#include "TempDir.h"
#include "platform/files/Backups.h"
#include "platform/files/FileSystem.h"
#include "platform/files/TextFile.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HeldAsAnotherSave;
using testing_support::ListDir;
using testing_support::OtherProcess;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

constexpr std::int64_t kNow = 1796976900;  // 2026-12-11 08:15:00 UTC
constexpr int kRounds = 20;
constexpr char kSaver[] = "TwoSavesChild.DISABLED_SavesWhenTold";

// A version large enough that two saves overlap: some hundred kilobytes.
std::string Version(char who, int round) {
  const std::string line = std::string("DATE=") + who + "-" + std::to_string(round) + "\r\n";
  std::string bytes;
  for (int i = 0; i < 10'000; ++i) bytes += line;
  return bytes;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string GoName(int round) { return "go-" + std::to_string(round); }
std::string DoneName(const std::string& who, int round) { return "done-" + who + "-" + std::to_string(round); }

// Run only as the other process of the test below: one save of the log for each "go-N" file
// that comes in the control folder, answered by a file "done-W-N" that holds 'y' or 'n'.
TEST(TwoSavesChild, DISABLED_SavesWhenTold) {
  const std::string path = Variable("GIRTH_SAVER_LOG");
  const fs::path control = Variable("GIRTH_SAVER_CONTROL");
  const std::string who = Variable("GIRTH_SAVER_WHO");
  ASSERT_FALSE(path.empty() || control.empty() || who.empty());
  for (int round = 0; round < kRounds; ++round) {
    for (int wait = 0; !fs::exists(control / GoName(round)); ++wait) {
      ASSERT_LT(wait, 30000) << "never told to save";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    platform::SaveOptions options;
    options.keepBackup = true;
    options.now = kNow + round;
    const std::string bytes = Version(who[0], round);
    const bool saved = platform::SaveFile(
        path, [&bytes](const platform::ByteWriter& write) { return write(bytes); }, options);
    // Whole or not at all: the answer is moved into place.
    const fs::path answer = control / DoneName(who, round);
    ASSERT_TRUE(WriteBytes(answer.string() + ".part", saved ? "y" : "n"));
    fs::rename(answer.string() + ".part", answer);
  }
}

TEST(TwoSavesTest, TwoProcessesSavingAtOnceBothSucceedAndTheLoserIsABackup) {
  TempDir dir;
  const fs::path control = dir / "control";
  const fs::path folder = dir / "log";
  ASSERT_TRUE(fs::create_directory(control));
  ASSERT_TRUE(fs::create_directory(folder));
  const std::string path = (folder / "diet.dat").string();
  ASSERT_TRUE(WriteBytes(path, "CREATOR=GIRTHMINDER 1.0\r\n"));
  const auto start = [&](const char* who) {
    return OtherProcess(
        kSaver, {{"GIRTH_SAVER_LOG", path}, {"GIRTH_SAVER_CONTROL", control.string()}, {"GIRTH_SAVER_WHO", who}});
  };
  OtherProcess savers[2] = {start("a"), start("b")};
  for (const OtherProcess& saver : savers) ASSERT_TRUE(saver.Started());

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(WriteBytes(control / GoName(round), "go"));
    for (const char* who : {"a", "b"}) {
      // Read until it can be: the saver's move of the answer may still hold it a moment.
      std::optional<std::string> said;
      for (int wait = 0; !(said = ReadBytes(control / DoneName(who, round))) || said->empty(); ++wait) {
        ASSERT_LT(wait, 3000) << "no answer from saver " << who;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_EQ(*said, "y") << "saver " << who << "'s save failed";
    }
    // The last save wins; the other one's version is the backup that save made.
    const std::string a = Version('a', round);
    const std::string b = Version('b', round);
    const std::optional<std::string> now = ReadBytes(path);
    ASSERT_TRUE(now == a || now == b) << "diet.dat holds neither version";
    const std::string& other = now == a ? b : a;
    bool otherKept = false;
    for (const std::string& name : ListDir(folder)) {
      EXPECT_EQ(name.rfind(".diet.dat.tmp-", 0), std::string::npos) << "a temporary file was left: " << name;
      EXPECT_NE(name, platform::files::kFolderLockName) << "the folder's lock was left";
      if (platform::ParseStampedName("diet.dat", name, platform::kBackupSuffix) && ReadBytes(folder / name) == other)
        otherKept = true;
    }
    EXPECT_TRUE(otherKept) << "the version that lost is in no backup";
  }
  for (OtherProcess& saver : savers) EXPECT_EQ(saver.Wait(30), 0) << "a saver failed or did not end";
}

// The temporary file of a save still running elsewhere is held by that save: a save here
// leaves it alone, and removes it once it is let go (the other save was killed).
TEST(TwoSavesTest, ATemporaryFileAnotherSaveHoldsIsLeftAlone) {
  TempDir dir;
  const std::string path = dir / "diet.dat";
  const std::string live = dir / ".diet.dat.tmp-Ab3xY9";
  ASSERT_TRUE(WriteBytes(live, "another save's bytes, half written"));
  HeldAsAnotherSave held(live);
  ASSERT_TRUE(held.Holds());
  ASSERT_TRUE(platform::SaveTextFile(path, "mine\n"));
  EXPECT_TRUE(fs::exists(live)) << "the live temporary file of another save was removed";
  held.LetGo();
  ASSERT_TRUE(platform::SaveTextFile(path, "mine again\n"));
  EXPECT_FALSE(fs::exists(live)) << "an abandoned temporary file was left";
}

}  // namespace
