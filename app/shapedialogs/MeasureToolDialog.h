#pragma once

#include "canvas/MeasureReadout.h"

#include "geometry/Point2.h"

#include <QDialog>

namespace Ui {
class MeasureToolDialog;
}
class AppContext;
class PathShape;

// The "Measurement" window beside the measure tool: the figures of the shape
// under the pointer (counts, perimeter, size, closed or open, area), of the
// path segment under it (ends, length, angle, and the circle a curve
// follows) or of the line the user drags. It stores nothing but its position.
class MeasureToolDialog : public QDialog, public MeasureReadout
{
    Q_OBJECT
public:
    explicit MeasureToolDialog(AppContext& context, QWidget* parent = nullptr);
    ~MeasureToolDialog() override;

    void setShape(Shape* shape) override;
    void setSegment(Shape* shape, int primitive) override;
    void setPoints(const Point2& from, const Point2& to) override;
    void updateValues();

private slots:
    void on_MeasureToolDialog_finished(int result);
    void on_pbUnits_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Mode { Nothing, Shape, Segment, Points };

    void clearShapeFigures();
    void showShapeFigures();
    void showSegmentFigures();
    void showPointFigures();
    // The angle label for a difference of two points, none for a very short one.
    void showDirection(const Point2& difference, double length);
    void showArc(const Point2& centre, double radius, const Point2& from, const Point2& to);
    QString length(double mm) const;
    QString lengthWithUnit(double mm) const;
    QString pair(const Point2& mm) const;
    void showUnitsButton();
    bool metricDesignUnits() const;

    AppContext& context;
    Ui::MeasureToolDialog* ui;
    int decimals = 0;
    Mode mode = Mode::Nothing;
    bool metric = true;
    bool firstShow = true;
    Shape* shape = nullptr;
    Shape* lastShape = nullptr;
    int segmentIndex = 0;
    Point2 pointA;
    Point2 pointB;
};

// The length of a cubic curve as chords whose middles lie within a
// thousandth of a millimetre of the curve, at most 1024 of them.
double measuredCurveLength(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1);
