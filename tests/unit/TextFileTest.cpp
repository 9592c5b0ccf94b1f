// The text read and its text-mode translation, and what is at a path, on every system. What
// only POSIX has (a new file's mode, FIFOs, devices, links) is in posix/TextFilePosixTest.cpp.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "FileBytes.h"
#include "TempDir.h"
#include "platform/files/TextFile.h"

namespace {

using namespace std::string_view_literals;
using platform::DecodeTextMode;
using platform::EncodeTextMode;
using platform::ReadTextFile;
using platform::TextReadStatus;

// One row of a translation table: the bytes given, the bytes expected back, and the reason shown
// on failure; the fields are string_view, so a row holding a NUL must be written with the sv
// suffix, or the view would end at that byte.
struct TranslationCase {
  std::string_view input;
  std::string_view expected;
  const char* why;
};

// gtest prints a parameter through PrintTo, so a failing row is shown by its reason instead of the
// struct's raw bytes.
void PrintTo(const TranslationCase& c, std::ostream* os) { *os << c.why; }

class DecodeTextModeTest : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(DecodeTextModeTest, TranslatesLikeTextModeInput) {
  EXPECT_EQ(DecodeTextMode(GetParam().input), GetParam().expected) << GetParam().why;
}

// Rows such as "ab\x1A" "cd" are split into two literals because a hex escape takes every hex
// digit after it: written as one literal, "\x1Acd" would be a single escape, not Ctrl-Z followed
// by c and d. In "a\r\r\nb" the first CR has no LF after it and stays, so the result is "a\r\nb";
// in "a\r\x1A\n" the Ctrl-Z ends the text before the LF, leaving "a\r".
INSTANTIATE_TEST_SUITE_P(Cases, DecodeTextModeTest,
                         ::testing::Values(TranslationCase{"", "", "nothing stays nothing"},
                                           TranslationCase{"a\nb\n", "a\nb\n", "bare LF line ends load as they are"},
                                           TranslationCase{"a\r\nb\r\n", "a\nb\n", "CR LF becomes LF"},
                                           TranslationCase{"a\rb\r", "a\rb\r", "a lone CR stays, at the end too"},
                                           TranslationCase{"a\r\r\nb", "a\r\nb",
                                                           "only the CR right before the LF goes"},
                                           TranslationCase{"\r\n\r\n", "\n\n", "empty lines"},
                                           TranslationCase{"ab\x1A"
                                                           "cd\r\n",
                                                           "ab", "Ctrl-Z ends the text"},
                                           TranslationCase{"\x1A"
                                                           "abc",
                                                           "", "Ctrl-Z first leaves nothing"},
                                           TranslationCase{"a\r\x1A\n", "a\r", "a CR cut off by Ctrl-Z is a lone CR"},
                                           TranslationCase{"a\0b\r\n"sv, "a\0b\n"sv, "NUL is an ordinary byte"}));

class EncodeTextModeTest : public ::testing::TestWithParam<TranslationCase> {};

// Encoding puts a CR before every LF without looking at what comes before it, so it is not the
// inverse of decoding: "a\rb\r\n" becomes "a\rb\r\r\n", which decodes to "a\rb\r\n" again.
TEST_P(EncodeTextModeTest, TranslatesLikeTextModeOutput) {
  EXPECT_EQ(EncodeTextMode(GetParam().input), GetParam().expected) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodeTextModeTest,
                         ::testing::Values(TranslationCase{"", "", "nothing stays nothing"},
                                           TranslationCase{"a\nb\n", "a\r\nb\r\n", "each LF gets a CR"},
                                           TranslationCase{"\n\n", "\r\n\r\n", "empty lines"},
                                           TranslationCase{"a\rb\r\n", "a\rb\r\r\n",
                                                           "CRs already there are left alone"},
                                           TranslationCase{"x\x1A"
                                                           "y\0z"sv,
                                                           "x\x1A"
                                                           "y\0z"sv,
                                                           "Ctrl-Z and NUL are written as they are"}));

using testing_support::ManyLines;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Reading a path where nothing exists counts as success: the result is Ok with empty text, and an
// empty file now exists on disk.
TEST(ReadTextFileTest, MissingFileIsCreatedEmpty) {
  TempDir dir;
  const std::string path = dir / "diet.dat";
  const auto result = ReadTextFile(path);
  EXPECT_EQ(result.status, TextReadStatus::Ok);
  EXPECT_EQ(result.text, "");
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << "the missing file was not created";
  EXPECT_EQ(testing_support::ReadBytes(path), "");
}

// The file holds the encoded text, then Ctrl-Z, then one more line; the test passes only if
// decoding undoes the encoding and nothing after the Ctrl-Z reaches the result. The comparison
// goes through EXPECT_TRUE with == so that a failure prints two sizes instead of megabytes of
// text.
TEST(ReadTextFileTest, ReadsLargeFileDecodedAndStopsAtCtrlZ) {
  TempDir dir;
  const std::string path = dir / "diet.dat";
  // Several megabytes, so the text does not fit any small first buffer.
  const std::string text = ManyLines(100'000);
  ASSERT_TRUE(WriteBytes(path, EncodeTextMode(text) + "\x1A"
                                                      "DATE=after-ctrl-z\r\n"));

  const auto result = ReadTextFile(path);
  EXPECT_EQ(result.status, TextReadStatus::Ok);
  EXPECT_TRUE(result.text == text) << "read " << result.text.size() << " bytes, expected " << text.size();
}

TEST(TextModeDecoderTest, PiecesSplitAnywhereDecodeAsTheWhole) {
  // The reader feeds the decoder in pieces: a CR LF pair, a lone CR or a Ctrl-Z may fall on
  // any boundary.
  const std::string_view inputs[] = {
      "a\r\nb\r\n",   "a\rb\r", "a\r\r\nb",   "\r\n\r\n",
      "ab\032cd\r\n",  // 0x1A in the middle
      "a\r\x1A\n",    "\r",     "\r\r\r\n\n", "x\r\n\x1A",
  };
  // Every pair of cuts with cut1 <= cut2, empty pieces included, splits the input into three
  // Feeds; a 6-byte input such as "a\r\nb\r\n" gives 7·8/2 = 28 splits. Finish comes after the
  // last Feed, so a CR that ends the input, as in "\r", is judged only once no LF can follow it.
  for (const std::string_view raw : inputs) {
    const std::string whole = DecodeTextMode(raw);
    for (std::size_t cut1 = 0; cut1 <= raw.size(); ++cut1) {
      for (std::size_t cut2 = cut1; cut2 <= raw.size(); ++cut2) {
        platform::TextModeDecoder decoder;
        std::string text;
        decoder.Feed(raw.substr(0, cut1), text);
        decoder.Feed(raw.substr(cut1, cut2 - cut1), text);
        decoder.Feed(raw.substr(cut2), text);
        decoder.Finish(text);
        EXPECT_EQ(text, whole) << "cut at " << cut1 << " and " << cut2;
      }
    }
  }
}

// Unlike a missing file, which the reader creates, a failed open creates nothing: the directory of
// that name is left as it was, and the missing parent folder is not made.
TEST(ReadTextFileTest, OpenFailuresAreToldApartAndCreateNothing) {
  TempDir dir;
  ASSERT_TRUE(std::filesystem::create_directory(dir / "diet.dat"));

  const auto directory = ReadTextFile(dir / "diet.dat");
  EXPECT_EQ(directory.status, TextReadStatus::OpenFailed) << "a directory of that name";
  EXPECT_TRUE(std::filesystem::is_directory(dir / "diet.dat"));

  const auto noParent = ReadTextFile(dir / "missing/diet.dat");
  EXPECT_EQ(noParent.status, TextReadStatus::OpenFailed) << "the directory does not exist";
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// FileExists asks whether anything at all is at the path, a directory included; a path whose
// parent folder is missing counts as absent.
TEST(FileExistsTest, AnythingAtThePathCounts) {
  TempDir dir;
  ASSERT_TRUE(std::filesystem::create_directory(dir / "sub"));
  ASSERT_TRUE(WriteBytes(dir / "file", ""));
  const std::pair<const char*, bool> cases[] = {
      {"file", true},
      {"sub", true},  // a directory of that name is not a missing file
      {"missing", false},
      {"missing/file", false},
  };
  for (const auto& [name, exists] : cases) {
    EXPECT_EQ(platform::FileExists(dir / name), exists) << name;
  }
}

// Two names are the same file when both lead to one file on disk: a hard link matches the file it
// links to, a separate file with equal bytes does not, and a missing path matches nothing.
TEST(IsSameFileTest, FollowsHardLinks) {
  TempDir dir;
  const std::string path = dir / "diet.dat";
  const std::string other = dir / "other.dat";
  const std::string link = dir / "link.dat";
  ASSERT_TRUE(WriteBytes(path, "x"));
  ASSERT_TRUE(WriteBytes(other, "x"));
  std::filesystem::create_hard_link(path, link);
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {path, path, true},
      {path, link, true},
      {path, other, false},
      {path, dir / "missing", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::IsSameFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

// A text longer than the reader is to hold is not read: the reading stops at the bound, with no
// text. The bound counts the text as decoded.
struct BoundCase {
  std::string_view bytes;
  // The largest decoded text the reader accepts; only text before any Ctrl-Z counts toward it.
  std::size_t maxBytes;
  TextReadStatus status;
  std::string_view text;
  const char* why;
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.why; }

class ReadBoundTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ReadBoundTest, TextPastTheBoundIsNotRead) {
  const BoundCase& c = GetParam();
  TempDir dir;
  ASSERT_TRUE(WriteBytes(dir / "ReportInner.htm", c.bytes));
  // The same file name and a fresh folder serve every row, so the rows differ only in their bytes
  // and bound.
  const auto result = ReadTextFile(dir / "ReportInner.htm", c.maxBytes);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.text, c.text);
}

// "a\r\nb" is four bytes on disk but decodes to three, so a bound of 3 reads it; "abcd" decodes to
// four bytes, one past 3, which gives TooLong with empty text rather than a cut-off "abc".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBoundTest,
    ::testing::Values(BoundCase{"abc", 3, TextReadStatus::Ok, "abc", "text of exactly the bound is read"},
                      BoundCase{"abcd", 3, TextReadStatus::TooLong, "", "one byte past the bound is not"},
                      BoundCase{"a\r\nb", 3, TextReadStatus::Ok, "a\nb", "CR LF counts as the one LF it is read as"},
                      BoundCase{"ab\x1A"
                                "cdef",
                                2, TextReadStatus::Ok, "ab", "what a Ctrl-Z ends is not counted"},
                      BoundCase{"", 0, TextReadStatus::Ok, "", "an empty file within a bound of nothing"}));

}  // namespace
