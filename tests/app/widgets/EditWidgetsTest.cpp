#include "widgets/QNumEdit.h"
#include "widgets/QVLineEdit.h"
#include "widgets/QVSpinBox.h"
#include "widgets/QVTextEdit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Pastes mime data into the edit the way the clipboard does.
class PastingTextEdit : public QVTextEdit
{
public:
    void paste(const QMimeData& data) { insertFromMimeData(&data); }
};

struct PasteCase {
    const char* name;
    QString before; // text in the edit, the cursor at its end
    QString pasted;
    QString after;
};

void PrintTo(const PasteCase& c, std::ostream* os)
{
    *os << c.name;
}

const PasteCase pasteCases[] = {
    {"TabAfterOneCharacter", "", "a\tb", "a   b"},
    {"TabAtColumnFour", "abcd", "\t", "abcd    "},
    {"LineFeedRestartsColumns", "", "ab\n\tc", "ab\n    c"},
    {"ColumnsCountFromTheCursorsBlock", "first\nxy", "\tz", "first\nxy  z"},
    {"TwoTabs", "", "\t\t.", "        ."},
};

class QVTextEditPaste : public ::testing::TestWithParam<PasteCase>
{
};

class Listener : public QNumEditChange
{
public:
    void numEditChanged(QNumEdit* edit, float value) override { reports.append({edit, value}); }
    QList<QPair<QNumEdit*, float>> reports;
};

QDoubleSpinBox* spinOf(QNumEdit& edit)
{
    return edit.findChild<QDoubleSpinBox*>("sbValue");
}

// Types a new number into the edit's spin box and finishes the edit.
void typeNumber(QNumEdit& edit, const QString& text)
{
    QDoubleSpinBox* spin = spinOf(edit);
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Return);
}
} // namespace

TEST_P(QVTextEditPaste, PastesPlainTextWithTabsExpanded)
{
    const PasteCase& c = GetParam();
    PastingTextEdit edit;
    edit.setPlainText(c.before);
    edit.moveCursor(QTextCursor::End);
    QMimeData data;
    data.setText(c.pasted);
    data.setHtml("<b>formatted</b>");
    edit.paste(data);
    EXPECT_EQ(edit.toPlainText(), c.after);
    EXPECT_FALSE(edit.toHtml().contains("font-weight:700")); // never the formatted form
}

INSTANTIATE_TEST_SUITE_P(Cases, QVTextEditPaste, ::testing::ValuesIn(pasteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QVTextEdit, PastesNothingWithoutText)
{
    PastingTextEdit edit;
    edit.setPlainText("kept");
    QMimeData data;
    data.setImageData(QImage(4, 4, QImage::Format_RGB32));
    edit.paste(data);
    EXPECT_EQ(edit.toPlainText(), "kept");
}

TEST(QVLineEdit, ReportsTheVerdictOfItsValidator)
{
    QVLineEdit edit;
    QSignalSpy spy(&edit, &QVLineEdit::lineEditChanged);
    edit.setTextChecked("abc");
    QTest::keyClicks(&edit, "d");
    EXPECT_EQ(spy.count(), 0); // no validator, no verdicts

    edit.validator = [](const QString& text) { return text.size() <= 4; };
    edit.setTextChecked("abcd");
    EXPECT_EQ(spy.count(), 0); // the text it already has
    edit.setTextChecked("abcde");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toBool(), false);
    EXPECT_EQ(spy.at(0).at(1).value<QVLineEdit::Event>(), QVLineEdit::SetByProgram);

    QTest::keyClick(&edit, Qt::Key_Backspace);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toBool(), true);
    EXPECT_EQ(spy.at(1).at(1).value<QVLineEdit::Event>(), QVLineEdit::UserEdited);

    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(2).at(1).value<QVLineEdit::Event>(), QVLineEdit::EditingFinished);
}

TEST(QVLineEdit, TakesTheFocusItselfNotItsParent)
{
    QWidget parent;
    const Qt::FocusPolicy parentPolicy = parent.focusPolicy();
    auto* edit = new QVLineEdit(&parent);
    EXPECT_EQ(parent.focusPolicy(), parentPolicy);
    EXPECT_EQ(edit->focusPolicy(), Qt::StrongFocus);
}

TEST(QNumEdit, ReportsFinishedEditsOnly)
{
    Listener listener;
    QNumEdit edit(nullptr, &listener);
    edit.setLabel("Rotate");
    EXPECT_EQ(edit.findChild<QLabel*>("lblName")->text(), "Rotate");
    edit.setRange(-360.0f, 360.0f);
    edit.setDecimals(1);
    edit.setValue(45.0f);
    EXPECT_TRUE(listener.reports.isEmpty()); // what the owner sets is never reported
    EXPECT_EQ(spinOf(edit)->text(), "45.0");

    typeNumber(edit, "90");
    ASSERT_EQ(listener.reports.size(), 1);
    EXPECT_EQ(listener.reports.at(0).first, &edit);
    EXPECT_EQ(listener.reports.at(0).second, 90.0f);

    // The owner acts and resets the field; the same value again changes nothing.
    edit.setValue(0.0f);
    edit.setValue(0.0f);
    QTest::keyClick(spinOf(edit), Qt::Key_Return);
    EXPECT_EQ(listener.reports.size(), 1);

    QNumEdit silent;
    typeNumber(silent, "12");
    EXPECT_EQ(spinOf(silent)->value(), 12.0);
}

TEST(QVSpinBox, LeavesEditingKeysToTheWindowsShortcuts)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* ours = new QVSpinBox;
    auto* plain = new QDoubleSpinBox;
    layout->addWidget(ours);
    layout->addWidget(plain);
    QAction action(&window);
    action.setShortcut(QKeySequence::Undo);
    window.addAction(&action);
    QSignalSpy triggered(&action, &QAction::triggered);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 0); // a plain spin box keeps its own undo

    ours->setFocus();
    QTest::keyClick(ours, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 1);
}
