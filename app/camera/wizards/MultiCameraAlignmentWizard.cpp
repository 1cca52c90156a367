#include "camera/wizards/MultiCameraAlignmentWizard.h"
#include "ui_MultiCameraAlignmentWizard.h"

#include "camera/CameraSettingsWidget.h"
#include "camera/alignment/HeadAlignCamera.h"
#include "camera/alignment/MarkerOrder.h"
#include "camera/alignment/OverheadAlignCamera.h"
#include "camera/wizards/ThemedPicture.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "move/Core_MachineControl.h"
#include "move/JogWidget.h"
#include "theme/ThemeStyleSheets.h"
#include "widgets/BitmapInteractionWidget.h"
#include "widgets/QExpandingFrame.h"

#include "controls/VisionControl.h"
#include "cutsettings/CutSetting.h"
#include "device/CameraZOffset.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "device/UserDeviceCameraAlignmentLayout.h"
#include "laser/framework/Protocol.h"
#include "player/StreamPlayer.h"
#include "widgets/AspectQLabel.h"

#include <QButtonGroup>
#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

constexpr double heightTolerance = 0.001;
constexpr int sampleCount = 16;
constexpr int markerCount = 4;


} // namespace

MultiCameraAlignmentWizard::MultiCameraAlignmentWizard(AppContext& context, TestPatternRoad road, QWidget* parent)
    : QWidget(parent), context(context), road(road), ui(std::make_unique<Ui::MultiCameraAlignmentWizard>())
{
    ui->setupUi(this);
    for (int column = 0; column < 4; ++column)
        ui->gridLayout_9->setColumnStretch(column, 1);
    qDebug() << "MultiCameraAlignmentWizard";
    setPictures();
    const QString groupStyle = appThemeStyleSheets().styleSheet(QStringLiteral("SettingsGrpBox"));
    for (QWidget* box : {static_cast<QWidget*>(ui->tabsCutFill), static_cast<QWidget*>(ui->gbPattern),
                         static_cast<QWidget*>(ui->gbBeforeYouBegin)})
        box->setStyleSheet(groupStyle);
    machineControl = new Core_MachineControl(context.machine(), context.project(), this);
    addFocusPanel();
    ui->pbEditFillMat->setIconSize(QSize(24, 24));
    ui->pbEditLineMat->setIconSize(QSize(24, 24));
    createTargetLayers();
    seedTargetLayers();
    showLayerValues(false);
    showLayerValues(true);
    setUpPulseBoxes();
    setUpPatternBoxes();
    addPlaceholderWidgets();
    setUpModeButtons();
    filterReturnKeys();
}

MultiCameraAlignmentWizard::~MultiCameraAlignmentWizard()
{
    qDebug() << "~MultiCameraAlignmentWizard";
    disconnect(burnPreviewConnection);
    releaseProcedure();
    detachCameraSettings();
}

void MultiCameraAlignmentWizard::setPictures()
{
    const std::pair<QLabel*, const char*> pictures[] = {
        {ui->manualImage, "Camera_AlignmentManual"},
        {ui->automaticImage, "Camera_AlignmentAuto"},
        {ui->manualStep1Image, "Camera_Alignment1ManualSetup"},
        {ui->manualStep2Image, "Camera_Alignment2Engrave"},
        {ui->manualStep3Image, "Camera_Alignment3ATargets"},
        {ui->manualStep4Image, "Camera_Alignment4Validate"},
        {ui->autoStep1Image, "Camera_Alignment1AutoSetup"},
        {ui->autoStep2Image, "Camera_Alignment2Engrave"},
        {ui->autoStep3Image, "Camera_Alignment4Validate"},
    };
    for (const auto& [label, name] : pictures) {
        const QPixmap picture = themedPicture(QStringLiteral(":/res/graphics/%1.png").arg(QLatin1String(name)), *this);
        label->setPixmap(picture.scaled(label->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void MultiCameraAlignmentWizard::addFocusPanel()
{
    focusPanel = new QWidget(ui->patternBurnStepsContent);
    focusPanel->setObjectName(QStringLiteral("focusPanel"));
    auto* layout = new QVBoxLayout(focusPanel);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    auto* title = new QLabel(focusPanel);
    title->setObjectName(QStringLiteral("lbFocusTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setWordWrap(true);
    auto* text = new QLabel(focusPanel);
    text->setObjectName(QStringLiteral("lbFocusText"));
    text->setWordWrap(true);
    auto* focus = new QPushButton(focusPanel);
    focus->setObjectName(QStringLiteral("pbFocusZ"));
    focus->setAutoDefault(false);
    focus->setMinimumHeight(30);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(focus, 0, Qt::AlignHCenter);
    connect(focus, &QPushButton::clicked, this, [this] { machineControl->focusZ(); });
    const int at = ui->patternBurnStepsLayout->indexOf(ui->patternBurnStep3Frame);
    ui->patternBurnStepsLayout->insertWidget(at + 1, focusPanel);
    Protocol* laser = driver();
    focusPanel->setVisible(laser && laser->CanJogZ() && laser->SupportsFocus());
    retranslateFocusPanel();
}

void MultiCameraAlignmentWizard::retranslateFocusPanel()
{
    focusPanel->findChild<QLabel*>(QStringLiteral("lbFocusTitle"))->setText(tr("Focus Laser Before Engraving"));
    focusPanel->findChild<QLabel*>(QStringLiteral("lbFocusText"))
        ->setText(tr("Make sure your laser is in focus before you start the engraving job"));
    focusPanel->findChild<QPushButton*>(QStringLiteral("pbFocusZ"))->setText(tr("Focus Z"));
}

void MultiCameraAlignmentWizard::addPlaceholderWidgets()
{
    cameraSettingsFrame = new QExpandingFrame(ui->cameraSettingsPlaceholder, false);
    cameraSettingsFrame->setTitle(tr("Adjust Camera Image"));
    ui->cameraSettingsPlaceholderLayout->addWidget(cameraSettingsFrame);
    cameraSettingsFrame->hide();
    const auto addJog = [this](QLayout* layout, bool expanded) {
        auto* frame = new QExpandingFrame(nullptr, expanded);
        frame->setTitle(tr("Machine Control"));
        auto* jog = new JogWidget(context.machine(), machineControl, frame);
        frame->addContentWidget(jog);
        layout->addWidget(frame);
        connect(jog, &JogWidget::aboutToJog, this, &MultiCameraAlignmentWizard::onAboutToJog);
        return jog;
    };
    instructionJog = addJog(ui->joggingPlaceholderLayout, true);
    burnJog = addJog(ui->burnJoggingPlaceholderLayout, false);
    auto* previewLayout = new QVBoxLayout(ui->patternBurnPreviewPlaceholder);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    burnPreview = new AspectQLabel(ui->patternBurnPreviewPlaceholder);
    burnPreview->setAlignment(Qt::AlignCenter);
    previewLayout->addWidget(burnPreview);
}

void MultiCameraAlignmentWizard::setUpModeButtons()
{
    modeGroup = new QButtonGroup(this);
    modeGroup->setExclusive(true);
    modeGroup->addButton(ui->rbManual);
    modeGroup->addButton(ui->rbAutomatic);
    ui->rbManual->setStyleSheet(cardRadioStyle());
    ui->rbAutomatic->setStyleSheet(cardRadioStyle());
    connect(ui->rbManual, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            automaticMode = false;
            updateModeCards();
        }
    });
    connect(ui->rbAutomatic, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            automaticMode = true;
            updateModeCards();
        }
    });
    for (QFrame* card : {ui->manualCard, ui->automaticCard}) {
        card->setCursor(Qt::PointingHandCursor);
        card->installEventFilter(this);
    }
    connect(ui->pbSaveAndExit, &QPushButton::clicked, this, &MultiCameraAlignmentWizard::saveAndExitRequested);
}

// Return in a box of the burn page commits the box and presses nothing.
void MultiCameraAlignmentWizard::filterReturnKeys()
{
    for (QDoubleSpinBox* box : ui->pg_PatternBurn->findChildren<QDoubleSpinBox*>())
        box->installEventFilter(this);
}

bool MultiCameraAlignmentWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && (watched == ui->manualCard || watched == ui->automaticCard)) {
        (watched == ui->manualCard ? ui->rbManual : ui->rbAutomatic)->setChecked(true);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (auto* box = qobject_cast<QDoubleSpinBox*>(watched); box && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            box->interpretText();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MultiCameraAlignmentWizard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void MultiCameraAlignmentWizard::retranslateUi()
{
    ui->retranslateUi(this);
    retranslateFocusPanel();
    cameraSettingsFrame->setTitle(tr("Adjust Camera Image"));
    for (QWidget* jog : {static_cast<QWidget*>(instructionJog), static_cast<QWidget*>(burnJog)})
        for (QWidget* w = jog; w; w = w->parentWidget())
            if (auto* frame = qobject_cast<QExpandingFrame*>(w)) {
                frame->setTitle(tr("Machine Control"));
                break;
            }
}

void MultiCameraAlignmentWizard::updateModeCards()
{
    const QColor highlight = palette().color(QPalette::Highlight);
    const QString tint = QStringLiteral("rgba(%1, %2, %3, 25)").arg(highlight.red()).arg(highlight.green()).arg(highlight.blue());
    QFrame* selected = automaticMode ? ui->automaticCard : ui->manualCard;
    QFrame* other = automaticMode ? ui->manualCard : ui->automaticCard;
    selected->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: 3px solid palette(highlight); border-radius: 12px; background-color: %2; }")
            .arg(selected->objectName(), tint));
    other->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: 2px solid palette(mid); border-radius: 12px; background-color: transparent; }")
            .arg(other->objectName()));
}

UserDevice* MultiCameraAlignmentWizard::device() const
{
    return context.currentDevice();
}

Protocol* MultiCameraAlignmentWizard::driver() const
{
    return context.machine().driver();
}

void MultiCameraAlignmentWizard::setStreamPlayer(std::shared_ptr<Vision::StreamPlayer> player)
{
    streamPlayer = std::move(player);
    alignments = streamPlayer ? streamPlayer->copyAlignments() : QList<std::shared_ptr<UserDeviceCameraAlignment>>();
    currentAlignment.reset();
    const double height = currentCameraZOffset();
    for (const auto& record : alignments)
        if (record && std::fabs(record->MaterialHeight - height) < heightTolerance) {
            currentAlignment = record;
            break;
        }
    if (streamPlayer)
        streamPlayer->loadCalibrationByName(calibrationName.isEmpty() ? streamPlayer->recordSelectedCalibrationName()
                                                                      : calibrationName);
    state = BeforeYouBegin;
    showState();
}

std::shared_ptr<UserDeviceCameraAlignment> MultiCameraAlignmentWizard::alignmentForHeight(double height,
                                                                                         double tolerance)
{
    for (const auto& record : alignments)
        if (record && std::fabs(record->MaterialHeight - height) < tolerance)
            return record;
    auto record = std::make_shared<UserDeviceCameraAlignment>();
    record->setMountType(procedure ? procedure->mountType() : 1);
    record->setMaterialHeight(height);
    alignments.append(record);
    return record;
}

void MultiCameraAlignmentWizard::next()
{
    switch (state) {
    case BeforeYouBegin:
        state = SelectMode;
        break;
    case SelectMode:
        createProcedure();
        state = automaticMode ? AutoIntro : ManualIntro;
        break;
    case ManualIntro:
    case AutoIntro:
        state = PatternSetup;
        break;
    case PatternSetup:
        storePatternGeometry();
        state = PatternBurn;
        break;
    case PatternBurn:
        enterBurnStep();
        break;
    case ManualInstructions:
    case AutoInstructions:
        saveAndCommit();
        state = Complete;
        break;
    case Complete:
        emit alignmentFinished();
        return;
    default:
        break;
    }
    showState();
}

// Leaving the burn page: the record of this height expects the target's features.
void MultiCameraAlignmentWizard::enterBurnStep()
{
    if (!procedure)
        return;
    currentAlignment = alignmentForHeight(currentCameraZOffset(), heightTolerance);
    currentAlignment->setAlignmentFeatures(procedure->targetShapes());
    if (auto* overhead = qobject_cast<OverheadAlignCamera*>(procedure)) {
        overhead->setTargetFeatures(currentAlignment->AlignmentFeatures);
        overhead->setBedSize(bedSize());
    }
    state = automaticMode ? AutoInstructions : ManualInstructions;
}

void MultiCameraAlignmentWizard::saveAndCommit()
{
    if (!procedure || !currentAlignment)
        return;
    procedure->saveAlignment(currentAlignment, procedure->mountType(), calibrationName);
    if (auto* head = qobject_cast<HeadAlignCamera*>(procedure))
        head->recordScanHeight();
    // The player may ask before dropping the oldest records; refused, the
    // camera keeps its list and the player its alignment.
    if (procedure->commitAlignments(alignments, currentAlignment)) {
        if (const std::shared_ptr<Vision::StreamPlayer> player = procedure->streamPlayer())
            player->setAlignment(currentAlignment, procedure->mountType());
    }
    // Released, the procedure leaves the player's alignment as it now is.
    procedure->releaseStreamPlayer();
}

void MultiCameraAlignmentWizard::showState()
{
    disconnect(burnPreviewConnection);
    switch (state) {
    case BeforeYouBegin:
        ui->swPages->setCurrentWidget(ui->pg_BeforeYouBegin);
        break;
    case SelectMode: {
        ui->swPages->setCurrentWidget(ui->pg_SelectAlignmentMode);
        currentAlignment.reset();
        fiducials.clear();
        clickPoints.clear();
        clicksComplete = false;
        const QSignalBlocker manual(ui->rbManual);
        const QSignalBlocker automatic(ui->rbAutomatic);
        (automaticMode ? ui->rbAutomatic : ui->rbManual)->setChecked(true);
        updateModeCards();
        break;
    }
    case ManualIntro:
    case AutoIntro:
        ui->swPages->setCurrentWidget(state == ManualIntro ? ui->pg_ManualIntro : ui->pg_AutoIntro);
        break;
    case PatternSetup:
        ui->swPages->setCurrentWidget(ui->pg_PatternSetup);
        setupPatternPage();
        updatePatternLimits();
        loadPatternFromAlignment();
        refreshPatternPreview();
        break;
    case PatternBurn:
        ui->swPages->setCurrentWidget(ui->pg_PatternBurn);
        setupHeightControls();
        showBurnPreview();
        break;
    case ManualInstructions:
    case AutoInstructions:
        ui->swPages->setCurrentWidget(ui->pg_Instructions);
        showInstructionPage();
        break;
    case Complete:
        ui->swPages->setCurrentWidget(ui->pg_Complete);
        break;
    default:
        break;
    }
    ui->lblInstructions->clear();
    emit navigationStateChanged();
}

void MultiCameraAlignmentWizard::showBurnPreview()
{
    if (!procedure)
        return;
    QPointer<MultiCameraAlignmentWizard> self(this);
    QPointer<AspectQLabel> label(burnPreview);
    burnPreviewConnection = connect(procedure, &AlignCamera::calibratedLumaReady, this, [self, label](cv::Mat luma) {
        if (!self || !label || luma.empty() || luma.type() != CV_8UC1)
            return;
        const QImage image(luma.data, luma.cols, luma.rows, int(luma.step), QImage::Format_Grayscale8);
        const QSize room = label->size() * label->devicePixelRatioF();
        QPixmap picture = QPixmap::fromImage(image.copy());
        if (picture.width() > room.width() || picture.height() > room.height())
            picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(label->devicePixelRatioF());
        label->setPixmap(picture);
    });
}

// A head procedure asks for the laser over the pattern centre.
void MultiCameraAlignmentWizard::showInstructionPage()
{
    if (auto* head = qobject_cast<HeadAlignCamera*>(procedure)) {
        const QPointF centre = head->targetCentre();
        emit head->setLaserPositionRequested(float(centre.x()), float(centre.y()));
    }
}

void MultiCameraAlignmentWizard::createProcedure()
{
    releaseProcedure();
    if (!streamPlayer)
        return;
    const AlignProcedureKind kind = alignProcedureKind(streamPlayer->mountType(), automaticMode);
    procedure = makeAlignmentProcedure(kind, context, this);
    if (!procedure)
        return;
    procedure->setSampleCount(sampleCount);
    if (auto* overhead = qobject_cast<OverheadAlignCamera*>(procedure); overhead && currentAlignment) {
        overhead->setTargetFeatures(currentAlignment->AlignmentFeatures);
        overhead->setBedSize(bedSize());
    }
    if (const UserDevice* record = device())
        procedure->setWorkspaceCenter(QPointF(record->Width / 2.0, record->Height / 2.0));
    connectProcedure();
    procedure->init(streamPlayer);
    rebuildCameraSettings();
}

void MultiCameraAlignmentWizard::connectProcedure()
{
    connect(procedure, &AlignCamera::jogRelativeRequested, this, [this](float dx, float dy) {
        if (Protocol* laser = driver())
            laser->JogXY(dx, dy, 0.0f, 0.0f, 0);
    });
    connect(procedure, &AlignCamera::setLaserPositionRequested, this, [this](float x, float y) {
        Point2 at(x, y);
        machineControl->SetLaserPosition(at);
    });
    if (BitmapInteractionWidget* view = procedure->imageWidget())
        ui->bmPreviewPlaceholderLayout->addWidget(view);
    connect(procedure, &AlignCamera::headerChanged, ui->lbInstructionsHeader, &QLabel::setText);
    connect(procedure, &AlignCamera::bodyChanged, ui->lbInstructionsBody, &QLabel::setText);
    connect(procedure, &AlignCamera::infoChanged, ui->lbAlignInfo, &QLabel::setText);
    connect(procedure, &AlignCamera::infoVisibilityChanged, ui->lbAlignInfo, &QLabel::setVisible);
    connect(procedure, &AlignCamera::evaluateRequested, this, &MultiCameraAlignmentWizard::next);
    ui->pbInstructionsNext->setEnabled(procedure->canNext());
    ui->pbInstructionsDiscard->setText(tr("Discard"));
    ui->pbInstructionsDiscard->setEnabled(procedure->canGoBack());
    AlignCamera* running = procedure;
    procedureButtonConnections = {
        connect(ui->pbInstructionsNext, &QPushButton::clicked, running, &AlignCamera::next),
        connect(ui->pbInstructionsDiscard, &QPushButton::clicked, running, &AlignCamera::cancel),
        connect(running, &AlignCamera::completed, this, &MultiCameraAlignmentWizard::navigationStateChanged),
    };
    connect(running, &AlignCamera::stateChanged, this, [this, running] {
        ui->pbInstructionsNext->setEnabled(running->canNext());
        ui->pbInstructionsDiscard->setEnabled(running->canGoBack());
        emit navigationStateChanged();
    });
}

void MultiCameraAlignmentWizard::releaseProcedure()
{
    if (!procedure)
        return;
    detachCameraSettings();
    if (!streamPlayer)
        streamPlayer = procedure->releaseStreamPlayer();
    for (const QMetaObject::Connection& connection : std::as_const(procedureButtonConnections))
        disconnect(connection);
    procedureButtonConnections.clear();
    disconnect(burnPreviewConnection);
    delete procedure;
    procedure = nullptr;
}

void MultiCameraAlignmentWizard::onAboutToJog()
{
    if (procedure)
        procedure->resetDetections();
}

void MultiCameraAlignmentWizard::rebuildCameraSettings()
{
    detachCameraSettings();
    if (!procedure || !procedure->streamPlayer() || !cameraSettingsFrame)
        return;
    Vision::StreamPlayer* player = procedure->streamPlayer().get();
    for (QWidget* old : cameraSettingsFrame->contentFrame()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        old->deleteLater();
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(16);
    auto* settings = new CameraSettingsWidget(2, row);
    settings->setTitle(tr("Camera Settings"));
    layout->addWidget(settings, 1);
    cameraSettingsFrame->addContentWidget(row);
    settings->attachStream(player);
    cameraSettingsWidget = settings;
    cameraSettingsConnection = connect(player, &Vision::StreamPlayer::cameraControlsReady, this,
                                       &MultiCameraAlignmentWizard::onCameraControlsReady, Qt::QueuedConnection);
    QPointer<QExpandingFrame> frame(cameraSettingsFrame);
    cameraSettingsWatchers = {
        connect(settings, &CameraSettingsWidget::visibleControlsChanged, this, [frame](bool shown) {
            if (frame)
                frame->setVisible(shown);
        }),
        connect(player, &Vision::StreamPlayer::cameraControlsDestroyed, this, [frame] {
            if (frame)
                frame->hide();
        }),
    };
    cameraSettingsFrame->setVisible(player->controlsAreReady() && player->controlSet());
}

void MultiCameraAlignmentWizard::detachCameraSettings()
{
    disconnect(cameraSettingsConnection);
    for (const QMetaObject::Connection& connection : std::as_const(cameraSettingsWatchers))
        disconnect(connection);
    cameraSettingsWatchers.clear();
    if (cameraSettingsWidget) {
        cameraSettingsWidget->detachStream();
        cameraSettingsWidget->clearControlRanges();
    }
    cameraSettingsWidget = nullptr;
}

// Fresh controls start from the camera's defaults; the lens calibration's
// own controls (its zoom and focus) then come back, since it holds only there.
void MultiCameraAlignmentWizard::onCameraControlsReady()
{
    rebuildCameraSettings();
    if (!cameraSettingsWidget || !procedure || !procedure->streamPlayer())
        return;
    const std::shared_ptr<Vision::StreamPlayer> player = procedure->streamPlayer();
    const std::shared_ptr<VisionControl> controls = player->controlSet();
    if (!controls)
        return;
    cameraSettingsWidget->resetToDefaults();
    if (const QMap<int, SavedCameraControl> saved = selectedCalibrationControls(*player); !saved.isEmpty())
        controls->applySettings(saved);
}

QMap<int, SavedCameraControl> MultiCameraAlignmentWizard::selectedCalibrationControls(const Vision::StreamPlayer& player) const
{
    const std::shared_ptr<UserDeviceCamera>& camera = player.cameraRecord();
    const QString name = calibrationName.isEmpty() ? player.recordSelectedCalibrationName() : calibrationName;
    if (camera && !name.isEmpty())
        for (const auto& calibration : camera->LensCalibrations)
            if (calibration && calibration->name == name)
                return calibration->savedControls;
    return {};
}

void MultiCameraAlignmentWizard::do_image_doubleClicked(QPointF point)
{
    if (state == ManualInstructions)
        addMarker(QPointF(point.x(), -point.y()));
}

void MultiCameraAlignmentWizard::on_pbResetMarker_clicked()
{
    clickPoints.clear();
    clicksComplete = false;
    repaintProcedureView();
    updateMarkerStatus();
}

void MultiCameraAlignmentWizard::on_pbUndoMarker_clicked()
{
    if (!clickPoints.isEmpty())
        clickPoints.removeLast();
    clicksComplete = false;
    repaintProcedureView();
    updateMarkerStatus();
}

void MultiCameraAlignmentWizard::repaintProcedureView() const
{
    if (procedure && procedure->imageWidget())
        procedure->imageWidget()->update();
}

void MultiCameraAlignmentWizard::addMarker(QPointF point)
{
    const int frameWidth = procedure && procedure->imageWidget() ? procedure->imageWidget()->pixmap().width() : 0;
    const int near = markerWithinReach(clickPoints, point, frameWidth);
    if (near >= 0) {
        clickPoints[near] = point;
        repaintProcedureView();
        updateMarkerStatus();
        return;
    }
    if (clickPoints.size() < markerCount) {
        clickPoints.append(point);
        repaintProcedureView();
    }
    if (clickPoints.size() == markerCount) {
        clicksComplete = true;
        if (!markersInNumberedOrder(clickPoints)) {
            warnMarkersOutOfOrder(this);
            clickPoints.clear();
            clicksComplete = false;
            repaintProcedureView();
        }
    }
    updateMarkerStatus();
}

void MultiCameraAlignmentWizard::updateMarkerStatus()
{
    const bool any = !clickPoints.isEmpty();
    ui->pbInstructionsNext->setEnabled(any);
    ui->pbInstructionsDiscard->setEnabled(any);
    ui->lbAlignInfo->setVisible(true);
    ui->lbAlignInfo->setText(clickPoints.size() == markerCount ? tr("All four markers registered.")
                                                               : tr("Click Marker %1").arg(clickPoints.size() + 1));
    fiducials.clear();
    if (clickPoints.size() == markerCount)
        for (int k = 0; k < markerCount; ++k)
            addFiducialMarker(fiducials, clickPoints[k], k + 1);
}

// Compiled here, with the camera library's include paths.
#include "moc_MultiCameraAlignmentWizard.cpp"
