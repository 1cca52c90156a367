#pragma once

#include <QDialog>

class QDoubleSpinBox;

// "Adjust Galvo Field Size": the user picks a new field size for a galvo
// lens, up to the largest one at which neither galvo scale passes 100 %, and
// both scales follow in the same proportion so that marked sizes stay true.
// It writes no device setting: the galvo device settings dialog fills it
// (fill, or the members and boxes itself), runs it and on OK reads the new
// field and scales. Sizes in mm, scales as fractions (1.0 is 100 %).
class CalibrateGalvoFieldDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CalibrateGalvoFieldDialog(QWidget* parent = nullptr);

    // The current field and scales as the caller has them: the maximum is
    // computed, shown and made the limit of the new field box.
    void fill(float field, float scale1, float scale2);
    // Shows the members in the boxes.
    void updateControls();

    float currentFieldSize = 100.0f;
    float newFieldSize = 100.0f;
    float maximumFieldSize = 1000.0f;
    float currentGalvo1Scale = 1.0f;
    float newGalvo1Scale = 1.0f;
    float currentGalvo2Scale = 1.0f;
    float newGalvo2Scale = 1.0f;

private slots:
    void on_sbNewField_valueChanged(double value);

private:
    void buildForm();

    QDoubleSpinBox* sbNewField = nullptr;
    QDoubleSpinBox* sbCurrentField = nullptr;
    QDoubleSpinBox* sbMaximumField = nullptr;
    QDoubleSpinBox* sbG1Scale = nullptr;
    QDoubleSpinBox* sbG2Scale = nullptr;
};
