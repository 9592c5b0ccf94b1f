// The main window on the Qt backend: the header's own sizes, the tab order and the focus, and
// the list's item models.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <string_view>

#include "QtDriver.h"
#include "WorkedExample.h"

using namespace testing_support;

namespace {

using QtMainWindowTest = DialogTest;

// Qt's model tester only logs what it finds outside a QTest run; while this object lives, each
// of its findings fails the running test.
class ModelTesterFindingsFail {
 public:
  // The handler in place is saved so the destructor can put it back. Copying is deleted because
  // each copy's destructor would restore it again.
  ModelTesterFindingsFail() { s_previous = qInstallMessageHandler(&Handle); }
  ~ModelTesterFindingsFail() { qInstallMessageHandler(s_previous); }
  ModelTesterFindingsFail(const ModelTesterFindingsFail&) = delete;
  ModelTesterFindingsFail& operator=(const ModelTesterFindingsFail&) = delete;

 private:
  // Only messages in the "qt.modeltest" category become failures, and they are not passed on. The
  // null check comes first because a message may carry no category. Every other message goes to
  // the saved handler, if there is one.
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && std::string_view(context.category) == "qt.modeltest") {
      ADD_FAILURE() << "model tester: " << message.toStdString();
      return;
    }
    if (s_previous) s_previous(type, context, message);
  }
  static inline QtMessageHandler s_previous = nullptr;
};

// The first six columns equal their header size hints. Column 6 is wider than its hint, and the
// seven widths add up to exactly the client width, so the last column takes all the spare room.
TEST_F(QtMainWindowTest, EmptyListColumnsFitHeadingsAndLastReachesRightEdge) {
  CGirthminderDlg& dlg = OpenMain();
  QHeaderView* header = List(*m_dialog)->horizontalHeader();
  int total = 0;
  for (int c = 0; c < 7; ++c) {
    if (c < 6) {
      EXPECT_EQ(dlg.m_listLog.GetColumnWidth(c), header->sectionSizeHint(c)) << "column " << c;
    }
    total += dlg.m_listLog.GetColumnWidth(c);
  }
  EXPECT_GT(dlg.m_listLog.GetColumnWidth(6), header->sectionSizeHint(6));
  EXPECT_EQ(total, dlg.m_listLog.GetClientWidth());
}

TEST_F(QtMainWindowTest, ReadOnlyFieldsAreDrawnInTheWindowsColour) {
  OpenMain();
  const QPalette window = m_dialog->Window()->palette();
  for (const int id : {IDC_DATE, IDC_COUNT, IDC_WEIGHT, IDC_NECK}) {
    const QLineEdit* edit = Edit(*m_dialog, id);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      const QColor field = edit->palette().color(group, QPalette::Base);
      if (edit->isReadOnly())
        EXPECT_EQ(field, window.color(group, QPalette::Window)) << "read-only field " << id;
      else
        EXPECT_NE(field, window.color(group, QPalette::Window)) << "field to type in " << id;
    }
  }
  EXPECT_TRUE(Edit(*m_dialog, IDC_DATE)->isReadOnly());
  EXPECT_TRUE(Edit(*m_dialog, IDC_COUNT)->isReadOnly());
  // What is drawn: the middle of the date field has the window's colour.
  QWidget* date = Edit(*m_dialog, IDC_DATE);
  const QImage picture = date->grab().toImage();
  // The sampled pixel is four from the field's right edge, halfway down. It checks the painted
  // result, not only the palette.
  EXPECT_EQ(picture.pixelColor(picture.width() - 4, picture.height() / 2), window.color(QPalette::Window));
}

TEST_F(QtMainWindowTest, TabVisitsTheMeasurementsInFormOrder) {
  OpenMain();
  // The offscreen window is made active so that setFocus and the Tab presses below take effect.
  QApplication::setActiveWindow(m_dialog->Window());
  Edit(*m_dialog, IDC_WEIGHT)->setFocus();
  std::vector<int> visited;
  const int order[] = {IDC_WEIGHT, IDC_ARM, IDC_WAIST, IDC_CHEST, IDC_LEG, IDC_NECK};
  // Six rounds: each records which of the six edits holds focus, then presses Tab. Focus landing
  // anywhere else leaves a gap, and the comparison fails.
  for (int i = 0; i < 6; ++i) {
    for (int id : order)
      if (QApplication::focusWidget() == Edit(*m_dialog, id)) visited.push_back(id);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(visited, std::vector<int>(std::begin(order), std::end(order)));
}

TEST_F(QtMainWindowTest, TheListModelsKeepTheirContractThroughEveryChange) {
  CGirthminderDlg& dlg = OpenMain();
  // The testers check every signal and answer of the models; a broken rule fails the test.
  const ModelTesterFindingsFail findingsFail;
  using Mode = QAbstractItemModelTester::FailureReportingMode;
  QAbstractItemModelTester tableTester(&List(*m_dialog)->Model(), Mode::Warning);
  // The second model is the list's row-count model behind the vertical header, and it is tested
  // separately.
  QAbstractItemModelTester headerTester(List(*m_dialog)->Model().RowCounts(), Mode::Warning);
  AddEntry(kJanuary);
  AddEntry(kFebruary);
  ClickRow(1);
  Type(IDC_WEIGHT, "80");
  Click(IDC_UPDATE);
  dlg.ReverseLogOrder();
  dlg.m_listLog.SetRedraw(false);  // a batch, as loading makes one
  for (int i = 0; i < 5; ++i) dlg.m_listLog.InsertItem(0, MeasurementEntry{"2007-01-0" + std::to_string(i + 1)});
  // Two entries plus five inserted rows make seven, so row 6 is the last row.
  dlg.m_listLog.DeleteItem(6);
  dlg.m_listLog.SetRedraw(true);
  ClickRow(0);
  Click(IDC_REMOVE);
  // 7 − 1 deleted − 1 removed = 5. The table, its row-count model and the vertical header must all
  // agree.
  EXPECT_EQ(List(*m_dialog)->Model().rowCount(), 5);
  EXPECT_EQ(List(*m_dialog)->Model().RowCounts()->rowCount(), 5);
  EXPECT_EQ(List(*m_dialog)->verticalHeader()->count(), 5);
}

TEST_F(QtMainWindowTest, TheListIsOneStopInTheTabOrder) {
  CGirthminderDlg& dlg = OpenMain();
  AddEntry(kJanuary);
  AddEntry(kFebruary);
  List(*m_dialog)->setFocus();
  QTest::keyClick(List(*m_dialog), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Button(*m_dialog, IDC_ADD));
  // Tab leaves the list straight for the Add button and selects no row on the way.
  EXPECT_EQ(dlg.m_listLog.GetSelectionMark(), -1) << "tabbing through selects nothing";
}

TEST_F(QtMainWindowTest, ArrowKeysMoveTheSelectionButOnlyAClickLoadsTheForm) {
  CGirthminderDlg& dlg = OpenMain();
  AddEntry(kJanuary);
  AddEntry(kFebruary);
  ClickRow(0);
  // Row 0 shows kFebruary, the entry added last.
  ASSERT_EQ(FormTexts(), AsRow(kFebruary));
  QTest::keyClick(List(*m_dialog), Qt::Key_Down);
  EXPECT_EQ(dlg.m_listLog.GetSelectionMark(), 1) << "the selection moved";
  EXPECT_EQ(FormTexts(), AsRow(kFebruary)) << "the form still holds the clicked row";
}

TEST_F(QtMainWindowTest, HomeAndEndGoToTheFirstAndTheLastRow) {
  CGirthminderDlg& dlg = OpenMain();
  AddEntry(kJanuary);
  AddEntry(kFebruary);
  AddEntry({"2006-03-07", "81.0", "103", "41", "35", "59", "94"});
  ClickRow(1);
  QTest::keyClick(List(*m_dialog), Qt::Key_End);
  EXPECT_EQ(dlg.m_listLog.GetSelectionMark(), 2);
  QTest::keyClick(List(*m_dialog), Qt::Key_Home);
  EXPECT_EQ(dlg.m_listLog.GetSelectionMark(), 0);
  // Home put the mark on row 0, so Shift+End extends the selection over rows 0 to 2.
  QTest::keyClick(List(*m_dialog), Qt::Key_End, Qt::ShiftModifier);
  for (int row = 0; row < 3; ++row)
    EXPECT_TRUE(dlg.m_listLog.IsItemSelected(row)) << "Shift+End selects down to the last row: " << row;
}

}  // namespace
