/*
 * Builds the export texts. CsvHeader and CsvRecord write comma-joined lines ending in CR LF,
 * quoting a field only when it needs it. JsonOpen, JsonObject and JsonClose are pieces the caller
 * joins in order; the `first` and `empty` flags choose the commas and line ends between them.
 * Every key and value is written as a JSON string.
 */
#include "cli/ExportText.h"

#include <cstdio>
#include <string_view>

#include "cli/Utf8.h"

namespace cli {

namespace {

void AppendCsvField(std::string& out, std::string_view text) {
  // A field is quoted only when it holds a comma, a quote, a CR or an LF. Inside the quotes each
  // quote is doubled: a"b becomes "a""b".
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
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const std::size_t length = Utf8SequenceAt(text, i);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (length > 1 || (length == 1 && c >= 0x20 && c != 0x7F)) {
      out.append(text, i, length);  // UTF-8 passes as it is
      i += length - 1;
    } else {
      // A control character; or a byte that is not UTF-8 (a log typed in an old 8-bit code
      // page), read as Latin-1 so that the output stays JSON.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    }
  }
  out += '"';
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Only ASCII letters are lowered; other bytes are left as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

std::string CsvHeader() {
  std::string out;
  for (const FieldInfo& info : kFields) {
    // Every field except the date gets a comma before it, so the date column leads, as in the
    // header.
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
  // Two entries give "[\n  {...},\n  {...}\n]\n", and no entries give "[]\n".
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
