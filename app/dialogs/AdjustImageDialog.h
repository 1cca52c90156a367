#pragma once

#include "geometry/Point2.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class AdjustImageForm;
class BitmapShape;
class CutSetting;
class ImagePresetList;
class Preferences;
class Protocol;
class QTransform;

// "Adjust Image": the raster options of an image's layer and the image's own
// adjustments, beside two synchronised views: the image as it lies on the
// workspace and the engraving the job would make of it at the current line
// interval (the job builder's own scanner renders it, so the preview is what
// burns). While open, the controls write straight into the layer and the
// image; closing (however it closes) puts the values from the opening back
// and leaves the form's final values in the stored values, which the opening
// command applies as undoable changes after OK. Image presets are applied,
// saved, deleted, exported and imported from the preset row. The window's
// place and size are kept in the preferences.
//
// The form (AdjustImageForm) is built in code with the designer names
// ("cbImgMode", "hsGamma", ...), so tests and style sheets find the controls
// by name; the preset row's lists and files are ImagePresetList's.
class AdjustImageDialog : public QDialog
{
    Q_OBJECT
public:
    // The preferences (when there are) give the mirroring of the views and
    // keep the presets' export folder.
    explicit AdjustImageDialog(Preferences* prefs, QWidget* parent = nullptr);
    ~AdjustImageDialog() override;

    // The opening step, after the driver is set: takes the image (and its
    // layer), fills the stored values and the form from them. Not owned.
    void setBitmap(BitmapShape* bitmap);
    // Writes the stored values into the layer and the image.
    void storeSettings();

    // The current device's driver (may be none): a galvo device adds its two
    // image modes and finer ranges. Not owned.
    Protocol* driver = nullptr;
    // The time an imported preset's name takes when its name is taken.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); }; // hook-default: the local time

    // The stored values, in the form's units (percent for contrast,
    // brightness and enhance amount).
    float interval = 0.0f;
    float dpi = 0.0f;
    float halftoneAngle = 0.0f;
    float cellsPerInch = 0.0f;
    qint32 ditherMode = 0;
    bool negative = false;
    float Contrast = 0.0f;
    float Brightness = 0.0f;
    float Gamma = 1.0f;
    qint32 EnhanceRadius = 0;
    float EnhanceAmount = 0.0f;
    QString LinkPath;
    bool linked = false; // linked to a library entry the user has not unlinked

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void DoFirstUpdate();
    void on_cbImgMode_currentIndexChanged(int index);
    void on_sbHalftoneCells_valueChanged(double value);
    void on_sbHalftoneAngle_valueChanged(double value);
    void on_cbNegative_stateChanged(int state);
    void on_sbImgInterval_valueChanged(double value);
    void on_sbImgDPI_valueChanged(double value);
    void on_hsContrast_valueChanged(int value);
    void on_sbContrast_valueChanged(int value);
    void on_sbContrast_editingFinished();
    void on_hsBrightness_valueChanged(int value);
    void on_sbBrightness_valueChanged(int value);
    void on_hsGamma_valueChanged(int value);
    void on_sbGamma_valueChanged(double value);
    void on_hsEnhanceRadius_valueChanged(int value);
    void on_sbEnhanceRadius_valueChanged(int value);
    void on_hsEnhanceAmount_valueChanged(int value);
    void on_sbEnhanceAmount_valueChanged(int value);
    void orig_viewCenterChanged(const Point2& center);
    void orig_viewScaleChanged(float scale);
    void orig_viewCenterAndScaleChanged(const Point2& center, float scale);
    void proc_viewCenterChanged(const Point2& center);
    void proc_viewScaleChanged(float scale);
    void proc_viewCenterAndScaleChanged(const Point2& center, float scale);
    // Runs once each time the dialog finishes, by OK, Cancel or closing.
    void on_AdjustImageDialog_finished(int result);
    void on_pbSavePreset_clicked();
    void on_cmbPreset_activated(int index);
    void on_pbReset_clicked();
    void on_cbInvertDisplay_stateChanged(int state);
    void on_pbUnlink_clicked();

private:
    // The five number boxes whose value reaches the image through a timer.
    enum class Pending { Contrast, Brightness, Gamma, EnhanceRadius, EnhanceAmount, Count };

    void connectControls();
    // Fills the controls from the layer's effective settings and the image.
    void loadControls();
    void updatePreview(bool source, bool processed, bool refit);
    void showLinkState(bool enable);
    bool SourceTransform(QTransform& transform, float& width, float& height);
    bool galvo() const;
    void restartTimer(Pending which);
    // Moves the slider to its number box's value, which applies it.
    void applyPending(Pending which);
    void syncView(bool fromSource, const Point2* center, const float* scale);

    Preferences* preferences;
    std::unique_ptr<AdjustImageForm> ui;
    std::unique_ptr<ImagePresetList> presets;
    BitmapShape* bitmap = nullptr;
    CutSetting* setting = nullptr;
    int timers[int(Pending::Count)] = {};
    bool unlinkedByUser = false;
    bool firstShow = true;
    bool syncing = false;
};

// The gamma a position of the gamma slider (0 to 80) stands for: 1/40 steps
// up to 1 at 40, then 1/20 steps up to 3.
float gammaOfSlider(int position);
// The slider position of a gamma, truncated.
int sliderOfGamma(float gamma);
