#pragma once

// The program's texts and file names are bytes in the active code page (UTF-8 under our
// manifest); the system's calls and controls take UTF-16. These convert between the two.

#include <string>
#include <string_view>

namespace platform {

std::wstring WideFromBytes(std::string_view bytes);
std::string BytesFromWide(std::wstring_view text);

}  // namespace platform
