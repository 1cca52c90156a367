#include "app/PreferencesFixture.h"
#include "app/PreferencesSamples.h"

#include "base/RenderPreferences.h"
#include "document/ProjectPreferences.h"
#include "geometry/OutputTolerance.h"
#include "image/ImageCache.h"
#include "laser/transport/SerialPortExclusions.h"

// The record itself: defaults, device records, assignment, and what it hands
// to the core.

using PreferencesRecord = PreferencesFixture;

TEST_F(PreferencesRecord, NewRecordDefaults)
{
    const Preferences record;
    EXPECT_TRUE(record.DeviceList.isEmpty());
    EXPECT_EQ(record.DefaultDevice, -1);
    EXPECT_EQ(record.ThemePath, QStringLiteral("SYSTEM"));
    EXPECT_EQ(record.ThemeName, record.systemThemeName);
    EXPECT_EQ(record.systemThemeName, QStringLiteral("System Theme"));
    EXPECT_EQ(record.lastCalibrationAxis, QStringLiteral("X"));
    EXPECT_EQ(Preferences::toolIconSizeMin, -5);
    EXPECT_EQ(Preferences::toolIconSizeMax, 5);
    EXPECT_EQ(Preferences::displayFontOffsetMin, -4);
    EXPECT_EQ(Preferences::displayFontOffsetMax, 4);
    EXPECT_EQ(record.LastBarCode_CodeType, 58);
    EXPECT_EQ(record.Optimize_OverlapDist, 0.025f);
    EXPECT_TRUE(record.imageCacheEnabled);
}

TEST_F(PreferencesRecord, ClearDevicesDeletesEveryRecordAndUnselectsTheMachine)
{
    UserDevice* selected = selectNewDevice();
    prefs->DeviceList.append(new UserDevice);
    prefs->DeviceList.append(new UserDevice);
    prefs->DefaultDevice = 2;
    ASSERT_EQ(currentDevice(), selected);
    prefs->clearDevices();
    EXPECT_TRUE(prefs->DeviceList.isEmpty());
    EXPECT_EQ(prefs->DefaultDevice, 2);
    EXPECT_EQ(currentDevice(), nullptr); // never left pointing at a deleted record
}

TEST_F(PreferencesRecord, AssignmentCopiesStoredValuesAndDuplicatesDevices)
{
    Preferences source;
    changeEveryStoredField(source);
    source.DeviceList = {new UserDevice, new UserDevice};
    source.DeviceList[1]->Name = QStringLiteral("Ruida");
    source.currentUnits = 3;
    source.currentControlUnits = 5;
    source.lastCalibrationAxis = QStringLiteral("Y");
    source.imageCacheEnabled = false;
    source.themeChosen = true;
    selectNewDevice();

    *prefs = source;
    EXPECT_EQ(differingStoredFields(*prefs, source), QStringList());
    expectSameStoredLists(*prefs, source);
    ASSERT_EQ(prefs->DeviceList.size(), 2);
    EXPECT_NE(prefs->DeviceList[1], source.DeviceList[1]); // copies, not shared
    EXPECT_EQ(prefs->DeviceList[1]->Name, QStringLiteral("Ruida"));
    EXPECT_EQ(currentDevice(), nullptr); // the old records are gone
    EXPECT_EQ(prefs->currentUnits, 3);
    EXPECT_EQ(prefs->currentControlUnits, 5);
    // Run-time state stays the target's.
    EXPECT_EQ(prefs->lastCalibrationAxis, QStringLiteral("X"));
    EXPECT_TRUE(prefs->imageCacheEnabled);
    EXPECT_FALSE(prefs->themeChosen);
}

TEST_F(PreferencesRecord, DragHandlesAreCopiedOnlyWhenKept)
{
    Preferences source;
    source.ShowScaleHandles = source.ShowMoveHandles = source.ShowRotateHandles = source.ShowShearHandles = false;
    *prefs = source;
    EXPECT_TRUE(prefs->ShowScaleHandles && prefs->ShowMoveHandles && prefs->ShowRotateHandles && prefs->ShowShearHandles);
    source.SaveDragHandleStates = true;
    *prefs = source;
    EXPECT_TRUE(prefs->SaveDragHandleStates);
    EXPECT_FALSE(prefs->ShowScaleHandles || prefs->ShowMoveHandles || prefs->ShowRotateHandles || prefs->ShowShearHandles);
}

TEST_F(PreferencesRecord, TheGlobalRecordFeedsTheCore)
{
    Preferences loaded;
    loaded.OutputTolerance = 0.1f;
    loaded.DisplayTolerance = 1.5f;
    loaded.setSerialPortExcludes({QStringLiteral("ttyS0")});
    loaded.Optimize_ByGroup = 4;
    *prefs = loaded; // the loader's copy into the global record
    EXPECT_EQ(outputTolerance(), 0.1f);
    EXPECT_EQ(displayTolerance(), 1.5f);
    ASSERT_EQ(serialPortExclusions(), &prefs->portExclusions());
    QList<SerialPortDescription> ports(2);
    ports[0].name = QStringLiteral("ttyS0");
    ports[1].name = QStringLiteral("ttyUSB0");
    ASSERT_EQ(serialPortExclusions()->filter(ports).size(), 1);
    EXPECT_EQ(projectPreferences().intValue(QStringLiteral("Optimize_ByGroup")), 4);

    // Project code writes through to the record, the job origin also to the machine.
    UserDevice* device = selectNewDevice();
    projectPreferences().setValue(QStringLiteral("Optimize_OverlapDist"), 0.5f);
    projectPreferences().setValue(QStringLiteral("AlignH"), 0);
    EXPECT_EQ(prefs->Optimize_OverlapDist, 0.5f);
    EXPECT_EQ(prefs->AlignH, 0);
    EXPECT_EQ(device->Settings.value("AlignH").toInt(-1), 0);
    device->Settings.insert("CutOrigin", 1);
    EXPECT_EQ(projectPreferences().intValue(QStringLiteral("CutOrigin")), 1);
    // A key no field stores answers the built-in default.
    EXPECT_TRUE(projectPreferences().boolValue(QStringLiteral("UseImageCache")));

    // Tolerances outside the dialog's ranges never reach the core.
    prefs->OutputTolerance = 0.0f;
    prefs->DisplayTolerance = -3.0f;
    prefs->imageCacheEnabled = false;
    prefs->applyToCore();
    EXPECT_EQ(outputTolerance(), 0.005f);
    EXPECT_EQ(displayTolerance(), 0.5f);
    EXPECT_FALSE(imageSharingEnabled());
    prefs->imageCacheEnabled = true;
    prefs->applyToCore();
    EXPECT_TRUE(imageSharingEnabled());

    // A temporary record never installs itself.
    loaded.applyToCore();
    EXPECT_EQ(serialPortExclusions(), &prefs->portExclusions());

    prefs.reset(); // the record goes: nothing points at it any more
    EXPECT_EQ(globalPreferences(), nullptr);
    EXPECT_EQ(serialPortExclusions(), nullptr);
    EXPECT_EQ(projectPreferences().intValue(QStringLiteral("Optimize_ByGroup")), -1);
}

TEST_F(PreferencesRecord, MirroringIsTheCoresDeviceMirror)
{
    prefs->setMirror(true, false);
    EXPECT_TRUE(deviceMirrorX());
    EXPECT_FALSE(deviceMirrorY());
    setDeviceMirror(false, true);
    EXPECT_FALSE(prefs->mirrorX());
    EXPECT_TRUE(prefs->mirrorY());
}

TEST_F(PreferencesRecord, KeyLookup)
{
    EXPECT_EQ(prefs->value(u"GridArray_RandomSeed"), QVariant(0));
    EXPECT_TRUE(prefs->setValue(u"GridArray_RandomSeed", 12));
    EXPECT_EQ(prefs->GridArray_RandomSeed, 12);
    EXPECT_TRUE(prefs->setValue(u"DefaultFontName", QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(prefs->value(u"DefaultFontName").toString(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(prefs->setValue(u"units", 2));
    EXPECT_EQ(prefs->defaultUnitsMode, 2);
    EXPECT_FALSE(prefs->setValue(u"RecentFiles", QStringList{}));
    EXPECT_FALSE(prefs->value(u"NoSuchKey").isValid());
    EXPECT_EQ(findPreferenceField(u"RadialArral_Start")->key, QLatin1StringView("RadialArral_Start"));
}
