// The program's own commands in its window, clicked through the menus as a
// user clicks them: the preference profiles, Import Prefs, the statistics
// window, the agreement and the macro guide.
#include "app/MainWindowFixture.h"
#include "app/road/RoadSteps.h"

#include "CoreGui/laser/galvo/JczBoardFixture.h"
#include "CoreGui/shapes/GroupFixtures.h"
#include "ScopedVariable.h"
#include "TestFiles.h"

#include "app/messages/MessageBoxDriver.h"
#include "NextModalDialog.h"
#include "dialogs/EULAViewer.h"
#include "dialogs/ProgramStatistics.h"
#include "prefs/PreferenceFiles.h"
#include "prefs/PrefsBackupHandler.h"
#include "profiles/PreferenceProfiles.h"
#include "profiles/ProfileManager.h"
#include "shell/ApplicationRestart.h"

#include "AppStartupRecord.h"
#include "document/ProjectDocument.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolButton>

using namespace road;

namespace {
// Takes the local files the desktop would hand to their viewer.
class FileOpenRecorder : public QObject
{
    Q_OBJECT
public:
    FileOpenRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "take"); }
    ~FileOpenRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;

public slots:
    void take(const QUrl& url) { opened.append(url); }
};
} // namespace

class ProgramCommandsRoad : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        setRestartProcessStarter([this](const QString&, const QStringList& arguments) {
            starts.append(arguments);
            return true;
        });
    }
    void TearDown() override
    {
        setRestartProcessStarter({});
        MainWindowFixture::TearDown();
    }

    // The import's file dialog answered with the file, and its overwrite question with Yes.
    static ModalDialogDriver::Step chooseFile(const QString& file)
    {
        return ModalDialogDriver::on<QFileDialog>("the preferences file", [file](QFileDialog& d) {
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            QTest::keyClicks(name, file);
            QTest::keyClick(name, Qt::Key_Return);
        });
    }
    static ModalDialogDriver::Step overwriteYes()
    {
        return ModalDialogDriver::on<QMessageBox>(
            "the overwrite question", [](QMessageBox& box) { clickMessageButton(box, QStringLiteral("Yes")); });
    }

    static QString prefsFolderOf(const QStringList& arguments)
    {
        const qsizetype at = arguments.indexOf(QStringLiteral("--prefsdir"));
        return at >= 0 ? arguments.value(at + 1) : QString();
    }

    QList<QStringList> starts;
};

TEST_F(ProgramCommandsRoad, TheProfilesMenuListsTheProfilesAndStartsACopyOnTheOneClicked)
{
    const ScopedVariable config{"XDG_CONFIG_HOME", temp.path().toUtf8() + "/config"};
    ASSERT_TRUE(form().menuProfiles->menuAction()->isVisible());
    writeTestFile(profilesFilePath(), R"({"work": {"name": "Workshop", "icon": "profile_2"}, "ShowAtStart": false})");
    ASSERT_TRUE(QDir().mkpath(profileFolder(QStringLiteral("work"))));

    // The manager opens from the menu and shows the listed profile; the menu
    // lists the profiles once it closes.
    QStringList shown;
    ModalDialogDriver manager({ModalDialogDriver::on<ProfileManager>("the profile manager", [&](ProfileManager& d) {
        for (QToolButton* button : d.findChildren<QToolButton*>())
            if (button->isVisible())
                shown.append(button->text());
        QTest::keyClick(&d, Qt::Key_Escape);
    })});
    clickMenus(*window->menuBar(), {form().menuProfiles}, *form().actionProfile_Manager);
    walk(manager);
    EXPECT_TRUE(shown.contains(QStringLiteral("Workshop"))) << shown.join(", ").toStdString();
    EXPECT_TRUE(starts.isEmpty()) << "closing the manager starts nothing";

    QStringList entries;
    QAction* workshop = nullptr;
    for (QAction* entry : form().menuProfiles->actions()) {
        entries.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
        if (entry->text() == QStringLiteral("Workshop"))
            workshop = entry;
    }
    EXPECT_EQ(entries, QStringList({form().actionProfile_Manager->text(), "-", "Default", "Workshop"}));
    ASSERT_NE(workshop, nullptr);

    // A profile's entry starts another copy on its settings folder; this one goes on.
    clickMenus(*window->menuBar(), {form().menuProfiles}, *workshop);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_TRUE(starts.first().contains(QStringLiteral("--forcenew")));
    EXPECT_EQ(prefsFolderOf(starts.first()), profileFolder(QStringLiteral("work")));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ProgramCommandsRoad, ImportPrefsAppliesTheFileAndKeepsADatedBackupOfTheOldOnes)
{
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("settings")));
    appStartupRecord().settingsFolderCache = path(QStringLiteral("settings"));
    prefs->ShowLaserPosition = false;
    ASSERT_TRUE(prefs->save(preferencesFilePath()));
    const QByteArray before = readTestFile(preferencesFilePath());
    ASSERT_FALSE(form().pbShowLaserPos->isChecked());

    QJsonObject imported = prefs->toJson();
    imported.insert(QStringLiteral("ShowLaserPosition"), true);
    const QString file = path(QStringLiteral("shop.qvprefs"));
    writeTestFile(file, QJsonDocument(imported).toJson());

    ModalDialogDriver steps({
        chooseFile(file),
        overwriteYes(),
    });
    clickMenus(*window->menuBar(), {form().menu_File, form().menuFilePrefs}, *form().actionImport_Prefs);
    walk(steps);

    EXPECT_TRUE(prefs->ShowLaserPosition);
    EXPECT_TRUE(form().pbShowLaserPos->isChecked()) << "the window applies the imported settings";
    const QFileInfoList backups = PrefsBackupHandler().backups();
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(readTestFile(backups.first().absoluteFilePath()), before);
    EXPECT_TRUE(backups.first().fileName().contains(QDate::currentDate().toString(QStringLiteral("yyyy"))))
        << backups.first().fileName().toStdString();
}

// A preferences file from elsewhere whose marker names a firmware file: the
// device comes without it (its other paths come), a notice says which was left
// out, and a JCZ board without firmware on that device is asked for a file
// instead of being flashed from the imported one.
TEST_F(ProgramCommandsRoad, ImportPrefsLeavesOutADevicesFirmwareFileAndNothingIsFlashed)
{
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("settings")));
    appStartupRecord().settingsFolderCache = path(QStringLiteral("settings"));
    ASSERT_TRUE(prefs->save(preferencesFilePath()));
    const QString hex = path(QStringLiteral("lmc.hex"));
    writeTestFile(hex, ":0400100002000612D2\n:00000001FF\n");
    const QJsonObject settings{{"JczFirmwareFile", hex}, {"CorrectionFile", "/lens/field.cor"}};
    const QJsonObject device{{"Name", "JCZFiber"}, {"DisplayName", "Shop Marker"}, {"GUID", "ShopMarker01"},
                             {"Width", 110}, {"Height", 110}, {"Settings", settings}};
    QJsonObject imported = prefs->toJson();
    imported.insert(QStringLiteral("DeviceList"), QJsonArray{device});
    const QString file = path(QStringLiteral("shop.qvprefs"));
    writeTestFile(file, QJsonDocument(imported).toJson());

    QString note;
    ModalDialogDriver steps({
        chooseFile(file),
        overwriteYes(),
        ModalDialogDriver::on<QMessageBox>("the notice of what was left out",
                                           [&](QMessageBox& box) {
                                               note = box.text();
                                               QTest::keyClick(&box, Qt::Key_Return);
                                           }),
    });
    clickMenus(*window->menuBar(), {form().menu_File, form().menuFilePrefs}, *form().actionImport_Prefs);
    walk(steps);

    EXPECT_TRUE(note.contains(QStringLiteral("These firmware files were not imported"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("Shop Marker: ") + hex)) << note.toStdString();
    const auto marker = std::find_if(prefs->DeviceList.cbegin(), prefs->DeviceList.cend(),
                                     [](const UserDevice* d) { return d->DisplayName == QStringLiteral("Shop Marker"); });
    ASSERT_NE(marker, prefs->DeviceList.cend());
    EXPECT_FALSE((*marker)->Settings.contains(QStringLiteral("JczFirmwareFile")));
    EXPECT_EQ((*marker)->Settings.value(QStringLiteral("CorrectionFile")).toString(), QStringLiteral("/lens/field.cor"));
    EXPECT_FALSE(readTestFile(preferencesFilePath()).contains("lmc.hex"));

    JczBoardRun board((*marker)->Settings, false);
    ASSERT_TRUE(board.driver.Connect());
    const QString ask = QStringLiteral("2: The board has no firmware loaded: choose its firmware file (Intel HEX) "
                                       "in the device settings");
    EXPECT_TRUE(waitUntil([&] { return board.messages.has(ask); })) << board.messages.all().join('\n').toStdString();
    EXPECT_FALSE(board.messages.has(QStringLiteral("0: Flashing card driver...")));
    EXPECT_TRUE(board.controlTransfers().isEmpty()) << "nothing was loaded into the board";
}

TEST_F(ProgramCommandsRoad, ImportPrefsWithAProjectOpenOnlyExplainsWhy)
{
    currentDocument()->AddShape(groupfix::square(0.0f, 0.0f, 10.0f), true);
    QString told;
    ModalDialogDriver steps({ModalDialogDriver::on<QMessageBox>("the refusal", [&](QMessageBox& box) {
        told = box.text();
        QTest::keyClick(&box, Qt::Key_Escape);
    })});
    clickMenus(*window->menuBar(), {form().menu_File, form().menuFilePrefs}, *form().actionImport_Prefs);
    walk(steps);
    EXPECT_TRUE(told.contains(QStringLiteral("active project"))) << told.toStdString();
}

TEST_F(ProgramCommandsRoad, DebugStatisticsOpensTheStatisticsWindow)
{
    statistics::TimeStatisticsReciever& store = programStatistics().store();
    const statistics::Metric metric =
        store.AddBandwidthMetric(QStringLiteral("camera.bytes"), QStringLiteral("Camera bytes"), 0);
    clickMenus(*window->menuBar(), {form().menuHelp}, *form().actionDebug_Statistics);
    QDialog* statisticsWindow = programStatistics().window().window();
    ASSERT_NE(statisticsWindow, nullptr);
    EXPECT_TRUE(statisticsWindow->isVisible());
    EXPECT_EQ(statisticsWindow->windowTitle(), QStringLiteral("Statistics"));
    EXPECT_EQ(statisticsWindow->parentWidget(), window.get());
    EXPECT_NE(programStatistics().window().row(metric), nullptr) << "the store's metric has its row";
    statisticsWindow->close();
    store.RemoveMetric(metric);
}

// Help > End User License Agreement shows the agreement; closing it changes
// nothing. The macro guide opens in the desktop's viewer when it is installed
// beside the program, else a warning names the file looked for.
TEST_F(ProgramCommandsRoad, TheHelpMenuShowsTheAgreementAndTheMacroGuide)
{
    const QString accepted = prefs->LastAcceptedEULA;
    bool shown = false;
    onNextModalDialog<EULAViewer>([&](EULAViewer& viewer) {
        shown = viewer.parentWidget() == window.get() && !viewer.agreementText().isEmpty();
        viewer.reject();
    });
    clickMenus(*window->menuBar(), {form().menuHelp}, *form().actionEnd_User_License_Agreement);
    EXPECT_TRUE(shown);
    EXPECT_EQ(prefs->LastAcceptedEULA, accepted);

    const QString guide = QCoreApplication::applicationDirPath() + "/Installing the Corvane macro for CorelDraw.pdf";
    ASSERT_FALSE(QFileInfo::exists(guide));
    FileOpenRecorder viewer;
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        clickMenus(*window->menuBar(), {form().menuHelp}, *form().actionCorelDraw_macro_setup_help);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Macro Setup Help"));
        EXPECT_TRUE(boxes.seen()[0].text.contains(guide));
    }
    EXPECT_TRUE(viewer.opened.isEmpty());
    writeTestFile(guide, "%PDF-1.4\n");
    clickMenus(*window->menuBar(), {form().menuHelp}, *form().actionCorelDraw_macro_setup_help);
    QFile::remove(guide);
    EXPECT_EQ(viewer.opened, QList<QUrl>{QUrl::fromLocalFile(guide)});
}

#include "ProgramCommandsRoadTest.moc"
