// `girthminder import`: the CSV shapes that other trackers, spreadsheets, the report and the
// export itself write, what the import adds, skips and leaves alone, and the files it refuses
// with the log unchanged.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "CommandLineFixture.h"
#include "LogText.h"
#include "WorkedExample.h"
#include "platform/files/TextFile.h"

namespace {

using testing_support::CommandLineTest;
using testing_support::Entries;
using testing_support::Format;
using testing_support::kWorkedExampleBytes;
using testing_support::Outcome;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Substring test: the checks below look for phrases inside the command's output rather than
// comparing the whole text, so the wording around each phrase can change without breaking them.
bool Has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// An openScale export: every column it writes, quoted, in alphabetical order; 0 and empty for
// what was not measured, two weigh-ins on one day, newest first.
constexpr std::string_view kOpenScale =
    "\"biceps\",\"bone\",\"caliper1\",\"caliper2\",\"caliper3\",\"calories\",\"chest\",\"comment\",\"dateTime\","
    "\"fat\",\"hip\",\"lbm\",\"muscle\",\"neck\",\"thigh\",\"visceralFat\",\"waist\",\"water\",\"weight\"\n"
    "\"0.0\",\"3.1\",\"0.0\",\"0.0\",\"0.0\",\"0.0\",\"0.0\",\"\",\"2024-03-08 19:10\",\"24.1\",\"0.0\",\"0.0\","
    "\"38.2\",\"0.0\",\"0.0\",\"0.0\",\"0.0\",\"55.0\",\"81.9\"\n"
    "\"35.5\",\"3.1\",\"0.0\",\"0.0\",\"0.0\",\"0.0\",\"104.0\",\"after a run, \"\"light\"\"\",\"2024-03-08 07:30\","
    "\"24.3\",\"101.0\",\"0.0\",\"38.0\",\"41.0\",\"60.0\",\"9.0\",\"96.0\",\"54.8\",\"82.1\"\n"
    "\"35.0\",\"\",\"\",\"\",\"\",\"\",\"104.5\",\"\",\"2024-03-01 07:30\",\"\",\"\",\"\",\"\",\"41.5\",\"60.5\","
    "\"\",\"97.0\",\"\",\"82.5\"\n";

// The same export from an older openScale: day, month and year with dots.
constexpr std::string_view kOpenScaleOld =
    "\"biceps\",\"chest\",\"comment\",\"dateTime\",\"neck\",\"thigh\",\"waist\",\"weight\"\n"
    "\"35.0\",\"104.5\",\"\",\"01.03.2024 07:30\",\"41.5\",\"60.5\",\"97.0\",\"82.5\"\n";

// wger's weight export.
constexpr std::string_view kWger = "Date,Weight\n2024-03-08,82.1\n2024-03-01,82.5\n";

// The report's download, with its byte-order mark and CR LF, each value as read beside it as
// typed, a ' before what a spreadsheet would take for a formula, and the note.
constexpr std::string_view kReportCsv =
    "\xEF\xBB\xBF"
    "Date,Date as typed,Weight (kg),Weight as typed,Chest (cm),Chest as typed,Neck (cm),Neck as typed,"
    "Arm (cm),Arm as typed,Leg (cm),Leg as typed,Waist (cm),Waist as typed,Note\r\n"
    "2024-03-08,2024-03-08,83.915,13 st 3 lb,104,104,,0,35.5,35.5,60,60,96.5,96\xC2\xBD,\"neck 0: left out, a "
    "slip\"\r\n"
    "2024-03-01,2024-03-01,82.5,82.5,,'-1+1,41.5,41.5,35,35,60.5,60.5,97,97,chest -1+1: not read as a number\r\n";

// The same download for spreadsheets with decimal commas.
constexpr std::string_view kReportCsvComma =
    "\xEF\xBB\xBF"
    "Date;Date as typed;Weight (kg);Weight as typed;Chest (cm);Chest as typed;Neck (cm);Neck as typed;"
    "Arm (cm);Arm as typed;Leg (cm);Leg as typed;Waist (cm);Waist as typed;Note\r\n"
    "2024-03-01;2024-03-01;82,5;82,5;104,5;104,5;41,5;41,5;35;35;60,5;60,5;97;97;\r\n";

// A spreadsheet's own: a byte-order mark, CR LF, semicolons, German names, a column in pounds
// and one the import does not know.
constexpr std::string_view kSpreadsheet =
    "\xEF\xBB\xBF"
    "Datum;Gewicht (lb);Bauchumfang;Puls\r\n"
    "2024-03-01T07:30:00+01:00;182;97,0;62\r\n"
    "2024-03-02;181.5 lb;96,5;60\r\n";

// Builds a MeasurementEntry from seven strings in the order date, weight, chest, neck, arm, leg,
// waist. An empty string stands for not measured, and values stay text exactly as the log should
// hold them, for example "13 st 3 lb" or "82,5".
MeasurementEntry Entry(const char* date, const char* weight, const char* chest, const char* neck, const char* arm,
                       const char* leg, const char* waist) {
  return {date, weight, chest, neck, arm, leg, waist};
}

// One CSV layout the import should recognise, the entries it must produce from an empty log, and
// the phrase it prints naming how it read the file.
struct ShapeCase {
  const char* name;
  std::string_view file;
  Entries expected;  // diet.dat afterwards, in file order
  // Matched as a substring, so a shorter prefix such as "an openScale export" is enough for a case
  // where the column list is not checked.
  std::string_view shape;
};

// Each case traces one layout. For openScale, the two 2024-03-08 rows give 82.1 and arm 35.5 from
// the 07:30 row, and the 0.0 cells count as empty. For the report, weight comes from "Weight as
// typed", not the kg column (83.915). Chest "'-1+1" loses its leading ', and neck typed as 0
// becomes empty. Decimal commas stay as typed. In the spreadsheet, "Gewicht (lb)" adds " lb" to
// 182 but not to "181.5 lb", the time and offset are dropped from the date, and "Puls" is ignored.
TEST_F(CommandLineTest, EachShapeOfCsvComesInAsTheLogsEntries) {
  const std::vector<ShapeCase> cases = {
      {"openScale",
       kOpenScale,
       {Entry("2024-03-01", "82.5", "104.5", "41.5", "35.0", "60.5", "97.0"),
        Entry("2024-03-08", "82.1", "104.0", "41.0", "35.5", "60.0", "96.0")},
       "an openScale export: the date from \"dateTime\", weight from \"weight\", chest from \"chest\", neck from "
       "\"neck\", arm from \"biceps\", leg from \"thigh\", waist from \"waist\""},
      {"older openScale",
       kOpenScaleOld,
       {Entry("2024-03-01", "82.5", "104.5", "41.5", "35.0", "60.5", "97.0")},
       "an openScale export"},
      {"wger",
       kWger,
       {Entry("2024-03-01", "82.5", "", "", "", "", ""), Entry("2024-03-08", "82.1", "", "", "", "", "")},
       "a CSV file: the date from \"Date\", weight from \"Weight\"."},
      {"the report's CSV",
       kReportCsv,
       {Entry("2024-03-01", "82.5", "-1+1", "41.5", "35", "60.5", "97"),
        Entry("2024-03-08", "13 st 3 lb", "104", "", "35.5", "60", "96\xC2\xBD")},
       "the report's CSV download: the date from \"Date\", weight from \"Weight as typed\""},
      {"the report's CSV for decimal commas",
       kReportCsvComma,
       {Entry("2024-03-01", "82,5", "104,5", "41,5", "35", "60,5", "97")},
       "the report's CSV download"},
      {"a spreadsheet's",
       kSpreadsheet,
       {Entry("2024-03-01", "182 lb", "", "", "", "", "97,0"), Entry("2024-03-02", "181.5 lb", "", "", "", "", "96,5")},
       "a CSV file: the date from \"Datum\", weight from \"Gewicht (lb)\", waist from \"Bauchumfang\"."},
  };
  // Each case empties diet.dat first, so no case sees entries added by an earlier one.
  for (const ShapeCase& shape : cases) {
    SCOPED_TRACE(shape.name);
    ASSERT_TRUE(WriteBytes(m_dir / "in.csv", shape.file));
    ASSERT_TRUE(WriteBytes(m_dir / "diet.dat", ""));
    const Outcome outcome = Run({"import", m_dir / "in.csv"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(Log(), Format(shape.expected)) << outcome.out;
    EXPECT_TRUE(Has(outcome.out, shape.shape)) << outcome.out;
    // The count phrase is singular only for one entry: 1 gives "1 entry to add", 2 gives "2
    // entries to add".
    EXPECT_TRUE(Has(outcome.out, std::to_string(shape.expected.size()) +
                                     (shape.expected.size() == 1 ? " entry to add" : " entries to add")))
        << outcome.out;
  }
}

TEST_F(CommandLineTest, TheDaysRowsTogetherAndRowsWithoutAMeasurement) {
  // Two weigh-ins on the 8th: each measurement from the morning's row, the neck only in the
  // evening's; a row of zeros is no entry.
  ASSERT_TRUE(WriteBytes(m_dir / "in.csv",
                         "date,weight,neck,waist\n"
                         "2024-03-08 19:10,81.9,38.2,0\n"
                         "2024-03-08 07:30,82.1,,96\n"
                         "2024-03-09 07:30,0,0,0\n"));
  const Outcome outcome = Run({"import", m_dir / "in.csv"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // Traced: the 07:30 row supplies weight 82.1 and waist 96. Its neck is empty, so 38.2 comes from
  // the 19:10 row. That row's waist 0 counts as not measured. The 9th's row of zeros adds nothing.
  EXPECT_EQ(Log(), Format({Entry("2024-03-08", "82.1", "", "38.2", "", "", "96")}));
  EXPECT_TRUE(Has(outcome.out, "1 row is on a day of an earlier row")) << outcome.out;
  EXPECT_TRUE(Has(outcome.out, "1 row has a date and no measurement (skipped)")) << outcome.out;
}

// The file holds four days against a log of two: the 9th and 20 February are new, the 1st matches
// exactly, and the 5th differs only in weight (82.3 against 82.2).
TEST_F(CommandLineTest, ImportAddsOldestFirstSkipsWhatIsThereAndLeavesOtherValuesAlone) {
  const Entries before = {Entry("2024-03-05", "82.3", "104", "", "", "", "96.5"),
                          Entry("2024-03-01", "82.5", "", "", "", "", "")};
  SetLog(Format(before));
  // Newest first, as trackers write: one new day on each side, the 1st as in the log, the 5th
  // with another weight (its chest and waist are not in the file).
  ASSERT_TRUE(WriteBytes(m_dir / "in.csv",
                         "Date,Weight\n2024-03-09,81.8\n2024-03-05,82.2\n2024-03-01,82.5\n2024-02-20,83.0\n"));

  const Outcome dry = Run({"import", "--dry-run", m_dir / "in.csv"});
  // Exit status 1 marks an import that left a differing date alone. The dry run reports that
  // status too, even though it writes nothing.
  EXPECT_EQ(dry.status, 1) << "a date left alone is refused, also in a dry run";
  EXPECT_TRUE(Has(dry.out,
                  "2 entries would be added, 1 already in the log with the same values (skipped), 1 date in "
                  "the log with other values (left alone; --replace takes the file's)"))
      << dry.out;
  EXPECT_TRUE(Has(dry.out, "2024-03-05 (line 3): weight 82.3 in the log, 82.2 in the file")) << dry.out;
  EXPECT_TRUE(Has(dry.out, "Nothing changed (--dry-run)")) << dry.out;
  EXPECT_EQ(Log(), Format(before));
  // A dry run writes neither the log nor a backup.
  EXPECT_TRUE(Backups().empty());

  const Outcome added = Run({"import", m_dir / "in.csv"});
  // The real run still ends with status 1 because of the 5th, yet it adds the two new days.
  EXPECT_EQ(added.status, 1);
  Entries expected = before;
  expected.push_back(Entry("2024-02-20", "83.0", "", "", "", "", ""));
  expected.push_back(Entry("2024-03-09", "81.8", "", "", "", "", ""));
  EXPECT_EQ(Log(), Format(expected)) << "existing rows keep their places; the new ones go on top, oldest first";

  // The backup of the log as it was is a kept one, named in the output.
  const std::vector<std::string> backups = Backups();
  // Exactly one backup is made, with ".kept.bak" in its name, and it holds the bytes the log had
  // before the import.
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_NE(backups[0].find(".kept.bak"), std::string::npos) << backups[0];
  EXPECT_EQ(ReadBytes(m_dir / backups[0]), Format(before));
  EXPECT_TRUE(Has(added.out, backups[0] + " (a backup that is never removed): put it back as diet.dat to undo"))
      << added.out;

  // Again with --replace: only the 5th changes, and only the value the file gives.
  const Outcome replaced = Run({"import", "--replace", m_dir / "in.csv"});
  // With --replace the status drops to 0. Only weight moves to 82.2; the 5th's chest 104 and waist
  // 96.5 stay because the file has no such columns. The other three file rows now match the log,
  // hence "3 already in the log".
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  expected[0][kWeight] = "82.2";
  EXPECT_EQ(Log(), Format(expected));
  EXPECT_TRUE(Has(replaced.out, "0 entries to add, 3 already in the log")) << replaced.out;

  // Everything there now: nothing to do, nothing saved.
  const std::string log = Log();
  // With every row already matching, the log is not rewritten and stays byte for byte the same.
  const Outcome nothing = Run({"import", m_dir / "in.csv"});
  EXPECT_EQ(nothing.status, 0);
  EXPECT_TRUE(Has(nothing.out, "diet.dat is unchanged")) << nothing.out;
  EXPECT_EQ(Log(), log);
}

// The log's 5th starts as weight 82.3, chest 104, waist 96.5.
TEST_F(CommandLineTest, ADaysRowsMeetTheLogAsOneEntry) {
  SetLog(Format({Entry("2024-03-05", "82.3", "104", "", "", "", "96.5")}));
  // The 5th on three rows, one of them without a time of day (it comes first), after a day
  // that has none either.
  ASSERT_TRUE(WriteBytes(m_dir / "in.csv",
                         "date,weight,neck,waist\n"
                         "2024-03-04,80.0,,\n"
                         "2024-03-05 19:10,81.9,38.2,\n"
                         "2024-03-05,,,95\n"
                         "2024-03-05 07:30,82.1,,\n"));
  const Outcome outcome = Run({"import", "--replace", m_dir / "in.csv"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(Has(outcome.out,
                  "2024-03-05 (line 4): weight 82.3 in the log, 82.1 in the file; neck none in the log, 38.2 in the "
                  "file; waist 96.5 in the log, 95 in the file"))
      << outcome.out;
  // The 07:30 and 19:10 rows are the two folded into an earlier row of the same day. With
  // --replace, chest 104 stays from the log, and the 4th is added.
  EXPECT_TRUE(Has(outcome.out, "2 rows are on a day of an earlier row")) << outcome.out;
  EXPECT_EQ(Log(), Format({Entry("2024-03-05", "82.1", "104", "38.2", "", "", "95"),
                           Entry("2024-03-04", "80.0", "", "", "", "", "")}));
}

// A round trip: exporting the worked example and importing that file must rebuild the log byte for
// byte, whether the log was missing or empty. The import prints that it read the file as the
// program's own export.
TEST_F(CommandLineTest, TheExportImportedIntoAnEmptyLogGivesTheSameFile) {
  SetLog(kWorkedExampleBytes);
  ASSERT_EQ(Run({"export", m_dir / "log.csv"}).status, 0);
  // Cleared by removing the file, and by emptying it.
  for (const bool removeIt : {true, false}) {
    SCOPED_TRACE(removeIt ? "no log" : "an empty log");
    if (removeIt) {
      // The second pass empties the log instead, since the first pass's import created the file
      // again.
      ASSERT_TRUE(std::filesystem::remove(m_dir / "diet.dat"));
    } else {
      SetLog("");
    }
    const Outcome outcome = Run({"import", m_dir / "log.csv"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(Has(outcome.out, "as Girthminder's own export")) << outcome.out;
    EXPECT_EQ(Log(), kWorkedExampleBytes);
    // Again: every entry is there already.
    const Outcome again = Run({"import", m_dir / "log.csv"});
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(Has(again.out, "0 entries to add")) << again.out;
    EXPECT_EQ(Log(), kWorkedExampleBytes);
  }
}

TEST_F(CommandLineTest, ImportReadsTheStandardInput) {
  m_input = std::string(kWger);
  // "-" makes the import read m_input as standard input rather than a file.
  const Outcome outcome = Run({"import", "-"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(Log(),
            Format({Entry("2024-03-01", "82.5", "", "", "", "", ""), Entry("2024-03-08", "82.1", "", "", "", "", "")}));
}

// The file is a std::string because some cases hold NUL bytes, which a plain C string would cut
// off.
struct BadCase {
  const char* name;
  std::string file;
  std::string_view why;  // a part of the message
};

// Every refusal exits with status 2, leaves the worked-example log untouched and makes no backup.
// Examples: 10 << 20 is 10485760, the byte count in the message. "03/01/2024" cannot be read day
// first or month first. The last case has a seven-name header and an eight-cell row.
TEST_F(CommandLineTest, AFileThatCannotBeImportedLeavesTheLogAsItWas) {
  const std::vector<BadCase> cases = {
      {"binary", "date,weight\n2024-03-01,8" + std::string("\0\x01\x02", 3), "holds a NUL byte on line 2"},
      {"UTF-16",
       std::string("\xFF\xFE"
                   "d\0a\0t\0e\0",
                   10),
       "UTF-16"},
      {"Latin-1",
       "Datum;Gr\xF6\xDF"
       "e\n",
       "line 1 holds bytes that are not UTF-8"},
      {"empty", "", "it is empty"},
      {"no date column", "when,weight\n2024-03-01,82\n", "names no date column"},
      {"no measurement", "date,pulse\n2024-03-01,62\n", "names none of the six measurements"},
      {"day and month unknown", "date,weight\n2024-03-01,82\n03/01/2024,82\n",
       "line 3: the order of day and month in \"03/01/2024\" cannot be told"},
      {"no such day", "date,weight\n31.02.2024,82\n", "line 2: there is no day 31.02.2024"},
      {"not a date", "date,weight\nyesterday,82\n", "line 2: \"yesterday\" is not a date"},
      {"a value of 10 MB", "date,weight\n2024-03-01," + std::string(10 << 20, '8') + "\n",
       "line 2: the weight is 10485760 bytes long"},
      {"a line break in a value", "date,weight\n2024-03-01,\"82\n83\"\n", "line 2: the weight holds a line break"},
      {"a quote never closed", "date,weight\n2024-03-01,82\n2024-03-02,\"83\n", "line 3: a quote opens a cell"},
      {"own export with a row too long", "Date,Weight,Chest,Neck,Arm,Leg,Waist\n2024-03-01,1,2,3,4,5,6,7\n",
       "line 2: it has more cells than the header names"},
  };
  for (const BadCase& bad : cases) {
    SCOPED_TRACE(bad.name);
    SetLog(kWorkedExampleBytes);
    ASSERT_TRUE(WriteBytes(m_dir / "in.csv", bad.file));
    const Outcome outcome = Run({"import", m_dir / "in.csv"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(Has(outcome.err, bad.why)) << outcome.err;
    EXPECT_EQ(Log(), kWorkedExampleBytes);
    EXPECT_TRUE(Backups().empty());
  }
}

TEST_F(CommandLineTest, ManyBadRowsAreCountedAndAFewShown) {
  std::string file = "date,weight\n";
  for (int i = 0; i < 50; ++i) file += "2024-13-01,82\n";
  ASSERT_TRUE(WriteBytes(m_dir / "in.csv", file));
  const Outcome outcome = Run({"import", m_dir / "in.csv"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_TRUE(Has(outcome.err, "line 21: there is no day 2024-13-01")) << outcome.err;
  EXPECT_FALSE(Has(outcome.err, "line 22:")) << outcome.err;
  EXPECT_TRUE(Has(outcome.err, "and 30 more rows that cannot be read")) << outcome.err;
  EXPECT_TRUE(Has(outcome.err, "50 rows cannot be read; nothing imported, diet.dat is unchanged")) << outcome.err;
  // This test sets no log, so Log() reporting "<missing>" shows that the failed import did not
  // create one.
  EXPECT_EQ(Log(), "<missing>") << "no log is made for an import that fails";
}

TEST_F(CommandLineTest, ImportRefusesMissingFilesAndWords) {
  // A missing input file, no file argument, two file arguments and the unknown option --merge each
  // end with status 2.
  const Outcome missing = Run({"import", m_dir / "nowhere.csv"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(Has(missing.err, "there is no file")) << missing.err;
  // Looking for the input file must not create it.
  EXPECT_FALSE(platform::FileExists(m_dir / "nowhere.csv")) << "reading makes no file";
  EXPECT_EQ(Run({"import"}).status, 2);
  EXPECT_EQ(Run({"import", "a.csv", "b.csv"}).status, 2);
  EXPECT_EQ(Run({"import", "--merge", "a.csv"}).status, 2);
}

TEST_F(CommandLineTest, AWindowsMarkOnTheLogRefusesAnImportUnlessForced) {
  SetLog(kWorkedExampleBytes);
  ASSERT_TRUE(WriteBytes(m_dir / "in.csv", kWger));
  // The mark lasts for the whole test, so every run below sees diet.dat as open in a window.
  const platform::InUseMark mark(m_dir / "diet.dat");
  const Outcome refused = Run({"import", m_dir / "in.csv"});
  // Status 3 means the import was refused because of the mark, and the log stays as it was.
  EXPECT_EQ(refused.status, 3);
  EXPECT_TRUE(Has(refused.err, "window has diet.dat open")) << refused.err;
  EXPECT_EQ(Log(), kWorkedExampleBytes);
  // The dry run passes despite the mark, and --force imports the wger rows into the log.
  EXPECT_EQ(Run({"import", "--dry-run", m_dir / "in.csv"}).status, 0) << "a dry run changes nothing";
  EXPECT_EQ(Run({"import", "--force", m_dir / "in.csv"}).status, 0);
  EXPECT_TRUE(Has(Log(), "DATE=2024-03-08")) << Log();
}

}  // namespace

namespace {

// A file named with --folder elsewhere is where the user's shell sees it, not in the log's folder.
TEST_F(CommandLineTest, AFileNamedRelativeIsFromTheFolderTheCommandLineStartedIn) {
  // The working directory moves to a fresh folder, so "in.csv" and "out.csv" resolve there rather
  // than in m_dir, where the log lives.
  const testing_support::TempDir start;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(start.path());
  ASSERT_TRUE(WriteBytes(start / "in.csv", kWger));
  const Outcome imported = Run({"import", "in.csv"});
  const Outcome exported = Run({"export", "out.csv"});
  // The original directory is restored as soon as both runs are done, so later tests start where
  // they expect.
  std::filesystem::current_path(before);
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_TRUE(Has(Log(), "DATE=2024-03-08")) << Log();
  // The export writes CR LF line endings, a fixed seven-name header, newest rows first and empty
  // cells for what was not measured.
  EXPECT_EQ(ReadBytes(start / "out.csv"),
            "Date,Weight,Chest,Neck,Arm,Leg,Waist\r\n2024-03-08,82.1,,,,,\r\n2024-03-01,82.5,,,,,\r\n");
  // Nothing lands in the log's folder.
  EXPECT_FALSE(platform::FileExists(m_dir / "out.csv"));
}

}  // namespace
