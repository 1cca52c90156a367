#pragma once

#include <QDialog>
#include <QList>
#include <QRectF>
#include <QTimer>

#include <memory>

class BitmapShape;
class PathShape;
class Preferences;
class Shape;
class TraceRunner;

namespace Ui {
class TraceImageDialog;
}

// Trace Image: turns one image into vector paths, retracing at every change
// of a setting (brightness band or sketch mode, transparency, speckle size,
// smoothness, curve optimisation, a boundary dragged over the preview) and
// drawing the paths over the image. The traces run off the GUI thread
// (TraceRunner), the newest settings winning, so a large image never stalls
// the window. On OK the newest paths (in image pixels) pass to the caller
// with the choice whether to delete the image, which the preferences given
// (when there are) remember for the next trace.
class TraceImageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TraceImageDialog(Preferences* prefs, QWidget* parent = nullptr);
    ~TraceImageDialog() override;

    // The image to trace (not owned); set before the dialog runs.
    void setSourceImage(BitmapShape* image);

    // After accept: the traced paths (the caller's; image pixels, y down the
    // rows) and the delete choice.
    QList<PathShape*> takeResults() { return std::exchange(results, {}); }
    bool deleteSourceImage() const { return deleteImage; }

    // The paths of the newest trace, as the preview shows them (turned rows up).
    QList<PathShape*> tracedShapes() const;
    // A trace is running or waiting (tests wait for it to end).
    bool tracing() const;

signals:
    // A trace of the newest settings ended and the preview shows it.
    void traced();

private slots:
    void on_sbThreshold_valueChanged(int value);
    void on_sbCutoff_valueChanged(int value);
    void on_sbTurdSize_valueChanged(int value);
    void on_sbCornerSmooth_valueChanged(double value);
    void on_sbCurveOpt_valueChanged(double value);
    void on_pbFade_clicked(bool checked);
    void on_pbShowPoints_clicked(bool checked);
    void on_TraceImageDialog_accepted();
    void on_pbClearBoundary_clicked();
    void pw_dragRectChanged();
    void on_hsThreshold_valueChanged(int value);
    void on_hsCutoff_valueChanged(int value);
    void on_cbSketchTrace_stateChanged(int state);
    void on_cbTraceTransparency_stateChanged(int state);
    void DoTrace();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void scheduleTrace();
    void showTrace();
    // Moves both controls of one pair, and the other pair's when it would cross.
    void setThreshold(int value);
    void setCutoff(int value);

    Preferences* prefs;
    std::unique_ptr<Ui::TraceImageDialog> ui;
    TraceRunner* runner;
    // Zero-time: the changes of one event-loop pass give one trace.
    QTimer traceTimer;
    BitmapShape* source = nullptr;
    std::unique_ptr<Shape> previewImage; // the image in pixel coordinates
    QList<Shape*> previewList;
    QList<PathShape*> results;
    bool deleteImage = false;
    bool useBoundary = false;
    QRectF boundary; // image pixels
    bool updating = false;
    bool firstTrace = true;
};
