// The backup of the version a save replaces: a hard link, or a copy where no link can be made.

#include <cerrno>
#include <memory>

#include "platform/files/Backups.h"
#include "platform/files/SaveSteps.h"

namespace platform::files {

namespace {

// Copies the old file, read through `reader`, to the new file `copyName`, synced. On failure
// nothing is left.
bool CopyToNewFile(const Folder& folder, NativeFile reader, const FileInfo& old, const std::string& copyName) {
  File copy;
  if (!CreateNew(folder, copyName, NewFile::Copy, &old, reader, copy)) return false;
  const auto fail = [&] {
    const int saved = errno;
    copy.Reset();
    Remove(folder, copyName);
    errno = saved;
    return false;
  };
  const auto buffer = std::make_unique<char[]>(kChunk);
  for (std::int64_t offset = 0;;) {
    const long long n = ReadFully(reader, buffer.get(), kChunk, offset);
    if (n < 0) return fail();
    if (n == 0) break;
    if (!WriteAll(copy.Get(), buffer.get(), static_cast<std::size_t>(n))) return fail();
    offset += n;
  }
  if (!FinishCopy(reader, copy.Get()) || !SyncFile(copy.Get()) || !CloseFile(copy.Release())) return fail();
  return true;
}

// Where the system says no link can be made here (a file system without them, a link count at
// its limit, protected hard links), a copy is made instead.
bool NoLinkHere(int error) {
  return error == EPERM || error == EMLINK || error == EOPNOTSUPP || error == ENOSYS || error == EXDEV ||
         error == EACCES;
}

}  // namespace

std::string MakeBackup(const Folder& folder, const std::string& name, NativeFile reader, const FileInfo& old,
                       std::int64_t now, std::string_view suffix, const std::string& from) {
  const std::string& source = from.empty() ? name : from;
  for (int sequence = 0; sequence <= kMaxStampSequence; ++sequence) {
    std::string backup = StampedName(name, now, sequence, suffix);
    if (const int fault = InjectedFault(FileOp::Backup)) {
      errno = fault;
    } else if (LinkNew(folder, source, backup)) {
      return backup;
    }
    if (errno == EEXIST) continue;  // a save within the same second: the next number
    // Any other failure fails the backup, and so does one where the old file cannot be read.
    if (!NoLinkHere(errno) || reader == kNoFile) return {};
    if (CopyToNewFile(folder, reader, old, backup)) return backup;
    if (errno == EEXIST) continue;
    return {};
  }
  errno = EEXIST;
  return {};
}

}  // namespace platform::files
