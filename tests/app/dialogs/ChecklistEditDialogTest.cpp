#include "dialogs/ChecklistEditDialog.h"

#include "NextModalDialog.h"

#include "device/UserDevice.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <functional>

namespace {

// The checklist editor run as its callers run it: the record given, the
// dialog run modally, the user's keys typed into its editor.
TEST(ChecklistEditDialog, WhatTheCallerGetsBackAfterTheUsersEdit)
{
    using Edit = std::function<void(QPlainTextEdit&)>;
    const struct {
        const char* name;
        Edit edit;
        QDialogButtonBox::StandardButton button;
        bool accepted;
        bool changed;
        QString result;
    } cases[] = {
        {"typed and typed back",
         [](QPlainTextEdit& box) {
             box.moveCursor(QTextCursor::End);
             QTest::keyClicks(&box, " on");
             QTest::keyClick(&box, Qt::Key_Backspace);
             QTest::keyClick(&box, Qt::Key_Backspace);
             QTest::keyClick(&box, Qt::Key_Backspace);
         },
         QDialogButtonBox::Ok, true, false, "Water\nAir"},
        {"emptied and accepted",
         [](QPlainTextEdit& box) {
             box.selectAll();
             QTest::keyClick(&box, Qt::Key_Delete);
         },
         QDialogButtonBox::Ok, true, true, ""},
        {"a line added and accepted",
         [](QPlainTextEdit& box) {
             box.moveCursor(QTextCursor::End);
             QTest::keyClick(&box, Qt::Key_Return);
             QTest::keyClicks(&box, "Lid shut");
         },
         QDialogButtonBox::Ok, true, true, "Water\nAir\nLid shut"},
        {"typed and cancelled",
         [](QPlainTextEdit& box) { QTest::keyClicks(&box, "Fan "); },
         QDialogButtonBox::Cancel, false, true, "Water\nAir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserDevice device;
        device.Checklist = QStringLiteral("Water\nAir");
        ChecklistEditDialog dialog;
        dialog.setDevice(&device);
        QString shown;
        onNextModalDialog<ChecklistEditDialog>([&](ChecklistEditDialog& running) {
            auto* box = running.findChild<QPlainTextEdit*>(QStringLiteral("teChecklist"));
            shown = box->toPlainText();
            c.edit(*box);
            QTest::mouseClick(running.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(c.button),
                              Qt::LeftButton);
        });
        EXPECT_EQ(dialog.exec() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(shown, "Water\nAir");
        EXPECT_EQ(dialog.isChanged(), c.changed);
        EXPECT_EQ(dialog.resultText(), c.result);
        EXPECT_EQ(device.Checklist, "Water\nAir") << "the caller stores the result, not the dialog";
    }
}

} // namespace
