// Paths shown to the user, the same on every system: the backend only names the folder.

#include <string>

#include "platform/files/FileSystem.h"
#include "platform/files/TextFile.h"

namespace platform {

std::string PathInCurrentFolder(const std::string& name) {
  files::Folder folder;
  folder.path = CurrentFolder();
  return folder.path.empty() ? name : files::PathIn(folder, name);
}

}  // namespace platform
