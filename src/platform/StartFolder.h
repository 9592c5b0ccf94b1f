#pragma once

// The folder the program starts in holds its files (diet.dat, the templates, Report.htm), so a
// folder it can't use is never silently swapped for another: the program says so and touches
// no file. The system tells what it gave the process (core/AppBackend.h); the rule is here.

#include <string>
#include <vector>

namespace platform {

// The process's current folder at start-up, as the system tells it.
struct StartFolder {
  bool reachable = true;  // false: the system could not name the current folder, or it isn't there
  std::string path;       // the current folder, when the system could name it
  // The system's own folders (Windows: its Windows and system folders). A process gets one of
  // them as its current folder when the one it was started in was lost, as Windows does with a
  // folder whose path is too long.
  std::vector<std::string> systemFolders;
};

// The text of the box that ends the program when it must not use `folder`, or empty when the
// folder may be used. Folder names are compared as the system does, without regard to the case
// of ASCII letters or a trailing separator.
std::string UnusableStartFolderText(const StartFolder& folder);

}  // namespace platform
