// A small dialog opens wide enough for its title bar's text, which a window
// manager writes as the title and the program's name ("Calibrate Axis —
// Corvane 0.1.0"), so the title is not cut in the middle.
#include "window/DialogsOnScreen.h"

#include "machinesettings/CalibrateSingleAxisDialog.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

TEST(DialogsOnScreenTitle, ASmallDialogIsWidenedForItsTitleAndAFixedOneIsLeft)
{
    struct DisplayName {
        QString previous = QGuiApplication::applicationDisplayName();
        ~DisplayName() { QGuiApplication::setApplicationDisplayName(previous); }
    } restored;
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Corvane 0.1.0"));
    DialogsOnScreen watcher;
    CalibrateSingleAxisDialog calibrate;
    calibrate.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calibrate));
    QFont bold = calibrate.font();
    bold.setBold(true);
    const int titleWidth = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Calibrate Axis \u2014 Corvane 0.1.0"));
    EXPECT_GE(calibrate.width(), titleWidth + 100) << "the title bar's text fits beside its buttons";

    QDialog fixed;
    fixed.setWindowTitle(QStringLiteral("A title far longer than the dialog that carries it"));
    fixed.setFixedSize(150, 80);
    fixed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixed));
    EXPECT_EQ(fixed.width(), 150) << "a dialog of fixed size keeps it";
}
