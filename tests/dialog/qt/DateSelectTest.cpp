// The date dialog on the Qt backend, driven while it runs through its calendar widget: pick a
// day (or none), then close it one way.

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLocale>
#include <QTimer>

#include "QtDriver.h"
#include "log/DateSelectDlg.h"

using namespace testing_support;

namespace {

// How the hook ends the running dialog; the Escape and CloseBox cases still expect the picked day
// to reach the form, so cancelling keeps the pick.
enum class DateClose {
  OkButton,          // a click on OK
  ReturnOnDialog,    // Return sent to the dialog
  ReturnOnCalendar,  // Return on the calendar's day grid, where the focus is
  // Key_Enter with KeypadModifier is the numeric keypad's Enter key, sent separately because it is
  // a different key from Return.
  KeypadEnterOnCalendar,
  Escape,
  CloseBox
};

struct DateCase {
  const char* name;
  // When year is 0 the hook never calls setSelectedDate, and month and day are not read.
  int year, month, day;  // 0: leave the calendar on today
  DateClose close;
  // The text IDC_DATE must hold after the dialog ends, always in YYYY-MM-DD form with zero-padded
  // month and day.
  const char* expected;
};

// Makes gtest print a failing case by its name instead of by its raw bytes.
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class QtDateSelectTest : public DialogTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(QtDateSelectTest, TheSelectedDayBecomesTheFormsDate) {
  const DateCase& c = GetParam();
  // Fixes the clock at 11 December 2026, 15:00, so today is 2026-12-11: the calendar must open on
  // it, and the cases that pick no day must expect it.
  m_now = LocalTime(2026, 12, 11, 15);
  OpenMain();
  m_dialog->m_strDate = "2001-01-01";  // the calendar opens on today all the same
  m_dialog->UpdateData(false);
  // Typed before the dialog opens and checked again at the end, to show that choosing a date
  // leaves the other fields alone.
  Type(IDC_WEIGHT, "82.5");
  QDate openedOn;
  bool stayedOpen = false;
  platform::SetModalHook([&](CDialog& dialog) {
    auto* calendar = dialog.Window()->Calendar(IDC_MONTHCALENDAR);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(dialog.Window()->windowTitle(), "Date Selection");
    // Read before any pick, so it records the day the calendar opened on rather than the case's
    // day.
    openedOn = calendar->selectedDate();
    if (c.year) calendar->setSelectedDate(QDate(c.year, c.month, c.day));
    // The calendar's day grid is its item-view child; the calendar key cases send their keys there
    // because it holds the focus.
    auto* days = calendar->findChild<QAbstractItemView*>();
    ASSERT_NE(days, nullptr);
    switch (c.close) {
      case DateClose::OkButton:
        QTest::mouseClick(dialog.Window()->Control(IDOK), Qt::LeftButton);
        break;
      case DateClose::ReturnOnDialog:
        QTest::keyClick(dialog.Window(), Qt::Key_Return);
        break;
      case DateClose::ReturnOnCalendar:
        QTest::keyClick(days, Qt::Key_Return);
        break;
      case DateClose::KeypadEnterOnCalendar:
        QTest::keyClick(days, Qt::Key_Enter, Qt::KeypadModifier);
        break;
      case DateClose::Escape:
        QTest::keyClick(dialog.Window(), Qt::Key_Escape);
        break;
      case DateClose::CloseBox:
        dialog.Window()->close();
        break;
    }
    // A key that did not end the dialog would leave it running for ever: end it late, and say so.
    QTimer::singleShot(500, dialog.Window(), [&] {
      // Set only if the dialog is still running 500 ms after the closing action, which fails the
      // check after the click.
      stayedOpen = true;
      dialog.EndDialog(IDCANCEL);
    });
  });
  // Opens the date dialog; the hook runs while it is modal, and this call returns once the dialog
  // has ended.
  Click(IDC_SELECT);
  EXPECT_FALSE(stayedOpen) << "the date dialog did not end";
  EXPECT_EQ(openedOn, QDate(2026, 12, 11));
  EXPECT_EQ(Text(IDC_DATE), c.expected);
  EXPECT_EQ(Text(IDC_WEIGHT), "82.5");
  // No message box was shown along the way.
  EXPECT_TRUE(m_boxes.empty());
}

// The last argument names each instance after its case, so case names must be unique and valid in
// a test name.
INSTANTIATE_TEST_SUITE_P(
    Days, QtDateSelectTest,
    ::testing::Values(DateCase{"TodayOnOk", 0, 0, 0, DateClose::OkButton, "2026-12-11"},
                      DateCase{"TodayOnEscape", 0, 0, 0, DateClose::Escape, "2026-12-11"},
                      DateCase{"EscapeKeepsThePick", 2006, 3, 5, DateClose::Escape, "2006-03-05"},
                      DateCase{"CloseBoxKeepsThePick", 2006, 3, 5, DateClose::CloseBox, "2006-03-05"},
                      DateCase{"TwoDigitMonthOnReturn", 2006, 10, 1, DateClose::ReturnOnDialog, "2006-10-01"},
                      DateCase{"ReturnOnTheCalendar", 2006, 10, 2, DateClose::ReturnOnCalendar, "2006-10-02"},
                      DateCase{"KeypadEnterOnTheCalendar", 2006, 10, 3, DateClose::KeypadEnterOnCalendar, "2006-10-03"},
                      DateCase{"LastDayOfAYear", 2006, 12, 31, DateClose::OkButton, "2006-12-31"},
                      DateCase{"FirstDayOffered", 1900, 1, 1, DateClose::OkButton, "1900-01-01"},
                      DateCase{"PastTheYear2038", 2040, 2, 29, DateClose::OkButton, "2040-02-29"}),
    [](const ::testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

// The locale's first day of the week heads the calendar's columns.
struct WeekCase {
  // A locale name as QLocale parses it, such as "de_DE"; "C" is the plain C locale.
  const char* locale;
  Qt::DayOfWeek first;
};

void PrintTo(const WeekCase& c, std::ostream* os) { *os << c.locale; }

class QtWeekStartTest : public DialogTest, public ::testing::WithParamInterface<WeekCase> {
 protected:
  // Each case changes the process-wide default locale, so it is put back before the next test
  // runs.
  void TearDown() override {
    QLocale::setDefault(m_before);
    DialogTest::TearDown();
  }
  // Default-constructed, so it copies the default locale as it was before the test body changed
  // it.
  QLocale m_before;
};

TEST_P(QtWeekStartTest, TheWeekStartsOnTheLocalesFirstDay) {
  QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
  OpenMain();
  // Starts on Wednesday, a day no case expects, so the check fails if the hook never ran.
  Qt::DayOfWeek first = Qt::Wednesday;
  platform::SetModalHook([&](CDialog& dialog) {
    first = dialog.Window()->Calendar(IDC_MONTHCALENDAR)->firstDayOfWeek();
    // Cancels at once: only the calendar's setting matters here, not the form's date.
    dialog.EndDialog(IDCANCEL);
  });
  Click(IDC_SELECT);
  EXPECT_EQ(first, GetParam().first);
}

INSTANTIATE_TEST_SUITE_P(Locales, QtWeekStartTest,
                         ::testing::Values(WeekCase{"C", Qt::Sunday}, WeekCase{"en_US", Qt::Sunday},
                                           WeekCase{"de_DE", Qt::Monday}, WeekCase{"en_GB", Qt::Monday},
                                           WeekCase{"ar_EG", Qt::Saturday}),
                         [](const ::testing::TestParamInfo<WeekCase>& info) {
                           return TestNameFrom(info.param.locale);
                         });

TEST_F(QtDateSelectTest, CalendarOffersOnlyDaysWithFourDigitYears) {
  OpenMain();
  platform::SetModalHook([&](CDialog& dialog) {
    auto* calendar = dialog.Window()->Calendar(IDC_MONTHCALENDAR);
    EXPECT_EQ(calendar->minimumDate(), QDate(1900, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(9999, 12, 31));
    calendar->setSelectedDate(QDate(1850, 6, 1));  // held to the first day offered
    // Ending with OK writes the held selection into the form, which the check after the click
    // reads.
    dialog.EndDialog(IDOK);
  });
  Click(IDC_SELECT);
  EXPECT_EQ(Text(IDC_DATE), "1900-01-01");
}

}  // namespace
