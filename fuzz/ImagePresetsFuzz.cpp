#include "FuzzTarget.h"

#include "cutsettings/CutSetting.h"
#include "document/ImagePresets.h"
#include "shapes/BitmapShape.h"

#include <QFile>

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Image preset files ("qvimg"): the presets read, each applied to an image
// and its layer as the adjustment dialog applies it (on a laser and on a
// galvo device), then written and read back. Whatever a file holds, the
// applied interval and halftone cells stay finite and within the dialog's
// controls: the job builder divides by them.
namespace {

const QString presetsName = QStringLiteral("fuzz.qvimg");
constexpr int kPresetsApplied = 16;

void requireWithin(const char* what, float value, float low, float high)
{
    if (!std::isfinite(value) || value < low || value > high) {
        std::fprintf(stderr, "a preset left the %s at %g\n", what, double(value));
        std::abort();
    }
}

void applyEach(const QVariantMap& presets)
{
    int applied = 0;
    for (auto preset = presets.cbegin(); preset != presets.cend() && applied < kPresetsApplied; ++preset, ++applied) {
        ImagePresets::fieldsOf(preset.value().toMap());
        for (const bool galvo : {false, true}) {
            CutSetting layer;
            BitmapShape image;
            ImagePresets::apply(preset.value(), layer, image, true, galvo);
            requireWithin("line interval", layer.ConstParams().interval, ImagePresets::minimumInterval(galvo),
                          ImagePresets::maximumInterval(galvo));
            requireWithin("halftone cells", layer.cellsPerInch, 1.0f, ImagePresets::maximumCells(galvo));
        }
    }
}

void feed(const QByteArray& input)
{
    const QString path = writeFuzzFile(presetsName, input);
    if (path.isEmpty())
        return;
    const ImagePresets::FileRead read = ImagePresets::read(path);
    if (read.status != ImagePresets::ReadStatus::Ok)
        return;
    applyEach(read.presets);
    QString error;
    if (ImagePresets::write(path, read.presets, &error))
        ImagePresets::read(path);
}

QList<QByteArray> seeds()
{
    CutSetting layer;
    BitmapShape image;
    QVariantMap presets;
    presets.insert(QStringLiteral("Everything"), ImagePresets::recordOf(layer, image, ImagePresets::allFields()));
    presets.insert(QStringLiteral("Halftone"),
                   ImagePresets::recordOf(layer, image, {ImagePresetField::ImgMode, ImagePresetField::HalftoneCells,
                                                         ImagePresetField::HalftoneAngle}));
    presets.insert(QStringLiteral("Gamma only"), ImagePresets::recordOf(layer, image, {ImagePresetField::Gamma}));
    const QString path = writeFuzzFile(presetsName, {});
    QString error;
    ImagePresets::write(path, presets, &error);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return {file.readAll(), "{}", "[]", "{\"x\": 1}"};
}

} // namespace

CORVANE_FUZZ_TARGET(ImagePresets, feed, seeds)
