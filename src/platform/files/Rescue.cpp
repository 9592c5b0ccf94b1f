// The rescue file, the same on every system: a new file, never replacing one, with the same
// time-stamped names as the backups, in the first place that takes it: each of the program's
// data folders that the system offers, in its order, then the temporary folder. A place fails
// for any reason (no such folder, a file where the folder should be, a full disk, no right to
// write) and the next one is tried.

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/Backups.h"
#include "platform/files/SaveSteps.h"
#include "platform/files/TextFile.h"

namespace platform {

namespace {

// In the temporary folder, which others share, the name says whose file it is.
constexpr std::string_view kTemporaryPrefix = "girthminder-";

// In a folder that others share, names that others could take first: each try draws a new
// random part, as many times as it takes (a name is one of 62^6).
constexpr int kSharedFolderTries = 10000;

// The name of the `attempt`th try: in the program's own folder the time and a sequence number,
// as a backup's; in a shared folder the time and a random part, so that no one can take the
// names in advance.
std::string RescueName(const std::string& baseName, std::int64_t now, int attempt, bool shared) {
  if (!shared) return StampedName(baseName, now, attempt, kRescueSuffix);
  return StampedName(baseName, now, 0, "-" + files::RandomLetters() + std::string(kRescueSuffix));
}

// Writes the rescue as a new private file in `folder`; its path, or empty (errno tells why, and
// nothing is left behind). The file is created where no file or link is, never through one.
std::string WriteRescueIn(const files::Folder& folder, const std::string& baseName, std::int64_t now, bool shared,
                          const ByteSource& source) {
  const int tries = shared ? kSharedFolderTries : kMaxStampSequence + 1;
  for (int attempt = 0; attempt < tries; ++attempt) {
    const std::string name = RescueName(baseName, now, attempt, shared);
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

}  // namespace

std::string SaveRescueFile(std::string_view baseName, std::int64_t now, const ByteSource& source) {
  struct Place {
    std::string folder;
    bool ours;  // a folder of the program's own, made when missing
  };
  std::vector<Place> places;
  for (std::string& folder : files::ProgramDataFolders()) {
    const bool seen =
        std::any_of(places.begin(), places.end(), [&folder](const Place& place) { return place.folder == folder; });
    if (!seen) places.push_back({std::move(folder), true});
  }
  std::string temporary = files::TemporaryFolder();
  if (!temporary.empty()) places.push_back({std::move(temporary), false});

  int error = ENOENT;  // when the system offers no place at all
  for (const Place& place : places) {
    files::Folder folder;
    if ((!place.ours || files::MakeFolders(place.folder)) && files::OpenFolder(place.folder, folder)) {
      const std::string name =
          place.ours ? std::string(baseName) : std::string(kTemporaryPrefix) + std::string(baseName);
      std::string path = WriteRescueIn(folder, name, now, !place.ours, source);
      if (!path.empty()) return path;
    }
    error = errno != 0 ? errno : EIO;
  }
  errno = error;
  return {};
}

}  // namespace platform
