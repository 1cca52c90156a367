// The two wizards the new-camera wizard embeds as pages: the lens
// calibration on page 8 and the alignment on page 9. While one of them is
// shown, the wizard's Back, Next and Skip drive it; it reports back when it
// is finished or cancelled and the wizard moves on to the page the opener
// named. The mount page's Next, which opens the alignment when the camera
// has none for its mounting, is here too.

#include "camera/wizards/NewCameraWizard.h"
#include "ui_NewCameraWizard.h"

#include "camera/alignment/AlignCamera.h"
#include "camera/wizards/CameraCalibrationWizard.h"
#include "camera/wizards/MultiCameraAlignmentWizard.h"
#include "context/AppContext.h"
#include "move/Core_MachineControl.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"
#include "service/CameraCap.h"
#include "service/QVCamInfo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDebug>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWizardPage>

#include <algorithm>
#include <iterator>

using Align = MultiCameraAlignmentWizard;

NewCameraWizard::NewCameraWizard(QWidget* parent, std::shared_ptr<Vision::StreamPlayer> given, AppContext& context,
                                 TestPatternRoad road)
    : NewCameraWizard(parent, std::move(given), cameraService(), context, road)
{
}

NewCameraWizard::NewCameraWizard(QWidget* parent, std::shared_ptr<Vision::StreamPlayer> given, CameraCap& cameras,
                                 AppContext& context, TestPatternRoad road)
    : NewCameraWizard(parent, std::move(given), cameras)
{
    attachEmbeddedWizards(context, road);
}

void NewCameraWizard::attachEmbeddedWizards(AppContext& context, TestPatternRoad road)
{
    appContext = &context;
    jobRoad = road;
    auto* control = new Core_MachineControl(context.machine(), context.project(), this);
    calibrationWizard = new CameraCalibrationWizard(context.machine(), control, ui->calibrateWithWizardPage);
    ui->calibrateWithWizardPageLayout->addWidget(calibrationWizard);

    skipButton = new QPushButton(tr("Skip"), this);
    // Return never skips a calibration or an alignment.
    skipButton->setAutoDefault(false);
    skipButton->setDefault(false);
    setButton(CustomButton1, skipButton);
    setOption(HaveCustomButton1, true);
    skipButton->hide();
    connect(skipButton, &QPushButton::clicked, this, &NewCameraWizard::onSkipClicked);
    wireCalibrationWizard();

    alignmentWizard = new MultiCameraAlignmentWizard(context, road, ui->alignWithWizardPage);
    ui->alignWithWizardPageLayout->addWidget(alignmentWizard);
    wireAlignmentWizard();
}

void NewCameraWizard::releaseEmbeddedWizards()
{
    // Before the wizard's own parts go: their last signals must not reach it.
    for (QWidget* embedded : {static_cast<QWidget*>(calibrationWizard), static_cast<QWidget*>(alignmentWizard)}) {
        if (embedded) {
            embedded->disconnect(this);
            delete embedded;
        }
    }
    calibrationWizard = nullptr;
    alignmentWizard = nullptr;
}

void NewCameraWizard::wireCalibrationWizard()
{
    connect(calibrationWizard, &CameraCalibrationWizard::calibrationFinished, this,
            &NewCameraWizard::onCalibrationFinished);
    connect(calibrationWizard, &CameraCalibrationWizard::calibrationCancelled, this,
            [this] { navigateToPageDeferred(calibForwardPage); });
    connect(calibrationWizard, &CameraCalibrationWizard::navigationStateChanged, this, [this] {
        if (currentId() == CalibrateWithWizardPage)
            showCalibrationButtons();
    });
}

void NewCameraWizard::wireAlignmentWizard()
{
    connect(alignmentWizard, &Align::alignmentFinished, this, &NewCameraWizard::onAlignmentFinished);
    connect(alignmentWizard, &Align::alignmentCancelled, this, [this] { navigateToPageDeferred(alignForwardPage); });
    connect(alignmentWizard, &Align::saveAndExitRequested, this, [this] {
        skipFinishChecksOnce = true;
        accept();
    });
    connect(alignmentWizard, &Align::navigationStateChanged, this, [this] {
        if (currentId() == AlignWithWizardPage)
            showAlignmentButtons();
    });
}

bool NewCameraWizard::startCalibrationWizard(int returnPage, int forwardPage)
{
    if (!calibrationWizard)
        return false;
    calibReturnPage = returnPage;
    calibForwardPage = forwardPage;
    calibrationWizard->setStreamPlayer(player);
    const auto& record = player ? player->cameraRecord() : nullptr;
    if (record && record->CameraType == CameraUsb) {
        // The pages before the summary choose the device on the source page.
        static constexpr int sourcePagePages[] = {FindSourcePage, ChooseLensCalibrationPage, CalibrateLensPage,
                                                  AlignWorkspacePage};
        const bool early = std::find(std::begin(sourcePagePages), std::end(sourcePagePages), currentId())
                           != std::end(sourcePagePages);
        const QComboBox* box = early ? ui->findSourceComboBox : ui->sourceComboBox;
        calibrationWizard->cameraName = box->currentData().value<QVCamInfo>().name;
    }
    return true;
}

bool NewCameraWizard::startAlignmentWizard(int returnPage, int forwardPage)
{
    if (!alignmentWizard)
        return false;
    alignReturnPage = returnPage;
    alignForwardPage = forwardPage;
    if (player && player->cameraRecord())
        player->cameraRecord()->setMountType(mountType);
    const auto calibration = player ? player->selectedCalibrationRecord() : nullptr;
    alignmentWizard->calibrationName = calibration ? calibration->name : QString();
    alignmentWizard->setStreamPlayer(player);
    return true;
}

int NewCameraWizard::nextId() const
{
    if (currentId() == CalibrateWithWizardPage && calibForwardPage >= 0)
        return calibForwardPage;
    if (currentId() == AlignWithWizardPage && alignForwardPage >= 0)
        return alignForwardPage;
    return QWizard::nextId();
}

void NewCameraWizard::routeNavigationButtons()
{
    // The wizard ties its buttons to back() and next() (by name or by
    // pointer, depending on the toolkit's version); a press is decided here
    // first, so that a key press takes the same way as a click.
    QAbstractButton* backButton = button(BackButton);
    QAbstractButton* nextButton = button(NextButton);
    if (!disconnect(backButton, &QAbstractButton::clicked, this, &QWizard::back))
        disconnect(backButton, SIGNAL(clicked()), this, SLOT(back()));
    if (!disconnect(nextButton, &QAbstractButton::clicked, this, &QWizard::next))
        disconnect(nextButton, SIGNAL(clicked()), this, SLOT(next()));
    connect(backButton, &QAbstractButton::clicked, this, &NewCameraWizard::onBackPressed);
    connect(nextButton, &QAbstractButton::clicked, this, &NewCameraWizard::onNextPressed);
}

void NewCameraWizard::onBackPressed()
{
    switch (currentId()) {
    case CalibrateWithWizardPage:
        if (calibrationWizard)
            return calibrationBack();
        break;
    case AlignWithWizardPage:
        if (alignmentWizard)
            return alignmentBack();
        break;
    case SelectMountTypePage:
        // As the event filter does for a click: back to the lens pages' start.
        navigateToPageDeferred(ChooseLensCalibrationPage);
        return;
    default:
        break;
    }
    back();
}

void NewCameraWizard::onNextPressed()
{
    switch (currentId()) {
    case CalibrateWithWizardPage:
        if (calibrationWizard) {
            if (calibrationWizard->canGoNext())
                calibrationWizard->goNext();
            return;
        }
        break;
    case AlignWithWizardPage:
        if (alignmentWizard)
            return alignmentNext();
        break;
    case SelectMountTypePage:
        return mountPageNext();
    case AlignWorkspacePage:
        return alignWorkspaceNext();
    default:
        break;
    }
    next();
}

void NewCameraWizard::calibrationBack()
{
    switch (calibrationWizard->step()) {
    case 0:
        if (calibReturnPage >= 0)
            navigateToPageDeferred(calibReturnPage);
        break;
    case 1: // the captures start over
    case 2: // the previous lens is previewed again
        calibrationWizard->goBack();
        break;
    default: // complete: only Next (finish) or Skip leave
        break;
    }
}

void NewCameraWizard::alignmentBack()
{
    Align& wizard = *alignmentWizard;
    switch (wizard.state) {
    case Align::BeforeYouBegin:
        if (alignReturnPage >= 0)
            navigateToPageDeferred(alignReturnPage);
        return;
    case Align::SelectMode:
        wizard.state = Align::BeforeYouBegin;
        break;
    case Align::ManualIntro:
    case Align::AutoIntro:
        wizard.releaseProcedure();
        wizard.state = Align::SelectMode;
        break;
    case Align::PatternSetup:
        wizard.state = wizard.automaticMode ? Align::AutoIntro : Align::ManualIntro;
        break;
    case Align::PatternBurn:
        wizard.state = Align::PatternSetup;
        break;
    case Align::ManualInstructions:
    case Align::AutoInstructions:
        if (AlignCamera* running = wizard.alignProcedure())
            running->cancelAlignment();
        wizard.createProcedure();
        wizard.state = Align::PatternBurn;
        break;
    case Align::Complete:
        // A fresh procedure; an overhead one expects the record's features again.
        wizard.createProcedure();
        wizard.state = wizard.automaticMode ? Align::AutoInstructions : Align::ManualInstructions;
        break;
    default:
        break;
    }
    wizard.showState();
}

void NewCameraWizard::alignmentNext()
{
    if (!alignmentStateComplete())
        return;
    // The burn needs absolute coordinates (or a Trocen at its soft origin).
    if (alignmentWizard->state == Align::BeforeYouBegin && !checkOriginForAlignment())
        return;
    alignmentWizard->next();
}

bool NewCameraWizard::alignmentStateComplete() const
{
    if (alignmentWizard->state != Align::ManualInstructions && alignmentWizard->state != Align::AutoInstructions)
        return true;
    const AlignCamera* running = alignmentWizard->alignProcedure();
    return running && running->isFinished();
}

void NewCameraWizard::mountPageNext()
{
    if (player) {
        const auto& entries = player->alignments();
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].alignment && entries[i].alignment->MountType == mountType) {
                player->selectAlignment(i);
                next();
                return;
            }
        }
    }
    if (startAlignmentWizard(SelectMountTypePage, EditCameraPage)) {
        setCurrentId(AlignWithWizardPage);
        return;
    }
    // Without a window there is no alignment to make: the alignment page
    // offers what is left (none, or import).
    next();
}

void NewCameraWizard::onSkipClicked()
{
    if (currentId() == CalibrateWithWizardPage && calibrationWizard) {
        if (calibrationWizard->isBusy())
            return; // the fits run; Skip stays offered
        skipButton->setEnabled(false);
        calibrationWizard->skip();
    } else if (currentId() == AlignWithWizardPage && alignmentWizard) {
        skipButton->setEnabled(false);
        if (AlignCamera* running = alignmentWizard->alignProcedure())
            running->cancelAlignment();
        emit alignmentWizard->alignmentCancelled();
    }
}

void NewCameraWizard::onCalibrationFinished(const QString& name)
{
    if (player) {
        player->loadFromCamera(player->cameraRecord().get());
        if (!name.isEmpty()) {
            const auto& entries = player->calibrations();
            const auto match = std::find_if(entries.begin(), entries.end(),
                                            [&](const Vision::CalibrationEntry& entry) { return entry.name == name; });
            if (match != entries.end())
                player->selectCalibration(int(std::distance(entries.begin(), match)));
            player->loadSelectedCalibration();
        }
    }
    navigateToPageDeferred(calibForwardPage);
}

void NewCameraWizard::onAlignmentFinished()
{
    if (player && player->cameraRecord()) {
        player->loadFromCamera(player->cameraRecord().get());
        player->loadSelectedCalibration();
        player->storeSelectedAlignment();
    }
    if (alignForwardPage < 0)
        return;
    QTimer::singleShot(0, this, [guard = QPointer<NewCameraWizard>(this)] {
        if (guard)
            guard->returnToAlignForwardPage();
    });
}

// Back to the page the alignment was opened from, then on through the pages
// after it, so that the history reads as if they had been walked.
void NewCameraWizard::returnToAlignForwardPage()
{
    back();
    int before = -1;
    while (currentId() != alignForwardPage && currentId() >= 0 && currentId() != before) {
        before = currentId();
        next();
    }
}

void NewCameraWizard::enterEmbeddedPage(int id)
{
    const bool embedded = id == CalibrateWithWizardPage || id == AlignWithWizardPage;
    if (skipButton) {
        skipButton->setVisible(embedded);
        skipButton->setEnabled(embedded);
    }
    if (id == CalibrateWithWizardPage && calibrationWizard)
        showCalibrationButtons();
    else if (id == AlignWithWizardPage && alignmentWizard)
        showAlignmentButtons();
}

// The labels carry mnemonics, so the keys reach the embedded step as a click does.
void NewCameraWizard::showCalibrationButtons()
{
    button(FinishButton)->hide();
    button(BackButton)->show();
    button(BackButton)->setEnabled(calibrationWizard->canGoBack());
    button(NextButton)->show();
    button(NextButton)->setEnabled(calibrationWizard->canGoNext());
    page(CalibrateWithWizardPage)
        ->setButtonText(NextButton, calibrationWizard->isLastStep() ? tr("&Finish") : tr("&Next"));
}

void NewCameraWizard::showAlignmentButtons()
{
    button(FinishButton)->hide();
    button(BackButton)->show();
    button(BackButton)->setEnabled(true);
    button(NextButton)->show();
    button(NextButton)->setEnabled(alignmentStateComplete());
    page(AlignWithWizardPage)
        ->setButtonText(NextButton, alignmentWizard->state == Align::Complete ? tr("&Finish") : tr("&Next"));
}
