#include "document/ImagePresets.h"

#include "base/JsonFile.h"
#include "cutsettings/CutSetting.h"
#include "image/DitherMode.h"
#include "shapes/BitmapShape.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const char* const kFieldKeys[] = {"ImgMode",    "Negative",      "HalftoneCells", "HalftoneAngle", "ImgInterval",
                                  "Contrast",   "EnhanceRadius", "Brightness",    "EnhanceAmount", "Gamma"};
constexpr int kFieldCount = int(sizeof kFieldKeys / sizeof kFieldKeys[0]);

// The finite number a record's value stands for (numbers written as text
// too), or nothing.
std::optional<double> finiteNumber(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

float clamped(double value, double low, double high)
{
    return float(std::clamp(value, low, high));
}

// The ranges of the adjustment dialog's controls, in stored units (the
// sliders' for the image, which set the image's values).
void applyLayerField(ImagePresetField field, const QVariant& value, CutSetting& layer, bool galvo)
{
    if (field == ImagePresetField::ImgMode) {
        layer.ditherMode = std::min(ditherModeFromName(value.toString()), ImagePresets::modeCount(galvo) - 1);
        return;
    }
    if (field == ImagePresetField::Negative) {
        layer.negative = value.toBool();
        return;
    }
    const std::optional<double> number = finiteNumber(value);
    if (!number)
        return;
    switch (field) {
    case ImagePresetField::HalftoneCells:
        layer.cellsPerInch = clamped(*number, 10.0, ImagePresets::maximumCells(galvo));
        break;
    case ImagePresetField::HalftoneAngle:
        layer.halftoneAngle = clamped(*number, -90.0, 90.0);
        break;
    case ImagePresetField::ImgInterval:
        layer.Params().interval =
            clamped(*number, ImagePresets::minimumInterval(galvo), ImagePresets::maximumInterval(galvo));
        layer.dpi = 25.4f / layer.ConstParams().interval;
        break;
    default:
        break;
    }
}

void applyImageField(ImagePresetField field, const QVariant& value, BitmapShape& image)
{
    const std::optional<double> number = finiteNumber(value);
    if (!number)
        return;
    switch (field) {
    case ImagePresetField::Contrast:
        image.contrast = clamped(*number, -0.7, 0.7);
        break;
    case ImagePresetField::Brightness:
        image.brightness = clamped(*number, -0.7, 0.7);
        break;
    case ImagePresetField::EnhanceRadius:
        image.enhanceRadius = int(std::lround(std::clamp(*number, 0.0, 50.0)));
        break;
    case ImagePresetField::EnhanceAmount:
        image.enhanceAmount = clamped(*number, 0.0, 15.0);
        break;
    case ImagePresetField::Gamma:
        image.gamma = clamped(*number, 0.0, 3.0);
        break;
    default:
        break;
    }
}

bool isLayerField(ImagePresetField field)
{
    return field <= ImagePresetField::ImgInterval;
}

} // namespace

QList<ImagePresetField> ImagePresets::allFields()
{
    QList<ImagePresetField> fields;
    for (int i = 0; i < kFieldCount; ++i)
        fields.append(ImagePresetField(i));
    return fields;
}

QString ImagePresets::fieldKey(ImagePresetField field)
{
    return QString::fromLatin1(kFieldKeys[int(field)]);
}

QList<ImagePresetField> ImagePresets::fieldsOf(const QVariantMap& record)
{
    QList<ImagePresetField> fields;
    for (ImagePresetField field : allFields()) {
        if (record.contains(fieldKey(field)))
            fields.append(field);
    }
    return fields;
}

QVariantMap ImagePresets::recordOf(const CutSetting& layer, const BitmapShape& image,
                                   const QList<ImagePresetField>& fields)
{
    QVariantMap record;
    for (ImagePresetField field : fields) {
        QVariant value;
        switch (field) {
        case ImagePresetField::ImgMode:
            value = ditherModeName(layer.ditherMode);
            break;
        case ImagePresetField::Negative:
            value = layer.negative;
            break;
        case ImagePresetField::HalftoneCells:
            value = layer.cellsPerInch;
            break;
        case ImagePresetField::HalftoneAngle:
            value = layer.halftoneAngle;
            break;
        case ImagePresetField::ImgInterval:
            value = layer.ConstParams().interval;
            break;
        case ImagePresetField::Contrast:
            value = image.contrast;
            break;
        case ImagePresetField::EnhanceRadius:
            value = image.enhanceRadius;
            break;
        case ImagePresetField::Brightness:
            value = image.brightness;
            break;
        case ImagePresetField::EnhanceAmount:
            value = image.enhanceAmount;
            break;
        case ImagePresetField::Gamma:
            value = image.gamma;
            break;
        }
        record.insert(fieldKey(field), value);
    }
    return record;
}

void ImagePresets::apply(const QVariant& record, CutSetting& layer, BitmapShape& image, bool layerFields, bool galvo)
{
    const QVariantMap values = record.toMap();
    for (ImagePresetField field : fieldsOf(values)) {
        const QVariant& value = values[fieldKey(field)];
        if (!isLayerField(field))
            applyImageField(field, value, image);
        else if (layerFields)
            applyLayerField(field, value, layer, galvo);
    }
    // The setter marks the adjusted images stale and tells the dependents.
    image.SetPropertyInt(BitmapShape::EnhanceRadiusRow, image.enhanceRadius);
}

ImagePresets::FileRead ImagePresets::read(const QString& path)
{
    FileRead result;
    JsonFile file;
    if (!file.load(path)) {
        result.errorText = file.errorText;
        return result;
    }
    if (file.value.typeId() != QMetaType::QVariantMap) {
        result.status = ReadStatus::NotAnObject;
        return result;
    }
    result.presets = file.value.toMap();
    result.status = result.presets.isEmpty() ? ReadStatus::Empty : ReadStatus::Ok;
    return result;
}

bool ImagePresets::write(const QString& path, const QVariantMap& presets, QString* errorText)
{
    JsonFile file(presets);
    const bool written = file.save(path);
    if (errorText)
        *errorText = file.errorText;
    return written;
}

QString ImagePresets::importName(const QString& name, const QDateTime& when)
{
    return QStringLiteral("%1 (%2)").arg(name, QLocale(QLocale::English).toString(when, QStringLiteral("MMM d, hh:mm:ss")));
}
