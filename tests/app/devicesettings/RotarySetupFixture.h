#pragma once

#include "app/PreferencesFixture.h"

#include "FakeDspDriver.h"

#include "base/DisplayUnits.h"
#include "device/UserDevice.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/ProtocolDescriptor.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

// A device record selected as the current machine with a driver (a real one
// made without a connection, or a fake), for the rotary set-up dialogs. The
// control units are put back after each case.
class RotarySetupFixture : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        keptUnits = controlUnits();
    }
    void TearDown() override
    {
        driver.reset();
        controlUnits() = keptUnits;
        appStartupRecord().device = nullptr;
        PreferencesFixture::TearDown();
    }

    UserDevice& makeDevice(const QString& kind)
    {
        device = selectNewDevice();
        device->Name = kind;
        device->Width = 600.0f;
        device->Height = 400.0f;
        return *device;
    }
    Protocol& realDriver(const QString& kind)
    {
        driver.reset(createProtocol(kind));
        EXPECT_NE(driver, nullptr) << kind.toStdString();
        if (driver)
            driver->ApplySettings(device);
        return *driver;
    }
    FakeDspDriver& fakeDsp(const QString& name)
    {
        auto* fake = new FakeDspDriver(name);
        driver.reset(fake);
        return *fake;
    }
    void useInches() { controlUnits().setMode(2); }

    template <typename T = QWidget>
    static T* child(const QDialog& dialog, const char* name)
    {
        T* found = dialog.findChild<T*>(QLatin1StringView(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void press(const QDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        child<QDialogButtonBox>(dialog, "buttonBox")->button(which)->click();
    }

    UserDevice* device = nullptr;
    std::unique_ptr<Protocol> driver;
    DisplayUnits keptUnits;
};
