#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class BitmapShape;
class CutSetting;

// "Adjust Image": the raster options of an image's layer and the image's own
// adjustments. While open, the controls write straight into the layer and the
// image so the preview follows them; closing (however it closes) puts the
// values from the opening back and leaves the form's final values in the
// stored values, which the opening command applies as undoable changes after
// OK. The window's place and size are kept in the preferences.
//
// The form is built in code with the designer names ("cbImgMode",
// "hsGamma", ...), so tests and style sheets find the controls by name.
class AdjustImageDialog : public QDialog
{
public:
    explicit AdjustImageDialog(QWidget* parent = nullptr);
    ~AdjustImageDialog() override;

    // The opening step: takes the image (and its layer), fills the stored
    // values and the form from them. Neither is owned.
    void setBitmap(BitmapShape* bitmap);
    // Writes the stored values into the layer and the image.
    void storeSettings();

    // The stored values, in the form's units.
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

    // Runs once each time the dialog finishes, by OK, Cancel or closing.
    void on_AdjustImageDialog_finished(int result);
    void on_pbUnlink_clicked();

private:
    struct Form;
    void fillForm();
    void setOptionsEditable(bool editable);

    std::unique_ptr<Form> ui;
    BitmapShape* bitmap = nullptr;
    CutSetting* setting = nullptr;
    bool unlinkedByUser = false;
    bool shownBefore = false;
};

// The gamma a position of the gamma slider (0 to 80) stands for: 1/40 steps
// up to 1 at 40, then 1/20 steps up to 3.
float gammaOfSlider(int position);
