// Writing a new file in chunks, and comparing it with the file it replaces as it goes.

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/SaveSteps.h"

namespace platform::files {

// Writes in pieces of at most kChunk and retries after EINTR. An injected fault either caps a
// piece's size, is retried (EINTR), or becomes errno and ends the write.
bool WriteAll(NativeFile file, const char* data, std::size_t size) {
  while (size > 0) {
    std::size_t count = std::min(size, kChunk);
    if (const int fault = InjectedFault(FileOp::Write)) {
      if (fault < 0) {
        // A fault of -3, for example, lets this call write at most 3 bytes.
        count = std::min(count, static_cast<std::size_t>(-static_cast<long long>(fault)));
      } else if (fault == EINTR) {
        continue;
      } else {
        errno = fault;
        return false;
      }
    }
    const long long n = WriteSome(file, data, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {  // never for a regular file; guards against spinning forever
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads until `size` bytes arrive or the file ends, retrying after EINTR. Returns the count read,
// which is short only at the end of the file, or -1 on error.
long long ReadFully(NativeFile file, char* data, std::size_t size, std::int64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const long long n = ReadAt(file, data + done, size - done, offset + static_cast<std::int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

// m_same starts true only when there is an old file to compare against, and only then is the
// comparison buffer allocated.
ChunkedWriter::ChunkedWriter(NativeFile file, NativeFile old)
    : m_file(file), m_old(old), m_buffer(std::make_unique<char[]>(kChunk)) {
  m_same = m_old != kNoFile;
  if (m_same) m_compare = std::make_unique<char[]>(kChunk);
}

// Bytes collect in the buffer and are flushed each time it fills. After any failure, every later
// call returns false.
bool ChunkedWriter::Write(std::string_view bytes) {
  if (m_failed) return false;
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), kChunk - m_used);
    std::memcpy(m_buffer.get() + m_used, bytes.data(), n);
    m_used += n;
    bytes.remove_prefix(n);
    if (m_used == kChunk && !Flush()) return false;
  }
  return true;
}

// Flushes the partly filled last chunk before checking the old file's length.
bool ChunkedWriter::Finish() {
  if (m_failed || !Flush()) return false;
  if (m_same) {
    // The old file must end where the new bytes end.
    char extra;
    // A byte found past m_written means the old file is longer than the new one, so they differ.
    m_same = ReadFully(m_old, &extra, 1, m_written) == 0;
  }
  return true;
}

// Writes the buffer, then reads the same range of the old file and compares it. Once m_same is
// false, no further reads are made.
bool ChunkedWriter::Flush() {
  if (m_used == 0) return true;
  if (!WriteAll(m_file, m_buffer.get(), m_used)) {
    m_failed = true;
    return false;
  }
  if (m_same) {
    const long long n = ReadFully(m_old, m_compare.get(), m_used, m_written);
    // A short read or a read error (-1) also counts as a difference, not as a failure of the
    // write.
    m_same = n == static_cast<long long>(m_used) && std::memcmp(m_compare.get(), m_buffer.get(), m_used) == 0;
  }
  // The offset advances only after a successful write, so the next comparison reads where this
  // chunk ended.
  m_written += static_cast<std::int64_t>(m_used);
  m_used = 0;
  return true;
}

}  // namespace platform::files
