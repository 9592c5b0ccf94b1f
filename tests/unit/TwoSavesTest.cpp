// Two processes saving the same log at the same moment, as two windows ended together by a
// logout: every save succeeds, no temporary file is left, the file holds one of the two
// versions and the other one is a backup.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "TempDir.h"
#include "platform/files/Backups.h"
#include "platform/files/TextFile.h"

namespace {

using testing_support::TempDir;

constexpr std::int64_t kNow = 1796976900;  // 2026-12-11 08:15:00 UTC
constexpr int kRounds = 20;
constexpr char kStop = 127;

// A version large enough that two saves overlap: some hundred kilobytes.
std::string Version(char who, int round) {
  std::string line = std::string("DATE=") + who + "-" + std::to_string(round) + "\r\n";
  std::string bytes;
  for (int i = 0; i < 10'000; ++i) bytes += line;
  return bytes;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A saving process: for each byte the parent sends, one save; it answers 'y' or 'n'. kStop
// ends it (each child also holds the other's pipes, so their closing tells it nothing).
struct Saver {
  pid_t pid = -1;
  int go = -1;    // the parent writes here
  int done = -1;  // and reads the answer here
};

Saver StartSaver(const std::string& path, char who) {
  int toChild[2];
  int toParent[2];
  if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(toChild[1]);
    ::close(toParent[0]);
    char round = 0;
    while (::read(toChild[0], &round, 1) == 1 && round != kStop) {
      platform::SaveOptions options;
      options.keepBackup = true;
      options.now = kNow + round;
      const std::string bytes = Version(who, round);
      const bool saved = platform::SaveFile(
          path, [&bytes](const platform::ByteWriter& write) { return write(bytes); }, options);
      const char answer = saved ? 'y' : 'n';
      if (::write(toParent[1], &answer, 1) != 1) break;
    }
    ::_exit(0);
  }
  ::close(toChild[0]);
  ::close(toParent[1]);
  return {pid, toChild[1], toParent[0]};
}

TEST(TwoSavesTest, TwoProcessesSavingAtOnceBothSucceedAndTheLoserIsABackup) {
  TempDir dir;
  const std::string path = dir / "diet.dat";
  { std::ofstream(path, std::ios::binary) << "CREATOR=GIRTHMINDER 1.0\r\n"; }
  Saver savers[2] = {StartSaver(path, 'a'), StartSaver(path, 'b')};
  for (const Saver& saver : savers) ASSERT_GT(saver.pid, 0);

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const char byte = static_cast<char>(round);
    for (const Saver& saver : savers) ASSERT_EQ(::write(saver.go, &byte, 1), 1);
    for (const Saver& saver : savers) {
      char answer = 0;
      ASSERT_EQ(::read(saver.done, &answer, 1), 1);
      EXPECT_EQ(answer, 'y') << "a save failed";
    }
    // The last save wins; the other one's version is the backup that save made.
    const std::string a = Version('a', round);
    const std::string b = Version('b', round);
    const std::string now = ReadAll(path);
    ASSERT_TRUE(now == a || now == b) << "diet.dat holds neither version";
    const std::string& other = now == a ? b : a;
    bool otherKept = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.rfind(".diet.dat.tmp-", 0), std::string::npos) << "a temporary file was left: " << name;
      if (platform::ParseStampedName("diet.dat", name, platform::kBackupSuffix) && ReadAll(entry.path()) == other)
        otherKept = true;
    }
    EXPECT_TRUE(otherKept) << "the version that lost is in no backup";
  }
  for (Saver& saver : savers) {
    EXPECT_EQ(::write(saver.go, &kStop, 1), 1);
    ::close(saver.go);
    ::close(saver.done);
    int status = 0;
    ::waitpid(saver.pid, &status, 0);
  }
}

// The temporary file of a save still running elsewhere is locked by that save: a save here
// leaves it alone, and removes it once the lock is gone (the other save was killed).
TEST(TwoSavesTest, ATemporaryFileAnotherSaveHoldsIsLeftAlone) {
  TempDir dir;
  const std::string path = dir / "diet.dat";
  const std::string live = dir / ".diet.dat.tmp-Ab3xY9";
  { std::ofstream(live, std::ios::binary) << "another save's bytes, half written"; }
  const int fd = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  ASSERT_TRUE(platform::SaveTextFile(path, "mine\n"));
  EXPECT_TRUE(std::filesystem::exists(live)) << "the live temporary file of another save was removed";
  ::close(fd);
  ASSERT_TRUE(platform::SaveTextFile(path, "mine again\n"));
  EXPECT_FALSE(std::filesystem::exists(live)) << "an abandoned temporary file was left";
}

}  // namespace
