// The Win32 backend of the file layer: the system calls under FileSystem.h, and what only
// Windows has: wide paths, errno from the system's error codes, attributes (a read-only file
// is not replaced; the others carry over to the new file), the write-through move
// (MoveFileExW) and FlushFileBuffers. There is no folder to sync. File names are bytes in the
// active code page, as every other text of the program.

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WindowsHeaders.h"
#include "platform/files/FileSystem.h"
#include "platform/files/TextFile.h"
#include "platform/files/win32/WideText.h"

namespace platform {

namespace files {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The shared code keeps a file as an integer; here it is the system's handle again.
HANDLE H(NativeFile file) { return reinterpret_cast<HANDLE>(file); }  // NOLINT(performance-no-int-to-ptr)
NativeFile Native(HANDLE handle) { return reinterpret_cast<NativeFile>(handle); }

// The nearest errno to a system error.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return EOPNOTSUPP;
    case ERROR_TOO_MANY_LINKS:
      return EMLINK;
    default:
      return EIO;
  }
}

bool FailWith(int error) {
  errno = error;
  return false;
}

bool FailLast() { return FailWith(ErrnoOf(GetLastError())); }

std::wstring WidePath(const Folder& folder, const std::string& name) { return WideFromBytes(PathIn(folder, name)); }

// Opens what `path` leads to for its identity only (a folder too), through any links.
File OpenForId(const std::wstring& path) {
  return File(
      Native(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
}

std::wstring_view LastPart(std::wstring_view path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

// Whether `file`, opened by the name `name`, is that name's own file, not one a link there leads
// to. Windows opens a link itself when asked (FILE_FLAG_OPEN_REPARSE_POINT); Wine follows a
// link to a file whatever the flags say, shows it as a plain file, and deletes the file it
// leads to when the handle deletes. Only the name of the file the handle has tells.
bool IsNamedFile(HANDLE file, const std::wstring& name) {
  std::vector<unsigned char> buffer(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
  if (!GetFileInformationByHandleEx(file, FileNameInfo, buffer.data(), static_cast<DWORD>(buffer.size()))) return false;
  const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(buffer.data());  // NOLINT(*-reinterpret-cast): its layout
  const std::wstring_view opened = LastPart({info->FileName, info->FileNameLength / sizeof(wchar_t)});
  const std::wstring_view asked = LastPart(name);
  return CompareStringOrdinal(opened.data(), static_cast<int>(opened.size()), asked.data(),
                              static_cast<int>(asked.size()), TRUE) == CSTR_EQUAL;
}

// Deletes the file open as `file` once it is closed.
bool DeleteWhenClosed(HANDLE file) {
  FILE_DISPOSITION_INFO dispose{TRUE};
  return SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose) != 0;
}

// Deletes the file at `name` in the folder, only when it is that name's own: a link there is
// never followed to delete what it leads to (see IsNamedFile), and where the system opens the
// link itself, the link is what goes. Fails with EACCES while another handle shares no deletion.
bool DeleteNamedFile(const Folder& folder, const std::string& name) {
  const std::wstring path = WidePath(folder, name);
  const File file(Native(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
  if (!file.IsOpen()) return FailLast();
  if (!IsNamedFile(H(file.Get()), path)) return FailWith(EPERM);
  return DeleteWhenClosed(H(file.Get())) || FailLast();
}

}  // namespace

bool CloseFile(NativeFile file) { return CloseHandle(H(file)) || FailLast(); }

// The folder keeps its trailing separator (or is empty, for the current one). A link is the
// file a save replaces here, never followed.
bool SplitSaveTarget(const std::string& path, std::string& folder, std::string& name, bool) {
  const std::wstring target = WideFromBytes(path);
  const auto slash = target.find_last_of(L"\\/");
  const std::wstring wideName = slash == std::wstring::npos ? target : target.substr(slash + 1);
  if (wideName.empty() || wideName == L"." || wideName == L"..") return FailWith(EISDIR);
  folder = slash == std::wstring::npos ? std::string() : BytesFromWide(target.substr(0, slash + 1));
  name = BytesFromWide(wideName);
  return true;
}

bool OpenFolder(const std::string& path, Folder& folder) {
  folder.path = path;
  return true;
}

std::string PathIn(const Folder& folder, const std::string& name) {
  const std::string& path = folder.path;
  if (path.empty() || path.back() == '\\' || path.back() == '/') return path + name;
  return path + "\\" + name;
}

bool LookAt(const Folder& folder, const std::string& name, FileInfo& info) {
  info = {};
  const std::wstring path = WidePath(folder, name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND || FailLast();
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    info.kind = FileKind::Directory;
  } else {
    info.kind = attributes & FILE_ATTRIBUTE_DEVICE ? FileKind::Other : FileKind::Regular;
  }
  info.mode = attributes;
  info.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  const File file = OpenForId(path);
  BY_HANDLE_FILE_INFORMATION byHandle{};
  info.identified = file.IsOpen() && IdOf(file.Get(), info.id);
  if (file.IsOpen() && GetFileInformationByHandle(H(file.Get()), &byHandle)) info.names = byHandle.nNumberOfLinks;
  LARGE_INTEGER size{};
  if (info.kind == FileKind::Regular && file.IsOpen() && GetFileSizeEx(H(file.Get()), &size))
    info.size = static_cast<std::uint64_t>(size.QuadPart);
  return true;
}

bool MayReplace(const Folder&, const std::string&, const FileInfo& info) {
  // A move would replace a file the user has marked read-only.
  return (info.mode & FILE_ATTRIBUTE_READONLY) == 0 || FailWith(EACCES);
}

// A new file takes the rights its folder gives new files, whoever owned the one it replaces.
bool OwnedBySaver(const FileInfo&) { return true; }

bool OpenToRead(const Folder& folder, const std::string& name, File& reader) {
  reader.Reset(Native(CreateFileW(WidePath(folder, name).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr)));
  // Only a file on a disk is replaced: no device, no pipe.
  return !reader.IsOpen() || GetFileType(H(reader.Get())) == FILE_TYPE_DISK || FailWith(EINVAL);
}

bool IdOf(NativeFile file, FileId& id) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(H(file), &info)) return FailLast();
  id = {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  return true;
}

// The new file takes the attributes of the file it is like; no one else may open it meanwhile,
// except a save's temporary file for its hold (HoldNew), which needs delete access.
bool CreateNew(const Folder& folder, const std::string& name, NewFile purpose, const FileInfo* like, NativeFile,
               File& out) {
  const DWORD attributes = like != nullptr ? like->mode : FILE_ATTRIBUTE_NORMAL;
  const DWORD share = purpose == NewFile::Replacement ? FILE_SHARE_DELETE : 0;
  out.Reset(Native(
      CreateFileW(WidePath(folder, name).c_str(), GENERIC_WRITE, share, nullptr, CREATE_NEW, attributes, nullptr)));
  return out.IsOpen() || FailLast();
}

// The hold is a handle that shares no deletion: while it is open, no other process can delete
// the file (its DeleteFileW fails with a sharing violation), and this one moves it through it.
bool HoldNew(const Folder& folder, const std::string& name, NativeFile written, File& hold) {
  const std::wstring path = WidePath(folder, name);
  hold.Reset(
      Native(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
  FileId ours;
  FileId held;
  if (!hold.IsOpen()) {
    const DWORD error = GetLastError();
    // Gone, or being deleted by another process's tidying: a new name. Denied for good: no hold.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_SHARING_VIOLATION) return FailWith(EAGAIN);
    if (error != ERROR_ACCESS_DENIED) return FailLast();
    const File there = OpenForId(path);
    return FailWith(there.IsOpen() && IdOf(there.Get(), held) && IdOf(written, ours) && held == ours ? EOPNOTSUPP
                                                                                                     : EAGAIN);
  }
  if (IdOf(written, ours) && IdOf(hold.Get(), held) && ours == held) return true;
  hold.Reset();
  return FailWith(EAGAIN);
}

// A held file cannot be deleted: its hold shares no deletion, so opening it to delete fails.
bool RemoveIfAbandoned(const Folder& folder, const std::string& name) { return DeleteNamedFile(folder, name); }

namespace {

// A folder itself cannot be locked here, so its save lock is a hidden, empty file in it that
// only one handle at a time can have open (it shares nothing) and that goes with that handle:
// closed by the save, or by the system when the process ends however it ends. A name that
// holds anything else (a link, a folder, a file with bytes or more names, a read-only file)
// is no lock of ours: it is left as it is, never written or deleted, and the next name is
// tried. Every save tries the names in the same order, so two saves still meet on one.
constexpr int kLockNames = 8;

std::string LockName(int number) {
  if (number == 0) return kFolderLockName;
  return ".girthminder-save-" + std::to_string(number + 1) + ".lock";
}

enum class LockTry { Taken, Busy, NotOurs, Failed };
enum class AtLockName { Nothing, Lock, Busy, NotOurs, Failed };

// Whether the file open as `file` at `path` is a lock of ours, or may become one.
bool IsLockFile(HANDLE file, const std::wstring& path) {
  constexpr DWORD kNotPlain =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY;
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & kNotPlain) == 0 && info.nNumberOfLinks == 1 && info.nFileSizeHigh == 0 &&
         info.nFileSizeLow == 0 && IsNamedFile(file, path);
}

// What is at `path` now, looked at through a handle that shuts no one out, so that a file a
// link there leads to (the log itself) stays open to the save meanwhile. Busy: another save's
// lock, which may be on its way out.
AtLockName LookAtLockName(const std::wstring& path) {
  const File look(Native(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
  if (look.IsOpen()) return IsLockFile(H(look.Get()), path) ? AtLockName::Lock : AtLockName::NotOurs;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) return AtLockName::Nothing;
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) return AtLockName::Busy;
  errno = ErrnoOf(error);
  return AtLockName::Failed;
}

LockTry TryLockAt(const std::wstring& path, File& lock) {
  const AtLockName seen = LookAtLockName(path);
  if (seen == AtLockName::Busy) return LockTry::Busy;
  if (seen == AtLockName::NotOurs) return LockTry::NotOurs;
  if (seen == AtLockName::Failed) return LockTry::Failed;
  // A new file only where nothing is: Wine would follow a link to nothing and create the file
  // it names.
  constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
  constexpr DWORD kFlags = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_OPEN_REPARSE_POINT;
  const DWORD disposition = seen == AtLockName::Nothing ? CREATE_NEW : OPEN_EXISTING;
  lock.Reset(Native(CreateFileW(path.c_str(), kAccess, 0, nullptr, disposition, kFlags, nullptr)));
  if (!lock.IsOpen()) {
    const DWORD error = GetLastError();
    // Nothing to open, yet something there when created: another save's lock has just come,
    // or a link to nothing, which stays so.
    if (error == ERROR_FILE_EXISTS)
      return LookAtLockName(path) == AtLockName::Nothing ? LockTry::NotOurs : LockTry::Busy;
    // Another save holds it, or its lock has just gone.
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_FILE_NOT_FOUND)
      return LockTry::Busy;
    errno = ErrnoOf(error);
    return LockTry::Failed;
  }
  // Looked at again through the lock: the name may have changed meanwhile.
  if (!IsLockFile(H(lock.Get()), path)) {
    lock.Reset();
    return LockTry::NotOurs;
  }
  // Where the system cannot mark it, the empty file stays when let go, and a later save takes
  // it again.
  DeleteWhenClosed(H(lock.Get()));
  return LockTry::Taken;
}

}  // namespace

bool TryLockFolder(const Folder& folder, File& lock) {
  for (int number = 0; number < kLockNames; ++number) {
    switch (TryLockAt(WidePath(folder, LockName(number)), lock)) {
      case LockTry::Taken:
        return true;
      case LockTry::Busy:
        return FailWith(EAGAIN);
      case LockTry::Failed:
        return false;
      case LockTry::NotOurs:
        break;
    }
  }
  // Every name is taken by something else: this folder cannot be locked.
  return FailWith(EOPNOTSUPP);
}

// Windows gives a new file the rights of its folder, not bits to narrow.
bool LimitReaders(NativeFile, const std::vector<std::string>&) { return true; }

bool FinishCopy(NativeFile from, NativeFile copy) {
  FILETIME written{};
  if (GetFileTime(H(from), nullptr, nullptr, &written)) SetFileTime(H(copy), nullptr, nullptr, &written);
  return true;
}

bool LinkNew(const Folder& folder, const std::string& name, const std::string& newName) {
  if (CreateHardLinkW(WidePath(folder, newName).c_str(), WidePath(folder, name).c_str(), nullptr)) return true;
  // An error that tells nothing nearer is taken as no link here, so that a copy is made.
  const int error = ErrnoOf(GetLastError());
  return FailWith(error == EIO ? EOPNOTSUPP : error);
}

namespace {

// Another process has the target open (the other window reading or backing up the log): that
// passes, and the move is tried again.
bool FailMove() {
  const DWORD error = GetLastError();
  if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
    return FailWith(EBUSY);
  return FailWith(ErrnoOf(error));
}

// Renames the file open as `hold` (with delete access) to the full path `to`, replacing it.
bool RenameHeld(NativeFile hold, const std::wstring& to) {
  const DWORD length = GetFullPathNameW(to.c_str(), 0, nullptr, nullptr);
  if (length == 0) return false;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(to.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return false;
  full.resize(written);
  // The system's own form of a path: not parsed again, so long paths pass too.
  const std::wstring target = L"\\??\\" + full;
  const std::size_t nameBytes = target.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());  // NOLINT(*-reinterpret-cast): the system's layout
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(static_cast<void*>(info->FileName), target.data(), nameBytes);
  return SetFileInformationByHandle(H(hold), FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

}  // namespace

// Through the hold, so that the file is never without one until it is in place. Where the
// system cannot rename through a handle, the hold is let go and the file moved by name.
bool Replace(const Folder& folder, File& hold, const std::string& from, const std::string& to) {
  if (hold.IsOpen()) {
    if (RenameHeld(hold.Get(), WidePath(folder, to))) return true;
    const DWORD error = GetLastError();
    if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION &&
        error != ERROR_CALL_NOT_IMPLEMENTED)
      return FailMove();
    hold.Reset();
  }
  return MoveFileExW(WidePath(folder, from).c_str(), WidePath(folder, to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
         FailMove();
}

// No call swaps two files here.
bool Exchange(const Folder&, const std::string&, const std::string&) { return FailWith(EOPNOTSUPP); }

bool Remove(const Folder& folder, const std::string& name) { return DeleteNamedFile(folder, name); }

// The write-through move is as far as Windows goes: there is no folder to sync.
bool SyncFolder(const Folder&) { return true; }

std::vector<FolderEntry> ListFolder(const Folder& folder) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(WidePath(folder, "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  constexpr DWORD kNotRegular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;
  do {
    entries.push_back({BytesFromWide(found.cFileName), (found.dwFileAttributes & kNotRegular) == 0});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

long long WriteSome(NativeFile file, const char* data, std::size_t size) {
  DWORD written = 0;
  const DWORD count = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  if (WriteFile(H(file), data, count, &written, nullptr)) return written;
  FailLast();
  return -1;
}

// Each handle is read by one reader, chunk after chunk: moving its pointer and reading is the
// positioned read, and reads a large file faster than a read with an offset under Wine.
long long ReadAt(NativeFile file, char* data, std::size_t size, std::int64_t offset) {
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  if (!SetFilePointerEx(H(file), at, nullptr, FILE_BEGIN)) {
    FailLast();
    return -1;
  }
  DWORD got = 0;
  const DWORD count = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  if (ReadFile(H(file), data, count, &got, nullptr)) return got;
  if (GetLastError() == ERROR_HANDLE_EOF) return 0;
  FailLast();
  return -1;
}

bool SyncFile(NativeFile file) { return FlushFileBuffers(H(file)) || FailLast(); }

// Opening for input creates a missing file, empty. A folder cannot be opened this way, and
// only files on a disk are read (no device, no pipe that may never end).
bool OpenOrCreateToRead(const std::string& path, File& out) {
  out.Reset(Native(CreateFileW(WideFromBytes(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr)));
  return out.IsOpen() && GetFileType(H(out.Get())) == FILE_TYPE_DISK;
}

// %LOCALAPPDATA%\girthminder\, then %APPDATA%\girthminder\.
std::vector<std::string> ProgramDataFolders() {
  std::vector<std::string> folders;
  for (const wchar_t* variable : {L"LOCALAPPDATA", L"APPDATA"}) {
    const DWORD size = GetEnvironmentVariableW(variable, nullptr, 0);
    if (size <= 1) continue;
    std::wstring base(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(variable, base.data(), size);
    if (length == 0 || length >= size) continue;
    base.resize(length);
    if (base.back() != L'\\' && base.back() != L'/') base += L'\\';
    folders.push_back(BytesFromWide(base + L"girthminder\\"));
  }
  return folders;
}

// The user's temporary folder (%TMP%, %TEMP%, or what the system gives).
std::string TemporaryFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, path);
  if (length == 0 || length > MAX_PATH) return {};
  return BytesFromWide(std::wstring(path, length));
}

bool MakeFolders(const std::string& path) {
  return CreateDirectoryW(WideFromBytes(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS || FailLast();
}

}  // namespace files

bool FileExists(const std::string& path) {
  if (GetFileAttributesW(WideFromBytes(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

std::string CurrentFolder() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  const DWORD length = size == 0 ? 0 : GetCurrentDirectoryW(size, folder.data());
  if (length == 0 || length >= size) return {};
  folder.resize(length);
  return BytesFromWide(folder);
}

namespace {

// The mutex's name for the file at `path`: its full path in the system's upper case, hashed,
// so that any spelling of one file's path gives one name.
std::wstring InUseName(const std::string& path) {
  const std::wstring wide = WideFromBytes(path);
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::wstring full(size, L'\0');
  const DWORD length = size == 0 ? 0 : GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  full.resize(length > 0 && length < size ? length : 0);
  if (full.empty()) full = wide;
  CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
  for (const wchar_t c : full) {
    hash ^= static_cast<std::uint16_t>(c);
    hash *= 1099511628211ULL;
  }
  wchar_t name[64];
  swprintf(name, 64, L"Local\\girthminder-log-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace

InUseMark::InUseMark(const std::string& path) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, InUseName(path).c_str());
  if (mutex != nullptr) m_handle = files::Native(mutex);
}

InUseMark& InUseMark::operator=(InUseMark&& other) noexcept {
  if (this != &other) {
    if (m_handle != kNone) CloseHandle(files::H(m_handle));
    m_handle = std::exchange(other.m_handle, kNone);
  }
  return *this;
}

InUseMark::~InUseMark() {
  if (m_handle != kNone) CloseHandle(files::H(m_handle));
}

bool IsMarkedInUse(const std::string& path) {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, InUseName(path).c_str());
  if (mutex == nullptr) return false;
  CloseHandle(mutex);
  return true;
}

bool ChangeCurrentFolder(const std::string& path) {
  if (SetCurrentDirectoryW(WideFromBytes(path).c_str())) return true;
  const DWORD error = GetLastError();
  errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY ? ENOENT : EACCES;
  return false;
}

bool IsSameFile(const std::string& path1, const std::string& path2) {
  const files::File a = files::OpenForId(WideFromBytes(path1));
  const files::File b = files::OpenForId(WideFromBytes(path2));
  files::FileId idA;
  files::FileId idB;
  return a.IsOpen() && b.IsOpen() && files::IdOf(a.Get(), idA) && files::IdOf(b.Get(), idB) && idA == idB;
}

}  // namespace platform
