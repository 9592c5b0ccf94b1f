#pragma once

// The Qt widgets behind a dialog's controls, for the cases that only the Qt backend has.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DialogFixture.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/ListView.h"

namespace testing_support {

QLineEdit* Edit(const CDialog& dialog, int id);
QPushButton* Button(const CDialog& dialog, int id);
platform::ListControl* List(const CDialog& dialog);  // the list's table view

}  // namespace testing_support
