#pragma once

// The system's side of the file layer. The read, the safe save, its backups and the rescue are
// written once, in the files beside this one, over the few calls declared here; each backend
// defines them for its system (posix/PosixFiles.cpp, win32/Win32Files.cpp) and the build links
// exactly one, so that a call a backend lacks is a link error.
//
// A call that fails returns false (or -1) and sets errno; the Win32 backend maps its system's
// error codes to the nearest errno. Names and paths are bytes, as every text of the program
// (the active code page on Windows); the backend turns them into what its system takes.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::files {

// What the system opened for us: a descriptor on POSIX, a HANDLE on Windows. -1 is none on both
// (INVALID_HANDLE_VALUE on Windows).
using NativeFile = std::intptr_t;
inline constexpr NativeFile kNoFile = -1;

// Closes what the system opened; false (with errno) when the system reports that it failed.
bool CloseFile(NativeFile file);

// Owns what the system opened and closes it when it goes, keeping errno, which tells why a
// step failed.
class File {
 public:
  explicit File(NativeFile file = kNoFile) : m_file(file) {}
  File(File&& other) noexcept : m_file(other.Release()) {}
  File& operator=(File&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { Reset(); }

  void Reset(NativeFile file = kNoFile);
  NativeFile Get() const { return m_file; }
  bool IsOpen() const { return m_file != kNoFile; }
  NativeFile Release() { return std::exchange(m_file, kNoFile); }

 private:
  NativeFile m_file;
};

inline void File::Reset(NativeFile file) {
  if (m_file != kNoFile) {
    const int saved = errno;
    CloseFile(m_file);
    errno = saved;
  }
  m_file = file;
}

// A folder that files are made in, listed and removed.
struct Folder {
  std::string path;  // as OpenFolder was given it
  File handle;       // POSIX: the folder itself, opened; Windows: none
};

enum class FileKind { None, Regular, Directory, Other };

// Which file it is: POSIX's device and inode, Windows' volume serial number and file index.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool operator==(const FileId&) const = default;
};

// What is at a name, looked at without following a link.
struct FileInfo {
  FileKind kind = FileKind::None;  // None: nothing is there
  FileId id;
  bool identified = false;  // whether `id` could be told
  // POSIX: st_mode, st_uid and st_gid. Windows: the attributes in `mode`.
  std::uint32_t mode = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t size = 0;   // in bytes, for a regular file
  bool link = false;        // a symbolic link (POSIX: kind Other) or another reparse point (Windows)
  std::uint64_t names = 1;  // its hard links, when that could be told
};

// What a new file is for, which decides its first permissions or attributes.
enum class NewFile {
  Replacement,  // a save's temporary file: like the file it replaces, or as a new file in the folder
  Copy,         // a backup made by copying: like the file it copies
  Private,      // a rescue file: the user's alone
};

// ---- folders and names ------------------------------------------------------------------

// The folder and the name of the file a save of `path` replaces (POSIX: at the end of any
// symbolic links, unless `followLinks` is false). EISDIR when `path` names no file in a folder.
bool SplitSaveTarget(const std::string& path, std::string& folder, std::string& name, bool followLinks = true);
bool OpenFolder(const std::string& path, Folder& folder);
// The path of `name` in the folder, as the program shows it.
std::string PathIn(const Folder& folder, const std::string& name);

bool LookAt(const Folder& folder, const std::string& name, FileInfo& info);
// Whether the user may replace the file (POSIX: write access; Windows: no read-only attribute).
bool MayReplace(const Folder& folder, const std::string& name, const FileInfo& info);
// Whether the file belongs to the user who saves (POSIX: the effective user owns it; Windows,
// where a new file takes its folder's rights anyway: always).
bool OwnedBySaver(const FileInfo& info);
// Opens the file that a save replaces, to read it; `reader` stays closed when it cannot be
// read. False (with errno) when it is no file on a disk and must not be replaced.
bool OpenToRead(const Folder& folder, const std::string& name, File& reader);
bool IdOf(NativeFile file, FileId& id);

// Creates `name`, which must not exist yet (EEXIST when it does), for writing. `like` is the
// file it replaces or copies, when there is one (read through `likeReader`, when open): the new
// file gets what the system keeps about it and lets this user give, POSIX its owner, group,
// mode, ACL and extended attributes, Windows its attributes. On failure nothing is left.
bool CreateNew(const Folder& folder, const std::string& name, NewFile purpose, const FileInfo* like,
               NativeFile likeReader, File& out);
// Makes the new file readable by no one who could not read every one of `sources` (paths,
// through links), since it holds their text. POSIX: the group's and others' read and write
// bits go where a source withholds them (the group's also where a source's group is another);
// Windows has no such bits: nothing changes. A source that cannot be looked at limits nothing.
bool LimitReaders(NativeFile file, const std::vector<std::string>& sources);
// The last touch of a backup copy, once its bytes are written: on Windows it keeps the copied
// file's modification time, as the system's own copy does; on POSIX a copy is a new file.
bool FinishCopy(NativeFile from, NativeFile copy);
// A hard link `newName` of `name`, to a regular file only. EEXIST when the name is taken.
bool LinkNew(const Folder& folder, const std::string& name, const std::string& newName);
// Marks the save's new temporary file `name`, just created as `written`, as in use by this
// process until `hold` is closed, so that another process's tidying leaves it alone (POSIX: an
// exclusive flock, which the dup in `hold` keeps once `written` is closed; Windows: a handle
// that shares no deletion). False with EAGAIN when another process's tidying took the file
// first (it removes it; the save takes a new name), with EOPNOTSUPP where the file system
// cannot mark it (the save goes on without), or with another errno.
bool HoldNew(const Folder& folder, const std::string& name, NativeFile written, File& hold);
// Removes the temporary file `name` if no process holds it as above: a save killed before its
// move left it. False, and the file stays, when it is held or that cannot be told.
bool RemoveIfAbandoned(const Folder& folder, const std::string& name);
// One step of waiting for the other saves in the folder: takes the folder's save lock into
// `lock` if no other process holds it now. False with EAGAIN while another holds it, with
// EOPNOTSUPP where the folder cannot be locked (some network file systems). POSIX locks the
// folder itself; Windows holds an empty file named kFolderLockName in it, gone when let go,
// or, where that name holds anything else (a link, a folder, someone's file), which is left
// as it is, the first free one of a few numbered names after it.
bool TryLockFolder(const Folder& folder, File& lock);
inline constexpr char kFolderLockName[] = ".girthminder-save.lock";
// Moves `from` (held as `hold`, when open) over `to` in one step, replacing it. EBUSY when
// another program holds `to` open for now (Windows), which may pass.
// Windows moves the file through `hold`, or lets it go first where it cannot.
bool Replace(const Folder& folder, File& hold, const std::string& from, const std::string& to);
// Swaps the files at the two names in one step (POSIX: renameat2 with RENAME_EXCHANGE), so that
// the file a move replaced can be looked at afterwards. EOPNOTSUPP where the system or the file
// system cannot (Windows; some file systems), ENOENT when either name is missing.
bool Exchange(const Folder& folder, const std::string& from, const std::string& to);
bool Remove(const Folder& folder, const std::string& name);
bool SyncFolder(const Folder& folder);

struct FolderEntry {
  std::string name;
  bool regular = false;  // a regular file, not a folder, a link or a device
};
std::vector<FolderEntry> ListFolder(const Folder& folder);

// ---- bytes ------------------------------------------------------------------------------

// One write call: how many bytes it wrote, or -1.
long long WriteSome(NativeFile file, const char* data, std::size_t size);
// One read call at `offset`: how many bytes it read (0 at the end), or -1.
long long ReadAt(NativeFile file, char* data, std::size_t size, std::int64_t offset);
bool SyncFile(NativeFile file);

// Opens `path` for reading, creating it empty when missing, and only when it is a regular file
// on a disk; opening never waits (a FIFO with no writer does not block), and a read that would
// wait (a device that calls itself a regular file) fails with EAGAIN instead.
bool OpenOrCreateToRead(const std::string& path, File& out);

// ---- the rescue folder ------------------------------------------------------------------

// The folders this system offers for the program's data, the most fitting first (POSIX:
// $XDG_DATA_HOME/girthminder, then ~/.local/share/girthminder from $HOME and from the password
// database; Windows: %LOCALAPPDATA%\girthminder, then %APPDATA%\girthminder). Only absolute
// settings count; none may be offered.
std::vector<std::string> ProgramDataFolders();
// The system's folder for temporary files (POSIX: $TMPDIR when absolute, else /tmp), or empty.
std::string TemporaryFolder();
// Creates the folder where it is missing.
bool MakeFolders(const std::string& path);

}  // namespace platform::files
