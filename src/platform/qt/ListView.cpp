/*
 * The Qt report-list control: a QTableView over a ListModel that reads rows, texts, headings and
 * formats from the ListView the control owns, while the hidden vertical header gets a
 * RowCountModel that knows only how many rows there are. The list drives the view through the free
 * functions at the end of the file. It calls BeginRowChange and EndRowChange around each inserted
 * or removed row, ShowChangedCells for changed texts, and StopRepaint and ResumeRepaint around
 * batches. While the list reports redraw off, the first row change opens one model reset, and
 * ResumeRepaint closes it. Mouse and key handlers keep a selection mark through MarkAfterClick and
 * MarkAfterKey, and header measurements are cached until the headings, font or style change.
 */
#include "platform/qt/ListView.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/Win32Types.h"
#include "platform/core/ListBackend.h"
#include "platform/core/ListMark.h"
#include "platform/qt/Services.h"

namespace platform {
namespace {

// Compares the format for exact equality, so any value other than right or center, including
// combined flags, gives left; every cell is vertically centred.
Qt::Alignment AlignmentOf(int format) {
  const Qt::Alignment horizontal = format == LVCFMT_RIGHT    ? Qt::AlignRight
                                   : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
  return horizontal | Qt::AlignVCenter;
}

// The buttons the list reacts to: the left one selects and clicks, the right one selects.
bool SelectingButton(Qt::MouseButton button) { return button == Qt::LeftButton || button == Qt::RightButton; }

}  // namespace

// Only the root has rows; a child index reports none, as a flat list needs.
int RowCountModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

// Answers nothing for every role: the header showing this model is hidden and needs only the
// count.
QVariant RowCountModel::data(const QModelIndex&, int) const { return {}; }

QVariant RowCountModel::headerData(int, Qt::Orientation, int) const { return {}; }

void RowCountModel::AppendRow() {
  // The new row is announced at index m_rows before the count grows, because the begin call must
  // see the old count.
  beginInsertRows({}, m_rows, m_rows);
  ++m_rows;
  endInsertRows();
}

void RowCountModel::RemoveLastRow() {
  // Removing from an empty count is ignored, so m_rows never goes negative.
  if (m_rows == 0) return;
  beginRemoveRows({}, m_rows - 1, m_rows - 1);
  --m_rows;
  endRemoveRows();
}

void RowCountModel::BeginReset() { beginResetModel(); }

void RowCountModel::EndReset(int rows) {
  // The count changes between the begin and the end of the reset, so views read it again only
  // after endResetModel.
  m_rows = rows;
  endResetModel();
}

ListModel::ListModel(QObject* parent, const ListView& list)
    : QAbstractTableModel(parent), m_list(list), m_rowCounts(new RowCountModel(this)) {}

int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_list.Count(); }

int ListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_list.ColumnCount(); }

QVariant ListModel::data(const QModelIndex& index, int role) const {
  // Indexes beyond the list's current rows or columns get an empty value instead of reaching the
  // store.
  if (!index.isValid() || index.row() >= m_list.Count() || index.column() >= columnCount()) return {};
  if (role == Qt::DisplayRole) {
    // Storage that ShownText may fill when the text must be built; shown may point into it, so it
    // lives until DisplayString has converted it.
    std::string buffer;
    const std::string_view shown = ShownText(m_list.Store().Get(index.row(), index.column()), buffer);
    return DisplayString(shown);
  }
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(AlignmentOf(m_list.Format(index.column())));
  return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  // Headings are always left aligned, whatever the column's format.
  if (role == Qt::DisplayRole) return QString::fromStdString(m_list.Heading(section));
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

void ListModel::BeginRowChange(int row, int delta) {
  if (!m_list.IsRedrawOn()) {
    // The first change of the rows while repainting is off begins one reset for them all.
    if (m_resetting) return;
    m_resetting = true;
    beginResetModel();
    m_rowCounts->BeginReset();
  } else if (delta > 0) {
    beginInsertRows({}, row, row);
  } else {
    beginRemoveRows({}, row, row);
  }
}

void ListModel::EndRowChange(int delta) {
  // While a reset is open, nothing is ended here; m_resetting stays set until Resume, so every
  // change in the batch is absorbed into the one reset.
  if (m_resetting) return;
  // The header first, as when it follows the model itself.
  if (delta > 0) {
    m_rowCounts->AppendRow();
    endInsertRows();
  } else {
    m_rowCounts->RemoveLastRow();
    endRemoveRows();
  }
}

void ListModel::CellsChanged(int row, int firstColumn, int lastColumn) {
  // Only DisplayRole is named, so views refresh the texts without asking again for alignment.
  emit dataChanged(index(row, firstColumn), index(row, lastColumn), {Qt::DisplayRole});
}

void ListModel::Resume(bool textsChanged) {
  // After, say, 1000 inserts with redraw off, the header is reset once to a count of 1000 instead
  // of taking 1000 inserts.
  if (m_resetting) {
    m_rowCounts->EndReset(m_list.Count());
    endResetModel();
  } else if (textsChanged && m_list.Count() > 0) {
    // Without a reset, one dataChanged from the first to the last cell refreshes every text; an
    // empty list sends nothing.
    emit dataChanged(index(0, 0), index(m_list.Count() - 1, columnCount() - 1), {Qt::DisplayRole});
  }
  // Cleared in every case, so the next change with redraw off opens a new reset.
  m_resetting = false;
}

// m_list is declared before m_model, so it is built first; the model keeps a reference to it.
ListControl::ListControl(QWidget* parent) : QTableView(parent), m_list(*this), m_model(new ListModel(this, m_list)) {
  // Cell widths are sums of character advances; without kerning that is exactly what is drawn.
  QFont unkerned = font();
  unkerned.setKerning(false);
  setFont(unkerned);
  // Measured after the unkerned font is set, so the widths match what is drawn.
  m_list.MeasureCharacters();

  setModel(m_model);
  // The vertical header counts rows through RowCountModel instead of the table model.
  verticalHeader()->setModel(m_model->RowCounts());
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);  // the list is one stop in the tab order
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Every row has the same height, font height plus 4 pixels; AvailableWidth multiplies this by
  // the row count.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // Watches the header for the events that make the cached hints stale.
  horizontalHeader()->installEventFilter(this);
  // New or removed columns and changed headings drop every cached measurement.
  connect(m_model, &QAbstractItemModel::columnsInserted, this, &ListControl::ForgetHeaderHints);
  connect(m_model, &QAbstractItemModel::columnsRemoved, this, &ListControl::ForgetHeaderHints);
  connect(m_model, &QAbstractItemModel::headerDataChanged, this, &ListControl::ForgetHeaderHints);
}

void ListControl::FollowShiftedRows() {
  // Follow maps the mark through the shifts recorded since the last ForgetShifts; forgetting them
  // right away keeps a shift from being applied twice.
  m_mark = m_list.Follow(m_mark);
  m_list.ForgetShifts();
}

int ListControl::HeadingHint(int column) const {
  const QHeaderView* header = horizontalHeader();
  // The cache is rebuilt, all entries -1, whenever its size differs from the header's section
  // count; column must be below that count.
  if (m_headingHints.size() != static_cast<std::size_t>(header->count()))
    m_headingHints.assign(static_cast<std::size_t>(header->count()), -1);
  int& hint = m_headingHints[static_cast<std::size_t>(column)];
  if (hint < 0) hint = header->sectionSizeHint(column);
  return hint;
}

int ListControl::HeaderHeightHint() const {
  if (m_headerHeight < 0) m_headerHeight = horizontalHeader()->sizeHint().height();
  return m_headerHeight;
}

int ListControl::MinimumColumnWidth() const {
  if (m_minimumWidth < 0) m_minimumWidth = horizontalHeader()->minimumSectionSize();
  return m_minimumWidth;
}

int ListControl::TextMargin() const {
  // The focus frame's horizontal margin plus one pixel, measured once per style.
  if (m_textMargin < 0) m_textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  return m_textMargin;
}

void ListControl::ForgetHeaderHints() {
  m_headingHints.clear();
  // -1 in each cache means measure again on the next request; the scroll bar extent is included
  // because a style change alters it.
  m_headerHeight = m_minimumWidth = m_textMargin = m_scrollBarExtent = -1;
}

int ListControl::AvailableWidth() const {
  int width = this->width() - 2 * frameWidth();
  // The rows' height is computed from the count and the fixed row height, not from the scroll
  // bar's visibility, so the bar is predicted before layout. Example: 30 rows of 20 pixels is 600,
  // more than a view of 300 - 2 - 24 = 274, so the bar's extent is taken off.
  const int rowsHeight = m_list.Count() * verticalHeader()->defaultSectionSize();
  const int viewHeight = height() - 2 * frameWidth() - HeaderHeightHint();
  if (rowsHeight > viewHeight) {
    if (m_scrollBarExtent < 0) m_scrollBarExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    width -= m_scrollBarExtent;
  }
  return width;
}

bool ListControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == horizontalHeader()) {
    switch (event->type()) {
      case QEvent::Polish:
      case QEvent::FontChange:
      case QEvent::StyleChange:
      case QEvent::LayoutDirectionChange:
        ForgetHeaderHints();
        break;
      default:
        break;
    }
  }
  // Every event is then passed on, so the filter only observes and never blocks.
  return QTableView::eventFilter(watched, event);
}

void ListControl::mousePressEvent(QMouseEvent* event) {
  // Other buttons are swallowed: they neither select nor reach the base view.
  if (!SelectingButton(event->button())) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  // The mark is worked out before the base handler moves the current index; a click outside any
  // row passes -1, and Shift asks for an extension.
  m_mark = MarkAfterClick(m_mark, index.isValid() ? index.row() : -1, event->modifiers().testFlag(Qt::ShiftModifier));
  QTableView::mousePressEvent(event);
}

void ListControl::mouseDoubleClickEvent(QMouseEvent* event) {
  // Double clicks of other buttons are ignored entirely.
  if (SelectingButton(event->button())) QTableView::mouseDoubleClickEvent(event);
}

void ListControl::mouseReleaseEvent(QMouseEvent* event) {
  if (!SelectingButton(event->button())) return;
  QTableView::mouseReleaseEvent(event);
  // Notifies after the base handler has finished; a right release selects but never notifies, and
  // an empty onClick is skipped.
  if (event->button() == Qt::LeftButton && onClick) onClick();
}

QModelIndex ListControl::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // A list of rows, not a table of cells: Home and End go to the first and the last row, as
  // in a report list, where a table would go to the row's first and last cell.
  const int rows = model() != nullptr ? model()->rowCount() : 0;
  if ((action == MoveHome || action == MoveEnd) && rows > 0) {
    // Keeps the current column, or column 0 when nothing is current.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    return model()->index(action == MoveHome ? 0 : rows - 1, column);
  }
  return QTableView::moveCursor(action, modifiers);
}

void ListControl::keyPressEvent(QKeyEvent* event) {
  // The row before the key, or -1 when nothing is current, so MarkAfterKey can compare it with the
  // row after.
  const int before = currentIndex().row();
  QTableView::keyPressEvent(event);
  m_mark = MarkAfterKey(m_mark, before, currentIndex().row(), event->modifiers().testFlag(Qt::ShiftModifier),
                        event->modifiers().testFlag(Qt::ControlModifier));
}

void ListControl::initViewItemOption(QStyleOptionViewItem* option) const {
  QTableView::initViewItemOption(option);
  // The list has no always-show-selection style: its selection shows only while it has the
  // focus. The rows stay selected; without the focus they are drawn in the normal colours.
  if (hasFocus()) return;
  // All three groups are overridden, so no focus or enabled state shows the highlight.
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    option->palette.setBrush(group, QPalette::Highlight, option->palette.brush(group, QPalette::Base));
    option->palette.setBrush(group, QPalette::HighlightedText, option->palette.brush(group, QPalette::Text));
  }
}

void ListControl::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  viewport()->update();  // the selection shows again
}

void ListControl::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  // Repaints so the rows are drawn in the normal colours.
  viewport()->update();
}

void ListControl::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  // A style change only drops the hints; a font change also remeasures the characters and the row
  // height, as the constructor does.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) ForgetHeaderHints();
  if (event->type() == QEvent::FontChange) {
    m_list.Remeasure();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  }
}

// What the list asks of the table view.

int CharacterWidth(const ListControl& control, char ch) {
  // One character's advance in the control's current font.
  return QFontMetrics(control.font()).horizontalAdvance(QChar(ch));
}

int TextWidth(const ListControl& control, std::string_view text) {
  // Converted with DisplayString, as the cells are, so the width matches the drawn text.
  return QFontMetrics(control.font()).horizontalAdvance(DisplayString(text));
}

// The same room around the text as the view draws: its text margin on both sides.
int CellPadding(const ListControl& control) { return 2 * control.TextMargin() + 8; }

int FittedHeadingWidth(const ListControl& control, int column) { return control.HeadingHint(column); }

int ColumnsRoom(const ListControl& control) { return control.AvailableWidth(); }

// Always succeeds; the heading and width are not used here, since headerData reads the heading
// from the list.
bool BeginInsertColumn(ListControl& control, int column, const std::string&, int) {
  control.Model().BeginInsertColumn(column);
  return true;
}

void EndInsertColumn(ListControl& control, int) { control.Model().EndInsertColumn(); }

bool HasHeader(const ListControl& control) { return control.horizontalHeader() != nullptr; }

int ShownColumnWidth(const ListControl& control, int column) { return control.horizontalHeader()->sectionSize(column); }

void ShowColumnWidth(ListControl& control, int column, int width) {
  QHeaderView* header = control.horizontalHeader();
  header->resizeSection(column, width);
  // When the header would keep the width unchanged, the section must now be exactly that wide.
  Q_ASSERT(KeptColumnWidth(control, width) != width || header->sectionSize(column) == width);
}

// Examples: -3 gives -1, 0 gives 0, and 5 with a minimum of 20 gives 20.
int KeptColumnWidth(const ListControl& control, int width) {
  // The header's own rule: a width outside 0..kMaxSection is refused, any other but 0 is
  // kept between the minimum and the maximum section size.
  constexpr int kMaxSection = 1048575;
  if (width < 0 || width > kMaxSection) return -1;
  if (width == 0) return 0;
  return std::max(control.MinimumColumnWidth(), std::min(control.horizontalHeader()->maximumSectionSize(), width));
}

void BeginRowChange(ListControl& control, int row, int delta) { control.Model().BeginRowChange(row, delta); }

void EndRowChange(ListControl& control, int, int delta) {
  // The mark follows after every single change, also while a reset absorbs them.
  control.Model().EndRowChange(delta);
  control.FollowShiftedRows();
}

void ShowChangedCells(ListControl& control, int row, int firstColumn, int lastColumn) {
  control.Model().CellsChanged(row, firstColumn, lastColumn);
}

int SelectionMark(ListControl& control) { return control.SelectionMark(); }

void SetSelectionMark(ListControl& control, int row) { control.SetSelectionMark(row); }

bool IsRowSelected(ListControl& control, int row) { return control.selectionModel()->isRowSelected(row, {}); }

void SetExtendedStyle(ListControl& control, unsigned style) {
  // Only the full-row bit is read; every other extended style bit is ignored.
  control.setSelectionBehavior((style & LVS_EX_FULLROWSELECT) != 0 ? QAbstractItemView::SelectRows
                                                                   : QAbstractItemView::SelectItems);
}

// Only the rows' area needs holding back: the header and the scroll bars change only when the
// noted widths and the rows changed meanwhile are let through on resuming.
void StopRepaint(ListControl& control) { control.viewport()->setUpdatesEnabled(false); }

void ResumeRepaint(ListControl& control, bool textsChanged) {
  // Widths and then the model are made final before updates are enabled again, last.
  control.List().ApplyPendingWidths();
  control.Model().Resume(textsChanged);
  control.viewport()->setUpdatesEnabled(true);
}

// Schedules a repaint of the rows' area only.
void Repaint(ListControl& control) { control.viewport()->update(); }

}  // namespace platform
