#include "RotarySetupFixture.h"

#include "Screenshots.h"

#include "devicesettings/RotarySetupDialog.h"

#include "geometry/Point2.h"
#include "job/JobSettings.h"
#include "laser/gcode/Protocol_GRBL.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

// The gantry rotary set-up as a user meets it: what each kind of driver
// shows, the calculator in the user's units, what OK stores and the test
// frame of one full turn.

namespace {

// A GRBL driver whose rotary writes and frames are logged (and can fail).
class RecordingGrbl : public Protocol_GRBL
{
public:
    QStringList calls;
    QList<Point2> frame;
    JobSettings frameJob;
    bool frameSucceeds = true;
    int savesBeforeFailure = -1; // -1: every save succeeds

    bool SaveRotarySettings(bool enabled, int axis, float steps, float diameter) override
    {
        calls.append(QStringLiteral("Save(%1,%2,%3,%4)").arg(int(enabled)).arg(axis).arg(double(steps)).arg(double(diameter), 0, 'f', 3));
        if (savesBeforeFailure == 0)
            return false;
        if (savesBeforeFailure > 0)
            --savesBeforeFailure;
        return Protocol_GRBL::SaveRotarySettings(enabled, axis, steps, diameter);
    }
    bool ShowTightFrame(const QList<Point2>& outline, const JobSettings& job, float speed, float power, bool on,
                        bool wait) override
    {
        calls.append(QStringLiteral("Frame(%1,%2,%3,%4)").arg(double(speed)).arg(double(power)).arg(int(on)).arg(int(wait)));
        frame = outline;
        frameJob = job;
        return frameSucceeds;
    }
};

class RotarySetupDialogTest : public RotarySetupFixture
{
protected:
    RotarySetupDialog& open()
    {
        dialog = std::make_unique<RotarySetupDialog>(controlUnits());
        dialog->device = device;
        dialog->driver = driver.get();
        dialog->originMarkerReset = [this](bool mirrored) { markerResets.append(mirrored); };
        dialog->show();
        QCoreApplication::processEvents(); // the queued type slot
        return *dialog;
    }
    RecordingGrbl& recordingGrbl()
    {
        makeDevice(QStringLiteral("GRBL"));
        auto* grbl = new RecordingGrbl;
        grbl->ApplySettings(device);
        driver.reset(grbl);
        return *grbl;
    }
    template <typename T = QWidget>
    T* find(const char* name) const { return child<T>(*dialog, name); }
    bool shown(const char* name) const { return !find(name)->isHidden(); }
    QString text(const char* name) const { return find<QDoubleSpinBox>(name)->text(); }
    void type(const char* name, double value) const { find<QDoubleSpinBox>(name)->setValue(value); }
    void TearDown() override
    {
        dialog.reset();
        RotarySetupFixture::TearDown();
    }

    std::unique_ptr<RotarySetupDialog> dialog;
    QList<bool> markerResets;
};

} // namespace

TEST_F(RotarySetupDialogTest, EachDriverShowsItsAxesAndStatus)
{
    struct Row {
        const char* kind;
        bool fake;
        bool status;
        bool enabled[4]; // Y, Z, A, B
        bool bShown;
        bool axisButtons;
        const char* stepsLabel;
    } rows[] = {
        {"GRBL", false, false, {true, true, true, false}, false, true, "mm per rotation"},
        {"Ruida", true, true, {true, true, true, false}, false, true, "mm per rotation"},
        {"Vexlar 1 A3", false, false, {true, false, false, false}, false, true, "mm per rotation"},
        {"Custom GCode", false, false, {false, false, false, false}, false, false, "mm per rotation"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        makeDevice(QString::fromLatin1(row.kind));
        if (row.fake) {
            FakeDspDriver& fake = fakeDsp(QStringLiteral("Ruida"));
            fake.answers.rotaryReadSucceeds = false;
        } else {
            realDriver(QString::fromLatin1(row.kind));
        }
        open();
        EXPECT_EQ(shown("lblStatus"), row.status);
        EXPECT_EQ(shown("pbReadSettings"), row.status);
        if (row.status) {
            EXPECT_EQ(find<QLabel>("lblStatus")->text(), "Error: Settings could not be read from controller");
        }
        const char* axes[] = {"rb_AxisY", "rb_AxisZ", "rb_AxisAU", "rb_AxisBV"};
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(find(axes[n])->isEnabled(), row.enabled[n]) << axes[n];
            EXPECT_EQ(shown(axes[n]), row.axisButtons && (n < 3 || row.bShown)) << axes[n];
        }
        EXPECT_EQ(shown("lblCustomAxis"), !row.axisButtons);
        if (!row.axisButtons) {
            EXPECT_TRUE(find<QLabel>("lblCustomAxis")->text().contains("Axis configured in"));
            EXPECT_TRUE(find<QLabel>("lblCustomAxis")->text().contains("Custom GCode"));
        }
        // The defaults where nothing is stored: off, Y, 360, 50 mm.
        EXPECT_FALSE(find<QCheckBox>("cbEnableRotary")->isChecked());
        EXPECT_TRUE(find<QRadioButton>("rb_AxisY")->isChecked());
        EXPECT_EQ(text("sbStepsPerRotation"), "360.00");
        EXPECT_EQ(text("sbDiameter"), "50.000 mm");
        EXPECT_EQ(find<QLabel>("lblStepsPerRot")->text(), row.stepsLabel);
        dialog.reset();
    }
}

TEST_F(RotarySetupDialogTest, AControllerThatCannotBeReadStoresNothingAndIsReadAgain)
{
    makeDevice(QStringLiteral("Ruida"));
    FakeDspDriver& fake = fakeDsp(QStringLiteral("Ruida"));
    fake.answers.rotaryReadSucceeds = false;
    RotarySetupDialog& d = open();
    EXPECT_EQ(find<QLabel>("lblStatus")->text(), "Error: Settings could not be read from controller");
    find<QRadioButton>("rbRollerRotary")->click();
    press(d, QDialogButtonBox::Ok);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(fake.calls.join(',').contains("SaveRotary"));
    EXPECT_TRUE(device->Settings.isEmpty());
    EXPECT_TRUE(markerResets.isEmpty());

    fake.answers.rotaryReadSucceeds = true;
    fake.rotary = {true, 3, 5000.0f, 80.0f};
    d.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.calls.count("LoadRotary"), 2);
    EXPECT_EQ(find<QLabel>("lblStatus")->text(), "Settings read from controller successfully");
    EXPECT_TRUE(find<QCheckBox>("cbEnableRotary")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("rb_AxisAU")->isChecked());
    EXPECT_EQ(text("sbDiameter"), "80.000 mm");
    // Read once it succeeded: a later show keeps the form.
    d.hide();
    d.show();
    EXPECT_EQ(fake.calls.count("LoadRotary"), 2);
}

TEST_F(RotarySetupDialogTest, ADegreeAxisIsFixedAt360)
{
    makeDevice(QStringLiteral("GRBL")).Settings = {{"rotaryAxis", 3}, {"rotarySteps", 1234.0}};
    realDriver(QStringLiteral("GRBL"));
    RotarySetupDialog& d = open();
    EXPECT_TRUE(find<QRadioButton>("rb_AxisAU")->isChecked());
    EXPECT_FALSE(find("sbStepsPerRotation")->isEnabled());
    EXPECT_EQ(text("sbStepsPerRotation"), "360.00");
    EXPECT_EQ(find<QLabel>("lblStepsPerRot")->text(), "degrees per rotation");
    // Back on Y the box is the user's again.
    find<QRadioButton>("rb_AxisY")->click();
    EXPECT_TRUE(find("sbStepsPerRotation")->isEnabled());
    EXPECT_EQ(find<QLabel>("lblStepsPerRot")->text(), "mm per rotation");
    find<QRadioButton>("rb_AxisAU")->click();
    press(d, QDialogButtonBox::Ok);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(device->Settings.value("rotaryAxis").toInt(), 3);
    EXPECT_EQ(device->Settings.value("rotarySteps").toDouble(), 360.0);
}

TEST_F(RotarySetupDialogTest, TheCalculatorWorksInTheControlUnits)
{
    struct Row {
        const char* name;
        bool inches;
        bool roller;
        const char* edit; // the box typed into
        double value;     // in the shown units
        const char* diameter, *objectDiameter, *circumference;
    } rows[] = {
        {"chuck 50 mm", false, false, "sbDiameter", 50, "50.000 mm", nullptr, "157.080 mm"},
        {"chuck circumference 100", false, false, "sbCircumference", 100, "31.831 mm", nullptr, "100.000 mm"},
        {"roller circumference 100", false, true, "sbCircumference", 100, "50.000 mm", "31.831 mm", "100.000 mm"},
        {"roller object 20", false, true, "sbDiameter_2", 20, "50.000 mm", "20.000 mm", "62.832 mm"},
        {"chuck in inches", true, false, "sbDiameter", 1.9685, "1.96850 in", nullptr, "6.18423 in"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.inches)
            useInches();
        makeDevice(QStringLiteral("GRBL"));
        realDriver(QStringLiteral("GRBL"));
        RotarySetupDialog& d = open();
        if (row.roller)
            find<QRadioButton>("rbRollerRotary")->click();
        type(row.edit, row.value);
        EXPECT_EQ(text("sbDiameter"), row.diameter);
        if (row.objectDiameter) {
            EXPECT_EQ(text("sbDiameter_2"), row.objectDiameter);
        }
        EXPECT_EQ(text("sbCircumference"), row.circumference);
        press(d, QDialogButtonBox::Ok);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // Stored in millimetres whatever is shown.
        const double diameterMm = device->Settings.value("rotaryDiameter").toDouble();
        if (row.inches) {
            EXPECT_NEAR(diameterMm, 50.0, 1e-3);
        }
        EXPECT_EQ(device->Settings.value("rotaryIsChuck").toBool(), !row.roller);
        dialog.reset();
        controlUnits() = keptUnits;
    }
}

TEST_F(RotarySetupDialogTest, OkStoresTheRecordKeysAndResetsTheOriginMarker)
{
    struct Row {
        bool roller, enable, mirror;
        bool objectKeyWritten;
        bool markerFlag;
    } rows[] = {
        {true, false, false, true, false},
        {false, false, false, false, false},
        {false, true, true, false, true},
        {false, true, false, false, false},
        {false, false, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.roller << row.enable << row.mirror);
        makeDevice(QStringLiteral("GRBL")).Settings = {{"rotaryObjDiameter", 70.0}};
        realDriver(QStringLiteral("GRBL"));
        markerResets.clear();
        RotarySetupDialog& d = open();
        find<QRadioButton>(row.roller ? "rbRollerRotary" : "rbChuckRotary")->click();
        if (row.roller)
            type("sbDiameter_2", 42);
        find<QCheckBox>("cbEnableRotary")->setChecked(row.enable);
        find<QCheckBox>("cbMirrorOutput")->setChecked(row.mirror);
        press(d, QDialogButtonBox::Ok);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(device->Settings.value("rotaryObjDiameter").toDouble(), row.objectKeyWritten ? 42.0 : 70.0);
        EXPECT_EQ(device->Settings.value("mirrorRotaryOutput").toBool(), row.mirror);
        EXPECT_EQ(device->Settings.value("rotaryMode").toBool(), row.enable);
        EXPECT_EQ(markerResets, QList<bool>{row.markerFlag});
        dialog.reset();
    }
}

TEST_F(RotarySetupDialogTest, TestFramesOneTurnAndRestoresTheSettings)
{
    RecordingGrbl& grbl = recordingGrbl();
    device->Settings = {{"rotaryMode", false}, {"rotaryAxis", 2}, {"rotarySteps", 400.0}, {"rotaryDiameter", 50.0}};
    open();
    find<QRadioButton>("rb_AxisY")->click();
    find<QPushButton>("pbTest")->click();
    EXPECT_EQ(grbl.calls, (QStringList{"Save(1,1,400,50.000)", "Frame(30,0,0,0)", "Save(0,2,400,50.000)"}));
    ASSERT_EQ(grbl.frame.size(), 4);
    const float turn = 50.0f * 3.1415927f;
    const Point2 corners[] = {{0, 0}, {20, 0}, {20, turn}, {0, turn}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(grbl.frame[i].x, corners[i].x) << i;
        EXPECT_FLOAT_EQ(grbl.frame[i].y, corners[i].y) << i;
    }
    EXPECT_NEAR(grbl.frame[2].y, 157.08, 1e-3);
    EXPECT_TRUE(grbl.frameJob.rotaryEnabled);
    EXPECT_EQ(grbl.frameJob.rotaryAxis, 1);
    EXPECT_EQ(grbl.frameJob.originMode, int(JobSettings::CurrentPosition));
    // The record holds what it held before the test.
    EXPECT_EQ(device->Settings.value("rotaryAxis").toInt(), 2);
    EXPECT_FALSE(device->Settings.value("rotaryMode").toBool());
}

TEST_F(RotarySetupDialogTest, TestRestoresAfterAFailedFrameAndReportsAFailedWrite)
{
    struct Row {
        const char* name;
        bool frameSucceeds;
        int savesBeforeFailure;
        QStringList calls;
        const char* status;
    } rows[] = {
        {"frame fails", false, -1, {"Save(1,1,360,50.000)", "Frame(30,0,0,0)", "Save(0,1,360,50.000)"}, "Status"},
        {"write fails", true, 0, {"Save(1,1,360,50.000)"}, "Error: Settings could not be written to controller"},
        {"restore fails", true, 1, {"Save(1,1,360,50.000)", "Frame(30,0,0,0)", "Save(0,1,360,50.000)"},
         "Error: Settings could not be restored to controller after test run"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingGrbl& grbl = recordingGrbl();
        grbl.frameSucceeds = row.frameSucceeds;
        grbl.savesBeforeFailure = row.savesBeforeFailure;
        open();
        find<QPushButton>("pbTest")->click();
        EXPECT_EQ(grbl.calls, row.calls);
        EXPECT_EQ(find<QLabel>("lblStatus")->text(), row.status);
        dialog.reset();
    }
}

TEST_F(RotarySetupDialogTest, AFailedWriteOnOkKeepsTheDialogOpen)
{
    RecordingGrbl& grbl = recordingGrbl();
    grbl.savesBeforeFailure = 0;
    RotarySetupDialog& d = open();
    press(d, QDialogButtonBox::Ok);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(markerResets.isEmpty());
    EXPECT_EQ(find<QLabel>("lblStatus")->text(), "Error: Settings could not be written to controller");
    press(d, QDialogButtonBox::Cancel);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(RotarySetupDialogTest, ChuckAndRollerShowTheirLabelsAndPictures)
{
    makeDevice(QStringLiteral("GRBL"));
    realDriver(QStringLiteral("GRBL"));
    open();
    EXPECT_EQ(find<QLabel>("lblDiameter")->text(), "Object Diameter");
    EXPECT_FALSE(shown("sbDiameter_2"));
    EXPECT_FALSE(shown("lblRollerDisclaimer"));
    ASSERT_FALSE(find<QLabel>("lblRotaryImage")->pixmap().isNull());
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("RotarySetupDialog-chuck")));
    find<QRadioButton>("rbRollerRotary")->click();
    EXPECT_EQ(find<QLabel>("lblDiameter")->text(), "Roller Diameter");
    EXPECT_EQ(find<QLabel>("lblDiameter_2")->text(), "Object Diameter");
    EXPECT_TRUE(shown("sbDiameter_2"));
    EXPECT_TRUE(shown("lblRollerDisclaimer"));
    ASSERT_FALSE(find<QLabel>("lblRotaryImage")->pixmap().isNull());
    EXPECT_TRUE(saveScreenshot(*dialog, QStringLiteral("RotarySetupDialog-roller")));
}
