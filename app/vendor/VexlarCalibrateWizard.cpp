#include "vendor/VexlarCalibrateWizard.h"

#include "vendor/Vexlar2CalibrationJob.h"
#include "vendor/VexlarEnterCalibratePage.h"
#include "vendor/VexlarGuidePage.h"

#include "context/MachineSession.h"
#include "laser/framework/Protocol.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace vexlarguide;

namespace {

constexpr int instructionPointSize = 13;

void sizeVexlarCalibrationWizard(QWizard& wizard)
{
    wizard.resize(1019, 599);
    wizard.setMinimumSize(542, 566);
}

// Page 0 of both: the first picture and the connection status.
QLabel* addVexlarConnectPage(QWizard& wizard, const QString& notDetected)
{
    auto* page = new QWizardPage;
    page->setObjectName(QStringLiteral("wizardPage1"));
    QVBoxLayout* column = pageColumn(page);
    addVerticalStretch(column);
    addCentred(column, picture(QStringLiteral(":/res/vexlar/Calibration_Lineart_01.png"), {745, 366}, page));
    QLabel* status = text(notDetected, instructionPointSize, page);
    status->setObjectName(QStringLiteral("lblConnectStatus"));
    status->setMinimumHeight(20);
    status->setAlignment(Qt::AlignCenter);
    addCentred(column, status);
    addVerticalStretch(column);
    wizard.addPage(page);
    return status;
}

// A page of a picture above one instruction.
QWizardPage* calibrationPicturePage(const char* name, const QString& resource, QSize pictureMaximum, const QString& content,
                            bool centredVertically)
{
    auto* page = new QWizardPage;
    page->setObjectName(QLatin1String(name));
    QVBoxLayout* column = pageColumn(page);
    if (centredVertically)
        addVerticalStretch(column);
    addCentred(column, picture(resource, pictureMaximum, page));
    QLabel* instruction = text(content, instructionPointSize, page);
    instruction->setAlignment(Qt::AlignCenter);
    instruction->setMinimumWidth(450);
    addCentred(column, instruction);
    if (centredVertically)
        addVerticalStretch(column);
    return page;
}

// The same texts in both wizards, each translated in its own class's context.
template <class Wizard>
void showVexlarStatus(QLabel* status, bool connected, QAbstractButton* next)
{
    status->setText(connected ? Wizard::tr("Vexlar detected. You are ready to start the calibration process.")
                              : Wizard::tr("Vexlar not detected. Ensure it is turned on and connected via USB."));
    next->setEnabled(connected);
}

} // namespace

UserDevice* calibratedDevice(const QWizard* wizard)
{
    if (auto* vexlar2 = qobject_cast<const Vexlar2CalibrateWizard*>(wizard))
        return vexlar2->device;
    if (auto* vexlarPro = qobject_cast<const Vexlar3CalibrateWizard*>(wizard))
        return vexlarPro->device;
    return nullptr;
}

// --- Vexlar 2 ---

Vexlar2CalibrateWizard::Vexlar2CalibrateWizard(GCodeSender sender, QWidget* parent)
    : VexlarWatchingWizard(parent), send(std::move(sender))
{
    setObjectName(QStringLiteral("Vexlar2CalibrateWizard"));
    setWindowTitle(tr("Vexlar2 Calibration"));
    sizeVexlarCalibrationWizard(*this);
    buildPages();
    applyGuideStyle();
    connect(this, &QWizard::currentIdChanged, this, &Vexlar2CalibrateWizard::on_Vexlar2CalibrateWizard_currentIdChanged);
}

void Vexlar2CalibrateWizard::buildPages()
{
    lblConnectStatus = addVexlarConnectPage(
        *this, tr("<html><head/><body><p>Vexlar 2 not detected. Ensure it is turned on and connected via "
                  "USB.</p></body></html>"));
    const QSize size = pictureSize();
    addPage(calibrationPicturePage("wizardPage2", QStringLiteral(":/res/vexlar/Calibration_Lineart_02.png"), size,
                           tr("Remove the rubber aperture nozzle."), false));

    QWizardPage* support = calibrationPicturePage("wizardPage3", QStringLiteral(":/res/vexlar/Calibration_Lineart_03.png"),
                                          size, tr("Position a FOCUS calibration card in the center of your workspace."),
                                          false);
    auto* supportRow = new QHBoxLayout;
    supportRow->addWidget(text(tr("Choose the type of support you are using:"), instructionPointSize, support), 1);
    cbSupportHeight = new QComboBox(support);
    cbSupportHeight->setObjectName(QStringLiteral("cbSupportHeight"));
    cbSupportHeight->addItems({tr("Silicone Mats (10mm)"), tr("Metal Cutting Tray (26mm)")});
    cbSupportHeight->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    supportRow->addWidget(cbSupportHeight, 1);
    static_cast<QVBoxLayout*>(support->layout())->addLayout(supportRow);
    addPage(support);

    addPage(calibrationPicturePage("wizardPage4", QStringLiteral(":/res/vexlar/Calibration_Lineart_04.png"), size,
                           tr("Close the lid and press the laser 'Enable' button on the right corner.\nIt will light up "
                              "RED when enabled."),
                           false));
    auto* enter = new VexlarEnterCalibratePage;
    enter->setObjectName(QStringLiteral("wizardPage5"));
    addPage(enter);
    addPage(calibrationPicturePage("wizardPage6", QStringLiteral(":/res/vexlar/Calibration_Lineart_06.png"), size,
                           tr("Re-attach the aperture nozzle."), false));
}

void Vexlar2CalibrateWizard::showConnection(bool connected)
{
    showVexlarStatus<Vexlar2CalibrateWizard>(lblConnectStatus, connected, button(NextButton));
}

void Vexlar2CalibrateWizard::on_Vexlar2CalibrateWizard_currentIdChanged(int id)
{
    if (id != EnterPage || !send)
        return;
    const auto support = static_cast<vexlar2calibration::Support>(cbSupportHeight->currentIndex());
    if (const std::optional<QByteArray> job = vexlar2calibration::job(support))
        send(*job);
}

// --- Vexlar Pro ---

Vexlar3CalibrateWizard::Vexlar3CalibrateWizard(MachineSession& machine, QWidget* parent)
    : VexlarWatchingWizard(parent), machine(machine)
{
    setObjectName(QStringLiteral("Vexlar3CalibrateWizard"));
    setWindowTitle(tr("Vexlar Pro Calibration"));
    sizeVexlarCalibrationWizard(*this);
    buildPages();
    applyGuideStyle();
    connect(this, &QWizard::currentIdChanged, this, &Vexlar3CalibrateWizard::on_Vexlar3CalibrateWizard_currentIdChanged);
}

void Vexlar3CalibrateWizard::buildPages()
{
    lblConnectStatus = addVexlarConnectPage(
        *this, tr("<html><head/><body><p>Vexlar Pro not detected. Ensure it is turned on and connected via "
                  "USB.</p></body></html>"));
    addPage(calibrationPicturePage("wizardPage2", QStringLiteral(":/res/vexlar/VPro_FocusBed.jpg"), {654, 365},
                           tr("Position a focus calibration card in the center of the cutting tray and close the lid."),
                           true));
    addPage(calibrationPicturePage("wizardPage3", QStringLiteral(":/res/vexlar/VPro_FunctionButton.jpg"), {600, 365},
                           tr("Press the function button to start the calibration"), true));
    auto* enter = new Vexlar3EnterCalibratePage;
    enter->setObjectName(QStringLiteral("wizardPage4"));
    addPage(enter);
}

void Vexlar3CalibrateWizard::showConnection(bool connected)
{
    showVexlarStatus<Vexlar3CalibrateWizard>(lblConnectStatus, connected, button(NextButton));
}

void Vexlar3CalibrateWizard::on_Vexlar3CalibrateWizard_currentIdChanged(int id)
{
    if (id != FunctionButtonPage)
        return;
    // The controller starts its stored focus check when the user presses its
    // function button.
    if (Protocol* driver = machine.driver())
        driver->SendCommand(QByteArrayLiteral("M23 /system/focuscheck.bin\n"), false);
}
