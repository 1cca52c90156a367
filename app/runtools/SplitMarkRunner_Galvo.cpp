#include "runtools/SplitMarkRunner_Galvo.h"
#include "ui_SplitMarkRunner_Galvo.h"

#include "devicesettings/ExternalAxisSetup_Galvo.h"
#include "messages/MessageBoxes.h"

#include "base/DisplayUnits.h"
#include "device/UserDevice.h"
#include "job/FrameSlicePlanner.h"
#include "job/SliceMotor.h"
#include "laser/framework/Protocol.h"

namespace {

constexpr int splitRunnerAxis = 0; // the runner always drives external axis 0

} // namespace

SplitMarkRunner_Galvo::SplitMarkRunner_Galvo(const MarkingRunJob& job, QWidget* parent)
    : MarkingRunner_Galvo(job, parent), ui(std::make_unique<Ui::SplitMarkRunner_Galvo>())
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    attachForm(widgetsOf(*ui), {{0.01, 100, 1}, {0, 5, 0.1}, {0, 1000, 2.5}, {0.01, 100, 1}, {0, 600, 1}});
}

SplitMarkRunner_Galvo::~SplitMarkRunner_Galvo() = default;

const DisplayUnits& SplitMarkRunner_Galvo::units() const
{
    return defaultUnits();
}

SliceMotor SplitMarkRunner_Galvo::motor(int startSteps) const
{
    return SliceMotor::linear(record, startSteps);
}

// Both parts must load; what was read stays either way.
bool SplitMarkRunner_Galvo::readSettings(GalvoRotaryConfig& into)
{
    const bool axisRead = driver && driver->LoadExternalAxisSettings(into, splitRunnerAxis);
    const bool splitRead = driver && driver->LoadSplitMarkSettings(into, splitRunnerAxis);
    if (!axisRead || !splitRead)
        qDebug("Failed to retrieve axis settings");
    return axisRead && splitRead;
}

void SplitMarkRunner_Galvo::writeSettings(const GalvoRotaryConfig& from)
{
    if (!driver)
        return;
    driver->SaveExternalAxisSettings(from, splitRunnerAxis);
    driver->SaveSplitMarkSettings(from, splitRunnerAxis);
}

double SplitMarkRunner_Galvo::positionOfSteps(int steps) const
{
    return motor(0).isUsable() ? double(steps) / double(record.stepsPerUnit) : 0.0;
}

int SplitMarkRunner_Galvo::stepsOfPosition(double position) const
{
    return roundSteps(position * double(record.stepsPerUnit));
}

float SplitMarkRunner_Galvo::frameWidth() const
{
    return FrameSlicePlanner::linearFrameWidth(record.splitSize, device ? device->Width : 0.0f);
}

MarkingRunner_Galvo::SanityTexts SplitMarkRunner_Galvo::sanityTexts() const
{
    return {tr("Layer %0 sub %1 is not set to fill shapes individually,\n    but your job is set to run whole shapes.\n\n"),
            tr("Layer %0 sub %1 is scanning horizontally, along the direction\n   of movement - it would work better to "
               "use a scan angle of 90 or 270\n\n"),
            tr("Layer %0 sub %1 is scanning vertically, along the direction\n   of movement- it would work better to use "
               "a scan angle of 0 or 180\n\n"),
            2.0f};
}

void SplitMarkRunner_Galvo::showMessage(MessageKind, const QString& title, const QString& text)
{
    showPlainMessage(title, text, false, false, this);
}

// The axis is a linear table here, so its orientation matters; the record is
// read again whatever the dialog's result.
void SplitMarkRunner_Galvo::on_pbSetup_clicked()
{
    ExternalAxisSetup_Galvo dialog(this);
    dialog.driver = driver;
    dialog.device = device;
    dialog.showOrientation = true;
    dialog.exec();
    loadSettings();
}
