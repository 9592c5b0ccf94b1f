// The save failing for real where POSIX systems let a test make it fail: the kernel's file size
// limit, a full disk, and a log that is a device. Whatever fails, the user is told, the log
// that was there stays byte for byte, and nothing is left behind.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>

#include "FileBytes.h"
#include "KeepDataFixture.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

std::set<std::string> Listing() { return ListDir("."); }

// While it lives, what the process writes to stderr goes into a pipe (no file, which a file
// size limit would cut short), up to the pipe's size; Text() ends the capture.
class StderrCapture {
 public:
  StderrCapture() : m_saved(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    dup2(m_pipe[1], STDERR_FILENO);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  ~StderrCapture() {
    Restore();
    if (m_pipe[0] >= 0) close(m_pipe[0]);
  }
  std::string Text() {
    Restore();
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while (m_pipe[0] >= 0 && (got = read(m_pipe[0], buffer, sizeof buffer)) > 0) text.append(buffer, got);
    return text;
  }

 private:
  void Restore() {
    if (m_saved < 0) return;
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
    m_saved = -1;
    if (m_pipe[1] >= 0) close(m_pipe[1]);
    m_pipe[1] = -1;
  }

  int m_saved;
  int m_pipe[2] = {-1, -1};
};

using SaveFaultsPosixTest = KeepDataTest;

// The kernel's own file size limit: the first write is cut short, the next one fails with
// EFBIG (SIGXFSZ ignored, as a program that handles the error would).
TEST_F(SaveFaultsPosixTest, ARealFileSizeLimitFailsTheSaveAndKeepsTheLog) {
  const std::string oldBytes = kLog;
  WriteFileBytes("diet.dat", oldBytes);
  OpenMain();
  AddEntry(kAdded);

  rlimit oldLimit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
  const rlim_t limit = 64;  // far below the new log's size
  if (oldLimit.rlim_max != RLIM_INFINITY && oldLimit.rlim_max < limit) GTEST_SKIP() << "hard limit too low";
  struct sigaction ignore {
  }, oldAction{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &oldAction), 0);
  rlimit small = oldLimit;
  small.rlim_cur = limit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  StderrCapture capture;
  CloseMain();
  const std::string stderrText = capture.Text();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &oldLimit), 0);
  ASSERT_EQ(sigaction(SIGXFSZ, &oldAction, nullptr), 0);

  EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
  // The limit holds for every place of the rescue file too: the box says so and why, and the
  // entries are on stderr as the save would have written them.
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[1].text,
            "Your entries could not be kept in a rescue file either.\r\n\r\n"
            "diet.dat was not saved: the file would be larger than a file size limit allows.\r\n"
            "Raise the limit (ulimit -f) or remove it.\r\n"
            "The entries were written to the program's error output (stderr).");
  EXPECT_EQ(m_boxes[1].caption, "Error Writing File");
  EXPECT_NE(stderrText.find("\n" + kLog + kAddedRecord + "\n"), std::string::npos) << stderrText;
  EXPECT_TRUE(RescueFiles().empty());
  EXPECT_EQ(ReadFileBytes("diet.dat"), oldBytes);
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"});
}

// A full disk for real: a small memory file system filled up to its last page. Mounting needs
// root (with CAP_SYS_ADMIN); elsewhere the injected ENOSPC cases above stand for it.
TEST_F(SaveFaultsPosixTest, ARealFullDiskFailsTheSaveAndKeepsTheLog) {
  const fs::path top = fs::current_path();
  const fs::path disk = top / "disk";
  fs::create_directory(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  }
  struct Unmount {
    fs::path top, disk;
    ~Unmount() {
      std::error_code ignored;
      fs::current_path(top, ignored);
      umount2(disk.c_str(), MNT_DETACH);
    }
  } unmount{top, disk};
  fs::current_path(disk);

  const std::string oldBytes = kLog;
  WriteFileBytes("diet.dat", oldBytes);
  ASSERT_EQ(ReadFileBytes("diet.dat"), oldBytes);
  {
    // Fill every page that is left.
    FILE* filler = std::fopen("filler", "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {}
    std::fclose(filler);
  }
  OpenMain();
  AddEntry(kAdded);
  CloseMain();

  EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
  EXPECT_EQ(m_boxes.size(), 2u) << "and the box naming the rescue file";
  EXPECT_EQ(RescueFiles().size(), 1u);
  EXPECT_EQ(ReadFileBytes("diet.dat"), oldBytes);
  EXPECT_EQ(Listing(), (std::set<std::string>{"diet.dat", "filler"}));

  // With room again the next run saves normally: the failure left nothing in the way.
  fs::remove("filler");
  m_boxes.clear();
  OpenMain();
  AddEntry(kAdded);
  CloseMain();
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ(ReadFileBytes("diet.dat"), kLog + kAddedRecord);
  EXPECT_EQ(Listing(), (std::set<std::string>{"diet.dat", BackupName(0)}));
}

// diet.dat as a link to /dev/full, a device that takes no writes and reads as endless zeros.
// It is not a file the log can be kept in: the window opens empty without a message, and
// the save refuses to replace it, says so once, and leaves the link as it was.
TEST_F(SaveFaultsPosixTest, ALogThatIsADeviceIsNeitherReadForeverNorReplaced) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  ASSERT_EQ(symlink("/dev/full", "diet.dat"), 0);
  OpenMain();
  EXPECT_EQ(m_dialog->m_listLog.GetItemCount(), 0);
  EXPECT_TRUE(m_boxes.empty()) << "loading is silent";
  AddEntry(kAdded);
  CloseMain();

  EXPECT_EQ(BoxesWith("Save to File", "Error Writing File"), 1);
  EXPECT_EQ(m_boxes.size(), 2u) << "and the box naming the rescue file";
  ASSERT_TRUE(fs::is_symlink("diet.dat"));
  EXPECT_EQ(fs::read_symlink("diet.dat"), "/dev/full");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"});
}

}  // namespace
