#include "move/QXYControl.h"
#include "widgets/ClickableLabel.h"
#include "widgets/QNumEntry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {
struct Recorder : QXYControlChange {
    struct Change {
        bool isX;
        float value;
    };
    void xyControlChanged(QXYControl*, bool isX, float value) override { changes.append({isX, value}); }
    QList<Change> changes;
};

// Types a text into an entry and commits it as the user does (Return).
void type(QNumEntry* entry, const QString& text)
{
    entry->setFocus();
    entry->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Return);
}
} // namespace

TEST(QXYControl, ReportsCommittedChangesBeyondTheTolerance)
{
    Recorder listener;
    QXYControl control(nullptr, &listener);
    control.setRange(-1000, 1000, 1, 4, QNumEntry::Millimetres);
    control.show();
    QApplication::setActiveWindow(&control);
    control.setValue(10.0003f, 0);
    type(control.xEntry(), "10");
    EXPECT_TRUE(listener.changes.isEmpty());
    type(control.xEntry(), "10.001");
    ASSERT_EQ(listener.changes.size(), 1);
    EXPECT_TRUE(listener.changes[0].isX);
    EXPECT_NEAR(listener.changes[0].value, 10.001f, 1e-5);
    type(control.yEntry(), "7");
    ASSERT_EQ(listener.changes.size(), 2);
    EXPECT_FALSE(listener.changes[1].isX);
}

TEST(QXYControl, InchEntriesReportMillimetres)
{
    Recorder listener;
    QXYControl control(nullptr, &listener);
    control.setUnits(true);
    control.show();
    QApplication::setActiveWindow(&control);
    type(control.xEntry(), "1");
    ASSERT_EQ(listener.changes.size(), 1);
    EXPECT_NEAR(listener.changes[0].value, 25.4f, 1e-4);
    EXPECT_EQ(control.yPostfix()->text(), "in");
}

TEST(QXYControl, OwnWritesAndMissingListenerReportNothing)
{
    Recorder listener;
    QXYControl control(nullptr, &listener);
    control.setValues(5, 6, QNumEntry::Millimetres);
    emit control.xEntry()->editingFinished();
    EXPECT_TRUE(listener.changes.isEmpty()) << "the values just set are no change";

    QXYControl silent(nullptr, nullptr);
    silent.show();
    QApplication::setActiveWindow(&silent);
    type(silent.xEntry(), "42"); // no listener: must not crash
    EXPECT_NEAR(silent.xEntry()->currentValue(), 42.0f, 1e-5);
}

TEST(QXYControl, CaptionClickFocusesItsEntry)
{
    QXYControl control(nullptr, nullptr);
    control.show();
    QApplication::setActiveWindow(&control);
    QTest::mouseClick(control.xCaption(), Qt::LeftButton);
    EXPECT_TRUE(control.xEntry()->hasFocus());
    QTest::mouseClick(control.yPostfix(), Qt::LeftButton);
    EXPECT_TRUE(control.yEntry()->hasFocus());
}
