#include "app/machinesettings/MachineSettingsFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "DebianTool.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "machinesettings/CalibrateAxis.h"
#include "machinesettings/CalibrateSingleAxisDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>

// Axis calibration from the settings editor against the GRBL fake: the new
// step value, the backup taken before it goes out, and the guards.

namespace {

class AxisCalibration : public MachineSettingsFixture
{
protected:
    // Enters the distances into the calibration dialog and presses Write.
    static void enterAndWrite(CalibrateAxis& dialog, double requested, double actual)
    {
        dialog.findChild<QDoubleSpinBox*>("dsReqDist")->setValue(requested);
        dialog.findChild<QDoubleSpinBox*>("dsActDist")->setValue(actual);
        QTest::mouseClick(dialog.findChild<QPushButton*>("pbWrite"), Qt::LeftButton);
    }

    static void cancel(CalibrateAxis& dialog)
    {
        if (dialog.isVisible())
            QTest::mouseClick(dialog.findChild<QPushButton*>("pbCancel"), Qt::LeftButton);
    }

    bool sentStepSetting() const
    {
        for (const QByteArray& line : commands()) {
            if (line.startsWith("$100="))
                return true;
        }
        return false;
    }
};

} // namespace

TEST_F(AxisCalibration, MeasuredMoveCorrectsTheStepsAfterBackingUpTheOldValue)
{
    connectGrbl();
    openEditor(driver.get());
    QString shown;
    QStringList queued;
    onNextModalDialog<CalibrateAxis>([&](CalibrateAxis& dialog) {
        dialog.findChild<QDoubleSpinBox*>("dsReqDist")->setValue(200.0);
        dialog.findChild<QDoubleSpinBox*>("dsActDist")->setValue(198.0);
        shown = dialog.findChild<QLabel*>("lblNewSteps")->text();
        auto* list = dialog.findChild<QListWidget*>("listChanges");
        for (int i = 0; i < list->count(); ++i)
            queued << list->item(i)->text();
        QTest::mouseClick(dialog.findChild<QPushButton*>("pbWrite"), Qt::LeftButton);
    });
    QTest::mouseClick(button("pbCalibrate"), Qt::LeftButton);
    EXPECT_EQ(shown, "80.8081");
    EXPECT_EQ(queued, QStringList{"X: 80 -> 80.8081"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(fake.grblSetting(100).toDouble() - 80.808) < 0.001; }, 5000))
        << fake.grblSetting(100).toStdString();
    // The editor read the controller again afterwards.
    EXPECT_NEAR(row("X Steps per mm ($100)")->value().toDouble(), 80.808, 0.001);
    const QStringList files = backups();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(jq(R"(.Settings[] | select(.ID == "0x64") | .Value)", backupFolder() + "/" + files.first()), "80");
    EXPECT_EQ(prefs->lastCalibrationAxis, "X");
    EXPECT_EQ(prefs->axisCalibrationValues.value("X"), 200.0);
}

TEST_F(AxisCalibration, NothingIsSentWhenTheBackupFailsAndTheUserStops)
{
    connectGrbl();
    QDir().mkpath(temp.path() + "/backup/machine_settings");
    writeTestFile(backupFolder(), "not a folder");
    openEditor(driver.get());
    fake.clearRecord();
    QList<MessageBoxDriver::SeenBox> seen;
    onNextModalDialog<CalibrateAxis>([&](CalibrateAxis& dialog) {
        {
            MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_N)});
            enterAndWrite(dialog, 200.0, 198.0);
            seen = boxes.seen();
        }
        EXPECT_TRUE(dialog.isVisible());
        cancel(dialog);
    });
    QTest::mouseClick(button("pbCalibrate"), Qt::LeftButton);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().title, "Backup Failed");
    QTest::qWait(200);
    EXPECT_FALSE(sentStepSetting());
    EXPECT_EQ(fake.grblSetting(100).toDouble(), 80.0);
}

TEST_F(AxisCalibration, AHundredfoldChangeAsksFirst)
{
    connectGrbl();
    openEditor(driver.get());
    fake.clearRecord();
    QList<MessageBoxDriver::SeenBox> seen;
    onNextModalDialog<CalibrateAxis>([&](CalibrateAxis& dialog) {
        {
            MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_N)});
            enterAndWrite(dialog, 200.0, 2.0);
            seen = boxes.seen();
        }
        cancel(dialog);
    });
    QTest::mouseClick(button("pbCalibrate"), Qt::LeftButton);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().title, "Large Step Change");
    EXPECT_TRUE(seen.first().text.contains("X: 80 -> 8000")) << seen.first().text.toStdString();
    QTest::qWait(200);
    EXPECT_FALSE(sentStepSetting());
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(AxisCalibration, ADriverThatRefusesTheWriteKeepsTheDialogOpen)
{
    // Disconnected GRBL driver: its write fails.
    Protocol_GRBL offline;
    QMap<int, QVariant> values{{100, 80.0}, {101, 80.0}};
    CalibrateAxis dialog(values, {{"X", 100}, {"Y", 101}}, {{"X", "X steps"}, {"Y", "Y steps"}}, &offline,
                         prefs.get());
    dialog.show();
    // Queue X, then Y: both lines are listed.
    enterAndWrite(dialog, 100.0, 100.0); // nothing queued: Write is disabled
    EXPECT_FALSE(dialog.findChild<QPushButton*>("pbWrite")->isEnabled());
    dialog.findChild<QDoubleSpinBox*>("dsActDist")->setValue(99.0);
    dialog.findChild<QComboBox*>("cbAxis")->setCurrentText("Y");
    dialog.findChild<QDoubleSpinBox*>("dsReqDist")->setValue(100.0);
    dialog.findChild<QDoubleSpinBox*>("dsActDist")->setValue(101.0);
    EXPECT_EQ(dialog.findChild<QListWidget*>("listChanges")->count(), 2);
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    QTest::mouseClick(dialog.findChild<QPushButton*>("pbWrite"), Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, "Calibration Failed");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(CalibrateSingleAxis, AdjustsByTheRatioOfRequestedToMeasured)
{
    CalibrateSingleAxisDialog dialog;
    dialog.setCurrentValue(1.0);
    dialog.findChild<QDoubleSpinBox*>("sbMeasured")->setValue(98.0);
    EXPECT_NEAR(dialog.adjustedValue(), 100.0 / 98.0, 1e-12);
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("sbAdjusted")->text(), "1.02");
    dialog.findChild<QDoubleSpinBox*>("sbMeasured")->setValue(0.0);
    EXPECT_EQ(dialog.adjustedValue(), 0.0);
}

// A size of 0 adjusts nothing: OK says so and the dialog stays for the
// size; with both sizes OK closes it.
TEST(CalibrateSingleAxis, OkIsRefusedWhileASizeIsZero)
{
    struct Case {
        const char* box;
        const char* said;
    };
    for (const Case& c : {Case{"sbMeasured", "Enter the size you measured: it must be more than 0."},
                          Case{"sbRequested", "Enter the requested size of the test move: it must be more than 0."}}) {
        SCOPED_TRACE(c.box);
        CalibrateSingleAxisDialog dialog;
        dialog.setCurrentValue(100.0);
        dialog.show();
        dialog.findChild<QDoubleSpinBox*>(c.box)->setValue(0.0);
        {
            MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen().first().text, QString::fromLatin1(c.said));
        }
        EXPECT_TRUE(dialog.isVisible());
        dialog.findChild<QDoubleSpinBox*>(c.box)->setValue(98.0);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_GT(dialog.adjustedValue(), 0.0);
    }
}

// The translation tools collect every label the dialog shows: Qt's lupdate
// over the dialog's source finds each row label in the dialog's context.
TEST(CalibrateSingleAxis, TranslatorsSeeEveryRowLabel)
{
    const QString lupdate = QLibraryInfo::path(QLibraryInfo::BinariesPath) + QStringLiteral("/lupdate");
    if (!QFileInfo(lupdate).isExecutable())
        GTEST_SKIP() << "lupdate is missing: run scripts/install-deps";
    QTemporaryDir folder;
    const QString ts = folder.filePath(QStringLiteral("labels.ts"));
    const QString source = testpaths::testData(QStringLiteral("../../app/machinesettings/CalibrateSingleAxisDialog"));
    const DebianToolRun run =
        runDebianTool(lupdate, {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                                source + QStringLiteral(".h"), source + QStringLiteral(".cpp"), QStringLiteral("-ts"), ts});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QFile file(ts);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList collected;
    QString context;
    for (QXmlStreamReader xml(&file); !xml.atEnd();) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source") && context == QLatin1String("CalibrateSingleAxisDialog"))
            collected << xml.readElementText();
    }
    CalibrateSingleAxisDialog dialog;
    int rows = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->objectName() == QLatin1String("lblTitle"))
            continue;
        ++rows;
        EXPECT_TRUE(collected.contains(label->text())) << label->text().toStdString();
    }
    EXPECT_EQ(rows, 4);
}
