#pragma once

#include "testpatterns/MaterialTestGrid.h"
#include "testpatterns/MaterialTestPresets.h"
#include "testpatterns/MaterialTestSettings.h"
#include "testpatterns/TestPatternJob.h"
#include "testpatterns/TestPatternSessions.h"

#include <QDialog>

class ClickModifiers;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class Protocol;
struct UserDevice;

namespace Ui {
class MaterialTest;
}

// "Material Test Generator": a grid of cells in which two cut parameters
// vary, one down the rows and one across the columns, previewed, framed, run,
// sent or saved through the window's job road without touching the project
// (only its material height, through an undo step). The three templates are
// edited as undo steps (in the galvo editor on a galvo marker); presets of
// the whole set-up are kept, exported and imported. On a galvo marker Frame
// opens live framing on the grid: a move by the keys moves the grid's
// centre, and its Start runs the grid.
class MaterialTest : public QDialog
{
    Q_OBJECT
public:
    // driver and device may be null (no device selected); presetFile empty:
    // the user presets file of the settings folder.
    MaterialTest(const TestPatternRoad& road, Protocol* driver, UserDevice* device,
                 const MaterialTestSettings& settings, QWidget* parent, const QString& presetFile = QString());
    ~MaterialTest() override;

    // The grid of the shown values; its bounds.
    Rect2 buildTestGrid();
    const MaterialTestGrid& grid() const { return generated; }
    MaterialTestInput input() const;
    const MaterialTestPresets& presets() const { return store; }

    // One axis's widgets (rows or columns), keyed as the presets name them.
    struct AxisWidgets {
        QSpinBox* count;
        QComboBox* param;
        QDoubleSpinBox* min;
        QDoubleSpinBox* max;
        QDoubleSpinBox* size;
        QDoubleSpinBox* centre;
    };

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_cbYParam_currentIndexChanged(int index);
    void on_cbXParam_currentIndexChanged(int index);
    void on_sbYSize_valueChanged(double);
    void on_sbXSize_valueChanged(double);
    void on_sbYCount_valueChanged(int);
    void on_sbXCount_valueChanged(int);
    void on_sbYMin_valueChanged(double);
    void on_sbYMax_valueChanged(double);
    void on_sbXMin_valueChanged(double);
    void on_sbXMax_valueChanged(double);
    void on_sbSupportHeight_valueChanged(double value);
    void on_sbMaterialHeight_valueChanged(double value);
    void on_pbPreview_clicked();
    void on_pbFrame_clicked();
    void on_pbStart_clicked();
    void on_pbSendFile_clicked();
    void on_pbSave_clicked();
    void on_pbPause_clicked();
    void on_pbStop_clicked();
    void on_pbEditMat_clicked();
    void on_pbEditTextMat_clicked();
    void on_pbEditBorderMat_clicked();
    void on_cbEnableText_stateChanged(int state);
    void on_cbEnableBorder_stateChanged(int state);
    void on_cmbPreset_activated(int index);
    void on_pbSavePreset_clicked();
    void on_pbDeletePreset_clicked();
    void on_pbExport_clicked();
    void on_pbImport_clicked();

private:
    AxisWidgets rowWidgets() const;
    AxisWidgets columnWidgets() const;
    void setUpFromDriver();
    void removeParam(QComboBox* list, MaterialTestParam kind);
    void paramChosen(const AxisWidgets& axis, QComboBox* other, int index);
    void applyParamRange(const MaterialTestParamRange& range, QDoubleSpinBox* min, QDoubleSpinBox* max);
    void rebuildUnlessUpdating();
    void editCutSetting(CutSetting* setting, bool hideOutputAndDefaults);
    void syncEnableBoxes();
    void runTestJob(const Rect2& bounds, JobType type);
    void buildAndRun(JobType type);

    // Presets.
    void fillPresetList();
    bool saveUserPresets();
    QVariantMap currentPreset() const;
    void applyPreset(const QVariantMap& preset);

    Ui::MaterialTest* form;
    TestPatternRoad jobs;
    TestPatternSessions sessions;
    Protocol* driver;
    UserDevice* device;
    MaterialTestSettings templates;
    bool galvo = true;
    bool firstShow = true;
    bool updating = true;
    ClickModifiers* frameClick;
    MaterialTestPresets store;
    ParamUnitSuffixes unitSuffix;
    MaterialTestGrid generated;
};
