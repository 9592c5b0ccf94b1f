#pragma once

// The command line's side of a Windows console program: the arguments as the system holds them
// (UTF-16) given to the command line in UTF-8, and its output written so that a console shows
// every letter whatever its code page, while a file or a pipe gets the bytes unchanged.

#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.h"

namespace cli {

// UTF-8 and UTF-16, whatever the system's code page. Bytes that are not UTF-8 become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text);

// The arguments after the program's name in `commandLine`, split as the system's programs
// split it (quotes, backslashes before quotes), in UTF-8.
std::vector<std::string> ArgumentsOf(const std::wstring& commandLine);

// The arguments this process was started with.
std::vector<std::string> ProcessArguments();

// Writes `bytes` (UTF-8) to `handle`: to a console as its UTF-16 text, to anything else (a file,
// a pipe) as they are. False when not everything could be written, or there is no such handle.
bool WriteToHandle(void* handle, std::string_view bytes);

// The process's standard output and error output as the command line's streams, and the
// shell's open of a file (the browser, for a report).
Streams ProcessStreams();

}  // namespace cli
