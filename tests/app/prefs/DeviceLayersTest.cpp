#include "app/prefs/SettingsFolderFixture.h"

#include "prefs/DeviceLayers.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "cutsettings/LayerTables.h"

// The global layer tables follow the device and the preferences in place:
// every entry that shapes, undo commands and dialogs point at stays.

namespace {

constexpr int toolSlot = 30;

class DeviceLayers : public SettingsFolderFixture
{
protected:
    void SetUp() override
    {
        SettingsFolderFixture::SetUp();
        vectorBefore = layerSettings();
        imageBefore = imageLayerSettings();
    }

    // A stored setting for a palette slot, as a device record keeps it.
    static std::shared_ptr<CutSetting> stored(const CutSetting* entry, const QString& name, float speed)
    {
        auto setting = std::make_shared<CutSetting>(*entry);
        setting->name = name;
        setting->Params().speed = speed;
        return setting;
    }

    void expectSameEntries() const
    {
        EXPECT_EQ(layerSettings(), vectorBefore);
        EXPECT_EQ(imageLayerSettings(), imageBefore);
    }

    QList<CutSetting*> vectorBefore;
    QList<CutSetting*> imageBefore;
};

} // namespace

TEST_F(DeviceLayers, NewProjectTakesTheDeviceDefaultsIntoTheExistingEntries)
{
    prefs->LoadDefaultCutLayers = true;
    UserDevice* device = selectNewDevice();
    device->DefaultCutList = {stored(layerSettings()[3], "Device cut", 42.0f)};
    device->DefaultImageCutList = {stored(imageLayerSettings()[3], "Device image", 300.0f)};
    layerSettings()[5]->name = "Custom";
    layerSettings()[5]->Params().speed = 99.0f;
    imageLayerSettings()[5]->Params().speed = 99.0f;
    layerSettings()[toolSlot]->Params().speed = 7.0f;

    EXPECT_TRUE(resetLayersForDevice(currentDevice(), globalPreferences())) << "the layer list changed";

    expectSameEntries();
    EXPECT_EQ(layerSettings()[3]->name, "Device cut");
    EXPECT_EQ(layerSettings()[3]->ConstParams().speed, 42.0f);
    EXPECT_EQ(layerSettings()[3]->layer, layerColors()[3]) << "the entry stays on its palette slot";
    EXPECT_EQ(imageLayerSettings()[3]->ConstParams().speed, 300.0f);
    EXPECT_EQ(layerSettings()[5]->name, "C05");
    EXPECT_EQ(layerSettings()[5]->ConstParams().speed, CutSetting().ConstParams().speed);
    EXPECT_EQ(imageLayerSettings()[5]->ConstParams().speed, CutSetting().ConstParams().speed);
    EXPECT_EQ(imageLayerSettings()[5]->ConstParams().type, CutType_Image);
    EXPECT_EQ(layerSettings()[toolSlot]->ConstParams().speed, 7.0f) << "tool layers are untouched";
}

TEST_F(DeviceLayers, WithoutADeviceNothingChanges)
{
    prefs->LoadDefaultCutLayers = true;
    layerSettings()[5]->Params().speed = 99.0f;
    EXPECT_FALSE(resetLayersForDevice(currentDevice(), globalPreferences()));
    prefs->LoadDefaultCutLayers = false;
    EXPECT_FALSE(resetLayersForDevice(currentDevice(), globalPreferences()));
    EXPECT_FALSE(storeDeviceLayerSettings(currentDevice(), globalPreferences())) << "no device change to announce";
    EXPECT_EQ(layerSettings()[5]->ConstParams().speed, 99.0f);
}

TEST_F(DeviceLayers, OwnLayersOfTheDeviceAreStoredAndPutBackInPlace)
{
    prefs->LoadDefaultCutLayers = false;
    UserDevice* device = selectNewDevice();
    device->Name = "JCZFiber";
    layerSettings()[2]->Params().speed = 55.0f;

    EXPECT_TRUE(storeDeviceLayerSettings(currentDevice(), globalPreferences())) << "the device record changed";
    ASSERT_EQ(device->CutList.size(), layerSettings().size());
    ASSERT_EQ(device->ImageCutList.size(), imageLayerSettings().size());
    EXPECT_NE(device->CutList[2].get(), layerSettings()[2]) << "the device keeps copies";
    EXPECT_EQ(device->CutList[2]->ConstParams().speed, 55.0f);

    layerSettings()[2]->Params().speed = 1.0f;
    layerSettings()[4]->Params().speed = 2.0f;
    device->CutList = {device->CutList[2]};
    EXPECT_TRUE(resetLayersForDevice(currentDevice(), globalPreferences()));

    expectSameEntries();
    EXPECT_EQ(layerSettings()[2]->ConstParams().speed, 55.0f);
    EXPECT_EQ(layerSettings()[4]->ConstParams().speed, 2.0f) << "a layer the device does not store keeps its values";
}

TEST_F(DeviceLayers, OtherDevicesGetTheTablesStoredInThePreferences)
{
    prefs->LoadDefaultCutLayers = false;
    selectNewDevice();
    layerSettings()[4]->Params().speed = 77.0f;
    ASSERT_TRUE(prefs->save(prefsPath()));
    layerSettings()[4]->Params().speed = 1.0f;

    storeDeviceLayerSettings(currentDevice(), globalPreferences());
    EXPECT_TRUE(currentDevice()->CutList.isEmpty()) << "only JCZFiber devices keep their own layers";
    EXPECT_TRUE(restoreDeviceLayers(currentDevice()));

    expectSameEntries();
    EXPECT_EQ(layerSettings()[4]->ConstParams().speed, 77.0f);
}
