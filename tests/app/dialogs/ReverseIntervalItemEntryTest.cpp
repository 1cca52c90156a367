#include "dialogs/ReverseIntervalItemEntry.h"

#include "GlobalStateFixture.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int inchesPerMinute = 3;

struct Boxes {
    QDoubleSpinBox* speed;
    QDoubleSpinBox* shift;
    QDoubleSpinBox* start;
};

Boxes boxes(ReverseIntervalItemEntry& dialog)
{
    return {dialog.findChild<QDoubleSpinBox*>("sbSpeed"), dialog.findChild<QDoubleSpinBox*>("sbLineShift"),
            dialog.findChild<QDoubleSpinBox*>("sbStartOffset")};
}

void press(ReverseIntervalItemEntry& dialog, QDialogButtonBox::StandardButton which)
{
    dialog.findChild<QDialogButtonBox*>("buttonBox")->button(which)->click();
}
} // namespace

// The dialog reads the control units of the global state.
using ReverseIntervalItemEntryTest = GlobalStateFixture;

TEST_F(ReverseIntervalItemEntryTest, NewEntryInMillimetres)
{
    designUnits().setMode(inchesPerMinute); // not the units of the machine panels
    ReverseIntervalItemEntry dialog(controlUnits());
    dialog.show();
    const Boxes b = boxes(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Scan Offset Entry");
    EXPECT_EQ(b.speed->value(), 100.0);
    EXPECT_EQ(b.shift->value(), 0.0);
    EXPECT_EQ(b.speed->decimals(), 1);
    EXPECT_EQ(b.shift->decimals(), 3);
    EXPECT_EQ(b.speed->maximum(), 5000.0);
    EXPECT_EQ(b.shift->minimum(), -50.0);
    EXPECT_EQ(dialog.findChild<QLabel*>("lblShiftUnits")->text(), "mm");
}

TEST_F(ReverseIntervalItemEntryTest, ShowsAndTakesDisplayUnits)
{
    controlUnits().setMode(inchesPerMinute);
    ReverseIntervalItemEntry dialog(controlUnits());
    dialog.entry = {100.0f, 0.254f, -2.54f};
    dialog.show();
    const Boxes b = boxes(dialog);
    EXPECT_NEAR(b.speed->value(), 236.2, 1e-9);
    EXPECT_NEAR(b.shift->value(), 0.01, 1e-9);
    EXPECT_NEAR(b.start->value(), -0.1, 1e-9);
    EXPECT_EQ(b.shift->decimals(), 5);
    EXPECT_EQ(dialog.findChild<QLabel*>("lblSpeedUnits")->text(), "in/min");
    EXPECT_EQ(dialog.findChild<QLabel*>("lblStartOffsetUnits")->text(), "in");

    // Unchanged values come back up to the boxes' decimals.
    press(dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_NEAR(dialog.entry.Speed, 100.0f, 0.05f);
    EXPECT_NEAR(dialog.entry.LineShift, 0.254f, 1e-4f);
    EXPECT_NEAR(dialog.entry.StartAdjust, -2.54f, 1e-4f);
}

TEST_F(ReverseIntervalItemEntryTest, LimitsInStoredUnits)
{
    controlUnits().setMode(inchesPerMinute);
    ReverseIntervalItemEntry dialog(controlUnits());
    dialog.show();
    const Boxes b = boxes(dialog);
    b.speed->setValue(1e9);
    b.shift->setValue(1e9);
    b.start->setValue(-1e9);
    press(dialog, QDialogButtonBox::Ok);
    EXPECT_NEAR(dialog.entry.Speed, 5000.0f, 0.1f);
    EXPECT_NEAR(dialog.entry.LineShift, 50.0f, 1e-3f);
    EXPECT_NEAR(dialog.entry.StartAdjust, -50.0f, 1e-3f);
}

TEST_F(ReverseIntervalItemEntryTest, CancelKeepsEntry)
{
    ReverseIntervalItemEntry dialog(controlUnits());
    dialog.entry = {300.0f, 0.1f, 0.2f};
    dialog.show();
    boxes(dialog).speed->setValue(50.0);
    press(dialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.entry, (ScanOffsetEntry{300.0f, 0.1f, 0.2f}));
}
