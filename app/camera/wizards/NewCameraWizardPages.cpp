#include "camera/wizards/NewCameraWizard.h"
#include "ui_NewCameraWizard.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"

#include <QAbstractButton>
#include <QDebug>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

void NewCameraWizard::onCurrentIdChanged(int id)
{
    const bool forward = lastPageId >= 0 && id > lastPageId;
    if (forward && player && player->cameraRecord())
        player->saveToCamera(player->cameraRecord().get());
    previousPageId = lastPageId;
    lastPageId = id;
    if (!player)
        return;
    static constexpr int streamingPages[] = {FindSourcePage, ChooseLensCalibrationPage, CalibrateLensPage,
                                             AlignWorkspacePage, EditCameraPage, CalibrateWithWizardPage,
                                             AlignWithWizardPage};
    player->setActive(isEditing() || std::find(std::begin(streamingPages), std::end(streamingPages), id)
                                         != std::end(streamingPages));
    enterPage(id, forward);
    enterEmbeddedPage(id);
}

void NewCameraWizard::enterPage(int id, bool forward)
{
    const auto& record = player->cameraRecord();
    switch (id) {
    case ChooseTypePage:
        button(NextButton)->hide();
        if (!forward && !isEditing())
            forgetSource();
        break;
    case ChoosePresetPage:
        button(NextButton)->hide();
        button(BackButton)->setEnabled(true);
        if (!forward && !isEditing()) {
            forgetSource();
            // The preset page was passed over on the way in.
            if (cameraType == CameraUsb || cameraType == CameraHttp)
                QTimer::singleShot(0, this, [this] { back(); });
        }
        break;
    case FindSourcePage: {
        auto* next = qobject_cast<QPushButton*>(button(NextButton));
        next->show();
        // Return in the page's fields must not advance.
        next->setDefault(false);
        next->setAutoDefault(false);
        prepareFindSourcePage();
        refreshFindSourcePage();
        break;
    }
    case ChooseLensCalibrationPage:
        // Back from the lens calibration page: its calibrations would be lost.
        if (page(previousPageId) == ui->calibrateLensPage)
            confirmDroppingCalibrations();
        initChooseLensCalibrationPage();
        break;
    case CalibrateLensPage:
        initCalibrateLensPage();
        break;
    case SelectMountTypePage: {
        button(BackButton)->show();
        button(BackButton)->setEnabled(true);
        const bool head = record && record->MountType == MountHead;
        {
            const QSignalBlocker overhead(ui->rbOverhead);
            const QSignalBlocker headMounted(ui->rbHeadMounted);
            (head ? ui->rbHeadMounted : ui->rbOverhead)->setChecked(true);
        }
        mountType = head ? MountHead : MountOverhead;
        player->setMountType(mountType);
        updateMountCards();
        break;
    }
    case AlignWorkspacePage:
        if (record)
            record->setMountType(mountType);
        initAlignWorkspacePage();
        break;
    case EditCameraPage:
        if (record)
            record->setMountType(mountType);
        button(BackButton)->hide();
        button(FinishButton)->hide();
        button(NextButton)->show();
        setButtonText(NextButton, tr("Finish"));
        loadEditCameraPage();
        break;
    default:
        break;
    }
}

void NewCameraWizard::forgetSource()
{
    if (const auto& record = player->cameraRecord())
        record->setLastCamera({}, {});
    if (ui->findSourceComboBox->count() > 0)
        ui->findSourceComboBox->setCurrentIndex(0);
    ui->findSourceIPAddress->clear();
    player->requestDisconnect();
}

void NewCameraWizard::navigateToPageDeferred(int id)
{
    if (id < 0 || !page(id))
        return;
    QTimer::singleShot(0, this, [guard = QPointer<NewCameraWizard>(this), id] {
        if (guard)
            guard->moveToPage(id);
    });
}

void NewCameraWizard::moveToPage(int id)
{
    if (!page(id) || currentId() == id)
        return;
    const QList<int> history = visitedIds();
    const qsizetype at = history.indexOf(id);
    qDebug() << "[NewCameraWizard] navigateToPageDeferred: from" << currentId() << "to" << id
             << "inHistory=" << (at >= 0) << "history=" << history;
    if (at < 0) {
        if (currentId() < id)
            setCurrentId(id);
        else
            next();
        return;
    }
    setUpdatesEnabled(false);
    for (qsizetype k = 0; k < history.size() + 2 && currentId() != id; ++k) {
        const int before = currentId();
        back();
        if (currentId() == before)
            break;
    }
    setUpdatesEnabled(true);
}
