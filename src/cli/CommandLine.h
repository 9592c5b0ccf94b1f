#pragma once

// The command line beside the window: `girthminder COMMAND ...` works on the log in the current
// folder (or --folder DIR) through the same reading, safe save and backups as the window, and
// tells what it did on its output and what went wrong on its error output.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// What the command line returns to its caller.
enum ExitStatus : int {
  kExitOk = 0,
  kExitRefused = 1,     // the command would change what is there: a date already in the log
  kExitBadInput = 2,    // the command line itself, or the input it was given, cannot be used
  kExitWindowOpen = 3,  // a window has this log open
  kExitFileError = 4,   // the log could not be read whole, or a file could not be written
};

struct Streams {
  std::function<bool(std::string_view)> out;  // false: the output could not be written
  std::function<void(std::string_view)> err;
  // The shell's open of a file in the current folder; false when no program took it.
  std::function<bool(const std::string&)> open;
  // The standard input: reads it into `text`, up to `maxBytes` and one byte more, so that a
  // longer input shows; false when it could not be read.
  std::function<bool(std::string& text, std::size_t maxBytes)> in;
};

// Runs one command; `args` are the arguments after the program's name. The current folder is
// the same afterwards.
int Run(const std::vector<std::string>& args, const Streams& streams);

// Run with the process's standard output and error output and the shell's open, for main.
int Main(int argc, char** argv, const std::function<bool(const std::string&)>& open);

}  // namespace cli
