#pragma once

#include "GlobalStateFixture.h"
#include "prefs/Preferences.h"
#include "prefs/PreferencesShell.h"

#include "base/RenderPreferences.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "geometry/OutputTolerance.h"
#include "image/ImageCache.h"

#include <QTemporaryDir>

#include <memory>

// A fresh program state with a global preferences record installed (as the
// main window installs it), fresh layer tables, no preferences shell, and a temporary
// folder. The record is uninstalled and destroyed after each case.
class PreferencesFixture : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        resetLayerTables();
        setPreferencesShell(nullptr);
        setPreferencesFileWriter({});
        prefs = std::make_unique<Preferences>();
        setGlobalPreferences(prefs.get());
        ASSERT_TRUE(temp.isValid());
    }
    void TearDown() override
    {
        prefs.reset();
        // The core seams the record feeds, back to their start values.
        setOutputTolerance(0.05f);
        setDisplayTolerance(1.0f);
        setDeviceMirror(false, false);
        setImageSharingEnabled(true);
        setPreferencesShell(nullptr);
        setPreferencesFileWriter({});
        resetLayerTables();
        GlobalStateFixture::TearDown();
    }

    QString path(const QString& name) const { return temp.filePath(name); }

    // A device of the list made the selected machine.
    UserDevice* selectNewDevice()
    {
        auto* device = new UserDevice;
        device->Name = QStringLiteral("GRBL");
        prefs->DeviceList.append(device);
        appStartupRecord().device = device;
        return device;
    }

    std::unique_ptr<Preferences> prefs;
    QTemporaryDir temp;
};
