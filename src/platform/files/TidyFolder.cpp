// The names of a save's temporary files, and the tidying of the folder after a save: the
// temporaries of killed saves go, and the backups that pruning lets go.

#include <chrono>
#include <random>
#include <utility>
#include <vector>

#include "platform/files/Backups.h"
#include "platform/files/SaveSteps.h"

namespace platform::files {

namespace {

constexpr std::size_t kSuffixLength = 6;
constexpr char kSuffixChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string TemporaryPrefix(const std::string& name) { return "." + name + ".tmp-"; }

bool IsSuffixChar(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string RandomLetters() {
  static std::mt19937_64 generator{
      std::random_device{}() ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
  std::string letters(kSuffixLength, '\0');
  for (char& c : letters) c = kSuffixChars[generator() % (sizeof kSuffixChars - 1)];
  return letters;
}

std::string NewTemporaryName(const std::string& name) { return TemporaryPrefix(name) + RandomLetters(); }

bool IsTemporaryOf(const std::string& name, std::string_view candidate) {
  const std::string prefix = TemporaryPrefix(name);
  if (candidate.size() != prefix.size() + kSuffixLength || candidate.substr(0, prefix.size()) != prefix) return false;
  for (const char c : candidate.substr(prefix.size())) {
    if (!IsSuffixChar(c)) return false;
  }
  return true;
}

void TidyFolder(const Folder& folder, const std::string& name, bool pruneBackups, std::int64_t now,
                const std::string& keep) {
  std::vector<std::string> remove;
  std::vector<StampedFile> backups;
  for (FolderEntry& entry : ListFolder(folder)) {
    if (!entry.regular) continue;
    if (IsTemporaryOf(name, entry.name)) {
      // Another window may be saving the same file right now: its temporary file is held.
      RemoveIfAbandoned(folder, entry.name);
    } else if (pruneBackups) {
      if (auto backup = ParseStampedName(name, entry.name, kBackupSuffix)) backups.push_back(std::move(*backup));
    }
  }
  if (pruneBackups) {
    for (std::string& old : BackupsToRemove(std::move(backups), now))
      if (old != keep) remove.push_back(std::move(old));
  }
  for (const std::string& file : remove) Remove(folder, file);
}

}  // namespace platform::files
