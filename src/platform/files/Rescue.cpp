// The rescue file, the same on every system: a new file in the program's data folder, never
// replacing one, with the same time-stamped names as the backups.

#include <cerrno>
#include <new>
#include <string>
#include <string_view>

#include "platform/files/Backups.h"
#include "platform/files/SaveSteps.h"
#include "platform/files/TextFile.h"

namespace platform {

std::string SaveRescueFile(std::string_view baseName, std::int64_t now, const ByteSource& source) {
  const std::string folderPath = files::ProgramDataFolder();
  if (folderPath.empty()) {
    errno = ENOENT;
    return {};
  }
  files::Folder folder;
  if (!files::MakeFolders(folderPath) || !files::OpenFolder(folderPath, folder)) return {};
  for (int sequence = 0; sequence <= kMaxStampSequence; ++sequence) {
    const std::string name = StampedName(baseName, now, sequence, kRescueSuffix);
    files::File file;
    if (!files::CreateNew(folder, name, files::NewFile::Private, nullptr, files::kNoFile, file)) {
      if (errno == EEXIST) continue;
      return {};
    }
    bool written = false;
    errno = 0;
    try {
      files::ChunkedWriter writer(file.Get(), files::kNoFile);
      written = source([&writer](std::string_view bytes) { return writer.Write(bytes); }) && writer.Finish() &&
                files::SyncFile(file.Get()) && files::CloseFile(file.Release());
    } catch (const std::bad_alloc&) {
      errno = ENOMEM;
    }
    if (!written) {
      const int saved = errno != 0 ? errno : EIO;
      file.Reset();
      files::Remove(folder, name);
      errno = saved;
      return {};
    }
    (void)files::SyncFolder(folder);
    return files::PathIn(folder, name);
  }
  errno = EEXIST;
  return {};
}

}  // namespace platform
