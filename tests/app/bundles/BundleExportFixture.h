#pragma once

#include "app/job/ScriptedFileChoice.h"
#include "app/prefs/SettingsFolderFixture.h"

#include "DebianTool.h"
#include "Screenshots.h"
#include "TestFiles.h"

#include "bundles/BundleExportDialog.h"
#include "io/ZipActionModel.h"
#include "widgets/FileDialog.h"

#include "cutsettings/CutLibrary.h"
#include "device/UserDevice.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QJsonDocument>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

#include <memory>

// A settings folder with hotkeys, two material libraries both named
// Steel.clb (in "shop" and "home"), and three devices: "Laser A" linked to
// the home library, "Laser B" with a correction file and a password, and a
// second "Laser A" of its own GUID. The export dialog over it, shown, with
// the file chooser answering what the test sets.
class BundleExportFixture : public SettingsFolderFixture
{
protected:
    void SetUp() override
    {
        SettingsFolderFixture::SetUp();
        writeTestFile(path("hotkeys.json"), "{\"actionSave\": \"Ctrl+S\"}\n");
        shopLibrary = library("shop", "Steel (shop)");
        homeLibrary = library("home", "Steel (home)");
        prefs->MaterialLibraries = {shopLibrary, homeLibrary};
        prefs->DefaultFontName = "Bundle Sans";
        prefs->RecentFiles = {path("recent.qvpj")};
        prefs->LastExportPath = path("exports");
        writeTestFile(path("lens.cor"), largeCorrectionFile());
        laserA = device("GRBL", "Laser A", "G-A");
        laserA->LastDevLibraryPath = homeLibrary;
        laserB = device("GRBL", "Laser B", "G-B");
        laserB->Settings = QJsonObject{{"CorrectionFile", path("lens.cor")}, {"WifiPassword", "hunter2"}};
        device("GRBL", "Laser A", "G-C");
    }
    // Over a megabyte: inlined in Base64 it would pass a device entry's limit.
    static QByteArray largeCorrectionFile()
    {
        QByteArray bytes("\x01\x02\x03 lens correction \xff", 22);
        bytes.reserve(1536 * 1024);
        for (quint32 x = 1; bytes.size() < 1536 * 1024;) {
            x = x * 1103515245u + 12345u;
            bytes.append(char(x >> 24));
        }
        return bytes;
    }
    void TearDown() override
    {
        dialog.reset();
        SettingsFolderFixture::TearDown();
    }

    QString library(const QString& folder, const QString& name)
    {
        EXPECT_TRUE(QDir().mkpath(path(folder)));
        CutLibrary cuts;
        cuts.setDisplayName(name);
        const QString file = path(folder + "/Steel.clb");
        EXPECT_TRUE(cuts.save(file));
        return file;
    }

    UserDevice* device(const QString& kind, const QString& name, const QString& guid)
    {
        auto* record = new UserDevice;
        record->Name = kind;
        record->DisplayName = name;
        record->GUID = guid;
        record->ConnectionKind = 0; // serial, which every G-code kind offers
        prefs->DeviceList.append(record);
        return record;
    }

    void open(bool vendorMode, UserDevice* focus = nullptr)
    {
        dialog = std::make_unique<BundleExportDialog>(nullptr, vendorMode, prefs.get());
        dialog->focusDevice = focus;
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    QTreeView* tree() const { return dialog->findChild<QTreeView*>("tvBundle"); }
    ZipActionModel& model() const { return *dialog->itemModel(); }

    template <class T = QPushButton>
    T* child(const char* name) const
    {
        return dialog->findChild<T*>(name);
    }
    QPushButton* exportButton() const
    {
        return child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok);
    }

    // The rows of the tree under their groups, each "name" with "[x]" or "[ ]".
    QStringList rows() const
    {
        QStringList shown;
        forEachBundleItem(model().root(), [&](ZipAction& item) {
            const bool group = item.values.value("class").toString() == "group";
            const QString check = item.values.value("checked").toBool() ? " [x]" : " [ ]";
            shown.append((group ? "" : "  ") + item.values.value("name").toString() + (group ? "" : check));
        });
        return shown;
    }

    QModelIndex row(const QString& name, int column = 0) const
    {
        return model().indexOf(findBundleItem(model().root(), "name", name), column);
    }

    // Clicks the check box of the named row, as the user does.
    void clickCheck(const QString& name)
    {
        const QModelIndex index = row(name);
        ASSERT_TRUE(index.isValid()) << name.toStdString();
        tree()->scrollTo(index);
        QStyleOptionViewItem option;
        option.initFrom(tree());
        option.rect = tree()->visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.state |= QStyle::State_Enabled;
        const QRect box = tree()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree());
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, box.center());
    }

    bool linkEnabled(const QString& deviceName) const
    {
        return row(deviceName, ZipActionModel::NoteColumn).flags().testFlag(Qt::ItemIsEnabled);
    }

    // Exports through the dialog's Export button into the file given.
    void exportTo(const QString& file)
    {
        files.answer = file;
        QTest::mouseClick(exportButton(), Qt::LeftButton);
    }

    // The bundle unpacked into a folder of its own, for the tools to read.
    QString unpack(const QString& archive)
    {
        const QString folder = path("unpacked-" + QFileInfo(archive).fileName());
        EXPECT_EQ(runDebianTool("unzip", {"-o", "-q", archive, "-d", folder}).exitCode, 0);
        return folder;
    }

    QString jq(const QString& filter, const QString& file)
    {
        const DebianToolRun run = runDebianTool("jq", {"-c", filter, file});
        EXPECT_EQ(run.exitCode, 0) << filter.toStdString() << ": " << run.errors.toStdString();
        return QString::fromUtf8(run.output).trimmed();
    }

    QString toolMissing() const
    {
        for (const char* tool : {"unzip", "jq", "base64", "cmp"})
            if (const QString missing = debianToolMissing(tool); !missing.isEmpty())
                return missing;
        return QString();
    }

    QString shopLibrary;
    QString homeLibrary;
    UserDevice* laserA = nullptr;
    UserDevice* laserB = nullptr;
    std::unique_ptr<BundleExportDialog> dialog;
    // The file chooser's answer; files.requests what it was asked.
    ScriptedFileChoice files;
};
