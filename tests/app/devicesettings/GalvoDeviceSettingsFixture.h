#pragma once

#include "app/PreferencesFixture.h"

#include "devicesettings/DeviceSettingsDialog_Galvo.h"

#include "FakeGalvoDriver.h"

#include "base/DisplayUnits.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

// A galvo device record of one kind made the current machine, the galvo fake
// answering with the kind's name, and the galvo settings dialog on them,
// shown as the command shows it.
class GalvoDeviceSettingsFixture : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        DeviceSettingsDialog_Galvo::lastTabIndex() = 0;
    }
    void TearDown() override
    {
        dialog.reset();
        if (currentProtocol() == &driver)
            setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        DeviceSettingsDialog_Galvo::lastTabIndex() = 0;
        PreferencesFixture::TearDown();
    }

    // A 110 mm field record of the kind, selected, with the driver named after it.
    UserDevice& makeDevice(const QString& kind)
    {
        device = selectNewDevice();
        device->Name = kind;
        device->DisplayName = QStringLiteral("Marker ") + kind;
        device->Width = 110.0f;
        device->Height = 110.0f;
        driver.answers.deviceName = kind;
        setCurrentProtocol(&driver);
        return *device;
    }

    DeviceSettingsDialog_Galvo& open()
    {
        dialog = std::make_unique<DeviceSettingsDialog_Galvo>(designUnits(), controlUnits(), globalPreferences());
        dialog->device = device;
        dialog->driver = &driver;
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
    bool shown(const char* name) const { return !child(name)->isHidden(); }
    // The tab of the named page: the scroll area it sits in below the tab bar.
    QWidget* tabPage(const char* name) const
    {
        const auto* tabs = child<QTabWidget>("twTabs");
        for (QWidget* widget = child(name); widget && widget != tabs; widget = widget->parentWidget())
            if (tabs->indexOf(widget) >= 0)
                return widget;
        return child(name);
    }
    bool hasTab(const char* name) const { return child<QTabWidget>("twTabs")->indexOf(tabPage(name)) >= 0; }
    void press(QDialogButtonBox::StandardButton which)
    {
        child<QDialogButtonBox>("buttonBox")->button(which)->click();
    }
    // OK, then the dialog closed; the record is written.
    void accept()
    {
        press(QDialogButtonBox::Ok);
        dialog.reset();
    }

    UserDevice* device = nullptr;
    FakeGalvoDriver driver;
    std::unique_ptr<DeviceSettingsDialog_Galvo> dialog;
};
