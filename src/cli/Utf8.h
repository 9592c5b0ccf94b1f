#pragma once

#include <cstddef>
#include <string_view>

namespace cli {

// The length of the well-formed UTF-8 sequence that starts at `at` (1 for ASCII), or 0 when the
// bytes there are not one (a stray continuation byte, an overlong form, a surrogate, a cut end).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at);

}  // namespace cli
