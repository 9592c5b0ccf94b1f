// The backups on POSIX alone: the copy made where no link can be, with the old file's mode, and
// names taken by what only POSIX file systems hold (a FIFO, a symbolic link). The rest of the
// backups' cases run on every system (BackupsTest.cpp).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FileBytes.h"
#include "TempDir.h"
#include "platform/files/Backups.h"
#include "platform/files/FileFaults.h"
#include "platform/files/TextFile.h"

namespace {

using platform::FileOp;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

constexpr std::int64_t kNow = 1796976900;  // 2026-12-11 08:15:00 UTC

class BackupSavePosixTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetFileFaultHook({}); }

  // The log's save, which keeps a backup of what it replaces.
  bool SaveLog(const std::string& bytes) {
    platform::SaveOptions options;
    options.keepBackup = true;
    options.now = kNow;
    return platform::SaveFile(
        path_, [&](const platform::ByteWriter& write) { return write(bytes); }, options);
  }
  std::string Backup(int sequence) const {
    return dir_ / platform::StampedName("diet.dat", kNow, sequence, platform::kBackupSuffix);
  }
  static ino_t Inode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_ino;
  }

  TempDir dir_;
  const std::string path_ = dir_ / "diet.dat";
};

TEST_F(BackupSavePosixTest, WhereNoLinkCanBeMadeTheBackupIsACopyWithTheOldMode) {
  ASSERT_TRUE(WriteBytes(path_, "old\r\n"));
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  const ino_t oldInode = Inode(path_);
  int calls = 0;
  platform::SetFileFaultHook([&](FileOp op) { return op == FileOp::Backup && ++calls == 1 ? EPERM : 0; });
  ASSERT_TRUE(SaveLog("new\r\n"));
  EXPECT_EQ(ReadBytes(Backup(0)), "old\r\n");
  EXPECT_NE(Inode(Backup(0)), oldInode);
  struct stat st {};
  ASSERT_EQ(::stat(Backup(0).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the copy has the old file's permissions";
}

TEST_F(BackupSavePosixTest, ABackupIsNeverMadeIntoAFifoOrThroughALink) {
  ASSERT_TRUE(WriteBytes(path_, "old\r\n"));
  // Names the first backups would take are already taken: by a FIFO, a link to a file
  // elsewhere. None is written into, followed or removed.
  TempDir elsewhere;
  ASSERT_TRUE(WriteBytes(elsewhere / "victim", "untouched"));
  ASSERT_EQ(::mkfifo(Backup(0).c_str(), 0600), 0);
  std::filesystem::create_symlink(elsewhere / "victim", Backup(1));
  ASSERT_TRUE(SaveLog("new\r\n"));
  EXPECT_EQ(ReadBytes(Backup(2)), "old\r\n");
  EXPECT_EQ(ReadBytes(elsewhere / "victim"), "untouched");
  EXPECT_TRUE(std::filesystem::is_fifo(Backup(0)));
  EXPECT_TRUE(std::filesystem::is_symlink(Backup(1)));
}

}  // namespace
