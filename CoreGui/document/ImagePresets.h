#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

class BitmapShape;
class CutSetting;

// The values an image preset may hold, in the order presets list them. The
// first five are the image layer's, the rest the image's own adjustments.
enum class ImagePresetField {
    ImgMode,
    Negative,
    HalftoneCells,
    HalftoneAngle,
    ImgInterval,
    Contrast,
    EnhanceRadius,
    Brightness,
    EnhanceAmount,
    Gamma,
};

// Image presets and their "qvimg" files. A preset is a map from field key
// ("ImgMode", "Contrast", ...) to value holding only the fields chosen when it
// was saved; the image's adjustments are kept as stored (fractions, not the
// dialog's percent). A file is one JSON object of preset name to preset.
//
// Presets come from files the user imports, so applying one never trusts
// them: non-finite numbers are ignored and every value is clamped to what the
// adjustment dialog's controls can show (the galvo ranges on a galvo device),
// so no zero interval or cell size reaches the job builder.
class ImagePresets
{
public:
    // How reading a presets file ended.
    enum class ReadStatus {
        Ok,          // presets holds the file's presets
        NoValue,     // not opened or not JSON: errorText says why
        NotAnObject, // JSON, but not an object of presets
        Empty,       // an object without presets
    };
    struct FileRead {
        ReadStatus status = ReadStatus::NoValue;
        QVariantMap presets;
        QString errorText;
    };

    static QList<ImagePresetField> allFields();
    static QString fieldKey(ImagePresetField field);
    // The known fields of a record, ascending; other keys are dropped.
    static QList<ImagePresetField> fieldsOf(const QVariantMap& record);

    // A record of exactly the fields given, from the layer and the image.
    static QVariantMap recordOf(const CutSetting& layer, const BitmapShape& image,
                                const QList<ImagePresetField>& fields);
    // Applies a record (a non-map changes nothing): the layer's fields only
    // when layerFields (not for a linked layer). Marks the image's caches
    // stale and notifies its dependents.
    static void apply(const QVariant& record, CutSetting& layer, BitmapShape& image, bool layerFields, bool galvo);

    static FileRead read(const QString& path);
    // Writes the presets whole through a temporary file (four-space indent,
    // members in name order); false with errorText when it fails.
    static bool write(const QString& path, const QVariantMap& presets, QString* errorText);

    // The name an imported preset takes when a user preset already has its
    // own: "Basic (Dec 15, 16:02:09)".
    static QString importName(const QString& name, const QDateTime& when);

    // Smallest line interval a device can take, mm.
    static float minimumInterval(bool galvo) { return galvo ? 0.003f : 0.02f; }
    static float maximumInterval(bool galvo) { return galvo ? 5.0f : 10.0f; }
    static float maximumCells(bool galvo) { return galvo ? 500.0f : 200.0f; }
    static int modeCount(bool galvo) { return galvo ? 12 : 10; }
};
