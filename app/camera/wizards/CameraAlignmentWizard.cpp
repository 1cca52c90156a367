#include "camera/wizards/CameraAlignmentWizard.h"

#include "camera/alignment/MarkerOrder.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "files/ProjectFiles.h"
#include "ui_CameraAlignmentWizard.h"
#include "widgets/BitmapInteractionWidget.h"

#include "base/DisplayUnits.h"
#include "device/WorkspaceExtents.h"
#include "document/LayerUse.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "service/CameraCap.h"

#include <opencv2/imgproc.hpp>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QShowEvent>

#include <cmath>
#include <limits>

namespace {

constexpr int markCount = 4;
// Neighbouring marks are this far apart at 100 % scale.
constexpr double markSpacingMm = 180.0;
// A picture may cover at most this much of the work area each way.
constexpr double coverLimit = 1.1;
// The automatic capture's head position leaves this much more of the bed in view.
constexpr double automaticSpread = 1.14;
// The older settings' scale: 5800 pixels per metre on a 2592-pixel-wide picture.
constexpr double referenceWidth = 2592.0;
constexpr double referenceDpm = 5800.0;

float sharedScale = 1.0f;
bool sharedScaleChosen = false;

// The scale at which the pattern (220 mm across its marks' circles) fits the
// shorter side of the work area, rounded to whole percent; 0 without an area.
float fitWorkspaceScale(const AppContext& context)
{
    const Point2 area = context.project().workspace().workAreaSize;
    const float shorter = std::min(area.x, area.y);
    return shorter > 0.0f ? float(std::round(shorter / 220.0 * 100.0) / 100.0) : 0.0f;
}

QString nextMarkerHtml(qsizetype number)
{
    return QStringLiteral("<html><head/><body><p><span style=\" font-size:28pt; font-weight:600;\">%1</span></p>"
                          "</body></html>")
        .arg(number);
}

} // namespace

CameraAlignmentWizard::CameraAlignmentWizard(AppContext& context, QWidget* parent)
    : QDialog(parent), context(context), ui(std::make_unique<Ui::CameraAlignmentWizard>())
{
    ui->setupUi(this);
    ui->lblPleaseClick->hide();
    ui->lblNextMarker->hide();
    ui->pbCapture->setEnabled(false);
    ui->pbUndoLast->setEnabled(false);
    ui->pbNext->setDefault(true);
}

CameraAlignmentWizard::~CameraAlignmentWizard()
{
    // Late camera callbacks see the token and do nothing.
    cancelToken.cancel();
    for (const auto& stream : {previewStream, frameStream, stillStream})
        if (stream)
            stream->stop();
    latestFrame = {};
    if (targetsLoaded && window.files) {
        if (ProjectDocument* document = context.document())
            document->modified = false;
        window.files->closeProject();
        window.files->newProject();
        // The targets' shapes went with their project: the layers' use counts follow.
        recountLayerUse(context.document());
    }
}

void CameraAlignmentWizard::setCamera(CameraCap* service)
{
    if (camera)
        disconnect(camera, nullptr, this, nullptr);
    camera = service;
    if (!camera)
        return;
    connect(camera, SIGNAL(readyForCapture(bool)), this, SLOT(readyForCapture(bool)));
    connect(camera, SIGNAL(processCapturedImage(int,QImage)), this, SLOT(processCapturedImage(int,QImage)));
    connect(camera, SIGNAL(imageSaved(int,QString)), this, SLOT(imageSaved(int,QString)));
}

void CameraAlignmentWizard::setAutoCaptureTiming(std::function<void(int)> sleep, std::function<qint64()> clock)
{
    autoSleep = std::move(sleep);
    autoClock = std::move(clock);
}

int CameraAlignmentWizard::currentPage() const
{
    return ui->stackedWidget->currentIndex();
}

QList<QPointF> CameraAlignmentWizard::markers() const
{
    return ui->bmPreview->markerPoints;
}

float CameraAlignmentWizard::targetScale()
{
    return sharedScale;
}

void CameraAlignmentWizard::resetTargetScale()
{
    sharedScale = 1.0f;
    sharedScaleChosen = false;
}

void CameraAlignmentWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown)
        return;
    shown = true;
    startPreview();
    automaticCapture = driver && driver->GetDeviceName() == QLatin1String("Vexlar 2 / Core");
    ui->stackedWidget->setCurrentIndex(lensModel.isCalibrated ? Engrave : NoCalibration);
    setupPage();
}

void CameraAlignmentWizard::on_pbNext_clicked()
{
    const int page = currentPage();
    switch (page) {
    case ChooseCamera: goToPage(Engrave); break;
    case Engrave: goToPage(automaticCapture ? Waiting : Capture); break;
    case Capture:
    case Waiting: goToPage(ClickMarks); break;
    case ClickMarks: goToPage(Done); break;
    case Done: accept(); return;
    default: return;
    }
}

void CameraAlignmentWizard::on_pbBack_clicked()
{
    const int page = currentPage();
    if (page == Waiting || page == ClickMarks)
        goToPage(automaticCapture ? Engrave : Capture);
    else if (page > NoCalibration)
        goToPage(page - 1);
}

void CameraAlignmentWizard::goToPage(int page)
{
    ui->stackedWidget->setCurrentIndex(page);
    setupPage();
}

void CameraAlignmentWizard::on_pbCancel_clicked()
{
    close();
}

void CameraAlignmentWizard::setNextEnabled(bool on, int logLine)
{
    ui->pbNext->setEnabled(on);
    qDebug() << (on ? "NEXT: Enabled" : "NEXT: Disabled") << logLine;
}

void CameraAlignmentWizard::setupPage()
{
    const int page = currentPage();
    qDebug() << "CameraAlignmentWizard::SetupPage" << page;
    const bool zoom = page == ClickMarks;
    ui->pbZoomIn->setVisible(zoom);
    ui->pbZoomOut->setVisible(zoom);
    ui->wPreviewColumn->setVisible(page != ClickMarks);
    ui->pbNext->setVisible(page != NoCalibration);
    ui->pbBack->setVisible(page != NoCalibration);
    ui->pbNext->setText(page == Done ? tr("Finish") : tr("Next"));
    switch (page) {
    case ChooseCamera:
        ui->pbBack->setEnabled(false);
        ui->pbNext->setEnabled(frameReady);
        break;
    case Engrave:
        ui->pbBack->setEnabled(false);
        setNextEnabled(true, 362);
        setupEngravePage();
        break;
    case Capture:
        ui->pbBack->setEnabled(true);
        setNextEnabled(false, 391);
        ui->lblUndistortInstruction->hide();
        ui->lblCapView->clear();
        break;
    case Waiting:
        ui->pbBack->setEnabled(true);
        ui->pbNext->setEnabled(false);
        if (automaticCapture)
            QTimer::singleShot(50, this, &CameraAlignmentWizard::startAutoVexlarCapture);
        break;
    case ClickMarks: {
        ui->pbBack->setEnabled(true);
        BitmapInteractionWidget* view = ui->bmPreview;
        view->showMarkerOutline = false;
        view->setBitmapViewImage(capturedImage);
        // Once: setupPage runs again on every visit.
        disconnect(view, &BitmapInteractionWidget::imageDoubleClicked, this, nullptr);
        connect(view, &BitmapInteractionWidget::imageDoubleClicked, this,
                [this](QPointF& point) { on_image_doubleClicked(point); });
        const bool four = view->markerPoints.size() == markCount;
        setNextEnabled(four, four ? 419 : 422);
        break;
    }
    default: break;
    }
    updateMarkerLabel();
}

void CameraAlignmentWizard::setupEngravePage()
{
    if (!sharedScaleChosen && !automaticCapture && fitWorkspaceScale(context) > 0.0f) {
        sharedScale = fitWorkspaceScale(context);
        sharedScaleChosen = true;
    }
    ui->sbScale->setValue(int(std::lround(sharedScale * 100.0f)));
    const float distance = context.machine().controlUnits().distanceFactor;
    const ProjectDocument* document = context.document();
    ui->sbMatThickness->setValue(document ? double(document->MaterialHeight * distance) : 0.0);
    // The Vexlar 2 / Core's camera looks over a 10 mm support.
    ui->sbSupportHeight->setValue(automaticCapture ? double(10.0f * distance) : 0.0);
    ui->sbSupportHeight->setVisible(automaticCapture);
    ui->lblSupportHeight->setVisible(automaticCapture);
}

void CameraAlignmentWizard::updateMarkerLabel()
{
    const qsizetype points = ui->bmPreview->markerPoints.size();
    const bool prompt = currentPage() == ClickMarks && points < markCount;
    ui->lblPleaseClick->setVisible(prompt);
    ui->lblNextMarker->setVisible(prompt);
    if (prompt)
        ui->lblNextMarker->setText(nextMarkerHtml(std::min<qsizetype>(points + 1, markCount)));
}

void CameraAlignmentWizard::on_sbScale_valueChanged(int value)
{
    sharedScale = float(value) / 100.0f;
}

void CameraAlignmentWizard::on_pbScale100_clicked()
{
    sharedScale = 1.0f;
    ui->sbScale->setValue(100);
}

void CameraAlignmentWizard::on_pbScaleFill_clicked()
{
    // Without a work area the scale stays as it is: a zero scale would burn the marks on one spot.
    if (const float fit = fitWorkspaceScale(context); fit > 0.0f)
        sharedScale = fit;
    ui->sbScale->setValue(int(std::lround(sharedScale * 100.0f)));
}

void CameraAlignmentWizard::on_pbZoomIn_clicked()
{
    ui->bmPreview->zoomBy(1.25f);
}

void CameraAlignmentWizard::on_pbZoomOut_clicked()
{
    ui->bmPreview->zoomBy(0.6666667f);
}

void CameraAlignmentWizard::on_pbUndoLast_clicked()
{
    QList<QPointF>& points = ui->bmPreview->markerPoints;
    if (!points.isEmpty()) {
        points.removeLast();
        ui->bmPreview->showMarkerOutline = false;
        ui->bmPreview->update();
    }
    ui->pbUndoLast->setEnabled(!points.isEmpty());
    ui->pbNext->setEnabled(points.size() == markCount);
    updateMarkerLabel();
}

void CameraAlignmentWizard::on_image_doubleClicked(QPointF point)
{
    BitmapInteractionWidget* view = ui->bmPreview;
    QList<QPointF>& points = view->markerPoints;
    const int reached = markerWithinReach(points, point, capturedImage.width());
    if (reached >= 0) {
        points[reached] = point;
    } else if (points.size() < markCount) {
        points.append(point);
        if (points.size() == markCount) {
            view->showMarkerOutline = true;
            if (!markersInNumberedOrder(points)) {
                warnMarkersOutOfOrder(this);
                points.clear();
                view->showMarkerOutline = false;
            }
        }
    }
    view->update();
    const bool four = points.size() == markCount;
    setNextEnabled(four, four ? 955 : 958);
    ui->pbUndoLast->setEnabled(!points.isEmpty());
    updateMarkerLabel();
}

void CameraAlignmentWizard::imageSaved(int id, QString fileName)
{
    (void)id;
    // Only the service's own spool files: a path a signal names is never
    // enough to delete a file of the user's.
    const QFileInfo file(fileName);
    if (file.isFile() && file.absolutePath() == QFileInfo(QDir::tempPath()).absoluteFilePath())
        QFile::remove(fileName);
}

void CameraAlignmentWizard::on_CameraAlignmentWizard_accepted()
{
    storeAlignment();
}

void CameraAlignmentWizard::storeAlignment()
{
    const QList<QPointF>& points = ui->bmPreview->markerPoints;
    if (points.size() != markCount || capturedImage.isNull())
        return;
    const int u = capturedImage.width();
    const int v = capturedImage.height();
    const Point2 area = context.project().workspace().workAreaSize;
    // World coordinates (y up) to image pixels, in click order.
    std::vector<cv::Point2f> source;
    for (const QPointF& p : points)
        source.emplace_back(float(p.x()), float(-p.y()));
    double e = std::numeric_limits<double>::max();
    for (int k = 0; k < markCount; ++k)
        e = std::min(e, cv::norm(source[k] - source[(k + 1) % markCount]) / sharedScale);
    qDebug() << "scale:" << sharedScale * 100.0f << "diff:" << e;
    double mmPerPixel = markSpacingMm / e;
    double a = u * mmPerPixel;
    double b = v * mmPerPixel;
    qDebug() << "I2W" << mmPerPixel << "W" << a << "H" << b;
    a /= area.x * coverLimit;
    b /= area.y * coverLimit;
    if (automaticCapture)
        mmPerPixel *= automaticSpread;
    if (std::min(a, b) > 1.0)
        mmPerPixel /= std::min(a, b);
    qDebug() << "xs" << a << "ys" << b << "nI2W" << mmPerPixel << "imgScale" << 1.0 / mmPerPixel;
    const double cx = u / 2;
    const double cy = v / 2;
    const double half = sharedScale * markSpacingMm * 0.5 / mmPerPixel;
    const std::vector<cv::Point2f> destination{
        {float(cx - half), float(cy - half)}, {float(cx + half), float(cy - half)},
        {float(cx + half), float(cy + half)}, {float(cx - half), float(cy + half)}};
    const cv::Mat warp = cv::getPerspectiveTransform(source, destination);
    const double dpm = 1000.0 / mmPerPixel;
    qDebug() << "DPM:" << dpm;
    if (!cameraSettings)
        return;
    lensModel.writeInversePerspective(*cameraSettings, warp, cv::Size(u, v));
    cameraSettings->insert(QStringLiteral("cameraSizeX"), u);
    cameraSettings->insert(QStringLiteral("cameraSizeY"), v);
    cameraSettings->insert(QStringLiteral("isHeadCamera"), false);
    cameraSettings->insert(QStringLiteral("mapScale"), dpm / (u / referenceWidth * referenceDpm));
    cameraSettings->insert(QStringLiteral("cameraDPM"), dpm);
    // The device's settings changed. (The camera notice has no listener in
    // the program yet: the cameras dock is not built.)
    emit context.machine().deviceChanged();
}

// Compiled here, with the camera library's include paths.
#include "moc_CameraAlignmentWizard.cpp"
