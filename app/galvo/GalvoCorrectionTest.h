#pragma once

#include "galvo/GalvoCorrectionTables.h"

#include <QDialog>
#include <QPointF>

class QDoubleSpinBox;
class QLabel;
class QPainter;

// A development preview of the galvo lens correction: from six factors it
// builds both correction tables, maps a 3 x 3 grid of a test box through
// them, draws the distorted box with its centre cross on a picture of the
// whole galvo field and logs the distances a user would measure on such a
// marked box. It changes no setting and sends nothing to a machine.
class GalvoCorrectionTest : public QDialog
{
    Q_OBJECT
public:
    explicit GalvoCorrectionTest(QWidget* parent = nullptr);

    const GalvoCorrectionTables& tables() const { return correction; }
    // The picture last drawn (null before the first update).
    QImage picture() const;

public slots:
    void UpdateBoth();
    void UpdateView();
    void ComputeDistortionCorrection();

private slots:
    void on_sbField_valueChanged(double);
    void on_sbSize_valueChanged(double);
    void on_sbXScale_valueChanged(double);
    void on_sbYScale_valueChanged(double);
    void on_sbXBulge_valueChanged(double);
    void on_sbYBulge_valueChanged(double);
    void on_sbXTrap_valueChanged(double);
    void on_sbYTrap_valueChanged(double);
    void on_sbXSkew_valueChanged(double);
    void on_sbYSkew_valueChanged(double);

private:
    void buildForm();
    QPointF mapPoint(const QPointF& galvoPoint) const;
    void drawCorrectedLine(QPainter& painter, const QPointF& from, const QPointF& to) const;
    void logDistances(const QPointF (&marks)[9]) const;
    static void logSolverSample();

    float axisFactorX = 1.0f;
    float axisFactorY = 1.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    GalvoCorrectionTables::Factors factors;
    GalvoCorrectionTables correction;

    QLabel* lblImage = nullptr;
    QDoubleSpinBox* sbField = nullptr;
    QDoubleSpinBox* sbSize = nullptr;
    QDoubleSpinBox* sbXScale = nullptr;
    QDoubleSpinBox* sbXBulge = nullptr;
    QDoubleSpinBox* sbXTrap = nullptr;
    QDoubleSpinBox* sbXSkew = nullptr;
    QDoubleSpinBox* sbYScale = nullptr;
    QDoubleSpinBox* sbYBulge = nullptr;
    QDoubleSpinBox* sbYTrap = nullptr;
    QDoubleSpinBox* sbYSkew = nullptr;
};
