/*
 * Checks the text work behind the report: replacing every match of a placeholder in one pass,
 * filling the entry template once per row, putting the joined entries into each #LINKS# of the
 * page, and working out the report's size against a byte bound before building it. Rows are each
 * filled from a fresh copy of the entry template and joined in list order, and only then put into
 * the page, whose inserted text is not searched again. Entry placeholders are replaced one field
 * at a time in a fixed order (#WEIGHT#, #ARM#, #LEG#, #WAIST#, #NECK#, #CHEST#, #DATE#), each pass
 * over the last one's result, so text from a value, or joined across an empty value, can still be
 * filled by a later placeholder.
 */
#include "report/text/ReportText.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A row whose every field is distinct, so a value in the wrong place shows.
MeasurementEntry SampleEntry() {
  // Each value is kept as text exactly as given (a comma in the weight, a dot in the arm), so a
  // field copied into the wrong placeholder or reformatted shows in the output.
  MeasurementEntry e;
  e[kDate] = "2006-03-05";
  e[kWeight] = "82,5";
  e[kChest] = "104";
  e[kNeck] = "39";
  e[kArm] = "33.5";
  e[kLeg] = "58";
  e[kWaist] = "96";
  return e;
}

// Builds the report the way the Report button does: one fresh copy per row, joined, then the page.
std::string BuildReport(std::string_view page, std::string_view entryTemplate,
                        const std::vector<MeasurementEntry>& rows) {
  std::string joined;
  // Each row is filled from the unchanged template, so nothing one row put in reaches the next,
  // and only the whole joined text goes into the page.
  for (const auto& row : rows) joined += report::FillEntryTemplate(entryTemplate, row);
  return report::FillPageTemplate(page, joined);
}

// ---------------------------------------------------------------------------------------------

struct ReplaceCase {
  std::string text, what, with, expected;
  const char* why;
};

// A failing row is named by its reason instead of a byte dump.
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.why; }

class ReportReplaceAll : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReportReplaceAll, MatchesCStringReplace) {
  const ReplaceCase& c = GetParam();
  std::string text = c.text;
  report::ReplaceAll(text, c.what, c.with);
  EXPECT_EQ(text, c.expected) << c.why;
}

// Worked example for the resume rule: in "#DATE#DATE#" the match covers bytes 0 to 5, the search
// goes on from byte 6 at "DATE#", finds nothing, and leaves "XDATE#". Names are "Case" plus the
// index because the reasons hold spaces, which googletest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    ReportText, ReportReplaceAll,
    testing::Values(ReplaceCase{"a#DATE#b#DATE#c", "#DATE#", "X", "aXbXc", "every occurrence, not only the first"},
                    ReplaceCase{"#DATE#", "#DATE#", "2006-03-05", "2006-03-05", "match is the whole text"},
                    ReplaceCase{"#DATE##DATE#", "#DATE#", "X", "XX", "adjacent matches both replaced"},
                    ReplaceCase{"##DATE##", "#DATE#", "X", "#X#", "stray # around a match stay"},
                    ReplaceCase{"#DATE#DATE#", "#DATE#", "X", "XDATE#",
                                "search resumes after the match: the shared # is not reused"},
                    ReplaceCase{"###", "##", "X", "X#", "overlapping candidates: leftmost wins, no overlap"},
                    ReplaceCase{"x#DATE#y", "#DATE#", "#DATE##DATE#", "x#DATE##DATE#y",
                                "inserted text is not searched again: no growth"},
                    ReplaceCase{"#DATE#ATE#", "#DATE#", "#D", "#DATE#",
                                "inserted text and what follows it are not searched as one"},
                    ReplaceCase{"a#LINKS#b", "#LINKS#", "", "ab", "empty replacement removes the placeholder"},
                    ReplaceCase{"#date# #Date# #DATE", "#DATE#", "X", "#date# #Date# #DATE",
                                "case-sensitive and both # needed"},
                    ReplaceCase{"a#DATE#b", "", "X", "a#DATE#b", "empty pattern changes nothing"},
                    ReplaceCase{"", "#DATE#", "X", "", "empty text stays empty"},
                    ReplaceCase{std::string("a\0#DATE#\0b", 10), "#DATE#", "X", std::string("a\0X\0b", 5),
                                "NUL bytes are ordinary bytes"}),
    [](const testing::TestParamInfo<ReplaceCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ReportReplaceAll, ValueViewingIntoTheTextItself) {
  // The caller may pass a view into the very string being changed.
  std::string text = "ab#X#";
  // The value is "ab", the first two bytes of `text`; the result "abab" shows it was read in full
  // before the text under it was rewritten.
  report::ReplaceAll(text, "#X#", std::string_view(text).substr(0, 2));
  EXPECT_EQ(text, "abab");
}

TEST(ReportReplaceAll, MillionMatchesInOneText) {
  // A replace that moves the tail per match would take hours here; this one is one pass.
  constexpr std::size_t kCount = 1'000'000;
  std::string text;
  std::string expected;
  // Each 15-byte row grows by four bytes as the 6-byte #DATE# gives way to a 10-byte date: fifteen
  // million bytes in, nineteen million out.
  for (std::size_t i = 0; i < kCount; ++i) {
    text += "<tr>#DATE#</tr>";
    expected += "<tr>2006-03-05</tr>";
  }
  report::ReplaceAll(text, "#DATE#", "2006-03-05");
  EXPECT_EQ(text, expected);
}

// ---------------------------------------------------------------------------------------------

struct EntryCase {
  std::string entryTemplate;
  MeasurementEntry entry;
  std::string expected;
  const char* why;
};

// A failing row is named by its reason instead of a byte dump.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.why; }

// Returns the sample row with one field swapped, so a case states only the value it is about;
// `field` is one of the field constants used as an index.
MeasurementEntry With(int field, std::string value) {
  MeasurementEntry e = SampleEntry();
  e[static_cast<std::size_t>(field)] = std::move(value);
  return e;
}

class ReportEntryTemplate : public testing::TestWithParam<EntryCase> {};

TEST_P(ReportEntryTemplate, FillsOneCopy) {
  const EntryCase& c = GetParam();
  EXPECT_EQ(report::FillEntryTemplate(c.entryTemplate, c.entry), c.expected) << c.why;
}

// Worked example for the last row: with an empty weight, "#A#WEIGHT#RM#" becomes "#ARM#", which
// the #ARM# pass, coming after #WEIGHT#, fills with "33.5"; "#AR#WEIGHT#<M#" becomes "#AR<M#", no
// placeholder, so it stays. In "##DATE## #DATE#DATE#" the leftmost match wins each time.
INSTANTIATE_TEST_SUITE_P(
    ReportText, ReportEntryTemplate,
    testing::Values(
        EntryCase{"#DATE#|#WEIGHT#|#CHEST#|#NECK#|#ARM#|#LEG#|#WAIST#", SampleEntry(),
                  "2006-03-05|82,5|104|39|33.5|58|96", "each placeholder gets its own field"},
        EntryCase{"<td>#DATE#</td><td>#DATE#</td><td>#DATE#</td>", SampleEntry(),
                  "<td>2006-03-05</td><td>2006-03-05</td><td>2006-03-05</td>",
                  "a placeholder three times gets the value three times"},
        EntryCase{"#date# #Weight# #wAIST#", SampleEntry(), "#date# #Weight# #wAIST#",
                  "other letter case is not a placeholder"},
        EntryCase{"<td>#WEIGHT#</td>", With(kWeight, "<b>&amp; 80 < 81 & more"), "<td><b>&amp; 80 < 81 & more</td>",
                  "values are copied without HTML escaping"},
        EntryCase{"<tr><td>plain</td></tr>\n", SampleEntry(), "<tr><td>plain</td></tr>\n",
                  "no placeholder: copied unchanged"},
        EntryCase{"", SampleEntry(), "", "empty template gives empty copy"},
        EntryCase{"[#WEIGHT#]", With(kWeight, "w #DATE# w"), "[w 2006-03-05 w]",
                  "Weight is replaced first, so its #DATE# is filled later"},
        EntryCase{"[#DATE#]", With(kDate, "d #WEIGHT# d"), "[d #WEIGHT# d]",
                  "Date is replaced last, so its #WEIGHT# stays literal"},
        EntryCase{"[#WEIGHT#]", With(kWeight, "#WEIGHT##WEIGHT#"), "[#WEIGHT##WEIGHT#]",
                  "a value holding its own placeholder is not expanded again"},
        EntryCase{"<tr>#LINKS#</tr>", SampleEntry(), "<tr>#LINKS#</tr>", "#LINKS# is not an entry placeholder"},
        EntryCase{"##DATE## #DATE#DATE#", SampleEntry(), "#2006-03-05# 2006-03-05DATE#",
                  "overlapping patterns, left to right"},
        EntryCase{"<td>#NECK#</td>", With(kNeck, ""), "<td></td>", "an empty value between other bytes is left out"},
        EntryCase{"#A#WEIGHT#RM# #AR#WEIGHT#<M# #A#WEIGHT##WEIGHT#RM#", With(kWeight, ""), "33.5 #AR<M# 33.5",
                  "empty values join text into a later placeholder where both sides can be in one"}),
    [](const testing::TestParamInfo<EntryCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ReportEntryTemplate, LaterPlaceholdersSeeEarlierValues) {
  // Every ordered pair: a value holding another field's placeholder is filled exactly when
  // that placeholder comes later in the fixed order.
  struct Slot {
    int field;
    std::string_view placeholder;
  };
  // The fields in the order they are filled; with kFieldCount entries it must name each field
  // once, and the expectation below holds only while this order matches the one FillEntryTemplate
  // uses.
  static constexpr std::array<Slot, kFieldCount> kOrder{{{kWeight, "#WEIGHT#"},
                                                         {kArm, "#ARM#"},
                                                         {kLeg, "#LEG#"},
                                                         {kWaist, "#WAIST#"},
                                                         {kNeck, "#NECK#"},
                                                         {kChest, "#CHEST#"},
                                                         {kDate, "#DATE#"}}};
  const MeasurementEntry base = SampleEntry();
  for (std::size_t holder = 0; holder < kOrder.size(); ++holder) {
    for (std::size_t inner = 0; inner < kOrder.size(); ++inner) {
      if (holder == inner) continue;
      const Slot& h = kOrder[holder];
      const Slot& p = kOrder[inner];
      MeasurementEntry entry = base;
      entry[static_cast<std::size_t>(h.field)] = "(" + std::string(p.placeholder) + ")";
      // The inner placeholder is filled only when its pass comes after the holder's: #WEIGHT#
      // holding "(#DATE#)" gives "(2006-03-05)", while #DATE# holding "(#WEIGHT#)" keeps
      // "(#WEIGHT#)" because the weight pass has already run.
      const std::string expected =
          "(" + (inner > holder ? base[static_cast<std::size_t>(p.field)] : std::string(p.placeholder)) + ")";
      EXPECT_EQ(report::FillEntryTemplate(h.placeholder, entry), expected)
          << h.placeholder << " holding " << p.placeholder;
    }
  }
}

// ---------------------------------------------------------------------------------------------

struct PageCase {
  std::string page, joined, expected;
  const char* why;
};

// A failing row is named by its reason instead of a byte dump.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.why; }

class ReportPageTemplate : public testing::TestWithParam<PageCase> {};

TEST_P(ReportPageTemplate, PutsTheEntriesIn) {
  const PageCase& c = GetParam();
  EXPECT_EQ(report::FillPageTemplate(c.page, c.joined), c.expected) << c.why;
}

// The last row shows the page's placeholder is not looked for in the inserted entries: "a#LINKS#b"
// goes in once and stays as it is; entry placeholders left in the page are not filled either.
INSTANTIATE_TEST_SUITE_P(
    ReportText, ReportPageTemplate,
    testing::Values(PageCase{"<table>#LINKS#</table>", "", "<table></table>", "no entries: #LINKS# is removed"},
                    PageCase{"<p>no place for entries</p>", "<tr>x</tr>", "<p>no place for entries</p>",
                             "page without #LINKS# is unchanged"},
                    PageCase{"#LINKS#|#LINKS#", "<tr>a</tr><tr>b</tr>", "<tr>a</tr><tr>b</tr>|<tr>a</tr><tr>b</tr>",
                             "#LINKS# twice gets all entries twice"},
                    PageCase{"#DATE# #WEIGHT# #LINKS#", "e", "#DATE# #WEIGHT# e",
                             "entry placeholders in the page stay literal"},
                    PageCase{"#links# #Links#", "e", "#links# #Links#", "other letter case stays"},
                    PageCase{"[#LINKS#]", "a#LINKS#b", "[a#LINKS#b]", "joined entries are not searched again"}),
    [](const testing::TestParamInfo<PageCase>& info) { return "Case" + std::to_string(info.index); });

// ---------------------------------------------------------------------------------------------

TEST(ReportBuild, RowsInListOrderEachFromAFreshTemplate) {
  // Only the top row's date and weight differ, so the bottom row showing the sample weight 82,5
  // proves each row started from the template and not from the filled top row.
  MeasurementEntry top = SampleEntry();
  MeasurementEntry bottom = SampleEntry();
  top[kDate] = "2006-03-12";
  top[kWeight] = "81";
  bottom[kDate] = "2006-03-05";
  const std::string out =
      BuildReport("<table>\n#LINKS#</table>\n", "<tr><td>#DATE#</td><td>#WEIGHT#</td></tr>\n", {top, bottom});
  EXPECT_EQ(out,
            "<table>\n"
            "<tr><td>2006-03-12</td><td>81</td></tr>\n"
            "<tr><td>2006-03-05</td><td>82,5</td></tr>\n"
            "</table>\n");
}

// #LINKS# in the entry template is no entry placeholder, and the page fill does not search the
// joined rows, so it stays literal in each row.
TEST(ReportBuild, LinksInTheEntryTemplateStaysLiteralInThePage) {
  const std::string out = BuildReport("<body>#LINKS#</body>", "<p>#DATE# #LINKS#</p>", {SampleEntry(), SampleEntry()});
  EXPECT_EQ(out, "<body><p>2006-03-05 #LINKS#</p><p>2006-03-05 #LINKS#</p></body>");
}

TEST(ReportBuild, NoRowsRemovesLinks) {
  // With no rows the joined text is empty and #LINKS# is removed, leaving the text on both sides
  // touching.
  EXPECT_EQ(BuildReport("<h1>R</h1>#LINKS#<p>end</p>", "<tr>#DATE#</tr>", {}), "<h1>R</h1><p>end</p>");
}

}  // namespace

// The report built in one string is the page filled with the joined entries, for any number
// of "#LINKS#" and of rows.
TEST(ReportBuild, OneStringReportEqualsThePageFilledWithTheJoinedEntries) {
  // The brace lists give the fields in storage order, as the expected text below bears out: the
  // second is the weight, the fifth the arm, the last the waist. The third row's weight "#DATE#"
  // is filled later by its own date.
  const std::vector<MeasurementEntry> rows = {
      {"2006-01-31", "82.5", "104", "41", "35", "60", "96"},
      {"2006-02-07", "", "103", "41", "x#LINKS#y", "59", "95"},  // an empty weight joins "#AR" and "M#"
      {"2006-02-14", "#DATE#", "102", "40", "34", "59", "94"},
  };
  const std::string entryTemplate = "<tr>#DATE#|#AR#WEIGHT#M#|#WAIST#</tr>\n";
  // Pages with no #LINKS#, one, two side by side and three are each tried with zero to three rows.
  for (const std::string page :
       {"", "no links", "#LINKS#", "a#LINKS#b", "#LINKS##LINKS#", "1#LINKS#2#LINKS#3#LINKS#4"}) {
    for (std::size_t count = 0; count <= rows.size(); ++count) {
      std::string joined;
      for (std::size_t i = 0; i < count; ++i) joined += report::FillEntryTemplate(entryTemplate, rows[i]);
      // BuildReportText asks for each row by index through the callback and gives an optional
      // string; comparing it with the two-step result checks both the text and that it was not
      // refused.
      const std::optional<std::string> built =
          report::BuildReportText(page, entryTemplate, count,
                                  [&](std::size_t row, report::EntryView& out) { out = report::ViewOf(rows[row]); });
      EXPECT_EQ(built, report::FillPageTemplate(page, joined)) << "page \"" << page << "\", " << count << " rows";
    }
  }
  // The second row's empty weight turns "#AR#WEIGHT#M#" into "#ARM#", which the arm pass fills
  // with "x#LINKS#y"; that #LINKS# came from a row, so the page fill leaves it alone.
  EXPECT_EQ(report::FillEntryTemplate(entryTemplate, rows[1]), "<tr>2006-02-07|x#LINKS#y|95</tr>\n")
      << "text that meets across an empty value is filled by a later placeholder";
}

namespace {

// The report's size, worked out before it is built: a report past the bound is refused without
// being built, and one within it is built to exactly that size.
struct SizeCase {
  const char* why;
  std::string page;
  std::string entryTemplate;
  std::vector<MeasurementEntry> rows;
  std::size_t maxBytes;
  std::optional<std::size_t> size;  // nothing: refused
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.why; }

// `count` copies of `text`.
std::string Times(std::string_view text, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

// A row whose values each hold `count` of the next placeholder in the order they are filled
// (#WEIGHT#, #ARM#, #LEG#, #WAIST#, #NECK#, #CHEST#, #DATE#): "#WEIGHT#" fills to count^6
// dates.
MeasurementEntry Cascade(std::size_t count) {
  // Cascade(4) fills #WEIGHT# to 4096 dates of ten bytes, 40,960 bytes; Cascade(3) to 729 dates,
  // 7,290 bytes; Cascade(20) to 64 million dates, 640 MB, from values of a hundred bytes each.
  MeasurementEntry e = SampleEntry();
  e[kWeight] = Times("#ARM#", count);
  e[kArm] = Times("#LEG#", count);
  e[kLeg] = Times("#WAIST#", count);
  e[kWaist] = Times("#NECK#", count);
  e[kNeck] = Times("#CHEST#", count);
  e[kChest] = Times("#DATE#", count);
  return e;
}

// Asks ReportSize through the same row callback and bound that BuildReportText gets; nothing back
// means the report would pass the bound.
std::optional<std::size_t> SizeOf(const SizeCase& c) {
  return report::ReportSize(
      c.page, c.entryTemplate, c.rows.size(),
      [&c](std::size_t row, report::EntryView& out) { out = report::ViewOf(c.rows[row]); }, c.maxBytes);
}

class ReportSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(ReportSizeTest, IsWorkedOutBeforeTheReportIsBuilt) {
  const SizeCase& c = GetParam();
  EXPECT_EQ(SizeOf(c), c.size);
  const std::optional<std::string> built = report::BuildReportText(
      c.page, c.entryTemplate, c.rows.size(),
      [&c](std::size_t row, report::EntryView& out) { out = report::ViewOf(c.rows[row]); }, c.maxBytes);
  // ASSERT stops the test when building and sizing disagree, so `*c.size` below is read only when
  // both say the report fits.
  ASSERT_EQ(built.has_value(), c.size.has_value()) << "the report is built exactly when its size is within the bound";
  if (built) {
    EXPECT_EQ(built->size(), *c.size);
  }
}

// "<tr>2006-03-05|82,5</tr>": 24 bytes a row; the page's own text: 15 bytes.
const std::string kPage = "<table>#LINKS#</table>";
// Filled from the sample row: "<tr>" 4, date 10, "|" 1, weight "82,5" 4, "</tr>" 5, the 24 bytes
// above; the page is "<table>" 7 plus "</table>" 8.
const std::string kRow = "<tr>#DATE#|#WEIGHT#</tr>";
// The 640 MB case is refused even at this bound, so the library's cap lies below that size.
constexpr std::size_t kUnbounded = report::kMaxReportBytes;

// Cascade rows worked out: "<p>" and "</p>" give 7; Cascade(4) gives 40,960 bytes plus its
// newline; the sample row gives "82,5\n", 5 bytes; Cascade(3) gives 7,290 plus a newline; that sum
// is the bound in one case and one past it in the other. The "no links" page with a Cascade(20)
// row is 8 bytes, since that page takes none of the row's text.
INSTANTIATE_TEST_SUITE_P(
    ReportText, ReportSizeTest,
    testing::Values(
        SizeCase{"rows without placeholders in their values are counted from their parts",
                 kPage,
                 kRow,
                 {SampleEntry(), SampleEntry()},
                 kUnbounded,
                 15 + 2 * 24},
        SizeCase{"a report of exactly the bound is built", kPage, kRow, {SampleEntry(), SampleEntry()}, 63, 63},
        SizeCase{"one byte past the bound is refused", kPage, kRow, {SampleEntry(), SampleEntry()}, 62, std::nullopt},
        SizeCase{"each #LINKS# holds every entry",
                 "#LINKS#-#LINKS#-#LINKS#",
                 kRow,
                 {SampleEntry(), SampleEntry()},
                 2 + 3 * 48,
                 2 + 3 * 48},
        SizeCase{"the entries of each #LINKS# count against the bound",
                 "#LINKS#-#LINKS#-#LINKS#",
                 kRow,
                 {SampleEntry(), SampleEntry()},
                 2 + 3 * 48 - 1,
                 std::nullopt},
        SizeCase{"a page without #LINKS# is the page alone", "no links", kRow, {Cascade(20)}, 8, 8},
        SizeCase{"a page past the bound by itself is refused", "no links", kRow, {}, 7, std::nullopt},
        SizeCase{"no rows leave the page's own text", kPage, kRow, {}, 15, 15},
        SizeCase{"a value holding a later placeholder is filled",
                 "#LINKS#",
                 "[#WEIGHT#]",
                 {With(kWeight, "#DATE##DATE#")},
                 kUnbounded,
                 22},
        SizeCase{
            "an empty value joins the text around it", "#LINKS#", "#AR#WEIGHT#M#", {With(kWeight, "")}, kUnbounded, 4},
        SizeCase{"a cascade within the bound, the bound its size",
                 "<p>#LINKS#</p>",
                 "#WEIGHT#\n",
                 {Cascade(4), SampleEntry(), Cascade(3)},
                 7 + 4096 * 10 + 1 + 5 + 729 * 10 + 1,
                 7 + 4096 * 10 + 1 + 5 + 729 * 10 + 1},
        SizeCase{"a cascade one byte past the bound",
                 "<p>#LINKS#</p>",
                 "#WEIGHT#\n",
                 {Cascade(4), SampleEntry(), Cascade(3)},
                 7 + 4096 * 10 + 1 + 5 + 729 * 10,
                 std::nullopt},
        SizeCase{"a row of 640 MB from values of a hundred bytes is refused",
                 kPage,
                 "#WEIGHT#",
                 {Cascade(20)},
                 kUnbounded,
                 std::nullopt},
        SizeCase{"many plain rows past the bound are refused", kPage, kRow,
                 std::vector<MeasurementEntry>(1000, SampleEntry()), 15 + 1000 * 24 - 1, std::nullopt}));

}  // namespace
