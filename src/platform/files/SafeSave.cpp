// The safe save of TextFile.h, the same sequence on every system: a temporary file beside the
// target is created and held as this save's own, written, compared with the old file as it
// goes, synced and closed; the replaced version is kept as a backup when asked; the temporary
// file is moved over the target, and the folder is tidied and synced.

#include <cerrno>
#include <chrono>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "platform/files/Backups.h"
#include "platform/files/SaveSteps.h"
#include "platform/files/TextFile.h"

namespace platform {

namespace {

using files::File;
using files::FileInfo;
using files::Folder;
using files::InjectedFault;
using files::NativeFile;

// Looks at the file a save would replace and opens it, for its metadata and to compare the
// new bytes with. False (with errno) when it must not be replaced. One that cannot be read, or
// that is no longer the file just looked at, is simply not compared: `reader` stays closed.
bool OpenReplaced(const Folder& folder, const std::string& name, FileInfo& old, File& reader, bool ownFileOnly) {
  if (!files::LookAt(folder, name, old)) return false;
  if (old.kind == files::FileKind::None) return true;
  // A link, a file with other names or another user's file: replacing it would write where
  // someone else chose, or hand them what is written.
  if (ownFileOnly &&
      (old.link || (old.kind == files::FileKind::Regular && (old.names > 1 || !files::OwnedBySaver(old))))) {
    errno = kErrorNotOwnFile;
    return false;
  }
  if (old.kind != files::FileKind::Regular) {
    errno = old.kind == files::FileKind::Directory ? EISDIR : EINVAL;
    return false;
  }
  // A move would replace a file the user may not change; the old log must stay as it is.
  if (!files::MayReplace(folder, name, old) || !files::OpenToRead(folder, name, reader)) return false;
  files::FileId opened;
  if (reader.IsOpen() && !(old.identified && files::IdOf(reader.Get(), opened) && opened == old.id)) reader.Reset();
  return true;
}

// Marks the new temporary file as this save's own, against the tidying of other saves.
// EAGAIN: another save's tidying took it first. A file system without locks: no hold.
bool HoldTemporary(const Folder& folder, const std::string& tempName, NativeFile written, File& hold) {
  for (;;) {
    const int fault = InjectedFault(FileOp::Hold);
    if (fault == EINTR) continue;
    if (fault != 0) {
      errno = fault;
    } else if (files::HoldNew(folder, tempName, written, hold)) {
      return true;
    }
    if (errno == EINTR) continue;
    return errno == EOPNOTSUPP;
  }
}

// Creates a new, unique temporary file beside the target, held as this save's own.
bool CreateTemporary(const Folder& folder, const std::string& name, const FileInfo* old, NativeFile reader, File& file,
                     File& hold, std::string& tempName) {
  constexpr int kAttempts = 100;
  for (int i = 0; i < kAttempts; ++i) {
    tempName = files::NewTemporaryName(name);
    if (const int fault = InjectedFault(FileOp::Open)) {
      if (fault == EINTR) continue;
      errno = fault;
      return false;
    }
    if (!files::CreateNew(folder, tempName, files::NewFile::Replacement, old, reader, file)) {
      if (errno != EEXIST && errno != EINTR) return false;
      continue;
    }
    if (HoldTemporary(folder, tempName, file.Get(), hold)) return true;
    const int error = errno;
    // Removed only while the name is still this file: another save's tidying may have
    // removed it already.
    files::FileId ours;
    FileInfo there;
    if (files::IdOf(file.Get(), ours) && files::LookAt(folder, tempName, there) && there.identified &&
        there.id == ours) {
      file.Reset();
      files::Remove(folder, tempName);
    }
    file.Reset();
    if (error != EAGAIN) {
      errno = error;
      return false;
    }
  }
  errno = EEXIST;
  return false;
}

// Writes the temporary file completely, syncs and closes it; `same` tells whether its bytes are
// those that `reader` reads. On failure errno tells why.
bool FillTemporary(File& file, NativeFile reader, const ByteSource& source, bool encode, bool& same) {
  files::ChunkedWriter writer(file.Get(), reader);
  bool ok;
  if (encode) {
    ok = source([&writer](std::string_view text) {
      bool good = true;
      EncodeTextModeTo(text, [&](std::string_view piece) { good = good && writer.Write(piece); });
      return good;
    });
  } else {
    ok = source([&writer](std::string_view bytes) { return writer.Write(bytes); });
  }
  if (!ok || !writer.Finish()) {
    if (errno == 0) errno = EIO;
    return false;
  }
  same = writer.SameAsOld();
  if (!files::SyncStep(FileOp::Sync, [&file] { return files::SyncFile(file.Get()); })) return false;
  if (const int fault = InjectedFault(FileOp::Close)) {
    errno = fault;
    return false;  // the file is still closed when it is discarded
  }
  // A failed close is not tried again: the descriptor or handle is gone either way.
  return files::CloseFile(file.Release());
}

// A save waits in small steps: for the folder's save lock as long as another save holds it,
// and on Windows for a move that the other program's open file refuses, kWaitSteps times.
constexpr int kWaitStepMilliseconds = 20;
constexpr int kWaitSteps = 100;

void WaitOneStep() {
  const int saved = errno;
  std::this_thread::sleep_for(std::chrono::milliseconds(kWaitStepMilliseconds));
  errno = saved;
}

// Calls `step` until it succeeds, or fails with an errno other than `passing`, or kWaitSteps
// tries have failed with `passing`, waiting kWaitStepMilliseconds between tries.
bool RetryWhile(int passing, const std::function<bool()>& step) {
  for (int tries = 1;; ++tries) {
    if (step()) return true;
    if (errno != passing || tries >= kWaitSteps) return false;
    WaitOneStep();
  }
}

enum class Turn {
  Ours,     // the folder's save lock is held
  NoLock,   // the folder cannot be locked: the save goes on and checks what it replaces
  Stopped,  // the wait was stopped (errno ECANCELED)
};

// Takes the folder's save lock, waiting as long as another save holds it: a lock goes with
// its process, so only a save still running keeps this one waiting.
Turn WaitForTurn(const Folder& folder, File& lock, const std::function<bool(int)>& whileWaiting) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (const int fault = InjectedFault(FileOp::Lock)) {
      errno = fault;
    } else if (files::TryLockFolder(folder, lock)) {
      return Turn::Ours;
    }
    if (errno == EINTR) continue;
    const auto waited = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    if (errno != EAGAIN) return Turn::NoLock;
    if (whileWaiting && !whileWaiting(waited)) {
      errno = ECANCELED;
      return Turn::Stopped;
    }
    WaitOneStep();
  }
}

// Moves the temporary file over the target. On Windows the other window may hold the target
// open for a moment: the move is tried again.
bool MoveIntoPlace(const Folder& folder, File& hold, const std::string& tempName, const std::string& name) {
  return RetryWhile(EBUSY, [&] {
    if (const int fault = InjectedFault(FileOp::Rename)) {
      errno = fault;
      return false;
    }
    return files::Replace(folder, hold, tempName, name);
  });
}

// A backup of a file whose bytes the save leaves out is kept for good (Backups.h).
std::string_view BackupSuffix(const SaveOptions& options) {
  return options.dropsOldBytes ? kKeptBackupSuffix : kBackupSuffix;
}

// Keeps the version `current` that the save is about to replace (read through `reader`) as a
// backup, when asked to; `backup` is its name. None when the bytes written are those already
// there, in the very file that was read (`old`), nor of an empty file (the one made at the
// first start).
bool BackUpReplaced(const Folder& folder, const std::string& name, NativeFile reader, const FileInfo& old,
                    const FileInfo& current, bool same, const SaveOptions& options, std::string& backup) {
  const bool sameFileAsRead = old.identified && current.identified && current.id == old.id;
  if (!options.keepBackup || current.kind == files::FileKind::None || (same && sameFileAsRead) || current.size == 0)
    return true;
  backup = files::MakeBackup(folder, name, reader, current, options.now, BackupSuffix(options));
  return !backup.empty();
}

// Backs up the version at `at` (named after `name`) when it is not the one `backedUp`
// describes, which a backup holds already: without the folder's lock another save may have
// put its version there meanwhile. True when nothing needed keeping or it is kept.
bool KeepIfNotBackedUp(const Folder& folder, const std::string& name, const std::string& at, const FileInfo& backedUp,
                       const SaveOptions& options) {
  FileInfo there;
  if (!files::LookAt(folder, at, there)) return false;
  if (there.kind != files::FileKind::Regular || there.size == 0) return true;
  if (backedUp.kind != files::FileKind::None && there.identified && backedUp.identified && there.id == backedUp.id)
    return true;
  File reader;
  if (!files::OpenToRead(folder, at, reader)) return false;
  return !files::MakeBackup(folder, name, reader.Get(), there, options.now, BackupSuffix(options), at).empty();
}

// The move when the folder could not be locked. Where the system can swap the two files in one
// step, the file replaced is looked at after the move, at the temporary name, and kept when it
// is not the version already backed up; elsewhere the look comes just before the move.
bool MoveUnlocked(const Folder& folder, File& hold, const std::string& tempName, const std::string& name,
                  const FileInfo& backedUp, const SaveOptions& options) {
  return RetryWhile(EBUSY, [&] {
    if (const int fault = InjectedFault(FileOp::Rename)) {
      errno = fault;
      return false;
    }
    if (files::Exchange(folder, tempName, name)) {
      if (!options.keepBackup || KeepIfNotBackedUp(folder, name, tempName, backedUp, options)) {
        files::Remove(folder, tempName);
        return true;
      }
      // The replaced version could not be kept: it goes back, and the save fails.
      const int error = errno;
      files::Exchange(folder, tempName, name);
      errno = error != EBUSY ? error : EIO;
      return false;
    }
    if (errno != EOPNOTSUPP && errno != ENOENT) return false;
    if (options.keepBackup && !KeepIfNotBackedUp(folder, name, name, backedUp, options)) return false;
    return files::Replace(folder, hold, tempName, name);
  });
}

// The folder and the name of the file that a save of `path` replaces. False (with errno) when
// the path leads through a link that was not there when the file was read, or that leads
// elsewhere now: someone else chose where these bytes would go.
bool FindTarget(const std::string& path, const SaveOptions& options, std::string& folderPath, std::string& name) {
  if (!files::SplitSaveTarget(path, folderPath, name, !options.ownFileOnly)) return false;
  if (options.expectedTarget.empty()) return true;
  std::string linkFolder;
  std::string linkName;
  const bool isLinkNow =
      files::SplitSaveTarget(path, linkFolder, linkName, false) && (linkFolder != folderPath || linkName != name);
  if (isLinkNow && files::PathIn(Folder{folderPath, File()}, name) != options.expectedTarget) {
    errno = kErrorTargetMoved;
    return false;
  }
  return true;
}

}  // namespace

std::string SaveTargetOf(const std::string& path) {
  std::string folder;
  std::string name;
  if (!files::SplitSaveTarget(path, folder, name)) return {};
  return files::PathIn(Folder{folder, File()}, name);
}

bool SaveFile(const std::string& path, const ByteSource& source, const SaveOptions& options) {
  std::string folderPath;
  std::string name;
  if (!FindTarget(path, options, folderPath, name)) return false;
  // The folder is opened before anything changes, so that only its final sync can fail after
  // the rename.
  if (const int fault = InjectedFault(FileOp::SyncDir)) {
    errno = fault;
    return false;
  }
  Folder folder;
  FileInfo old;
  File reader;
  if (!files::OpenFolder(folderPath, folder) || !OpenReplaced(folder, name, old, reader, options.ownFileOnly))
    return false;
  const FileInfo* replaced = old.kind == files::FileKind::None ? nullptr : &old;

  File temp;
  File hold;
  std::string tempName;
  if (!CreateTemporary(folder, name, replaced, reader.Get(), temp, hold, tempName)) return false;
  std::string backup;
  // Any failure from here on removes the temporary file (and a backup this save made) and
  // leaves the target as it was.
  const auto discard = [&](int error) {
    temp.Reset();
    hold.Reset();  // on Windows the hold keeps even this process from removing the file
    files::Remove(folder, tempName);
    if (!backup.empty()) files::Remove(folder, backup);
    errno = error != 0 ? error : EIO;
    return false;
  };
  if (!options.readersOf.empty() && !files::LimitReaders(temp.Get(), options.readersOf)) return discard(errno);
  // Running out of memory (the source's own, or the buffers here) is a failed save like any
  // other: nothing is left behind, and errno is ENOMEM. Any other exception leaves nothing
  // behind either and goes on.
  bool same = false;
  try {
    errno = 0;
    if (!FillTemporary(temp, reader.Get(), source, options.encodeTextMode, same)) return discard(errno);
  } catch (const std::bad_alloc&) {
    return discard(ENOMEM);
  } catch (...) {
    discard(errno);
    throw;
  }

  // Another save in this folder (a second window on the same log) waits until this one has
  // made its backup and moved its file, so that each keeps the version the other wrote. The
  // old file is let go while waiting: on Windows the other save cannot move its file over it
  // while it is open.
  reader.Reset();
  File folderLock;
  const Turn turn = WaitForTurn(folder, folderLock, options.whileWaiting);
  if (turn == Turn::Stopped) return discard(ECANCELED);

  // The file there now is the version to keep: the other save may have replaced the one read.
  FileInfo current;
  if (!OpenReplaced(folder, name, current, reader, options.ownFileOnly)) return discard(errno);
  try {
    if (!BackUpReplaced(folder, name, reader.Get(), old, current, same, options, backup)) return discard(errno);
  } catch (const std::bad_alloc&) {
    return discard(ENOMEM);
  }
  reader.Reset();  // the move replaces the file it reads
  const bool moved = turn == Turn::Ours ? MoveIntoPlace(folder, hold, tempName, name)
                                        : MoveUnlocked(folder, hold, tempName, name, current, options);
  if (!moved) return discard(errno);
  hold.Reset();
  files::TidyFolder(folder, name, options.keepBackup, options.now, backup);
  folderLock.Reset();
  if (options.backupMade != nullptr) *options.backupMade = backup;

  // From here on the file holds the new bytes; a failed sync still reports false, because the
  // rename may not survive a crash. Some file systems cannot sync a folder at all (EINVAL):
  // nothing more can be done there.
  return files::SyncStep(FileOp::SyncDir, [&folder] { return files::SyncFolder(folder); }) || errno == EINVAL;
}

}  // namespace platform
