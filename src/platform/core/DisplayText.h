#pragma once

// How the program's bytes are shown by every backend's controls: as UTF-8 where they are valid
// UTF-8, and every other byte as the Windows-1252 character it stands for, so that a log written
// in the old single-byte code page (an "é" stored as the byte E9) reads right, on both systems.
// What is shown never changes the bytes: an edit gives back the bytes it was given while the
// user leaves it unchanged (EditText.h).

#include <string>
#include <string_view>

namespace platform {

// The text in UTF-16 code units, as the toolkits' strings hold it.
std::u16string DisplayTextFromBytes(std::string_view bytes);

}  // namespace platform
