#include "cli/ExportText.h"

#include <cstdio>
#include <string_view>

namespace cli {

namespace {

void AppendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;  // bytes of UTF-8 pass as they are
    }
  }
  out += '"';
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

std::string CsvHeader() {
  std::string out;
  for (const FieldInfo& info : kFields) {
    if (info.field != kDate) out += ',';
    out += info.heading;
  }
  return out + "\r\n";
}

std::string CsvRecord(const std::array<std::string_view, kFieldCount>& entry) {
  std::string out;
  for (int field = 0; field < kFieldCount; ++field) {
    if (field != kDate) out += ',';
    AppendCsvField(out, entry[field]);
  }
  return out + "\r\n";
}

std::string JsonOpen() { return "["; }

std::string JsonObject(const std::array<std::string_view, kFieldCount>& entry, bool first) {
  std::string out = first ? "\n  {" : ",\n  {";
  for (int field = 0; field < kFieldCount; ++field) {
    if (field != kDate) out += ", ";
    AppendJsonString(out, LowerCase(kFields[field].heading));
    out += ": ";
    AppendJsonString(out, entry[field]);
  }
  return out + "}";
}

std::string JsonClose(bool empty) { return empty ? "]\n" : "\n]\n"; }

}  // namespace cli
