#pragma once

// The steps that the safe save, its backups and the rescue share, written once over the
// system's calls in FileSystem.h. Each step that the fault seam (FileFaults.h) can fail asks it
// here, at the same point on every system.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/FileFaults.h"
#include "platform/files/FileSystem.h"

namespace platform::files {

// Large enough that a log of 100 MB takes a few hundred system calls, small enough to stay out
// of the way in memory.
inline constexpr std::size_t kChunk = std::size_t{256} * 1024;

// The errno that the test hook wants this call to fail with, or 0; for a write, a negative
// number limits its length instead.
int InjectedFault(FileOp op);

// Writes all of [data, data + size), resuming after short writes and interruptions. Each write
// call is a Write step.
bool WriteAll(NativeFile file, const char* data, std::size_t size);

// Reads up to `size` bytes at `offset`, as many as there are; -1 on an error.
long long ReadFully(NativeFile file, char* data, std::size_t size, std::int64_t offset);

// A sync step (`op` is Sync or SyncDir) through `sync`, retried when interrupted.
template <class Sync>
bool SyncStep(FileOp op, const Sync& sync) {
  for (;;) {
    if (const int fault = InjectedFault(op)) {
      if (fault == EINTR) continue;
      errno = fault;
      return false;
    }
    if (sync()) return true;
    if (errno != EINTR) return false;
  }
}

// The bytes of a save on their way to a new file: gathered into chunks of a bounded size,
// written chunk by chunk, and compared with the file being replaced (read through `old`, when
// open) as they go, so that a save of the very same bytes can be told without holding either
// in memory.
class ChunkedWriter {
 public:
  ChunkedWriter(NativeFile file, NativeFile old);

  bool Write(std::string_view bytes);
  // Writes what is gathered; false when a write failed, now or before.
  bool Finish();
  // Whether the bytes written are exactly those of the old file.
  bool SameAsOld() const { return m_same; }

 private:
  bool Flush();

  NativeFile m_file;
  NativeFile m_old;
  std::unique_ptr<char[]> m_buffer;
  std::unique_ptr<char[]> m_compare;
  std::size_t m_used = 0;
  std::int64_t m_written = 0;
  bool m_same = false;
  bool m_failed = false;
};

// Temporary files are ".<name>.tmp-" and six letters or digits: a name no user picks, so that
// those left by a save that was killed can be recognised and removed later.
std::string NewTemporaryName(const std::string& name);
// Six random letters or digits, a new draw each time.
std::string RandomLetters();
bool IsTemporaryOf(const std::string& name, std::string_view candidate);

// Removes the temporary files that saves killed before their rename left beside the file
// `name` (only those no live save holds: see HoldNew), and the backups that pruning lets go
// (never `keep`, the one this save made, whatever the clock says). Only regular files are
// counted and removed.
void TidyFolder(const Folder& folder, const std::string& name, bool pruneBackups, std::int64_t now,
                const std::string& keep);

// Keeps the file `name` (the regular file `old`, readable through `reader` or not) under a new
// backup name ending in `suffix`: a hard link, or a copy where no link can be made. Gives the
// backup's name, empty on failure (errno tells why). The file may stand at another name,
// `from`, for now; the backup is still named after `name`.
std::string MakeBackup(const Folder& folder, const std::string& name, NativeFile reader, const FileInfo& old,
                       std::int64_t now, std::string_view suffix, const std::string& from = {});

}  // namespace platform::files
