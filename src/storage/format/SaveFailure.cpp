/*
 * Turns the cause of a failed save into two user-facing sentences by a linear search of a constant
 * table. A matching row's texts get "{file}" replaced with the file's name. A cause with no row
 * falls back to strerror's text and an empty piece of advice. Several errno values share
 * sentences, and the table also holds the program's own kLogNotReadAtStart and two platform codes.
 */
#include "storage/format/SaveFailure.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/files/SaveRefusals.h"

namespace storage {

namespace {

struct Row {
  int cause;
  const char* why;
  const char* what;
};

// One row per cause that a save meets in practice; several errno values may share a sentence.
constexpr Row kRows[] = {
    {0, "the system gave no reason.", ""},
    {kLogNotReadAtStart, "it could not be read when the program started, so it was not overwritten.",
     "Find out why it cannot be read (its permissions, say) before you start the program again."},
    {EACCES, "it or its folder is read-only, or you may not write there.",
     "Make both writable for you (or close a program that holds {file} open)."},
    {EPERM, "it or its folder is read-only, or you may not write there.", "Make both writable for you."},
    {EROFS, "the disk that holds it is read-only.", "Keep the log on a disk you can write to."},
    {ENOSPC, "the disk is full.", "Make room on it."},
#ifdef EDQUOT
    {EDQUOT, "your share of the disk (its quota) is used up.", "Make room in your files, or ask for a larger quota."},
#endif
    {EFBIG, "the file would be larger than a file size limit allows.", "Raise the limit (ulimit -f) or remove it."},
    {ENOMEM, "there was not enough memory.", "Close other programs."},
    {EISDIR, "it is a folder, not a file.", "Rename or move that folder."},
    {EINVAL, "it is not an ordinary file (a device or a pipe, say).", "Rename or move it."},
    {ENOENT, "its folder is no longer there.", "Make the folder again, or start the program elsewhere."},
    {EIO, "the disk reported an error.", "Check the disk and its connection."},
    {EMFILE, "too many files are open.", "Close other programs."},
    {ENFILE, "too many files are open.", "Close other programs."},
    {ECANCELED, "the program was asked to end while it waited for another Girthminder window to finish saving.",
     "Once that window is closed, copy what you need from the rescue file into {file}."},
    {platform::kErrorTargetMoved,
     "it became a link to another file while the program was open, so nothing was written through it.",
     "Find out who changed it, and put your log back in its place."},
    {platform::kErrorNotOwnFile,
     "it is a link, a file with other names, or another user's file, so it was not replaced.",
     "Remove or rename it, then try again."},
};

// The file's name in place of "{file}".
std::string Named(std::string text, std::string_view fileName) {
  constexpr std::string_view kFile = "{file}";
  // Only the first "{file}" is replaced; for example "close a program that holds {file} open"
  // becomes "close a program that holds diet.dat open".
  if (const auto at = text.find(kFile); at != std::string::npos) text.replace(at, kFile.size(), fileName);
  return text;
}

}  // namespace

// Rows are searched in order and the first equal cause wins, so a cause listed twice would always
// show its first row. For example, ENOSPC gives why "the disk is full." and what "Make room on
// it.". The EDQUOT row exists only where the system defines that errno.
SaveFailureText DescribeSaveFailure(int cause, std::string_view fileName) {
  for (const Row& row : kRows) {
    if (row.cause == cause) return {Named(row.why, fileName), Named(row.what, fileName)};
  }
  // A cause without a sentence of its own: the system's own words for it.
  return {std::string("the system reported: ") + std::strerror(cause) + ".", ""};
}

}  // namespace storage
