#include "widgets/NumberLocale.h"
#include "widgets/QNumEntry.h"

#include "GlobalStateFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {
constexpr float previousValue = 7.0f;

// A text typed, then Return (commit) or an arrow key (step).
struct CommitCase {
    const char* name;
    int units;
    QChar decimalPoint;
    QChar groupSeparator;
    float maximum;
    QString typed;
    bool valid;
    float value;   // when valid
    QString shown; // the text afterwards when valid
    Qt::Key key = Qt::Key_Return;
};

void PrintTo(const CommitCase& c, std::ostream* os)
{
    *os << c.name;
}

const QChar point = u'.';
const QChar comma = u',';

const CommitCase commitCases[] = {
    {"InchesInMillimetres", QNumEntry::Millimetres, point, comma, 100.0f, "2in", true, 50.8f, "50.80"},
    {"ClampedToTheLimits", QNumEntry::Millimetres, point, comma, 100.0f, "4in", true, 100.0f, "100.00"},
    {"MillimetresInInches", QNumEntry::Inches, point, comma, 100.0f, "25.4mm", true, 1.0f, "1.0000"},
    {"FeetInInches", QNumEntry::Inches, point, comma, 100.0f, "1ft", true, 12.0f, "12.0000"},
    {"FeetMarkInInches", QNumEntry::Inches, point, comma, 100.0f, "3'", true, 36.0f, "36.0000"},
    {"QuoteMarkIsInches", QNumEntry::Millimetres, point, comma, 100.0f, "1\"", true, 25.4f, "25.40"},
    {"Arithmetic", QNumEntry::Millimetres, point, comma, 100.0f, "120/3+2", true, 42.0f, "42.00"},
    {"Blanks", QNumEntry::Millimetres, point, comma, 100.0f, " 2 * 3 ", true, 6.0f, "6.00"},
    // Shown in the default locale (the C locale here, which groups thousands).
    {"DecimalComma", QNumEntry::Millimetres, comma, point, 1e7f, "1.234,5", true, 1234.5f, "1,234.50"},
    {"GroupComma", QNumEntry::Millimetres, point, comma, 1e7f, "1,234.5", true, 1234.5f, "1,234.50"},
    {"PlainRemainder", QNumEntry::Plain, point, comma, 100.0f, "7%3", true, 1.0f, "1.00"},
    {"PercentOfHundredMillimetres", QNumEntry::Millimetres, point, comma, 100.0f, "50%", true, 50.0f, "50.00"},
    {"PercentStepsUpByOne", QNumEntry::Millimetres, point, comma, 100.0f, "50%", true, 51.0f, "51.0%", Qt::Key_Up},
    {"PercentStepsNotBelowZero", QNumEntry::Millimetres, point, comma, 100.0f, "0.5%", true, 0.0f, "0.0%",
     Qt::Key_Down},
    {"PercentStepsNotAboveHundred", QNumEntry::Millimetres, point, comma, 1000.0f, "100%", true, 100.0f, "100.0%",
     Qt::Key_Up},
    {"StepFromTheTypedText", QNumEntry::Millimetres, point, comma, 100.0f, "2in", true, 49.8f, "49.80", Qt::Key_Down},
    {"StepClamped", QNumEntry::Millimetres, point, comma, 100.0f, "99.5", true, 100.0f, "100.00", Qt::Key_Up},
    {"DoubledUnitCentimetreMillimetre", QNumEntry::Millimetres, point, comma, 100.0f, "5cmm", false, 0, {}},
    {"DoubledUnitInchMillimetre", QNumEntry::Millimetres, point, comma, 100.0f, "2inmm", false, 0, {}},
    {"InAlone", QNumEntry::Millimetres, point, comma, 100.0f, "in", false, 0, {}},
    {"InInsideAWord", QNumEntry::Millimetres, point, comma, 100.0f, "5min", false, 0, {}},
    {"NoUnitsInPlainMode", QNumEntry::Plain, point, comma, 100.0f, "3mm", false, 0, {}},
    {"SyntaxError", QNumEntry::Millimetres, point, comma, 100.0f, "2+*3", false, 0, {}},
    {"Empty", QNumEntry::Millimetres, point, comma, 100.0f, "", false, 0, {}},
    {"OutsideLatin1", QNumEntry::Millimetres, point, comma, 100.0f, QString::fromUtf8("5\u20ac"), false, 0, {}},
    // Not a number and infinities never reach the value (nor a job's speed).
    {"ZeroByZero", QNumEntry::Millimetres, point, comma, 100.0f, "0/0", false, 0, {}},
    {"OneByZero", QNumEntry::Millimetres, point, comma, 100.0f, "1/0", false, 0, {}},
    {"MinusOneByZero", QNumEntry::Millimetres, point, comma, 100.0f, "-1/0", false, 0, {}},
    {"BeyondFloat", QNumEntry::Plain, point, comma, 100.0f, "1e39", false, 0, {}},
};

class QNumEntryCommit : public GlobalStateFixture, public ::testing::WithParamInterface<CommitCase>
{
};

QLineEdit* editOf(QNumEntry& entry)
{
    return entry.findChild<QLineEdit*>();
}

// Types the text as a whole (some of it is not on a keyboard) and presses Return.
void enter(QNumEntry& entry, const QString& text)
{
    editOf(entry)->setText(text);
    QTest::keyClick(&entry, Qt::Key_Return);
}
} // namespace

TEST_P(QNumEntryCommit, TypedTextIsTakenOrLeft)
{
    const CommitCase& c = GetParam();
    setLocaleNumberSeparators(c.decimalPoint, c.groupSeparator);
    QNumEntry entry;
    entry.setRange(0.0f, c.maximum, 1.0f, 2, QNumEntry::Millimetres);
    entry.setRange(0.0f, c.maximum, 0.0625f, 4, QNumEntry::Inches);
    entry.setUnits(c.units);
    entry.setValue(previousValue);

    editOf(entry)->setText(c.typed);
    QSignalSpy finished(&entry, &QAbstractSpinBox::editingFinished);
    QTest::keyClick(&entry, c.key);
    if (c.valid) {
        EXPECT_GE(finished.count(), 1);
        EXPECT_NEAR(entry.currentValue(), c.value, 1e-4f);
        EXPECT_EQ(editOf(entry)->text(), c.shown);
        EXPECT_TRUE(entry.hasCurrentValue());
    } else {
        EXPECT_EQ(entry.currentValue(), previousValue);
        EXPECT_EQ(editOf(entry)->text(), c.typed); // left as typed
        EXPECT_FALSE(entry.hasCurrentValue());
        // Nothing to step from while the text is invalid.
        QTest::keyClick(&entry, Qt::Key_Up);
        EXPECT_EQ(editOf(entry)->text(), c.typed);
        EXPECT_EQ(entry.currentValue(), previousValue);
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, QNumEntryCommit, ::testing::ValuesIn(commitCases),
                         [](const auto& info) { return std::string(info.param.name); });

using QNumEntryTest = GlobalStateFixture;

TEST_F(QNumEntryTest, PercentTextKeptOrReformatted)
{
    QNumEntry entry;
    enter(entry, "50%");
    EXPECT_EQ(entry.currentValue(), 50.0f);
    EXPECT_EQ(editOf(entry)->text(), "50.00");

    entry.setReformatPercentText(false);
    enter(entry, "40%");
    EXPECT_EQ(entry.currentValue(), 40.0f);
    EXPECT_EQ(editOf(entry)->text(), "40%");
    EXPECT_EQ(entry.valueInUnits(QNumEntry::Percent, false), 40.0f);
    enter(entry, "40");
    EXPECT_EQ(entry.valueInUnits(QNumEntry::Percent, false), -1.0f); // no percentage typed
}

TEST_F(QNumEntryTest, UnchangedTextIsNotWrittenAgain)
{
    QNumEntry entry;
    entry.setValue(12.0f);
    QSignalSpy changed(&entry, &QNumEntry::textChanged);
    QTest::keyClick(&entry, Qt::Key_Return);
    EXPECT_EQ(changed.count(), 0);

    enter(entry, "12");
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).toString(), "12.00");
}

// An untouched text stands for the value shown, not for its rounding: 0.1 mm
// reads 0.0039 in, which back in millimetres is 0.09906. Return and a unit
// switch there and back keep the value; a typed text is read as typed.
TEST_F(QNumEntryTest, UntouchedTextKeepsTheValueItShows)
{
    QNumEntry entry;
    entry.setUnits(QNumEntry::Inches);
    entry.setValueInUnits(0.1f, QNumEntry::Millimetres);
    ASSERT_EQ(editOf(entry)->text(), "0.0039");
    QTest::keyClick(&entry, Qt::Key_Return);
    EXPECT_FLOAT_EQ(entry.valueInUnits(QNumEntry::Millimetres, true), 0.1f);
    entry.setUnits(QNumEntry::Millimetres);
    entry.setUnits(QNumEntry::Inches);
    entry.setUnits(QNumEntry::Millimetres);
    EXPECT_FLOAT_EQ(entry.currentValue(), 0.1f);

    entry.setUnits(QNumEntry::Inches);
    enter(entry, "0.004");
    EXPECT_NEAR(entry.valueInUnits(QNumEntry::Millimetres, true), 0.1016f, 1e-6f);
}

TEST_F(QNumEntryTest, AssignmentsInATextChangeNoUnitFactor)
{
    QNumEntry entry;
    enter(entry, "m=5");
    enter(entry, "1in+1mm");
    EXPECT_NEAR(entry.currentValue(), 26.4f, 1e-4f);
}

TEST_F(QNumEntryTest, UnitsAndSuffix)
{
    QNumEntry entry;
    entry.setSuffix("mm");
    entry.setValue(12.5f);
    EXPECT_EQ(editOf(entry)->text(), "12.50mm");
    QTest::keyClick(&entry, Qt::Key_Return); // the suffix reads back as a factor of 1
    EXPECT_EQ(entry.currentValue(), 12.5f);
    EXPECT_EQ(editOf(entry)->text(), "12.50mm");

    entry.setValue(25.4f);
    const QString inch = "in";
    entry.setUnits(QNumEntry::Inches, &inch);
    EXPECT_EQ(editOf(entry)->text(), "1.0000in");
    EXPECT_NEAR(entry.valueInUnits(QNumEntry::Millimetres, false), 25.4f, 1e-4f);
    entry.setValueInUnits(50.8f, QNumEntry::Millimetres);
    EXPECT_EQ(editOf(entry)->text(), "2.0000in");
    entry.setValueInUnits(30.0f, QNumEntry::Percent);
    EXPECT_EQ(editOf(entry)->text(), "30.0%");

    // Cleared (no layer chosen), it shows no number through a change of
    // units or suffix, until the next value.
    entry.setValue(25.4f);
    entry.clear();
    entry.setUnits(QNumEntry::Millimetres);
    entry.setUnits(QNumEntry::Millimetres);
    entry.setSuffix("mm");
    EXPECT_EQ(editOf(entry)->text(), "");
    entry.setValueInUnits(0.1f, QNumEntry::Millimetres);
    EXPECT_EQ(editOf(entry)->text(), "0.10mm");
}

TEST_F(QNumEntryTest, ShiftTabGoesToTheBackTabTarget)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    auto* target = new QLineEdit;
    auto* entry = new QNumEntry;
    layout->addWidget(target);
    layout->addWidget(before);
    layout->addWidget(entry);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    entry->setFocus();
    QTest::keyClick(entry, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before); // the usual chain

    entry->setBackTabTarget(target);
    entry->setFocus();
    QTest::keyClick(entry, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), target);
}
