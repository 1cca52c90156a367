// The background overlay on the canvas: its placement at its true position on
// the bed, the user's adjustment, the overlay buttons, the resolution and
// opacity sliders, the trace, and the head camera's scan.
#include "camera/dock/MultiCameraWidget.h"
#include "camera/dock/CameraOverlayControls.h"
#include "camera/dock/DeviceCameraControls.h"

#include "camera/overlay/CameraOverlayLayers.h"
#include "camera/overlay/CompositeOverlay.h"
#include "camera/overlay/CompositeOverlayPlacement.h"
#include "camera/overlay/HeadCaptureMove.h"
#include "camera/overlay/OverlayScanPositions.h"
#include "camera/overlay/OverlayScanRun.h"

#include "base/RenderPreferences.h"
#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "imaging/TraceImage.h"
#include "player/StreamPlayer.h"
#include "prefs/Preferences.h"
#include "shapes/BitmapShape.h"

#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace {

QString percentLabel(int value)
{
    return QString::number(value) + QLatin1Char('%');
}

} // namespace

// ---- Placement -------------------------------------------------------------------

bool MultiCameraWidget::mirrorsX() const
{
    return context.preferences() && context.preferences()->mirrorX();
}

bool MultiCameraWidget::mirrorsY() const
{
    return context.preferences() && context.preferences()->mirrorY();
}

void MultiCameraWidget::setBackgroundOverlay(const cv::Mat& composite, int width, int height, int dpm, Point2 position)
{
    EditWindow* canvas = context.canvas();
    if (!device || !canvas || !overlay)
        return;
    const std::optional<QPointF> centre =
        compositeOverlayCentre(QSizeF(device->Width, device->Height), mirrorsX(), mirrorsY(), position, dpm);
    const QImage image = compositeOverlayImage(composite, width, height, dpm);
    // A DPM below 1 gives the picture no size on the bed: it is not placed.
    if (!centre || image.isNull()) {
        qWarning().noquote() << "OVERLAY: composite" << width << "x" << height << "at DPM" << dpm << "not placed";
        return;
    }
    const bool colour = !context.preferences() || context.preferences()->ColorCameraView;
    std::unique_ptr<BitmapShape> made;
    BitmapShape* bitmap = canvas->backgroundOverlay();
    if (!bitmap) {
        made = std::make_unique<BitmapShape>();
        bitmap = made.get();
    } else {
        // A bitmap keeps its size when its picture is replaced; the overlay's
        // size comes from the new picture at its DPM (a scan's composite grows
        // tile by tile, another DPM changes its pixels).
        bitmap->halfWidth = 0.0f;
        bitmap->halfHeight = 0.0f;
    }
    if (!bitmap->SetImage(image, true, colour))
        return;
    // Fitting the image moves the bitmap to the bed's centre; the placement
    // below replaces that, so its own geometry is read without it.
    bitmap->SetTransform(XForm::identity);
    bitmap->updateBounds();
    const Rect2 local = bitmap->Bounds();
    // The bitmap's own geometry is centred on its origin first, so the
    // adjustment scales it about its centre.
    overlay->centring = XForm(Point2(-(local.x + local.w / 2.0f), -(local.y + local.h / 2.0f)));
    overlay->base = XForm(Point2(float(centre->x()), float(centre->y())));
    if (made)
        canvas->setBackgroundOverlay(made.release());
    qDebug().noquote() << "OVERLAY: placed" << width << "x" << height << "at DPM" << dpm;
    applyOverlayAdjust();
    updateOverlayButtons();
}

void MultiCameraWidget::applyOverlayAdjust()
{
    EditWindow* canvas = context.canvas();
    BitmapShape* bitmap = canvas ? canvas->backgroundOverlay() : nullptr;
    if (!bitmap || !overlay)
        return;
    XForm adjust;
    adjust.scale(float(1.0 + overlay->adjust[0]->value() / 100.0), float(1.0 + overlay->adjust[1]->value() / 100.0));
    adjust.translate(Point2(float(overlay->adjust[2]->value()), float(overlay->adjust[3]->value())));
    bitmap->SetTransform(overlay->centring * adjust * overlay->base);
    bitmap->updateBounds();
    canvas->update();
}

void MultiCameraWidget::onOverlayAdjustChanged(double)
{
    applyOverlayAdjust();
    QJsonArray values;
    for (const auto& box : overlay->adjust)
        values.append(box->value());
    storeDeviceValue(QStringLiteral("backgroundAdjust"), values);
}

// ---- Buttons and sliders ---------------------------------------------------------

void MultiCameraWidget::updateOverlayButtons()
{
    if (!overlay || !overlay->traceButton || !overlay->updateButton)
        return;
    const EditWindow* canvas = context.canvas();
    const bool placed = canvas && canvas->backgroundOverlay();
    overlay->traceButton->setEnabled(placed);
    overlay->traceButton->setToolTip(placed ? tr("Trace the background overlay to create shapes")
                                            : tr("No background overlay available to trace"));
    const bool cameras = !includedOverlayPanels().isEmpty();
    overlay->updateButton->setEnabled(cameras);
    overlay->updateButton->setToolTip(cameras ? tr("Capture from all included cameras and update the background overlay")
                                              : tr("No aligned camera streams with 'Include in Global Overlay' enabled"));
}

void MultiCameraWidget::updateOverlayDpmRange()
{
    if (!overlay || !overlay->dpmSlider || !device)
        return;
    int maxDpm = 0;
    int withDpm = 0;
    for (const auto& panel : cameras) {
        const int dpm = cameraAlignmentDpm(panel->streamPlayer().get());
        if (dpm > 0) {
            maxDpm = std::max(maxDpm, dpm);
            ++withDpm;
        }
    }
    const int low = std::max(10, 10 * int(std::floor(std::min(device->Width, device->Height) / 10.0)));
    const int high = 10 * int(std::ceil(maxDpm / 10.0));
    QSlider& slider = *overlay->dpmSlider;
    if (high <= low || withDpm == 0) {
        slider.setEnabled(false);
        return;
    }
    {
        const QSignalBlocker blocker(&slider);
        slider.setRange(low, high);
        const bool inside = overlay->chosenDpm >= low && overlay->chosenDpm <= high;
        slider.setValue(inside ? overlay->chosenDpm : high);
    }
    slider.setEnabled(true);
    overlay->dpmLabel->setText(QString::number(slider.value()));
}

void MultiCameraWidget::onDpmSliderChanged(int value)
{
    overlay->dpmLabel->setText(QString::number(value));
    if (overlay->dpmSlider->isSliderDown())
        return; // the release takes it
    onDpmSliderReleased();
}

void MultiCameraWidget::onDpmSliderReleased()
{
    overlay->chosenDpm = overlay->dpmSlider->value();
    storeDeviceValue(QStringLiteral("CameraOverlayDPM"), overlay->chosenDpm);
    const EditWindow* canvas = context.canvas();
    if (canvas && canvas->backgroundOverlay())
        UpdateOverlay();
}

void MultiCameraWidget::onOpacitySliderChanged(int value)
{
    overlay->opacityLabel->setText(percentLabel(value));
    overlay->opacity = float(value) / 100.0f;
    if (!overlay->opacitySlider->isSliderDown())
        storeDeviceValue(QStringLiteral("CameraOverlayOpacity"), double(overlay->opacity));
    // The canvas follows a drag at once; only the stored value waits for the release.
    if (EditWindow* canvas = context.canvas())
        canvas->setOverlayOpacity(overlay->opacity);
}

void MultiCameraWidget::onOpacitySliderReleased()
{
    overlay->opacity = float(overlay->opacitySlider->value()) / 100.0f;
    storeDeviceValue(QStringLiteral("CameraOverlayOpacity"), double(overlay->opacity));
    if (EditWindow* canvas = context.canvas())
        canvas->setOverlayOpacity(overlay->opacity);
}

void MultiCameraWidget::onTraceOverlayClicked()
{
    EditWindow* canvas = context.canvas();
    if (canvas && canvas->backgroundOverlay())
        traceImage(context, canvas->backgroundOverlay());
}

// ---- The head camera's scan ------------------------------------------------------

void MultiCameraWidget::ScanOverlay(DeviceCameraControls* panel, const QRectF& area)
{
    EditWindow* canvas = context.canvas();
    if (!panel || !device || !overlay || scanRunning || !panel->streamPlayer() || !panel->cameraRecord())
        return;
    if (canvas)
        canvas->clearBackgroundOverlay();
    updateOverlayButtons();
    const std::shared_ptr<Vision::StreamPlayer> player = panel->streamPlayer();
    const std::optional<OverlayScanGeometry> geometry =
        overlayScanGeometry(*panel->cameraRecord(), player->connectedResolution(), player->lensModel().sensorModes);
    if (!geometry)
        return;
    const QSizeF bed(device->Width, device->Height);
    const int dpm = int(overlayScanDpm(geometry->dpm, overlay->minDpm, overlay->maxSize, bed));
    const QList<double> xs = overlayScanPositions(0, bed.width(), geometry->headOffset.x(), geometry->tile.width(),
                                                  area.x(), area.x() + area.width());
    const QList<double> ys = overlayScanPositions(0, bed.height(), geometry->headOffset.y(), geometry->tile.height(),
                                                  area.y(), area.y() + area.height());
    qDebug() << "ScanOverlay: range_x" << geometry->tile.width() << "segments_x" << xs;
    qDebug() << "ScanOverlay: range_y" << geometry->tile.height() << "segments_y" << ys;
    QList<Point2> stops;
    for (const QPointF& stop : overlayScanStops(xs, ys, mirrorsX(), mirrorsY()))
        stops.append(Point2(float(stop.x()), float(stop.y())));
    if (stops.isEmpty() || dpm <= 0)
        return;
    runOverlayScan(panel, stops, dpm);
}

void MultiCameraWidget::runOverlayScan(DeviceCameraControls* panel, const QList<Point2>& stops, int dpm)
{
    const bool dark = context.preferences() && context.preferences()->DarkBackground;
    auto composite = std::make_shared<CompositeOverlay>(dark);
    auto move = std::make_shared<HeadCaptureMove>(context);
    const std::shared_ptr<UserDeviceCamera> record = panel->streamPlayer()->cameraRecord();
    const QPointer<DeviceCameraControls> guard(panel);
    OverlayScanRun::Steps steps;
    steps.moveHead = [move, record](Point2 stop, int timeoutMs) {
        return move->moveHeadForCapture(record.get(), stop, timeoutMs);
    };
    steps.streamConnected = [guard] {
        return guard && guard->streamPlayer() && guard->streamPlayer()->state() == Vision::ConnectionState::Connected;
    };
    steps.requestLayers = [guard, dpm](const Cancellable& cancel, StillCapture::LayerFunction layer,
                                       StillCapture::Done done) {
        if (!guard) {
            done();
            return;
        }
        guard->RequestOverlayLayers(cancel, double(dpm), true, std::move(layer), std::move(done));
    };
    steps.scanning = [guard](bool on) {
        if (guard)
            guard->setActivityFlag(int(DeviceCameraControls::ActivityFlag::OverlayScan), on);
    };
    OverlayScanRun run(context.dialogParent(), std::move(steps));
    activeScan = &run;
    scanRunning = true;
    const QPointer<MultiCameraWidget> self(this);
    run.run(stops, [self, composite, dpm](cv::Mat image, cv::Mat mask, QRect rect, int, Point2 offset) {
        // A scan ended meanwhile (the project closed) places nothing more.
        if (!self || !self->scanRunning)
            return;
        composite->AppendLayer(image, mask, rect, offset);
        if (!composite->isEmpty())
            self->setBackgroundOverlay(composite->image(), composite->bounds().width(), composite->bounds().height(),
                                       dpm, composite->position());
    });
    activeScan = nullptr;
    scanRunning = false;
}

void MultiCameraWidget::endOverlayScan()
{
    if (activeScan && activeScan->progress())
        activeScan->progress()->cancel();
    scanRunning = false;
    if (EditWindow* canvas = context.canvas(); canvas && canvas->backgroundOverlay())
        canvas->clearBackgroundOverlay();
    updateOverlayButtons();
}
