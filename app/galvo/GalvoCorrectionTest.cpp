#include "galvo/GalvoCorrectionTest.h"

#include "geometry/XForm.h"
#include "laser/galvo/GalvoCorrectionSolver.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cmath>

namespace {

constexpr int previewSide = 512;
constexpr double previewUnitsPerPixel = 128.0;

struct PreviewBox {
    const char* name;
    const char* label;
    double low, high, step;
    int decimals;
    double value;
    const char* suffix;
};

QPointF previewPosition(const QPointF& galvo)
{
    return {galvo.x() / previewUnitsPerPixel + previewSide / 2, galvo.y() / previewUnitsPerPixel + previewSide / 2};
}

QPoint previewPixel(const QPointF& p)
{
    return {int(p.x()), int(p.y())};
}

double markDistance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

GalvoCorrectionTest::GalvoCorrectionTest(QWidget* parent) : QDialog(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
    QTimer::singleShot(10, this, &GalvoCorrectionTest::UpdateBoth);
}

void GalvoCorrectionTest::buildForm()
{
    setWindowTitle(tr("Dialog"));
    resize(739, 526);
    auto* grid = new QGridLayout(this);
    lblImage = new QLabel(this);
    lblImage->setObjectName(QStringLiteral("lblImage"));
    lblImage->setScaledContents(true);
    grid->addWidget(lblImage, 0, 0, 12, 1);
    grid->setColumnStretch(0, 1);
    const PreviewBox specs[] = {
        {"sbField", QT_TR_NOOP("Field"), 0, 500, 5, 2, 110, "mm"},
        {"sbSize", QT_TR_NOOP("Size"), 0, 500, 5, 2, 80, "mm"},
        {"sbXScale", QT_TR_NOOP("X Scale"), 0, 200, 1, 2, 100, ""},
        {"sbXBulge", QT_TR_NOOP("X Bulge"), 0.875, 1.125, 0.005, 3, 1, ""},
        {"sbXTrap", QT_TR_NOOP("X Trapezoid"), 0.875, 1.125, 0.005, 3, 1, ""},
        {"sbXSkew", QT_TR_NOOP("X Skew"), 0.875, 1.125, 0.005, 3, 1, ""},
        {"sbYScale", QT_TR_NOOP("Y Scale"), 0, 200, 1, 2, 100, ""},
        {"sbYBulge", QT_TR_NOOP("Y Bulge"), 0.875, 1.125, 0.005, 3, 1, ""},
        {"sbYTrap", QT_TR_NOOP("Y Trapezoid"), 0.875, 1.125, 0.005, 3, 1, ""},
        {"sbYSkew", QT_TR_NOOP("Y Skew"), 0.875, 1.125, 0.005, 3, 1, ""},
    };
    QDoubleSpinBox** boxes[] = {&sbField, &sbSize,   &sbXScale, &sbXBulge, &sbXTrap,
                                &sbXSkew, &sbYScale, &sbYBulge, &sbYTrap,  &sbYSkew};
    int row = 0;
    for (size_t k = 0; k < std::size(specs); ++k) {
        if (k == 6) {
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            grid->addWidget(line, row++, 1, 1, 2);
        }
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(QLatin1String(specs[k].name));
        box->setRange(specs[k].low, specs[k].high);
        box->setSingleStep(specs[k].step);
        box->setDecimals(specs[k].decimals);
        box->setValue(specs[k].value);
        box->setSuffix(QLatin1String(specs[k].suffix));
        grid->addWidget(new QLabel(tr(specs[k].label), this), row, 1);
        grid->addWidget(box, row++, 2);
        *boxes[k] = box;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, row, 1, 1, 2);
}

QImage GalvoCorrectionTest::picture() const
{
    return lblImage->pixmap().toImage();
}

void GalvoCorrectionTest::UpdateBoth()
{
    ComputeDistortionCorrection();
    UpdateView();
}

void GalvoCorrectionTest::ComputeDistortionCorrection()
{
    factors.bulgeX = float(sbXBulge->value());
    factors.bulgeY = float(sbYBulge->value());
    factors.skewX = float(sbXSkew->value());
    factors.skewY = float(sbYSkew->value());
    factors.trapezoidX = float(sbXTrap->value());
    factors.trapezoidY = float(sbYTrap->value());
    correction.compute(factors);
}

QPointF GalvoCorrectionTest::mapPoint(const QPointF& galvoPoint) const
{
    return correction.mapPoint(galvoPoint);
}

void GalvoCorrectionTest::drawCorrectedLine(QPainter& painter, const QPointF& from, const QPointF& to) const
{
    QPointF previous = previewPosition(mapPoint(from));
    for (int i = 1; i <= 8; ++i) {
        const QPointF next = previewPosition(mapPoint(from + i * (to - from) * 0.125));
        painter.drawLine(previewPixel(previous), previewPixel(next));
        previous = next;
    }
}

void GalvoCorrectionTest::UpdateView()
{
    const double field = sbField->value();
    const double size = sbSize->value();
    axisFactorX = axisFactorY = 1.0f;
    scaleX = float(sbXScale->value() / 100.0);
    scaleY = float(sbYScale->value() / 100.0);
    QImage image(previewSide, previewSide, QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    // A field of 0 has no galvo units per mm: the picture stays empty.
    if (field <= 0.0) {
        lblImage->setPixmap(QPixmap::fromImage(image));
        return;
    }
    const double c = 65535.0 / field;
    const XForm view(float(axisFactorX * c), 0.0f, 0.0f, float(axisFactorY * c), 0.0f, 0.0f);
    const XForm back = view.inverted();
    QPointF galvo[9];
    QPointF marks[9];
    for (int r = -1; r <= 1; ++r) {
        for (int q = -1; q <= 1; ++q) {
            const Point2 nominal = view.map(Point2(float(q * size / 2), float(r * size / 2)));
            const int k = 3 * (q + 1) + (r + 1);
            galvo[k] = QPointF(nominal.x * scaleX, nominal.y * scaleY);
            const QPointF mapped = mapPoint(galvo[k]);
            const Point2 mm = back.map(Point2(float(mapped.x()), float(mapped.y())));
            marks[k] = QPointF(mm.x, mm.y);
        }
    }
    logDistances(marks);
    QPainter painter(&image);
    for (int r = 0; r < 3; ++r)
        drawCorrectedLine(painter, galvo[r], galvo[6 + r]);
    for (int q = 0; q < 3; ++q)
        drawCorrectedLine(painter, galvo[3 * q], galvo[3 * q + 2]);
    painter.end();
    lblImage->setPixmap(QPixmap::fromImage(image));
    logSolverSample();
}

void GalvoCorrectionTest::logDistances(const QPointF (&m)[9]) const
{
    qDebug() << "-------------------------";
    qDebug() << "htop=" << markDistance(m[0], m[6]);
    qDebug() << "hmid=" << markDistance(m[1], m[7]);
    qDebug() << "hbot=" << markDistance(m[2], m[8]);
    qDebug() << "vlft=" << markDistance(m[0], m[2]);
    qDebug() << "vmid=" << markDistance(m[3], m[5]);
    qDebug() << "vrgt=" << markDistance(m[6], m[8]);
    qDebug() << "dia\\=" << markDistance(m[0], m[8]);
    qDebug() << "dia/=" << markDistance(m[2], m[6]);
}

void GalvoCorrectionTest::logSolverSample()
{
    // A fixed, slightly distorted 160 mm box in a 175 mm field: the solver logs its results.
    GalvoCorrectionSolver solver;
    solver.setup(175.0f, 0.9142857f);
    const QPointF sample[3][3] = {{{-87.5, 96}, {-91.7, 0}, {-87.8, -96}},
                                  {{0, 93.5}, {0, 0}, {0, -93.5}},
                                  {{88, 95}, {91.9, 0}, {88, -95}}};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            solver.setMeasured(column, row, sample[column][row]);
    solver.solve();
}

void GalvoCorrectionTest::on_sbField_valueChanged(double) { UpdateView(); }
void GalvoCorrectionTest::on_sbSize_valueChanged(double) { UpdateView(); }
void GalvoCorrectionTest::on_sbXScale_valueChanged(double) { UpdateView(); }
void GalvoCorrectionTest::on_sbYScale_valueChanged(double) { UpdateView(); }
void GalvoCorrectionTest::on_sbXBulge_valueChanged(double) { UpdateBoth(); }
void GalvoCorrectionTest::on_sbYBulge_valueChanged(double) { UpdateBoth(); }
void GalvoCorrectionTest::on_sbXTrap_valueChanged(double) { UpdateBoth(); }
void GalvoCorrectionTest::on_sbYTrap_valueChanged(double) { UpdateBoth(); }
void GalvoCorrectionTest::on_sbXSkew_valueChanged(double) { UpdateBoth(); }
void GalvoCorrectionTest::on_sbYSkew_valueChanged(double) { UpdateBoth(); }
