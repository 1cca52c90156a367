#pragma once

#include "app/machine/ConnectedMachine.h"
#include "NextModalDialog.h"

#include "prefs/Preferences.h"
#include "machinesettings/MachineSettings.h"
#include "backups/BackupFolders.h"
#include "propertybrowser/PropertyModel.h"
#include "propertybrowser/PropertyTree.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The GRBL fake connected as the current machine (a device with a GUID), a
// global preferences record and a settings folder of its own, and the
// settings editor opened on the driver.
class MachineSettingsFixture : public ConnectedMachine
{
protected:
    static constexpr const char* guid = "{6a1f-22c0}";

    void SetUp() override
    {
        ConnectedMachine::SetUp();
        ASSERT_TRUE(temp.isValid());
        appStartupRecord().settingsFolderCache = temp.path();
        prefs = std::make_unique<Preferences>();
        setGlobalPreferences(prefs.get());
        record.GUID = QString::fromLatin1(guid);
        MachineSettings::resetVendorWarning();
    }

    void TearDown() override
    {
        editor.reset();
        // The port first: its thread reads the record's port exclusions.
        ConnectedMachine::TearDown();
        prefs.reset();
    }

    // Opens the editor on the current driver and waits for its first read.
    void openEditor(Protocol* protocol)
    {
        editor = std::make_unique<MachineSettings>(prefs.get());
        editor->setDriver(protocol);
        editor->show();
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !status().isEmpty(); }, 5000));
    }

    QString status() const { return editor->findChild<QLabel*>("lblStatus")->text(); }
    QPushButton* button(const char* name) const { return editor->findChild<QPushButton*>(name); }
    PropertyTree& tree() const { return *editor->findChild<PropertyTree*>("widget"); }

    // The row of that name anywhere in the tree; null when there is none.
    PropertyItem* row(const QString& name) const
    {
        std::function<PropertyItem*(const QModelIndex&)> find = [&](const QModelIndex& parent) -> PropertyItem* {
            PropertyModel& model = *tree().model();
            for (int i = 0; i < model.rowCount(parent); ++i) {
                const QModelIndex index = model.index(i, 0, parent);
                PropertyItem* item = model.itemAt(index);
                if (item->name() == name)
                    return item;
                if (PropertyItem* inside = find(index))
                    return inside;
            }
            return nullptr;
        };
        return find(QModelIndex());
    }

    QString backupFolder() const { return temp.path() + "/backup/machine_settings/" + guid; }
    QStringList backups() const { return QDir(backupFolder()).entryList({"*.qvset"}, QDir::Files, QDir::Name); }

    // jq's compact output of the filter over a file.
    static QByteArray jq(const QString& filter, const QString& path)
    {
        QProcess process;
        process.start("/usr/bin/jq", {"-c", filter, path});
        EXPECT_TRUE(process.waitForFinished());
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput().trimmed();
    }


    QTemporaryDir temp;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<MachineSettings> editor;
};
