#include "galvo/CalibrateGalvoFieldDialog.h"

#include "Screenshots.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// "Adjust Galvo Field Size" filled as the galvo device settings fill it,
// answered by typing into its box and pressing its buttons.

namespace {

class CalibrateGalvoFieldDialogTest : public ::testing::Test
{
protected:
    QDoubleSpinBox* box(const char* name) { return dialog.findChild<QDoubleSpinBox*>(QLatin1String(name)); }

    // Types the value into the new field box as a user does, ending with Tab.
    void typeNewField(const QString& text)
    {
        QDoubleSpinBox* field = box("sbNewField");
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    QPushButton* button(QDialogButtonBox::StandardButton which)
    {
        return dialog.findChild<QDialogButtonBox*>()->button(which);
    }

    CalibrateGalvoFieldDialog dialog;
};

TEST_F(CalibrateGalvoFieldDialogTest, StartsAtTheFormsValues)
{
    EXPECT_EQ(dialog.windowTitle(), "Adjust Galvo Field Size");
    EXPECT_FLOAT_EQ(dialog.currentFieldSize, 100.0f);
    EXPECT_FLOAT_EQ(dialog.newGalvo1Scale, 1.0f);
    EXPECT_DOUBLE_EQ(box("sbG1Scale")->value(), 100.0);
    EXPECT_FALSE(box("sbCurrentField")->isEnabled());
    EXPECT_TRUE(box("sbMaximumField")->isReadOnly());
    EXPECT_EQ(box("sbNewField")->toolTip(),
              "Enter the size you would like to use, up to the maximum field size shown below");
}

TEST_F(CalibrateGalvoFieldDialogTest, ChoosingTheMaximumBringsTheLargerScaleTo100Percent)
{
    struct Case {
        float scale1, scale2;
        const char* maximum;
        double shown1, shown2;
    } cases[] = {{1.05f, 1.0f, "285.714", 100.0, 95.2381}, {0.90f, 0.95f, "315.789", 94.7368, 100.0}};
    dialog.show();
    for (const Case& c : cases) {
        dialog.fill(300, c.scale1, c.scale2);
        EXPECT_EQ(box("sbMaximumField")->text(), QString::fromLatin1(c.maximum) + "mm");
        // The box cannot show more than the maximum.
        EXPECT_NEAR(box("sbNewField")->value(), std::min(300.0, QString::fromLatin1(c.maximum).toDouble()), 0.001);
        EXPECT_DOUBLE_EQ(box("sbCurrentField")->value(), 300.0);
        typeNewField(QString::fromLatin1(c.maximum));
        EXPECT_NEAR(dialog.newFieldSize, QString::fromLatin1(c.maximum).toFloat(), 0.001f);
        // Up to the rounding of the typed maximum to 3 decimals.
        EXPECT_NEAR(box("sbG1Scale")->value(), c.shown1, 0.0003);
        EXPECT_NEAR(box("sbG2Scale")->value(), c.shown2, 0.0003);
        // A larger value cannot be entered: the box keeps the maximum.
        typeNewField(QStringLiteral("400"));
        EXPECT_LE(dialog.newFieldSize, QString::fromLatin1(c.maximum).toFloat() + 0.001f);
        EXPECT_LE(dialog.newGalvo1Scale, 1.00001f);
        EXPECT_LE(dialog.newGalvo2Scale, 1.00001f);
    }
    saveScreenshot(dialog, QStringLiteral("galvo-field-size"));
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(CalibrateGalvoFieldDialogTest, AMaximumBelowOneStillGivesAFieldOfOne)
{
    dialog.maximumFieldSize = 0.5f;
    dialog.currentFieldSize = 50.0f;
    box("sbNewField")->setValue(20.0);
    EXPECT_FLOAT_EQ(dialog.newFieldSize, 1.0f);
    EXPECT_FLOAT_EQ(dialog.newGalvo1Scale, 1.0f / 50.0f);
    // The box cannot show less than its minimum.
    EXPECT_DOUBLE_EQ(box("sbNewField")->value(), 10.0);
}

} // namespace
