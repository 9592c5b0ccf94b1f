// The safe save under injected faults, one table for both file backends: built into the Linux
// unit tests over posix/PosixFiles.cpp and into the Windows ones over win32/Win32Files.cpp (run
// under wine64). A row names the step that fails, how, and what the save must then have done.
// What only one system has is tested beside its backend: tests/unit/posix/SafeSavePosixTest.cpp
// (modes, owners, links, FIFOs) and tests/windows/Win32FilesTest.cpp (attributes, files held
// open).

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "FileBytes.h"
#include "FileOps.h"
#include "TempDir.h"
#include "platform/files/Backups.h"
#include "platform/files/FileFaults.h"
#include "platform/files/FileSystem.h"
#include "platform/files/TextFile.h"

namespace {

namespace fs = std::filesystem;
using platform::FileOp;
using testing_support::Join;
using testing_support::kAllOps;
using testing_support::kOpCount;
using testing_support::ListDir;
using testing_support::ManyLines;
using testing_support::Name;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

constexpr std::int64_t kNow = 1'800'000'000;

// How often each step has been asked so far in this save, the current call included.
using Seen = std::array<int, kOpCount>;
int Count(const Seen& seen, FileOp op) { return seen[static_cast<std::size_t>(op)]; }

// A fresh folder for one test, removed with everything in it afterwards.
class FileFaultsFixture : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetFileFaultHook({}); }

  std::set<std::string> Listing() const { return ListDir(dir_); }
  std::string At(std::string_view name) const { return (dir_ / name).string(); }

  TempDir temp_{"girth-faults-"};
  const fs::path dir_ = temp_.path();
  const std::string path_ = At("diet.dat");
};

// ---- the table --------------------------------------------------------------------------

enum class Left { OldBytes, NewBytes, NoFile };  // what diet.dat holds after the save
enum class Backup {
  None,      // no backup is left
  Link,      // diet.dat.<now>-00.bak is the replaced file itself, as a hard link
  Copy,      // diet.dat.<now>-00.bak holds its bytes, as a file of its own
  NextLink,  // the first name was taken: diet.dat.<now>-01.bak is the link
};

struct FaultRow {
  const char* name;
  bool existed;  // an old diet.dat is there before the save
  // What the hook answers when `op` is asked; `seen` counts each step's calls so far.
  int (*fault)(FileOp op, const Seen& seen);
  bool saved;  // what SaveFile returns
  int error;   // errno after a failed save
  Left left;
  Backup backup;
};

void PrintTo(const FaultRow& row, std::ostream* os) { *os << row.name; }

class FileFaultsTest : public FileFaultsFixture, public ::testing::WithParamInterface<FaultRow> {};

// The log's save (it keeps a backup) of a text that takes several writes, over an old diet.dat
// that also has a second name, so that a backup made as a link can be told from a copy.
TEST_P(FileFaultsTest, TheSaveEndsAsTheTableSays) {
  const FaultRow& row = GetParam();
  const std::string oldBytes = "CREATOR=GIRTHMINDER 1.0\r\nDATE=old\r\n";
  const std::string text = ManyLines(20'000);
  const std::string newBytes = platform::EncodeTextMode(text);
  const std::string witness = At("witness.dat");
  if (row.existed) {
    ASSERT_TRUE(WriteBytes(path_, oldBytes));
    fs::create_hard_link(path_, witness);
  }

  Seen seen{};
  platform::SetFileFaultHook([&](FileOp op) {
    ++seen[static_cast<std::size_t>(op)];
    return row.fault(op, seen);
  });
  platform::SaveOptions options;
  options.encodeTextMode = true;
  options.keepBackup = true;
  options.now = kNow;
  errno = 0;
  const bool saved = platform::SaveFile(
      path_, [&text](const platform::ByteWriter& write) { return write(text); }, options);
  const int error = errno;
  platform::SetFileFaultHook({});

  EXPECT_EQ(saved, row.saved);
  if (!row.saved) {
    EXPECT_EQ(error, row.error) << "errno " << std::strerror(error);
  }
  const auto bytes = ReadBytes(path_);
  switch (row.left) {
    case Left::OldBytes:
      EXPECT_TRUE(bytes == oldBytes) << "diet.dat changed";
      break;
    case Left::NewBytes:
      EXPECT_TRUE(bytes == newBytes) << "diet.dat does not hold the new bytes";
      break;
    case Left::NoFile:
      EXPECT_FALSE(bytes.has_value()) << "diet.dat was created";
      break;
  }

  std::set<std::string> expected = {"diet.dat"};
  if (row.left == Left::NoFile) expected.clear();
  if (row.existed) expected.insert("witness.dat");
  const std::string backup =
      platform::StampedName("diet.dat", kNow, row.backup == Backup::NextLink ? 1 : 0, platform::kBackupSuffix);
  if (row.backup != Backup::None) {
    expected.insert(backup);
    EXPECT_EQ(ReadBytes(dir_ / backup), oldBytes) << "the backup does not hold the replaced version";
    EXPECT_EQ(platform::IsSameFile(At(backup), witness), row.backup != Backup::Copy)
        << (row.backup == Backup::Copy ? "the backup should be a copy" : "the backup should be a link");
  }
  EXPECT_EQ(Listing(), expected) << "a temporary file or a backup was left: " << Join(Listing());
}

// How a row's fault is made: the `calls` first calls of one step fail with `answer`.
template <FileOp kOp, int kAnswer, int kCalls = 1>
int First(FileOp op, const Seen& seen) {
  return op == kOp && Count(seen, op) <= kCalls ? kAnswer : 0;
}
// Only the n-th call of one step fails.
template <FileOp kOp, int kAnswer, int kCall>
int Nth(FileOp op, const Seen& seen) {
  return op == kOp && Count(seen, op) == kCall ? kAnswer : 0;
}
// Every call of one step.
template <FileOp kOp, int kAnswer>
int Every(FileOp op, const Seen&) {
  return op == kOp ? kAnswer : 0;
}
int NoFault(FileOp, const Seen&) { return 0; }
int ShortAndInterruptedWrites(FileOp op, const Seen& seen) {
  const int n = Count(seen, op);
  return op != FileOp::Write ? 0 : n % 3 == 0 ? EINTR : -(n * 7919);
}
// The link is refused, and then writing the copy fails.
int CopyFailsToo(FileOp op, const Seen& seen) {
  if (op == FileOp::Backup) return EPERM;
  return op == FileOp::Write && Count(seen, FileOp::Backup) > 0 ? ENOSPC : 0;
}

constexpr bool kOld = true;  // an old diet.dat is there
constexpr bool kNew = false;
constexpr bool kSaved = true;
constexpr bool kFailed = false;

const FaultRow kRows[] = {
    {"NothingFails", kOld, NoFault, kSaved, 0, Left::NewBytes, Backup::Link},
    // Creating the temporary file.
    {"OpenFails", kOld, First<FileOp::Open, EACCES>, kFailed, EACCES, Left::OldBytes, Backup::None},
    {"OpenInterruptedIsRetried", kOld, First<FileOp::Open, EINTR, 2>, kSaved, 0, Left::NewBytes, Backup::Link},
    {"OpenFailsForANewFile", kNew, First<FileOp::Open, ENOSPC>, kFailed, ENOSPC, Left::NoFile, Backup::None},
    // Writing it.
    {"FirstWriteFails", kOld, First<FileOp::Write, ENOSPC>, kFailed, ENOSPC, Left::OldBytes, Backup::None},
    {"ThirdWriteFails", kOld, Nth<FileOp::Write, EFBIG, 3>, kFailed, EFBIG, Left::OldBytes, Backup::None},
    {"WriteFailsForANewFile", kNew, Nth<FileOp::Write, EIO, 2>, kFailed, EIO, Left::NoFile, Backup::None},
    {"WriteInterruptedIsRetried", kOld, First<FileOp::Write, EINTR, 2>, kSaved, 0, Left::NewBytes, Backup::Link},
    {"ShortWritesAreResumed", kOld, Every<FileOp::Write, -4093>, kSaved, 0, Left::NewBytes, Backup::Link},
    {"ShortAndInterruptedWritesMixed", kOld, ShortAndInterruptedWrites, kSaved, 0, Left::NewBytes, Backup::Link},
    // Syncing and closing it.
    {"SyncFails", kOld, First<FileOp::Sync, EIO>, kFailed, EIO, Left::OldBytes, Backup::None},
    {"SyncInterruptedIsRetried", kOld, First<FileOp::Sync, EINTR, 2>, kSaved, 0, Left::NewBytes, Backup::Link},
    {"CloseFails", kOld, First<FileOp::Close, EIO>, kFailed, EIO, Left::OldBytes, Backup::None},
    // The backup of the replaced version: a hard link, or a copy where no link can be made.
    {"LinkNotPermittedBackupIsACopy", kOld, First<FileOp::Backup, EPERM>, kSaved, 0, Left::NewBytes, Backup::Copy},
    {"LinkCountAtItsLimitBackupIsACopy", kOld, First<FileOp::Backup, EMLINK>, kSaved, 0, Left::NewBytes, Backup::Copy},
    {"NoLinksOnTheFileSystemBackupIsACopy", kOld, First<FileOp::Backup, EOPNOTSUPP>, kSaved, 0, Left::NewBytes,
     Backup::Copy},
    {"LinksNotImplementedBackupIsACopy", kOld, First<FileOp::Backup, ENOSYS>, kSaved, 0, Left::NewBytes, Backup::Copy},
    {"LinkAcrossDevicesBackupIsACopy", kOld, First<FileOp::Backup, EXDEV>, kSaved, 0, Left::NewBytes, Backup::Copy},
    {"LinkDeniedBackupIsACopy", kOld, First<FileOp::Backup, EACCES>, kSaved, 0, Left::NewBytes, Backup::Copy},
    {"LinkRefusedAndCopyFailsNoSave", kOld, CopyFailsToo, kFailed, ENOSPC, Left::OldBytes, Backup::None},
    {"BackupNameTakenTheNextOneIsUsed", kOld, First<FileOp::Backup, EEXIST>, kSaved, 0, Left::NewBytes,
     Backup::NextLink},
    {"BackupFailsNoSave", kOld, Every<FileOp::Backup, EIO>, kFailed, EIO, Left::OldBytes, Backup::None},
    {"BackupOutOfSpaceNoSave", kOld, Every<FileOp::Backup, ENOSPC>, kFailed, ENOSPC, Left::OldBytes, Backup::None},
    {"BackupOnReadOnlyFileSystemNoSave", kOld, Every<FileOp::Backup, EROFS>, kFailed, EROFS, Left::OldBytes,
     Backup::None},
#ifdef EDQUOT
    {"BackupOverQuotaNoSave", kOld, Every<FileOp::Backup, EDQUOT>, kFailed, EDQUOT, Left::OldBytes, Backup::None},
#endif
    {"NoBackupOfANewFile", kNew, Every<FileOp::Backup, EIO>, kSaved, 0, Left::NewBytes, Backup::None},
    // Renaming it over diet.dat: a failed rename takes its backup away again.
    // Holding the temporary file against other saves' tidying.
    {"TemporaryTakenByAnotherSavesTidyingANewOneIsMade", kOld, First<FileOp::Hold, EAGAIN, 2>, kSaved, 0,
     Left::NewBytes, Backup::Link},
    {"NoLocksOnTheFileSystemTheSaveGoesOn", kOld, Every<FileOp::Hold, EOPNOTSUPP>, kSaved, 0, Left::NewBytes,
     Backup::Link},
    {"HoldInterruptedIsRetried", kOld, First<FileOp::Hold, EINTR, 2>, kSaved, 0, Left::NewBytes, Backup::Link},
    {"HoldFails", kOld, First<FileOp::Hold, ENOMEM>, kFailed, ENOMEM, Left::OldBytes, Backup::None},
    // The folder's save lock: a folder that cannot be locked does not stop the save.
    {"FolderCannotBeLockedTheSaveGoesOn", kOld, Every<FileOp::Lock, EOPNOTSUPP>, kSaved, 0, Left::NewBytes,
     Backup::Link},
    {"LockInterruptedIsRetried", kOld, First<FileOp::Lock, EINTR, 2>, kSaved, 0, Left::NewBytes, Backup::Link},
    // Another program holding diet.dat open for a moment (Windows): the move waits and retries.
    {"MoveRefusedForAMomentIsRetried", kOld, First<FileOp::Rename, EBUSY, 5>, kSaved, 0, Left::NewBytes, Backup::Link},
    {"MoveRefusedForTooLongFails", kOld, Every<FileOp::Rename, EBUSY>, kFailed, EBUSY, Left::OldBytes, Backup::None},
    {"RenameFails", kOld, First<FileOp::Rename, EXDEV>, kFailed, EXDEV, Left::OldBytes, Backup::None},
    {"RenameFailsForANewFile", kNew, First<FileOp::Rename, EIO>, kFailed, EIO, Left::NoFile, Backup::None},
    // The folder: opened before anything changes, synced after the rename. A failed last sync
    // comes too late to keep the old file: the save says so, with the new bytes in place.
    {"FolderCannotBeOpened", kOld, Nth<FileOp::SyncDir, EACCES, 1>, kFailed, EACCES, Left::OldBytes, Backup::None},
    {"FolderSyncFailsAfterTheRename", kOld, Nth<FileOp::SyncDir, EIO, 2>, kFailed, EIO, Left::NewBytes, Backup::Link},
    {"FolderThatCannotBeSyncedAtAll", kOld, Nth<FileOp::SyncDir, EINVAL, 2>, kSaved, 0, Left::NewBytes, Backup::Link},
    {"FolderSyncInterruptedIsRetried", kOld, Nth<FileOp::SyncDir, EINTR, 2>, kSaved, 0, Left::NewBytes, Backup::Link},
};

INSTANTIATE_TEST_SUITE_P(Faults, FileFaultsTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FaultRow>& info) { return info.param.name; });

// ---- every call of every step -----------------------------------------------------------

// One injected failure: with or without an old file, the n-th call of one step fails.
struct Fault {
  bool existed;
  FileOp op;
  int call;
  int error;
};

using FileFaultsSweepTest = FileFaultsFixture;

TEST_F(FileFaultsSweepTest, AnyFailedStepKeepsTheOldFileAndLeavesNoTemporary) {
  const std::string oldBytes = "CREATOR=GIRTHMINDER 1.0\r\nDATE=old\r\n";
  const std::string text = ManyLines(30'000);  // about 1 MB: several write calls
  const std::string newBytes = platform::EncodeTextMode(text);

  // A run without faults tells how often a plain save (no backup) takes each step.
  Seen calls{};
  platform::SetFileFaultHook([&](FileOp op) {
    ++calls[static_cast<std::size_t>(op)];
    return 0;
  });
  ASSERT_TRUE(platform::SaveTextFile(At("count.dat"), text));
  platform::SetFileFaultHook({});
  ASSERT_TRUE(fs::remove(At("count.dat")));
  ASSERT_GE(Count(calls, FileOp::Write), 3) << "the text should need several writes";
  for (const FileOp op : kAllOps) {
    if (op != FileOp::Backup) {
      ASSERT_GE(Count(calls, op), 1) << Name(op);
    }
  }
  EXPECT_EQ(Count(calls, FileOp::Backup), 0) << "a plain save keeps no backup";
  // The folder is opened before the rename and synced after it.
  ASSERT_EQ(Count(calls, FileOp::SyncDir), 2);

  std::vector<Fault> faults;
  for (const bool existed : {true, false}) {
    for (const FileOp op : kAllOps) {
      for (int n = 1; n <= Count(calls, op); ++n) {
        for (const int error : {ENOSPC, EIO, EFBIG}) faults.push_back({existed, op, n, error});
      }
    }
  }
  for (const Fault& f : faults) {
    SCOPED_TRACE(std::string(f.existed ? "existing file, " : "no file yet, ") + Name(f.op) + " call " +
                 std::to_string(f.call) + " fails with " + std::strerror(f.error));
    std::error_code ignored;
    fs::remove(path_, ignored);
    if (f.existed) {
      ASSERT_TRUE(WriteBytes(path_, oldBytes));
    }
    int seen = 0;
    platform::SetFileFaultHook([&](FileOp o) { return o == f.op && ++seen == f.call ? f.error : 0; });
    errno = 0;
    const bool saved = platform::SaveTextFile(path_, text);
    const int savedErrno = errno;
    platform::SetFileFaultHook({});

    EXPECT_FALSE(saved);
    EXPECT_EQ(savedErrno, f.error);
    const bool afterRename = f.op == FileOp::SyncDir && f.call == 2;
    const auto bytes = ReadBytes(path_);
    if (afterRename) {
      // Too late to keep the old file: the new one is whole, but may not be durable.
      EXPECT_TRUE(bytes == newBytes);
    } else if (f.existed) {
      EXPECT_TRUE(bytes == oldBytes) << "the old file changed";
    } else {
      EXPECT_FALSE(bytes.has_value()) << "a file was created";
    }
    const auto expected = f.existed || afterRename ? std::set<std::string>{"diet.dat"} : std::set<std::string>{};
    EXPECT_EQ(Listing(), expected) << Join(Listing());
  }
}

// ---- the same steps, without a fault ------------------------------------------------------

using FileStepsTest = FileFaultsFixture;

TEST_F(FileStepsTest, FileBytesAreSavedVerbatimAndAsSafely) {
  // Already in file form: no CR is added before an LF, whether it has one or not.
  const std::string_view bytes = "CREATOR=X\r\nDATE=A\r\nbare\n";
  ASSERT_TRUE(platform::SaveFileBytes(path_, bytes));
  EXPECT_EQ(ReadBytes(path_), bytes);

  platform::SetFileFaultHook([](FileOp op) { return op == FileOp::Rename ? EIO : 0; });
  EXPECT_FALSE(platform::SaveFileBytes(path_, "new\r\n"));
  platform::SetFileFaultHook({});
  EXPECT_EQ(ReadBytes(path_), bytes);
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"});
}

TEST_F(FileStepsTest, TemporariesLeftByKilledSavesGoWithTheNextSave) {
  // What a save killed before its rename leaves, beside files that only look alike.
  for (const char* name : {".diet.dat.tmp-Ab3xY9", ".diet.dat.tmp-000000", ".diet.dat.backup", ".diet.dat.tmp-toolong",
                           ".other.dat.tmp-Ab3xY9"}) {
    ASSERT_TRUE(WriteBytes(dir_ / name, "x"));
  }
  ASSERT_TRUE(fs::create_directory(dir_ / ".diet.dat.tmp-dir123"));
  platform::SetFileFaultHook([](FileOp op) { return op == FileOp::Rename ? EIO : 0; });
  EXPECT_FALSE(platform::SaveTextFile(path_, "failed\n"));
  platform::SetFileFaultHook({});
  EXPECT_EQ(Listing().size(), 6u) << "a failed save removes nothing";

  ASSERT_TRUE(platform::SaveTextFile(path_, "saved\n"));
  EXPECT_EQ(Listing(), (std::set<std::string>{"diet.dat", ".diet.dat.backup", ".diet.dat.tmp-toolong",
                                              ".other.dat.tmp-Ab3xY9", ".diet.dat.tmp-dir123"}));
}

// ---- the text read ------------------------------------------------------------------------

enum class Got { Nothing, Part, Whole };  // the text read: none, what came before, all of it

struct ReadFaultRow {
  const char* name;
  int call;   // the read call that fails, once
  int error;  // as what
  platform::TextReadStatus status;
  Got got;
};

void PrintTo(const ReadFaultRow& row, std::ostream* os) { *os << row.name; }

class TextReadFaultsTest : public FileFaultsFixture, public ::testing::WithParamInterface<ReadFaultRow> {};

// A log of about 1 MB, read in several calls; one of them fails as the row says.
TEST_P(TextReadFaultsTest, TheReadEndsAsTheTableSays) {
  const ReadFaultRow& row = GetParam();
  const std::string text = ManyLines(30'000);
  const std::string bytes = platform::EncodeTextMode(text);
  ASSERT_TRUE(WriteBytes(path_, bytes));

  int calls = 0;
  platform::SetFileFaultHook([&](FileOp op) { return op == FileOp::Read && ++calls == row.call ? row.error : 0; });
  const platform::TextReadResult result = platform::ReadTextFile(path_);
  platform::SetFileFaultHook({});

  EXPECT_GE(calls, row.call) << "the read asked the seam too seldom";
  EXPECT_EQ(result.status, row.status);
  switch (row.got) {
    case Got::Nothing:
      EXPECT_EQ(result.text, "");
      break;
    case Got::Part:
      EXPECT_FALSE(result.text.empty());
      EXPECT_LT(result.text.size(), text.size());
      EXPECT_TRUE(text.starts_with(result.text)) << "the text before the failed read";
      break;
    case Got::Whole:
      EXPECT_TRUE(result.text == text) << "read " << result.text.size() << " of " << text.size() << " bytes";
      break;
  }
  EXPECT_EQ(ReadBytes(path_), bytes) << "reading changed the file";
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"});
}

using platform::TextReadStatus;
const ReadFaultRow kReadRows[] = {
    // A file that makes a read wait (/proc/kmsg) is no file on a disk: the read ends at once.
    {"WouldWaitAtOnce", 1, EAGAIN, TextReadStatus::WouldWait, Got::Nothing},
    {"WouldBlockAtOnce", 1, EWOULDBLOCK, TextReadStatus::WouldWait, Got::Nothing},  // not EAGAIN everywhere
    {"WouldWaitAfterSomeText", 2, EAGAIN, TextReadStatus::WouldWait, Got::Part},
    // Any other failure is a read error, which is not the end of the file.
    {"ReadError", 1, EIO, TextReadStatus::ReadError, Got::Nothing},
    {"ReadErrorAfterSomeText", 2, EIO, TextReadStatus::ReadError, Got::Part},
    // A signal that interrupts a read is no failure: the read goes on.
    {"Interrupted", 1, EINTR, TextReadStatus::Ok, Got::Whole},
};

INSTANTIATE_TEST_SUITE_P(ReadFaults, TextReadFaultsTest, ::testing::ValuesIn(kReadRows),
                         [](const ::testing::TestParamInfo<ReadFaultRow>& info) { return info.param.name; });

// ---- taking turns with other saves --------------------------------------------------------

using TurnsTest = FileFaultsFixture;

// Saves `text` to `path` as the log's save does; `whileWaiting` as given.
bool SaveLog(const std::string& path, const std::string& text, std::function<bool(int)> whileWaiting = {}) {
  platform::SaveOptions options;
  options.keepBackup = true;
  options.now = kNow;
  options.whileWaiting = std::move(whileWaiting);
  return platform::SaveFile(
      path, [&text](const platform::ByteWriter& write) { return write(text); }, options);
}

// However long another save holds the folder's lock, this one waits for it: going on without
// it lets the two saves interleave, and one window's list ends up in no file.
TEST_F(TurnsTest, ASaveWaitsForItsTurnAsLongAsTheOtherSaveHoldsTheLock) {
  ASSERT_TRUE(WriteBytes(path_, "old"));
  platform::files::Folder folder;
  ASSERT_TRUE(platform::files::OpenFolder(dir_.string(), folder));
  platform::files::File lock;
  ASSERT_TRUE(platform::files::TryLockFolder(folder, lock));

  std::atomic<int> waitedMost{0};
  std::atomic<bool> done{false};
  bool saved = false;
  std::thread save([&] {
    saved = SaveLog(path_, "new", [&](int waited) {
      waitedMost = waited;
      return true;
    });
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  EXPECT_FALSE(done) << "the save went on while another save held the folder's lock";
  EXPECT_EQ(ReadBytes(path_), std::optional<std::string>("old"));
  lock.Reset();
  save.join();
  EXPECT_TRUE(saved);
  EXPECT_GE(waitedMost, 2500) << "the wait was not reported as it went on";
  EXPECT_EQ(ReadBytes(path_), std::optional<std::string>("new"));
  EXPECT_EQ(ReadBytes(dir_ / platform::StampedName("diet.dat", kNow, 0, platform::kBackupSuffix)),
            std::optional<std::string>("old"));
}

// A wait that is stopped (the program was asked to end) fails the save and changes nothing.
TEST_F(TurnsTest, AStoppedWaitFailsTheSaveAndLeavesNothing) {
  ASSERT_TRUE(WriteBytes(path_, "old"));
  platform::SetFileFaultHook([](FileOp op) { return op == FileOp::Lock ? EAGAIN : 0; });
  int calls = 0;
  errno = 0;
  EXPECT_FALSE(SaveLog(path_, "new", [&calls](int) { return ++calls < 5; }));
  EXPECT_EQ(errno, ECANCELED);
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(ReadBytes(path_), std::optional<std::string>("old"));
  EXPECT_EQ(Listing(), std::set<std::string>{"diet.dat"}) << Join(Listing());
}

// Where the folder cannot be locked, another save may put its version in place between this
// save's backup and its move: that version is kept as well, never assumed to be the one
// backed up.
TEST_F(TurnsTest, WithoutALockTheVersionReplacedIsStillBackedUp) {
  ASSERT_TRUE(WriteBytes(path_, "old"));
  bool sneaked = false;
  platform::SetFileFaultHook([&](FileOp op) {
    if (op == FileOp::Lock) return EOPNOTSUPP;
    if (op == FileOp::Rename && !sneaked) {
      // The other window's save, moved in just now.
      sneaked = true;
      EXPECT_TRUE(WriteBytes(At("other.tmp"), "the other window's"));
      fs::rename(At("other.tmp"), path_);
    }
    return 0;
  });
  EXPECT_TRUE(SaveLog(path_, "new"));
  platform::SetFileFaultHook({});
  EXPECT_EQ(ReadBytes(path_), std::optional<std::string>("new"));
  const std::string first = platform::StampedName("diet.dat", kNow, 0, platform::kBackupSuffix);
  const std::string second = platform::StampedName("diet.dat", kNow, 1, platform::kBackupSuffix);
  EXPECT_EQ(ReadBytes(dir_ / first), std::optional<std::string>("old"));
  EXPECT_EQ(ReadBytes(dir_ / second), std::optional<std::string>("the other window's"));
  EXPECT_EQ(Listing(), (std::set<std::string>{"diet.dat", first, second})) << Join(Listing());
}

}  // namespace
