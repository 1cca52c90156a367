// What the panel shows of its stream and record: the preview's tool tip,
// the three indicators, the stream dot, the title, the overlay toggle's
// look and the preview rates the current capture mode allows.
#include "camera/dock/DeviceCameraControls.h"

#include "camera/CameraSettingsWidget.h"
#include "theme/Core_Theme.h"
#include "widgets/QExpandingFrame.h"

#include "player/StreamPlayer.h"
#include "widgets/AspectQLabel.h"

#include "device/UserDeviceCamera.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int titleMargin = 8;
constexpr int defaultPreviewRate = 4;
constexpr int darkScheme = 1;

bool connected(const Vision::StreamPlayer* player)
{
    return player && player->state() == Vision::ConnectionState::Connected;
}

// Connected with frames coming: a lost stream shows a frozen picture.
bool live(const Vision::StreamPlayer* player)
{
    return connected(player) && !player->isStreamLost();
}

// What the connection indicator says of a camera it does not show as
// connected: why, when the player knows (a lost stream, a refused login).
QString notConnectedText(const Vision::StreamPlayer* player)
{
    if (player && (player->isStreamLost() || player->stopReason()))
        return player->connectionStateText();
    return DeviceCameraControls::tr("Not Connected");
}

// Why the overlay cannot be refreshed from a connected camera: a calibration
// or an alignment that does not fit the mode says so in its own words.
QString notReadyText(const Vision::StreamPlayer& player)
{
    if (const QString text = player.calibrationModeText(); !text.isEmpty())
        return text;
    if (const QString text = player.alignmentModeText(); !text.isEmpty())
        return text;
    if (player.hasSelectedAlignment() && !player.isCalibrated())
        return DeviceCameraControls::tr("Camera is not calibrated");
    return DeviceCameraControls::tr("Camera is not aligned");
}

QString calibratedSizeText(Vision::StreamPlayer& player)
{
    const cv::Size size = player.lensModel().calibrationSize;
    if (size.width == 0 && size.height == 0)
        return DeviceCameraControls::tr("unknown resolution");
    return QStringLiteral("%1x%2").arg(size.width).arg(size.height);
}

} // namespace

QString DeviceCameraControls::statusSummaryText() const
{
    const UserDeviceCamera* record = cameraRecord();
    if (!record)
        return {};
    const bool calibrated = record->SelectedCalibrationValid;
    const bool aligned = record->SelectedAlignmentValid;
    // A calibration or an alignment of another aspect ratio than the mode's is not applied: the line says why.
    const QString notApplied = player->calibrationModeText();
    const QString calibratedLine =
        notApplied.isEmpty() ? tr("Calibrated") + QStringLiteral(": ") + calibratedSizeText(*player) : notApplied;
    const QString notAligned = player->alignmentModeText();
    const QString alignedLine = notAligned.isEmpty() ? tr("Aligned") : notAligned;
    if (connected(player.get())) {
        const QSize size = player->connectedResolution();
        QString text = tr("Resolution") + QStringLiteral(": %1x%2\n").arg(size.width()).arg(size.height());
        text += (calibrated || !notApplied.isEmpty() ? calibratedLine : tr("Not Calibrated")) + QLatin1Char('\n');
        return text + (aligned ? alignedLine : tr("Not Aligned"));
    }
    if (calibrated)
        return aligned ? calibratedLine + QLatin1Char('\n') + alignedLine : calibratedLine;
    return aligned ? alignedLine : QString();
}

void DeviceCameraControls::updateStatusIndicators()
{
    if (!headerBar)
        return;
    const bool available = player && player->isDeviceAvailable();
    const bool calibrated = player && player->isCalibrated();
    const QString notAligned = player ? player->alignmentModeText() : QString();
    const bool aligned = player && player->hasSelectedAlignment() && notAligned.isEmpty();
    const auto show = [](QToolButton* button, bool good, const QString& goodTip, const QString& badTip) {
        button->setChecked(!good);
        button->setToolTip(good ? goodTip : badTip);
    };
    show(indicators[0], available, tr("Connected"), notConnectedText(player.get()));
    const QString notApplied = player ? player->calibrationModeText() : QString();
    show(indicators[1], calibrated, tr("Calibrated"), notApplied.isEmpty() ? tr("Not Calibrated") : notApplied);
    show(indicators[2], aligned, tr("Aligned"), notAligned.isEmpty() ? tr("Not Aligned") : notAligned);
}

void DeviceCameraControls::updateStreamIndicator()
{
    if (!dot || !player)
        return;
    const bool streaming = live(player.get()) && player->isDeviceStreaming() && !temporarilyActive;
    QString colour;
    if (updating) {
        colour = QStringLiteral("#d44");
        dot->setToolTip(tr("Updating overlay\u2026"));
    } else if (!streaming) {
        dot->hide();
        dot->setToolTip(tr("Not streaming"));
        return;
    } else {
        colour = QStringLiteral("#3c3");
        dot->setToolTip(tr("Streaming"));
    }
    dot->setStyleSheet(
        QStringLiteral("background-color: %1; border-radius: 6px; border: 1px solid rgba(0,0,0,0.35);").arg(colour));
    dot->show();
}

void DeviceCameraControls::updateControlsState()
{
    const bool isConnected = connected(player.get());
    if (refreshOverlay) {
        const bool ready = player && player->isReadyForOverlay();
        refreshOverlay->setEnabled(ready);
        const bool lost = player && player->isStreamLost();
        refreshOverlay->setToolTip(ready         ? tr("Capture from camera and update the background overlay")
                                   : lost        ? player->connectionStateText()
                                   : isConnected ? notReadyText(*player)
                                                 : tr("No camera source connected"));
    }
    emit overlayButtonsChanged();
    emit overlayDpmRangeChanged();
    const bool isLive = live(player.get());
    const QString lostTip = tr("Stream lost, retrying: there is no picture to capture");
    if (captureRaw) {
        captureRaw->setEnabled(isLive);
        captureRaw->setToolTip(isConnected && !isLive ? lostTip : tr("Capture and save a raw camera image"));
    }
    if (captureCalibrated) {
        captureCalibrated->setEnabled(isLive && player->isCalibrated());
        captureCalibrated->setToolTip(isConnected && !isLive ? lostTip
                                                              : tr("Capture and save a calibrated camera image"));
    }
    if (askPassword)
        askPassword->setVisible(player && player->needsPassword());
    if (isConnected)
        refreshPreviewRates();
}

void DeviceCameraControls::refreshPreviewRates()
{
    const QList<Vision::ModeInfo>& modes = player->availableModes();
    const int current = player->selectedModeIndex();
    if (!rateBox || modes.isEmpty() || current < 0 || current >= modes.size())
        return;
    const QSize size = modes[current].resolution;
    if (!size.isValid())
        return;
    int fastest = 0;
    for (const Vision::ModeInfo& mode : modes)
        if (mode.resolution == size)
            fastest = std::max(fastest, int(mode.fps));
    if (fastest <= 0)
        return;
    const UserDeviceCamera* record = cameraRecord();
    const int wanted = record && record->PreviewFPS ? int(*record->PreviewFPS) : defaultPreviewRate;
    {
        const QSignalBlocker blocker(rateBox);
        rateBox->clear();
        for (int rate = 1; rate <= fastest; ++rate)
            rateBox->addItem(tr("%1 fps").arg(rate), rate);
        rateBox->setCurrentIndex(std::max(std::min(fastest, wanted) - 1, 0));
    }
    if (resolution) {
        resolution->setText(tr("@ %1x%2").arg(size.width()).arg(size.height()));
        const QString notApplied = player->calibrationModeText();
        resolution->setToolTip(notApplied.isEmpty() ? player->alignmentModeText() : notApplied);
    }
}

void DeviceCameraControls::updateTitle()
{
    const UserDeviceCamera* record = cameraRecord();
    if (!title)
        return;
    const QString name = record ? record->DisplayName : QString();
    const QString elided =
        QFontMetrics(title->font()).elidedText(name, Qt::ElideRight, std::max(title->width() - titleMargin, 0));
    if (title->text() != elided)
        title->setText(elided);
    if (title->toolTip() != name)
        title->setToolTip(name);
}

void DeviceCameraControls::updateOverlayIncludeButton()
{
    if (!includeOverlay)
        return;
    const bool dark = appTheme().colorScheme() == darkScheme;
    const bool excluded = includeOverlay->isChecked();
    const QString base = excluded ? QStringLiteral("Hide") : QStringLiteral("Show");
    includeOverlay->setIcon(
        QIcon(QStringLiteral(":/res/graphics/%1%2.png").arg(base, dark ? QString() : QStringLiteral("_Light"))));
    includeOverlay->setToolTip(excluded ? tr("Excluded from global overlay") : tr("Included in global overlay"));
}

void DeviceCameraControls::applyControlTitles(const QMap<QString, QString>& controlTitles)
{
    (void)controlTitles; // the hardware controls are titled by the settings widget
    if (preview)
        preview->setToolTip(statusSummaryText());
    updateStatusIndicators();
}

void DeviceCameraControls::applyCameraSettings(const QMap<QString, QVariantMap>& values)
{
    (void)values; // the settings widget reads its controls from the stream itself
}

void DeviceCameraControls::resetControlRows() {}

void DeviceCameraControls::refreshAfterCameraChange()
{
    if (connected(player.get()) && preview)
        setPreviewAspect(player->connectedResolution());
    if (settings && player)
        settings->attachStream(player.get());
    if (preview)
        preview->setToolTip(statusSummaryText());
    updateStatusIndicators();
    updateControlsState();
}
