// The custom G-code driver's settings page as the devices panel builds it:
// the items of every edition and of this program, on real widgets.
#include "devicesettings/ProtocolSettingsUI.h"

#include "device/UserDevice.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "Screenshots.h"
#include "widgets/QNumEntry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

TEST(CustomGCodeSettingsPage, ShowsTheSixteenItemsOfThisProgramAndSavesThem)
{
    UserDevice device;
    device.Settings.insert("GCodeFlavor", "grbl");
    Protocol_GCode_Custom driver;
    driver.ApplySettings(&device); // writes every key back
    ProtocolSettings::ProtocolSettingsUI page(&driver, &device);
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    int rows = 0;
    for (const ProtocolSettingItem& item : page.items()) {
        if (item.section != 255 && item.section != 1)
            continue;
        QWidget* row = page.createItemWidget(item, &host);
        ASSERT_TRUE(row) << item.key.toStdString();
        layout->addWidget(row);
        ++rows;
    }
    page.updateAllDependents();
    host.resize(520, host.sizeHint().height());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(rows, 16);
    for (const char* hidden : {"ToolManagement", "HasATC", "AbortVacOff", "HasVacuum", "SpindleManualCtrl"})
        EXPECT_FALSE(page.controlOf(QString::fromLatin1(hidden))) << hidden;
    auto* comments = qobject_cast<QLineEdit*>(page.controlOf("CommentChars"));
    ASSERT_TRUE(comments);
    EXPECT_EQ(comments->text(), ";");
    auto* verbose = qobject_cast<QCheckBox*>(page.controlOf("VerboseOutput"));
    ASSERT_TRUE(verbose);
    EXPECT_TRUE(verbose->isChecked());
    auto* dwell = qobject_cast<QComboBox*>(page.controlOf("DwellIsMilliseconds"));
    ASSERT_TRUE(dwell);
    EXPECT_EQ(dwell->currentText(), "seconds");
    auto* g54 = qobject_cast<QCheckBox*>(page.controlOf("ShowG54Warning"));
    ASSERT_TRUE(g54);
    EXPECT_TRUE(g54->isChecked()) << "on unless the device says otherwise";
    EXPECT_TRUE(saveScreenshot(host, QStringLiteral("custom-gcode-settings-page")));

    // The user picks "()" and milliseconds; the driver reads them at its next reading.
    comments->setFocus();
    comments->selectAll();
    QTest::keyClicks(comments, QStringLiteral("()x"));
    EXPECT_EQ(comments->text(), "()");
    dwell->setFocus();
    QTest::keyClick(dwell, Qt::Key_Down);
    page.saveValues();
    EXPECT_EQ(device.Settings.value("CommentChars").toString(), "()");
    EXPECT_EQ(device.Settings.value("DwellIsMilliseconds"), QJsonValue(true));
    driver.LoadDeviceSettings();
    EXPECT_EQ(driver.gcodeScript().commentLine("x"), "(x)\n");
}
