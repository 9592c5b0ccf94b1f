// Reading a text file, the same on every system: the file is read in chunks and decoded by the
// text-mode codec as it comes.

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/SaveSteps.h"
#include "platform/files/TextFile.h"

namespace platform {

namespace {

// One read of at most a chunk, unless the fault seam makes it fail.
long long ReadChunk(files::NativeFile file, char* buffer, std::int64_t offset) {
  if (const int fault = files::InjectedFault(FileOp::Read); fault > 0) {
    errno = fault;
    return -1;
  }
  return files::ReadAt(file, buffer, files::kChunk, offset);
}

}  // namespace

TextReadStatus ReadTextFileInPieces(const std::string& path, const std::function<bool(std::string_view)>& take,
                                    bool* endedAtCtrlZ) {
  // Only a regular file holds a log or a template: a folder holds no text, a FIFO or a socket
  // may wait for a writer that never speaks, and a device may never end or wait for a person.
  // Nor is a file read that makes a read wait, whatever it calls itself.
  files::File file;
  if (!files::OpenOrCreateToRead(path, file)) return TextReadStatus::OpenFailed;

  TextReadStatus status = TextReadStatus::Ok;
  TextModeDecoder decoder;
  const auto buffer = std::make_unique<char[]>(files::kChunk);
  std::string piece;
  piece.reserve(files::kChunk + 1);
  for (std::int64_t offset = 0;;) {
    const long long n = ReadChunk(file.Get(), buffer.get(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A file on a disk never makes a reader wait: this one may never end (/proc/kmsg).
      status = errno == EAGAIN || errno == EWOULDBLOCK ? TextReadStatus::WouldWait : TextReadStatus::ReadError;
      break;
    }
    if (n == 0) break;
    offset += n;
    piece.clear();
    // The text ends at the first Ctrl-Z; nothing after it is read.
    const bool more = decoder.Feed(std::string_view(buffer.get(), static_cast<std::size_t>(n)), piece);
    if (!piece.empty() && !take(piece)) {
      status = TextReadStatus::TooLong;
      break;
    }
    if (!more) break;
  }
  if (status != TextReadStatus::TooLong) {
    piece.clear();
    decoder.Finish(piece);
    if (!piece.empty() && !take(piece)) status = TextReadStatus::TooLong;
  }
  if (endedAtCtrlZ != nullptr) *endedAtCtrlZ = decoder.Ended();
  return status;
}

TextReadResult ReadTextFile(const std::string& path, std::size_t maxBytes) {
  TextReadResult result;
  result.status = ReadTextFileInPieces(path, [&result, maxBytes](std::string_view text) {
    if (text.size() > maxBytes - result.text.size()) return false;
    result.text += text;
    return true;
  });
  if (result.status == TextReadStatus::TooLong) result.text = {};
  return result;
}

}  // namespace platform
