#include "shapedialogs/MeasureToolDialog.h"
#include "ui_MeasureToolDialog.h"

#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "prefs/Preferences.h"

#include "base/DebugLogFlag.h"
#include "base/DisplayUnits.h"
#include "geometry/CubicBezier.h"
#include "shapes/EllipseShape.h"
#include "shapes/path/PathShape.h"

#include <QDebug>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double MeasureMmPerInch = 25.4;
constexpr double SquareMmPerSquareInch = 645.16;
// Below this (mm) a line has no direction worth showing.
constexpr double MinDirectionLength = 0.001;
// How far (mm) a chord's middle may lie from the curve.
constexpr float ChordTolerance = 0.001f;
// The finest step: far from the origin the tolerance nears the resolution of
// the floats, and a step without this floor shrinks until the length sum
// takes millions of chords while the pointer rests on a curve.
constexpr float MinCurveStep = 1.0f / 1024.0f;
// Radii, scales and shear closer than this count as equal or none.
constexpr float CircleTolerance = 1e-4f;

Point2 mirrored(const Preferences* prefs, const Point2& point)
{
    return prefs ? prefs->mirrorPoint(point) : point;
}

double measureDegrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

QString angleText(double degreesValue)
{
    return QStringLiteral("%1°").arg(QLocale().toString(degreesValue, 'f', 1));
}

// The centre and radius of an ellipse drawn as a circle under a transform
// without shear or uneven scale, taken from the shape rather than fitted.
bool circleOfEllipse(Shape& shape, const XForm& world, Point2& centre, double& radius)
{
    const auto* ellipse = dynamic_cast<const EllipseShape*>(&shape);
    if (!ellipse)
        return false;
    const Point2 radii = ellipse->GetSize();
    if (std::abs(radii.x - radii.y) >= CircleTolerance)
        return false;
    float angle = 0.0f;
    float shear = 0.0f;
    Point2 scale;
    world.decompose(angle, centre, scale, shear);
    if (std::abs(scale.x - scale.y) >= CircleTolerance || std::abs(shear) >= CircleTolerance)
        return false;
    radius = double(scale.x) * radii.x;
    return true;
}

} // namespace

double measuredCurveLength(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1)
{
    // Relative to the start, so the floats keep their precision far from the
    // origin and a curve of one point measures exactly 0.
    const Point2 start(0.0f, 0.0f);
    const Point2 a = c0 - p0;
    const Point2 b = c1 - p0;
    const Point2 end = p1 - p0;
    float step = 1.0f / 3.0f;
    while (step / 2.0f >= MinCurveStep) {
        const Point2 through = bezierPoint(start, a, b, end, 2.0f * step);
        if (through == start || pointLineDistance(bezierPoint(start, a, b, end, step), start, through) < ChordTolerance)
            break;
        step /= 2.0f;
    }
    double sum = 0.0;
    Point2 previous = start;
    for (int i = 1;; ++i) {
        const float t = std::min(1.0f, float(i) * step);
        const Point2 next = bezierPoint(start, a, b, end, t);
        sum += std::hypot(double(next.x) - previous.x, double(next.y) - previous.y);
        previous = next;
        if (t >= 1.0f)
            break;
    }
    return sum;
}

MeasureToolDialog::MeasureToolDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), context(context), ui(new Ui::MeasureToolDialog), metric(metricDesignUnits())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

MeasureToolDialog::~MeasureToolDialog()
{
    delete ui;
}

void MeasureToolDialog::setShape(Shape* measured)
{
    shape = measured;
    mode = measured ? Mode::Shape : Mode::Nothing;
    updateValues();
}

void MeasureToolDialog::setSegment(Shape* measured, int primitive)
{
    shape = measured;
    segmentIndex = primitive;
    mode = Mode::Segment;
    updateValues();
}

void MeasureToolDialog::setPoints(const Point2& from, const Point2& to)
{
    pointA = from;
    pointB = to;
    mode = Mode::Points;
    shape = nullptr;
    updateValues();
}

void MeasureToolDialog::updateValues()
{
    if (!shape || mode == Mode::Nothing)
        clearShapeFigures();
    decimals = metric ? 2 : 4;
    if (shape && shape != lastShape)
        showShapeFigures();
    if (mode == Mode::Segment)
        showSegmentFigures();
    else if (mode == Mode::Points)
        showPointFigures();
}

void MeasureToolDialog::clearShapeFigures()
{
    for (QLabel* label : {ui->lblArea, ui->lblNodes, ui->lblLines, ui->lblCurves, ui->lblPerimeter, ui->lblWidth,
                          ui->lblHeight, ui->lblClosedOpen, ui->lblArcCenter, ui->lblArcRadius})
        label->clear();
    // A drag keeps its own figures while the shape ones go.
    if (mode != Mode::Points)
        for (QLabel* label : {ui->lblStartPt, ui->lblEndPt, ui->lblLength, ui->lblDifference, ui->lblAngle})
            label->clear();
    lastShape = nullptr;
}

void MeasureToolDialog::showShapeFigures()
{
    const bool closed = shape->IsClosed();
    double area = 0.0;
    double perimeter = 0.0;
    double width = 0.0;
    double height = 0.0;
    int nodes = 0;
    int lines = 0;
    int curves = 0;
    if (PathShape* path = shape->GetPath()) {
        const XForm world = shape->GetWorldTransform();
        area = closed ? std::abs(double(path->SignedArea(world))) : 0.0;
        perimeter = path->PathLength(world);
        const Rect2& bounds = shape->Bounds();
        width = bounds.w;
        height = bounds.h;
        nodes = int(path->verts.size());
        for (const PathPrim& prim : path->prims)
            ++(prim.isBezier() ? curves : lines);
    }
    ui->lblArea->setText(metric ? tr("%1 mm^2").arg(QLocale().toString(area, 'f', decimals))
                                : tr("%1 in^2").arg(QLocale().toString(area / SquareMmPerSquareInch, 'f', decimals)));
    ui->lblPerimeter->setText(lengthWithUnit(perimeter));
    ui->lblWidth->setText(lengthWithUnit(width));
    ui->lblHeight->setText(lengthWithUnit(height));
    ui->lblNodes->setText(QString::number(nodes));
    ui->lblLines->setText(QString::number(lines));
    ui->lblCurves->setText(QString::number(curves));
    ui->lblClosedOpen->setText(closed ? tr("Closed") : tr("Open"));
    lastShape = shape;
}

void MeasureToolDialog::showSegmentFigures()
{
    PathShape* path = shape ? shape->GetPath() : nullptr;
    if (!path || segmentIndex < 0 || segmentIndex >= int(path->prims.size()))
        return;
    const XForm world = shape->GetWorldTransform();
    const PathPrim& prim = path->prims.at(segmentIndex);
    const PathVert& from = path->verts.at(prim.p0);
    const PathVert& to = path->verts.at(prim.p1);
    const Point2 s = world.map(from.pos());
    const Point2 e = world.map(to.pos());
    const Point2 d = e - s;
    ui->lblStartPt->setText(pair(s));
    ui->lblEndPt->setText(pair(e));
    ui->lblDifference->setText(pair(d));
    if (!prim.isBezier()) {
        const double squared = double(d.x) * d.x + double(d.y) * d.y;
        const double len = squared < 1e-11 ? 0.0 : std::sqrt(squared);
        ui->lblLength->setText(lengthWithUnit(len));
        showDirection(d, len);
        ui->lblArcCenter->clear();
        ui->lblArcRadius->clear();
        return;
    }
    const Point2 c0 = world.map(from.c0());
    const Point2 c1 = world.map(to.c1());
    Point2 centre;
    double radius = 0.0;
    bool arc = circleOfEllipse(*shape, world, centre, radius);
    if (!arc) {
        QPointF fitted;
        arc = bezierAsArc(QPointF(s.x, s.y), QPointF(c0.x, c0.y), QPointF(c1.x, c1.y), QPointF(e.x, e.y), fitted,
                          radius);
        centre = Point2(float(fitted.x()), float(fitted.y()));
    }
    if (arc) {
        showArc(centre, radius, s, e);
    } else {
        ui->lblArcCenter->clear();
        ui->lblArcRadius->clear();
        ui->lblAngle->clear();
    }
    ui->lblLength->setText(lengthWithUnit(measuredCurveLength(s, c0, c1, e)));
}

void MeasureToolDialog::showArc(const Point2& centre, double radius, const Point2& from, const Point2& to)
{
    ui->lblArcCenter->setText(pair(centre));
    ui->lblArcRadius->setText(lengthWithUnit(radius));
    const Point2 u = (from - centre).normalized();
    const Point2 v = (to - centre).normalized();
    const double dot = std::clamp(double(u.x) * v.x + double(u.y) * v.y, -1.0, 1.0);
    ui->lblAngle->setText(angleText(measureDegrees(std::acos(dot))));
}

void MeasureToolDialog::showPointFigures()
{
    const Point2 d = pointB - pointA;
    const double len = std::hypot(double(d.x), double(d.y));
    ui->lblStartPt->setText(pair(pointA));
    ui->lblEndPt->setText(pair(pointB));
    ui->lblLength->setText(lengthWithUnit(len));
    ui->lblDifference->setText(pair(d));
    showDirection(d, len);
}

void MeasureToolDialog::showDirection(const Point2& difference, double len)
{
    if (len <= MinDirectionLength) {
        ui->lblAngle->clear();
        return;
    }
    // The angle as the machine sees it: a mirrored axis turns it over.
    const Point2 m = mirrored(context.preferences(), difference);
    ui->lblAngle->setText(angleText(measureDegrees(std::atan2(double(m.y), double(m.x)))));
}

QString MeasureToolDialog::length(double mm) const
{
    return QLocale().toString(metric ? mm : mm / MeasureMmPerInch, 'f', decimals);
}

QString MeasureToolDialog::lengthWithUnit(double mm) const
{
    return QStringLiteral("%1 %2").arg(length(mm), metric ? QStringLiteral("mm") : QStringLiteral("in"));
}

QString MeasureToolDialog::pair(const Point2& mm) const
{
    return QStringLiteral("%1x, %2y").arg(length(mm.x), length(mm.y));
}

bool MeasureToolDialog::metricDesignUnits() const
{
    return context.project().designUnits().isMetric();
}

void MeasureToolDialog::showUnitsButton()
{
    ui->pbUnits->setText(metric ? QStringLiteral("mm") : QStringLiteral("in"));
}

void MeasureToolDialog::on_pbUnits_clicked()
{
    metric = !metric;
    lastShape = nullptr;
    showUnitsButton();
    updateValues();
}

void MeasureToolDialog::on_MeasureToolDialog_finished(int)
{
    if (Preferences* prefs = context.preferences()) {
        prefs->MeasurePosX = float(pos().x());
        prefs->MeasurePosY = float(pos().y());
    }
}

void MeasureToolDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    const Preferences* prefs = context.preferences();
    const bool shift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
    if (prefs && !shift && prefs->MeasurePosX >= 0.0f) {
        if (debugLogFlag())
            qDebug() << "restoring measure window";
        const QPoint at(int(prefs->MeasurePosX), int(prefs->MeasurePosY));
        if (QGuiApplication::screenAt(at))
            move(at);
    }
    metric = metricDesignUnits();
    showUnitsButton();
    firstShow = false;
}
