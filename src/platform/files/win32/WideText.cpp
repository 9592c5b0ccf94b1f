/*
 * Converts text between the program's active code page and UTF-16 through the system's calls. Each
 * direction makes two passes: the first measures the converted length, the second fills a string
 * of exactly that size.
 */
#include "platform/files/win32/WideText.h"

#include "platform/WindowsHeaders.h"

namespace platform {

std::wstring WideFromBytes(std::string_view bytes) {
  if (bytes.empty()) return {};
  // With no output buffer, the call returns only the needed length; the explicit size means no
  // terminator is counted.
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
  return text;
}

std::string BytesFromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
  return bytes;
}

}  // namespace platform
