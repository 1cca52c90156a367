#include "devicesettings/RotaryCalculator.h"

#include <QApplication>
#include <QDoubleSpinBox>

#include <gtest/gtest.h>

// The shared calculator: from the side edited last to the other, in 32-bit
// floats with pi as the float 3.1415927, in the shown units.

TEST(RotaryCalculator, RecalcFromEitherSide)
{
    struct Row {
        const char* name;
        float factor;
        bool chuck, diameterLast;
        double diameter, object, circumference; // the boxes before
        double diameterMm, objectMm;            // the stored values after
        double shownDiameter, shownObject, shownCircumference;
    } rows[] = {
        {"chuck, diameter", 1.0f, true, true, 50, 0, 0, 50, 50, 50, 0, 157.07964},
        {"chuck, circumference", 1.0f, true, false, 50, 0, 100, 31.830988, 50, 31.830988, 0, 100},
        {"roller, object", 1.0f, false, true, 80, 20, 0, 80, 20, 80, 20, 62.831852},
        {"roller, circumference", 1.0f, false, false, 80, 20, 100, 80, 31.830988, 80, 31.830988, 100},
        {"chuck in inches", 1.0f / 25.4f, true, true, 1.968504, 0, 0, 50, 50, 1.968504, 0, 6.184238},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QDoubleSpinBox diameter, object, circumference;
        for (QDoubleSpinBox* box : {&diameter, &object, &circumference}) {
            box->setDecimals(6);
            box->setMaximum(100000);
        }
        diameter.setValue(row.diameter);
        object.setValue(row.object);
        circumference.setValue(row.circumference);
        RotaryCalculator::Diameters values; // 50 mm each
        RotaryCalculator::recalc({&diameter, &object, &circumference}, row.factor, row.chuck, row.diameterLast, values);
        EXPECT_NEAR(values.diameter, row.diameterMm, 1e-4);
        EXPECT_NEAR(values.objectDiameter, row.objectMm, 1e-4);
        EXPECT_NEAR(diameter.value(), row.shownDiameter, 1e-4);
        EXPECT_NEAR(object.value(), row.shownObject, 1e-4);
        EXPECT_NEAR(circumference.value(), row.shownCircumference, 1e-4);
    }
}

TEST(RotaryCalculator, PiIsTheFloatTheDriversUse)
{
    EXPECT_EQ(RotaryCalculator::circumferenceOf(50.0f), 50.0f * 3.1415927f);
    EXPECT_EQ(RotaryCalculator::diameterOf(100.0f), 100.0f / 3.1415927f);
    EXPECT_FLOAT_EQ(RotaryCalculator::diameterOf(RotaryCalculator::circumferenceOf(31.831f)), 31.831f);
}

TEST(RotaryCalculator, StepsLabelByAxisUnit)
{
    struct Row {
        int unit;
        const char* label;
        bool editable;
    } rows[] = {{0, "mm per rotation", true},
                {1, "degrees per rotation", false},
                {2, "steps per rotation", true},
                {7, "", true},
                {-1, "", true}};
    for (const Row& row : rows) {
        EXPECT_EQ(RotaryCalculator::stepsLabel(row.unit), QString::fromLatin1(row.label)) << row.unit;
        EXPECT_EQ(RotaryCalculator::stepsEditable(row.unit), row.editable) << row.unit;
    }
}
