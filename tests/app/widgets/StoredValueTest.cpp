#include "widgets/StoredValue.h"

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A stored number shown in a bounded box comes back as it was stored, not cut
// to the box's range; a value within the range leaves the box as it was.
TEST(StoredValue, ABoxWidensToTakeTheStoredValueAndSaysSo)
{
    struct Case {
        double stored;
        double shown;
        double minimum;
        double maximum;
        bool noted;
    };
    const Case cases[] = {
        {3000000.0, 3000000.0, 5.0, 3000000.0, true}, {1.0, 1.0, 1.0, 150000.0, true},
        {-20.0, -20.0, -20.0, 150000.0, true},        {42.5, 42.5, 5.0, 150000.0, false},
        {5.0, 5.0, 5.0, 150000.0, false},             {166.66667, 166.7, 5.0, 150000.0, false},
        {std::numeric_limits<double>::infinity(), 150000.0, 5.0, 150000.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        QDoubleSpinBox box;
        box.setDecimals(1);
        box.setRange(5.0, 150000.0);
        box.setToolTip(QStringLiteral("Cut acceleration"));
        showStoredValue(box, c.stored);
        EXPECT_DOUBLE_EQ(box.value(), c.shown);
        EXPECT_DOUBLE_EQ(box.minimum(), c.minimum);
        EXPECT_DOUBLE_EQ(box.maximum(), c.maximum);
        EXPECT_TRUE(box.toolTip().startsWith(QStringLiteral("Cut acceleration")));
        EXPECT_EQ(box.toolTip().contains(QStringLiteral("5.0 to 150000.0")), c.noted) << box.toolTip().toStdString();
    }
}

TEST(StoredValue, AWholeNumberBoxTruncatesAndWidens)
{
    const std::pair<double, int> cases[] = {
        {50000.0, 50000}, {2500.9, 2500}, {-3.7, -3}, {0.0, 0}, {1e12, std::numeric_limits<int>::max()},
        {std::nan(""), 200},
    };
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        QSpinBox box;
        box.setRange(1, 10000);
        box.setValue(200);
        showStoredValue(box, stored);
        EXPECT_EQ(box.value(), shown);
        EXPECT_LE(box.minimum(), std::min(shown, 1));
        EXPECT_GE(box.maximum(), std::max(shown, 10000));
    }
}

// A second widening keeps the one note of the usual range.
TEST(StoredValue, TheNoteIsMadeOnce)
{
    QSpinBox box;
    box.setRange(0, 100);
    showStoredValue(box, 500);
    showStoredValue(box, 700);
    EXPECT_EQ(box.maximum(), 700);
    EXPECT_EQ(box.toolTip().count(QStringLiteral("usual range")), 1) << box.toolTip().toStdString();
    EXPECT_TRUE(box.toolTip().contains(QStringLiteral("0 to 100"))) << box.toolTip().toStdString();
}
