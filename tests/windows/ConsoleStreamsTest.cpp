// The command line in a Windows console program (src/cli/win32): the words of a command line
// as the command line reads them, and its output as a console, a file and a pipe get it.
// Run under wine64; the real girthminder.com from cmd is tests/wine/e2e_console.sh.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "FileBytes.h"
#include "TempDir.h"
#include "cli/win32/ConsoleStreams.h"
#include "platform/WindowsHeaders.h"

namespace {

// UTF-8 by the language itself, whatever the compiler's character set.
std::string Utf8(std::u8string_view text) { return {text.begin(), text.end()}; }

struct ArgumentCase {
  const char* name;
  const wchar_t* commandLine;
  std::vector<std::string> args;  // after the program's name
};

void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.name; }

const ArgumentCase kArgumentCases[] = {
    // Only the program's name: nothing to run, the window starts.
    {"NameAlone", L"girthminder", {}},
    {"QuotedNameWithSpaces", L"\"C:\\Program Files\\Girthminder\\girthminder.com\"  ", {}},
    {"EmptyLine", L"", {}},
    {"Words", L"girthminder add --date 2006-01-31 --weight 82.5", {"add", "--date", "2006-01-31", "--weight", "82.5"}},
    // Letters outside ASCII and outside the first plane, whatever the console's code page.
    {"NonAsciiValue", L"girthminder add --weight 82,5½", {"add", "--weight", Utf8(u8"82,5½")}},
    {"NonAsciiFolder",
     L"girthminder --folder \"C:\\Größe\" export Maße.csv",
     {"--folder", Utf8(u8"C:\\Größe"), "export", Utf8(u8"Maße.csv")}},
    {"BeyondTheFirstPlane", L"girthminder add --waist \U0001F600", {"add", "--waist", "\xf0\x9f\x98\x80"}},
    // An empty value stays a word of its own.
    {"EmptyQuotedWord", L"girthminder add --chest \"\" --neck 41", {"add", "--chest", "", "--neck", "41"}},
    // Backslashes are themselves, except before a quote: a folder's closing backslash in quotes.
    {"BackslashesBeforeQuote", L"girthminder --folder \"C:\\Logs\\\\\" export", {"--folder", "C:\\Logs\\", "export"}},
    {"EscapedQuote", L"girthminder add --leg \"6\\\"0\"", {"add", "--leg", "6\"0"}},
};

class ConsoleArgumentsTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ConsoleArgumentsTest, AreTheWordsAfterTheProgramsNameInUtf8) {
  EXPECT_EQ(cli::ArgumentsOf(GetParam().commandLine), GetParam().args);
}

std::string CaseName(const ::testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(CommandLines, ConsoleArgumentsTest, ::testing::ValuesIn(kArgumentCases), CaseName);

TEST(ConsoleTextTest, Utf8AndUtf16WhateverTheCodePage) {
  const std::string utf8 = Utf8(u8"82,5½ Größe \U0001F600");
  const std::wstring wide = L"82,5½ Größe \U0001F600";
  EXPECT_EQ(utf8.size(), 19u) << "two bytes for each of ½, ö and ß, four for the face";
  EXPECT_EQ(cli::WideFromUtf8(utf8), wide);
  EXPECT_EQ(cli::Utf8FromWide(wide), utf8);
  // A byte that is no UTF-8 (a Latin-1 letter from an old file) shows as the replacement mark.
  EXPECT_EQ(cli::WideFromUtf8("a\xbd!"), L"a\ufffd!");
}

// What a redirection gets: the command line's bytes, its CR LF and its UTF-8 unchanged.
constexpr char kCsv[] = "Date,Weight\r\n2006-01-31,82\xc2\xbd\r\n";

TEST(ConsoleOutputTest, AFileGetsTheBytesAsTheyAre) {
  const testing_support::TempDir dir("girth-console-");
  const std::string path = dir / "out.csv";
  const HANDLE file = CreateFileW(cli::WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(cli::WriteToHandle(file, kCsv));
  EXPECT_TRUE(cli::WriteToHandle(file, "\n"));
  CloseHandle(file);
  EXPECT_EQ(testing_support::ReadBytes(path), std::string(kCsv) + "\n");
}

TEST(ConsoleOutputTest, APipeGetsTheBytesAsTheyAre) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  EXPECT_TRUE(cli::WriteToHandle(writer, kCsv));
  CloseHandle(writer);
  std::string got;
  char buffer[256];
  DWORD read = 0;
  while (ReadFile(reader, buffer, sizeof buffer, &read, nullptr) && read > 0) got.append(buffer, read);
  CloseHandle(reader);
  EXPECT_EQ(got, kCsv);
}

// A write that does not go through is told, so that export can say so: no handle at all (a
// program started with its output closed), a file open for reading only, a pipe with no reader.
TEST(ConsoleOutputTest, AWriteThatFailsIsTold) {
  EXPECT_FALSE(cli::WriteToHandle(nullptr, "x"));
  EXPECT_FALSE(cli::WriteToHandle(INVALID_HANDLE_VALUE, "x"));

  const testing_support::TempDir dir("girth-console-");
  const std::string path = dir / "read-only";
  ASSERT_TRUE(testing_support::WriteBytes(path, "old"));
  const HANDLE file = CreateFileW(cli::WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(cli::WriteToHandle(file, "new"));
  CloseHandle(file);
  EXPECT_EQ(testing_support::ReadBytes(path), "old");

  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  CloseHandle(reader);
  EXPECT_FALSE(cli::WriteToHandle(writer, kCsv));
  CloseHandle(writer);
}

}  // namespace
