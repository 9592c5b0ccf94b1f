// The safe save on POSIX alone: file modes and the umask, owners, symbolic links, a real file
// size limit, and the permission cases run as an ordinary user. What every system has is in
// SafeSaveTest.cpp (with the first rows of the tables whose POSIX rows are here) and, for the
// faults, FileFaultsTest.cpp.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FileBytes.h"
#include "SafeSaveCases.h"
#include "TempDir.h"
#include "platform/files/FileFaults.h"
#include "platform/files/SaveRefusals.h"
#include "platform/files/TextFile.h"

namespace {

using platform::SaveTextFile;
using testing_support::Join;
using testing_support::ListDir;
using testing_support::ManyLines;
using testing_support::OwnFileOnlyTest;
using testing_support::ReadBytes;
using testing_support::SaveRefusalTest;
using testing_support::TempDir;
using testing_support::WriteBytes;

class SafeSavePosixTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetFileFaultHook({}); }

  TempDir dir_;
  const std::string path_ = dir_ / "diet.dat";
};

TEST_F(SafeSavePosixTest, ANewFileGetsTheModeLessTheUmask) {
  const mode_t oldMask = ::umask(027);
  const bool created = SaveTextFile(path_, "CREATOR=X\nDATE=A\n");
  ::umask(oldMask);
  ASSERT_TRUE(created);
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "a new file gets 0666 less the umask";
}

TEST_F(SafeSavePosixTest, KeepsPermissionsAndOwnerAndReplacesByRename) {
  ASSERT_TRUE(WriteBytes(path_, "old\r\n"));
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path_.c_str(), 65534, 65534), 0);
  }
  struct stat before {};
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);

  ASSERT_TRUE(SaveTextFile(path_, "new\n"));

  struct stat after {};
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  EXPECT_EQ(ReadBytes(path_), "new\r\n");
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  // A rewrite in place could leave half a file behind a crash; a rename cannot.
  EXPECT_NE(after.st_ino, before.st_ino);
}

struct LinkCase {
  const char* why;
  std::vector<std::pair<std::string, std::string>> links;  // name -> link text, '@' = the dir
  std::string target;
  bool targetExists;
};

TEST_F(SafeSavePosixTest, ThroughSymbolicLinksUpdatesTheTargetAndKeepsTheLinks) {
  const LinkCase cases[] = {
      {"relative link", {{"diet.dat", "real.dat"}}, "real.dat", true},
      {"absolute link", {{"diet.dat", "@/real.dat"}}, "real.dat", true},
      {"link into a subdirectory", {{"diet.dat", "sub/real.dat"}}, "sub/real.dat", true},
      {"a relative link in a chain counts from its own directory",
       {{"diet.dat", "sub/link"}, {"sub/link", "real.dat"}},
       "sub/real.dat",
       true},
      {"dangling link: its target is created", {{"diet.dat", "sub/real.dat"}}, "sub/real.dat", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    for (const auto& [name, text] : c.links) {
      const std::string linkText = text[0] == '@' ? dir.path() + text.substr(1) : text;
      ASSERT_EQ(::symlink(linkText.c_str(), (dir / name).c_str()), 0) << name;
    }
    if (c.targetExists) {
      ASSERT_TRUE(WriteBytes(dir / c.target, "old\r\n"));
    }

    EXPECT_TRUE(SaveTextFile(dir / c.links.front().first, "DATE=new\n"));

    EXPECT_EQ(ReadBytes(dir / c.target), "DATE=new\r\n");
    for (const auto& [name, text] : c.links) {
      EXPECT_TRUE(std::filesystem::is_symlink(dir / name)) << name << " is no longer a link";
    }
    for (const std::string& d : {dir.path(), dir / "sub"}) {
      for (const auto& name : ListDir(d)) EXPECT_NE(name[0], '.') << "temporary file left: " << name;
    }
  }
}

const testing_support::RefusalCase kRefusals[] = {
    {"ALinkToADirectory",
     [](const TempDir& d) {
       ASSERT_EQ(::mkdir((d / "sub").c_str(), 0755), 0);
       ASSERT_EQ(::symlink("sub", (d / "diet.dat").c_str()), 0);
     },
     "diet.dat", EISDIR},
    {"ALoopOfLinks",
     [](const TempDir& d) {
       ASSERT_EQ(::symlink("other", (d / "diet.dat").c_str()), 0);
       ASSERT_EQ(::symlink("diet.dat", (d / "other").c_str()), 0);
     },
     "diet.dat", ELOOP},
};

INSTANTIATE_TEST_SUITE_P(Posix, SaveRefusalTest, ::testing::ValuesIn(kRefusals),
                         testing_support::CaseName<testing_support::RefusalCase>);

TEST_F(SafeSavePosixTest, RealFileSizeLimitFailsTheSave) {
  const std::string oldBytes = "DATE=old\r\n";
  ASSERT_TRUE(WriteBytes(path_, oldBytes));
  const std::string text = ManyLines(20'000);  // far beyond the limit below

  struct rlimit oldLimit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
  if (oldLimit.rlim_max != RLIM_INFINITY && oldLimit.rlim_max < rlim_t{64} * 1024) {
    GTEST_SKIP() << "the hard file size limit is already below the test's limit";
  }
  struct sigaction ignore {
  }, oldAction{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &oldAction), 0);
  struct rlimit limit = oldLimit;
  limit.rlim_cur = rlim_t{64} * 1024;  // the first write is cut short, the next one fails with EFBIG
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

  const bool saved = SaveTextFile(path_, text);
  const int savedErrno = errno;

  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &oldLimit), 0);
  ASSERT_EQ(::sigaction(SIGXFSZ, &oldAction, nullptr), 0);
  EXPECT_FALSE(saved);
  EXPECT_EQ(savedErrno, EFBIG);
  EXPECT_EQ(ReadBytes(path_), oldBytes);
  EXPECT_EQ(ListDir(dir_.path()), std::set<std::string>{"diet.dat"});
}

// Root ignores file modes, so permission cases run as an ordinary user: as ourselves when we
// are not root, otherwise in a forked child that drops to nobody (65534). The body gets a
// directory that user owns and returns "" when all holds, "SKIP: why" when the case cannot
// prove anything here, or what went wrong.
struct UserRun {
  std::string who;
  std::string outcome;
};

UserRun RunAsOrdinaryUser(const TempDir& dir, std::string (*body)(const std::string& dir)) {
  if (::geteuid() != 0) {
    return {"uid " + std::to_string(::geteuid()) + " (not root)", body(dir.path())};
  }
  constexpr uid_t kNobody = 65534;
  if (::chown(dir.path().c_str(), kNobody, kNobody) != 0) {
    return {"root", std::string("SKIP: cannot give the test directory to nobody: ") + std::strerror(errno)};
  }
  int fds[2];
  if (::pipe(fds) != 0) return {"root", "cannot create a pipe"};
  const pid_t child = ::fork();
  if (child < 0) return {"root", "cannot fork"};
  if (child == 0) {
    ::close(fds[0]);
    std::string outcome;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
      outcome = std::string("SKIP: cannot drop root privileges: ") + std::strerror(errno);
    } else {
      outcome = body(dir.path());
    }
    std::size_t done = 0;
    while (done < outcome.size()) {
      const ssize_t n = ::write(fds[1], outcome.data() + done, outcome.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);  // no atexit handlers, no second test report
  }
  ::close(fds[1]);
  std::string outcome;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    outcome.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) outcome += " (the child process died)";
  return {"root, checked in a child dropped to uid 65534", outcome};
}

void Report(const UserRun& run) {
  ::testing::Test::RecordProperty("ran_as", run.who);
  std::cout << "[   INFO   ] ran as " << run.who << "\n";
  if (run.outcome.rfind("SKIP: ", 0) == 0) GTEST_SKIP() << run.outcome.substr(6) << " (" << run.who << ")";
  EXPECT_EQ(run.outcome, "") << "ran as " << run.who;
}

// Whether file modes bind this process; for root or CAP_DAC_OVERRIDE they do not.
bool ModesBind(const std::string& file, int flags) {
  const int fd = ::open(file.c_str(), flags);
  if (fd >= 0) ::close(fd);
  return fd < 0 && errno == EACCES;
}

std::string ReadOnlyTargetBody(const std::string& dir) {
  std::string failures;
  const auto check = [&](bool ok, const std::string& what) {
    if (!ok) failures += what + "; ";
  };

  const std::string file = dir + "/diet.dat";
  if (!WriteBytes(file, "old\r\n") || ::chmod(file.c_str(), 0444) != 0) return "setup failed";
  if (!ModesBind(file, O_WRONLY)) return "SKIP: file modes do not bind this user";
  check(!SaveTextFile(file, "new\n"), "a read-only file was replaced");
  check(ReadBytes(file) == "old\r\n", "the read-only file changed");
  struct stat st {};
  check(::stat(file.c_str(), &st) == 0 && (st.st_mode & 07777) == 0444, "its mode changed");

  // The same directory takes a writable file's save, so the refusal came from the file.
  const std::string other = dir + "/other.dat";
  check(WriteBytes(other, "old\r\n") && ::chmod(other.c_str(), 0644) == 0, "setup of other.dat");
  check(SaveTextFile(other, "new\n"), "a writable file was not saved");
  check(ReadBytes(other) == "new\r\n", "other.dat holds the wrong bytes");
  check(ListDir(dir) == std::set<std::string>{"diet.dat", "other.dat"}, "temporary file left: " + Join(ListDir(dir)));

  // In a read-only directory no temporary file can be made: the file stays as it was.
  const std::string locked = dir + "/locked";
  check(::mkdir(locked.c_str(), 0755) == 0 && WriteBytes(locked + "/diet.dat", "old\r\n") &&
            ::chmod(locked.c_str(), 0555) == 0,
        "setup of locked/");
  check(!SaveTextFile(locked + "/diet.dat", "new\n"), "saved into a read-only directory");
  check(ReadBytes(locked + "/diet.dat") == "old\r\n", "the file in locked/ changed");
  check(ListDir(locked) == std::set<std::string>{"diet.dat"}, "locked/ changed: " + Join(ListDir(locked)));
  ::chmod(locked.c_str(), 0755);  // so that the directory can be removed
  return failures;
}

std::string UnreadableFileBody(const std::string& dir) {
  const std::string file = dir + "/diet.dat";
  if (!WriteBytes(file, "DATE=x\r\n") || ::chmod(file.c_str(), 0200) != 0) return "setup failed";
  if (!ModesBind(file, O_RDONLY)) return "SKIP: file modes do not bind this user";
  std::string failures;
  if (platform::ReadTextFile(file).status != platform::TextReadStatus::OpenFailed) {
    failures += "an unreadable file did not fail to open; ";
  }
  if (!platform::FileExists(file)) failures += "an unreadable file was taken for a missing one; ";
  ::chmod(file.c_str(), 0600);
  if (ReadBytes(file) != "DATE=x\r\n") failures += "the unreadable file was changed; ";

  // Behind a directory we may not search, whether the file is there cannot be told.
  const std::string closed = dir + "/closed";
  if (::mkdir(closed.c_str(), 0700) != 0 || !WriteBytes(closed + "/diet.dat", "x") || ::chmod(closed.c_str(), 0) != 0) {
    return failures + "setup of closed/ failed";
  }
  if (!platform::FileExists(closed + "/diet.dat")) failures += "a hidden file was called missing; ";
  ::chmod(closed.c_str(), 0700);  // so that the directory can be removed
  return failures;
}

// ---- files that are not ours --------------------------------------------------------------

// Saves `text` to `path` with `options`, in text mode.
bool SaveWith(const std::string& path, std::string_view text, platform::SaveOptions options) {
  options.encodeTextMode = true;
  return platform::SaveFile(
      path, [text](const platform::ByteWriter& write) { return write(text); }, options);
}

const testing_support::OwnFileCase kOwnFiles[] = {
    {"ASymbolicLinkToAnotherFile",
     [](const TempDir& d) { ASSERT_EQ(::symlink((d / "victim").c_str(), (d / "Report.htm").c_str()), 0); }, false},
    {"ADanglingSymbolicLink",
     [](const TempDir& d) { ASSERT_EQ(::symlink((d / "nothing").c_str(), (d / "Report.htm").c_str()), 0); }, false},
    {"AnotherUsersFile",
     [](const TempDir& d) {
       ASSERT_TRUE(WriteBytes(d / "Report.htm", "theirs"));
       if (::geteuid() == 0) {
         ASSERT_EQ(::chown((d / "Report.htm").c_str(), 65534, 65534), 0);
       }
     },
     ::geteuid() != 0},  // as an ordinary user the file is this user's own: nothing else to test
};

INSTANTIATE_TEST_SUITE_P(Posix, OwnFileOnlyTest, ::testing::ValuesIn(kOwnFiles),
                         testing_support::CaseName<testing_support::OwnFileCase>);

// The new file holds the text of its sources: it gets no reader who could not read them all
// (a template that is a link to a private key stays private in the report).
TEST_F(SafeSavePosixTest, TheNewFileHasNoReaderItsSourcesDidNotHave) {
  const std::string source = dir_ / "source";
  const std::string target = dir_ / "Report.htm";
  struct Case {
    const char* what;
    mode_t sourceMode;
    bool sourceInOtherGroup;
    mode_t expected;  // with the umask 002
  };
  const Case cases[] = {
      {"a source everyone may read", 0644, false, 0664},
      {"a source of the owner's alone", 0600, false, 0600},
      {"a source the group may read", 0640, false, 0660},
      {"a source another group may read", 0640, true, 0600},
      {"a source everyone may read, in another group", 0644, true, 0664},
  };
  const mode_t oldMask = ::umask(002);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteBytes(source, "secret"));
    ASSERT_EQ(::chmod(source.c_str(), c.sourceMode), 0);
    if (c.sourceInOtherGroup) {
      if (::geteuid() != 0) continue;  // only root may give a file a group it is not in
      ASSERT_EQ(::chown(source.c_str(), static_cast<uid_t>(-1), ::getegid() == 65534 ? 100 : 65534), 0);
    }
    std::filesystem::remove(target);
    platform::SaveOptions options;
    options.ownFileOnly = true;
    options.readersOf = {source, dir_ / "missing"};
    ASSERT_TRUE(SaveWith(target, "page", options));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.expected);
    std::filesystem::remove(source);
  }
  ::umask(oldMask);
}

// The log's save writes through a link that was there when the log was read, but never through
// one that came later or leads elsewhere now: someone else chose where the entries would go.
TEST_F(SafeSavePosixTest, ASaveNeverWritesThroughALinkThatWasNotThereWhenTheFileWasRead) {
  const std::string real = dir_ / "real.dat";
  const std::string victim = dir_ / "victim";
  struct Case {
    const char* what;
    bool linkWhenRead;  // diet.dat a link to real.dat when it was read
    std::function<void()> change;
    const char* written;  // the file that holds the new bytes, or nullptr
  };
  const auto nowALinkToTheVictim = [&] {
    std::filesystem::remove(path_);
    ASSERT_EQ(::symlink(victim.c_str(), path_.c_str()), 0);
  };
  const Case cases[] = {
      {"a plain file, still plain", false, [] {}, "diet.dat"},
      {"a plain file, now a link to another file", false, nowALinkToTheVictim, nullptr},
      {"a link, unchanged", true, [] {}, "real.dat"},
      {"a link, now leading elsewhere", true, nowALinkToTheVictim, nullptr},
      {"a link, now a plain file", true,
       [&] {
         std::filesystem::remove(path_);
         ASSERT_TRUE(WriteBytes(path_, "plain"));
       },
       "diet.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& file : {path_, real}) std::filesystem::remove(file);
    ASSERT_TRUE(WriteBytes(victim, "the victim's"));
    ASSERT_TRUE(WriteBytes(real, "old"));
    if (c.linkWhenRead) {
      ASSERT_EQ(::symlink("real.dat", path_.c_str()), 0);
    } else {
      ASSERT_TRUE(WriteBytes(path_, "old"));
    }
    platform::SaveOptions options;
    options.expectedTarget = platform::SaveTargetOf(path_);
    ASSERT_FALSE(options.expectedTarget.empty());
    c.change();
    errno = 0;
    const bool saved = SaveWith(path_, "new", options);
    const int error = errno;
    EXPECT_EQ(ReadBytes(victim), "the victim's");
    if (c.written != nullptr) {
      EXPECT_TRUE(saved);
      EXPECT_EQ(ReadBytes(dir_ / c.written), "new");
    } else {
      EXPECT_FALSE(saved);
      EXPECT_EQ(error, platform::kErrorTargetMoved);
    }
  }
}

TEST(FileModesPosixTest, ReadOnlyTargetIsNotReplaced) {
  TempDir dir;
  Report(RunAsOrdinaryUser(dir, ReadOnlyTargetBody));
}

TEST(FileModesPosixTest, UnreadableFileFailsToOpenAndStays) {
  TempDir dir;
  Report(RunAsOrdinaryUser(dir, UnreadableFileBody));
}

}  // namespace
