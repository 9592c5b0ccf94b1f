// What only the Win32 backend of the file layer (src/platform/files/win32/Win32Files.cpp) does,
// run under wine64: attributes kept and read-only files refused, devices and pipes, a file held
// open by another program, the folder's lock file, the backup copy's time, the rescue folder.
// What both systems share runs on both, from tests/unit (the faults, the backups, the text
// read, two saves at once).

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "FileBytes.h"
#include "TempDir.h"
#include "platform/WindowsHeaders.h"
#include "platform/files/Backups.h"
#include "platform/files/FileFaults.h"
#include "platform/files/FileSystem.h"
#include "platform/files/TextFile.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;

class Win32FilesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::SetFileFaultHook({});
    // A read-only file is not removed with its folder.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir_, ignored))
      SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
  }

  std::set<std::string> Listing() const { return testing_support::ListDir(dir_); }

  testing_support::TempDir temp_{"girth-w32-"};
  const fs::path dir_ = temp_.path();
  const std::string path_ = (dir_ / "diet.dat").string();
};

TEST_F(Win32FilesTest, SaveWritesTextModeKeepsAttributesAndLeavesNoTemporary) {
  ASSERT_TRUE(platform::SaveTextFile(path_, "a\nb\n"));
  EXPECT_EQ(ReadBytes(path_), "a\r\nb\r\n");
  ASSERT_TRUE(SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(platform::SaveTextFile(path_, "c\rd\n\x1A tail"));
  EXPECT_EQ(ReadBytes(path_), "c\rd\r\n\x1A tail");
  EXPECT_NE(GetFileAttributesA(path_.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"});
  const platform::TextReadResult read = platform::ReadTextFile(path_);
  EXPECT_EQ(read.status, platform::TextReadStatus::Ok);
  EXPECT_EQ(read.text, "c\rd\n");
}

// A folder at the name is refused on every system (SaveRefusalTest in tests/unit).
TEST_F(Win32FilesTest, ReadOnlyFilesAreNotReplaced) {
  ASSERT_TRUE(platform::SaveFileBytes(path_, "old"));
  ASSERT_TRUE(SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_READONLY));
  errno = 0;
  EXPECT_FALSE(platform::SaveFileBytes(path_, "new"));
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(ReadBytes(path_), "old");
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"});
}

// Only files on a disk are read: a device or a pipe named as the log may never end or wait for
// ever (a pipe whose server never writes), so it is not read at all, and nothing waits.
TEST_F(Win32FilesTest, DevicesAndPipesAreNotReadAndNothingWaits) {
  const std::string pipe = "\\\\.\\pipe\\girth-" + std::to_string(GetCurrentProcessId());
  const std::wstring widePipe(pipe.begin(), pipe.end());
  const HANDLE server =
      CreateNamedPipeW(widePipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(platform::ReadTextFile(pipe).status, platform::TextReadStatus::OpenFailed) << "a silent pipe";
  CloseHandle(server);
  for (const char* device : {"NUL", "CON", "CONIN$"}) {
    EXPECT_EQ(platform::ReadTextFile(device).status, platform::TextReadStatus::OpenFailed) << device;
  }
}

// Another program holding diet.dat open: without delete sharing the file cannot be replaced,
// so the save fails and leaves the old file whole; with delete sharing the system may or may
// not let the move through, and either way the file holds the old or the new bytes, whole,
// with no temporary file left beside it.
struct HeldOpenCase {
  const char* name;
  DWORD share;
  bool mustFail;
};

// The case's name stands in the test's name, as CTest lists it, in place of the struct's bytes.
void PrintTo(const HeldOpenCase& c, std::ostream* out) { *out << c.name; }

class Win32HeldOpenTest : public Win32FilesTest, public ::testing::WithParamInterface<HeldOpenCase> {};

TEST_P(Win32HeldOpenTest, AFileHeldOpenIsReplacedWholeOrNotAtAll) {
  ASSERT_TRUE(platform::SaveFileBytes(path_, "old"));
  const HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ, GetParam().share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(platform::ReadTextFile(path_).text, "old") << "a held file can still be read";
  const bool saved = platform::SaveFileBytes(path_, "new");
  CloseHandle(held);
  if (GetParam().mustFail) {
    EXPECT_FALSE(saved) << "replaced a file held open without delete sharing";
  }
  EXPECT_EQ(ReadBytes(path_), saved ? "new" : "old");
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"});
  std::printf("[ held open, %s ] the save %s\n", GetParam().name, saved ? "replaced it" : "failed");
}

INSTANTIATE_TEST_SUITE_P(Sharing, Win32HeldOpenTest,
                         ::testing::Values(HeldOpenCase{"ReadAndWrite", FILE_SHARE_READ | FILE_SHARE_WRITE, true},
                                           HeldOpenCase{"ReadWriteAndDelete",
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                        false}));

DWORD WINAPI CloseAfterAMoment(void* handle) {
  Sleep(300);
  CloseHandle(static_cast<HANDLE>(handle));
  return 0;
}

// The other window reads diet.dat for a moment: the save's move waits and goes through.
TEST_F(Win32FilesTest, AFileHeldOpenForAMomentIsReplacedOnceLetGo) {
  ASSERT_TRUE(platform::SaveFileBytes(path_, "old"));
  const HANDLE held =
      CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const HANDLE closer = CreateThread(nullptr, 0, CloseAfterAMoment, held, 0, nullptr);
  ASSERT_NE(closer, nullptr);
  const bool saved = platform::SaveFileBytes(path_, "new");
  WaitForSingleObject(closer, INFINITE);
  CloseHandle(closer);
  EXPECT_TRUE(saved);
  EXPECT_EQ(ReadBytes(path_), "new");
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"});
}

DWORD WINAPI LetGoAfterAMoment(void* lock) {
  Sleep(400);
  static_cast<platform::files::File*>(lock)->Reset();
  return 0;
}

// Saves in one folder take turns: while another save holds the folder's lock, a save waits,
// and goes on once it is let go. The lock is a file that goes with it.
TEST_F(Win32FilesTest, ASaveWaitsWhileAnotherSaveInTheFolderHoldsItsLock) {
  ASSERT_TRUE(platform::SaveFileBytes(path_, "old"));
  platform::files::Folder folder;
  ASSERT_TRUE(platform::files::OpenFolder(dir_.string(), folder));
  platform::files::File lock;
  platform::files::File second;
  ASSERT_TRUE(platform::files::TryLockFolder(folder, lock));
  EXPECT_NE(GetFileAttributesA((dir_ / platform::files::kFolderLockName).string().c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  errno = 0;
  EXPECT_FALSE(platform::files::TryLockFolder(folder, second));
  EXPECT_EQ(errno, EAGAIN);

  const HANDLE letGo = CreateThread(nullptr, 0, LetGoAfterAMoment, &lock, 0, nullptr);
  ASSERT_NE(letGo, nullptr);
  const auto start = std::chrono::steady_clock::now();
  const bool saved = platform::SaveFileBytes(path_, "new");
  const auto waited = std::chrono::steady_clock::now() - start;
  WaitForSingleObject(letGo, INFINITE);
  CloseHandle(letGo);
  EXPECT_TRUE(saved);
  EXPECT_GE(waited, std::chrono::milliseconds(300)) << "the save did not wait for the other one";
  EXPECT_EQ(ReadBytes(path_), "new");
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"});
}

// Names of the program's own files taken by something else (a link, a folder, someone's file),
// in a folder of the test's own.
class Win32ForeignNamesTest : public Win32FilesTest {
 protected:
  void TearDown() override {
    // Deleting through a Unix link under Wine deletes what it leads to and leaves the link.
    if (unixLinks_)
      RunUnix(dir_.parent_path(), L"rm -rf " + dir_.filename().wstring(), [this] { return !fs::exists(dir_); });
    Win32FilesTest::TearDown();
  }

  // Runs a Unix program in `folder`, as Wine runs one, until `done` holds: Wine gives no handle
  // to wait on.
  static bool RunUnix(const fs::path& folder, std::wstring command, const std::function<bool()>& done) {
    const std::wstring program = L"Z:\\bin\\" + command.substr(0, command.find(L' '));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.wstring().c_str(),
                        &startup, &process))
      return false;
    if (process.hProcess != nullptr) CloseHandle(process.hProcess);
    if (process.hThread != nullptr) CloseHandle(process.hThread);
    for (int wait = 0; !done(); ++wait) {
      if (wait >= 1000) return false;
      Sleep(10);
    }
    return true;
  }

  // Makes `link` in the folder a symbolic link to `target`, a name in the same folder. Windows
  // makes it with CreateSymbolicLinkW; Wine 8's says it did and makes nothing, so there it is
  // made by Unix's ln -s, as a user makes one in the Wine prefix's drive folder.
  ::testing::AssertionResult MakeSymbolicLink(const std::string& link, const std::string& target) {
    const fs::path at = dir_ / link;
    if (CreateSymbolicLinkW(at.wstring().c_str(), fs::path(target).wstring().c_str(),
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
      const DWORD attributes = GetFileAttributesW(at.wstring().c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return ::testing::AssertionSuccess();
    }
    unixLinks_ = true;
    if (RunUnix(dir_, L"ln -s " + fs::path(target).wstring() + L" " + fs::path(link).wstring(),
                [this, &link] { return Listing().count(link) == 1; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no symbolic link " << link << " could be made";
  }

  bool unixLinks_ = false;
};

// What stands at the folder's lock name instead of a lock.
enum class Foreign { LinkToAFile, LinkToTheLog, LinkToNothing, HardLinkToTheLog, Folder, FileWithBytes, ReadOnlyFile };

struct ForeignLockCase {
  const char* name;
  Foreign what;
};

void PrintTo(const ForeignLockCase& c, std::ostream* out) { *out << c.name; }

class Win32ForeignLockTest : public Win32ForeignNamesTest, public ::testing::WithParamInterface<ForeignLockCase> {};

// Something else at the name of the folder's save lock is neither written nor deleted, nor is
// what it leads to: a save goes on, and two saves still take turns, on another name.
TEST_P(Win32ForeignLockTest, IsLeftAloneAndSavesStillTakeTurns) {
  ASSERT_TRUE(platform::SaveFileBytes(path_, "old"));
  const std::string notes = (dir_ / "notes.txt").string();
  { std::ofstream(notes, std::ios::binary) << "notes"; }
  const fs::path lock = dir_ / platform::files::kFolderLockName;
  const std::string lockPath = lock.string();
  switch (GetParam().what) {
    case Foreign::LinkToAFile:
      ASSERT_TRUE(MakeSymbolicLink(platform::files::kFolderLockName, "notes.txt"));
      break;
    case Foreign::LinkToTheLog:
      ASSERT_TRUE(MakeSymbolicLink(platform::files::kFolderLockName, "diet.dat"));
      break;
    case Foreign::LinkToNothing: {
      // Made to a file that then goes: Wine lists no link that leads nowhere.
      const std::string missing = (dir_ / "missing.txt").string();
      std::ofstream(missing, std::ios::binary).close();
      ASSERT_TRUE(MakeSymbolicLink(platform::files::kFolderLockName, "missing.txt"));
      ASSERT_TRUE(DeleteFileA(missing.c_str()));
      break;
    }
    case Foreign::HardLinkToTheLog:
      ASSERT_TRUE(CreateHardLinkA(lockPath.c_str(), path_.c_str(), nullptr));
      break;
    case Foreign::Folder:
      fs::create_directory(lock);
      break;
    case Foreign::FileWithBytes:
      std::ofstream(lockPath, std::ios::binary) << "someone's notes";
      break;
    case Foreign::ReadOnlyFile:
      std::ofstream(lockPath, std::ios::binary).close();
      ASSERT_TRUE(SetFileAttributesA(lockPath.c_str(), FILE_ATTRIBUTE_READONLY));
      break;
  }
  const std::set<std::string> before = Listing();
  const auto leftAlone = [&] {
    EXPECT_EQ(Listing(), before) << "a file was deleted or left behind";
    EXPECT_EQ(ReadBytes(notes), "notes");
    switch (GetParam().what) {
      case Foreign::LinkToAFile:
        EXPECT_EQ(ReadBytes(lockPath), "notes");
        break;
      case Foreign::LinkToTheLog:
        EXPECT_EQ(ReadBytes(lockPath), ReadBytes(path_));
        break;
      case Foreign::LinkToNothing:  // nothing was made where it leads (the listing tells)
        break;
      case Foreign::HardLinkToTheLog:  // the version it named, which the saves replaced
        EXPECT_EQ(ReadBytes(lockPath), "old");
        break;
      case Foreign::Folder:
        EXPECT_TRUE(fs::is_directory(lock));
        break;
      case Foreign::FileWithBytes:
        EXPECT_EQ(ReadBytes(lockPath), "someone's notes");
        break;
      case Foreign::ReadOnlyFile:
        EXPECT_NE(GetFileAttributesA(lockPath.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
        break;
    }
  };

  EXPECT_TRUE(platform::SaveFileBytes(path_, "new")) << "an ordinary save failed";
  EXPECT_EQ(ReadBytes(path_), "new");
  {
    SCOPED_TRACE("after an ordinary save");
    leftAlone();
  }

  // Another save holds the folder's lock: a second one waits, and goes on once it is let go.
  platform::files::Folder folder;
  ASSERT_TRUE(platform::files::OpenFolder(dir_.string(), folder));
  platform::files::File held;
  platform::files::File second;
  ASSERT_TRUE(platform::files::TryLockFolder(folder, held)) << "the folder could not be locked";
  for (const std::string& name : Listing())
    EXPECT_TRUE(before.count(name) == 1 || name.rfind(".girthminder-save", 0) == 0) << "the lock made " << name;
  errno = 0;
  EXPECT_FALSE(platform::files::TryLockFolder(folder, second));
  EXPECT_EQ(errno, EAGAIN);
  const HANDLE letGo = CreateThread(nullptr, 0, LetGoAfterAMoment, &held, 0, nullptr);
  ASSERT_NE(letGo, nullptr);
  const auto start = std::chrono::steady_clock::now();
  const bool saved = platform::SaveFileBytes(path_, "newer");
  const auto waited = std::chrono::steady_clock::now() - start;
  WaitForSingleObject(letGo, INFINITE);
  CloseHandle(letGo);
  EXPECT_TRUE(saved);
  EXPECT_GE(waited, std::chrono::milliseconds(300)) << "the save did not wait for the other one";
  EXPECT_EQ(ReadBytes(path_), "newer");
  SCOPED_TRACE("after two saves that took turns");
  leftAlone();
}

INSTANTIATE_TEST_SUITE_P(AtTheLockName, Win32ForeignLockTest,
                         ::testing::Values(ForeignLockCase{"LinkToAFile", Foreign::LinkToAFile},
                                           ForeignLockCase{"LinkToTheLog", Foreign::LinkToTheLog},
                                           ForeignLockCase{"LinkToNothing", Foreign::LinkToNothing},
                                           ForeignLockCase{"HardLinkToTheLog", Foreign::HardLinkToTheLog},
                                           ForeignLockCase{"Folder", Foreign::Folder},
                                           ForeignLockCase{"FileWithBytes", Foreign::FileWithBytes},
                                           ForeignLockCase{"ReadOnlyFile", Foreign::ReadOnlyFile}),
                         [](const ::testing::TestParamInfo<ForeignLockCase>& info) {
                           return std::string(info.param.name);
                         });

// The tidying after a save removes a killed save's temporary file and the backups that pruning
// lets go; a link with such a name is not followed to delete the file it leads to.
TEST_F(Win32ForeignNamesTest, LinksNamedAsTheSavesOwnFilesAreNotFollowedToDelete) {
  constexpr std::int64_t kNow = 1'800'000'000;
  constexpr std::int64_t kLongAgo = kNow - 400LL * 24 * 3600;
  ASSERT_TRUE(platform::SaveFileBytes(path_, "old"));
  const auto put = [this](const std::string& name, const std::string& bytes) {
    std::ofstream((dir_ / name).string(), std::ios::binary) << bytes;
  };
  put("notes.txt", "notes");
  put("other.txt", "other");
  const std::string abandoned = ".diet.dat.tmp-Ab3xY9";
  put(".diet.dat.tmp-Real00", "a killed save's bytes");
  ASSERT_TRUE(MakeSymbolicLink(abandoned, "notes.txt"));
  // Ten backups of today and the newest of a day long ago are kept; the older one of that day
  // goes, and so does the oldest of today, once the save has made one more.
  const std::string prunedLink = platform::StampedName("diet.dat", kLongAgo, 0, platform::kBackupSuffix);
  put(platform::StampedName("diet.dat", kLongAgo, 1, platform::kBackupSuffix), "long ago");
  for (int i = 0; i < platform::kBackupsKeptNewest; ++i)
    put(platform::StampedName("diet.dat", kNow, i, platform::kBackupSuffix), "today");
  ASSERT_TRUE(MakeSymbolicLink(prunedLink, "other.txt"));

  platform::SaveOptions options;
  options.keepBackup = true;
  options.now = kNow;
  ASSERT_TRUE(platform::SaveFile(
      path_, [](const platform::ByteWriter& write) { return write("new"); }, options));
  EXPECT_EQ(ReadBytes((dir_ / "notes.txt").string()), "notes");
  EXPECT_EQ(ReadBytes((dir_ / "other.txt").string()), "other");
  // The tidying did run: its own files went.
  EXPECT_FALSE(fs::exists(dir_ / ".diet.dat.tmp-Real00"));
  EXPECT_FALSE(fs::exists(dir_ / platform::StampedName("diet.dat", kNow, 0, platform::kBackupSuffix)));
  EXPECT_EQ(
      ReadBytes((dir_ / platform::StampedName("diet.dat", kNow, platform::kBackupsKeptNewest, platform::kBackupSuffix))
                    .string()),
      "old");
}

TEST_F(Win32FilesTest, ABackupCopyKeepsTheModificationTimeAsTheSystemsCopyDoes) {
  ASSERT_TRUE(platform::SaveFileBytes(path_, "old"));
  const fs::file_time_type written = fs::last_write_time(path_) - std::chrono::hours(24 * 400);
  fs::last_write_time(path_, written);
  // No link can be made: the backup is a copy.
  platform::SetFileFaultHook([](platform::FileOp op) { return op == platform::FileOp::Backup ? EPERM : 0; });
  platform::SaveOptions options;
  options.keepBackup = true;
  options.now = 1'800'000'000;
  ASSERT_TRUE(platform::SaveFile(
      path_, [](const platform::ByteWriter& write) { return write("new"); }, options));
  const fs::path backup = dir_ / platform::StampedName("diet.dat", options.now, 0, platform::kBackupSuffix);
  EXPECT_EQ(ReadBytes(backup.string()), "old");
  EXPECT_FALSE(platform::IsSameFile(path_, backup.string()));
  EXPECT_TRUE(fs::last_write_time(backup) == written);
}

TEST_F(Win32FilesTest, RescueFileGoesToLocalAppDataAndNeverReplaces) {
  ASSERT_TRUE(SetEnvironmentVariableA("LOCALAPPDATA", dir_.string().c_str()));
  constexpr std::int64_t kNow = 1'800'000'000;
  const auto rescue = [&](const std::string& bytes) {
    return platform::SaveRescueFile("diet.dat", kNow,
                                    [&bytes](const platform::ByteWriter& write) { return write(bytes); });
  };
  const std::string first = rescue("one");
  const std::string second = rescue("two");
  const fs::path folder = dir_ / "girthminder";
  EXPECT_EQ(first, (folder / platform::StampedName("diet.dat", kNow, 0, platform::kRescueSuffix)).string());
  EXPECT_EQ(second, (folder / platform::StampedName("diet.dat", kNow, 1, platform::kRescueSuffix)).string());
  EXPECT_EQ(ReadBytes(first), "one");
  EXPECT_EQ(ReadBytes(second), "two");
  // A source that fails leaves nothing behind.
  EXPECT_EQ(platform::SaveRescueFile("diet.dat", kNow, [](const platform::ByteWriter&) { return false; }), "");
  EXPECT_EQ(testing_support::ListDir(folder).size(), 2u);
}

// A place that cannot take the rescue file gives way to the next: %LOCALAPPDATA%, %APPDATA%,
// then the temporary folder, where the name says whose file it is.
TEST_F(Win32FilesTest, RescueFileGoesToTheFirstPlaceThatTakesIt) {
  constexpr std::int64_t kNow = 1'800'000'000;
  const fs::path local = dir_ / "local";
  const fs::path roaming = dir_ / "roaming";
  const fs::path temp = dir_ / "temp";
  const fs::path aFile = dir_ / "a-file";
  fs::create_directories(local);
  fs::create_directories(roaming);
  fs::create_directories(temp);
  std::ofstream(aFile) << "not a folder";
  const std::string name = platform::StampedName("diet.dat", kNow, 0, platform::kRescueSuffix);
  const auto keep = [](const char* variable) {
    char value[32768];
    const DWORD length = GetEnvironmentVariableA(variable, value, sizeof value);
    return length == 0 || length >= sizeof value ? std::string() : std::string(value, length);
  };
  const std::string oldLocal = keep("LOCALAPPDATA"), oldRoaming = keep("APPDATA"), oldTmp = keep("TMP");
  // In the temporary folder, which other users share, the name carries a random part: the
  // names of the second taken in advance by someone else stop nothing.
  const auto takeTheSecondsNames = [&] {
    for (int sequence = 0; sequence <= platform::kMaxStampSequence; ++sequence)
      std::ofstream(temp /
                    ("girthminder-" + platform::StampedName("diet.dat", kNow, sequence, platform::kRescueSuffix)))
          << "someone else's";
  };
  const std::string inTemp = "girthminder-" + platform::StampedName("diet.dat", kNow, 0, "-");
  const struct {
    const char* what;
    fs::path localAppData;
    fs::path appData;
    fs::path expected;  // in the temporary folder: the name's start
    std::function<void()> before;
  } cases[] = {
      {"LOCALAPPDATA takes it", local, roaming, local / "girthminder" / name, {}},
      {"LOCALAPPDATA names a file", aFile, roaming, roaming / "girthminder" / name, {}},
      {"LOCALAPPDATA unset", fs::path(), roaming, roaming / "girthminder" / name, {}},
      {"neither folder can be made", aFile / "x", aFile / "y", temp / inTemp, {}},
      {"the temporary folder's names taken in advance", aFile / "x", aFile / "y", temp / inTemp, takeTheSecondsNames},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    SetEnvironmentVariableA("LOCALAPPDATA", c.localAppData.empty() ? nullptr : c.localAppData.string().c_str());
    SetEnvironmentVariableA("APPDATA", c.appData.string().c_str());
    SetEnvironmentVariableA("TMP", (temp.string() + "\\").c_str());
    const std::string path = platform::SaveRescueFile(
        "diet.dat", kNow, [](const platform::ByteWriter& write) { return write("the entries"); });
    if (c.expected.parent_path() == temp) {
      EXPECT_EQ(fs::path(path).parent_path(), temp);
      const std::string shown = fs::path(path).filename().string();
      EXPECT_EQ(shown.rfind(c.expected.filename().string(), 0), 0u) << shown;
      EXPECT_EQ(fs::path(path).extension(), ".rescue");
      EXPECT_EQ(shown.size(), c.expected.filename().string().size() + 6 + std::string(".rescue").size()) << shown;
    } else {
      EXPECT_EQ(fs::path(path), c.expected);
    }
    EXPECT_EQ(ReadBytes(path), "the entries");
    std::error_code ignored;
    fs::remove(path, ignored);
  }
  for (int sequence = 0; sequence <= platform::kMaxStampSequence; ++sequence)
    EXPECT_EQ(
        ReadBytes((temp / ("girthminder-" + platform::StampedName("diet.dat", kNow, sequence, platform::kRescueSuffix)))
                      .string()),
        "someone else's");
  SetEnvironmentVariableA("LOCALAPPDATA", oldLocal.empty() ? nullptr : oldLocal.c_str());
  SetEnvironmentVariableA("APPDATA", oldRoaming.empty() ? nullptr : oldRoaming.c_str());
  SetEnvironmentVariableA("TMP", oldTmp.empty() ? nullptr : oldTmp.c_str());
}

}  // namespace
