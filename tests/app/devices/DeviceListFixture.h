#pragma once

#include "app/PreferencesFixture.h"
#include "Screenshots.h"

#include "context/MachineSession.h"
#include "devices/DeviceWizard.h"

#include "device/UserDevice.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QProcess>
#include <QWidget>

#include <functional>
#include <memory>

// The global preferences with a device list, and a scripted new-device
// wizard that records how the device list drives it.
class DeviceListFixture : public PreferencesFixture
{
protected:
    // What the scripted wizards were given and what they answer.
    struct WizardScript {
        bool accept = true;
        // The finished record from the loaded one (a new one for Create Manually).
        std::function<UserDevice(const UserDevice& loaded)> build = [](const UserDevice& loaded) { return loaded; };
        int runs = 0;
        QList<UserDevice> loaded;
        QList<int> startPages;
        QList<bool> skipConfigImport;
        QList<bool> applyKindDefaultOrigin;
    };

    class ScriptedWizard : public DeviceWizard
    {
    public:
        explicit ScriptedWizard(WizardScript& s) : script(s)
        {
            script.startPages.append(0);
            script.skipConfigImport.append(false);
            script.applyKindDefaultOrigin.append(true);
        }
        void loadDevice(const UserDevice& device) override
        {
            record = device;
            script.loaded.append(device);
        }
        void setStartPage(int page) override { script.startPages.last() = page; }
        void setSkipConfigImport(bool skip) override { script.skipConfigImport.last() = skip; }
        void setApplyKindDefaultOrigin(bool apply) override { script.applyKindDefaultOrigin.last() = apply; }
        int exec() override
        {
            ++script.runs;
            return script.accept ? QDialog::Accepted : QDialog::Rejected;
        }
        UserDevice buildDevice() override { return script.build(record); }

    private:
        WizardScript& script;
        UserDevice record;
    };

    DeviceWizardFactory scriptedWizards()
    {
        return [this](QWidget*) -> std::unique_ptr<DeviceWizard> { return std::make_unique<ScriptedWizard>(wizard); };
    }

    // A record appended to the preferences' list.
    UserDevice* addDevice(const QString& kind, const QString& name, int connectionKind = 0)
    {
        auto* device = new UserDevice;
        device->Name = kind;
        device->DisplayName = name;
        device->ConnectionKind = connectionKind;
        device->GUID = prefs->makeUniqueId();
        device->Width = 400.0f;
        device->Height = 300.0f;
        prefs->DeviceList.append(device);
        return device;
    }

    QStringList displayNames() const
    {
        QStringList names;
        for (const UserDevice* device : prefs->DeviceList)
            names << device->DisplayName;
        return names;
    }

    // jq's answer (compact, trimmed) to a filter over a file.
    static QString jq(const QString& filter, const QString& file)
    {
        QProcess process;
        process.start(QStringLiteral("/usr/bin/jq"), {QStringLiteral("-c"), filter, file});
        if (!process.waitForFinished(10000) || process.exitCode() != 0)
            return QStringLiteral("jq failed: ") + QString::fromUtf8(process.readAllStandardError());
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    WizardScript wizard;
    MachineSession machine; // the program's, whose driver a test sets
};
