// The cameras dock's overlay group: the update of the background overlay
// from every included camera, its placement on the canvas, the user's
// adjustment, resolution and opacity, and the trace of the overlay.
#include "camera/dock/MultiCameraWidget.h"
#include "camera/dock/OverlayReadiness.h"
#include "camera/dock/CameraOverlayControls.h"
#include "camera/dock/DeviceCameraControls.h"
#include "ui_MultiCameraWidget.h"

#include "camera/overlay/CameraOverlayLayers.h"
#include "camera/overlay/CompositeOverlay.h"
#include "camera/overlay/CompositeOverlayPlacement.h"
#include "camera/overlay/OverlayProjection.h"

#include "base/LaserEvent.h"
#include "base/RenderPreferences.h"
#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "imaging/TraceImage.h"
#include "messages/AlertBox.h"
#include "messages/MessageBoxes.h"
#include "player/StreamPlayer.h"
#include "prefs/Preferences.h"
#include "shapes/BitmapShape.h"
#include "widgets/QExpandingFrame.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

// One camera's layer of a running update.
struct CapturedLayer {
    cv::Mat image;
    cv::Mat mask;
    QRect bounds;
    Point2 position;
    bool captured = false;
};

namespace {

constexpr int buttonIconPx = 32;
constexpr int buttonMaxHeight = 60;
constexpr int valueLabelWidth = 40;
// Head cameras win over overhead ones where they see better than this.
constexpr uchar overheadWeightCap = 25;

enum class Mount : int { Overhead = 1, Head = 2 };

using PanelList = QList<std::shared_ptr<DeviceCameraControls>>;

QPushButton* overlayButton(const QString& text, const char* icon, QWidget* parent)
{
    auto* button = new QPushButton(QIcon(QString::fromLatin1(icon)), text, parent);
    button->setIconSize(QSize(buttonIconPx, buttonIconPx));
    button->setMaximumHeight(buttonMaxHeight);
    button->setEnabled(false);
    return button;
}

QLabel* valueLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setMinimumWidth(valueLabelWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QString percentText(int value)
{
    return QString::number(value) + QLatin1Char('%');
}

int mountOf(const DeviceCameraControls& panel)
{
    const UserDeviceCamera* record = panel.cameraRecord();
    return record ? record->MountType : 0;
}

} // namespace

// ---- Building --------------------------------------------------------------------

void MultiCameraWidget::buildOverlayControls()
{
    overlay = std::make_unique<CameraOverlayControls>();
    auto* group = new QGroupBox(ui->dockWidgetContents);
    group->setObjectName(QStringLiteral("gbOverlay"));
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    overlay->updateButton = overlayButton(tr("  Update Overlay"), ":/res/icons/Icons_Camera_Roll_128.png", group);
    overlay->traceButton = overlayButton(tr("  Trace Overlay"), ":/res/icons/edit-2-128.png", group);
    buttons->addWidget(overlay->updateButton, 1);
    buttons->addWidget(overlay->traceButton, 1);
    column->addLayout(buttons);
    overlay->buttonRow = buttons;
    overlay->group = group;
    buildOverlayAdjust();
    column->addWidget(overlay->adjustFrame);
    auto* opacityRow = new QHBoxLayout;
    opacityRow->setSpacing(4);
    opacityRow->addWidget(new QLabel(tr("Opacity:"), group));
    overlay->opacitySlider = new QSlider(Qt::Horizontal, group);
    overlay->opacitySlider->setObjectName(QStringLiteral("sliderOverlayOpacity"));
    overlay->opacitySlider->setSingleStep(5);
    overlay->opacitySlider->setPageStep(10);
    overlay->opacitySlider->setRange(0, 100);
    overlay->opacitySlider->setValue(100);
    opacityRow->addWidget(overlay->opacitySlider, 1);
    overlay->opacityLabel = valueLabel(QStringLiteral(" 100%"), group);
    opacityRow->addWidget(overlay->opacityLabel);
    column->addLayout(opacityRow);
    ui->verticalLayout->insertWidget(0, group);
    connect(overlay->updateButton, &QPushButton::clicked, this, &MultiCameraWidget::UpdateOverlay);
    connect(overlay->traceButton, &QPushButton::clicked, this, &MultiCameraWidget::onTraceOverlayClicked);
    connectOverlaySliders();
    updateOverlayButtons();
}

void MultiCameraWidget::buildOverlayAdjust()
{
    auto* frame = new QExpandingFrame(overlay->group);
    frame->setObjectName(QStringLiteral("expandOverlayAdjust"));
    frame->setTitle(tr("Adjust Overlay"));
    frame->setStyleSheet(
        QStringLiteral("#expandOverlayAdjust { border: 1px solid palette(mid); border-radius: 4px; padding: 2px; }"));
    auto* content = new QWidget(frame);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);
    const QString titles[] = {tr("Width (%):"), tr("Height (%):"), tr("X Shift (mm):"), tr("Y Shift (mm):")};
    for (int i = 0; i < 4; ++i) {
        auto* box = new QDoubleSpinBox(content);
        const double limit = i < 2 ? 100.0 : 1000.0;
        box->setRange(-limit, limit);
        box->setSingleStep(0.1);
        box->setDecimals(2);
        box->setValue(0.0);
        grid->addWidget(new QLabel(titles[i], content), i / 2, (i % 2) * 2);
        grid->addWidget(box, i / 2, (i % 2) * 2 + 1);
        overlay->adjust[size_t(i)] = box;
        connect(box, &QDoubleSpinBox::valueChanged, this, &MultiCameraWidget::onOverlayAdjustChanged);
    }
    auto* dpmRow = new QHBoxLayout;
    dpmRow->setSpacing(4);
    dpmRow->addWidget(new QLabel(tr("DPM:"), content));
    overlay->dpmSlider = new QSlider(Qt::Horizontal, content);
    overlay->dpmSlider->setObjectName(QStringLiteral("sliderOverlayDpm"));
    overlay->dpmSlider->setSingleStep(10);
    overlay->dpmSlider->setPageStep(50);
    overlay->dpmSlider->setRange(100, 1000);
    overlay->dpmSlider->setValue(1000);
    overlay->dpmSlider->setEnabled(false);
    dpmRow->addWidget(overlay->dpmSlider, 1);
    overlay->dpmLabel = valueLabel(QString::number(overlay->dpmSlider->value()), content);
    dpmRow->addWidget(overlay->dpmLabel);
    grid->addLayout(dpmRow, 2, 0, 1, 4);
    frame->addContentWidget(content);
    overlay->adjustFrame = frame;
}

void MultiCameraWidget::connectOverlaySliders()
{
    connect(overlay->dpmSlider, &QSlider::valueChanged, this, &MultiCameraWidget::onDpmSliderChanged);
    connect(overlay->dpmSlider, &QSlider::sliderReleased, this, &MultiCameraWidget::onDpmSliderReleased);
    connect(overlay->opacitySlider, &QSlider::valueChanged, this, &MultiCameraWidget::onOpacitySliderChanged);
    connect(overlay->opacitySlider, &QSlider::sliderReleased, this, &MultiCameraWidget::onOpacitySliderReleased);
}

// ---- Settings ----------------------------------------------------------------------

void MultiCameraWidget::loadOverlaySettings(const UserDevice* record)
{
    if (!record || !overlay)
        return;
    const QJsonObject& json = record->Settings;
    const auto number = [&json](const char* key, double fallback) {
        const QJsonValue value = json.value(QLatin1String(key));
        return value.isDouble() ? value.toDouble() : fallback;
    };
    overlay->minDpm = int(number("CameraOverlayMinDPM", 0));
    overlay->maxSize = int(number("CameraOverlayMaxSize", 8));
    overlay->chosenDpm = int(number("CameraOverlayDPM", -1));
    overlay->opacity = float(number("CameraOverlayOpacity", 1.0));
    const int percent = int(std::lround(overlay->opacity * 100.0f));
    {
        const QSignalBlocker blocker(overlay->opacitySlider);
        overlay->opacitySlider->setValue(percent);
    }
    overlay->opacityLabel->setText(percentText(percent));
    const std::array<double, 4> adjust = compositeOverlayAdjust(json);
    for (size_t i = 0; i < adjust.size(); ++i) {
        const QSignalBlocker blocker(overlay->adjust[i]);
        overlay->adjust[i]->setValue(adjust[i]);
    }
}

void MultiCameraWidget::storeDeviceValue(const QString& key, const QJsonValue& value)
{
    if (!device)
        return;
    device->Settings.insert(key, value);
    postLaserEvent(LE_SettingsChanged);
}

// ---- Which cameras, which DPM ----------------------------------------------------

QList<std::shared_ptr<DeviceCameraControls>> MultiCameraWidget::includedOverlayPanels() const
{
    PanelList included;
    for (const auto& panel : cameras) {
        const UserDeviceCamera* record = panel->cameraRecord();
        const bool include = record && record->json.value(QLatin1String("OverlayInclude")) == QJsonValue(true);
        if (include && panel->streamPlayer() && panel->streamPlayer()->isReadyForOverlay())
            included.append(panel);
    }
    return included;
}

int MultiCameraWidget::overlayUpdateDpm() const
{
    if (overlay && overlay->dpmSlider->isEnabled() && overlay->dpmSlider->value() != 0)
        return overlay->dpmSlider->value();
    if (!device || !overlay)
        return 0;
    const int cap = overlayDpmCap(overlay->maxSize, QSizeF(device->Width, device->Height));
    int dpm = overlay->minDpm;
    for (const auto& panel : includedOverlayPanels())
        dpm = std::max(dpm, cameraAlignmentDpm(panel->streamPlayer().get()));
    return cap != 0 ? std::min(cap, dpm) : dpm;
}

// ---- The update ------------------------------------------------------------------

void MultiCameraWidget::UpdateOverlay()
{
    PanelList included;
    for (const auto& panel : includedOverlayPanels()) {
        const int mount = mountOf(*panel);
        if (mount == int(Mount::Overhead) || mount == int(Mount::Head))
            included.append(panel);
    }
    if (included.isEmpty() && sayStreamsLost())
        return;
    if (included.isEmpty()) {
        showWarningMessage(tr("No Available Cameras"), overlayUnavailableText(cameras), false, false,
                           context.dialogParent());
        return;
    }
    updateOverlayFrom(included, std::nullopt);
}

bool MultiCameraWidget::sayStreamsLost()
{
    QStringList lost;
    for (const auto& panel : std::as_const(cameras)) {
        const UserDeviceCamera* record = panel->cameraRecord();
        if (record && panel->streamPlayer() && panel->streamPlayer()->isStreamLost())
            lost.append(record->DisplayName);
    }
    if (lost.isEmpty())
        return false;
    const QString text = tr("The stream of %1 is lost, so there is no picture to capture. Corvane keeps trying to "
                            "reach the camera: update the overlay again once its picture is back.")
                             .arg(lost.join(QStringLiteral(", ")));
    showWarningMessage(tr("Cannot Capture"), plainAlertText(text), false, false, context.dialogParent());
    return true;
}

void MultiCameraWidget::updateOverlayFrom(const QList<std::shared_ptr<DeviceCameraControls>>& panels,
                                          std::optional<double> dpm)
{
    PanelList overhead;
    PanelList head;
    for (const auto& panel : panels)
        (mountOf(*panel) == int(Mount::Head) ? head : overhead).append(panel);
    const int chosen = dpm ? int(*dpm) : overlayUpdateDpm();
    if (chosen <= 0 || (overhead.isEmpty() && head.isEmpty()))
        return;
    Cancellable cancel;
    overlay->running.cancel();
    overlay->running = cancel;
    auto layers = std::make_shared<QMap<DeviceCameraControls*, CapturedLayer>>();
    auto waiting = std::make_shared<int>(int(overhead.size() + head.size()));
    const QPointer<MultiCameraWidget> self(this);
    for (const PanelList& list : {overhead, head}) {
        for (const auto& panel : list) {
            DeviceCameraControls* key = panel.get();
            auto layer = [layers, key](cv::Mat image, cv::Mat mask, QRect rect, int, Point2 offset) {
                (*layers)[key] = CapturedLayer{image.clone(), mask.clone(), rect, offset, true};
            };
            auto done = [self, overhead, head, cancel, layers, waiting, chosen] {
                if (--*waiting != 0 || !self)
                    return;
                self->composeOverlay(overhead, head, cancel, layers, chosen);
            };
            panel->captureOverlayLayers(cancel, double(chosen), std::move(layer), std::move(done));
        }
    }
}

void MultiCameraWidget::composeOverlay(const QList<std::shared_ptr<DeviceCameraControls>>& overhead,
                                       const QList<std::shared_ptr<DeviceCameraControls>>& head,
                                       const Cancellable& cancel,
                                       const std::shared_ptr<QMap<DeviceCameraControls*, CapturedLayer>>& layers,
                                       int dpm)
{
    if (!cancel.isCancelled()) {
        const bool dark = context.preferences() && context.preferences()->DarkBackground;
        CompositeOverlay composite(dark);
        const auto append = [&](const PanelList& list) {
            for (const auto& panel : list) {
                const CapturedLayer& layer = layers->value(panel.get());
                if (layer.captured)
                    composite.AppendLayer(layer.image, layer.mask, layer.bounds, layer.position);
            }
        };
        append(overhead);
        if (!overhead.isEmpty() && !head.isEmpty() && composite.weight().type() == CV_8UC1)
            composite.capWeights(overheadWeightCap);
        append(head);
        if (!composite.isEmpty())
            setBackgroundOverlay(composite.image(), composite.bounds().width(), composite.bounds().height(), dpm,
                                 composite.position());
    }
    for (const PanelList& list : {overhead, head}) {
        for (const auto& panel : list) {
            if (panel->isTemporarilyActive() && !panel->isVisible() && panel->streamPlayer()) {
                panel->setTemporarilyActive(false);
                panel->streamPlayer()->setActive(false);
            }
        }
    }
}
