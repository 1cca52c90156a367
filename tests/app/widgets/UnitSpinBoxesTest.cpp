#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"

#include <QDoubleSpinBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(UnitSpinBoxes, SpinBoxDecimalsFollowTheUnit)
{
    struct Case {
        int mode;
        bool speed;
        int precision;
        int decimals;
    };
    const Case cases[] = {{0, false, 2, 2}, {2, false, 2, 4}, {1, true, 1, 0}, {3, true, 1, 1}, {0, true, 1, 1}};
    for (const Case& c : cases) {
        DisplayUnits u;
        u.setMode(c.mode);
        QDoubleSpinBox box;
        if (c.speed)
            setupSpeedSpinBox(u, &box, 0, 1000, 1, c.precision);
        else
            setupDistanceSpinBox(u, &box, 0, 1000, 1, c.precision);
        EXPECT_EQ(box.decimals(), c.decimals) << c.mode << c.speed;
    }

    DisplayUnits inches;
    inches.setMode(2);
    QDoubleSpinBox box;
    setupDistanceSpinBox(inches, &box, 0, 254, 2.54, 2);
    EXPECT_NEAR(box.maximum(), 10.0, 1e-4);
    EXPECT_NEAR(box.singleStep(), 0.1, 1e-4);
}

TEST(UnitSpinBoxes, SetupClampsSilentlyAndRestoresBlocking)
{
    QDoubleSpinBox box;
    QSignalSpy spy(&box, &QDoubleSpinBox::valueChanged);
    setupSpinBox(&box, 1500, 0, 1000, 1, 1);
    EXPECT_DOUBLE_EQ(box.value(), 1000);
    setupSpinBox(&box, -5, 0, 1000, 1, 1);
    EXPECT_DOUBLE_EQ(box.value(), 0);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(box.signalsBlocked());

    box.blockSignals(true);
    setSpinBoxRange(&box, 10, 20, 1, 0);
    EXPECT_DOUBLE_EQ(box.value(), 10);
    EXPECT_TRUE(box.signalsBlocked());
}

// A box set up again takes the value it stands for: set up twice in mm/min
// it still shows 6000 for 100 mm/s (converting its shown value gave 360000),
// and it tells the stored value's own number, clamped, from a typed one.
TEST(UnitSpinBoxes, SetUpAgainFromTheStoredValue)
{
    DisplayUnits perMinute;
    perMinute.setMode(1);
    QDoubleSpinBox box;
    for (int i = 0; i < 2; ++i)
        setupSpeedSpinBox(perMinute, &box, 100, 0.02, 15000, 5, 2);
    EXPECT_DOUBLE_EQ(box.value(), 6000);
    EXPECT_TRUE(showsStoredValue(box, 100, perMinute.speedFactor));
    box.setValue(6060);
    EXPECT_FALSE(showsStoredValue(box, 100, perMinute.speedFactor));

    DisplayUnits inches;
    inches.setMode(3);
    setupSpeedSpinBox(inches, &box, 100, 0.02, 50, 5, 2);
    EXPECT_DOUBLE_EQ(box.value(), 118.11) << "clamped to 50 mm/s in in/min";
    EXPECT_TRUE(showsStoredValue(box, 100, inches.speedFactor));
}
