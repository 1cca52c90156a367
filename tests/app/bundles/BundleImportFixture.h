#pragma once

#include "app/bundles/BundleExportFixture.h"
#include "app/bundles/HomeFolders.h"
#include "app/context/FakeAppContext.h"

#include "bundles/BundleImportDialog.h"

#include <QDirIterator>
#include <QMap>

#include <optional>

// The export fixture's settings folder exported as a bundle, then a second,
// empty user (own settings folder, documents folder and preferences record)
// who opens it in the import dialog.
class BundleImportFixture : public BundleExportFixture
{
protected:
    void SetUp() override
    {
        BundleExportFixture::SetUp();
        homeFolders.emplace();
    }
    void TearDown() override
    {
        importer.reset();
        homeFolders.reset();
        BundleExportFixture::TearDown();
    }

    // Exports through the export dialog (vendor mode with every item checked).
    QString exportBundle(const QString& name, bool vendorMode)
    {
        open(vendorMode);
        if (vendorMode)
            QTest::mouseClick(child("pbSelectAll"), Qt::LeftButton);
        const QString archive = path("exports/" + name);
        EXPECT_TRUE(QDir().mkpath(path("exports")));
        exportTo(archive);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        dialog.reset();
        return archive;
    }

    // The second user: a settings folder of their own ("fresh"), empty
    // preferences, nothing of the first user's loaded.
    void becomeFreshUser()
    {
        ASSERT_TRUE(QDir().mkpath(path("fresh")));
        appStartupRecord().settingsFolderCache = path("fresh");
        prefs = std::make_unique<Preferences>();
        setGlobalPreferences(prefs.get());
    }

    void openImport(const QString& archive, bool devicesOnly = false, bool uncheckDevices = false)
    {
        importer = std::make_unique<BundleImportDialog>(archive, nullptr, devicesOnly, uncheckDevices, context);
        importer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(importer.get()));
    }

    ZipActionModel& importModel() const { return *importer->itemModel(); }
    QTreeView* importTree() const { return importer->findChild<QTreeView*>("tvBundle"); }
    QPushButton* importButton(const char* name) const { return importer->findChild<QPushButton*>(name); }

    // The rows of the import tree: groups, then "  name [x] status".
    QStringList importRows() const
    {
        QStringList shown;
        forEachBundleItem(importModel().root(), [&](ZipAction& item) {
            const QVariantMap& v = item.values;
            if (v.value("class").toString() == "group") {
                shown.append(v.value("name").toString());
                return;
            }
            shown.append("  " + v.value("name").toString() + (v.value("checked").toBool() ? " [x] " : " [ ] ") +
                         v.value("status").toString());
        });
        return shown;
    }
    ZipAction* importItem(const QString& name) const { return findBundleItem(importModel().root(), "name", name); }
    QModelIndex importIndex(const QString& name, int column = 0) const
    {
        return importModel().indexOf(importItem(name), column);
    }
    bool importChecked(const QString& name) const { return importItem(name)->values.value("checked").toBool(); }

    void clickCell(const QString& name, int column)
    {
        const QModelIndex index = importIndex(name, column);
        ASSERT_TRUE(index.isValid()) << name.toStdString();
        importTree()->scrollTo(index);
        QTest::mouseClick(importTree()->viewport(), Qt::LeftButton, {}, importTree()->visualRect(index).center());
    }

    // Every file below folder with its bytes (links as "-> target").
    static QMap<QString, QByteArray> snapshot(const QString& folder)
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            files.insert(QDir(folder).relativeFilePath(file.filePath()),
                         file.isSymLink() ? "-> " + file.symLinkTarget().toUtf8() : readTestFile(file.filePath()));
        }
        return files;
    }

    // The second user's HOME and documents folder.
    std::optional<HomeFolders> homeFolders;
    // The window's side of an import: the settings import saves first.
    struct SavingContext : FakeAppContext {
        bool savePreferences() override
        {
            ++saves;
            return true;
        }
        int saves = 0;
    };

    SavingContext context;
    std::unique_ptr<BundleImportDialog> importer;
};
