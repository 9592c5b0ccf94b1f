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

// A held file cannot be deleted: the system refuses with a sharing violation.
bool RemoveIfAbandoned(const Folder& folder, const std::string& name) {
  return DeleteFileW(WidePath(folder, name).c_str()) != 0;
}

// A folder itself cannot be locked here, so its save lock is a hidden file in it that only one
// handle at a time can have open (it shares nothing) and that goes with that handle: closed by
// the save, or by the system when the process ends however it ends.
bool TryLockFolder(const Folder& folder, File& lock) {
  lock.Reset(Native(
      CreateFileW(WidePath(folder, kFolderLockName).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr)));
  if (lock.IsOpen()) return true;
  // Another save holds it, or the file of the save before is still being deleted.
  const DWORD error = GetLastError();
  return FailWith(error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ? EAGAIN : ErrnoOf(error));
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

bool Remove(const Folder& folder, const std::string& name) {
  return DeleteFileW(WidePath(folder, name).c_str()) || FailLast();
}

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

bool IsSameFile(const std::string& path1, const std::string& path2) {
  const files::File a = files::OpenForId(WideFromBytes(path1));
  const files::File b = files::OpenForId(WideFromBytes(path2));
  files::FileId idA;
  files::FileId idB;
  return a.IsOpen() && b.IsOpen() && files::IdOf(a.Get(), idA) && files::IdOf(b.Get(), idB) && idA == idB;
}

}  // namespace platform
