// The first show's own steps, in the program's window as main builds it: a
// first run (no preferences could be loaded) opens Help and Notes on its
// usage notes before the start-up questions and never again; "No Machine"
// in those questions leaves millimetres with speeds per minute; a missing
// SHX font folder is reported once the window shows.
#include "app/messages/ModalDialogDriver.h"
#include "app/MainWindowTestAccess.h"
#include "app/road/RoadSteps.h"

#include "TestFiles.h"

#include "application/ProgramSession.h"
#include "devices/DevicesDialog.h"
#include "devices/InitialDeviceDialog.h"
#include "dialogs/EULAViewer.h"
#include "dialogs/HelpDialog.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowPreferences.h"
#include "prefs/Preferences.h"

#include "device/UserDevice.h"

#include <QDialogButtonBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace road;

namespace {

class FirstStartStepsRoad : public ::testing::Test
{
protected:
    void SetUp() override { freshProcessState(); }
    void TearDown() override
    {
        session.reset();
        freshProcessState();
    }

    // The questions of the first show may come before the window is seen
    // exposed: a test's steps wait for them from before the start.
    void start()
    {
        session = startShownProgram();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&session->window()));
    }

    static ModalDialogDriver::Step noDeviceYet()
    {
        return ModalDialogDriver::on<InitialDeviceDialog>(
            "no device yet", [](InitialDeviceDialog& d) { click(child<QPushButton>(d, "pbNoDevice")); });
    }

    FreshHome home;
    std::unique_ptr<ProgramSession> session;
};

} // namespace

TEST_F(FirstStartStepsRoad, AFirstRunShowsTheNotesFirstAndNoMachineTakesMillimetresPerMinute)
{
    using Driver = ModalDialogDriver;
    int notesShown = 0;
    Driver steps(QList<Driver::Step>{Driver::on<HelpDialog>("the usage notes, before any question",
                                                            [&](HelpDialog& d) {
                                                                ++notesShown;
                                                                EXPECT_EQ(d.currentPage(), HelpDialog::UsagePage);
                                                                clickDialogButton(d, QDialogButtonBox::Ok);
                                                            })} +
                 agreementAndEmptyDeviceList() + QList<Driver::Step>{noDeviceYet()});
    start();
    walk(steps);
    ASSERT_EQ(notesShown, 1);
    Preferences& prefs = session->preferences();
    ASSERT_EQ(prefs.DeviceList.size(), 1);
    EXPECT_EQ(prefs.DeviceList.first()->Name, "No Machine");
    EXPECT_EQ(prefs.defaultUnits(), 1);
    EXPECT_EQ(prefs.units(), 1) << "the placeholder machine's own units";

    // The notes were the first show's: a later Help and Notes is the menu's own.
    EXPECT_FALSE(windowParts(session->window()).windowPreferences().notesDueOnFirstShow());
}

TEST_F(FirstStartStepsRoad, AMissingShxFontFolderIsReportedOnceTheWindowShows)
{
    using Driver = ModalDialogDriver;
    const QString missing = home.filePath(QStringLiteral("gone/shx"));
    writeTestFile(home.filePath(QStringLiteral("settings/prefs.ini")),
                  QJsonDocument(QJsonObject{{"LastAcceptedEULA", QString::fromLatin1(EULAViewer(nullptr).fingerprint())},
                                            {"AutoCheckForUpdates", false},
                                            {"SHXPath", missing}})
                      .toJson());
    QString text;
    Driver steps({
        Driver::on<QMessageBox>(
            "the SHX font folder's message",
            [&](QMessageBox& box) {
                text = box.text();
                box.accept();
            },
            [](QMessageBox& box) { return box.windowTitle() == QStringLiteral("SHX Font Load"); }),
        // The preferences loaded: no notes, and the questions go on to the device list.
        Driver::on<DevicesDialog>("close the empty device list",
                                  [](DevicesDialog& d) { clickDialogButton(d, QDialogButtonBox::Ok); }),
        noDeviceYet(),
    });
    start();
    walk(steps);
    EXPECT_EQ(text, QStringLiteral("SHX Font directory unavailable or does not exist: ") + missing);
}
