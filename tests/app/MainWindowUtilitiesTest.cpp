#include "MainWindowFixture.h"

#include "mainwindow/WindowPreferences.h"

#include "app/messages/MessageBoxDriver.h"

#include "ScopedVariable.h"
#include "TestFiles.h"

#include "widgets/FileDialog.h"
#include "profiles/PreferenceProfiles.h"
#include "prefs/PreferenceFiles.h"

#include "move/OriginWidget.h"
#include "selection/SelectionBar.h"
#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "shapes/GroupShape.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoHistory.h"
#include "profiles/ProgramCopies.h"

#include <QJsonDocument>
#include <QMenu>
#include <QProcess>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

// jq's compact output of the filter over the document.
QByteArray jq(const QString& filter, const QByteArray& document)
{
    QProcess process;
    process.start("/usr/bin/jq", {"-c", filter});
    EXPECT_TRUE(process.waitForStarted());
    process.write(document);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().trimmed();
}

class MainWindowUtilities : public MainWindowFixture
{
protected:
    static PathShape* openPath()
    {
        auto* path = new PathShape;
        path->addLine({0, 0}, {10, 0});
        path->addLine({10, 0}, {10, 10});
        return path;
    }
    // An open path, or a rectangle for a closed shape.
    Shape* addPath(bool closed, GroupShape* group = nullptr)
    {
        Shape* path = closed ? static_cast<Shape*>(new RectShape) : openPath();
        if (group)
            group->AddChild(path, false);
        else
            currentDocument()->AddShape(path, true);
        return path;
    }
    UserDevice* addDevice(const QString& kind, const QString& name)
    {
        auto* device = new UserDevice;
        device->Name = kind;
        device->DisplayName = name;
        device->GUID = prefs->makeUniqueId();
        prefs->DeviceList.append(device);
        return device;
    }
    int undoSteps() const { return int(undoHistory().undoList().count); }
};

TEST_F(MainWindowUtilities, SelectOpenShapesLiftsThemFromGroupsAsOneStep)
{
    addPath(true);
    auto* group = new GroupShape;
    Shape* open = addPath(false, group);
    addPath(true, group);
    currentDocument()->AddShape(group, true);
    const int before = undoSteps();

    ASSERT_TRUE(form().actionSelect_open_vectors->isEnabled());
    form().actionSelect_open_vectors->trigger();

    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_EQ(undoHistory().undoText(), "Select open shapes");
    EXPECT_EQ(window->selection().list.shapes, QList<Shape*>{open});
    EXPECT_EQ(open->parent, nullptr) << "taken out of its group to be selected alone";
    undoHistory().undo();
    EXPECT_EQ(open->parent, group);
}

TEST_F(MainWindowUtilities, SelectOpenShapesWithoutOpenShapesRecordsNothing)
{
    addPath(true);
    const int before = undoSteps();
    EXPECT_TRUE(windowParts(*window).windowPreferences().selectOpenShapes(false).isEmpty());
    EXPECT_EQ(undoSteps(), before);
}

TEST_F(MainWindowUtilities, FillOnlyVariantSkipsLineLayers)
{
    Shape* onLine = addPath(false);
    Shape* onFill = addPath(false);
    CutSetting* line = layerSettings().at(0);
    CutSetting* fill = layerSettings().at(1);
    fill->Params().type = CutType_Scan;
    ASSERT_TRUE(line->HasLine());
    ASSERT_FALSE(fill->HasLine());
    onLine->cutSetting = line;
    onFill->cutSetting = fill;
    EXPECT_EQ(windowParts(*window).windowPreferences().selectOpenShapes(true), QList<Shape*>{onFill});
    EXPECT_EQ(windowParts(*window).windowPreferences().selectOpenShapes(false), (QList<Shape*>{onLine, onFill}));
}

TEST_F(MainWindowUtilities, DeviceRefreshKeepsRecordsOfUnknownKinds)
{
    addDevice("Fibre9000", "Future laser");
    const QByteArray before = QJsonDocument(prefs->toJson()).toJson();

    windowParts(*window).devices().refreshDeviceList(QString());

    const QByteArray after = QJsonDocument(prefs->toJson()).toJson();
    const QString names = ".DeviceList | map(.Name)";
    EXPECT_EQ(jq(names, after), "[\"Fibre9000\"]");
    EXPECT_EQ(jq(".DeviceList", after), jq(".DeviceList", before));
    ASSERT_EQ(form().cbDeviceList->count(), 1);
    auto* model = qobject_cast<QStandardItemModel*>(form().cbDeviceList->model());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(0)->isEnabled());
    EXPECT_TRUE(form().cbDeviceList->itemText(0).startsWith("Future laser"));
    EXPECT_EQ(form().cbDeviceList->currentIndex(), -1);
    EXPECT_EQ(currentDevice(), nullptr);
}

TEST_F(MainWindowUtilities, ImportedDeviceNoticeShowsTheNamesAsText)
{
    windowParts(*window).devices().pendingDevice = addDevice("Fibre9000", "<b>Shop</b> (1)");
    prefs->importedDeviceName = "<b>Shop</b>";
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        windowParts(*window).devices().refreshDeviceList(QString());
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().at(0).title, "Device Profile Imported");
        EXPECT_TRUE(boxes.seen().at(0).text.contains("&lt;b&gt;Shop&lt;/b&gt; (1)"));
        EXPECT_TRUE(boxes.seen().at(0).text.contains("because \"&lt;b&gt;Shop&lt;/b&gt;\" already exists"));
        EXPECT_FALSE(boxes.seen().at(0).text.contains("<b>Shop"));
    }
    EXPECT_EQ(windowParts(*window).devices().pendingDevice, nullptr);
    EXPECT_TRUE(prefs->importedDeviceName.isEmpty());
    MessageBoxDriver none({});
    windowParts(*window).devices().refreshDeviceList(QString());
    EXPECT_TRUE(none.seen().isEmpty()) << "the notice shows once";
}

TEST_F(MainWindowUtilities, ExportPrefsWritesTheSavedPreferences)
{
    appStartupRecord().settingsFolderCache = temp.path();
    const QString target = temp.filePath("exported.qvprefs");
    QString caption;
    int asked = 0;
    setFileDialogRunner([&](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
        caption = request.caption;
        ++asked;
        return FileDialogAnswer{{target}, 0};
    });
    form().actionLock_Aspect->setChecked(false);
    form().actionExport_Prefs->trigger();
    setFileDialogRunner({});

    EXPECT_EQ(caption, "Export Preferences");
    EXPECT_EQ(asked, 1) << "the action runs the command once";
    EXPECT_EQ(jq(".LockAspect", readTestFile(target)), "false") << "the window's state is saved first";
}

TEST_F(MainWindowUtilities, SavePreferencesEventStoresTheAnchorAndTheAnchorComesBack)
{
    appStartupRecord().settingsFolderCache = temp.path();
    windowParts(*window).selectionBar()->editOriginWidget()->setOrigin(ALIGN_RIGHT, ALIGN_TOP);
    form().actionLock_Aspect->setChecked(false);
    EXPECT_TRUE(sendLaserEvent(LE_SavePreferences));
    const QByteArray saved = readTestFile(preferencesFilePath());
    EXPECT_EQ(jq("[.AnchorH, .AnchorV, .LockAspect]", saved),
              QByteArray("[") + QByteArray::number(ALIGN_RIGHT) + "," + QByteArray::number(ALIGN_TOP) + ",false]");

    prefs->AnchorH = ALIGN_LEFT;
    prefs->AnchorV = ALIGN_BOTTOM;
    sendLaserEvent(LE_ReloadPreferences);
    int h = -1;
    int v = -1;
    windowParts(*window).selectionBar()->editOriginWidget()->getOrigin(h, v);
    EXPECT_EQ(h, ALIGN_LEFT);
    EXPECT_EQ(v, ALIGN_BOTTOM);
}

TEST_F(MainWindowUtilities, ProfilesMenuStartsACopyOnTheChosenProfile)
{
    const ScopedVariable config{"XDG_CONFIG_HOME", temp.path().toUtf8() + "/config"};
    QVariantMap profiles{{"work", QVariantMap{{"name", "Workshop"}, {"icon", "profile_logo"}}}};
    QString error;
    ASSERT_TRUE(saveProfiles(profiles, error)) << error.toStdString();
    QStringList launched;
    windowParts(*window).copies().launchProfileCopy = [&](const QString& id) { launched.append(id); };

    windowParts(*window).copies().buildProfilesMenu();

    const QList<QAction*> entries = form().menuProfiles->actions();
    ASSERT_EQ(entries.size(), 4); // manager, separator, Default, Workshop
    EXPECT_EQ(entries.at(0), form().actionProfile_Manager);
    EXPECT_TRUE(entries.at(1)->isSeparator());
    EXPECT_EQ(entries.at(2)->text(), "Default");
    EXPECT_EQ(entries.at(3)->text(), "Workshop");
    entries.at(2)->trigger();
    entries.at(3)->trigger();
    EXPECT_EQ(launched, QStringList({QString(), "work"}));
}

} // namespace
