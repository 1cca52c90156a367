#pragma once

#include "app/PreferencesFixture.h"

#include "devicesettings/DeviceSettingsDialog.h"
#include "prefs/Preferences.h"

#include "FakeDspDriver.h"
#include "NextModalDialog.h"

#include "base/DisplayUnits.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"
#include "laser/transport/ConnectionKindNames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <memory>

// A device record made the current machine, with its driver (a real G-code
// driver made without a connection, or the DSP fake), and the settings
// dialog on them, shown as the command shows it.
class DeviceSettingsFixture : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        DeviceSettingsDialog::largeOffsetWarningEnabled() = true;
    }
    void TearDown() override
    {
        dialog.reset();
        if (currentProtocol() == driver.get() || currentProtocol() == borrowed)
            setCurrentProtocol(nullptr);
        driver.reset();
        appStartupRecord().device = nullptr;
        DeviceSettingsDialog::setOffsetFileWriter({});
        PreferencesFixture::TearDown();
    }

    // A record of the kind, 600 x 400 mm, selected as the current machine.
    UserDevice& makeDevice(const QString& kind, int connectionKind = 0)
    {
        device = selectNewDevice();
        device->Name = kind;
        device->DisplayName = QStringLiteral("Bench ") + kind;
        device->ConnectionKind = connectionKind;
        device->Width = 600.0f;
        device->Height = 400.0f;
        return *device;
    }

    // The kind's real driver, none connected.
    Protocol& realDriver(const QString& kind)
    {
        driver.reset(createProtocol(kind));
        EXPECT_NE(driver, nullptr) << kind.toStdString();
        if (driver && device)
            driver->ApplySettings(device); // the record the driver reads, as the window gives it
        setCurrentProtocol(driver.get());
        return *driver;
    }

    FakeDspDriver& fakeDriver(const QString& name)
    {
        auto* fake = new FakeDspDriver(name);
        driver.reset(fake);
        setCurrentProtocol(fake);
        return *fake;
    }

    // The dialog on the record and the fixture's driver, or on a driver the
    // test owns (made current for as long as the dialog lives).
    DeviceSettingsDialog& open(Protocol* use = nullptr)
    {
        dialog = std::make_unique<DeviceSettingsDialog>(designUnits(), controlUnits(), globalPreferences());
        dialog->device = device;
        dialog->driver = use ? use : driver.get();
        if (use) {
            borrowed = use;
            setCurrentProtocol(use);
        }
        dialog->show();
        return *dialog;
    }

    template <typename T = QWidget>
    T* child(const char* name) const
    {
        T* found = dialog->findChild<T*>(QLatin1StringView(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Not hidden by the dialog (whichever tab is current).
    bool shown(const char* name) const { return !child(name)->isHidden(); }
    // Brings the tab that holds the widget to the front, as a user does before clicking it.
    void showTabOf(const char* name) const
    {
        auto* tabs = child<QTabWidget>("twTabs");
        for (QWidget* page = child(name); page; page = page->parentWidget())
            if (tabs->indexOf(page) >= 0) {
                tabs->setCurrentWidget(page);
                return;
            }
    }
    // Clicks a button of the dialog, its tab brought to the front first.
    void clickOn(const char* name) const
    {
        showTabOf(name);
        child<QAbstractButton>(name)->click();
    }
    bool hasTab(const char* name) const
    {
        return child<QTabWidget>("twTabs")->indexOf(child(name)) >= 0;
    }

    void press(QDialogButtonBox::StandardButton which)
    {
        child<QDialogButtonBox>("buttonBox")->button(which)->click();
    }

    // The record as its file keeps it: written and read back.
    UserDevice roundTrip() const
    {
        QJsonObject object;
        EXPECT_TRUE(device->WriteJson(object, false, connectionKindNames()));
        UserDevice back;
        back.ReadJson(object, connectionKindNames());
        return back;
    }


    UserDevice* device = nullptr;
    std::unique_ptr<Protocol> driver;
    Protocol* borrowed = nullptr; // the last driver open() was given
    std::unique_ptr<DeviceSettingsDialog> dialog;
};
