#pragma once

// What the single-line edits of every backend share: the bytes behind the shown text, and
// keeping line breaks out of a value. `Text` is the toolkit's string of 16-bit units.

#include <string>
#include <string_view>

namespace platform {

// A text given to an edit comes back as the very bytes given while the user has not changed
// it, even bytes that the system encoding cannot show.
template <class Text>
class EditBytesCache {
 public:
  // Notes that `bytes` are shown as `shown`; true when the edit, showing `current`, must be
  // given the new text.
  bool Remember(const std::string& bytes, Text shown, const Text& current) {
    m_bytes = bytes;
    const bool change = shown != m_shown || current != shown;
    m_shown = std::move(shown);
    return change;
  }
  // The bytes of what the edit shows now: those remembered while it shows their text.
  template <class ToBytes>
  std::string BytesOf(const Text& current, ToBytes toBytes) const {
    return current == m_shown ? m_bytes : toBytes(current);
  }

 private:
  std::string m_bytes;
  Text m_shown;
};

// A value is one line of a record in diet.dat: a line break or 0x1A in it would end the record
// (or the file) early when it is read back. A CR LF pair or a lone CR or LF becomes one blank;
// 0x1A goes.
template <class Unit>
bool HasLineBreak(std::basic_string_view<Unit> text) {
  for (const Unit unit : text)
    if (unit == Unit('\r') || unit == Unit('\n') || unit == Unit(0x1A)) return true;
  return false;
}

template <class Unit>
std::basic_string<Unit> WithoutLineBreaks(std::basic_string_view<Unit> text) {
  std::basic_string<Unit> cleaned;
  cleaned.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == Unit(0x1A)) continue;
    if (text[i] == Unit('\r') && i + 1 < text.size() && text[i + 1] == Unit('\n')) ++i;
    cleaned.push_back(text[i] == Unit('\r') || text[i] == Unit('\n') ? Unit(' ') : text[i]);
  }
  return cleaned;
}

}  // namespace platform
