#pragma once

#include <QDialog>
#include <QString>

class EditedControls;
class Preferences;
class QDoubleSpinBox;
namespace Ui {
class SettingsDialog;
}

// The preferences dialog: five pages of program-wide settings. It shows the
// global preferences record, the high-DPI switches of the environment file
// and the single-copy reuse setting. OK writes back only the controls the
// user changed, so untouched values keep their stored precision. Node size,
// tool icon size and display font size are previewed while it is open and
// taken back when it closes without OK; the SHX font folder is applied at
// once and kept. The default display units follow the unit buttons while it
// is open; the main window resets them from the preferences afterwards.
// Values that take effect while it is open (node size) and the camera's
// values are announced on the record (Preferences::changed) under their keys;
// a change of the camera's values is announced for the camera controls' refresh.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // Edits the program's preferences, which outlive the dialog.
    explicit SettingsDialog(Preferences& prefs, QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // The stored units mode after the user picked millimetres or inches:
    // the same mode when the distance unit did not change, else the other
    // distance unit with the speed's time base kept.
    static int unitsModeFor(int storedMode, bool inches);

signals:
    // OK changed the single-copy reuse setting (not a preference).
    void reuseSettingChanged();
    // OK changed a camera preference: the camera controls refresh (event 1035).
    void cameraSettingsChanged();

public slots:
    // Shows the distance boxes in the units of the mode (DisplayUnits modes).
    void UpdateUnits(int mode);

private slots:
    void on_hsCurveQuality_valueChanged(int value);
    void on_hsCameraPreviewQuality_valueChanged(int value);
    void on_buttonBox_accepted();
    void on_rbUnitMM_clicked();
    void on_rbUnitIN_clicked();
    void on_hsNodeSize_valueChanged(int value);
    void on_hsIconSize_valueChanged(int value);
    void on_hsFontSize_valueChanged(int value);
    void on_hsFontSize_sliderReleased();
    void on_pbSetSHXPath_clicked();
    void on_pbClearSHXFonts_clicked();
    void on_cbHighDpiScaling_stateChanged(int state);

private:
    // Filling (SettingsDialogFill.cpp).
    void fill();
    void fillDisplay();
    void fillUnitsAndGrids();
    void fillImportExport();
    void fillFont();
    void fillTheme();
    void watchEdits();
    void rangeDistanceBoxes();
    // The box in the current display units: the user's edit converted from
    // oldFactor, else the stored millimetres.
    void showDistance(QDoubleSpinBox* box, float storedMm, float oldFactor);
    void showFontHeightUnits();
    void showShxPath();
    void showIconSizeLabel(int value);
    void showFontSizeLabel(int value);
    void showCommandPortProblem();

    // OK (SettingsDialogCommit.cpp).
    void commitDisplay();
    void commitEnvironment();
    void commitUnitsAndGrids();
    void commitImportExport();
    void commitCamera();
    void commitReuse();
    void commitTheme();

    // Whether this run uses the high-DPI size keys (scaling in force at start).
    bool startupHighDpi() const;
    void clearShxFolder();

    Ui::SettingsDialog* ui;
    Preferences& prefs;
    EditedControls* edits;
    int savedNodeSize = 0;
    bool restartRequired = false;
    QString initialThemeName;
    int savedFontSize = 0;
    int savedIconSize = 0;
};
