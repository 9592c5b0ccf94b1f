#pragma once

// The real dialogs in a fresh temporary directory, with message boxes, the shell and the clock
// replaced by recorders. The fixture speaks of controls by their ids only; what needs the
// toolkit (typing, clicking, keys, reading an edit, the event loop, the data folder) is the
// driver's, one per backend: qt/QtDriver.cpp on Linux, win32/Win32Driver.cpp on Windows, chosen
// when the test executable is linked.

#include <gtest/gtest.h>

#include <ctime>
#include <deque>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "log/GirthminderDlg.h"
#include "platform/TestSeams.h"
#include "res/ResourceIds.h"

namespace testing_support {

using Rows = std::vector<std::vector<std::string>>;  // the list's texts, top row first

inline std::vector<std::string> AsRow(const MeasurementEntry& entry) { return {entry.begin(), entry.end()}; }

// Local midnight of a day, as the clock seam's answer.
std::time_t LocalTime(int year, int month, int day, int hour = 12);

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// A test name from a table row's reason: its words run together, each capitalised, with
// everything but letters and digits dropped ("0x1A ends the file" -> "0x1AEndsTheFile").
std::string TestNameFrom(const std::string& reason);

// What is held down while a row is clicked or a key is pressed.
enum class Held { Nothing, Control, Shift };

// Keys that a dialog's keyboard handling gives a meaning.
enum class Key { Return, Escape, F1 };

// An item of a window menu as the window shows it: its text with the mnemonic's & and the
// shortcut after a tab, and its command; a separator is "-" with command 0.
struct MenuItem {
  std::string text;
  UINT id = 0;
  bool operator==(const MenuItem& other) const { return text == other.text && id == other.id; }
};
void PrintTo(const MenuItem& item, std::ostream* os);

// The driver's process start: called once by main before any test.
void PrepareToolkit();

// How many times longer than on its own system the program may take here for a step whose time
// a test bounds: 1, or more where the system is emulated (the Windows program under Wine).
int TimeScale();

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The main dialog, created without a loop of its own; OnInitDialog has run.
  CGirthminderDlg& OpenMain();
  // The same with a dialog of the test's own making (a subclass that records something).
  CGirthminderDlg& OpenMain(std::unique_ptr<CGirthminderDlg> dialog);
  // Ends it by Escape and lets the window go.
  void CloseMain();

  // The driver: what goes through the toolkit.
  // An edit's whole text.
  std::string Text(int id) const;
  // Replaces an edit's text as typed.
  void Type(int id, const std::string& text);
  // A mouse click on a button.
  void Click(int id);
  // A mouse click on a row, or in the list's empty area below its rows.
  void ClickRow(int row, Held held = Held::Nothing);
  void ClickBelowRows();
  // A key in a control that gets the focus first (id 0: to the dialog as a whole).
  void Press(int id, Key key);
  // The close box on the window's title bar.
  void CloseBox();
  // What the list shows in a cell, as UTF-8.
  std::string ShownCell(int row, int column) const;
  // An edit the user cannot change.
  bool IsReadOnly(int id) const;
  // Whether the control has the keyboard focus.
  bool HasFocus(int id) const;
  // The main window's title.
  std::string Caption() const;
  // A text's width in the list's font, in pixels.
  int ListTextWidth(const std::string& text) const;
  // What the toolkit has queued, handled now.
  void PumpEvents();
  // A key with others held down, in a control that gets the focus first (id 0: the dialog).
  // F1 comes from the keyboard as the system's input does, so that what is held counts.
  void Press(int id, Key key, Held held);
  // Replaces an edit's whole text by pasting `text` from the clipboard, as Ctrl+V does.
  void Paste(int id, const std::string& text);
  // The window menu as it opens on the main window (Alt+Space).
  std::vector<MenuItem> WindowMenu();
  // A system command as the window menu or the system sends it to the main window.
  void SysCommand(UINT id);
  // Whether the main window shows an icon of that size (the big one: Alt+Tab; the small one:
  // the title bar).
  bool ShowsIcon(bool big) const;
  // The icon the main window gives for dragging it while minimised.
  HICON DragIcon();
  // The main window minimised, and back to its normal size.
  void Minimise();
  void Restore();
  // The main window's client area made `width` by `height` pixels (minimised too).
  void ResizeClient(int width, int height);
  // The main window's paint message, handled now, as the system sends it.
  void Paint();
  // Every part of the main window painted now, as a screen would show it.
  void Repaint();
  // The list scrolled as far right as it goes.
  void ScrollListToRightEnd();

  std::vector<std::string> RowTexts(int row) const;
  Rows AllRows() const;
  std::vector<std::string> FormTexts() const;  // the seven edits in field order
  // Puts an entry in the form and presses Add.
  void AddEntry(const MeasurementEntry& entry);
  // The OK boxes shown so far with that text and caption.
  int BoxesWith(const std::string& text, const std::string& caption) const;
  // The one box shown so far, exactly: text, caption, buttons and icon, and whether the
  // application (not a window) showed it.
  void ExpectOneBox(const std::string& text, const std::string& caption, UINT type, bool ownedByApp) const;
  // The boxes of a failed save and nothing else: "Save to File" exactly as it always was, then
  // the one that names the rescue file on a line of its own and says why the save failed (`why`,
  // when given). Gives the rescue file's path, which only the user may read; empty when the
  // boxes were not so.
  std::filesystem::path ExpectSaveFailedAndRescued(const std::string& why = {}) const;

  std::filesystem::path Dir() const { return m_dir; }
  // The user's data folder of the test ($XDG_DATA_HOME, %LOCALAPPDATA%): fresh, outside Dir().
  std::filesystem::path DataHome() const { return m_dataHome; }
  // The rescue files written so far (full paths, sorted), and their removal.
  std::vector<std::filesystem::path> RescueFiles() const;
  void ClearRescueFiles();
  // The name of diet.dat's backup made by a save at m_now with that sequence number.
  std::string BackupName(int sequence) const;
  // The same, for a backup kept for good (it holds lines the save left out).
  std::string KeptBackupName(int sequence) const;
  // The backups of diet.dat in Dir(), sorted by name.
  std::vector<std::string> Backups() const;  // diet.dat's backups, kept ones too, sorted

  std::vector<platform::MessageBoxCall> m_boxes;  // every box shown, in order
  std::deque<int> m_answers;                      // answers for Yes/No boxes
  std::vector<std::string> m_opened;              // what the shell was asked to open
  bool m_shellOpens = true;                       // false: no program can open anything
  std::time_t m_now = 0;

  std::unique_ptr<CGirthminderDlg> m_dialog;

 private:
  // The driver's part of opening the main window (making it the active one, say).
  void Shown();
  // Points the program's data folder at `folder`, and back to the user's own (empty path).
  static void UseDataHome(const std::filesystem::path& folder);

  std::filesystem::path m_dir;
  std::filesystem::path m_dataHome;
  std::filesystem::path m_oldDir;
};

}  // namespace testing_support
