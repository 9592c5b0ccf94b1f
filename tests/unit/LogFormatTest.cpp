/*
 * Tests the log's writer and its loader. FormatLog turns entries into the program's CR LF file,
 * and LogParser is fed text after the text-mode reader has decoded it; it hands each committed
 * entry to a callback. Parse and Format from the test support wrap the two, so most tests go from
 * entries to bytes and back. Other tests drive LogParser directly: text cut at any point must
 * parse as the whole, MetUnwritten tells whether a save would leave out something that was loaded,
 * and a parser given a line bound stops at the first longer line. Results are read only after Feed
 * and then Finish.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LogText.h"
#include "WorkedExample.h"
#include "platform/files/TextFile.h"
#include "storage/format/LogFormat.h"

namespace {

using namespace std::string_view_literals;
using testing_support::Entries;
using testing_support::Format;
using testing_support::kFebruary;
using testing_support::kJanuary;
using testing_support::kWorkedExampleBytes;
using testing_support::Parse;

// Fields go in file order: date, weight, chest, neck, arm, leg, waist. Any field left out is
// empty, so Entry("A", "1") is a record with only a date and a weight.
MeasurementEntry Entry(std::string date, std::string weight = "", std::string chest = "", std::string neck = "",
                       std::string arm = "", std::string leg = "", std::string waist = "") {
  return {std::move(date), std::move(weight), std::move(chest), std::move(neck),
          std::move(arm),  std::move(leg),    std::move(waist)};
}

// Two entries in file order, and the 179 bytes they are saved as.
const Entries kExampleEntries = {kJanuary, kFebruary};
constexpr std::string_view kExampleBytes = kWorkedExampleBytes;

TEST(LogFormatTest, WorkedExampleByteForByteAndBack) {
  const std::string bytes = Format(kExampleEntries);
  EXPECT_EQ(bytes.size(), 179u);
  EXPECT_EQ(bytes, kExampleBytes);
  // The bytes are parsed after the same text-mode decoding the real reader applies, not as raw CR
  // LF bytes.
  EXPECT_EQ(Parse(platform::DecodeTextMode(bytes)), kExampleEntries);
}

TEST(LogFormatTest, EmptyLogIsEmptyFileWithoutHeader) {
  // The cell callback takes an entry index and a field and returns a view of that cell. With zero
  // entries it must never be called, and not even the header is written.
  const std::string bytes = storage::FormatLog(0, [](std::size_t, int) -> std::string_view {
    ADD_FAILURE() << "no cell of an empty log may be asked for";
    return {};
  });
  EXPECT_EQ(bytes, "");
}

TEST(LogFormatTest, SingleEntryHasNoEmptyLineAndValuesAreVerbatim) {
  // Blanks, "=", non-ASCII bytes and a lone CR are written as they are; an LF inside a value
  // would be turned into CR LF by the text-mode stream, so it is written that way.
  const Entries entries = {Entry("  2006-03-05", "82.5   ", "a=b", "\xE9\xFF", "x\ry", "", "1\n2")};
  EXPECT_EQ(Format(entries),
            "CREATOR=GIRTHMINDER 1.0\r\n"
            "DATE=  2006-03-05\r\n"
            "WEIGHT=82.5   \r\n"
            "CHEST=a=b\r\n"
            "NECK=\xE9\xFF\r\n"
            "ARM=x\ry\r\n"
            "LEG=\r\n"
            "WAIST=1\r\n2\r\n");
}

struct LoadCase {
  const char* why;
  std::string_view text;  // decoded, as the text-mode reader delivers it
  Entries expected;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.why; }

class ParseLogTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ParseLogTest, LoadsKeyLinesIntoRecords) {
  EXPECT_EQ(Parse(GetParam().text), GetParam().expected) << GetParam().why;
}

// In "a field a record lacks", B has no CHEST line and keeps A's 104, while its own NECK=40
// replaces 41. In "DATE alone", the bare DATE commits A with weight 1; WEIGHT=2 is then staged
// under an empty date and is committed with B. Keys count only in upper case at the very start of
// the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLogTest,
    ::testing::Values(
        LoadCase{"empty file", "", {}}, LoadCase{"header alone", "CREATOR=GIRTHMINDER 1.0\n", {}},
        LoadCase{"keys in other case or padded with blanks are ignored",
                 "DATE=A\nWEIGHT=1\ndate=B\n DATE=C\nDATE =D\nweight=2\n WEIGHT=3\n",
                 {Entry("A", "1")}},
        LoadCase{"every = after the first belongs to the value",
                 "DATE=2006-01-31=x\nWEIGHT==1=\n",
                 {Entry("2006-01-31=x", "=1=")}},
        LoadCase{"trailing white space goes, leading stays",
                 "DATE=A \t\v\f\r\nWEIGHT=  82.5   \nCHEST=   \n",
                 {Entry("A", "  82.5")}},
        LoadCase{"DATE alone commits and empties the date; later values carry on",
                 "DATE=A\nWEIGHT=1\nDATE\nWEIGHT=2\nDATE=B\n",
                 {Entry("A", "1"), Entry("B", "2")}},
        LoadCase{"a field a record lacks keeps the record before's value",
                 "DATE=A\nCHEST=104\nNECK=41\n\nDATE=B\nNECK=40\n",
                 {Entry("A", "", "104", "41"), Entry("B", "", "104", "40")}},
        LoadCase{"key lines before DATE overwrite the entry still staged",
                 "DATE=A\nWEIGHT=1\nWEIGHT=2\nDATE=B\n",
                 {Entry("A", "2"), Entry("B", "2")}},
        LoadCase{"an empty date is never committed, its values carry on",
                 "DATE=\nWEIGHT=1\nDATE=B\nDATE=   \n",
                 {Entry("B", "1")}},
        LoadCase{"equal dates both load, in file order",
                 "DATE=A\nWEIGHT=1\nDATE=A\nWEIGHT=2\n",
                 {Entry("A", "1"), Entry("A", "2")}},
        LoadCase{"a last line without LF is still read", "DATE=A\nWAIST=96", {Entry("A", "", "", "", "", "", "96")}},
        LoadCase{"a last DATE line without LF is still committed", "DATE=A\nDATE=B", {Entry("A"), Entry("B")}},
        LoadCase{"blank lines, keyless lines and unknown keys are skipped",
                 "\n\n   \n=x\nfoo\nCREATOR=DATE\nDATE=A\nHEIGHT=2\n",
                 {Entry("A")}}));

TEST(LogFormatTest, CrLfAndBareLfLoadAlike) {
  const std::string lf = "CREATOR=GIRTHMINDER 1.0\nDATE=A\nWEIGHT=1\n\nDATE=B\nWEIGHT=2\n";
  const Entries expected = {Entry("A", "1"), Entry("B", "2")};
  EXPECT_EQ(Parse(platform::DecodeTextMode(lf)), expected);
  // EncodeTextMode adds the CRs a saved file holds and decoding takes them out again, so both
  // routes must give the same entries.
  EXPECT_EQ(Parse(platform::DecodeTextMode(platform::EncodeTextMode(lf))), expected);
}

// Random logs survive save and load unchanged: values with inner blanks, "=", non-ASCII and
// control bytes, and lone CRs; never an LF or Ctrl-Z (the edits cannot hold them) and never
// trailing white space (the loader trims it, on purpose).
TEST(LogFormatTest, RandomLogsRoundTripByteForByte) {
  // A fixed seed makes every round the same on every run, so the round named in a failure can be
  // looked into again.
  std::mt19937 random(20060131);
  const auto below = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  // The sv literal keeps the embedded NUL inside the pool instead of ending the text there.
  // Blanks, tabs, = and CR appear twice so they are picked more often. No LF is in the pool.
  const std::string_view pool =
      "abcXYZ0123456789.-,  \t\t==\r\r\v\f\0\x80\xA4\xC3\xE9\xFF"
      "\x01\x7F"sv;
  const std::string_view trailing = " \t\r\n\v\f";
  const auto value = [&](bool nonEmpty) {
    std::string v;
    const std::uint32_t length = below(12);
    for (std::uint32_t i = 0; i < length; ++i) v += pool[below(static_cast<std::uint32_t>(pool.size()))];
    while (!v.empty() && trailing.find(v.back()) != std::string_view::npos) v.pop_back();
    // A record is committed only with a non-empty date, so a date that came out empty is given a
    // fixed value; otherwise its entry would vanish on loading.
    if (nonEmpty && v.empty()) v = "2006-01-01";
    return v;
  };

  for (int round = 0; round < 300; ++round) {
    // There are zero to seven entries, so the empty log, which formats to no bytes at all, is
    // covered too.
    Entries entries(below(8));
    for (auto& entry : entries) {
      for (int field = 0; field < kFieldCount; ++field) {
        entry[static_cast<std::size_t>(field)] = value(field == kDate);
      }
    }
    const std::string bytes = Format(entries);
    const Entries loaded = Parse(platform::DecodeTextMode(bytes));
    ASSERT_EQ(loaded, entries) << "round " << round;
    // Formatting what was loaded must give back the very same bytes, not merely equal entries.
    ASSERT_EQ(Format(loaded), bytes) << "round " << round;
    // Only MetUnwritten is checked here, so a callback that discards entries is enough.
    storage::LogParser parser([](const MeasurementEntry&) {});
    parser.Feed(platform::DecodeTextMode(bytes));
    parser.Finish();
    ASSERT_FALSE(parser.MetUnwritten()) << "round " << round << ": the program's own file drops nothing";
  }
}

TEST(LogParserTest, PiecesSplitAnywhereParseAsTheWhole) {
  // The loader parses the log as it is read, in pieces: a line, a key or a value may be split.
  const std::string_view texts[] = {
      "CREATOR=GIRTHMINDER 1.0\nDATE=2006-01-31\nWEIGHT=82.5 \nCHEST=104\n\nDATE=2006-02-07\nNECK=41",
      "DATE=a\nDATE=b\nARM=1\n",
      "\n\nDATE=x\n  WEIGHT=ignored\nWEIGHT=kept\t\n",
      "",
      "CREATOR=GIRTHMINDER 1.0\nDATE=a\nWEIGHT=\nCHEST=\nNECK=\nARM=\nLEG=\nWAIST=9\n",
  };
  // collect builds a callback that appends to the given vector by reference. Each vector is
  // declared before its parser, so the vector outlives the callback that refers to it.
  const auto collect = [](Entries& into) { return [&into](const MeasurementEntry& e) { into.push_back(e); }; };
  for (const std::string_view text : texts) {
    Entries whole;
    storage::LogParser wholeParser(collect(whole));
    wholeParser.Feed(text);
    wholeParser.Finish();
    // Every pair of cuts is tried, with empty pieces allowed at either end or in the middle, so a
    // cut can fall inside a key, a value or between CR and LF. The work grows with the square of
    // the text's length.
    for (std::size_t cut1 = 0; cut1 <= text.size(); ++cut1) {
      for (std::size_t cut2 = cut1; cut2 <= text.size(); ++cut2) {
        Entries pieces;
        storage::LogParser parser(collect(pieces));
        parser.Feed(text.substr(0, cut1));
        parser.Feed(text.substr(cut1, cut2 - cut1));
        parser.Feed(text.substr(cut2));
        parser.Finish();
        EXPECT_EQ(pieces, whole) << "cut at " << cut1 << " and " << cut2 << " of: " << text;
        // Whether a save would drop something must not depend on where the text was cut either.
        EXPECT_EQ(parser.MetUnwritten(), wholeParser.MetUnwritten()) << "cut at " << cut1 << " and " << cut2;
      }
    }
  }
}

// Whether a save drops bytes of the file loaded: anything but the header and whole records in
// the writer's order. Texts are as the reader gives them (LF line ends).
struct UnwrittenCase {
  const char* name;
  std::string text;
  bool unwritten;
};

void PrintTo(const UnwrittenCase& c, std::ostream* out) { *out << c.name; }

// The worked example as the reader delivers it, with LF line ends.
const std::string kExampleText = platform::DecodeTextMode(testing_support::kWorkedExampleBytes);
// One whole record in the writer's key order, for the cases that put it after a note, another
// header or blank lines.
const std::string kRecord = "DATE=2006-03-01\nWEIGHT=80\nCHEST=1\nNECK=2\nARM=3\nLEG=4\nWAIST=5\n";

class UnwrittenTest : public ::testing::TestWithParam<UnwrittenCase> {};

TEST_P(UnwrittenTest, TellsWhetherTheWriterLeavesSomethingOut) {
  const UnwrittenCase& c = GetParam();
  storage::LogParser parser([](const MeasurementEntry&) {});
  parser.Feed(c.text);
  parser.Finish();
  EXPECT_EQ(parser.MetUnwritten(), c.unwritten) << c.text;
}

// Only a header followed by whole records, in the writer's key order with one blank line between
// records, counts as fully written. A second blank line, one at the end, a note, a missing or
// foreign header, a key out of order or repeated, an empty date, a cut record or CR-only line ends
// each make MetUnwritten true. A missing last line end does not, and neither do blanks the writer
// wrote itself.
INSTANTIATE_TEST_SUITE_P(
    Logs, UnwrittenTest,
    ::testing::Values(
        // What the program writes, and what reads the same: nothing is dropped.
        UnwrittenCase{"EmptyFile", "", false}, UnwrittenCase{"WorkedExample", kExampleText, false},
        UnwrittenCase{"HeaderAlone", "CREATOR=GIRTHMINDER 1.0\n", false},
        UnwrittenCase{"LastLineWithoutLineEnd", kExampleText.substr(0, kExampleText.size() - 1), false},
        UnwrittenCase{"EmptyValuesAndEqualsInValues",
                      "CREATOR=GIRTHMINDER 1.0\nDATE=a=b\nWEIGHT=\nCHEST=\nNECK==\nARM=\nLEG=\nWAIST=\n", false},
        UnwrittenCase{"TrailingBlanksTheWriterWroteItself",
                      "CREATOR=GIRTHMINDER 1.0\nDATE=x\nWEIGHT=82.5   \nCHEST=\t\nNECK=\nARM=\nLEG=\nWAIST=\n", false},
        // What a save leaves out.
        UnwrittenCase{"ANoteFirst", "# since the operation\n" + kExampleText, true},
        UnwrittenCase{"ANoteLast", kExampleText + "# after breakfast\n", true},
        UnwrittenCase{"ANoteBetweenRecords", kExampleText + "# moved house\n\n" + kRecord, true},
        UnwrittenCase{"NoHeader", kRecord, true},
        UnwrittenCase{"AnotherProgramsHeader", "CREATOR=SOMETHING ELSE\n" + kRecord, true},
        UnwrittenCase{"LowerCaseKey", "CREATOR=GIRTHMINDER 1.0\ndate=x\n", true},
        UnwrittenCase{"IndentedKey", "CREATOR=GIRTHMINDER 1.0\n DATE=x\nWEIGHT=\nCHEST=\nNECK=\nARM=\nLEG=\nWAIST=\n",
                      true},
        UnwrittenCase{"UnknownKeyInARecord", "CREATOR=GIRTHMINDER 1.0\nDATE=x\nHIP=90\nWEIGHT=\n", true},
        UnwrittenCase{"KeysInAnotherOrder",
                      "CREATOR=GIRTHMINDER 1.0\nDATE=x\nCHEST=1\nWEIGHT=2\nNECK=\nARM=\nLEG=\nWAIST=\n", true},
        UnwrittenCase{"AKeyTwice",
                      "CREATOR=GIRTHMINDER 1.0\nDATE=x\nWEIGHT=1\nWEIGHT=2\nCHEST=\nNECK=\nARM=\nLEG=\nWAIST=\n", true},
        UnwrittenCase{"ARecordWithoutADate",
                      "CREATOR=GIRTHMINDER 1.0\nDATE=\nWEIGHT=\nCHEST=\nNECK=\nARM=\nLEG=\nWAIST=\n", true},
        UnwrittenCase{"ARecordCutShort", "CREATOR=GIRTHMINDER 1.0\nDATE=x\nWEIGHT=1\n", true},
        UnwrittenCase{"TwoBlankLines", "CREATOR=GIRTHMINDER 1.0\n" + kRecord + "\n\n" + kRecord, true},
        UnwrittenCase{"ABlankLineAtTheEnd", kExampleText + "\n", true},
        UnwrittenCase{"OldMacLineEnds", "CREATOR=GIRTHMINDER 1.0\rDATE=x\rWEIGHT=1\r", true}),
    [](const ::testing::TestParamInfo<UnwrittenCase>& info) { return std::string(info.param.name); });

// A line longer than the parser holds ends the reading: the parser drops that line, takes
// nothing after it, and says so; the record before it is still committed. The bound is one
// line's bytes, wherever the pieces cut it. (The program's own bound, on a real file: the
// dialog tests' UnreadableLogTest.)
constexpr std::size_t kLineBound = 10;

struct LineBoundCase {
  const char* why;
  std::vector<std::string_view> pieces;
  bool tooLong;
  std::size_t piecesTaken;  // before Feed says to stop
  Entries expected;
};

void PrintTo(const LineBoundCase& c, std::ostream* os) { *os << c.why; }

class LineBoundTest : public ::testing::TestWithParam<LineBoundCase> {};

TEST_P(LineBoundTest, ALineLongerThanTheBoundEndsTheReading) {
  const LineBoundCase& c = GetParam();
  Entries entries;
  // The parser gets kLineBound, 10 bytes a line, and its callback keeps every committed entry in
  // order.
  storage::LogParser parser([&entries](const MeasurementEntry& entry) { entries.push_back(entry); }, kLineBound);
  std::size_t taken = 0;
  for (const std::string_view piece : c.pieces) {
    // The count is raised before Feed, so the piece whose Feed returns false is counted in taken.
    ++taken;
    if (!parser.Feed(piece)) break;
  }
  // Finish runs even after Feed said to stop; that is what commits the record staged before the
  // long line.
  parser.Finish();
  EXPECT_EQ(parser.TooLong(), c.tooLong);
  EXPECT_EQ(taken, c.piecesTaken) << "Feed tells the reader to stop at the piece that passed the bound";
  EXPECT_EQ(entries, c.expected);
}

// "NOTE=12345" is exactly 10 bytes and is read. "NOTE=123456" is 11 bytes and stops the reading,
// so DATE=B after it is never met and only A, committed by Finish, loads. "WEIGHT=1   " is 11
// bytes as well: the bound counts the line before trailing blanks are trimmed. "WEIGHT=1234" shows
// that a known key's line is dropped like any other.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineBoundTest,
    ::testing::Values(
        LineBoundCase{"A line of exactly the bound is read",
                      {"DATE=A\nNOTE=12345\nDATE=B\n"},
                      false,
                      1,
                      {Entry("A"), Entry("B")}},
        LineBoundCase{"The same line cut across pieces",
                      {"DATE=A\nNOTE=1", "23", "45\nDATE=B\n"},
                      false,
                      3,
                      {Entry("A"), Entry("B")}},
        LineBoundCase{"One byte past the bound within a piece",
                      {"DATE=A\nNOTE=123456\nDATE=B\n", "DATE=C\n"},
                      true,
                      1,
                      {Entry("A")}},
        LineBoundCase{"One byte past the bound across pieces",
                      {"DATE=A\nNOTE=1", "23456", "\nDATE=B\n", "DATE=C\n"},
                      true,
                      2,
                      {Entry("A")}},
        LineBoundCase{
            "A piece that begins a line already past the bound", {"DATE=A\n", "NOTE=123456"}, true, 2, {Entry("A")}},
        LineBoundCase{"A value past the bound is left out", {"DATE=A\nWEIGHT=1234\n"}, true, 1, {Entry("A")}},
        LineBoundCase{
            "A last line without line end past the bound", {"DATE=A\n", "NOTE=1234", "56"}, true, 3, {Entry("A")}},
        LineBoundCase{"The bound is for each line, not the whole text",
                      {"DATE=A\nNOTE=12345\nNOTE=12345\n", "NOTE=12345\nDATE=B\n"},
                      false,
                      2,
                      {Entry("A"), Entry("B")}},
        LineBoundCase{
            "Trailing blanks are part of the line as read", {"DATE=A\nWEIGHT=1   \n"}, true, 1, {Entry("A")}}));

}  // namespace
