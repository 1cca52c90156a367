// The editor's pictures and read-outs: the scan patterns of the fill and
// image pages (ScanPatternPreview), the dither sample and the overscan distance.
#include "dialogs/CutSettingEdit.h"

#include "ui_CutSettingEdit.h"

#include "base/DisplayUnits.h"
#include "device/UserDevice.h"
#include "dialogs/CutSettingPictures.h"
#include "dialogs/ScanPatternPreview.h"
#include "image/DitherMode.h"
#include "laser/framework/Protocol.h"
#include "theme/Core_Theme.h"

// The scan patterns turn with a device that mirrors one axis.
void CutSettingEdit::showScanPatterns()
{
    scanPatterns = new ScanPatternPreview(
        *this, {ui->cbBiDirectional, ui->sbAngle, ui->lblScanVecPattern}, ui->cbCrossHatch,
        {ui->cbImgBiDir, ui->sbImgAngle, ui->lblScanImgPattern}, [this](ScanPatternStyle& style) {
            style.background = appTheme().paletteColor(QPalette::Button, QPalette::Active);
            style.darkTheme = appTheme().colorScheme() == 1;
            const UserDevice* device = driver ? driver->attachedDevice() : nullptr;
            style.flipped = device && device->MirrorX != device->MirrorY;
        });
}

void CutSettingEdit::redrawShownPattern(int type)
{
    if (type == CutType_Image)
        scanPatterns->redraw(true, false);
    else if (type == CutType_Scan || type == CutType_Offset)
        scanPatterns->redraw(false, type == CutType_Offset);
}

void CutSettingEdit::redrawDitherPreview()
{
    if (ditherSource.isNull())
        ditherSource = ditherSampleSource(devicePixelRatioF());
    const int mode = ui->cbImgMode->currentIndex();
    DitherSampleStyle style;
    style.mode = mode;
    style.halftoneCells = ui->sbHalftoneCells->value();
    style.halftoneAngle = ui->sbHalftoneAngle->value();
    QPixmap sample = QPixmap::fromImage(ditherSample(ditherSource, style));
    sample.setDevicePixelRatio(devicePixelRatioF());
    ui->lblDitherDesc->setText(ditherModeHelpText(mode));
    ui->lblDitherPreview->setPixmap(sample);
    for (QWidget* widget : {static_cast<QWidget*>(ui->rbIndependent_Image),
                            static_cast<QWidget*>(ui->rbMergeGroups_Image), static_cast<QWidget*>(ui->rbMergeAll_Image)})
        widget->setEnabled(mode != Dither_Grayscale);
    const bool halftone = mode == Dither_Halftone && !ui->cbPassThrough->isChecked();
    for (QWidget* widget : {static_cast<QWidget*>(ui->lblHalftoneCells), static_cast<QWidget*>(ui->sbHalftoneCells),
                            static_cast<QWidget*>(ui->lblHalftoneAngle), static_cast<QWidget*>(ui->sbHalftoneAngle)})
        widget->setEnabled(halftone);
}

void CutSettingEdit::on_sbHalftoneCells_valueChanged(double)
{
    redrawDitherPreview();
}

void CutSettingEdit::on_sbHalftoneAngle_valueChanged(double)
{
    redrawDitherPreview();
}

// The distance the head runs past each scan line's ends, in display units.
void CutSettingEdit::updateOverscanLabels()
{
    if (driver && !driver->SupportsOverscanPercent())
        return;
    const auto distance = [&](const QDoubleSpinBox* percent) {
        const double mmPerSecond = ui->sbSpeed->value() / units.speedFactor;
        return QString::asprintf("%2.2f", percent->value() * mmPerSecond / 100.0 * units.distanceFactor)
               + units.unitAbbrev;
    };
    const int type = working.subLayers.at(std::clamp(subIndex, 0, int(working.subLayers.size()) - 1)).type;
    const bool fill = type == CutType_Scan;
    ui->lblOverscanSuffix->setText(ui->cbOverscan->isChecked() && fill ? distance(ui->sbOverscan) : QString());
    ui->lblOverscanSuffix_Image->setText(ui->cbOverscan_Image->isChecked() && type == CutType_Image
                                             ? distance(ui->sbOverscan_Image)
                                             : QString());
}

void CutSettingEdit::on_sbOverscan_valueChanged(double)
{
    updateOverscanLabels();
}

void CutSettingEdit::on_sbOverscan_Image_valueChanged(double)
{
    updateOverscanLabels();
}

void CutSettingEdit::on_sbSpeed_valueChanged(double)
{
    updateOverscanLabels();
}
