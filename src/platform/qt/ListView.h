#pragma once

// The report list over Qt: a table view over a model of the list's rows (platform::ListView,
// which the control owns). Full-row, multi-row selection; a click notification for every left
// click inside the list.

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <vector>

#include "platform/core/ListCore.h"

namespace platform {

// The rows as the vertical header knows them: only how many there are. Every row has the same
// height, so the header ends in the same state whether a row came at the top or at the bottom.
// It is told "at the bottom": an insert at the top, where every new entry goes, would make it
// move its record of every row (after a load, into a new buffer: tens of milliseconds for a
// million rows). The table view and the selection still see the real changes.
class RowCountModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void AppendRow();
  void RemoveLastRow();
  void BeginReset();
  void EndReset(int rows);

 private:
  int m_rows = 0;
};

// The list's rows and headings as a table. The list changes them and tells this model around
// each change; while repainting is off, the changes reach the view as one reset.
class ListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  ListModel(QObject* parent, const ListView& list);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  RowCountModel* RowCounts() const { return m_rowCounts; }

  void BeginRowChange(int row, int delta);
  void EndRowChange(int delta);
  void CellsChanged(int row, int firstColumn, int lastColumn);
  void BeginInsertColumn(int column) { beginInsertColumns({}, column, column); }
  void EndInsertColumn() { endInsertColumns(); }
  void Resume(bool textsChanged);  // repainting is on again

 private:
  const ListView& m_list;
  RowCountModel* m_rowCounts;
  bool m_resetting = false;  // rows inserted or removed while repainting was off
};

class ListControl : public QTableView {
  Q_OBJECT

 public:
  explicit ListControl(QWidget* parent);

  ListView& List() { return m_list; }
  const ListView& List() const { return m_list; }
  ListModel& Model() { return *m_model; }
  const ListModel& Model() const { return *m_model; }

  int SelectionMark() const { return m_mark; }
  void SetSelectionMark(int row) { m_mark = row; }
  void FollowShiftedRows();  // the mark follows the rows the list inserted or removed

  int AvailableWidth() const;  // the width the columns share
  // The header's own measurements lay out every heading's text again on each call, and
  // autosizing asks for them after every change of the rows: they are kept until the
  // headings, the font or the style change.
  int HeadingHint(int column) const;
  int MinimumColumnWidth() const;
  int TextMargin() const;  // the room the view draws on each side of a cell's text

  std::function<void()> onClick;  // every left click inside the list

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void initViewItemOption(QStyleOptionViewItem* option) const override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int HeaderHeightHint() const;
  void ForgetHeaderHints();

  ListView m_list;
  ListModel* m_model;
  int m_mark = -1;
  mutable std::vector<int> m_headingHints;  // per column, -1 while not measured
  mutable int m_headerHeight = -1;
  mutable int m_minimumWidth = -1;
  mutable int m_textMargin = -1;
  mutable int m_scrollBarExtent = -1;
};

}  // namespace platform
