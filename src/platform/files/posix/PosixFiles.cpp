// The POSIX backend of the file layer: the system calls under FileSystem.h, and what only POSIX
// has: symbolic links followed to the file they name, the owner, mode, ACL and extended
// attributes carried over to a new file, a folder that is synced, and opening that never waits.

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/files/TextFile.h"

namespace platform {

namespace files {

namespace {

int Fd(NativeFile file) { return static_cast<int>(file); }

// Follows a chain of symbolic links to the file that is really meant. A dangling link gives
// the path it points to, so that saving creates the file there and keeps the link.
bool ResolveLinks(const std::string& path, std::string& target) {
  constexpr int kMaxLinks = 40;  // as the kernel allows before ELOOP
  target = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
      return errno == ENOENT;  // nothing there yet: the save creates it
    }
    if (!S_ISLNK(st.st_mode)) return true;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t n;
    for (;;) {
      n = ::readlink(target.c_str(), link.data(), link.size());
      if (n < 0) return false;
      if (static_cast<std::size_t>(n) < link.size()) break;
      link.resize(link.size() * 2);  // the link changed meanwhile; read it whole
    }
    link.resize(static_cast<std::size_t>(n));
    if (link.empty()) {
      errno = ENOENT;
      return false;
    }
    const auto slash = target.rfind('/');
    if (link.front() == '/' || slash == std::string::npos) {
      target = std::move(link);
    } else {
      target = target.substr(0, slash + 1) + link;
    }
  }
  errno = ELOOP;
  return false;
}

constexpr const char* kAccessAcl = "system.posix_acl_access";

// Gives the new file the extended attributes of the old one: its POSIX ACL and whatever else
// may be copied. One that cannot be read or set is left out: the data matters more.
void CopyAttributes(int oldFd, int newFd) {
  std::vector<char> names;
  for (;;) {
    const ssize_t size = ::flistxattr(oldFd, nullptr, 0);
    if (size <= 0) {
      names.clear();
      break;
    }
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(oldFd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) {
      names.clear();
      break;
    }
  }
  bool hadAcl = false;
  std::vector<char> value;
  for (std::size_t pos = 0; pos < names.size();) {
    const char* attribute = names.data() + pos;
    pos += std::strlen(attribute) + 1;
    if (std::strcmp(attribute, kAccessAcl) == 0) hadAcl = true;
    const ssize_t size = ::fgetxattr(oldFd, attribute, nullptr, 0);
    if (size < 0) continue;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(oldFd, attribute, value.data(), value.size());
    if (got < 0) continue;
    (void)::fsetxattr(newFd, attribute, value.data(), static_cast<std::size_t>(got), 0);
  }
  // An access ACL that the new file took from the folder's default ACL was not the old file's.
  if (!hadAcl) (void)::fremovexattr(newFd, kAccessAcl);
}

// Gives a new file the metadata of the file it replaces or copies.
bool CopyMetadata(int oldFd, int fd, const FileInfo& old) {
  // The owner first: changing it clears set-user-ID and set-group-ID bits. Root keeps the
  // owner; anyone may keep the group when they belong to it.
  if (::geteuid() == 0) {
    (void)::fchown(fd, old.owner, old.group);
  } else {
    (void)::fchown(fd, static_cast<uid_t>(-1), old.group);
  }
  if (::fchmod(fd, old.mode & 07777) != 0) return false;
  // After the mode: setting the ACL sets the mode's group bits to its mask.
  if (oldFd >= 0) CopyAttributes(oldFd, fd);
  return true;
}

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  return S_ISDIR(mode) ? FileKind::Directory : FileKind::Other;
}

FileId IdOfStat(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// An exclusive flock that never waits, retried when interrupted. A file system that has no
// such locks says EOPNOTSUPP; one held by another open of the file, EAGAIN.
bool TryFlock(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) errno = EAGAIN;
    if (errno == ENOLCK || errno == EINVAL || errno == ENOSYS || errno == EBADF) errno = EOPNOTSUPP;
    return false;
  }
}

// Whether `name` in the folder is, right now, the file open as `fd`.
bool NameIsFile(int dirFd, const std::string& name, int fd) {
  struct stat atName {
  }, opened{};
  return ::fstatat(dirFd, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0 &&
         IdOfStat(atName) == IdOfStat(opened);
}

}  // namespace

bool CloseFile(NativeFile file) { return ::close(Fd(file)) == 0; }

bool SplitSaveTarget(const std::string& path, std::string& folder, std::string& name, bool followLinks) {
  std::string target = path;
  if (followLinks && !ResolveLinks(path, target)) return false;
  const auto slash = target.rfind('/');
  folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    errno = EISDIR;
    return false;
  }
  return true;
}

bool OpenFolder(const std::string& path, Folder& folder) {
  folder.path = path;
  folder.handle.Reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.handle.IsOpen();
}

std::string PathIn(const Folder& folder, const std::string& name) {
  return folder.path + (folder.path.ends_with('/') ? "" : "/") + name;
}

bool LookAt(const Folder& folder, const std::string& name, FileInfo& info) {
  info = {};
  struct stat st {};
  if (::fstatat(Fd(folder.handle.Get()), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  info.kind = KindOf(st.st_mode);
  info.id = IdOfStat(st);
  info.identified = true;
  info.mode = st.st_mode;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.link = S_ISLNK(st.st_mode);
  info.names = static_cast<std::uint64_t>(st.st_nlink);
  return true;
}

bool MayReplace(const Folder& folder, const std::string& name, const FileInfo&) {
  return ::faccessat(Fd(folder.handle.Get()), name.c_str(), W_OK, AT_EACCESS) == 0;
}

bool OwnedBySaver(const FileInfo& info) { return info.owner == ::geteuid(); }

bool OpenToRead(const Folder& folder, const std::string& name, File& reader) {
  reader.Reset(
      ::openat(Fd(folder.handle.Get()), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
  return true;
}

bool IdOf(NativeFile file, FileId& id) {
  struct stat st {};
  if (::fstat(Fd(file), &st) != 0) return false;
  id = IdOfStat(st);
  return true;
}

// Unlike mkostemp this passes a mode to open, so that a new log gets 0666 filtered by the umask
// and the folder's default ACL; a file like another starts as the user's alone.
bool CreateNew(const Folder& folder, const std::string& name, NewFile purpose, const FileInfo* like,
               NativeFile likeReader, File& out) {
  const mode_t mode = purpose == NewFile::Replacement && like == nullptr ? 0666 : 0600;
  const int dirFd = Fd(folder.handle.Get());
  out.Reset(::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
  if (!out.IsOpen()) return false;
  if (like != nullptr && !CopyMetadata(Fd(likeReader), Fd(out.Get()), *like)) {
    const int saved = errno;
    out.Reset();
    ::unlinkat(dirFd, name.c_str(), 0);
    errno = saved;
    return false;
  }
  return true;
}

bool LimitReaders(NativeFile file, const std::vector<std::string>& sources) {
  struct stat page {};
  if (::fstat(Fd(file), &page) != 0) return false;
  mode_t mode = page.st_mode & 07777;
  for (const std::string& source : sources) {
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0) continue;
    if ((st.st_mode & S_IROTH) == 0) mode &= ~mode_t{S_IRWXO};
    // The page's group may read it only where its members could read the source.
    const bool groupMayRead = (st.st_mode & S_IROTH) != 0 || ((st.st_mode & S_IRGRP) != 0 && st.st_gid == page.st_gid);
    if (!groupMayRead) mode &= ~mode_t{S_IRWXG};
  }
  return mode == (page.st_mode & 07777) || ::fchmod(Fd(file), mode) == 0;
}

bool FinishCopy(NativeFile, NativeFile) { return true; }

bool LinkNew(const Folder& folder, const std::string& name, const std::string& newName) {
  const int dirFd = Fd(folder.handle.Get());
  if (::linkat(dirFd, name.c_str(), dirFd, newName.c_str(), 0) != 0) return false;
  // The link is of whatever is at the name now: it must still be a regular file.
  struct stat st {};
  if (::fstatat(dirFd, newName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) return true;
  ::unlinkat(dirFd, newName.c_str(), 0);
  errno = EINVAL;
  return false;
}

// The lock is on the file itself, through `written`; its duplicate in `hold` keeps it once
// `written` is closed, until the temporary file has been moved.
bool HoldNew(const Folder& folder, const std::string& name, NativeFile written, File& hold) {
  if (!TryFlock(Fd(written))) return false;
  hold.Reset(::fcntl(Fd(written), F_DUPFD_CLOEXEC, 0));
  if (!hold.IsOpen()) return false;
  // Another save's tidying may have removed the file before it was locked.
  if (NameIsFile(Fd(folder.handle.Get()), name, Fd(written))) return true;
  hold.Reset();
  errno = EAGAIN;
  return false;
}

// Only a lock taken here proves that no live save holds the file; the name is checked to be
// the file locked before it is removed.
bool RemoveIfAbandoned(const Folder& folder, const std::string& name) {
  const int dirFd = Fd(folder.handle.Get());
  constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
  // Opened for writing where it may be: a network file system's emulated flock needs that for
  // an exclusive lock. Nothing is written.
  File file(::openat(dirFd, name.c_str(), O_WRONLY | kFlags));
  if (!file.IsOpen() && errno == EACCES) file.Reset(::openat(dirFd, name.c_str(), O_RDONLY | kFlags));
  struct stat st {};
  if (!file.IsOpen() || ::fstat(Fd(file.Get()), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (!TryFlock(Fd(file.Get())) || !NameIsFile(dirFd, name, Fd(file.Get()))) return false;
  return ::unlinkat(dirFd, name.c_str(), 0) == 0;
}

bool TryLockFolder(const Folder& folder, File& lock) {
  lock.Reset(::openat(Fd(folder.handle.Get()), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (lock.IsOpen() && TryFlock(Fd(lock.Get()))) return true;
  lock.Reset();
  return false;
}

bool Replace(const Folder& folder, File&, const std::string& from, const std::string& to) {
  const int dirFd = Fd(folder.handle.Get());
  return ::renameat(dirFd, from.c_str(), dirFd, to.c_str()) == 0;
}

bool Exchange(const Folder& folder, const std::string& from, const std::string& to) {
  const int dirFd = Fd(folder.handle.Get());
  if (::renameat2(dirFd, from.c_str(), dirFd, to.c_str(), RENAME_EXCHANGE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS) errno = EOPNOTSUPP;
  return false;
}

bool Remove(const Folder& folder, const std::string& name) {
  return ::unlinkat(Fd(folder.handle.Get()), name.c_str(), 0) == 0;
}

bool SyncFolder(const Folder& folder) { return ::fsync(Fd(folder.handle.Get())) == 0; }

std::vector<FolderEntry> ListFolder(const Folder& folder) {
  std::vector<FolderEntry> entries;
  const int dirFd = Fd(folder.handle.Get());
  const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return entries;
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return entries;
  }
  while (const dirent* entry = ::readdir(dir)) {
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      regular = ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    }
    entries.push_back({entry->d_name, regular});
  }
  ::closedir(dir);
  return entries;
}

long long WriteSome(NativeFile file, const char* data, std::size_t size) { return ::write(Fd(file), data, size); }

long long ReadAt(NativeFile file, char* data, std::size_t size, std::int64_t offset) {
  return ::pread(Fd(file), data, size, static_cast<off_t>(offset));
}

bool SyncFile(NativeFile file) { return ::fsync(Fd(file)) == 0; }

// O_NONBLOCK keeps a FIFO of that name from blocking the open, and stays: an ordinary file
// ignores it, and a file that only calls itself regular (/proc/kmsg) answers a read that would
// wait with EAGAIN instead of waiting for ever.
bool OpenOrCreateToRead(const std::string& path, File& out) {
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int fd;
  do {
    fd = ::open(path.c_str(), kFlags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENOENT) {
    // Without O_EXCL the create is atomic against another process creating the file first,
    // and a dangling symbolic link gets its target created, as a save would do.
    do {
      fd = ::open(path.c_str(), kFlags | O_CREAT, 0666);
    } while (fd < 0 && errno == EINTR);
  }
  out.Reset(fd);
  struct stat st {};
  return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// $XDG_DATA_HOME/girthminder, then ~/.local/share/girthminder, with the home folder from $HOME
// and then from the password database (which also serves when HOME is unset). Relative
// settings are ignored, as the XDG base-directory rules ask.
std::vector<std::string> ProgramDataFolders() {
  std::vector<std::string> folders;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') folders.push_back(std::string(data) + "/girthminder");
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') folders.push_back(std::string(home) + "/.local/share/girthminder");
  const passwd* user = ::getpwuid(::geteuid());
  if (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') {
    folders.push_back(std::string(user->pw_dir) + "/.local/share/girthminder");
  }
  return folders;
}

// $TMPDIR when it is absolute, else /tmp.
std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
}

// Creates every missing folder of `path` (mode 0700, as the XDG base-directory rules ask).
bool MakeFolders(const std::string& path) {
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos < path.size() && path[pos] != '/') continue;
    const std::string part = path.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace files

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::string CurrentFolder() {
  std::string folder(256, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return {};
    folder.resize(folder.size() * 2);
  }
  folder.resize(std::strlen(folder.c_str()));
  return folder;
}

InUseMark::InUseMark(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st {};
  int locked = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    do {
      locked = ::flock(fd, LOCK_SH | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
  }
  if (locked == 0) {
    m_handle = fd;
  } else {
    ::close(fd);
  }
}

InUseMark& InUseMark::operator=(InUseMark&& other) noexcept {
  if (this != &other) {
    if (m_handle != kNone) ::close(static_cast<int>(m_handle));
    m_handle = std::exchange(other.m_handle, kNone);
  }
  return *this;
}

InUseMark::~InUseMark() {
  if (m_handle != kNone) ::close(static_cast<int>(m_handle));
}

bool IsMarkedInUse(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool held = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    int locked = -1;
    do {
      locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    held = locked != 0 && errno == EWOULDBLOCK;
  }
  ::close(fd);  // lets go of the lock just taken, if any
  return held;
}

bool ChangeCurrentFolder(const std::string& path) { return ::chdir(path.c_str()) == 0; }

bool IsSameFile(const std::string& path1, const std::string& path2) {
  struct stat a {
  }, b{};
  return ::stat(path1.c_str(), &a) == 0 && ::stat(path2.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace platform
