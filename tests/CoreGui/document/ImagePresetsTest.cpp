#include "document/ImagePresets.h"

#include "cutsettings/CutSetting.h"
#include "shapes/BitmapShape.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

QVariantMap record(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    QVariantMap map;
    for (const auto& [key, value] : values)
        map.insert(QString::fromLatin1(key), value);
    return map;
}

} // namespace

// Presets arrive in files the user imports: what the job builder divides by
// or converts must stay within the dialog's controls.
TEST(ImagePresets, ApplyingClampsToTheControlsAndIgnoresWhatIsNotANumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = 1e300;
    const struct {
        const char* name;
        QVariantMap preset;
        bool galvo;
        float cells, interval, gamma;
        int radius, mode;
    } rows[] = {
        {"zero cells, negative interval", record({{"HalftoneCells", 0}, {"ImgInterval", -1}}), false, 10.0f, 0.02f,
         1.0f, 0, 4},
        {"the same on a galvo", record({{"HalftoneCells", 0}, {"ImgInterval", 0}}), true, 10.0f, 0.003f, 1.0f, 0, 4},
        {"huge values", record({{"HalftoneCells", huge}, {"ImgInterval", huge}, {"EnhanceRadius", 1e12}, {"Gamma", huge}}),
         false, 200.0f, 10.0f, 3.0f, 50, 4},
        {"galvo limits", record({{"HalftoneCells", 1000}, {"ImgInterval", 9}}), true, 500.0f, 5.0f, 1.0f, 0, 4},
        {"not finite", record({{"HalftoneCells", nan}, {"ImgInterval", qInf()}, {"Gamma", nan}}), false, 50.0f, 0.1f,
         1.0f, 0, 4},
        {"numbers as text", record({{"HalftoneCells", "60"}, {"Gamma", "0.5"}, {"EnhanceRadius", "7"}}), false, 60.0f,
         0.1f, 0.5f, 7, 4},
        {"unknown mode name", record({{"ImgMode", "Stippled"}}), false, 50.0f, 0.1f, 1.0f, 0, 0},
        {"galvo-only mode without a galvo", record({{"ImgMode", "Dot Mode"}}), false, 50.0f, 0.1f, 1.0f, 0, 9},
        {"galvo-only mode on a galvo", record({{"ImgMode", "Dot Mode"}}), true, 50.0f, 0.1f, 1.0f, 0, 11},
    };
    for (const auto& row : rows) {
        CutSetting layer;
        layer.cellsPerInch = 50.0f;
        layer.Params().interval = 0.1f;
        layer.ditherMode = 4;
        BitmapShape image;
        ImagePresets::apply(row.preset, layer, image, true, row.galvo);
        EXPECT_FLOAT_EQ(layer.cellsPerInch, row.cells) << row.name;
        EXPECT_FLOAT_EQ(layer.ConstParams().interval, row.interval) << row.name;
        EXPECT_FLOAT_EQ(layer.dpi * layer.ConstParams().interval, 25.4f) << row.name;
        EXPECT_FLOAT_EQ(image.gamma, row.gamma) << row.name;
        EXPECT_EQ(image.enhanceRadius, row.radius) << row.name;
        EXPECT_EQ(layer.ditherMode, row.mode) << row.name;
    }
}

TEST(ImagePresets, ALinkedLayerTakesOnlyTheImagesFieldsAndTheCachesGoStale)
{
    const QVariantMap preset = record({{"ImgMode", "Halftone"}, {"Negative", true}, {"ImgInterval", 0.5},
                                       {"HalftoneAngle", 45}, {"HalftoneCells", 80}, {"Contrast", 0.25},
                                       {"Brightness", -0.1}, {"EnhanceAmount", 2.5}, {"EnhanceRadius", 4},
                                       {"Gamma", 0.7}});
    for (const bool layerFields : {false, true}) {
        CutSetting layer;
        const CutSetting before(layer);
        BitmapShape image;
        image.adjustStale = image.blurStale = false;
        ImagePresets::apply(preset, layer, image, layerFields, false);
        EXPECT_FLOAT_EQ(image.contrast, 0.25f);
        EXPECT_FLOAT_EQ(image.brightness, -0.1f);
        EXPECT_FLOAT_EQ(image.enhanceAmount, 2.5f);
        EXPECT_EQ(image.enhanceRadius, 4);
        EXPECT_FLOAT_EQ(image.gamma, 0.7f);
        EXPECT_TRUE(image.adjustStale && image.blurStale) << "the adjusted image is rebuilt";
        EXPECT_EQ(layer.ditherMode, layerFields ? 7 : before.ditherMode);
        EXPECT_EQ(layer.negative, layerFields);
        EXPECT_FLOAT_EQ(layer.ConstParams().interval, layerFields ? 0.5f : before.ConstParams().interval);
        EXPECT_FLOAT_EQ(layer.halftoneAngle, layerFields ? 45.0f : before.halftoneAngle);
        EXPECT_FLOAT_EQ(layer.cellsPerInch, layerFields ? 80.0f : before.cellsPerInch);
    }
}

TEST(ImagePresets, ARecordHoldsTheChosenFieldsAndAppliesBackToTheSameValues)
{
    CutSetting layer;
    layer.ditherMode = 5;
    layer.negative = true;
    layer.Params().interval = 0.07f;
    layer.cellsPerInch = 65.0f;
    BitmapShape image;
    image.contrast = 0.3f;
    image.gamma = 1.25f;
    image.enhanceRadius = 9;
    const QList<ImagePresetField> chosen = {ImagePresetField::ImgMode, ImagePresetField::Negative,
                                            ImagePresetField::ImgInterval, ImagePresetField::Contrast,
                                            ImagePresetField::EnhanceRadius, ImagePresetField::Gamma};
    const QVariantMap saved = ImagePresets::recordOf(layer, image, chosen);
    EXPECT_EQ(ImagePresets::fieldsOf(saved), chosen);
    EXPECT_EQ(saved.value("ImgMode").toString(), QStringLiteral("Jarvis"));

    CutSetting otherLayer;
    BitmapShape otherImage;
    otherImage.brightness = 0.2f;
    ImagePresets::apply(saved, otherLayer, otherImage, true, false);
    EXPECT_EQ(otherLayer.ditherMode, 5);
    EXPECT_TRUE(otherLayer.negative);
    EXPECT_FLOAT_EQ(otherLayer.ConstParams().interval, 0.07f);
    EXPECT_FLOAT_EQ(otherLayer.cellsPerInch, CutSetting().cellsPerInch) << "not chosen";
    EXPECT_FLOAT_EQ(otherImage.contrast, 0.3f);
    EXPECT_FLOAT_EQ(otherImage.gamma, 1.25f);
    EXPECT_EQ(otherImage.enhanceRadius, 9);
    EXPECT_FLOAT_EQ(otherImage.brightness, 0.2f) << "not chosen";
}

TEST(ImagePresets, FilesReadBackAsWrittenAndBadOnesSayWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.qvimg"));
    const QVariantMap presets = {{QStringLiteral("b"), record({{"Gamma", 0.5f}})},
                                 {QStringLiteral("a"), record({{"ImgMode", "Stucki"}, {"EnhanceRadius", 3}})}};
    QString error;
    ASSERT_TRUE(ImagePresets::write(path, presets, &error)) << error.toStdString();
    const ImagePresets::FileRead back = ImagePresets::read(path);
    EXPECT_EQ(back.status, ImagePresets::ReadStatus::Ok);
    EXPECT_EQ(QJsonDocument::fromVariant(back.presets), QJsonDocument::fromVariant(presets));

    QJsonParseError emptyError;
    QJsonDocument::fromJson(QByteArray(), &emptyError);
    const struct {
        const char* name;
        QByteArray bytes;
        ImagePresets::ReadStatus status;
        QString error;
    } rows[] = {
        {"array", "[]", ImagePresets::ReadStatus::NotAnObject, QString()},
        {"array of presets", "[{\"Gamma\": 1}]", ImagePresets::ReadStatus::NotAnObject, QString()},
        {"empty object", "{}", ImagePresets::ReadStatus::Empty, QString()},
        {"empty file", "", ImagePresets::ReadStatus::NoValue, emptyError.errorString()},
    };
    for (const auto& row : rows) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.bytes);
        file.close();
        const ImagePresets::FileRead read = ImagePresets::read(path);
        EXPECT_EQ(read.status, row.status) << row.name;
        EXPECT_EQ(read.errorText, row.error) << row.name;
        EXPECT_TRUE(read.presets.isEmpty()) << row.name;
    }
    EXPECT_EQ(ImagePresets::read(dir.filePath(QStringLiteral("missing"))).status, ImagePresets::ReadStatus::NoValue);
    EXPECT_FALSE(ImagePresets::write(dir.filePath(QStringLiteral("no/such/folder/p.qvimg")), presets, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ImagePresets, ImportNamesUseEnglishMonthsWhateverTheLocale)
{
    const QLocale before;
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(QLocale::German));
    const QDateTime when(QDate(2026, 12, 15), QTime(16, 2, 9));
    EXPECT_EQ(ImagePresets::importName(QStringLiteral("Basic"), when), QStringLiteral("Basic (Dec 15, 16:02:09)"));
    EXPECT_EQ(ImagePresets::importName(QStringLiteral("x"), QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0))),
              QStringLiteral("x (Mar 5, 09:00:00)"));
}
