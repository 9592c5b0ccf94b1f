// The command line on a log in a fresh folder: what it writes to diet.dat, what it prints and
// the status it returns, on every system.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineFixture.h"
#include "FileBytes.h"
#include "TempDir.h"
#include "WorkedExample.h"
#include "cli/CommandLine.h"
#include "platform/TestSeams.h"
#include "platform/Time.h"
#include "platform/files/TextFile.h"

namespace {

using testing_support::CommandLineTest;
using testing_support::kWorkedExampleBytes;
using testing_support::Outcome;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// The log as the first add below leaves it: the CREATOR line, then one record whose seven fields
// each sit on their own CRLF line in a fixed order (DATE, WEIGHT, CHEST, NECK, ARM, LEG, WAIST).
constexpr std::string_view kJanuaryOnly =
    "CREATOR=GIRTHMINDER 1.0\r\n"
    "DATE=2006-01-31\r\nWEIGHT=82.5\r\nCHEST=104\r\nNECK=41\r\nARM=35\r\nLEG=60\r\nWAIST=96\r\n";

// Starts from a folder with no diet.dat. Two adds in a row must leave kWorkedExampleBytes, and the
// second add must back up what the first one wrote.
TEST_F(CommandLineTest, TwoAddsWriteTheLogTheWindowWould) {
  // Each option with its value as a separate argument. Every field is given, so nothing is left
  // blank.
  const Outcome first = Run({"add", "--date", "2006-01-31", "--weight", "82.5", "--chest", "104", "--neck", "41",
                             "--arm", "35", "--leg", "60", "--waist", "96"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(Log(), kJanuaryOnly);
  // The first save has no earlier version to keep, so no backup may appear.
  EXPECT_TRUE(Backups().empty()) << "the log was empty: nothing to back up";

  // The option's other spelling, and the options in another order.
  const Outcome second = Run(
      {"add", "--waist=95", "--leg=59", "--arm=35", "--neck=41", "--chest=103", "--weight=81.9", "--date=2006-02-07"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "Added 2006-02-07\n");
  EXPECT_EQ(Log(), kWorkedExampleBytes) << "the newer entry is the file's last record: the list's top row";
  ASSERT_EQ(Backups().size(), 1U);
  // The backup's name is whatever Backups() lists. Only its bytes are checked: they must be the
  // one-record log.
  EXPECT_EQ(ReadBytes(m_dir / Backups()[0]), kJanuaryOnly) << "the version replaced is kept";
}

// Status 1 means the command was well formed but clashes with the log's contents. The log and the
// backups must stay untouched.
TEST_F(CommandLineTest, ADateAlreadyThereIsRefusedUnlessReplaced) {
  SetLog(kWorkedExampleBytes);
  const Outcome refused = Run({"add", "--date", "2006-01-31", "--weight", "80"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("2006-01-31 is already in the log"), std::string::npos) << refused.err;
  EXPECT_EQ(Log(), kWorkedExampleBytes);
  EXPECT_TRUE(Backups().empty());

  // The window's Update of that row: it keeps its place, the values not given stay.
  const Outcome replaced = Run({"add", "--date", "2006-01-31", "--weight", "80", "--leg", "", "--replace"});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(replaced.out, "Updated 2006-01-31\n");
  // find hits the first record, which is 2006-01-31 because the newer entry comes last. Erasing 11
  // characters turns "WEIGHT=82.5" into "WEIGHT=80", and erasing 6 turns "LEG=60" into the empty
  // "LEG=". The February record, with LEG=59, is untouched.
  std::string expected(kWorkedExampleBytes);
  expected.replace(expected.find("WEIGHT=82.5"), 11, "WEIGHT=80");
  expected.replace(expected.find("LEG=60"), 6, "LEG=");
  EXPECT_EQ(Log(), expected);
}

TEST_F(CommandLineTest, TheDateDefaultsToToday) {
  // 2026-12-13 at noon UTC: the same local day in every time zone from -11 to +11.
  platform::SetClockHook([] { return static_cast<std::time_t>(1797163200); });
  const Outcome outcome = Run({"add", "--weight", "82.5"});
  // The hook is cleared before any ASSERT. A failed assertion returns early, and it would
  // otherwise leave the fixed clock in place for later tests.
  platform::SetClockHook({});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // Fields not given are still written, as empty values, so a record always has all seven lines.
  EXPECT_EQ(Log(),
            "CREATOR=GIRTHMINDER 1.0\r\nDATE=2026-12-13\r\nWEIGHT=82.5\r\nCHEST=\r\nNECK=\r\nARM=\r\nLEG=\r\n"
            "WAIST=\r\n");
}

// One row per command line that must be refused. Status 2 marks a command line that cannot be
// used.
struct RefusedCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* message;  // a part of what stderr says
};

// Lets gtest show the row's name in failure output instead of dumping the struct's bytes.
void PrintTo(const RefusedCase& row, std::ostream* out) { *out << row.name; }

class RefusedCommandTest : public CommandLineTest, public ::testing::WithParamInterface<RefusedCase> {};

// Nothing is read or written for a command line that cannot be used: the folder stays empty
// (no diet.dat is made either), or a log there stays as it was. The command line starts in the
// log's folder, so that a file it names is there too.
TEST_P(RefusedCommandTest, ChangesNothing) {
  const RefusedCase& row = GetParam();
  // The working folder is changed so that relative names such as "diet.dat" in a row resolve to
  // the test's folder. It is restored at the end; only EXPECTs run in between, so that line is
  // always reached.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(m_dir.path());
  // Each row runs twice: first with no log at all, then over the worked example. The second pass
  // checks that an existing log is neither rewritten nor backed up.
  for (const bool withLog : {false, true}) {
    if (withLog) SetLog(kWorkedExampleBytes);
    const Outcome outcome = Run(row.args);
    EXPECT_EQ(outcome.status, row.status) << outcome.err;
    EXPECT_NE(outcome.err.find(row.message), std::string::npos) << outcome.err;
    // "<missing>" is what Log() is expected to give when no diet.dat exists. In the first pass the
    // refusal must not have created one.
    EXPECT_EQ(Log(), withLog ? std::string(kWorkedExampleBytes) : "<missing>");
    EXPECT_TRUE(Backups().empty());
  }
  std::filesystem::current_path(before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandTest,
    ::testing::Values(RefusedCase{"NoCommand", {}, 2, "no command given"},
                      RefusedCase{"UnknownCommand", {"remove"}, 2, "no command remove"},
                      RefusedCase{"AddWithNothing", {"add"}, 2, "add needs a date or a value"},
                      RefusedCase{"AddUnknownOption", {"add", "--hips", "90"}, 2, "add does not take --hips"},
                      RefusedCase{"AddValueMissing", {"add", "--weight"}, 2, "--weight needs a value"},
                      RefusedCase{"AddBlankDate", {"add", "--date", "", "--weight", "1"}, 2, "cannot be blank"},
                      RefusedCase{"AddLineBreak", {"add", "--date", "2007-01-01", "--neck", "4\n1"}, 2, "line break"},
                      RefusedCase{"AddCtrlZ", {"add", "--date", "2007-01-01", "--neck", "4\x1a"}, 2, "line break"},
                      RefusedCase{"ExportBoth", {"export", "--csv", "--json"}, 2, "not both"},
                      RefusedCase{"ExportTwoFiles", {"export", "a.csv", "b.csv"}, 2, "does not take b.csv"},
                      RefusedCase{"ExportIntoTheLog", {"export", "diet.dat"}, 2, "the log itself"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Exit status 4 is expected when diet.dat cannot be read.
TEST_F(CommandLineTest, ALogThatCannotBeReadIsNeverWritten) {
  // A diet.dat that is there but cannot be read as a file: the window would not overwrite it
  // either.
  std::filesystem::create_directory(m_dir / "diet.dat");
  // A file inside makes the folder non-empty, so the check at the end shows that its contents
  // survived too.
  ASSERT_TRUE(WriteBytes(m_dir / "diet.dat/inside", "x"));
  const Outcome outcome = Run({"add", "--date", "2007-01-01", "--weight", "80"});
  EXPECT_EQ(outcome.status, 4);
  EXPECT_NE(outcome.err.find("could not be read whole"), std::string::npos) << outcome.err;
  EXPECT_TRUE(std::filesystem::is_directory(m_dir / "diet.dat"));
  EXPECT_EQ(ReadBytes(m_dir / "diet.dat/inside"), "x");
  EXPECT_TRUE(Backups().empty());
  // Export must fail the same way and print nothing, rather than treat the unreadable log as an
  // empty one.
  const Outcome exported = Run({"export"});
  EXPECT_EQ(exported.status, 4) << "what cannot be read is not exported as an empty log";
  EXPECT_EQ(exported.out, "");
}

TEST_F(CommandLineTest, ALogWithLinesTheWriterDropsGetsAKeptBackup) {
  // A comment line before the records, which the writer does not write back.
  const std::string log = "# my notes\r\n" + std::string(kWorkedExampleBytes);
  SetLog(log);
  ASSERT_EQ(Run({"add", "--date", "2007-01-01"}).status, 0);
  ASSERT_EQ(Backups().size(), 1U);
  // The backup's name carries ".kept.bak". It holds the exact original bytes, comment line
  // included.
  EXPECT_NE(Backups()[0].find(".kept.bak"), std::string::npos) << Backups()[0];
  EXPECT_EQ(ReadBytes(m_dir / Backups()[0]), log);
}

TEST_F(CommandLineTest, ExportsInTheListsOrderAsTyped) {
  // Values as typed, with what CSV and JSON must quote or escape.
  SetLog(
      "CREATOR=GIRTHMINDER 1.0\r\n"
      "DATE=2006-01-31\r\nWEIGHT=82,5\r\nCHEST=10\"4\r\nNECK=\xc3\xa9t\xc3\xa9\r\nARM=a\\b\r\nLEG=\tx\r\nWAIST=\xe9\r\n"
      "\r\n"
      "DATE=2006-02-07\r\nWEIGHT=81.9\r\nCHEST=103\r\nNECK=41\r\nARM=35\r\nLEG=59\r\nWAIST=95\r\n");
  const Outcome csv = Run({"export"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  // Rows come newest first, with CRLF line ends. A value holding a comma or a quote is quoted, and
  // inner quotes are doubled ("10\"4" becomes "10""4"). A tab and the lone byte 0xE9 pass through
  // unchanged.
  EXPECT_EQ(csv.out,
            "Date,Weight,Chest,Neck,Arm,Leg,Waist\r\n"
            "2006-02-07,81.9,103,41,35,59,95\r\n"
            "2006-01-31,\"82,5\",\"10\"\"4\",\xc3\xa9t\xc3\xa9,a\\b,\tx,\xe9\r\n");
  // "-" as the file name means standard output, so the bytes must match the plain export.
  EXPECT_EQ(Run({"export", "--csv", "-"}).out, csv.out);

  const Outcome json = Run({"export", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(
      json.out,
      "[\n"
      "  {\"date\": \"2006-02-07\", \"weight\": \"81.9\", \"chest\": \"103\", \"neck\": \"41\", \"arm\": \"35\", "
      "\"leg\": \"59\", \"waist\": \"95\"},\n"
      "  {\"date\": \"2006-01-31\", \"weight\": \"82,5\", \"chest\": \"10\\\"4\", \"neck\": \"\xc3\xa9t\xc3\xa9\", "
      "\"arm\": \"a\\\\b\", \"leg\": \"\\u0009x\", \"waist\": \"\\u00e9\"}\n"
      "]\n");

  // To a file: the same bytes, and nothing on the output.
  const Outcome toFile = Run({"--json", "export", "out.json"});  // options go anywhere after --folder
  // Status 2 here is the usage error for an option placed before the command.
  EXPECT_EQ(toFile.status, 2) << "--json before the command is no option of the program";
  const Outcome written = Run({"export", "--json", m_dir / "out.json"});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(ReadBytes(m_dir / "out.json"), json.out);

  // The CSV, with the byte of an 8-bit code page, imported into no log gives the same log.
  const std::string log = Log();
  // Round trip: the CSV written above is imported into a folder with no log. It must rebuild the
  // log byte for byte, including the raw 0xE9 byte.
  ASSERT_TRUE(WriteBytes(m_dir / "out.csv", csv.out));
  ASSERT_TRUE(std::filesystem::remove(m_dir / "diet.dat"));
  const Outcome imported = Run({"import", m_dir / "out.csv"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(Log(), log);
}

// Export of no log succeeds and prints only the CSV header or an empty JSON array. It must not
// create diet.dat.
TEST_F(CommandLineTest, ExportOfNoLogLeavesNoLogBehind) {
  const Outcome csv = Run({"export"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out, "Date,Weight,Chest,Neck,Arm,Leg,Waist\r\n");
  EXPECT_EQ(Run({"export", "--json"}).out, "[]\n");
  EXPECT_EQ(Log(), "<missing>");
}

TEST_F(CommandLineTest, ReportWritesWhatTheWindowsReportWrites) {
  SetLog(kWorkedExampleBytes);
  // The outer template's #LINKS# receives the inner template once per entry, with #DATE# and
  // #WEIGHT# filled in from that entry.
  ASSERT_TRUE(WriteBytes(m_dir / "ReportOutter.htm", "<ul>\n#LINKS#</ul>\n"));
  ASSERT_TRUE(WriteBytes(m_dir / "ReportInner.htm", "<li>#DATE# #WEIGHT#</li>\n"));
  const Outcome outcome = Run({"report"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_NE(outcome.out.find("Report.htm"), std::string::npos) << outcome.out;
  // The list's order, top row first, in text mode.
  EXPECT_EQ(ReadBytes(m_dir / "Report.htm"),
            "<ul>\r\n<li>2006-02-07 81.9</li>\r\n<li>2006-01-31 82.5</li>\r\n</ul>\r\n");
  EXPECT_TRUE(m_opened.empty()) << "only --open opens it";
  EXPECT_EQ(Log(), kWorkedExampleBytes);

  // This makes the fixture's opener fail. The report still counts as written, so the status stays
  // 0, and the failure is only reported on stderr.
  m_openerTakesIt = false;
  const Outcome opened = Run({"report", "--open"});
  EXPECT_EQ(opened.status, 0);
  EXPECT_EQ(m_opened, std::vector<std::string>{"Report.htm"});
  EXPECT_NE(opened.err.find("girthminder: Report: The report was written to\n  "), std::string::npos) << opened.err;
  EXPECT_NE(opened.err.find("but no program could open it"), std::string::npos) << opened.err;
}

TEST_F(CommandLineTest, ReportsBoxesGoToTheErrorOutput) {
  // No log, no templates: both made empty, as the window makes them, and an empty report.
  const Outcome empty = Run({"report"});
  ASSERT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(ReadBytes(m_dir / "Report.htm"), "");
  EXPECT_EQ(ReadBytes(m_dir / "ReportInner.htm"), "");
  EXPECT_EQ(Log(), "<missing>");

  // A template that is a folder, and a Report.htm that is one: the window's boxes, in its order.
  std::filesystem::remove(m_dir / "ReportInner.htm");
  std::filesystem::create_directory(m_dir / "ReportInner.htm");
  std::filesystem::remove(m_dir / "Report.htm");
  std::filesystem::create_directory(m_dir / "Report.htm");
  const Outcome failed = Run({"report", "--open"});
  EXPECT_EQ(failed.status, 4);
  // Everything before "Report.htm was not written" must match exactly: the loading error first,
  // then the two Error Log lines, in this order.
  EXPECT_EQ(failed.err.substr(0, failed.err.find("Report.htm was not written")),
            "girthminder: Error: Error loading file\n"
            "girthminder: Error Log: Could not write to report file\n"
            "girthminder: Error Log: ");
  EXPECT_TRUE(m_opened.empty()) << "a report not written is not opened";
  // --html is no option of report, so this is a usage error.
  EXPECT_EQ(Run({"report", "--html"}).status, 2);
}

TEST_F(CommandLineTest, AWindowsMarkOnTheLogRefusesAnAddUnlessForced) {
  SetLog(kWorkedExampleBytes);
  EXPECT_FALSE(platform::IsMarkedInUse(m_dir / "diet.dat"));
  {
    // The mark lasts for this block. While it exists, an add is refused with status 3, but reading
    // the log is still allowed.
    const platform::InUseMark mark(m_dir / "diet.dat");
    EXPECT_TRUE(platform::IsMarkedInUse(m_dir / "diet.dat"));
    const Outcome refused = Run({"add", "--date", "2007-01-01"});
    EXPECT_EQ(refused.status, 3);
    EXPECT_NE(refused.err.find("window has diet.dat open"), std::string::npos) << refused.err;
    EXPECT_EQ(Log(), kWorkedExampleBytes);
    EXPECT_EQ(Run({"export"}).status, 0) << "reading the log leaves the window's entries alone";
    // --force writes despite the mark. This forced entry is the one checked at the end of the
    // test.
    EXPECT_EQ(Run({"add", "--date", "2007-01-01", "--force"}).status, 0);
  }
  // After the block the mark is gone, so a plain add succeeds without --force.
  EXPECT_FALSE(platform::IsMarkedInUse(m_dir / "diet.dat")) << "the mark goes with its holder";
  EXPECT_EQ(Run({"add", "--date", "2007-01-02"}).status, 0);
  EXPECT_NE(Log().find("DATE=2007-01-01"), std::string::npos);
}

TEST_F(CommandLineTest, HelpVersionAndAFolderThatIsNotThere) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: girthminder"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);
  // --version is honoured even after a command, prints "girthminder 1." followed by the rest, and
  // exits 0.
  const Outcome version = Run({"add", "--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with a start position of 0 only matches at the beginning, so this is a prefix test.
  EXPECT_EQ(version.out.rfind("girthminder 1.", 0), 0U) << version.out;

  const std::string here = platform::CurrentFolder();
  // A --folder that does not exist is a usage error (status 2). The process's current folder must
  // be the same afterwards, and no log may be made anywhere.
  const Outcome missing = Run({"--folder", m_dir / "nowhere", "add", "--date", "2007-01-01"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot use the folder"), std::string::npos) << missing.err;
  EXPECT_EQ(platform::CurrentFolder(), here) << "the current folder is the caller's again";
  EXPECT_EQ(Log(), "<missing>");
}

}  // namespace
