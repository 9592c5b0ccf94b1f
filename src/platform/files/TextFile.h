#pragma once

// The file operations of the program, with the same results on every system. The read, the
// safe save, its backups and the rescue are written once (ReadText.cpp, SafeSave.cpp,
// MakeBackup.cpp, TidyFolder.cpp, Rescue.cpp) over the few system calls of FileSystem.h, which
// each system's backend defines: posix/PosixFiles.cpp or win32/Win32Files.cpp. What is shared
// and pure (the text-mode codec, the names and pruning of backups) is in TextMode.h and
// Backups.h. The fault seam (FileFaults.h) is asked by the shared steps, at the same points
// on every system.
//
// Failures set errno (the Win32 backend maps its system's codes to the nearest errno). Where a
// promise below is POSIX-specific it says so. What differs on Windows, because the system does:
// - there is no folder sync: the temporary file is flushed with FlushFileBuffers and renamed
//   over the target through the handle that holds it (or, where the system cannot, moved by
//   MoveFileExW with MOVEFILE_WRITE_THROUGH), which is as far as that system goes; the fault
//   seam's SyncDir steps are still asked where POSIX opens and syncs the folder;
// - a folder cannot be locked, so two saves in one folder take turns through a hidden file
//   in it (FileSystem.h's kFolderLockName), which only one save at a time can hold open and
//   which goes when it is let go, also when the process ends; a name that holds anything but
//   an empty file of its own is never written or deleted, and the next name is used;
// - a name is deleted only when it is that name's own file, never what a link there leads to
//   (Wine follows a link to a file whatever it is asked);
// - there are no POSIX ACLs, owners, modes or extended attributes to carry over: the read-only
//   attribute is respected (such a file is not replaced), the other attributes (hidden,
//   system, archive) are kept, also by a backup copy, which keeps the modification time too,
//   as the system's own copy does; the new file gets the ACL the folder gives new files;
// - a file that another program holds open cannot be replaced: the move is tried again for
//   about two seconds, then the save fails and the old file stays;
// - symbolic links are not followed by name;
// - a hard link that the system refuses for a reason it does not name is taken as "no link
//   here", and the backup is a copy;
// - the rescue's places are %LOCALAPPDATA%\girthminder, %APPDATA%\girthminder, then the user's
//   temporary folder.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/SaveRefusals.h"
#include "platform/files/TextLimit.h"
#include "platform/files/TextMode.h"

namespace platform {

enum class TextReadStatus {
  Ok,          // the whole file was read (up to its end or its first 0x1A)
  OpenFailed,  // the file could neither be opened nor created, or it is not a regular file
  ReadError,   // opened, but a read failed; text holds what came before the error
  WouldWait,   // opened, but a read would have waited for more (a device in a regular file's
               // clothing, such as /proc/kmsg): no file on a disk; text holds what came before
  TooLong,     // the text holds more than the reader takes: the reading stopped there, and
               // nothing of the rest was read
};

struct TextReadResult {
  std::string text;
  TextReadStatus status = TextReadStatus::Ok;
};

// Opens the file for reading, creating it empty when it does not exist (mode 0666 & ~umask on
// POSIX), and returns its text, decoded by TextModeDecoder as it is read. Only a regular file
// is read: a directory, a FIFO, a socket or a device gives OpenFailed, and opening never waits
// (a FIFO with no writer, or a silent one, does not block). Reading never waits either: a read
// that would wait ends the reading with WouldWait. A text of more than `maxBytes` (as decoded)
// gives TooLong, and no text, as soon as the reading passes that.
TextReadResult ReadTextFile(const std::string& path, std::size_t maxBytes = kMaxTextBytes);

// The same reading, with the text handed to `take` in pieces as it is decoded (of some hundred
// kilobytes, split anywhere), so that a long file is never held whole. `take` returns false
// when the text is more than it can hold: the reading stops there with TooLong. Gives what
// ReadTextFile gives as its status; on ReadError, WouldWait or TooLong the pieces taken are what
// came before. `endedAtCtrlZ`, when given, tells whether the text ended at a Ctrl-Z, leaving it
// and what follows it unread.
TextReadStatus ReadTextFileInPieces(const std::string& path, const std::function<bool(std::string_view)>& take,
                                    bool* endedAtCtrlZ = nullptr);

// A save's bytes reach the file through a ByteWriter, in pieces of any size, in order. It
// returns false once writing failed; the source then stops and returns false itself.
using ByteWriter = std::function<bool(std::string_view bytes)>;
using ByteSource = std::function<bool(const ByteWriter& write)>;

struct SaveOptions {
  // Each LF written becomes CR LF (through EncodeTextModeTo).
  bool encodeTextMode = false;
  // The version that the save replaces is kept beside the file as a backup named by
  // Backups.h, unless the save writes the very bytes already there; then older backups are
  // pruned. A backup is a hard link made before the replacement, or a copy where a link
  // cannot be made, and is only ever made of a regular file, into a new name. When no backup
  // can be made, the save fails and the file stays as it was.
  bool keepBackup = false;
  // Seconds since 1970-01-01 00:00:00 UTC: the time the backup's name gives, and the clock
  // of the pruning.
  std::int64_t now = 0;
  // The bytes written leave out some of the file they replace (lines the program does not
  // read): the backup of that file is then a kept one (Backups.h), which pruning never
  // removes. No backup is made of an empty file.
  bool dropsOldBytes = false;
  // Only a plain file of the user's own is replaced: never a symbolic link (which the save would
  // follow), a file with other hard links, or another user's file (kErrorNotOwnFile).
  bool ownFileOnly = false;
  // What SaveTargetOf gave for the path when its file was read, or empty. A save that would
  // now write through a link that was not there then, or that led elsewhere, is refused
  // (kErrorTargetMoved); the path no longer being a link is no reason to refuse.
  std::string expectedTarget;
  // The files whose text the new file holds: it gets no reader who could not read them all
  // (FileSystem.h: LimitReaders).
  std::vector<std::string> readersOf;
  // While another save in the folder holds the folder's save lock, called about every 20 ms
  // with the milliseconds waited so far. Returning false stops the wait: the save fails with
  // ECANCELED and changes nothing. Empty: the save waits as long as the other one runs (a lock
  // goes with its process, so a save that was killed holds nobody up).
  std::function<bool(int waitedMilliseconds)> whileWaiting;
  // When given, gets the name (in the file's folder) of the backup this save made of the
  // version it replaced; empty when it made none.
  std::string* backupMade = nullptr;
};

// Replaces the file with the bytes of `source`, safely: a temporary file beside the target is
// written as the bytes come (the whole content is never held in memory), synced and renamed
// over it, then the folder is synced. On any failure the old file is left exactly as it was,
// no temporary file remains, and false is returned, with errno telling why. A read-only target,
// or one that is not a regular file, is not replaced; through a symbolic link the link's
// target is updated and the link kept. An existing file keeps its permissions, and as far as
// the saving user may set them: its owner (root only), its group (when the user belongs to
// it), its POSIX ACL and its other extended attributes (POSIX names; what cannot be set is
// left out and the save still succeeds).
// One exception: if only the final sync of the folder fails, the file already holds the new
// bytes, but false is still returned, since they may not survive a crash.
// A successful save also removes the temporary files of earlier saves that were killed: a save
// holds its own temporary file until it is in place (FileSystem.h: HoldNew), and only one that
// no running save holds is removed. Two saves of files in one folder take turns for the backup
// and the move, and each backs up the file it finds there then, so that each keeps the version
// the other wrote; a save waits for its turn as long as the other save runs (see
// SaveOptions::whileWaiting). Where the folder cannot be locked at all, the save still keeps
// the version it replaced: it looks, after the move where the system can swap two files in one
// step and just before it elsewhere, whether the file replaced is the one backed up, and
// backs that one up as well when it is not.
bool SaveFile(const std::string& path, const ByteSource& source, const SaveOptions& options = {});

// Where a save of `path` writes: the path at the end of its symbolic links (POSIX), or the path
// itself (Windows, where links are replaced, not followed); empty when that cannot be told.
std::string SaveTargetOf(const std::string& path);

// SaveFile of `text` encoded in text mode.
bool SaveTextFile(const std::string& path, std::string_view text);

// SaveFile of exactly `bytes`, for content that is already in its file form.
bool SaveFileBytes(const std::string& path, std::string_view bytes);

// Whether anything (a file, a directory, a link) is at `path`. True when that cannot be told,
// so that a file we may not look at is never taken for a missing one.
bool FileExists(const std::string& path);

// The process's current folder as the system names it, from the root; empty when it can't.
std::string CurrentFolder();

// A window's mark on the log it has open, which the command line looks for, so that it adds
// nothing that the window's save at its end would drop. It goes with the mark, and with the
// process however it ends: POSIX: a shared flock on the file itself (any number of windows may
// hold it; a save that replaces the file leaves the mark behind on the old one); Windows: a
// named mutex made of the file's full path, as the system compares names. Marking never fails
// the window: a file that cannot be marked (not a regular file, no locks there) is not.
class InUseMark {
 public:
  InUseMark() = default;
  explicit InUseMark(const std::string& path);
  InUseMark(InUseMark&& other) noexcept : m_handle(std::exchange(other.m_handle, kNone)) {}
  InUseMark& operator=(InUseMark&& other) noexcept;
  InUseMark(const InUseMark&) = delete;
  InUseMark& operator=(const InUseMark&) = delete;
  ~InUseMark();

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t m_handle = kNone;  // the descriptor or the handle that holds the mark
};

// Whether some process holds an InUseMark on the file at `path` (this process included).
bool IsMarkedInUse(const std::string& path);

// Makes `path` the process's current folder; false (errno set) when it cannot be.
bool ChangeCurrentFolder(const std::string& path);

// The path of the file `name` in the current folder, from the root (to show the user where a
// file is); just `name` when the system can't name the current folder.
std::string PathInCurrentFolder(const std::string& name);

// Whether both paths lead, through any links, to the same existing file (also two hard links
// of one file). False when either cannot be looked at.
bool IsSameFile(const std::string& path1, const std::string& path2);

// Writes `source` to a new file named StampedName(baseName, now, n, kRescueSuffix), never
// replacing a file, only the user's to read, in the first place that takes it: the program's
// data folders, made when missing (POSIX: $XDG_DATA_HOME/girthminder when that is absolute,
// then ~/.local/share/girthminder with the home folder from $HOME and from the password
// database), then the temporary folder, where the name starts with "girthminder-". Returns the
// new file's full path, or an empty string when no place took it (errno tells why the last one
// failed; nothing is left behind).
std::string SaveRescueFile(std::string_view baseName, std::int64_t now, const ByteSource& source);

}  // namespace platform
