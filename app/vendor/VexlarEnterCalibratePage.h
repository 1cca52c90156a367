#pragma once

#include <QWizardPage>

class QDoubleSpinBox;
class QJsonObject;
class QLabel;

// Page 4 of the Vexlar 2 calibration: the labels of the thinnest vertical and
// horizontal lines, whose mean is the focus offset ("CalibrationZOffset", mm).
// Entering the page shows the stored offset in both boxes; Next stores the
// mean in the wizard's device record.
class VexlarEnterCalibratePage : public QWizardPage
{
    Q_OBJECT
public:
    explicit VexlarEnterCalibratePage(QWidget* parent = nullptr);

    void initializePage() override;
    bool validatePage() override;

    // The mean of the two boxes, in float as it is stored.
    float offset() const;

private:
    void showComputedValue();

    QDoubleSpinBox* sbCalibrateVertical = nullptr;
    QDoubleSpinBox* sbCalibrateHorizontal = nullptr;
    QLabel* lblComputedCalibration = nullptr;
    // The device record's settings, taken from the wizard on entering.
    QJsonObject* settings = nullptr;
};

// Page 3 of the Vexlar Pro calibration: the label of the thinnest point,
// stored as the focus offset.
class Vexlar3EnterCalibratePage : public QWizardPage
{
    Q_OBJECT
public:
    explicit Vexlar3EnterCalibratePage(QWidget* parent = nullptr);

    void initializePage() override;
    bool validatePage() override;

private:
    QDoubleSpinBox* sbCalibrate = nullptr;
    QJsonObject* settings = nullptr;
};
