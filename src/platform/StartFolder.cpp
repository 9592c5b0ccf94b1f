/*
 * Decides whether the folder the process started in may be used, and builds the text of the box
 * that ends the program when it may not. A folder the system could not name or reach gets one
 * message, naming its path when there is one. A reachable folder equal to any non-empty system
 * folder gets another. Any other folder gives empty text, which means it may be used.
 */
#include "platform/StartFolder.h"

#include <algorithm>
#include <string_view>

namespace platform {

namespace {

std::string_view WithoutTrailingSeparators(std::string_view path) {
  while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  return path;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameFolder(std::string_view a, std::string_view b) {
  a = WithoutTrailingSeparators(a);
  b = WithoutTrailingSeparators(b);
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

std::string UnusableStartFolderText(const StartFolder& folder) {
  const std::string advice =
      "Nothing was read or saved.\r\n\r\nStart Girthminder again from the folder that holds your "
      "diet.dat; if its path is very long, move the folder to one with a shorter path.";
  if (!folder.reachable) {
    // With no path, the sentence ends at "read" with no colon.
    const std::string named = folder.path.empty() ? std::string() : ":\r\n" + folder.path;
    return "The folder Girthminder was started in cannot be read" + named + "\r\n\r\n" + advice;
  }
  const bool lost =
      std::any_of(folder.systemFolders.begin(), folder.systemFolders.end(),
                  [&folder](const std::string& system) { return !system.empty() && SameFolder(folder.path, system); });
  if (!lost) return {};
  return "The folder Girthminder was started in cannot be used: the system gave it its own folder instead,\r\n" +
         folder.path + "\r\n\r\n" + advice;
}

}  // namespace platform
