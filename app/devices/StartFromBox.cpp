#include "devices/StartFromBox.h"
#include "context/ProjectSession.h"

#include "ui_MainWindow.h"

#include "context/AppContext.h"
#include "machine/DeviceSelection.h"
#include "prefs/Preferences.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "job/JobSettings.h"
#include "laser/framework/Protocol.h"

#include <QSignalBlocker>

using namespace Qt::StringLiterals;

StartFromBox::StartFromBox(AppContext& context, Ui::MainWindow& form, const DeviceSelection& devices,
                           const bool& windowInitializing, QObject* parent)
    : QObject(parent)
    , context(context)
    , ui(&form)
    , devices(devices)
    , windowInitializing(windowInitializing)
{
    connect(ui->cbCutOrigin, &QComboBox::currentIndexChanged, this,
            [this](int index) { apply(index, !this->windowInitializing); });
    connect(ui->cbCutSelected, &QAbstractButton::clicked, this, &StartFromBox::cutSelectedClicked);
    connect(ui->cbSelectionOrigin, &QAbstractButton::clicked, this, &StartFromBox::selectionOriginClicked);
    connect(ui->cbAskForSentName, &QAbstractButton::clicked, this, &StartFromBox::askForSentNameClicked);
}

int StartFromBox::mode() const
{
    bool ok = false;
    const int mode = ui->cbCutOrigin->currentData().toInt(&ok);
    return ok ? mode : JobSettings::AbsoluteCoords;
}

void StartFromBox::fill()
{
    ProjectDocument* document = context.document();
    if (!document)
        return;
    QComboBox* box = ui->cbCutOrigin;
    if (Protocol* driver = devices.protocol()) {
        const QSignalBlocker block(box);
        box->setEnabled(true);
        box->clear();
        const bool controllerOrigin = driver->HasControllerOriginSetting();
        if (controllerOrigin) {
            document->uiPrefs.setCutOrigin(JobSettings::ControllerSetting);
            box->addItem(tr("Controller Setting"), JobSettings::ControllerSetting);
            box->setCurrentIndex(0);
            box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        }
        if (driver->SupportsStartFromModes()) {
            int preferred = document->uiPrefs.cutOrigin();
            int deviceMode = -1;
            if (UserDevice* device = context.currentDevice(); device && readJsonInt(device->Settings, "CutOrigin"_L1, deviceMode) &&
                                                       deviceMode >= 0)
                preferred = deviceMode;
            const std::pair<QString, int> modes[] = {{tr("Current Position"), JobSettings::CurrentPosition},
                                                     {tr("User Origin"), JobSettings::UserOrigin},
                                                     {tr("Absolute Coords"), JobSettings::AbsoluteCoords}};
            for (const auto& [text, mode] : modes) {
                box->addItem(text, mode);
                if (mode == preferred)
                    box->setCurrentIndex(box->count() - 1);
            }
        } else if (!controllerOrigin) {
            box->addItem(tr("Absolute Coords"), JobSettings::AbsoluteCoords);
            box->setCurrentIndex(0);
            box->setEnabled(false);
            document->uiPrefs.setCutOrigin(JobSettings::AbsoluteCoords);
        }
    } else {
        const QSignalBlocker block(box);
        box->setEnabled(true);
        box->clear();
    }
    ui->owJobOrigin->setEnabled(document->uiPrefs.cutOrigin() != JobSettings::AbsoluteCoords);
    ui->owJobOrigin->setOrigin(document->uiPrefs.alignH(), document->uiPrefs.alignV());
    // The refill only shows the stored mode.
    apply(box->currentIndex(), false);
    emit context.project().repaintRequested();
}

void StartFromBox::apply(int index, bool store)
{
    const int shown = mode();
    ui->owJobOrigin->setEnabled(shown != JobSettings::AbsoluteCoords);
    const bool selectionOrigin = ui->cbCutSelected->isChecked() && shown != JobSettings::AbsoluteCoords;
    ui->cbSelectionOrigin->setEnabled(selectionOrigin);
    if (!selectionOrigin)
        ui->cbSelectionOrigin->setChecked(false);
    // A refill only shows the stored mode; the user's choice is stored.
    ProjectDocument* document = context.document();
    if (!store || index < 0 || !document)
        return;
    document->uiPrefs.setCutOrigin(shown);
    if (const Preferences* prefs = context.preferences(); prefs && prefs->SaveJobOriginPrefsToProject)
        emit context.project().projectDataChanged();
    emit context.project().repaintRequested();
}

void StartFromBox::setOriginMode(int mode)
{
    if (mode == this->mode())
        return;
    Protocol* driver = devices.protocol();
    // The controller-origin check of controllers that keep their own origin
    // needs their driver, which is not part of the program yet.
    if (driver && !driver->SupportsStartFromModes())
        return;
    const int index = ui->cbCutOrigin->findData(mode);
    if (index < 0)
        return;
    ui->cbCutOrigin->setCurrentIndex(index);
    ui->owJobOrigin->setEnabled(mode != JobSettings::AbsoluteCoords);
}

void StartFromBox::resetOriginMarker(bool mirrored)
{
    if (mirrored && ui->actionAlign_Output_to_Targets->isChecked())
        ui->actionAlign_Output_to_Targets->setChecked(false);
    marker = XForm();
    if (mirrored)
        marker = XForm(QTransform(1.0, 0.0, 0.0, -1.0, 0.0, context.project().workspace().workAreaSize.y));
    ui->lsLaserStatus->setMirrorOutput(mirrored);
}

void StartFromBox::cutSelectedClicked(bool checked)
{
    ProjectDocument* document = context.document();
    if (!document)
        return;
    document->uiPrefs.setCutSelected(checked);
    const bool selectionOrigin = checked && mode() != JobSettings::AbsoluteCoords;
    ui->cbSelectionOrigin->setEnabled(selectionOrigin);
    if (!selectionOrigin) {
        ui->cbSelectionOrigin->setChecked(false);
        document->uiPrefs.setUseSelectedOrigin(false);
    }
    if (const Preferences* prefs = context.preferences(); prefs && prefs->SaveSelectionPrefsToProject)
        emit context.project().projectDataChanged();
    emit context.project().repaintRequested();
}

// The project file keeps the choice, so changing it changes the project.
void StartFromBox::askForSentNameClicked(bool checked)
{
    ProjectDocument* document = context.document();
    if (!document || document->AskForSendName == checked)
        return;
    document->AskForSendName = checked;
    emit context.project().projectDataChanged();
}

void StartFromBox::selectionOriginClicked(bool checked)
{
    ProjectDocument* document = context.document();
    if (!document)
        return;
    document->uiPrefs.setUseSelectedOrigin(checked);
    if (const Preferences* prefs = context.preferences(); prefs && prefs->SaveSelectionPrefsToProject)
        emit context.project().projectDataChanged();
    emit context.project().repaintRequested();
}
