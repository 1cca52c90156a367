#include "dialogs/AdjustImageDialog.h"

#include "shapes/BitmapShape.h"
#include "cutsettings/CutLibraryEntry.h"
#include "cutsettings/CutLibraryLink.h"
#include "cutsettings/CutSetting.h"
#include "GlobalStateFixture.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectPreferences.h"
#include "prefs/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AdjustImageDialogTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        setProjectPreferences(nullptr);
        layer = layerSettingAt(2, true);
        layer->dpi = 300.0f;
        layer->ditherMode = 2;
        layer->Params().interval = 0.08f;
        bitmap.cutSetting = layer;
        bitmap.SetPropertyFloat(BitmapShape::ContrastRow, 10.0f);
        bitmap.SetPropertyFloat(BitmapShape::GammaRow, 1.5f);
        appStartupRecord().settingsFolderCache = settings.path();
        entry.material = QStringLiteral("Wood");
        entry.description = QStringLiteral("Birch");
        entry.settings.Params().type = layer->ConstParams().type;
        setCutLibraryLookup([this](const QString& path) {
            return path == QStringLiteral("Wood/Birch") ? CutLibraryLinkTarget{&entry, &entry.settings}
                                                        : CutLibraryLinkTarget{};
        });
    }
    void TearDown() override
    {
        setCutLibraryLookup({});
        setProjectPreferences(nullptr);
        GlobalStateFixture::TearDown();
    }

    template <typename T>
    static T* child(AdjustImageDialog& dialog, const char* name)
    {
        T* w = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    CutSetting* layer = nullptr;
    CutLibraryEntry entry;
    QTemporaryDir settings;
    BitmapShape bitmap;
};

TEST_F(AdjustImageDialogTest, CancelPutsTheOpeningValuesBackAndKeepsTheFormsValues)
{
    AdjustImageDialog dialog(globalPreferences());
    dialog.setBitmap(&bitmap);
    // What the controls wrote while the dialog was open.
    layer->dpi = 600.0f;
    layer->ditherMode = 5;
    bitmap.SetPropertyFloat(BitmapShape::ContrastRow, -40.0f);
    child<QDoubleSpinBox>(dialog, "sbImgDPI")->setValue(600.0);
    child<QComboBox>(dialog, "cbImgMode")->setCurrentIndex(5);
    child<QSlider>(dialog, "hsContrast")->setValue(-70);
    child<QSlider>(dialog, "hsEnhanceAmount")->setValue(15);
    child<QCheckBox>(dialog, "cbNegative")->setChecked(true);
    dialog.reject();

    EXPECT_EQ(layer->dpi, 300.0f);
    EXPECT_EQ(layer->ditherMode, 2);
    EXPECT_EQ(layer->ConstParams().interval, 0.08f);
    float contrast = 0.0f;
    bitmap.GetPropertyFloat(BitmapShape::ContrastRow, contrast);
    EXPECT_FLOAT_EQ(contrast, 10.0f);
    EXPECT_EQ(dialog.dpi, 600.0f);
    EXPECT_EQ(dialog.ditherMode, 5);
    EXPECT_EQ(dialog.Contrast, -70.0f);
    EXPECT_EQ(dialog.EnhanceAmount, 150.0f);
    EXPECT_TRUE(dialog.negative);
    EXPECT_FLOAT_EQ(dialog.Gamma, 1.5f) << "the slider stood at the opening gamma";
}

TEST_F(AdjustImageDialogTest, GammaFollowsTheSliderSteps)
{
    const struct {
        int position;
        float gamma;
    } rows[] = {{0, 0.0f}, {20, 0.5f}, {40, 1.0f}, {44, 1.2f}, {60, 2.0f}, {80, 3.0f}};
    for (const auto& row : rows) {
        AdjustImageDialog dialog(globalPreferences());
        dialog.setBitmap(&bitmap);
        child<QSlider>(dialog, "hsGamma")->setValue(row.position);
        dialog.accept();
        EXPECT_FLOAT_EQ(dialog.Gamma, row.gamma) << row.position;
    }
}

TEST_F(AdjustImageDialogTest, OnlyTheUsersUnlinkDropsTheLink)
{
    const struct {
        const char* name;
        QString path;
        bool unlink;
        QString kept;
    } rows[] = {
        {"linked", QStringLiteral("Wood/Birch"), false, QStringLiteral("Wood/Birch")},
        {"unlinked by the user", QStringLiteral("Wood/Birch"), true, QString()},
        {"library not loaded", QStringLiteral("Wood/Oak"), false, QStringLiteral("Wood/Oak")},
    };
    for (const auto& row : rows) {
        layer->LinkPath = row.path;
        AdjustImageDialog dialog(globalPreferences());
        dialog.setBitmap(&bitmap);
        EXPECT_EQ(dialog.linked, row.path == QStringLiteral("Wood/Birch")) << row.name;
        EXPECT_EQ(child<QDoubleSpinBox>(dialog, "sbImgDPI")->isEnabled(), !dialog.linked) << row.name;
        if (row.unlink)
            child<QPushButton>(dialog, "pbUnlink")->click();
        dialog.accept();
        EXPECT_EQ(dialog.LinkPath, row.kept) << row.name;
    }
}

TEST_F(AdjustImageDialogTest, PlaceAndSizeGoToThePreferences)
{
    EXPECT_EQ(projectPreferences().floatValue(QStringLiteral("AdjustImgSizeX")), -1.0f);
    AdjustImageDialog dialog(globalPreferences());
    dialog.setBitmap(&bitmap);
    dialog.move(100, 50);
    dialog.resize(968, 674);
    dialog.reject();
    EXPECT_EQ(projectPreferences().floatValue(QStringLiteral("AdjustImgPosX")), 100.0f);
    EXPECT_EQ(projectPreferences().floatValue(QStringLiteral("AdjustImgPosY")), 50.0f);
    EXPECT_EQ(projectPreferences().floatValue(QStringLiteral("AdjustImgSizeX")), 968.0f);
    EXPECT_EQ(projectPreferences().floatValue(QStringLiteral("AdjustImgSizeY")), 674.0f);
}

} // namespace
