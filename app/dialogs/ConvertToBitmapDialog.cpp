#include "dialogs/ConvertToBitmapDialog.h"
#include "ui_ConvertToBitmapDialog.h"

#include "geometry/Rect2.h"
#include "render/ShapeImageRenderer.h"

#include <QDebug>
#include <QFontMetrics>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {
constexpr double MaximumPixels = 1073741824.0; // 2^30
constexpr double MaximumSide = 32768.0;
constexpr int MaximumDpi = 2000;
constexpr double MmPerInch = 25.4;
constexpr int MessageSide = 1024;
constexpr double PreviewShare = 0.98;
} // namespace

ConvertToBitmapDialog::ConvertToBitmapDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::ConvertToBitmapDialog>()), renderer(renderShapesToImage)
{
    ui->setupUi(this);
    setWindowFlags((windowFlags() | Qt::Window) & ~Qt::WindowContextHelpButtonHint);
    ui->graphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->graphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

ConvertToBitmapDialog::~ConvertToBitmapDialog() = default;

int ConvertToBitmapDialog::maximumDpi(double width, double height, int dpi)
{
    const double pixel = MmPerInch / std::max(dpi, 1);
    const double w = std::max(width, pixel);
    const double h = std::max(height, pixel);
    const double perSquareMm = MaximumPixels / (w * h);
    const int areaLimit = std::min(int(std::sqrt(perSquareMm) * MmPerInch) / 10 * 10, MaximumDpi);
    const int sideLimit = int(MmPerInch * std::min(MaximumSide / w, MaximumSide / h));
    return std::min(areaLimit, sideLimit);
}

void ConvertToBitmapDialog::setup(ShapeImageRenderer* renderSettings, const QList<Shape*>& toRender)
{
    shapes = toRender;
    settings = renderSettings;
    switch (settings->renderMode) {
    case UseCutSettings:
        ui->rbRender_UseCuts->setChecked(true);
        break;
    case FillAll:
        ui->rbRender_FillAll->setChecked(true);
        break;
    default:
        ui->rbRender_NoFill->setChecked(true);
        break;
    }
    scene = new QGraphicsScene(this);
    item = scene->addPixmap(QPixmap());
    ui->graphicsView->setScene(scene);

    Rect2 bounds;
    shapesBounds(shapes, bounds);
    ui->sliderDPI->setMinimum(MinimumDpi);
    ui->sbDPI->setMinimum(MinimumDpi);
    ui->lblDPI_Min->setText(QString::number(MinimumDpi));
    const int maximum = maximumDpi(bounds.w, bounds.h, settings->dpi);
    setMaxDPI(maximum);
    setDPI(std::min(maximum, settings->dpi));
    renderPreview();
}

void ConvertToBitmapDialog::setDPI(int value)
{
    settings->dpi = value;
    const QSignalBlocker sliderQuiet(ui->sliderDPI);
    const QSignalBlocker boxQuiet(ui->sbDPI);
    ui->sliderDPI->setValue(value);
    ui->sbDPI->setValue(value);
}

void ConvertToBitmapDialog::setMaxDPI(int value)
{
    const QSignalBlocker sliderQuiet(ui->sliderDPI);
    const QSignalBlocker boxQuiet(ui->sbDPI);
    ui->sliderDPI->setMaximum(value);
    ui->sbDPI->setMaximum(value);
    ui->lblDPI_Max->setText(QString::number(value));
}

void ConvertToBitmapDialog::renderPreview()
{
    QImage image;
    try {
        image = renderer(*settings, shapes);
    } catch (const std::exception&) {
        qDebug() << "ConvertToBitmap: RenderBitmap threw an exception";
        image = QImage();
    }
    try {
        const bool rendered = !image.isNull();
        if (rendered) {
            pixmap = QPixmap::fromImage(image);
        } else {
            setMaxDPI(settings->dpi);
            showUnrenderable();
        }
        for (QAbstractButton* button : ui->buttonBox->buttons())
            button->setEnabled(rendered);
        updatePreview();
    } catch (const std::exception&) {
        qDebug() << "ConvertToBitmap: PixmapFromImage or Resize threw an exception";
    }
}

void ConvertToBitmapDialog::showUnrenderable()
{
    pixmap = QPixmap(MessageSide, MessageSide);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(48);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    const int middle = MessageSide / 2;
    const int offset = int(1.2 * metrics.height());
    const QString lines[] = {tr("Unable to render at this size."), tr("Please decrease DPI.")};
    painter.drawText((MessageSide - metrics.horizontalAdvance(lines[0])) / 2, middle - offset, lines[0]);
    painter.drawText((MessageSide - metrics.horizontalAdvance(lines[1])) / 2, middle + offset, lines[1]);
}

void ConvertToBitmapDialog::updatePreview()
{
    if (!item || pixmap.isNull())
        return;
    // The view's drawing area (inside its frame): the preview always fits, without scroll bars.
    const QSize view = ui->graphicsView->viewport()->size();
    const QSize area(int(view.width() * PreviewShare), int(view.height() * PreviewShare));
    item->setPixmap(pixmap.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    scene->setSceneRect(item->boundingRect());
}

void ConvertToBitmapDialog::renderTypeFromButtons()
{
    if (ui->rbRender_FillAll->isChecked())
        settings->renderMode = FillAll;
    else if (ui->rbRender_NoFill->isChecked())
        settings->renderMode = Outlines;
    else if (ui->rbRender_UseCuts->isChecked())
        settings->renderMode = UseCutSettings;
    renderPreview();
}

void ConvertToBitmapDialog::on_sliderDPI_valueChanged(int value)
{
    setDPI(value);
    renderPreview();
}

void ConvertToBitmapDialog::on_sbDPI_valueChanged(int value)
{
    setDPI(value);
    renderPreview();
}

void ConvertToBitmapDialog::on_rbRender_FillAll_clicked()
{
    renderTypeFromButtons();
}

void ConvertToBitmapDialog::on_rbRender_NoFill_clicked()
{
    renderTypeFromButtons();
}

void ConvertToBitmapDialog::on_rbRender_UseCuts_clicked()
{
    renderTypeFromButtons();
}

void ConvertToBitmapDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    updatePreview();
}

void ConvertToBitmapDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    updatePreview();
}
