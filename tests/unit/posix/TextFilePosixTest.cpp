// The text read on POSIX alone: the mode of the file it creates, FIFOs and devices, a read
// error of the system's own, and a dangling link at a path. The rest is TextFileTest.cpp's, on
// every system.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "platform/files/TextFile.h"

namespace {

using platform::ReadTextFile;
using platform::TextReadStatus;
using testing_support::TempDir;

TEST(ReadTextFilePosixTest, AMissingFileIsCreatedWithTheUmaskApplied) {
  TempDir dir;
  const std::string path = dir / "diet.dat";
  const mode_t oldMask = ::umask(027);
  const auto result = ReadTextFile(path);
  ::umask(oldMask);

  EXPECT_EQ(result.status, TextReadStatus::Ok);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0) << "the missing file was not created";
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ReadTextFilePosixTest, OnlyRegularFilesAreReadAndOpeningNeverWaits) {
  // A FIFO with a writer that never speaks: reading it would wait for ever. It is not read,
  // like a socket or a device: the caller gets OpenFailed at once.
  TempDir dir;
  const std::string path = dir / "diet.dat";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const int writeFd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);  // the silent writer
  ASSERT_GE(writeFd, 0);
  const auto fifo = ReadTextFile(path);
  ::close(writeFd);
  EXPECT_EQ(fifo.status, TextReadStatus::OpenFailed);
  EXPECT_EQ(ReadTextFile(path).status, TextReadStatus::OpenFailed) << "a FIFO without a writer";
  EXPECT_EQ(ReadTextFile("/dev/null").status, TextReadStatus::OpenFailed) << "a device";
  EXPECT_TRUE(std::filesystem::is_fifo(path)) << "nothing was created in its place";
}

// The system's own read error, where the seam's (FileFaultsTest.cpp) makes no call at all.
TEST(ReadTextFilePosixTest, ReadErrorIsNotTheEndOfTheFile) {
  // Reading this process's memory at address 0 fails with EIO on Linux.
  if (::access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "/proc/self/mem is not readable here";
  const auto result = ReadTextFile("/proc/self/mem");
  EXPECT_EQ(result.status, TextReadStatus::ReadError);
  EXPECT_EQ(result.text, "");
}

TEST(FileExistsPosixTest, ADanglingLinkIsThere) {
  TempDir dir;
  std::filesystem::create_symlink("nowhere", dir / "dangling");
  EXPECT_TRUE(platform::FileExists(dir / "dangling")) << "the link itself is there";
}

}  // namespace
