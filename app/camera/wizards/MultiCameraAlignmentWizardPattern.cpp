// The pattern page: the three size boxes and the bed drawing kept within the
// procedure's limits, the presets, and the geometry written into the
// camera's target layout. Every write here blocks the signals of what it
// writes, so no write re-enters these routines or the drawing's signals.
#include "camera/wizards/MultiCameraAlignmentWizard.h"
#include "ui_MultiCameraAlignmentWizard.h"

#include "context/AppContext.h"
#include "context/ProjectSession.h"

#include "base/DisplayUnits.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCameraAlignmentLayout.h"
#include "player/StreamPlayer.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace {

constexpr double minShare = 0.01;
constexpr double minPresetShare = 0.1;
constexpr double presetTagMm = 20.0;
constexpr QSizeF noDeviceBed{500.0, 500.0};

enum PresetCode : int { CustomPreset = 1, CenterPreset = 4, FitBedPreset = 5, LeftHalfPreset = 6, RightHalfPreset = 7 };

struct Preset {
    const char* name;
    int code;
    double width, height, offsetX, offsetY;
};
constexpr Preset presets[] = {
    {QT_TRANSLATE_NOOP("MultiCameraAlignmentWizard", "Custom"), CustomPreset, 0, 0, 0, 0},
    {QT_TRANSLATE_NOOP("MultiCameraAlignmentWizard", "Center"), CenterPreset, 0.5, 0.5, 0, 0},
    {QT_TRANSLATE_NOOP("MultiCameraAlignmentWizard", "Fit Entire Bed"), FitBedPreset, 0.9, 0.9, 0, 0},
    {QT_TRANSLATE_NOOP("MultiCameraAlignmentWizard", "Two Zones - Left Half"), LeftHalfPreset, 0.3, 0.5, -0.25, 0},
    {QT_TRANSLATE_NOOP("MultiCameraAlignmentWizard", "Two Zones - Right Half"), RightHalfPreset, 0.3, 0.5, 0.25, 0},
};

double share(double length, double side, double least)
{
    return std::clamp(length / side, least, 1.0);
}

int presetItemForCode(int code)
{
    for (int item = 1; item < int(std::size(presets)); ++item)
        if (presets[item].code == code)
            return item;
    return 0;
}

} // namespace

float MultiCameraAlignmentWizard::designFactor() const
{
    return context.project().designUnits().distanceFactor;
}

double MultiCameraAlignmentWizard::boxMm(const QDoubleSpinBox* box) const
{
    return double(float(box->value()) / designFactor());
}

void MultiCameraAlignmentWizard::showMm(QDoubleSpinBox* box, double mm) const
{
    const QSignalBlocker blocker(box);
    box->setValue(double(float(mm) * designFactor()));
}

QSizeF MultiCameraAlignmentWizard::bedSize() const
{
    const UserDevice* record = device();
    return record ? QSizeF(record->Width, record->Height) : noDeviceBed;
}

void MultiCameraAlignmentWizard::setUpPatternBoxes()
{
    const DisplayUnits& units = context.project().designUnits();
    const float f = units.distanceFactor;
    const QString suffix = QLatin1Char(' ') + units.unitAbbrev;
    const QSizeF bed = bedSize();
    const double tagMm = ui->sbTagSize->value(); // the form's value, taken as millimetres
    const QSignalBlocker tagBlock(ui->sbTagSize);
    ui->sbTagSize->setRange(1.0 * f, 100.0 * f);
    ui->sbTagSize->setSingleStep(1.0);
    ui->sbTagSize->setDecimals(1);
    ui->sbTagSize->setSuffix(suffix);
    ui->sbTagSize->setValue(tagMm * f);
    for (QDoubleSpinBox* box : {ui->sbPatternSize, ui->sbPatternHeight}) {
        const QSignalBlocker blocker(box);
        box->setRange(1.0 * f, 10000.0 * f);
        box->setSingleStep(10.0);
        box->setDecimals(1);
        box->setSuffix(suffix);
    }
    showMm(ui->sbPatternSize, 0.8 * bed.width());
    showMm(ui->sbPatternHeight, 0.8 * bed.height());
}

void MultiCameraAlignmentWizard::setupPatternPage()
{
    UserDevice* record = device();
    if (!record)
        return;
    if (!patternScaleWidget) {
        auto* layout = new QVBoxLayout(ui->patternScaleWidgetPlaceholder);
        layout->setContentsMargins(0, 0, 0, 0);
        patternScaleWidget = new PatternScaleWidget(ui->patternScaleWidgetPlaceholder);
        layout->addWidget(patternScaleWidget);
        connect(patternScaleWidget, &PatternScaleWidget::patternScaleChanged, this,
                &MultiCameraAlignmentWizard::onPatternScaleChanged);
        connect(patternScaleWidget, &PatternScaleWidget::patternPositionChanged, this,
                [this](Point2 centre) { onPatternPositionChanged(QPointF(centre.x, centre.y)); });
    }
    if (!presetsFilled) {
        const QSignalBlocker blocker(ui->cbPatternPreset);
        ui->cbPatternPreset->clear();
        for (const Preset& preset : presets)
            ui->cbPatternPreset->addItem(QIcon(), tr(preset.name));
        presetsFilled = true;
    }
    patternScaleWidget->setBedSize(Point2(record->Width, record->Height));
    if (procedure && procedure->streamPlayer()) {
        const Vision::OverlayResolution resolution = procedure->streamPlayer()->overlayResolution();
        patternScaleWidget->setOverlayResolution(resolution.pixelsPerMm, resolution.qualityStep, resolution.referenceWidth);
    }
}

void MultiCameraAlignmentWizard::setBedViewScale(double sx, double sy)
{
    if (!patternScaleWidget)
        return;
    const QSignalBlocker blocker(patternScaleWidget);
    patternScaleWidget->setPatternScale(sx, sy);
}

void MultiCameraAlignmentWizard::updatePatternLimits()
{
    if (!procedure)
        return;
    const QSizeF bed = bedSize();
    const auto w = float(bed.width());
    const auto h = float(bed.height());
    const AlignmentPatternRules& rules = procedure->patternRules();
    const float f = designFactor();
    const QSignalBlocker tagBlock(ui->sbTagSize);
    const QSignalBlocker widthBlock(ui->sbPatternSize);
    const QSignalBlocker heightBlock(ui->sbPatternHeight);
    ui->sbTagSize->setRange(rules.minTagSize() * f, rules.maxTagSize(w, h) * f);
    ui->sbPatternSize->setRange(rules.minPatternSize(w, h) * f, rules.maxPatternSize(w, h) * f);
    ui->sbPatternHeight->setRange(rules.minPatternSize(w, h) * f, rules.maxPatternSize(w, h) * f);
    const UserDevice* record = device();
    if (patternScaleWidget && record && record->Width > 0.0f) {
        const PatternGeometry geometry = rules.defaultPatternGeometry(w, h);
        setBedViewScale(share(geometry.width, record->Width, minShare), share(geometry.height, record->Height, minShare));
        showMm(ui->sbPatternSize, geometry.width);
        showMm(ui->sbPatternHeight, geometry.height);
        showMm(ui->sbTagSize, geometry.tag);
        patternScale = patternScaleWidget->patternScaleX();
    }
    const bool overhead = procedure->mountType() == 1;
    ui->lbPatternPreset->setVisible(overhead);
    ui->cbPatternPreset->setVisible(overhead);
}

void MultiCameraAlignmentWizard::on_sbPatternSize_valueChanged(double value)
{
    const UserDevice* record = device();
    if (!record || !(record->Width > 0.0f) || !procedure)
        return;
    const PatternGeometry result = procedure->patternRules().clampPatternGeometry(
        {double(float(value) / designFactor()), boxMm(ui->sbPatternHeight), boxMm(ui->sbTagSize)}, record->Width,
        record->Height);
    if (patternScaleWidget)
        setBedViewScale(share(result.width, record->Width, minShare), patternScaleWidget->patternScaleY());
    showMm(ui->sbPatternSize, result.width);
    showMm(ui->sbTagSize, result.tag);
    refreshPatternPreview();
}

void MultiCameraAlignmentWizard::on_sbPatternHeight_valueChanged(double value)
{
    const UserDevice* record = device();
    if (!record || !(record->Height > 0.0f) || !procedure)
        return;
    const PatternGeometry result = procedure->patternRules().clampPatternGeometry(
        {boxMm(ui->sbPatternSize), double(float(value) / designFactor()), boxMm(ui->sbTagSize)}, record->Width,
        record->Height);
    if (patternScaleWidget)
        setBedViewScale(patternScaleWidget->patternScaleX(), share(result.height, record->Height, minShare));
    showMm(ui->sbPatternHeight, result.height);
    showMm(ui->sbTagSize, result.tag);
    refreshPatternPreview();
}

void MultiCameraAlignmentWizard::on_sbTagSize_valueChanged(double value)
{
    const UserDevice* record = device();
    if (record && procedure) {
        const PatternGeometry result = procedure->patternRules().clampPatternGeometry(
            {boxMm(ui->sbPatternSize), boxMm(ui->sbPatternHeight), double(float(value) / designFactor())},
            record->Width, record->Height);
        if (patternScaleWidget && record->Width > 0.0f && record->Height > 0.0f)
            setBedViewScale(share(result.width, record->Width, minShare), share(result.height, record->Height, minShare));
        showMm(ui->sbPatternSize, result.width);
        showMm(ui->sbPatternHeight, result.height);
        showMm(ui->sbTagSize, result.tag);
    }
    refreshPatternPreview();
}

void MultiCameraAlignmentWizard::onPatternScaleChanged(double value)
{
    const UserDevice* record = device();
    if (!record || !patternScaleWidget)
        return;
    showMm(ui->sbPatternSize, record->Width * patternScaleWidget->patternScaleX());
    showMm(ui->sbPatternHeight, record->Height * patternScaleWidget->patternScaleY());
    patternScale = value;
    refreshPatternPreview();
}

void MultiCameraAlignmentWizard::onPatternPositionChanged(QPointF)
{
}

void MultiCameraAlignmentWizard::on_cbPatternPreset_currentIndexChanged(int index)
{
    const UserDevice* record = device();
    if (!procedure || !record || !patternScaleWidget)
        return;
    const Preset& preset = presets[index >= 1 && index < int(std::size(presets)) ? index : 0];
    if (UserDeviceCameraAlignmentLayout* layout = procedureLayout(*procedure))
        layout->setReason(preset.code);
    if (preset.code != CustomPreset && record->Width > 0.0f && record->Height > 0.0f)
        applyPreset(index);
}

void MultiCameraAlignmentWizard::applyPreset(int index)
{
    const Preset& preset = presets[index];
    const UserDevice& record = *device();
    const double w = record.Width;
    const double h = record.Height;
    const PatternGeometry result = procedure->patternRules().clampPatternGeometry(
        {w * preset.width, h * preset.height, presetTagMm}, record.Width, record.Height);
    const double sx = share(result.width, w, minPresetShare);
    const double sy = share(result.height, h, minPresetShare);
    {
        const QSignalBlocker blocker(patternScaleWidget);
        patternScaleWidget->setPatternCenter(Point2(float(w * 0.5 + w * preset.offsetX), float(h * 0.5 + h * preset.offsetY)));
        patternScaleWidget->setPatternScale(sx, sy);
    }
    showMm(ui->sbPatternSize, result.width);
    showMm(ui->sbPatternHeight, result.height);
    showMm(ui->sbTagSize, result.tag);
    patternScale = sx;
    refreshPatternPreview();
}

void MultiCameraAlignmentWizard::refreshPatternPreview()
{
    if (!patternScaleWidget || !procedure)
        return;
    storePatternGeometry();
    applyTagOptions();
    const QImage image = procedure->renderTargetPreview(fillSetting.get(), lineSetting.get());
    const QSignalBlocker blocker(patternScaleWidget);
    patternScaleWidget->setPatternImage(image);
}

void MultiCameraAlignmentWizard::storePatternGeometry()
{
    if (!procedure)
        return;
    const UserDevice* record = device();
    if (patternScaleWidget && record) {
        const double w = record->Width;
        const double h = record->Height;
        const Point2 centre = patternScaleWidget->patternCenter();
        procedure->setZoneSize(w * patternScaleWidget->patternScaleX(), h * patternScaleWidget->patternScaleY());
        procedure->setZoneOffset(double(centre.x) - w * 0.5, double(centre.y) - h * 0.5);
    }
    procedure->setTagSize(float(ui->sbTagSize->value()) / designFactor());
}

void MultiCameraAlignmentWizard::applyTagOptions()
{
    if (!procedure)
        return;
    targetOptions.invertTags = ui->cbInvertTag->isChecked();
    targetOptions.textEnabled = ui->cbEnableText->isChecked();
    targetOptions.fontFamily = font().family();
    applyTargetOptions(*procedure, targetOptions);
}

void MultiCameraAlignmentWizard::loadPatternFromAlignment()
{
    if (!procedure)
        return;
    const std::shared_ptr<Vision::StreamPlayer> player = procedure->streamPlayer();
    const std::shared_ptr<UserDeviceCamera> keep = player ? player->cameraRecord() : nullptr;
    const UserDeviceCameraAlignmentLayout* layout = procedureLayout(*procedure);
    if (!layout || !layout->json.contains(QLatin1String("ZoneSize")))
        return;
    const QSizeF zone = layout->ZoneSize;
    if (!(zone.width() > 0.0) || !(zone.height() > 0.0))
        return;
    const UserDevice* record = device();
    if (patternScaleWidget && record && record->Width > 0.0f && record->Height > 0.0f) {
        setBedViewScale(share(zone.width(), record->Width, minShare), share(zone.height(), record->Height, minShare));
        const QSignalBlocker blocker(patternScaleWidget);
        patternScaleWidget->setPatternCenter(Point2(float(record->Width * 0.5 + layout->ZoneOffset.x()),
                                                    float(record->Height * 0.5 + layout->ZoneOffset.y())));
        showMm(ui->sbPatternSize, zone.width());
        showMm(ui->sbPatternHeight, zone.height());
    }
    showMm(ui->sbTagSize, layout->TagSize);
    const QSignalBlocker blocker(ui->cbPatternPreset);
    ui->cbPatternPreset->setCurrentIndex(presetItemForCode(layout->json.contains(QLatin1String("Reason")) ? layout->Reason : 0));
}
