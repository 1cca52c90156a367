#include "dialogs/TraceImageDialog.h"
#include "ui_TraceImageDialog.h"

#include "shapeops/TraceRunner.h"
#include "prefs/Preferences.h"

#include "base/Core_Docs.h"
#include "cutsettings/LayerTables.h"
#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"

#include <QKeyEvent>
#include <QTimer>

namespace {
constexpr int FadedImageAlpha = 96;

// The preview shows millimetres with y up and an image with its row 0 on top
// (as the canvas does): the traced paths, in pixels with y down the rows, are
// shown turned over within the image's height.
XForm rowsUp(int height)
{
    return XForm(1.0f, 0.0f, 0.0f, -1.0f, 0.0f, float(height));
}
} // namespace

TraceImageDialog::TraceImageDialog(Preferences* prefs, QWidget* parent)
    : QDialog(parent), prefs(prefs), ui(std::make_unique<Ui::TraceImageDialog>()), runner(new TraceRunner(this))
{
    ui->setupUi(this);
    ui->cbDeleteImageAfterTrace->setChecked(prefs && prefs->DeleteAfterTrace);

    PreviewWidget* preview = ui->pwPreview;
    preview->allowDragRect = true;
    preview->hasRect = false;
    preview->setShowTravel(false);
    preview->setShadeByPower(false);
    preview->pathColour = QColor(255, 0, 255);
    preview->setShapes(previewList, true);
    connect(preview, &PreviewWidget::dragRectChanged, this, &TraceImageDialog::pw_dragRectChanged);
    connect(runner, &TraceRunner::traced, this, &TraceImageDialog::showTrace);
    traceTimer.setSingleShot(true);
    traceTimer.setInterval(0);
    connect(&traceTimer, &QTimer::timeout, this, &TraceImageDialog::DoTrace);
    // The first trace follows once the dialog runs, after the caller gave the image.
    scheduleTrace();
}

TraceImageDialog::~TraceImageDialog()
{
    previewList.clear();
    ui->pwPreview->setShapes(previewList, false);
}

void TraceImageDialog::setSourceImage(BitmapShape* image)
{
    source = image;
}

QList<PathShape*> TraceImageDialog::tracedShapes() const
{
    return runner->paths();
}

bool TraceImageDialog::tracing() const
{
    return traceTimer.isActive() || runner->busy();
}

void TraceImageDialog::scheduleTrace()
{
    traceTimer.start();
}

void TraceImageDialog::DoTrace()
{
    if (!source)
        return;
    if (!previewImage) {
        runner->setImage(source->sourceImage, layerSettingAt(currentLayerIndex(), false));
        // The copy covers the pixel rectangle the traced paths use.
        previewImage.reset(source->Clone());
        XForm place;
        place.scale(float(source->sourceImage.width()) / source->width,
                    float(source->sourceImage.height()) / source->height);
        place.translate({float(source->sourceImage.width()) / 2.0f, float(source->sourceImage.height()) / 2.0f});
        previewImage->SetTransform(place);
    }
    TraceRunner::Settings settings;
    settings.sketch = ui->cbSketchTrace->isChecked();
    settings.traceTransparency = ui->cbTraceTransparency->isChecked();
    settings.threshold = ui->sbThreshold->value();
    settings.cutoff = ui->sbCutoff->value();
    settings.ignoreLessThan = ui->sbTurdSize->value();
    settings.optimize = float(ui->sbCurveOpt->value());
    settings.smoothness = float(ui->sbCornerSmooth->value());
    settings.boundary = boundary;
    settings.useBoundary = useBoundary;
    runner->request(settings);
}

void TraceImageDialog::showTrace()
{
    previewList.clear();
    if (previewImage)
        previewList.append(previewImage.get());
    const XForm shown = rowsUp(source->sourceImage.height());
    for (PathShape* path : runner->paths()) {
        path->SetTransform(shown);
        previewList.append(path);
    }
    ui->pwPreview->setShapes(previewList, firstTrace);
    firstTrace = false;
    emit traced();
}

void TraceImageDialog::setThreshold(int value)
{
    if (updating)
        return;
    updating = true;
    ui->sbThreshold->setValue(value);
    ui->hsThreshold->setValue(value);
    if (value < ui->sbCutoff->value()) {
        ui->sbCutoff->setValue(value);
        ui->hsCutoff->setValue(value);
    }
    updating = false;
    scheduleTrace();
}

void TraceImageDialog::setCutoff(int value)
{
    if (updating)
        return;
    updating = true;
    ui->sbCutoff->setValue(value);
    ui->hsCutoff->setValue(value);
    if (ui->sbThreshold->value() < value) {
        ui->sbThreshold->setValue(value);
        ui->hsThreshold->setValue(value);
    }
    updating = false;
    scheduleTrace();
}

void TraceImageDialog::on_sbThreshold_valueChanged(int value)
{
    setThreshold(value);
}

void TraceImageDialog::on_hsThreshold_valueChanged(int value)
{
    setThreshold(value);
}

void TraceImageDialog::on_sbCutoff_valueChanged(int value)
{
    setCutoff(value);
}

void TraceImageDialog::on_hsCutoff_valueChanged(int value)
{
    setCutoff(value);
}

void TraceImageDialog::on_sbTurdSize_valueChanged(int)
{
    scheduleTrace();
}

void TraceImageDialog::on_sbCornerSmooth_valueChanged(double)
{
    scheduleTrace();
}

void TraceImageDialog::on_sbCurveOpt_valueChanged(double)
{
    scheduleTrace();
}

void TraceImageDialog::on_cbTraceTransparency_stateChanged(int)
{
    scheduleTrace();
}

void TraceImageDialog::on_cbSketchTrace_stateChanged(int state)
{
    // Sketch mode ignores the cutoff.
    const bool cutoffUsed = state == 0;
    ui->lblCutoff->setEnabled(cutoffUsed);
    ui->sbCutoff->setEnabled(cutoffUsed);
    ui->hsCutoff->setEnabled(cutoffUsed);
    scheduleTrace();
}

void TraceImageDialog::on_pbFade_clicked(bool checked)
{
    ui->pwPreview->imageAlpha = checked ? FadedImageAlpha : 255;
    ui->pwPreview->restartDrawing();
}

void TraceImageDialog::on_pbShowPoints_clicked(bool checked)
{
    ui->pwPreview->showPoints = checked;
    ui->pwPreview->restartDrawing();
}

void TraceImageDialog::on_pbClearBoundary_clicked()
{
    useBoundary = false;
    ui->pwPreview->hasRect = false;
    ui->pwPreview->update();
    scheduleTrace();
}

void TraceImageDialog::pw_dragRectChanged()
{
    useBoundary = ui->pwPreview->hasRect;
    if (useBoundary && source) {
        const QRectF shown = ui->pwPreview->dragRect;
        boundary = QRectF(shown.x(), source->sourceImage.height() - shown.bottom(), shown.width(), shown.height());
    }
    scheduleTrace();
}

void TraceImageDialog::on_TraceImageDialog_accepted()
{
    // OK takes the paths of the settings shown, however long their trace takes.
    if (traceTimer.isActive()) {
        traceTimer.stop();
        DoTrace();
    }
    runner->finish();
    previewList.clear();
    ui->pwPreview->setShapes(previewList, false);
    results = runner->takePaths();
    for (PathShape* path : std::as_const(results))
        path->SetTransform(XForm::identity);
    deleteImage = ui->cbDeleteImageAfterTrace->isChecked();
    if (prefs)
        prefs->DeleteAfterTrace = deleteImage;
}

void TraceImageDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Core_Docs::openDocs(QStringLiteral("Trace"));
        return;
    }
    QDialog::keyPressEvent(event);
}
